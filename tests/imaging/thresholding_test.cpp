// Thresholding: the two sides of the threshold, the element types' defaults, NaN, level-set
// masks, progress, and the interior removal that leaves region outlines.
#include "imaging/thresholding.h"

#include <cmath>
#include <limits>
#include <vector>

#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

// T(255) is not 255 in a signed char. Expected values that contain it are therefore built through
// pixelsOf<T>, which puts them through the same conversion.
template <class T>
class ThresholdingTyped : public ::testing::Test {};
using ThresholdingTypes = ::testing::Types<char, unsigned char, int, float, double, long double>;
TYPED_TEST_SUITE(ThresholdingTyped, ThresholdingTypes);

TYPED_TEST(ThresholdingTyped, ElementsBelowTheThresholdAreTheLowSide) {
  using T = TypeParam;
  Thresholding<T> t;
  EXPECT_EQ(t.getThreshold(), T(0));
  EXPECT_EQ(t.getForeground(), T(255));
  EXPECT_EQ(t.getBackground(), T(0));
  EXPECT_TRUE(t.foregroundIsAbove());
  t.setThreshold(T(5));
  PixelMatrix<T> m = pixelsOf<T>(2, 3, {1, 4, 5, 6, 100, 5});
  t.apply(m);
  // The threshold itself belongs to the high side: with threshold 5, the values 1 and 4 become
  // background and both fives become foreground.
  EXPECT_EQ(elementsOf(m), elementsOf(pixelsOf<T>(2, 3, {0, 0, 255, 255, 255, 255})));
  // The marker of the contour extraction: the foreground on the low side.
  t.setForeground(T(0));
  // With the foreground below, 4 and 2 take the foreground 0 while 5 and 6 take the background
  // 100. The flag swaps the two output values, and 5 still counts as high.
  t.setBackground(T(100));
  t.setForegroundIsAbove(false);
  m = pixelsOf<T>(1, 4, {4, 5, 6, 2});
  t.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{0, 100, 100, 0}));
}

TEST(Thresholding, DefaultsOfTheElementTypes) {
  // Converting 255 to char gives -1 where char is signed and 255 where it is unsigned. Writing
  // char(-1) matches both.
  EXPECT_EQ(Thresholding<char>().getForeground(), char(-1));
  PixelMatrix<int> m = pixelsOf<int>(1, 4, {-3, -1, 0, 7});
  Thresholding<int>().apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{0, 0, 255, 255}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PixelMatrix<float> f = pixelsOf<float>(1, 2, {nan, -1});
  Thresholding<float> t;
  t.apply(f);
  // Comparisons with NaN are false, so NaN does not count as below the threshold and lands on the
  // high side.
  EXPECT_EQ(elementsOf(f), (std::vector<long double>{255, 0}));
  f = pixelsOf<float>(1, 2, {nan, 3});
  t.levelSetMask(f, nan);
  // NaN does not equal itself, so asking for the level NaN marks nothing, not even the NaN pixel.
  EXPECT_EQ(elementsOf(f), (std::vector<long double>{0, 0}));
}

TYPED_TEST(ThresholdingTyped, LevelSetMasksMarkOneValue) {
  using T = TypeParam;
  Thresholding<T> t;
  t.setForeground(T(1));
  t.setBackground(T(0));
  // The flag is off and the threshold is still 0, yet a sample equal to the level gets the
  // foreground and the others the background. The mask tests equality instead of sides.
  t.setForegroundIsAbove(false);
  PixelMatrix<T> m = pixelsOf<T>(2, 3, {7, 6, 8, 7, 0, 7});
  t.levelSetMask(m, T(7));
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{1, 0, 0, 1, 0, 1}));
  VoxelMatrix<T> v = voxelsOf<T>(1, 2, 2, {7, 1, 2, 7});
  t.levelSetMask(v, T(7));
  EXPECT_EQ(voxelValues(v), (std::vector<long double>{1, 0, 0, 1}));
}

