// Test main: an Exception escaping a test prints its texts instead of a bare abort.
#include <gtest/gtest.h>

#include <iostream>

#include "core/exception.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(catch_exceptions, false);
  try {
    return RUN_ALL_TESTS();
  } catch (const Exception& error) {
    std::cerr << "Unexpected error escaped a test:\n" << error;
    return 1;
  }
}
