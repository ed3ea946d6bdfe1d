/*
 * Turns editor text into numbers: whole base-10 integers, decimals in the default locale with one
 * retry that reads '.' as ',', and decimals as rounded hundredths within the 32-bit signed range;
 * the Def forms fall back to a given default.
 */
#include "TextConvert.h"

#include <QLocale>
#include <cmath>
#include <cstdint>
#include <limits>

namespace shared {

std::optional<int> ParseIntText(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return v;
}

namespace {

std::optional<double> ParseInLocale(const QString& text) {
  QLocale locale;  // the default locale: the user's, or what setDefault chose
  // Without this "1,250" reads as 1250 in English and the retry never runs.
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = locale.toDouble(text, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> ParseFloatText(const QString& text) {
  if (auto v = ParseInLocale(text)) return v;
  QString retry = text;
  // Where '.' is the locale's group separator, "1.25" fails the first pass; the retry reads "1,25"
  // as 1.25.
  retry.replace(QLatin1Char('.'), QLatin1Char(','));
  return ParseInLocale(retry);
}

int TextToIntDef(const QString& text, int def) { return ParseIntText(text).value_or(def); }

double TextToFloatDef(const QString& text, double def) { return ParseFloatText(text).value_or(def); }

std::optional<int64_t> ScaleToHundredths(double value) {
  // 0.57 * 100 is 56.99999..., which std::round takes to 57.
  const double scaled = std::round(value * 100.0);
  if (!std::isfinite(scaled) || scaled < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      scaled > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int64_t>(scaled);
}

}  // namespace shared
