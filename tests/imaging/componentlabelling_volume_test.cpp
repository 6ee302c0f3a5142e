// Connected component labelling of volumes: 6-connectivity, numbering in the scan order of the
// planes, scipy's label as a partition, progress per plane, cancellation, and the refusal of
// more labels than an element holds.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/rangeerror.h"
#include "imaging/componentlabelling.h"
#include "tests/common/testing.h"
#include "tests/imaging/filterfixtures_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace fixturetest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

template <class T>
class LabellingVolumeTyped : public ::testing::Test {};
using LabellingVolumeTypes = ::testing::Types<unsigned char, short, int, float, long double>;
// gtest runs the suite's tests once per listed type, so a constant such as T(-7) has to be
// foreground in all of them; in an eight-bit unsigned char it becomes 249.
TYPED_TEST_SUITE(LabellingVolumeTyped, LabellingVolumeTypes);

// The volume with the given voxels (row, column, plane) at 1, the others 0.
template <class T>
VoxelMatrix<T> voxelsAt(int rows, int columns, int planes, std::initializer_list<std::array<int, 3>> ones) {
  VoxelMatrix<T> v(rows, columns, planes);
  v.fill(T(0));
  for (const auto& p : ones) v(p[0], p[1], p[2]) = T(1);
  return v;
}

// Takes the volume by value, because apply overwrites voxels with labels. The values come back
// plane by plane and row by row within a plane: in a 2 x 2 x 2 volume, voxel (1, 1, 1) is at 1 * 4
// + 1 * 2 + 1 = 7.
template <class T>
std::vector<long double> labelled(VoxelMatrix<T> v, int expectedCount) {
  ComponentLabelling<T> labelling;
  // The cast is to a reference, so the call goes through the base interface yet works on this
  // object, whose count is read next.
  static_cast<VoxelMatrixProcessing<T>&>(labelling).apply(v);
  EXPECT_EQ(labelling.getNumLabels(), expectedCount);
  return voxelValues(v);
}

TYPED_TEST(LabellingVolumeTyped, ComponentsAreSixConnectedAndNumberedInScanOrder) {
  using T = TypeParam;
  EXPECT_EQ(labelled(voxelsAt<T>(2, 2, 3, {}), 0), std::vector<long double>(12, 0));
  // A line through the first row and column of every plane.
  EXPECT_EQ(labelled(voxelsAt<T>(3, 3, 4, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}), 1),
            voxelValues(voxelsAt<T>(3, 3, 4, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}})));
  // Consecutive planes at the same row and column touch; a diagonal step does not.
  EXPECT_EQ(labelled(voxelsAt<T>(2, 2, 2, {{1, 1, 0}, {1, 1, 1}}), 1),
            voxelValues(voxelsAt<T>(2, 2, 2, {{1, 1, 0}, {1, 1, 1}})));
  // These two voxels share a column but differ in both row and plane, so they have no common face.
  EXPECT_EQ(labelled(voxelsAt<T>(2, 2, 2, {{0, 1, 0}, {1, 1, 1}}), 2),
            (std::vector<long double>{0, 1, 0, 0, 0, 0, 0, 2}));
  // Row 0 of plane 2 is scanned before row 1 of plane 1.
  EXPECT_EQ(labelled(voxelsAt<T>(2, 2, 3, {{0, 1, 2}, {1, 0, 1}}), 2),
            (std::vector<long double>{0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0}));
  // Foreground need not be 1: all 3 * 4 * 5 = 60 voxels hold T(-7) and come back as the single
  // label 1.
  VoxelMatrix<T> block(3, 4, 5);
  block.fill(T(-7));
  EXPECT_EQ(labelled(block, 1), std::vector<long double>(60, 1));
  // Two arms that meet only in the last plane become one component, and the one after it 2.
  EXPECT_EQ(labelled(voxelsAt<T>(1, 5, 3, {{0, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 2, 1}, {0, 0, 2}, {0, 1, 2},
                                           {0, 2, 2}, {0, 4, 1}}),
                     2),
            (std::vector<long double>{1, 0, 1, 0, 0, 1, 0, 1, 0, 2, 1, 1, 1, 0, 0}));
}

