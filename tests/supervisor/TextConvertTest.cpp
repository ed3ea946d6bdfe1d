/*
 * Checks the text-to-number helpers under a switched default locale: decimals read under English
 * and German, whole numbers, and values scaled to hundredths. Each optional parser is paired with
 * its Def variant, which must return the given fallback exactly when the parser yields nothing.
 * The fixture restores the default locale after every test, so one test's locale cannot leak into
 * the next.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "TextConvert.h"

using namespace shared;

namespace {

// Every test restores the default locale it found.
class TextConvertTest : public ::testing::Test {
 protected:
  void TearDown() override { QLocale::setDefault(saved); }
  // Default-constructed along with the fixture, so it holds the locale in force before the test
  // changed it.
  QLocale saved;
};

struct FloatCase {
  const char* text;
  double english;  // NAN: not a number there
  double german;
};

TEST_F(TextConvertTest, DecimalsUnderEnglishAndGermanLocales) {
  const FloatCase cases[] = {
      {"1.25", 1.25, 1.25},      // German reads it after turning '.' into ','
      {"1,25", NAN, 1.25},       // the retry only turns '.' into ','
      {"1,250", NAN, 1.25},      // never read as one thousand two hundred and fifty
      {"1.250", 1.25, 1.25},
      {" 0.57 ", 0.57, 0.57},    // blanks around the number
      {"-0.5", -0.5, -0.5},
      {"2147483648", 2147483648.0, 2147483648.0},
      {"inf", NAN, NAN},
      {"nan", NAN, NAN},
      {"", NAN, NAN},
      {"abc", NAN, NAN},
  };
  for (const auto& c : cases) {
    for (const bool german : {false, true}) {
      QLocale::setDefault(QLocale(german ? QLocale::German : QLocale::English, german ? QLocale::Germany : QLocale::UnitedStates));
      const double want = german ? c.german : c.english;
      const std::optional<double> got = ParseFloatText(c.text);
      // NAN never compares equal, so isnan chooses the failure branch; -1 is a fallback that no
      // passing row expects.
      if (std::isnan(want)) {
        EXPECT_FALSE(got) << c.text << (german ? " de" : " en");
        EXPECT_EQ(TextToFloatDef(c.text, -1), -1) << c.text;
      } else {
        ASSERT_TRUE(got) << c.text << (german ? " de" : " en");
        EXPECT_DOUBLE_EQ(*got, want) << c.text;
        EXPECT_DOUBLE_EQ(TextToFloatDef(c.text, -1), want) << c.text;
      }
    }
  }
}

TEST_F(TextConvertTest, WholeNumbers) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const std::pair<const char*, int> good[] = {{"250", 250}, {" 42 ", 42}, {"+7", 7}, {"-1", -1}, {"2147483647", 2147483647}};
  for (auto [text, v] : good) EXPECT_EQ(TextToIntDef(text, -99), v) << text;
  // 2147483648 is one past the int32 maximum, so it must be refused rather than wrapped.
  for (const char* bad : {"2147483648", "1.5", "1,5", "0x10", "12a", "", "1 000"}) {
    EXPECT_FALSE(ParseIntText(bad)) << bad;
    EXPECT_EQ(TextToIntDef(bad, -99), -99) << bad;
  }
}

TEST_F(TextConvertTest, HundredthsRoundToNearest) {
  // Truncation would send 56, 28 and 114 for these.
  const std::pair<double, int64_t> cases[] = {{0.57, 57}, {0.29, 29}, {1.15, 115}, {2.5, 250}, {0.90, 90}, {-1.05, -105}, {0.004, 0}};
  for (auto [v, want] : cases) EXPECT_EQ(ScaleToHundredths(v), want) << v;
  // 21474836.48 scales to 2147483648, one past the int32 maximum, so it is refused; 21474836.47
  // gives the maximum itself.
  EXPECT_FALSE(ScaleToHundredths(21474836.48));
  EXPECT_EQ(ScaleToHundredths(21474836.47), 2147483647);
  EXPECT_FALSE(ScaleToHundredths(INFINITY));
}

}  // namespace
