// The sum filter: the square and cube running sums with their border rule, the disc and ball
// sums, against scipy's convolution with ones and a direct reading of the rule; progress,
// calibrations and integer wrap-around.
#include "imaging/sumfilter.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/common/testing.h"
#include "tests/imaging/filterfixtures_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace fixturetest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

// The typed cases run on a type narrower than int, an unsigned type and two floating types. Their
// expected numbers therefore have to be non-negative whole values that fit a short.
template <class T>
class SumFilterTyped : public ::testing::Test {};
using SumFilterTypes = ::testing::Types<short, unsigned int, float, long double>;
TYPED_TEST_SUITE(SumFilterTyped, SumFilterTypes);

// Filters its by-value parameter in place and returns the elements as long double, so one list of
// expected numbers serves all four element types. With ball set, the disc sum runs instead of the
// square one.
template <class T>
std::vector<long double> squareSums(PixelMatrix<T> m, int r, bool ball = false) {
  SumFilter<T> filter;
  filter.setRadius(r);
  filter.setBallMode(ball);
  filter.apply(m);
  return elementsOf(m);
}

// The line rule read directly: the first and last r samples times 2r + 1, the others the sum of
// their window.
std::vector<long long> lineRule(const std::vector<long long>& x, int r) {
  // With {1, 2, 3, 4} and r = 1 the ends become 3 and 12 and the middle samples 1 + 2 + 3 = 6 and
  // 2 + 3 + 4 = 9.
  const int n = int(x.size());
  std::vector<long long> y(x.size());
  for (int k = 0; k < n; ++k) {
    // A line of at most 2r samples is all border, since the first r and the last r then cover it.
    // The window below is read without bounds checks and relies on this test.
    if (k < r || k >= n - r) {
      // The factor is computed as int, so this helper is for small radii. The test with a radius
      // of 1 << 30 works out its expectation separately.
      y[k] = (2 * r + 1) * x[k];
      continue;
    }
    for (int q = k - r; q <= k + r; ++q) y[k] += x[q];
  }
  return y;
}

// The rule along every row, then down every column, in exact arithmetic; [row][column].
template <class T>
std::vector<std::vector<long long>> ruleSquare(const PixelMatrix<T>& m, int r) {
  // The two passes are linear and act on different axes, so either order gives the same exact
  // result. A sample in a corner region gets the factor (2r + 1) twice.
  const int rows = m.getSize1(), columns = m.getSize2();
  std::vector<std::vector<long long>> out(rows);
  for (int i = 0; i < rows; ++i) out[i] = lineRule(std::vector<long long>(m[i].data(), m[i].data() + columns), r);
  for (int j = 0; j < columns; ++j) {
    std::vector<long long> column(rows);
    for (int i = 0; i < rows; ++i) column[i] = out[i][j];
    column = lineRule(column, r);
    for (int i = 0; i < rows; ++i) out[i][j] = column[i];
  }
  return out;
}

// The default radius of 1 matters beyond this test: the cube, small volume, progress and
// calibration tests start without calling setRadius.
TEST(SumFilter, StartsWithRadiusOneAndAcceptsBallMode) {
  SumFilter<int> filter;
  EXPECT_EQ(filter.getRadius(), 1);
  EXPECT_FALSE(filter.ballMode());
  EXPECT_TRUE(filter.acceptBallMode());
  filter.setBallMode(true);
  EXPECT_TRUE(filter.ballMode());
}

TYPED_TEST(SumFilterTyped, SquareAndDiscCasesOfSmallMatrices) {
  using T = TypeParam;
  // For the first row and r = 1, the row pass gives 3, 6, 9 and the column pass triples them to 9,
  // 18, 27. The middle sample is a true box sum, 1 + 2 + ... + 9 = 45.
  const PixelMatrix<T> nine = pixelsOf<T>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const PixelMatrix<T> middle = pixelsOf<T>(3, 3, {0, 0, 0, 0, 9, 0, 0, 0, 0});
  EXPECT_EQ(squareSums(nine, 1), (std::vector<long double>{9, 18, 27, 36, 45, 54, 63, 72, 81}));
  // Border samples triple in each pass, so the middle does not spread.
  EXPECT_EQ(squareSums(middle, 1), elementsOf(middle));
  // The disc of radius 1 is a plus shape, so the 9 reaches the four direct neighbours and no
  // border sample is multiplied.
  EXPECT_EQ(squareSums(middle, 1, true), (std::vector<long double>{0, 9, 0, 9, 9, 9, 0, 9, 0}));
  // Both sides are shorter than 2r + 1, so each sample is border in both passes: 4 * 3 * 3 = 36.
  EXPECT_EQ(squareSums(pixelsOf<T>(2, 2, {4, 4, 4, 4}), 1), std::vector<long double>(4, 36));
  // The single row is summed to 3, 6, 9, 12 first. The column pass then sees lines of one sample
  // and triples them.
  EXPECT_EQ(squareSums(pixelsOf<T>(1, 4, {1, 2, 3, 4}), 1), (std::vector<long double>{9, 18, 27, 36}));
  // With r = 2 a side of 3 has no interior, so the result is the input times 5 * 5.
  EXPECT_EQ(squareSums(nine, 2), (std::vector<long double>{25, 50, 75, 100, 125, 150, 175, 200, 225}));
  // A square radius of 0 or less leaves the matrix alone. The disc differs: radius 0 still covers
  // the centre sample, while a negative radius covers nothing and yields zeros.
  for (int r : {0, -3}) EXPECT_EQ(squareSums(nine, r), elementsOf(nine));
  EXPECT_EQ(squareSums(nine, 0, true), elementsOf(nine));
  EXPECT_EQ(squareSums(nine, -1, true), std::vector<long double>(9, 0));
}

