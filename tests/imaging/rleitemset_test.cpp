// RLEItemSet: merging and cutting runs, lookups, masks, discs and translation, against a
// brute-force set of pixels on random regions.
#include <climits>
#include <random>
#include <set>
#include <utility>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "imaging/rleitemset.h"
#include "tests/common/testing.h"

namespace {

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

Vector<int> point(int row, int column) {
  return Vector<int>(std::vector<int>{row, column});
}

// Takes an inclusive end, so the length is one more than the difference: columns 0 to 4 make 5
// pixels.
RLEItem runOf(int row, int begin, int end) {
  RLEItem run;
  run.setOrigin(row, begin);
  run.setLength(end - begin + 1);
  return run;
}

// The runs as (row, begin, end) in the set's order.
std::vector<std::vector<int>> runsOf(const RLEItemSet& set) {
  std::vector<std::vector<int>> runs;
  for (int n = 0; n < set.numItems(); ++n) {
    const RLEItem run = set.getItem(n);
    runs.push_back({run.getOrigin()[0], run.begin(), run.end()});
  }
  return runs;
}

// The maximal horizontal stretches of the pixels, in order.
std::vector<std::vector<int>> stretchesOf(const Pixels& pixels) {
  std::vector<std::vector<int>> runs;
  for (const Pixel& p : pixels) {
    // Pixels arrive sorted by row and then by column, so a pixel either extends the last stretch
    // by one column or starts a new one. Pixels (0, 1), (0, 2), (0, 4) give {0, 1, 2} and {0, 4,
    // 4}.
    if (!runs.empty() && runs.back()[0] == p.first && runs.back()[2] + 1 == p.second) runs.back()[2] = p.second;
    else runs.push_back({p.first, p.second, p.second});
  }
  return runs;
}

// Reads the set through its pixel indexes. A pixel listed twice would vanish in the std::set,
// which is why holds compares the counts as well.
Pixels pixelsOf(const RLEItemSet& set) {
  Pixels pixels;
  for (int n = 0; n < set.numVertices(); ++n) {
    const Vector<int> p = set.vertex(n);
    pixels.insert({p[0], p[1]});
  }
  return pixels;
}

// A random region of runs in rows 0..19 and columns 0..59, with the same pixels as a set.
struct Region {
  RLEItemSet set;
  Pixels pixels;
};

// Each draw is applied to the run set and to the plain pixel set alike, so the two describe the
// same region as long as add and remove are right.
Region randomRegion(std::mt19937& random, int runs) {
  Region region;
  // Only the begin is limited to column 59: a run of 12 pixels starting there ends at column 70.
  std::uniform_int_distribution<int> row(0, 19), column(0, 59), length(1, 12), coin(0, 3);
  for (int k = 0; k < runs; ++k) {
    const int r = row(random), b = column(random), e = b + length(random) - 1;
    // About one draw in four removes, whether or not the pixels are present, so cuts through gaps
    // and in empty rows occur too.
    if (coin(random) == 0) {
      region.set.remove(runOf(r, b, e));
      for (int c = b; c <= e; ++c) region.pixels.erase({r, c});
    } else {
      region.set.add(runOf(r, b, e));
      for (int c = b; c <= e; ++c) region.pixels.insert({r, c});
    }
  }
  return region;
}

::testing::AssertionResult holds(const RLEItemSet& set, const Pixels& pixels) {
  // The count comes first as the cheapest and clearest failure. Comparing runs then demands the
  // canonical form, sorted and with no two runs of a row touching, which equal pixels alone would
  // not prove.
  if (set.numVertices() != int(pixels.size()))
    return ::testing::AssertionFailure() << set.numVertices() << " pixels, expected " << pixels.size();
  if (runsOf(set) != stretchesOf(pixels)) return ::testing::AssertionFailure() << "runs differ from the stretches";
  if (pixelsOf(set) != pixels) return ::testing::AssertionFailure() << "pixels differ";
  return ::testing::AssertionSuccess();
}

TEST(RLEItemSetAdd, MergesAdjacentAndOverlappingRuns) {
  RLEItemSet set;
  set.add(runOf(3, 0, 4));
  // Columns 4 and 5 are neighbours, so the runs merge without overlapping.
  set.add(runOf(3, 5, 9));
  EXPECT_EQ(runsOf(set), (std::vector<std::vector<int>>{{3, 0, 9}}));
  RLEItemSet gap;
  gap.add(runOf(3, 0, 4));
  // Column 5 stays free, and one missing pixel is enough to keep two runs.
  gap.add(runOf(3, 6, 9));
  EXPECT_EQ(gap.numItems(), 2);
  RLEItemSet three;
  for (int b : {0, 10, 20}) three.add(runOf(0, b, b + 2));
  // The new run overlaps the last pixel of the first run and the first pixel of the third, and
  // swallows the middle one whole, leaving columns 0 to 22.
  three.add(runOf(0, 2, 20));
  EXPECT_EQ(three.numItems(), 1);
  EXPECT_EQ(three.numVertices(), 23);
  // A run lying inside an existing one changes nothing.
  three.add(runOf(0, 5, 7));
  EXPECT_EQ(runsOf(three), (std::vector<std::vector<int>>{{0, 0, 22}}));
  RLEItem empty;
  // setLength takes a negative length, so add and remove have to ignore runs without pixels
  // themselves.
  empty.setLength(-3);
  three.add(empty);
  three.remove(empty);
  EXPECT_EQ(three.numVertices(), 23);
}

TEST(RLEItemSetRemove, CutsAndSplitsRuns) {
  // Builds row 0 from {begin, end} pairs, removes columns b to e, and returns the remaining pairs
  // without their row.
  const auto afterRemoving = [](std::vector<std::vector<int>> runs, int b, int e) {
    RLEItemSet set;
    for (const auto& r : runs) set.add(runOf(0, r[0], r[1]));
    set.remove(runOf(0, b, e));
    std::vector<std::vector<int>> left;
    for (const auto& r : runsOf(set)) left.push_back({r[1], r[2]});
    return left;
  };
  using Runs = std::vector<std::vector<int>>;
  // A cut inside a run leaves both sides, 0 to 2 and 6 to 10, so removing can raise the number of
  // runs.
  EXPECT_EQ(afterRemoving({{0, 10}}, 3, 5), (Runs{{0, 2}, {6, 10}}));
  EXPECT_EQ(afterRemoving({{0, 10}}, 0, 10), Runs{});
  EXPECT_EQ(afterRemoving({{0, 10}}, 11, 20), (Runs{{0, 10}}));
  // The cut shortens the first run at its end and the second at its begin, since it starts in one
  // and stops in the other.
  EXPECT_EQ(afterRemoving({{0, 10}, {20, 30}}, 5, 25), (Runs{{0, 4}, {26, 30}}));
  EXPECT_EQ(afterRemoving({{0, 10}, {20, 30}}, 12, 18), (Runs{{0, 10}, {20, 30}}));
  // One removal may erase several runs and still trim the last: the first two go, and 40 to 50
  // becomes 46 to 50.
  EXPECT_EQ(afterRemoving({{0, 10}, {20, 30}, {40, 50}}, 0, 45), (Runs{{46, 50}}));
  RLEItemSet set;
  set.add(runOf(1, 0, 3));
  set.remove(point(1, 0));
  set.remove(point(1, 3));
  EXPECT_EQ(runsOf(set), (std::vector<std::vector<int>>{{1, 1, 2}}));
  // The set is its own argument here, so remove must not depend on the argument staying unchanged
  // while runs are taken out.
  set.remove(set);
  EXPECT_EQ(set.numItems(), 0);
}

TEST(RLEItemSetRandom, AddAndRemoveAgreeWithAPixelSet) {
  // The fixed seed repeats the same regions from run to run with one standard library, so the
  // trial number in the message is enough to find a failure again.
  std::mt19937 random(11);
  for (int trial = 0; trial < 40; ++trial) {
    const Region region = randomRegion(random, 60);
    ASSERT_TRUE(holds(region.set, region.pixels)) << "trial " << trial;
  }
}

TEST(RLEItemSetRandom, UnionDifferenceAndTranslationAgreeWithAPixelSet) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 30; ++trial) {
    const Region a = randomRegion(random, 30), b = randomRegion(random, 30);
    // The operations work in place, so each one gets its own copy and a stays available for the
    // expected pixels.
    RLEItemSet united = a.set, cut = a.set, moved = a.set;
    united.add(b.set);
    cut.remove(b.set);
    Pixels unionPixels = a.pixels, differencePixels, movedPixels;
    unionPixels.insert(b.pixels.begin(), b.pixels.end());
    for (const Pixel& p : a.pixels)
      if (!b.pixels.count(p)) differencePixels.insert(p);
    EXPECT_TRUE(holds(united, unionPixels));
    EXPECT_TRUE(holds(cut, differencePixels));
    // The shift goes from (-15, 3) to (14, -26) over the trials, so rows and columns become
    // negative.
    moved.translate(point(trial - 15, 3 - trial));
    for (const Pixel& p : a.pixels) movedPixels.insert({p.first + trial - 15, p.second + 3 - trial});
    EXPECT_TRUE(holds(moved, movedPixels));
    // A translation keeps gaps and order, so runs neither merge nor split.
    EXPECT_EQ(moved.numItems(), a.set.numItems());
  }
}

