// Shared test helpers: checking a thrown error's kind and texts, and the list of element types.
#pragma once

#include <gtest/gtest.h>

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

using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int, float, double, long double>;
using IntegerTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int>;
using RealTypes = ::testing::Types<float, double, long double>;