TEST(SumFilter, SquareCaseInteriorIsTheBoxSumAndItsBorderFollowsTheRule) {
  // The first matrix is the input and the second its box sum. The filter overwrites its argument,
  // so it runs on a copy and the rule is computed from the untouched input.
  const std::vector<PixelMatrix<int>> fixture = matrices<int>("sum_square_int_r2.txt");
  PixelMatrix<int> m = fixture[0];
  SumFilter<int> filter;
  filter.setRadius(2);
  filter.apply(m);
  const auto rule = ruleSquare(fixture[0], 2);
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) {
      // The stored box sum follows another border convention, so it is compared just where the 5 x
      // 5 window fits. The rule is compared everywhere, which ties the two references together in
      // the interior.
      const bool inside = i >= 2 && i < m.getSize1() - 2 && j >= 2 && j < m.getSize2() - 2;
      if (inside) {
        EXPECT_EQ(m(i, j), fixture[1](i, j)) << i << ", " << j;
      }
      EXPECT_EQ(m(i, j), rule[i][j]) << i << ", " << j;
    }
}

TEST(SumFilter, SquareCaseOfWideAndTallMatricesAndOfRowsThatViewABlock) {
  struct Case {
    int rows, columns, r;
  };
  // The sizes probe the edge between border and interior. Nine columns with r = 4 leave one
  // interior column, and 5 with r = 2 leave one row or column. In the 23 x 31 case, 23 rows are
  // fewer than 2 * 12, so the column pass is all border while the row pass keeps seven interior
  // columns.
  for (const Case& c : {Case{11, 600, 3}, Case{300, 9, 4}, Case{19, 5, 2}, Case{5, 19, 2}, Case{23, 31, 12}}) {
    const PixelMatrix<int> m = randomMatrix<int>(c.rows, c.columns, -100, 100, unsigned(c.rows * c.columns));
    const auto rule = ruleSquare(m, c.r);
    PixelMatrix<int> separate(m), block(Matrix<int>(m.getSize1(), m.getSize2(), true));
    // The qualified call picks the base class assignment to fill the block with values. The
    // assertion after it confirms that the rows are still views, without which this would test the
    // same storage as the other matrix.
    block.Matrix<int>::operator=(m);
    ASSERT_TRUE(block[0].isShallow());
    SumFilter<int> filter;
    filter.setRadius(c.r);
    filter.apply(separate);
    filter.apply(block);
    // The filter has to write its results through the row views. Replacing a row by one with its
    // own storage would detach it from the block.
    ASSERT_TRUE(block[0].isShallow());
    for (int i = 0; i < c.rows; ++i)
      for (int j = 0; j < c.columns; ++j) {
        ASSERT_EQ(separate(i, j), rule[i][j]) << c.rows << " x " << c.columns << " at " << i << ", " << j;
        ASSERT_EQ(block(i, j), rule[i][j]) << c.rows << " x " << c.columns << " at " << i << ", " << j;
      }
  }
}

// Running sums of floats gather rounding error, so this comparison has a tolerance, unlike the
// integer ones. The three outermost rows and columns are left out because the border rule differs
// from the box sum there.
TEST(SumFilter, SquareCaseOfFloatsMatchesTheBoxSumInside) {
  const std::vector<PixelMatrix<double>> fixture = matrices<double>("sum_square_float_r3.txt");
  PixelMatrix<float> m(fixture[0].getSize1(), fixture[0].getSize2());
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) m(i, j) = float(fixture[0](i, j));
  SumFilter<float> filter;
  filter.setRadius(3);
  filter.apply(m);
  for (int i = 3; i < m.getSize1() - 3; ++i)
    for (int j = 3; j < m.getSize2() - 3; ++j) EXPECT_NEAR(m(i, j), fixture[1](i, j), 2e-4) << i << ", " << j;
}