// The nearest pixel: smallest squared distance, the smallest pixel index among equals.
int bruteNearest(const Pixels& pixels, int row, int column) {
  long long best = LLONG_MAX;
  int index = -1, n = 0;
  for (const Pixel& p : pixels) {
    const long long d = (long long)(p.first - row) * (p.first - row) + (long long)(p.second - column) * (p.second - column);
    // The strict comparison keeps the earlier pixel on a tie, and n counts in the sorted order
    // that the set's pixel indexes follow.
    if (d < best) {
      best = d;
      index = n;
    }
    ++n;
  }
  return index;
}

// The nearest pixel of the first run (in order) whose nearest pixel lies within the radius.
int bruteNear(const RLEItemSet& set, int row, int column, int radius) {
  int before = 0;
  for (int n = 0; n < set.numItems(); ++n) {
    const RLEItem run = set.getItem(n);
    // Clamping the column to the run gives its nearest pixel directly.
    const int c = std::min(std::max(column, run.begin()), run.end());
    const int dr = run.getOrigin()[0] - row, dc = c - column;
    // The radius is inclusive, and the first run that qualifies wins even if a later one is
    // nearer. Adding the pixels of the runs before it turns the position in the run into an index
    // in the whole set.
    if (dr * dr + dc * dc <= radius * radius) return before + c - run.begin();
    before += run.getLength();
  }
  return -1;
}

