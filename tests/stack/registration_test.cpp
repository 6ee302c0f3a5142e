/*
 * Checks that a Registration, two shifts and a rotation angle, adds and subtracts part by part, is
 * null only when all three are zero, and compares exactly.
 */
#include "stack/registration.h"

#include <cmath>

#include "tests/common/testing.h"

TEST(Registration, NewIsNull) {
  const Registration r;
  EXPECT_TRUE(r.isNull());
  EXPECT_EQ(r.getHorShift(), 0);
  EXPECT_EQ(r.getVerShift(), 0);
  EXPECT_EQ(r.getRotationAngle(), 0);
  EXPECT_FALSE(Registration(0, 0, 0.5f).isNull());
  EXPECT_FALSE(Registration(0, 1, 0).isNull());
  // Negative zero equals zero, so this still counts as null.
  EXPECT_TRUE(Registration(0, 0, -0.0f).isNull());
}

TEST(Registration, AnglesAreBroughtIntoRangeByOneStep) {
  struct Case {
    float a, b;
    bool sum;
    float expected;
  };
  // At most one turn of 360 is added or taken off: 370 becomes 10 and -10 becomes 350, but -400
  // only reaches -40 and 800 only 440.
  const Case cases[] = {{350, 20, true, 10}, {10, 20, false, 350}, {-400, 0, true, -40},
                        {180, 180, true, 0}, {0, 0, true, 0},      {10, 10, false, 0},
                        {800, 0, true, 440}};
  for (const Case& c : cases) {
    const Registration a(1, 2, c.a), b(3, -5, c.b);
    const Registration r = c.sum ? a + b : a - b;
    EXPECT_EQ(r.getRotationAngle(), c.expected) << c.a << (c.sum ? " + " : " - ") << c.b;
    EXPECT_EQ(r.getHorShift(), c.sum ? 4 : -2);
    EXPECT_EQ(r.getVerShift(), c.sum ? -3 : 7);
  }
}

TEST(Registration, EqualityIsExact) {
  EXPECT_TRUE(Registration(1, 2, 3) == Registration(1, 2, 3.0f));
  EXPECT_TRUE(Registration(1, 2, 3) != Registration(1, 2, 3.0001f));
  EXPECT_TRUE(Registration(1, 2, 3) != Registration(2, 2, 3));
  EXPECT_FALSE(Registration(0, 0, std::nanf("")) == Registration(0, 0, std::nanf("")));
}
