// The minimum filter on voxel matrices: cubes and balls against scipy's minimum_filter and the
// clipped-window definition, the ball the same on any number of threads, masks, progress and
// the refused mask sizes.
#include <omp.h>

#include <algorithm>
#include <vector>

#include "core/sizeerror.h"
#include "imaging/minfilter.h"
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
VoxelMatrix<T> randomVolume(int rows, int columns, int planes, int low, int high, unsigned seed) {
  VoxelMatrix<T> v(rows, columns, planes);
  // Each plane has its own seed, so planes differ from each other. Volumes with different seeds
  // share no plane seed as long as they have fewer than 977 planes.
  for (int k = 0; k < planes; ++k) v[k] = randomMatrix<T>(rows, columns, low, high, seed * 977u + unsigned(k));
  return v;
}

// The minimum over the clipped cube, or over the voxels (a, b, c) of it with (a, b, c), (a, j, c)
// and (i, j, c) in the mask for a masked voxel (i, j, k); unmasked voxels keep their value. With
// ball, over the ball inside the volume.
template <class T>
VoxelMatrix<T> bruteMinimum(const VoxelMatrix<T>& v, int r, bool ball, const VoxelMatrix<T>* mask = nullptr) {
  // As a copy, out already holds the right value for unmasked voxels, and each minimum starts from
  // the voxel itself. All reads go to v, so results do not feed into one another.
  VoxelMatrix<T> out(v);
  // Without a mask every voxel counts as inside, and any value other than zero does so in a mask.
  const auto in = [&](int i, int j, int k) { return !mask || (*mask)(i, j, k) != T(0); };
  for (int k = 0; k < v.getSize3(); ++k)
    for (int i = 0; i < v.getSize1(); ++i)
      for (int j = 0; j < v.getSize2(); ++j) {
        if (!in(i, j, k)) continue;
        for (int c = k - r; c <= k + r; ++c)
          for (int a = i - r; a <= i + r; ++a)
            for (int b = j - r; b <= j + r; ++b) {
              // This test must come before the reads of v and the mask below, since the loops run
              // past the borders.
              if (!v.contains(a, b, c)) continue;
              // Voxels at exactly the distance r belong to the ball. For r = 2 the offset (1, 1,
              // 1) has the square 3 and is in, while (2, 1, 0) has 5 and is out.
              if (ball && (a - i) * (a - i) + (b - j) * (b - j) + (c - k) * (c - k) > r * r) continue;
              // The two further conditions match three masked passes in turn, along j, then i,
              // then k: a value travels only through voxels that are in the mask themselves.
              if (in(a, b, c) && in(a, j, c) && in(i, j, c)) out(i, j, k) = std::min(out(i, j, k), v(a, b, c));
            }
      }
  return out;
}

// The ball minimum of v on a team of the given size; the default team size is restored.
template <class T>
VoxelMatrix<T> ballOnThreads(VoxelMatrix<T> v, int r, int threads) {
  // The thread count is a setting that outlives this call, so it is saved here and put back at the
  // end; otherwise later tests would run on the wrong team.
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  EXPECT_EQ(omp_get_max_threads(), threads);
  MinFilter<T> filter;
  filter.setRadius(r);
  filter.setBallMode(true);
  filter.apply(v);
  omp_set_num_threads(before);
  return v;
}

const VoxelMatrix<int>& nineWithZeroCentre() {
  // Built once on the first call and shared by reference, so tests take a copy before they filter
  // it.
  static const VoxelMatrix<int> v = [] {
    VoxelMatrix<int> nine(3, 3, 3);
    nine.fill(9);
    nine(1, 1, 1) = 0;
    return nine;
  }();
  return v;
}

template <class T>
class MinFilterVolumeTyped : public ::testing::Test {};
using MinFilterVolumeTypes = ::testing::Types<short, unsigned int, float, double>;
TYPED_TEST_SUITE(MinFilterVolumeTyped, MinFilterVolumeTypes);

TEST(MinFilterVolume, CubeAndBallOfAZeroCentre) {
  MinFilter<int> filter;
  VoxelMatrix<int> v = nineWithZeroCentre();
  filter.apply(v);
  // The default radius of 1 lets every one of the 27 windows reach the centre.
  EXPECT_EQ(voxelValues(v), std::vector<long double>(27, 0));
  v = nineWithZeroCentre();
  filter.setBallMode(true);
  filter.apply(v);
  // The ball of radius 1 holds the centre and its six face neighbours. Exactly the voxels at most
  // one step away become 0, seven in all, and edges and corners keep 9.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(v(i, j, k), std::abs(i - 1) + std::abs(j - 1) + std::abs(k - 1) <= 1 ? 0 : 9) << i << j << k;
}