TEST(RLEItemSetRandom, NearestAndNearPixelsAgreeWithBruteForce) {
  std::mt19937 random(3);
  // The query points reach beyond the rows and to the left of the region, so clamping at both ends
  // of runs and rows before the first one are exercised.
  std::uniform_int_distribution<int> row(-5, 25), column(-8, 70), radius(0, 6);
  for (int trial = 0; trial < 30; ++trial) {
    // The number of draws cycles through 0, 4, up to 36, so every tenth region is empty and must
    // give -1.
    const Region region = randomRegion(random, trial % 10 * 4);
    for (int q = 0; q < 40; ++q) {
      const int r = row(random), c = column(random), rad = radius(random);
      ASSERT_EQ(region.set.findNearestVertex(point(r, c)), bruteNearest(region.pixels, r, c)) << r << ", " << c;
      ASSERT_EQ(region.set.findNearVertex(point(r, c), rad), bruteNear(region.set, r, c, rad))
          << r << ", " << c << " within " << rad;
    }
  }
}

TEST(RLEItemSetLookup, NearestTiesGoToTheEarlierRun) {
  RLEItemSet set;
  set.add(runOf(0, 0, 0));
  set.add(runOf(0, 4, 4));
  set.add(runOf(4, 2, 2));
  // Pixels (0, 0) and (0, 4) are both 2 columns away, and the lower index wins.
  EXPECT_EQ(set.findNearestVertex(point(0, 2)), 0);
  EXPECT_EQ(set.findNearestVertex(point(2, 2)), 2);
  // From (2, 1) the pixels (0, 0) and (4, 2) both have squared distance 5, so the earlier row
  // wins; from (2, 3) the same tie lies between (0, 4) and (4, 2).
  EXPECT_EQ(set.findNearestVertex(point(2, 1)), 0);
  EXPECT_EQ(set.findNearestVertex(point(2, 3)), 1);
  EXPECT_EQ(RLEItemSet().findNearestVertex(point(0, 0)), -1);
  EXPECT_EQ(set.findNearVertex(point(0, 2), 1), -1);
  // The first two pixels have squared distance 8, above 4, while (4, 2) lies exactly on the radius
  // and is accepted.
  EXPECT_EQ(set.findNearVertex(point(2, 2), 2), 2);
}

