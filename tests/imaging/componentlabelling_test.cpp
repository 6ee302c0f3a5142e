// Connected component labelling: 4-connectivity, numbering by first appearance in raster order,
// the foreground of every element type, scipy's label as a partition, and the refusal of more
// components than an element holds.
#include "imaging/componentlabelling.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "core/rangeerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;

namespace {

// The fixture holds nothing; it only lets each typed test below run once for every element type in
// the list.
template <class T>
class LabellingTyped : public ::testing::Test {};
using LabellingTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, float,
                                        double, long double>;
TYPED_TEST_SUITE(LabellingTyped, LabellingTypes);

// Takes the matrix by value because apply() writes the labels over the elements. They come back as
// long double, so that one expected list serves all element types.
template <class T>
std::vector<long double> labelled(PixelMatrix<T> m, int expectedCount) {
  ComponentLabelling<T> labelling;
  labelling.apply(m);
  EXPECT_EQ(labelling.getNumLabels(), expectedCount);
  return elementsOf(m);
}

// Numbers must have no gaps. In the U case the arms in columns 0 and 2 meet only in the last row,
// yet the component in column 4 is number 2, not 3.
TYPED_TEST(LabellingTyped, ComponentsAreNumberedInRasterOrderOfTheirFirstElement) {
  using T = TypeParam;
  EXPECT_EQ(ComponentLabelling<T>().getNumLabels(), 0);
  EXPECT_EQ(labelled(pixelsOf<T>(2, 3, {0, 0, 0, 0, 0, 0}), 0), std::vector<long double>(6, 0));
  EXPECT_EQ(labelled(pixelsOf<T>(1, 1, {7}), 1), (std::vector<long double>{1}));
  EXPECT_EQ(labelled(pixelsOf<T>(2, 2, {3, 3, 3, 3}), 1), std::vector<long double>(4, 1));
  // Corners do not touch.
  EXPECT_EQ(labelled(pixelsOf<T>(2, 2, {1, 0, 0, 1}), 2), (std::vector<long double>{1, 0, 0, 2}));
  // Row 0 starting at column 5 comes before row 1 starting at column 0.
  EXPECT_EQ(labelled(pixelsOf<T>(2, 7, {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0}), 2),
            (std::vector<long double>{0, 0, 0, 0, 0, 1, 1, 2, 2, 0, 0, 0, 0, 0}));
  // A U whose arms meet at the bottom, then a component after it.
  EXPECT_EQ(labelled(pixelsOf<T>(3, 5, {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1}), 2),
            (std::vector<long double>{1, 0, 1, 0, 2, 1, 0, 1, 0, 2, 1, 1, 1, 0, 2}));
  // On a checkerboard foreground elements meet only at corners, so each of the 8 is a component of
  // its own.
  PixelMatrix<T> board(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) board(i, j) = T((i + j) % 2 == 0 ? 5 : 0);
  EXPECT_EQ(labelled(board, 8), (std::vector<long double>{1, 0, 2, 0, 0, 3, 0, 4, 5, 0, 6, 0, 0, 7, 0, 8}));
}

TYPED_TEST(LabellingTyped, EveryNonZeroValueIsForeground) {
  using T = TypeParam;
  PixelMatrix<T> m = pixelsOf<T>(1, 5, {255, 0, -3, 0, 0.5});
  if constexpr (std::is_floating_point_v<T>) {
    // NaN is unequal to 0 and so foreground, while -0 equals 0 and stays background. The last
    // three elements differ in value but touch, so they share label 2.
    m(0, 3) = std::numeric_limits<T>::quiet_NaN();
    m(0, 1) = -T(0);
    EXPECT_EQ(labelled(m, 2), (std::vector<long double>{1, 0, 2, 2, 2}));
  } else {
    // 0.5 becomes 0 in an integer type, so the last element is set to a foreground value by hand.
    m(0, 4) = T(1);
    EXPECT_EQ(labelled(m, 3), (std::vector<long double>{1, 0, 2, 0, 3}));
  }
}

TYPED_TEST(LabellingTyped, RelabellingALabelledMatrixChangesNothing) {
  using T = TypeParam;
  PixelMatrix<T> m = randomMatrix<T>(20, 30, 0, 1, 17);
  ComponentLabelling<T> labelling;
  labelling.apply(m);
  const int count = labelling.getNumLabels();
  const std::vector<long double> once = elementsOf(m);
  // Labels are non-zero, so the foreground is unchanged and the raster order gives the same
  // numbers. The second run on the same object must also start its count afresh.
  labelling.apply(m);
  EXPECT_EQ(labelling.getNumLabels(), count);
  EXPECT_EQ(elementsOf(m), once);
}

// The same partition as scipy's, numbered by first appearance.
TEST(ComponentLabelling, AgreesWithScipyLabelAsAPartition) {
  PixelMatrix<int> m = readMatrix<int>("labelling_in.txt");
  const PixelMatrix<int> scipy = readMatrix<int>("labelling_out.txt");
  ComponentLabelling<int> labelling;
  labelling.apply(m);
  // Both directions are kept: ours alone would miss two of our labels falling on one of scipy's,
  // and theirs alone the opposite.
  std::map<int, int> ours, theirs;
  int next = 1;
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) {
      // The background must coincide first; otherwise a 0 could enter the maps as if it were a
      // label.
      ASSERT_EQ(m(i, j) == 0, scipy(i, j) == 0);
      if (m(i, j) == 0) continue;
      if (!ours.count(m(i, j))) {
        EXPECT_EQ(m(i, j), next++) << "first appearance at " << i << ", " << j;
        // A scipy label already paired with another of ours would mean that one component had been
        // split.
        EXPECT_FALSE(theirs.count(scipy(i, j)));
        ours[m(i, j)] = scipy(i, j);
        theirs[scipy(i, j)] = m(i, j);
      }
      EXPECT_EQ(ours[m(i, j)], scipy(i, j));
      EXPECT_EQ(theirs[scipy(i, j)], m(i, j));
    }
  EXPECT_EQ(labelling.getNumLabels(), int(theirs.size()));
  // Keeps the comparison meaningful: an input with few components would prove little.
  EXPECT_GT(labelling.getNumLabels(), 100);
}