TYPED_TEST(MinFilterVolumeTyped, CubesTakeTheMinimumOfTheClippedWindowForEveryShape) {
  using T = TypeParam;
  struct Case {
    int rows, columns, planes, r;
  };
  // The shapes include a length of one on each axis in turn, radii as large as an axis or larger,
  // and with 3 x 4 x 2 and radius 6 a window that covers the whole volume from every voxel.
  const Case cases[] = {{5, 6, 20, 1}, {4, 7, 3, 3}, {1, 9, 8, 2}, {6, 1, 5, 2}, {7, 5, 1, 2},
                        {3, 4, 2, 6}, {9, 30, 13, 5}};
  MinFilter<T> filter;
  for (const Case& c : cases) {
    const VoxelMatrix<T> v = randomVolume<T>(c.rows, c.columns, c.planes, 0, 999, unsigned(c.rows + c.planes));
    VoxelMatrix<T> cube(v);
    filter.setRadius(c.r);
    filter.apply(cube);
    EXPECT_EQ(voxelValues(cube), voxelValues(bruteMinimum(v, c.r, false)))
        << c.rows << " x " << c.columns << " x " << c.planes << ", r " << c.r;
  }
}

TEST(MinFilterVolume, CubeAndBallAgreeWithScipy) {
  const std::vector<VoxelMatrix<int>> cube = volumes<int>("min_cube_r2.txt", {9, 9});
  // In each fixture the first volume is the input and the second is scipy's result.
  VoxelMatrix<int> v = cube[0];
  MinFilter<int> filter;
  filter.setRadius(2);
  filter.apply(v);
  EXPECT_EQ(voxelValues(v), voxelValues(cube[1]));

  const std::vector<VoxelMatrix<int>> ball = volumes<int>("min_ball_r2.txt", {8, 8});
  const std::vector<VoxelMatrix<float>> floats = volumes<float>("min_ball_float_r3.txt", {7, 7});
  for (int threads : {1, 3, 64}) {
    EXPECT_EQ(voxelValues(ballOnThreads(ball[0], 2, threads)), voxelValues(ball[1])) << threads << " threads";
    EXPECT_EQ(voxelValues(ballOnThreads(floats[0], 3, threads)), voxelValues(floats[1])) << threads << " threads";
  }
}

TEST(MinFilterVolume, BallIsTheSameOnAnyNumberOfThreads) {
  // More planes than threads, fewer, and an uneven split.
  for (int planes : {1, 2, 7, 40}) {
    const VoxelMatrix<double> v = randomVolume<double>(6, 9, planes, -500, 500, unsigned(planes));
    // The expected volume is computed once without the filter, so each thread count is compared
    // with the definition and not just with another run.
    const VoxelMatrix<double> expected = bruteMinimum(v, 2, true);
    for (int threads : {1, 3, 64}) EXPECT_EQ(ballOnThreads(v, 2, threads), expected) << planes << ", " << threads;
  }
}

TEST(MinFilterVolume, RadiiOfZeroOrLessAndProgress) {
  MinFilter<int> filter;
  Recorder recorder;
  filter.addMonitor(recorder);
  for (int r : {0, -2})
    for (bool ball : {false, true}) {
      VoxelMatrix<int> v = nineWithZeroCentre();
      filter.setRadius(r);
      filter.setBallMode(ball);
      filter.apply(v);
      EXPECT_EQ(v, nineWithZeroCentre()) << r << ball;
    }
  // Neither mode reports progress when the radius leaves nothing to do.
  EXPECT_TRUE(recorder.events.empty());
  // Ball mode is still on from the last turn of the loop, so this run shows that the ball reports
  // no events even with a real radius.
  filter.setRadius(1);
  VoxelMatrix<int> v(2, 4, 3);
  v.fill(1);
  filter.apply(v);
  EXPECT_TRUE(recorder.events.empty());
  filter.setBallMode(false);
  filter.apply(v);
  // The sizes 2, 4 and 3 differ so that the step count tells the axes apart: the numbers fit two
  // steps for each of the 3 planes and then one for each of the 2 rows, 6 + 2 = 8.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "2/8", "4/8", "6/8", "7/8", "8/8", "finished"}));
}