TEST(RLEItemSetLookup, VertexAndItemIndexesAreChecked) {
  RLEItemSet set;
  set.add(runOf(5, 2, 4));
  // Added last but sorted first: pixel 0 is (1, 7), and pixels 1 to 3 are the run in row 5, so 4
  // is the first index refused.
  set.add(runOf(1, 7, 7));
  EXPECT_EQ(set.vertex(0), point(1, 7));
  EXPECT_EQ(set.vertex(3), point(5, 4));
  for (int n : {4, -1})
    expectError<SizeError>([&] { set.vertex(n); }, "This rleItemSet is shorter than the value.",
                           "Vector<int> RLEItemSet::vertex(const int) const");
  for (int n : {2, -1})
    expectError<RangeError>([&] { set.getItem(n); }, "Requested item index is out of range",
                            "RLEItem RLEItemSet::getItem(const int) const");
  const Vector<int> three(std::vector<int>{1, 2, 3});
  expectError<SizeError>([&] { set.add(three); }, "A pixel position holds two elements",
                         "void RLEItemSet::add(const Vector<int>&)");
  expectError<SizeError>([&] { set.findNearestVertex(three); }, "A pixel position holds two elements",
                         "int RLEItemSet::findNearestVertex(const Vector<int>&) const");
}

// Two runs of INT_MAX pixels, one ending where the other begins, merge into 2^32 - 2 pixels;
// with a third the count would wrap to 5 and vertices() would fill a 5-vertex pool.
TEST(RLEItemSetLookup, ACountBeyondTheIntRangeIsRefusedNotWrapped) {
  RLEItem low, high;
  // This run covers INT_MIN to -2, directly before the begin of the other at -1, so the two must
  // merge without the arithmetic on their ends overflowing.
  low.setOrigin(0, INT_MIN);
  low.setLength(INT_MAX);
  high.setOrigin(0, -1);
  high.setLength(INT_MAX);
  RLEItemSet set;
  set.add(low);
  set.add(high);
  set.add(runOf(1, 0, 6));
  EXPECT_EQ(set.numItems(), 2);
  const char* what = "The set holds more pixels than an int counts";
  expectError<RangeError>([&] { set.numVertices(); }, what, "int RLEItemSet::numVertices() const");
  // The error names numVertices, as the count is checked before room for the vertices is made.
  expectError<RangeError>([&] { set.vertices(); }, what, "int RLEItemSet::numVertices() const");
  // The merged run alone has more pixels than an int length can hold, so it cannot be handed out
  // as an RLEItem, while the run of 7 pixels in row 1 still can.
  expectError<RangeError>([&] { set.getItem(0); }, what,
                          "RLEItem RLEItemSet::getItem(const int) const");
  EXPECT_EQ(set.getItem(1).getLength(), 7);
  // A shift by one row would keep every column in range, yet the set is refused because of its
  // size.
  expectError<RangeError>([&] { set.translate(point(1, 0)); }, what,
                          "void RLEItemSet::translate(const Vector<int>&)");
}

TEST(RLEItemSetLookup, BoundingBoxAndVertices) {
  RLEItemSet set;
  // An empty set has no extent, so its box must be checked with isValid before its corners are
  // used.
  EXPECT_FALSE(set.boundingBox().isValid());
  set.add(runOf(5, 2, 4));
  set.add(runOf(1, 7, 9));
  set.add(runOf(3, -1, 0));
  const BoundingBox<int> box = set.boundingBox();
  // The corners are inclusive and may combine different runs: row 1 and column 9 come from one
  // run, column -1 from another and row 5 from a third.
  EXPECT_EQ(box.getVertex1(), point(1, -1));
  EXPECT_EQ(box.getVertex2(), point(5, 9));
  const Vertices<int> pixels = set.vertices();
  ASSERT_EQ(pixels.getNumVertices(), set.numVertices());
  for (int n = 0; n < set.numVertices(); ++n) EXPECT_EQ(pixels[n], set.vertex(n));
}