// One more component than the element type numbers: refused, the matrix unchanged.
template <class T>
void expectLimit(int limit) {
  for (int components : {limit, limit + 1}) {
    // Single foreground elements at the even columns with one zero between neighbours: 127
    // components need 2 * 127 - 1 = 253 columns.
    PixelMatrix<T> m(1, 2 * components - 1);
    for (int j = 0; j < m.getSize2(); ++j) m(0, j) = T(j % 2 == 0 ? 1 : 0);
    const PixelMatrix<T> before(m);
    ComponentLabelling<T> labelling;
    if (components == limit) {
      labelling.apply(m);
      EXPECT_EQ(labelling.getNumLabels(), limit);
      // The last column is even and so holds the last component, which carries the highest label.
      // The cast makes character types compare as numbers.
      EXPECT_EQ((long double)m(0, m.getSize2() - 1), (long double)limit);
    } else {
      expectError<RangeError>([&] { labelling.apply(m); },
                              "There are more components than the element type can number",
                              "void ComponentLabelling<T>::apply(PixelMatrix<T>&)");
      // The refusal has to come before any label is written, since apply() works in place.
      EXPECT_EQ(elementsOf(m), elementsOf(before));
    }
  }
}

TEST(ComponentLabelling, RefusesMoreComponentsThanTheElementTypeNumbers) {
  expectLimit<char>(127);
  expectLimit<unsigned char>(255);
  expectLimit<short>(32767);
  expectLimit<unsigned short>(65535);
  // A float holds every whole number up to 2^24 = 16777216; the next one rounds back to it, so two
  // components would share a label. Unsigned int and double could count further but stop at the
  // largest 32-bit int. These limits are only asked for, without building matrices of that size.
  EXPECT_EQ(ComponentLabelling<float>::maxLabel(), 16777216);
  EXPECT_EQ(ComponentLabelling<unsigned int>::maxLabel(), 2147483647);
  EXPECT_EQ(ComponentLabelling<double>::maxLabel(), 2147483647);
}

TEST(ComponentLabelling, ReportsStartAndFinishOnly) {
  ComponentLabelling<int> labelling;
  Recorder recorder;
  labelling.addMonitor(recorder);
  PixelMatrix<int> m = randomMatrix<int>(5, 6, 0, 1, 2), empty;
  labelling.apply(m);
  // An empty matrix still reports both events, and it resets the count left by the run before.
  labelling.apply(empty);
  EXPECT_EQ(labelling.getNumLabels(), 0);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished", "started", "finished"}));
}

}  // namespace
