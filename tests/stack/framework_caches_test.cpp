// The slice caches: ownership, replacement and least-recently-used dropping.
#include <gtest/gtest.h>

#include <QPixmap>
#include <vector>

#include "stack/framework/zrnrawimagecache.h"
#include "stack/framework/zrnsliceimagecache.h"
#include "stack/framework/zrnslicepixmapcache.h"
#include "tests/stack/framework_testing.h"

TEST(ZRNSliceCaches, TheRawImageCacheKeepsOnlyTheLastImage) {
  StackSlice first, second;
  ZRNRawImageCache cache;
  // Insert takes a reference, yet the cache becomes the owner of the image: the caller must not
  // delete it, and a replaced image is deleted by the cache.
  cache.insert(first, *new Image(greyImage(2, 2)));
  cache.insert(second, *new Image(greyImage(3, 3)));  // the first is deleted (no leak)
  EXPECT_EQ(cache.find(first), nullptr);
  ASSERT_NE(cache.find(second), nullptr);
  EXPECT_EQ(cache.find(second)->getWidth(), 3);
}

TEST(ZRNSliceCaches, InsertingTwiceForASliceKeepsTheSecondObject) {
  StackSlice slice;
  ZRNSliceImageCache cache;
  cache.insert(slice, *new Image(greyImage(2, 2)));
  Image* second = new Image(greyImage(4, 4));
  cache.insert(slice, *second);
  // The second insert replaces the entry, so the size stays 1 and the first image's address must
  // no longer be used.
  EXPECT_EQ(cache.size(), 1);
  EXPECT_EQ(cache.find(slice), second);
  cache.remove(slice);
  EXPECT_EQ(cache.find(slice), nullptr);
}

TEST(ZRNSliceCaches, AFoundEntryIsNotTheNextDropped) {
  ensureApplication();
  // Sized in advance, since entries are keyed by slice address and growing the vector would move
  // the slices.
  std::vector<StackSlice> slices(101);
  ZRNSlicePixmapCache cache;
  for (int i = 0; i < 100; ++i) cache.insert(slices[i], *new QPixmap(1, 1));
  // The cache is full at 100 entries. This find makes slice 0 the latest used, so inserting slice
  // 100 drops slice 1 instead.
  ASSERT_NE(cache.find(slices[0]), nullptr);
  cache.insert(slices[100], *new QPixmap(1, 1));
  EXPECT_EQ(cache.size(), 100);
  EXPECT_NE(cache.find(slices[0]), nullptr);
  EXPECT_EQ(cache.find(slices[1]), nullptr);
  EXPECT_NE(cache.find(slices[100]), nullptr);
}

TEST(ZRNSliceCaches, AbsentSlicesFindNothingAndRemoveNothing) {
  StackSlice stored, absent;
  ZRNSliceImageCache cache;
  cache.insert(stored, *new Image(greyImage(2, 2)));
  EXPECT_EQ(cache.find(absent), nullptr);
  cache.remove(absent);
  EXPECT_EQ(cache.size(), 1);
  // The key is the slice's address as text, not its name or contents.
  EXPECT_EQ(cache.generateKey(stored), QString::asprintf("%p", static_cast<void*>(&stored)));
}
