/*
 * Checks the integer formatting and the tokenizer of StringTools against tables of exact results.
 */
#include "core/stringtools.h"

#include <climits>

#include "tests/common/testing.h"

using Tokens = std::vector<std::string>;

TEST(StringTools, WritesIntegersInDecimal) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-42, "-42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(StringTools::toString(value), text);
}

TEST(StringTools, FillsOnTheLeftToAWidth) {
  // The fill goes in front of the sign, so -5 at width 4 becomes "00-5". A width that is too
  // small, zero or negative leaves the number whole.
  const struct {
    int value, width;
    char fill;
    const char* text;
  } cases[] = {{7, 3, '0', "007"},    {1234, 3, '0', "1234"}, {-5, 4, '0', "00-5"},
               {42, 5, ' ', "   42"}, {0, 0, '0', "0"},       {9, -3, '*', "9"},
               {-1, 2, 'x', "-1"},    {12, 4, '_', "__12"}};
  for (const auto& c : cases)
    EXPECT_EQ(StringTools::toString(c.value, c.width, c.fill), c.text) << c.value << " " << c.width;
}

TEST(StringTools, TokenizesAtAnyDelimiter) {
  // Runs of delimiters yield no empty tokens, and without delimiters the whole text is one token.
  // The explicit length keeps the characters after the null character in the last input, and the
  // tokenizer must stop before them.
  const struct {
    std::string text;
    const char* delimiters;
    Tokens tokens;
  } cases[] = {
      {",a,,b,", ",", {"a", "b"}},
      {" , ,, ", ", ", {}},
      {"", ",", {}},
      {"x1 + y2*z", " +*", {"x1", "y2", "z"}},
      {"one two", "", {"one two"}},
      {"", "", {}},
      {"a:b;c", ";:", {"a", "b", "c"}},
      {"word", ",", {"word"}},
      {std::string("a,b\0,c", 6), ",", {"a", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringTools::tokenize(c.text, c.delimiters), c.tokens) << c.text;
}
