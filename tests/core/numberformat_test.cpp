/*
 * Checks that formatNumber prints reals as snprintf does with the matching conversion, and that
 * parseNumber reads the longest numeric prefix of a text. parseNumber returns the number of
 * characters used, writes the value through its second argument and tells through its third
 * whether the value was in range. The last test repeats such checks while a GlobalDecimalComma
 * object is alive, when a point must still be the decimal sign.
 */
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/numberformat.h"
#include "tests/common/decimalcomma.h"
#include "tests/common/testing.h"

namespace {

// The C library's conversion of the same value; the test process runs in the "C" locale.
std::string printed(const char* format, int precision, double value) {
  // The longest text needed is 1e300 in fixed notation with 17 decimals: 301 digits, the point and
  // 17 more make 319 characters.
  char text[512];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

TEST(NumberFormat, RealsMatchPrintfInTheCLocale) {
  // Several values sit at the switches of general notation: 1e-4 stays fixed while 1e-5 takes an
  // exponent, and 1234567 takes one at precision 6 but not at 12. -1e-320 is subnormal.
  const double values[] = {0.0,   -0.0,     1.5,        -2.0,    1234567.0, 0.0000125, 1e-5,
                           1e-4,  123456.0, 999999.4,   0.1,     1e300,     -3.25e-300, 7.0,
                           100.0, 1e21,     2.0 / 3.0,  -1e-320, 9.5e5};
  struct Style {
    const char* format;
    bool showPoint;
    RealNotation notation;
  };
  const Style styles[] = {
      {"%.*g", false, RealNotation::General},     {"%#.*g", true, RealNotation::General},
      {"%.*f", false, RealNotation::Fixed},       {"%#.*f", true, RealNotation::Fixed},
      {"%.*e", false, RealNotation::Scientific},  {"%#.*e", true, RealNotation::Scientific},
  };
  for (const Style& style : styles)
    for (int precision : {0, 1, 3, 6, 12, 17})
      for (double value : values)
        EXPECT_EQ(formatNumber(value, precision, style.showPoint, style.notation),
                  printed(style.format, precision, value))
            << style.format << " " << precision << " " << value;
  // Rounding up to the next power of ten keeps the trailing zeros that '#' asks for, as the C
  // standard defines it (this C library's printf drops them here).
  EXPECT_EQ(formatNumber(999999.5, 6, true), "1.00000e+06");
  // Rounded to three digits this is 100, whose exponent 2 is below the precision, so it stays in
  // fixed notation with no decimals and a bare point.
  EXPECT_EQ(formatNumber(99.96, 3, true), "100.");
  EXPECT_EQ(formatNumber(1.5f, 6, true), "1.50000");
  EXPECT_EQ(formatNumber(0.1L, 6, true), "0.100000");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), 6, true), "inf");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity(), 6, true), "-inf");
}

TEST(NumberFormat, IntegersHaveNoGrouping) {
  EXPECT_EQ(formatNumber(0LL), "0");
  EXPECT_EQ(formatNumber(-5000000000LL), "-5000000000");
  std::string text = "x=";
  appendNumber(text, 1234567LL);
  EXPECT_EQ(text, "x=1234567");
}

TEST(NumberFormat, ParsesAsTheCLibraryDoes) {
  struct Case {
    const char* text;
    std::size_t used;
    double value;
  };
  // Leading blanks count as used, so "  -2.5e1x" uses 8 characters. "1e" uses only the 1, because
  // an exponent without digits does not belong to the number.
  const Case reals[] = {
      {"1.5", 3, 1.5},   {"  -2.5e1x", 8, -25}, {"0x1p3", 5, 8},  {"+.5", 3, 0.5},
      {"abc", 0, 0},     {"", 0, 0},            {"1e", 1, 1},     {"-", 0, 0},
      {"1,5", 1, 1},
  };
  for (const Case& c : reals) {
    // Both start with values that no case expects, so an output left unwritten shows up.
    double value = -1;
    bool inRange = false;
    EXPECT_EQ(parseNumber(c.text, value, inRange), c.used) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_TRUE(inRange) << c.text;
  }
  float real = 0;
  bool inRange = true;
  EXPECT_EQ(parseNumber("nan", real, inRange), 3u);
  EXPECT_TRUE(std::isnan(real));
  // 1e50 is above the float maximum of about 3.4e38, so the result is infinity and the flag turns
  // false.
  parseNumber("1e50", real, inRange);
  EXPECT_FALSE(inRange);
  EXPECT_EQ(real, std::numeric_limits<float>::infinity());

  int whole = -1;
  EXPECT_EQ(parseNumber(" 12abc", whole, inRange), 3u);
  EXPECT_EQ(whole, 12);
  EXPECT_EQ(parseNumber("3.7", whole, inRange), 1u);
  EXPECT_EQ(whole, 3);
  EXPECT_EQ(parseNumber("x", whole, inRange), 0u);
  EXPECT_EQ(whole, 0);
  // An integer out of range is clamped to the nearest limit, here the minimum of int.
  parseNumber("-99999999999", whole, inRange);
  EXPECT_FALSE(inRange);
  EXPECT_EQ(whole, std::numeric_limits<int>::min());
  long wide = 0;
  parseNumber("-5000000000", wide, inRange);
  EXPECT_TRUE(inRange);
  EXPECT_EQ(wide, -5000000000L);
}

TEST(NumberFormat, IgnoresADecimalCommaLocale) {
  // The object is named so that it lives to the end of the test; a temporary would be destroyed at
  // the end of this statement.
  const GlobalDecimalComma comma;
  EXPECT_EQ(formatNumber(1234567.25, 9), "1234567.25");
  EXPECT_EQ(formatNumber(0.5f, 3, true), "0.500");
  EXPECT_EQ(formatNumber(-2.5L, 2, false, RealNotation::Fixed), "-2.50");
  EXPECT_EQ(formatNumber(12500.0, 2, false, RealNotation::Scientific), "1.25e+04");
  EXPECT_EQ(formatNumber(-1234567LL), "-1234567");
  // The values are exact in float as well, so one table serves all three real types.
  const struct {
    const char* text;
    std::size_t used;
    double value;
  } cases[] = {{"2.5", 3, 2.5}, {"2,5", 1, 2}, {"1.25e3", 6, 1250}, {"1.250,5", 5, 1.25}};
  for (const auto& c : cases) {
    double real = 0;
    long double wide = 0;
    float single = 0;
    bool inRange = false;
    EXPECT_EQ(parseNumber(c.text, real, inRange), c.used) << c.text;
    EXPECT_EQ(real, c.value) << c.text;
    EXPECT_EQ(parseNumber(c.text, wide, inRange), c.used) << c.text;
    EXPECT_EQ(wide, (long double)c.value) << c.text;
    EXPECT_EQ(parseNumber(c.text, single, inRange), c.used) << c.text;
    EXPECT_EQ(single, float(c.value)) << c.text;
  }
  int whole = 0;
  bool inRange = false;
  EXPECT_EQ(parseNumber("1.234", whole, inRange), 1u);
  EXPECT_EQ(whole, 1);
}

}  // namespace