TEST(RLEItemSetMask, RoundTripsThroughAMaskAndRefusesPixelsOutside) {
  std::mt19937 random(8);
  const Region region = randomRegion(random, 50);
  // Eighty columns hold every possible region, whose last column is at most 70.
  PixelMatrix<int> mask(20, 80);
  mask.setZeros();
  region.set.toMask(mask, 3, false);
  // With true the value is added to what the mask holds, so 3 + 2 = 5 on the region, and pixels
  // outside it stay 0.
  region.set.toMask(mask, 2, true);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 80; ++j) ASSERT_EQ(mask(i, j), region.pixels.count({i, j}) ? 5 : 0);
  RLEItemSet back;
  // This earlier run must disappear, since fromMask replaces the contents instead of adding to
  // them.
  back.add(runOf(0, 0, 100));
  back.fromMask(mask, 5);
  EXPECT_TRUE(holds(back, region.pixels));
  PixelMatrix<int> small(20, 10);
  small.setZeros();
  expectError<RangeError>([&] { region.set.toMask(small, 1, false); }, "A pixel of the set lies outside the mask",
                          "void RLEItemSet::toMask(PixelMatrix<int>&,const int,const bool) const");
  // The bounds are checked before anything is written, so the refused call leaves the mask all
  // zero.
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 10; ++j) ASSERT_EQ(small(i, j), 0);
  RLEItemSet negative;
  // Row -1 is a legal pixel of a set, but no mask has such a row.
  negative.add(-1, 0);
  EXPECT_THROW(negative.toMask(small, 1, false), RangeError);
}

TEST(RLEItemSetShapes, BallIsTheDiscOfTheRadius) {
  RLEItemSet set;
  set.add(runOf(0, 0, 50));
  // The ball replaces the run added before. A pixel belongs to it when its squared distance is at
  // most the squared radius, so radius 1 gives rows of 1, 3 and 1 pixels.
  set.setBall(point(5, 5), 1);
  EXPECT_EQ(runsOf(set), (std::vector<std::vector<int>>{{4, 5, 5}, {5, 4, 6}, {6, 5, 5}}));
  set.setBall(point(0, 0), 3);
  // Rows at distance 0, 1, 2 and 3 from the centre hold 7, 5, 5 and 1 pixels, so the sum is 7 + 2
  // * (5 + 5 + 1) = 29, with one run for each of the 7 rows.
  EXPECT_EQ(set.numVertices(), 29);
  EXPECT_EQ(set.numItems(), 7);
  // A negative radius leaves no pixels, and the former ball is dropped.
  set.setBall(point(0, 0), -1);
  EXPECT_EQ(set.numItems(), 0);
}

TEST(RLEItemSetShapes, WrongVectorsLeaveTheSetUnchanged) {
  RLEItemSet set;
  set.add(runOf(3, 0, 9));
  const Vector<int> three(std::vector<int>{1, 2, 3});
  expectError<SizeError>([&] { set.translate(three); }, "The two vectors have different sizes",
                         "Vector Vector<T>::operator+(const Vector&) const");
  // The centre is used in a vector addition that fails before the old runs are given up, so the
  // set survives the error.
  expectError<SizeError>([&] { set.setBall(three, 2); }, "The two vectors have different sizes",
                         "Vector Vector<T>::operator+(const Vector&) const");
  EXPECT_EQ(runsOf(set), (std::vector<std::vector<int>>{{3, 0, 9}}));
  set.translate(point(1, -2));
  EXPECT_EQ(runsOf(set), (std::vector<std::vector<int>>{{4, -2, 7}}));
}

TEST(RLEItemSet, CopiesAreIndependentAndPrintListsTheRuns) {
  RLEItemSet set;
  set.add(runOf(3, 0, 9));
  set.add(runOf(1, 4, 4));
  RLEItemSet copy = set;
  // The added columns continue the run of row 3, so the copy grows to 13 + 1 pixels while the
  // original keeps 11.
  copy.add(runOf(3, 10, 12));
  EXPECT_EQ(set.numVertices(), 11);
  EXPECT_EQ(copy.numVertices(), 14);
  copy = set;
  EXPECT_EQ(copy.numVertices(), 11);
  testing::internal::CaptureStdout();
  set.print();
  // Each line holds row, begin and inclusive end separated by tabs, in sorted order and not in the
  // order of adding.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\t4\t4\n3\t0\t9\n");
  set.clear();
  EXPECT_EQ(set.numItems(), 0);
}

}  // namespace