TEST(SumFilter, DiscCaseIsTheConvolutionWithItsFootprint) {
  const std::vector<PixelMatrix<int>> fixture = matrices<int>("sum_disc_int_r3.txt");
  PixelMatrix<int> m = fixture[0];
  // The row and column sizes differ, so swapped or lost calibration values would be noticed below.
  m.setPixelCalibration(micrometres(2, 3));
  SumFilter<int> filter;
  filter.setRadius(3);
  filter.setBallMode(true);
  filter.apply(m);
  // The whole matrix is compared, border included, because the disc sum has no border rule of its
  // own.
  EXPECT_EQ(elementsOf(m), elementsOf(fixture[1]));
  EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), micrometres(2, 3)));
}

TEST(SumFilter, CubeInteriorIsTheBoxSumAndBallIsTheConvolutionWithItsFootprint) {
  const std::vector<VoxelMatrix<int>> cube = volumes<int>("sum_cube_int_r1.txt", {7, 7});
  VoxelMatrix<int> v = cube[0];
  SumFilter<int> filter;
  filter.apply(v);
  // The filter still has radius 1 here, so one layer on each face is border and is skipped. The
  // single border voxel checked after the loop covers the rule in all three directions.
  for (int k = 1; k < v.getSize3() - 1; ++k)
    for (int i = 1; i < v.getSize1() - 1; ++i)
      for (int j = 1; j < v.getSize2() - 1; ++j) EXPECT_EQ(v(i, j, k), cube[1](i, j, k)) << i << j << k;
  // A voxel of the first row and plane: the sum along its row, tripled down the column and
  // across the planes by the border rule.
  EXPECT_EQ(v(0, 4, 0), 9 * (cube[0](0, 3, 0) + cube[0](0, 4, 0) + cube[0](0, 5, 0)));

  const std::vector<VoxelMatrix<int>> ball = volumes<int>("sum_ball_int_r2.txt", {6, 6});
  // The same filter and matrix serve again, so the matrix is reassigned and both radius and ball
  // mode are set before the second run.
  v = ball[0];
  filter.setRadius(2);
  filter.setBallMode(true);
  filter.apply(v);
  EXPECT_EQ(voxelValues(v), voxelValues(ball[1]));
}

TEST(SumFilter, CubeAndBallCasesOfSmallVolumes) {
  // The 5 is element 13 of 27, the middle of the cube, and the only voxel that is interior along
  // all three axes. The border voxels multiply zeros, so the cube sum returns the input.
  const VoxelMatrix<int> centre = voxelsOf<int>(3, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  SumFilter<int> filter;
  VoxelMatrix<int> v = centre;
  filter.apply(v);
  EXPECT_EQ(v, centre);
  filter.setBallMode(true);
  // The ball sum runs on the result of the cube sum. That is valid because the check above found
  // it equal to the original volume.
  filter.apply(v);
  // The ball of radius 1 holds the centre and its six face neighbours, those with a coordinate
  // distance sum of at most 1. Seven voxels become 5 and the other twenty stay 0.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(v(i, j, k), std::abs(i - 1) + std::abs(j - 1) + std::abs(k - 1) <= 1 ? 5 : 0);
  // Each turn begins in ball mode, set before the loop and restored at its end. A ball of radius 0
  // keeps the volume and a negative one empties it, while the cube sum keeps it for both.
  for (int r : {0, -1}) {
    v = centre;
    filter.setRadius(r);
    filter.apply(v);
    EXPECT_EQ(voxelValues(v), r == 0 ? voxelValues(centre) : std::vector<long double>(27, 0));
    filter.setBallMode(false);
    v = centre;
    filter.apply(v);
    EXPECT_EQ(v, centre);
    filter.setBallMode(true);
  }
}

TEST(SumFilter, SquareAndCubeCasesReportTheirSteps) {
  SumFilter<int> filter;
  Recorder recorder;
  filter.addMonitor(recorder);
  PixelMatrix<int> m = randomMatrix<int>(2, 3, 0, 9, 1);
  filter.apply(m);
  // The total is 2 * 3 elements times two passes, 12. The two rows advance it by 3 each, then the
  // three columns by 2 each.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "3/12", "6/12", "8/12", "10/12", "12/12",
                                                       "finished"}));
  recorder.events.clear();
  VoxelMatrix<int> v(2, 3, 4);
  v.fill(1);
  filter.apply(v);
  // Four steps of 2 match the four planes of two rows, and two steps of 1 follow for the pass
  // across the planes, so the total is 4 * 2 + 2 = 10.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "2/10", "4/10", "6/10", "8/10", "9/10", "10/10",
                                                       "finished"}));
  // Disc, ball and radii of 0 or less report nothing.
  recorder.events.clear();
  filter.setRadius(0);
  filter.apply(m);
  filter.apply(v);
  filter.setRadius(2);
  filter.setBallMode(true);
  filter.apply(m);
  filter.apply(v);
  EXPECT_TRUE(recorder.events.empty());
}

