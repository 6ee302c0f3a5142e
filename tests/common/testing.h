// Shared test helpers: checking a thrown error's kind, texts and file name, the output of a
// shell command, and the lists of element types.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>

#include "core/exception.h"

// The call must throw exactly Kind (not a derived or base kind) with these texts.
template <class Kind, class Call>
void expectError(Call&& call, const std::string& what, const std::string& where) {
  try {
    call();
  } catch (const Kind& error) {
    EXPECT_EQ(typeid(error), typeid(Kind)) << "thrown kind is " << typeid(error).name();
    EXPECT_EQ(error.getWhat(), what);
    EXPECT_EQ(error.getWhere(), where);
    return;
  } catch (const Exception& error) {
    ADD_FAILURE() << "wrong error kind " << typeid(error).name() << "\n" << error;
    return;
  }
  ADD_FAILURE() << "no error thrown, expected \"" << what << "\" at \"" << where << "\"";
}

// As expectError, for a file error kind whose file name must also match; the error is
// returned for further checks.
template <class Kind, class Call>
Kind expectFileError(Call&& call, const std::string& what, const std::string& where,
                     const std::string& filename) {
  Kind caught;
  expectError<Kind>(
      [&] {
        try {
          call();
        } catch (const Kind& error) {
          caught = error;
          throw;
        }
      },
      what, where);
  EXPECT_EQ(caught.getFilename(), filename);
  return caught;
}

// What the shell command writes on its standard output; empty when it cannot be run.
inline std::string commandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int, float, double, long double>;
using IntegerTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int>;
using RealTypes = ::testing::Types<float, double, long double>;
