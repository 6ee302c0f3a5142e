// A hostile process locale for the tests of writers and readers that must keep the classic "C"
// number format: a decimal comma and thousands grouped by "." in threes.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// The decimal comma as the global C++ locale and as the C locale while this object lives; the
// test that makes it fails, naming the locales tried, when no C locale with a decimal comma is
// installed (scripts/install-deps --tests generates de_DE.UTF-8). Expected texts are to be
// written out, not printed while it lives.
class GlobalDecimalComma {
 public:
  GlobalDecimalComma()
      : previous(std::locale::global(std::locale(std::locale::classic(), new DecimalComma))),
        previousC(std::setlocale(LC_ALL, nullptr)) {
    std::string tried;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
      if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') return;
      tried += tried.empty() ? name : std::string(", ") + name;
    }
    std::setlocale(LC_ALL, previousC.c_str());
    ADD_FAILURE() << "No C locale with a decimal comma could be set (tried " << tried
                  << "); scripts/install-deps --tests generates de_DE.UTF-8";
  }
  ~GlobalDecimalComma() {
    std::locale::global(previous);
    std::setlocale(LC_ALL, previousC.c_str());
  }
  GlobalDecimalComma(const GlobalDecimalComma&) = delete;
  GlobalDecimalComma& operator=(const GlobalDecimalComma&) = delete;

 private:
  std::locale previous;
  std::string previousC;
};