TEST(SumFilter, EveryCaseKeepsTheCalibrations) {
  for (bool ball : {false, true}) {
    VoxelMatrix<float> v(4, 5, 3);
    v.fill(1);
    v.setVoxelCalibration(millimetres(0.5f, 0.25f, 2));
    // The middle plane gets a calibration unlike that of the volume, so a filter that rebuilt
    // planes or copied the volume's sizes into them would fail.
    v[1].setPixelCalibration(micrometres(7, 8));
    SumFilter<float> filter;
    filter.setBallMode(ball);
    filter.apply(v);
    EXPECT_TRUE(sameVoxelCalibration(v.getVoxelCalibration(), millimetres(0.5f, 0.25f, 2))) << ball;
    EXPECT_TRUE(sameCalibration(v[1].getPixelCalibration(), micrometres(7, 8))) << ball;
    // On a volume of ones the result counts the voxels summed: 3 * 3 * 3 = 27 for the cube and 7
    // for the ball.
    EXPECT_EQ(v(1, 1, 1), ball ? 7.0f : 27.0f);
    PixelMatrix<float> m = v[1];
    filter.apply(m);
    EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), micrometres(7, 8))) << ball;
  }
}

TEST(SumFilter, IntegerSumsWrapAtTheirWidth) {
  // Wrapping commutes with sums and products, so the exact rule reduced to the width is the
  // result.
  const auto wrapped = [](long long sum, int bits, bool isSigned) {
    // The unsigned cast makes a negative sum wrap modulo 2^64 before the mask keeps the low bits.
    // For 16 signed bits, 40000 is at least 32768 and becomes 40000 - 65536 = -25536. The shift
    // requires fewer than 64 bits.
    const unsigned long long low = (unsigned long long)sum & ((1ULL << bits) - 1);
    return isSigned && low >= (1ULL << (bits - 1)) ? (long double)((long long)low - (1LL << bits)) : (long double)low;
  };
  // Samples of at least 20000 make any sum of two exceed the largest short, 32767, so wrapping is
  // certain. Nine samples near 2^30 likewise pass 2^32 for the unsigned matrix.
  const PixelMatrix<short> narrow = randomMatrix<short>(7, 9, 20000, 32767, 5);
  const PixelMatrix<unsigned int> wide = randomMatrix<unsigned int>(7, 9, 0, 1 << 30, 6);
  for (int r : {1, 2}) {
    PixelMatrix<short> s(narrow);
    PixelMatrix<unsigned int> u(wide);
    SumFilter<short> shortFilter;
    SumFilter<unsigned int> uintFilter;
    shortFilter.setRadius(r);
    uintFilter.setRadius(r);
    shortFilter.apply(s);
    uintFilter.apply(u);
    const auto exactShort = ruleSquare(narrow, r), exactUint = ruleSquare(wide, r);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 9; ++j) {
        EXPECT_EQ((long double)s(i, j), wrapped(exactShort[i][j], 16, true)) << i << ", " << j;
        EXPECT_EQ((long double)u(i, j), wrapped(exactUint[i][j], 32, false)) << i << ", " << j;
      }
  }
  // A radius beyond every side: each sample times 2r + 1 in each pass, 2r + 1 itself wrapped.
  PixelMatrix<int> m = pixelsOf<int>(2, 2, {1, -2, 3, 4});
  SumFilter<int> huge;
  huge.setRadius(1 << 30);
  huge.apply(m);
  // Computed in unsigned arithmetic because 2^31 + 1 does not fit an int and signed overflow is
  // undefined. Its square is 2^62 + 2^32 + 1, which is 1 modulo 2^32, so the two passes together
  // return the input values.
  const unsigned factor = 2u * (1u << 30) + 1u;
  for (int k = 0; k < 4; ++k) {
    const int x = std::vector<int>{1, -2, 3, 4}[k];
    EXPECT_EQ(m(k / 2, k % 2), int(unsigned(x) * factor * factor)) << k;
  }
}

}  // namespace