TEST(Thresholding, ReportsOneStepPerRowIndex) {
  Thresholding<int> t;
  t.setThreshold(2);
  Recorder recorder;
  t.addMonitor(recorder);
  VoxelMatrix<int> v(3, 2, 4);
  for (int k = 0; k < 4; ++k) v[k] = randomMatrix<int>(3, 2, 0, 4, unsigned(k));
  // The copy has to be taken before the volume is thresholded in place. Its planes are then
  // thresholded one by one as the reference.
  VoxelMatrix<int> expected(v);
  t.apply(v);
  // The total is 3, the number of rows, and not the 4 planes.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/3", "2/3", "3/3", "finished"}));
  for (int k = 0; k < 4; ++k) {
    t.apply(expected[k]);
    EXPECT_EQ(elementsOf(v[k]), elementsOf(expected[k]));
  }
  // The plane-by-plane runs above also reached the recorder, so their events are dropped first.
  // Two rows without columns still report two steps, whereas an empty matrix reports just its
  // start and end.
  recorder.events.clear();
  PixelMatrix<int> rowsOnly(2, 0), empty;
  t.apply(rowsOnly);
  t.apply(empty);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started", "1/2", "2/2", "finished", "started", "finished"}));
}

// What stays is every foreground pixel with a non-foreground neighbour among its eight, and
// every foreground pixel on the border.
TEST(ThresholdingContours, KeepTheOutlinesOfTheRegions) {
  // The default foreground 255 and background 0 decide which pixels count as region and what a
  // removed pixel becomes.
  Thresholding<int> t;
  PixelMatrix<int> full(5, 5);
  full.fill(255);
  t.contours(full);
  // Indices 0 and 4 are the multiples of 4 in a side of 5, so the condition selects the border
  // frame and the inner 3 x 3 pixels must be cleared.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(full(i, j), i % 4 == 0 || j % 4 == 0 ? 255 : 0);
  PixelMatrix<int> block(5, 5);
  block.fill(0);
  for (int i = 1; i < 4; ++i)
    for (int j = 1; j < 4; ++j) block(i, j) = 255;
  PixelMatrix<int> ring(block);
  // Only the centre of the 3 x 3 block has eight foreground neighbours, so it alone is removed.
  ring(2, 2) = 0;
  t.contours(block);
  EXPECT_EQ(elementsOf(block), elementsOf(ring));
  // In a 2 x 2 block each pixel touches background, so nothing is interior and the image must not
  // change.
  PixelMatrix<int> small = pixelsOf<int>(4, 4, {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0});
  const PixelMatrix<int> smallBefore(small);
  t.contours(small);
  EXPECT_EQ(elementsOf(small), elementsOf(smallBefore));
  // A side of one or two pixels has no place for an interior, so the images stay full.
  for (auto [rows, columns] : {std::pair{5, 1}, {2, 6}}) {
    PixelMatrix<int> m(rows, columns);
    m.fill(255);
    t.contours(m);
    EXPECT_EQ(elementsOf(m), std::vector<long double>(rows * columns, 255));
  }
  const PixelMatrix<int> values = randomMatrix<int>(30, 40, 0, 5, 11);
  PixelMatrix<int> m(values);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 40; ++j) m(i, j) = values(i, j) > 0 ? 255 : values(i, j);
  // Neighbours are judged on this copy. Reading them from the filtered matrix would count pixels
  // already removed as background and expect too many outline pixels.
  const PixelMatrix<int> before(m);
  t.contours(m);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 40; ++j) {
      // The border test comes first and also stops the neighbour loop from starting, which keeps
      // the reads at i + a and j + b within the matrix.
      bool inside = i > 0 && i < 29 && j > 0 && j < 39;
      for (int a = -1; a <= 1 && inside; ++a)
        for (int b = -1; b <= 1; ++b) inside = inside && before(i + a, j + b) == 255;
      EXPECT_EQ(m(i, j), inside ? 0 : before(i, j)) << i << ", " << j;
    }
}

}  // namespace
