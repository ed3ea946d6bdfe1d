#pragma once
// Numbers typed into editors. Typed decimals follow the user's locale, with one retry
// that reads '.' as the decimal comma, so "1.25" is understood everywhere.
#include <QString>
#include <cstdint>
#include <optional>

namespace shared {

// The whole text as a decimal integer with an optional sign (blanks around it allowed);
// nothing when it is not one or does not fit an int.
std::optional<int> ParseIntText(const QString& text);
// A finite number in the default locale's notation, then with every '.' turned into ','.
std::optional<double> ParseFloatText(const QString& text);

int TextToIntDef(const QString& text, int def);
double TextToFloatDef(const QString& text, double def);

// A decimal value as hundredths, rounded to the nearest ("0.57" is 57, not 56); nothing
// when it does not fit a 32-bit signed integer.
std::optional<int64_t> ScaleToHundredths(double value);

}  // namespace shared