// The same 0/1 plane goes through the matrix and the volume overload, which must agree on labels
// and count. Only the logs differ: the matrix run reports no step, the volume run one for its
// single plane.
TYPED_TEST(LabellingVolumeTyped, OnePlaneIsLabelledAsAPixelMatrix) {
  using T = TypeParam;
  const PixelMatrix<T> plane = randomMatrix<T>(9, 13, 0, 1, 21);
  VoxelMatrix<T> v(9, 13, 1);
  v[0] = plane;
  PixelMatrix<T> m(plane);
  ComponentLabelling<T> labelling;
  Recorder recorder;
  labelling.addMonitor(recorder);
  labelling.apply(m);
  // Saved now because the next apply on the same object sets the count anew.
  const int count = labelling.getNumLabels();
  labelling.apply(v);
  EXPECT_EQ(labelling.getNumLabels(), count);
  EXPECT_EQ(elementsOf(v[0]), elementsOf(m));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished", "started", "1/1", "finished"}));
}

TYPED_TEST(LabellingVolumeTyped, AgreesWithScipyLabelRenumberedInScanOrder) {
  using T = TypeParam;
  const std::vector<VoxelMatrix<T>> fixture = volumes<T>("labelling3d.txt", {6, 6, 12, 12, 3, 3});
  // Volumes come in pairs, an input and then its expected labels with as many planes, hence the
  // step of 2.
  for (std::size_t c = 0; c < fixture.size(); c += 2) {
    VoxelMatrix<T> v = fixture[c];
    ComponentLabelling<T> labelling;
    labelling.apply(v);
    EXPECT_EQ(voxelValues(v), voxelValues(fixture[c + 1])) << "volume " << c / 2;
    const std::vector<long double> expected = voxelValues(fixture[c + 1]);
    // Labels run from 1 without gaps, so the largest one equals the number of components.
    EXPECT_EQ(labelling.getNumLabels(), int(*std::max_element(expected.begin(), expected.end())));
    // Labelling a labelled volume changes nothing.
    labelling.apply(v);
    EXPECT_EQ(voxelValues(v), expected);
  }
}

// NaN compares unequal to zero, so it is foreground and joins the 0.25 behind it in plane 1 as
// component 1. Negative zero compares equal to zero and is background, which leaves -1e300 in
// column 3 on its own as component 2.
TEST(LabellingVolume, FloatingForegroundIsWhatComparesUnequalToZero) {
  VoxelMatrix<double> v(1, 4, 2);
  v.fill(0);
  v(0, 0, 0) = std::numeric_limits<double>::quiet_NaN();
  v(0, 0, 1) = 0.25;
  v(0, 2, 1) = -0.0;
  v(0, 3, 1) = -1e300;
  ComponentLabelling<double> labelling;
  labelling.apply(v);
  EXPECT_EQ(labelling.getNumLabels(), 2);
  EXPECT_EQ(voxelValues(v), (std::vector<long double>{1, 0, 0, 0, 1, 0, 0, 2}));
  // The comparison above cannot tell -0.0 from 0.0, so the sign bit shows that background is
  // written as plain zero.
  EXPECT_FALSE(std::signbit(v(0, 2, 1)));
}

// The number of steps follows the planes alone: 3 x 0 x 2 has no voxels but still reports two
// steps, while 0 x 0 x 0 reports none between start and finish.
TEST(LabellingVolume, ReportsOneStepPerPlaneAndHandlesEmptyVolumes) {
  struct Case {
    int rows, columns, planes;
    std::vector<std::string> events;
  };
  const Case cases[] = {{3, 2, 4, {"started", "1/4", "2/4", "3/4", "4/4", "finished"}},
                        {0, 0, 0, {"started", "finished"}},
                        {3, 0, 2, {"started", "1/2", "2/2", "finished"}},
                        {0, 4, 2, {"started", "1/2", "2/2", "finished"}},
                        {1, 3, 3, {"started", "1/3", "2/3", "3/3", "finished"}}};
  for (const Case& c : cases) {
    VoxelMatrix<int> v(c.rows, c.columns, c.planes);
    v.fill(0);
    ComponentLabelling<int> labelling;
    Recorder recorder;
    labelling.addMonitor(recorder);
    labelling.apply(v);
    EXPECT_EQ(labelling.getNumLabels(), 0);
    EXPECT_EQ(recorder.events, c.events) << c.rows << " x " << c.columns << " x " << c.planes;
  }
}

