// A hostile process locale for the tests of writers and readers that must keep the classic "C"
// number format: a decimal comma and thousands grouped by "." in threes.
#pragma once

#include <clocale>
#include <locale>
#include <string>

struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// The decimal comma as the global C++ locale, and as the C locale where a locale with one is
// installed, while this object lives.
class GlobalDecimalComma {
 public:
  GlobalDecimalComma() : previous(std::locale::global(std::locale(std::locale::classic(), new DecimalComma))) {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
      if (std::setlocale(LC_ALL, name)) break;
  }
  ~GlobalDecimalComma() {
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
  }
  GlobalDecimalComma(const GlobalDecimalComma&) = delete;
  GlobalDecimalComma& operator=(const GlobalDecimalComma&) = delete;

 private:
  std::locale previous;
};
