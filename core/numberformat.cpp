/*
 * Converts numbers to and from text independently of the process locale. Writing rests on
 * std::to_chars, and reading on the C library's strto functions that take a locale, always given
 * the "C" one. appendNumber adds to the end of the caller's string, and formatNumber is the same
 * on an empty one. The '#' flag has no counterpart in to_chars, so it is rebuilt here by picking
 * the style by hand and inserting a missing point.
 */
#include "core/numberformat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <system_error>
#include <type_traits>

namespace {

// Runs to_chars into a buffer that grows until the text fits (fixed notation of huge values).
template <class Convert>
void appendConverted(std::string& text, Convert convert) {
  // Short numbers are converted on the stack. When the buffer is too small, to_chars reports it in
  // ec and the conversion starts again from the beginning, so convert must be repeatable.
  char small[64];
  std::to_chars_result result = convert(small, small + sizeof small);
  if (result.ec == std::errc()) {
    text.append(small, result.ptr);
    return;
  }
  std::string large(sizeof small, '\0');
  do {
    // The sizes run 256, 1024 and so on. The largest double in fixed notation with 6 decimals
    // takes 316 characters and fits on the second round.
    large.resize(large.size() * 4);
    result = convert(large.data(), large.data() + large.size());
  } while (result.ec != std::errc());
  text.append(large.data(), result.ptr);
}

template <class T>
void appendFormat(std::string& text, T value, std::chars_format format, int precision) {
  appendConverted(text, [&](char* first, char* last) {
    return std::to_chars(first, last, value, format, precision);
  });
}

// The '#' flag: a decimal point even without digits after it.
void insertPoint(std::string& text, std::size_t numberStart) {
  // The search starts at the number itself, since the caller's text before it may contain points
  // and letters of its own.
  const std::size_t exponent = text.find_first_of("eE", numberStart);
  const std::size_t mantissaEnd = exponent == std::string::npos ? text.size() : exponent;
  const std::size_t point = text.find('.', numberStart);
  // The point goes before the exponent if there is one: "5e+20" becomes "5.e+20", and "100"
  // becomes "100.".
  if (point == std::string::npos || point > mantissaEnd) text.insert(mantissaEnd, 1, '.');
}

// "%#.<precision>g": the style of "%e" with precision - 1 decides, as printf does.
template <class T>
void appendGeneralShowPoint(std::string& text, T value, int precision) {
  std::string scientific;
  appendFormat(scientific, value, std::chars_format::scientific, precision - 1);
  // The exponent is read after rounding, because rounding can raise it: 9.9999996 at precision 6
  // gives "1.00000e+01", so the exponent is 1 and the fixed form gets 4 decimals, "10.0000".
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  const std::size_t start = text.size();
  if (exponent < -4 || exponent >= precision)
    text += scientific;
  else
    appendFormat(text, value, std::chars_format::fixed, precision - 1 - exponent);
  // Needed when no decimals remain, as for 123456 at precision 6, which becomes "123456.".
  insertPoint(text, start);
}

locale_t classicLocale() {
  // One locale object serves all calls; as a local static it is created once, even with several
  // threads.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

// Each type has its own library call, so a float is rounded once from the decimal text and not a
// second time by way of double.
template <class T>
T parseReal(const char* text, char** end, locale_t locale) {
  if constexpr (std::is_same_v<T, float>) return strtof_l(text, end, locale);
  else if constexpr (std::is_same_v<T, double>) return strtod_l(text, end, locale);
  else return strtold_l(text, end, locale);
}

}  // namespace

void appendNumber(std::string& text, long long value) {
  appendConverted(text, [&](char* first, char* last) { return std::to_chars(first, last, value); });
}

template <class T>
void appendNumber(std::string& text, T value, int precision, bool showPoint,
                  RealNotation notation) {
  // As in printf, a negative precision counts as omitted.
  if (precision < 0) precision = 6;
  const std::size_t start = text.size();
  switch (notation) {
    case RealNotation::General:
      // General notation counts significant digits, of which there is at least one;
      // appendGeneralShowPoint also relies on this when it subtracts 1.
      if (precision == 0) precision = 1;
      if (showPoint && std::isfinite(value))
        appendGeneralShowPoint(text, value, precision);
      else
        appendFormat(text, value, std::chars_format::general, precision);
      return;
    case RealNotation::Fixed:
      appendFormat(text, value, std::chars_format::fixed, precision);
      break;
    case RealNotation::Scientific:
      appendFormat(text, value, std::chars_format::scientific, precision);
      break;
  }
  // Infinity and NaN are left out because they have no digits to put a point after.
  if (showPoint && std::isfinite(value)) insertPoint(text, start);
}

std::string formatNumber(long long value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

template <class T>
std::string formatNumber(T value, int precision, bool showPoint, RealNotation notation) {
  std::string text;
  appendNumber(text, value, precision, showPoint, notation);
  return text;
}

template <class T>
std::size_t parseNumber(const char* text, T& value, bool& inRange) {
  char* end = nullptr;
  // The library sets errno on a range error but does not clear it on success, so a leftover ERANGE
  // would be taken for this call's.
  errno = 0;
  if constexpr (std::is_integral_v<T>) {
    // Where long is wider than int, 3000000000 read as int arrives whole, fails the comparison and
    // is clamped to 2147483647. For T = long the library's own ERANGE and limits do the work.
    const long parsed = strtol_l(text, &end, 10, classicLocale());
    inRange = errno != ERANGE && parsed >= long(std::numeric_limits<T>::min()) &&
              parsed <= long(std::numeric_limits<T>::max());
    value = T(std::clamp(parsed, long(std::numeric_limits<T>::min()),
                         long(std::numeric_limits<T>::max())));
  } else {
    value = parseReal<T>(text, &end, classicLocale());
    // The C library may report ERANGE for underflow too, so a tiny value can also clear the flag.
    inRange = errno != ERANGE;
  }
  // When nothing could be read, the library sets end to text, which makes the count 0.
  return std::size_t(end - text);
}

#define VELLORA_NUMBER_FORMAT(T)                                                          \
  template void appendNumber<T>(std::string&, T, int, bool, RealNotation);               \
  template std::string formatNumber<T>(T, int, bool, RealNotation);                      \
  template std::size_t parseNumber<T>(const char*, T&, bool&);
// The real types get writing and reading. The integers below need parsing alone, as the long long
// overloads write them.
VELLORA_NUMBER_FORMAT(float)
VELLORA_NUMBER_FORMAT(double)
VELLORA_NUMBER_FORMAT(long double)
#undef VELLORA_NUMBER_FORMAT
template std::size_t parseNumber<int>(const char*, int&, bool&);
template std::size_t parseNumber<long>(const char*, long&, bool&);
