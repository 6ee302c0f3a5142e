// The text names of the property enumerations: a table of names for the values 0 to n - 1.
#pragma once

#include <cstddef>
#include <string>

// The name of a value; "Unknown" outside the table.
template <std::size_t N>
std::string enumerationName(int value, const char* const (&names)[N]) {
  return value >= 0 && value < int(N) ? names[value] : "Unknown";
}

// The value whose name equals text exactly; n for any other text.
template <std::size_t N>
int enumerationValue(const std::string& text, const char* const (&names)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) return int(i);
  return int(N);
}
