/*
 * Formats integers with std::to_string and cuts text into tokens with the string searches.
 */
#include "core/stringtools.h"

std::string StringTools::toString(int value) { return std::to_string(value); }

std::string StringTools::toString(int value, int width, char fill) {
  std::string text = std::to_string(value);
  // The cast keeps the comparison signed, so a negative width adds nothing. Example: -5 with width
  // 4 and fill '0' gives "00-5".
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), fill);
  return text;
}

std::vector<std::string> StringTools::tokenize(const std::string& text,
                                               const std::string& delimiters) {
  const std::string whole = text.substr(0, text.find('\0'));
  std::vector<std::string> tokens;
  size_t start = whole.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const size_t end = whole.find_first_of(delimiters, start);
    // For a last token without a delimiter after it end is npos; substr() then stops at the end of
    // the text.
    tokens.push_back(whole.substr(start, end - start));
    start = whole.find_first_not_of(delimiters, end);
  }
  return tokens;
}