TEST(LabellingVolume, ACancelLeavesProvisionalLabelsInTheScannedRowsAndIsNotified) {
  // Every voxel foreground except a zero diagonal, so that rows have several runs.
  VoxelMatrix<int> v(4, 5, 4);
  // Row 0 of plane 0 becomes 0, 3, 3, 0, 3, which is two runs.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 5; ++j) v(i, j, k) = (i + j + k) % 3 == 0 ? 0 : 3;
  for (int step : {1, 2}) {
    // Each step works on a fresh copy, so v keeps the input to compare with.
    VoxelMatrix<int> w(v);
    ComponentLabelling<int> labelling;
    Canceller canceller(step);
    labelling.addMonitor(canceller);
    labelling.apply(w);
    std::vector<std::string> events{"started"};
    for (int s = 1; s <= step; ++s) events.push_back(std::to_string(s) + "/4");
    events.push_back("canceled");
    EXPECT_EQ(canceller.events, events);
    // A cancelled run still has a count; it bounds the labels checked below, and at zero that
    // range would be empty.
    ASSERT_GT(labelling.getNumLabels(), 0);
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
          // Plane 0, then (from the second step on) row 0 of every plane and plane 1.
          const bool scanned = k == 0 || (step == 2 && (i == 0 || k == 1));
          // Background stays 0 wherever the scan got to, and foreground not yet scanned keeps its
          // 3.
          if (!scanned || v(i, j, k) == 0) {
            EXPECT_EQ(w(i, j, k), v(i, j, k)) << i << j << k;
          } else {
            // Only the range is checked, since labels of a cancelled run are provisional and parts
            // of one component may still differ.
            EXPECT_GE(w(i, j, k), 1);
            EXPECT_LE(w(i, j, k), labelling.getNumLabels());
          }
        }
  }
}

TEST(LabellingVolume, RefusesMoreLabelsThanTheElementTypeHolds) {
  // 128 isolated voxels: one more than a char numbers.
  VoxelMatrix<char> v(2, 255, 2);
  v.fill(0);
  // Only even columns are used, so no two voxels touch. They spread over both rows and planes:
  // columns 0, 2, 4 and 6 give (0, 0, 0), (1, 2, 0), (0, 4, 1) and (1, 6, 1).
  for (int j = 0; j < 255; j += 2) v(j % 4 == 0 ? 0 : 1, j, j % 8 < 4 ? 0 : 1) = 1;
  const VoxelMatrix<char> before(v);
  ComponentLabelling<char> labelling;
  const char* where = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
  expectError<RangeError>([&] { labelling.apply(v); }, "There are more components than the element type can number",
                          where);
  // A refused volume must come out exactly as it went in.
  EXPECT_EQ(v, before);
  Canceller canceller(1);
  labelling.addMonitor(canceller);
  VoxelMatrix<char> flat(1, 255, 2);
  flat.fill(0);
  // All 128 voxels lie in plane 0, so the limit is already passed when the cancel arrives at step
  // 1. Keeping provisional labels is then impossible, and the error names those instead of
  // components.
  for (int j = 0; j < 255; j += 2) flat(0, j, 0) = 1;
  const VoxelMatrix<char> flatBefore(flat);
  expectError<RangeError>([&] { labelling.apply(flat); },
                          "There are more provisional labels than the element type can number", where);
  EXPECT_EQ(flat, flatBefore);
  // The cancel is notified even though apply ends in an error.
  EXPECT_EQ(canceller.events, (std::vector<std::string>{"started", "1/2", "canceled"}));
}

}  // namespace
