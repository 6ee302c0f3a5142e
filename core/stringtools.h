// Integers as decimal text, optionally left-filled to a width, and splitting a text at
// delimiter characters. Holds no state; used through its static functions.
#pragma once

#include <string>
#include <vector>

class StringTools {
 public:
  StringTools() = default;

  static std::string toString(int value);
  // The fill goes before the whole text, sign included; a longer text is not cut.
  static std::string toString(int value, int width, char fill);

  // The non-empty runs between delimiter characters, up to the first zero byte of the text.
  static std::vector<std::string> tokenize(const std::string& text, const std::string& delimiters);
};