TEST(MinFilterVolume, MasksRestrictTheChangedAndTheUsedVoxels) {
  const VoxelMatrix<int> v = randomVolume<int>(6, 7, 5, 0, 99, 3);
  const VoxelMatrix<int> mask = randomVolume<int>(6, 7, 5, 0, 2, 4);
  MinFilter<int> filter;
  for (int r : {1, 2}) {
    VoxelMatrix<int> masked(v);
    filter.setRadius(r);
    filter.apply(masked, mask);
    EXPECT_EQ(masked, bruteMinimum(v, r, false, &mask)) << r;
  }
  VoxelMatrix<int> zeros(6, 7, 5), ones(6, 7, 5);
  zeros.fill(0);
  // Filling with 7 instead of 1 shows that any nonzero value means inside.
  ones.fill(7);
  VoxelMatrix<int> a(v), b(v), c(v);
  filter.setMask(zeros);
  filter.apply(a);
  EXPECT_EQ(a, v);
  filter.setMask(ones);
  filter.apply(b);
  // The cast picks the voxel mask, since the pixel mask has a base class of its own. With the mask
  // gone, c gets the plain minimum, which must equal the result under a full mask.
  static_cast<MaskVoxelMatrixProcessing<int>&>(filter).unsetMask();
  filter.apply(c);
  EXPECT_EQ(b, c);
}

TEST(MinFilterVolume, TheMaskedFormReportsEveryStepEvenForRadiusZero) {
  MinFilter<int> filter;
  Recorder recorder;
  filter.addMonitor(recorder);
  filter.setRadius(0);
  VoxelMatrix<int> v = nineWithZeroCentre(), mask(3, 3, 3);
  mask.fill(1);
  filter.apply(v, mask);
  EXPECT_EQ(v, nineWithZeroCentre());
  // Unlike the unmasked form, which is silent for radius 0, the masked form counts to the end: 3
  // planes at two steps and 3 rows at one make 9.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"started", "2/9", "4/9", "6/9", "7/9", "8/9", "9/9", "finished"}));
}

TEST(MinFilterVolume, BallModeIgnoresTheMask) {
  MinFilter<int> filter;
  VoxelMatrix<int> zeros(3, 3, 3), v = nineWithZeroCentre();
  zeros.fill(0);
  filter.setMask(zeros);
  filter.setBallMode(true);
  filter.apply(v);
  // The mask excludes every voxel, yet the face neighbour of the centre becomes 0, so the ball did
  // not look at it.
  EXPECT_EQ(v(1, 1, 0), 0);
  // The mask stayed set all along: as soon as the cube is used again it takes effect, and nothing
  // changes.
  filter.setBallMode(false);
  v = nineWithZeroCentre();
  filter.apply(v);
  EXPECT_EQ(v, nineWithZeroCentre());
}

TEST(MinFilterVolume, AMaskOfOtherSizesIsRefused) {
  MinFilter<int> filter;
  VoxelMatrix<int> v = nineWithZeroCentre();
  const char* where = "void MinFilter<T>::apply(VoxelMatrix<T>&,const VoxelMatrix<T>&)";
  // Each size differs from 3 x 3 x 3 on a single axis, so all three axes must be compared.
  for (const Vector<int>& size : {Vector<int>(std::vector<int>{3, 3, 2}), Vector<int>(std::vector<int>{2, 3, 3}),
                                  Vector<int>(std::vector<int>{3, 4, 3})}) {
    VoxelMatrix<int> mask(size[0], size[1], size[2]);
    mask.fill(1);
    expectError<SizeError>([&] { filter.apply(v, mask); }, "The mask and the volume have different sizes", where);
    filter.setMask(mask);
    expectError<SizeError>([&] { filter.apply(v); }, "The mask and the volume have different sizes", where);
    // Removing the mask gives the next size a fresh start.
    static_cast<MaskVoxelMatrixProcessing<int>&>(filter).unsetMask();
  }
  EXPECT_EQ(v, nineWithZeroCentre());
}

TEST(MinFilterVolume, OnePlaneIsThePixelMinimumAndCalibrationsStay) {
  const PixelMatrix<float> plane = randomMatrix<float>(9, 11, 0, 50, 8);
  VoxelMatrix<float> v(9, 11, 1);
  // With a single plane the window has no neighbours along the third axis, so the cube reduces to
  // the square of the pixel filter.
  v[0] = plane;
  PixelMatrix<float> m(plane);
  MinFilter<float> filter;
  filter.setRadius(2);
  filter.apply(v);
  filter.apply(m);
  EXPECT_EQ(elementsOf(v[0]), elementsOf(m));
  for (bool ball : {false, true}) {
    VoxelMatrix<float> w = randomVolume<float>(4, 5, 3, 0, 9, 2);
    w.setVoxelCalibration(millimetres(0.5f, 2, 3));
    // Only one plane gets a pixel calibration of its own, which must survive beside that of the
    // volume, in cube mode and in ball mode.
    w[2].setPixelCalibration(micrometres(4, 5));
    filter.setBallMode(ball);
    filter.apply(w);
    EXPECT_TRUE(sameVoxelCalibration(w.getVoxelCalibration(), millimetres(0.5f, 2, 3))) << ball;
    EXPECT_TRUE(sameCalibration(w[2].getPixelCalibration(), micrometres(4, 5))) << ball;
  }
}

}  // namespace
