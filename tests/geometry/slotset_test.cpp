/*
 * Fills a SlotSet with 5000 distinct addresses and checks that inserting a known address again
 * returns its first tag, not the new 99, and that an address not inserted is found as -1.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "geometry/slotset.h"

namespace {

TEST(SlotSet, KeepsTheFirstTagOfEverySlotThroughGrowth) {
  std::vector<double> storage(5000);
  SlotSet slots;
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(slots.insert(&storage[i], i % 7).second);
  EXPECT_EQ(slots.size(), 5000u);
  for (int i = 0; i < 5000; i += 3) {
    const auto [tag, added] = slots.insert(&storage[i], 99);
    EXPECT_FALSE(added);
    EXPECT_EQ(tag, i % 7);
    EXPECT_EQ(slots.find(&storage[i]), i % 7);
  }
  double elsewhere = 0;
  EXPECT_EQ(slots.find(&elsewhere), -1);
  EXPECT_EQ(slots.size(), 5000u);
}

}  // namespace
