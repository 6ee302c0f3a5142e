/*
 * Checks that a SnakeConfig starts with fixed defaults, gives back what its setters received,
 * keeps those values through copy construction, and prints five of them to standard error.
 */
#include "imaging/snakeconfig.h"

#include "tests/common/testing.h"

TEST(SnakeConfig, DefaultsAndCopy) {
  SnakeConfig c;
  EXPECT_EQ(c.getGradThreshold(), 20);
  EXPECT_EQ(c.getDistance(), 100);
  EXPECT_EQ(c.getRegMin(), 0.5f);
  EXPECT_EQ(c.getRegMax(), 1);
  EXPECT_EQ(c.getAlpha(), 1);
  EXPECT_FALSE(c.isAdaptive());
  EXPECT_EQ(c.getScale(), 1u);
  // The values differ from the defaults, so a member missed by the copy would show. The negative
  // distance and a minimum above the maximum come back as given, with no clamping or rejection.
  c.setGradThreshold(3.5f);
  c.setDistance(-4);
  c.setRegMin(2);
  c.setRegMax(-1);
  c.setAlpha(0.25f);
  c.setAdaptive(true);
  c.setScale(9);
  const SnakeConfig copy(c);
  EXPECT_EQ(copy.getGradThreshold(), 3.5f);
  EXPECT_EQ(copy.getDistance(), -4);
  EXPECT_EQ(copy.getRegMin(), 2);
  EXPECT_EQ(copy.getRegMax(), -1);
  EXPECT_EQ(copy.getAlpha(), 0.25f);
  EXPECT_TRUE(copy.isAdaptive());
  EXPECT_EQ(copy.getScale(), 9u);
}

TEST(SnakeConfig, PrintsFiveLinesAfterAnOptionalTitle) {
  const SnakeConfig c;
  testing::internal::CaptureStderr();
  c.print("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Alpha = 1\nReg min = 0.5\nReg max = 1\nDistance = 100\nGrad Threshold = 20\n");
  SnakeConfig d;
  // One third is pinned at six significant digits, so a change of print precision fails here.
  d.setGradThreshold(1.0f / 3);
  testing::internal::CaptureStderr();
  d.print("Snake");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Snake\nAlpha = 1\nReg min = 0.5\nReg max = 1\nDistance = 100\n"
            "Grad Threshold = 0.333333\n");
}
