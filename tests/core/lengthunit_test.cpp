/*
 * Checks that a length unit is fully described by its decimal exponent: names, symbols and
 * comparison follow from it, and an exponent without a prefix is kept and shown with a
 * placeholder. The static lists must agree entry by entry with what a unit of the same exponent
 * composes. The last test asks for those lists in a new process, before a unit has been
 * constructed there.
 */
#include "core/lengthunit.h"

#include <cstdlib>
#include <thread>

#include "tests/common/testing.h"

namespace {

LengthUnit unitOf(int exponent) {
  LengthUnit unit;
  unit.setScale(exponent);
  return unit;
}

// The micro sign in UTF-8, which takes two bytes.
const std::string micro = "\xC2\xB5";

}  // namespace

// Exponent 0 has an empty prefix, so name and symbol are those of the base unit.
TEST(LengthUnit, StartsAsTheMetre) {
  const LengthUnit unit;
  EXPECT_EQ(unit.getScale(), 0);
  EXPECT_EQ(unit.name(), "meter");
  EXPECT_EQ(unit.symbol(), "m");
  EXPECT_EQ(unit.prefixName(), "");
  EXPECT_EQ(unit.prefixSymbol(), "");
  EXPECT_EQ(LengthUnit::baseName(), "meter");
  EXPECT_EQ(LengthUnit::baseSymbol(), "m");
}

TEST(LengthUnit, ComposesNamesAndSymbolsFromThePrefix) {
  const struct {
    int exponent;
    const char* name;
    // A string and not a pointer, because the entry for -6 is joined at run time and the temporary
    // would be gone after the initialisation.
    std::string symbol;
  } cases[] = {{-24, "yoptometer", "ym"},       {-21, "zeptometer", "zm"}, {-18, "attometer", "am"},
               {-15, "femtometer", "fm"},       {-12, "picometer", "pm"},  {-9, "nanometer", "nm"},
               {-6, "micrometer", micro + "m"}, {-3, "millimeter", "mm"},  {-2, "centimeter", "cm"},
               {3, "kilometer", "km"},          {6, "megameter", "Mm"},    {9, "gigameter", "Gm"},
               {12, "terameter", "Tm"},         {15, "petameter", "Pm"},   {18, "exameter", "Em"},
               {21, "zettameter", "Zm"},        {24, "yottameter", "Ym"}};
  for (const auto& c : cases) {
    const LengthUnit unit = unitOf(c.exponent);
    EXPECT_EQ(unit.getScale(), c.exponent);
    EXPECT_EQ(unit.name(), c.name) << c.exponent;
    EXPECT_EQ(unit.symbol(), c.symbol) << c.exponent;
  }
  // Counted in bytes: two for the micro sign and one for "m".
  EXPECT_EQ(unitOf(-6).symbol().size(), 3u);
}

TEST(LengthUnit, ExponentsWithoutAPrefixReadUnknown) {
  // Gaps between the listed exponents, the first ones past both ends, and the smallest int. That
  // last is written as a difference because 2147483648 does not fit an int.
  for (const int exponent : {-1, 1, 2, 7, -25, 25, -2147483647 - 1}) {
    const LengthUnit unit = unitOf(exponent);
    EXPECT_EQ(unit.getScale(), exponent);
    EXPECT_EQ(unit.prefixName(), "???");
    EXPECT_EQ(unit.prefixSymbol(), "???");
    EXPECT_EQ(unit.name(), "???meter");
    EXPECT_EQ(unit.symbol(), "???m");
  }
}

TEST(LengthUnit, ListsEveryPrefixInIncreasingOrder) {
  const std::vector<int> scales = {-24, -21, -18, -15, -12, -9, -6, -3, -2,
                                   0,   3,   6,   9,   12,  15, 18, 21, 24};
  EXPECT_EQ(LengthUnit::availableScales(), scales);
  const std::vector<std::string> names = LengthUnit::availableNames();
  const std::vector<std::string> symbols = LengthUnit::availableSymbols();
  ASSERT_EQ(names.size(), scales.size());
  ASSERT_EQ(symbols.size(), scales.size());
  // Nine negative exponents come first, so index 9 is exponent 0, the unit without a prefix.
  EXPECT_EQ(names[9], "meter");
  EXPECT_EQ(symbols[9], "m");
  for (size_t i = 0; i < scales.size(); ++i) {
    EXPECT_EQ(names[i], unitOf(scales[i]).name());
    EXPECT_EQ(symbols[i], unitOf(scales[i]).symbol());
  }
}

TEST(LengthUnit, ComparesByExponent) {
  LengthUnit copied = unitOf(-3);
  const LengthUnit millimetre = copied;
  EXPECT_TRUE(millimetre == unitOf(-3));
  EXPECT_FALSE(millimetre != unitOf(-3));
  EXPECT_TRUE(millimetre != LengthUnit());
  // Exponents without a prefix share the same placeholder name but still compare by number, so 7
  // and 8 differ.
  EXPECT_TRUE(unitOf(7) == unitOf(7));
  EXPECT_TRUE(unitOf(7) != unitOf(8));
  // Assigning to the source of an earlier copy must leave that copy at -3.
  copied = unitOf(6);
  EXPECT_EQ(copied.getScale(), 6);
  EXPECT_EQ(millimetre.getScale(), -3);
}

// In a fresh process, so that no unit has been constructed before: the lists do not depend on
// a construction, also when first asked for from several threads at once.
TEST(LengthUnitDeathTest, ListsArePresentBeforeAnyUnitIsConstructed) {
  // This style starts the test program anew for the child, whereas a plain fork would inherit
  // units and lists already set up by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto firstUse = [] {
    // Sized before the threads start, so the references they hold stay valid and each writes to an
    // element of its own.
    std::vector<std::vector<std::string>> lists(8);
    std::vector<std::thread> threads;
    for (auto& list : lists)
      threads.emplace_back([&list] { list = LengthUnit::availableSymbols(); });
    for (auto& thread : threads) thread.join();
    // Nothing in this function constructs a unit; only static functions are called. The lists are
    // read after the joins, when the threads no longer write.
    bool complete = LengthUnit::availableScales().size() == 18;
    for (const auto& list : lists) complete = complete && list.size() == 18 && list == lists[0];
    // The exit code carries the result to the parent process, where the expectation is checked.
    std::exit(complete ? 0 : 1);
  };
  EXPECT_EXIT(firstUse(), ::testing::ExitedWithCode(0), "");
}
