// Numbers as text in the classic "C" form whatever the process or stream locale: the one
// formatting and parsing that every file writer and reader uses. No digit grouping, always
// '.' as the decimal point.
#pragma once

#include <cstddef>
#include <string>

enum class RealNotation { General, Fixed, Scientific };

// printf's "%lld".
void appendNumber(std::string& text, long long value);

// printf's "%.<precision>g" (or "%f", "%e" by notation); showPoint adds the '#' flag, which
// keeps the decimal point and the trailing zeros (1.5 -> "1.50000").
template <class T>
void appendNumber(std::string& text, T value, int precision, bool showPoint = false,
                  RealNotation notation = RealNotation::General);

std::string formatNumber(long long value);
template <class T>
std::string formatNumber(T value, int precision, bool showPoint = false,
                         RealNotation notation = RealNotation::General);

// Reads the number at the start of text as the C library's strtol (base 10) or strtof,
// strtod, strtold would in the "C" locale: leading blanks are skipped, then a sign and the
// longest number (decimal or hexadecimal floating constants, infinity and NaN for the real
// types). Returns the count of characters read, 0 when text does not begin with a number
// (value is then 0). inRange is false when the number lies outside T; value is then clamped
// to T's limits (integers) or is what the C library gives (reals).
// T is int, long, float, double or long double.
template <class T>
std::size_t parseNumber(const char* text, T& value, bool& inRange);
