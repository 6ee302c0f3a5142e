// VoxelMatrix concatenation, sub-volumes, projections, range and histograms.
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace voxeltest;

namespace {

// The length is clamped at zero so that a negative size cannot produce a reversed pointer range.
std::vector<unsigned> countsOf(const Vectorui& v) {
  return std::vector<unsigned>(v.data(), v.data() + std::max(v.getSize(), 0));
}

// Widening to long double lets integer and floating vectors be compared with the same kind of
// literal list.
template <class T>
std::vector<long double> vectorValues(const Vector<T>& v) {
  return std::vector<long double>(v.data(), v.data() + std::max(v.getSize(), 0));
}

TEST(VoxelMatrixCat, LaysOutTheVoxelsPlaneMajor) {
  VoxelMatrix<int> m(2, 3, 2);
  // The decimal digits spell the position: plane 1, row 2, column 1 holds 121, so a misplaced
  // voxel tells where it came from.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) m(i, j, k) = 100 * k + 10 * i + j;
  const Vector<int> all = m.cat();
  ASSERT_EQ(all.getSize(), 12);
  EXPECT_EQ(all[11], m(1, 2, 1));
  EXPECT_EQ(all[3], m(1, 0, 0));
  // There are 6 voxels in a plane and 3 in a row. For n = 10 the plane is 10 / 6 = 1, the row 10 %
  // 6 / 3 = 1 and the column 10 % 3 = 1.
  for (int n = 0; n < 12; ++n) EXPECT_EQ(all[n], m(n % 6 / 3, n % 3, n / 6));
  EXPECT_EQ(VoxelMatrix<int>(3, 4, 0).cat().getSize(), 0);
}

TEST(VoxelMatrixCopy, TakesTheInclusiveBlockWithTheVoxelCalibration) {
  VoxelMatrix<int> m(3, 3, 2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m(i, j, k) = 100 * k + 10 * i + j;
  m.setVoxelCalibration(millimetres(1, 2, 3));
  m[1].setPixelCalibration(pixeltest::micrometres(4, 4));
  // Bounds come in inclusive pairs for rows, columns and planes: rows 1 to 2 of column 0 in plane
  // 1 give the values 110 and 120.
  const VoxelMatrix<int> block = m.copy(1, 2, 0, 0, 1, 1);
  EXPECT_EQ(sizesOf(block.getSize()), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(voxelValues(block), (std::vector<long double>{110, 120}));
  EXPECT_TRUE(sameVoxelCalibration(block.getVoxelCalibration(), millimetres(1, 2, 3)));
  // The source plane had its own calibration of 4 by 4, which the block does not take along.
  EXPECT_TRUE(pixeltest::sameCalibration(block[0].getPixelCalibration(), PixelCalibration()));
  EXPECT_TRUE(m.copy(0, 2, 0, 2, 0, 1) == m);
}

TEST(VoxelMatrixCopy, RefusesBoundsOutsideTheMatrix) {
  // The voxels stay unset because the bounds alone must make the calls fail.
  const VoxelMatrix<int> m(3, 3, 2);
  struct Case { int r1, r2, c1, c2, p1, p2; };
  // A case breaks one pair and leaves the others at 0, 0: first a bound just outside a size, then
  // reversed rows and planes, last two negative columns in proper order.
  const Case cases[] = {{-1, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 2},
                        {2, 1, 0, 0, 0, 0},  {0, 0, 0, 0, 1, 0}, {0, 0, -2, -1, 0, 0}};
  for (const Case& c : cases)
    expectError<RangeError>([&] { m.copy(c.r1, c.r2, c.c1, c.c2, c.p1, c.p2); },
                            "Requested sub-volume is out of range", "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const");
}

// Sums wrap in the element type instead of widening: 300 becomes 44 in an unsigned byte, 200
// becomes -56 in a signed char, and INT_MAX + 1 becomes INT_MIN.
TEST(VoxelMatrixProjections, AccumulateOverThePlanesInTheElementType) {
  EXPECT_EQ(voxelsOf<unsigned char>(1, 1, 2, {200, 100}).sum()(0, 0), 44);
  EXPECT_EQ(voxelsOf<char>(1, 1, 2, {100, 100}).sum()(0, 0), -56);
  EXPECT_EQ(voxelsOf<int>(1, 1, 2, {INT_MAX, 1}).sum()(0, 0), INT_MIN);
  // The planes are 1 5 3, 4 2 9 and 0 8 6, so the first column gives sum 5, minimum 0 and maximum
  // 4.
  const VoxelMatrix<float> m = voxelsOf<float>(1, 3, 3, {1, 5, 3, 4, 2, 9, 0, 8, 6});
  EXPECT_EQ(pixeltest::elementsOf(m.sum()), (std::vector<long double>{5, 15, 18}));
  EXPECT_EQ(pixeltest::elementsOf(m.min()), (std::vector<long double>{0, 2, 3}));
  EXPECT_EQ(pixeltest::elementsOf(m.max()), (std::vector<long double>{4, 8, 9}));
  const VoxelMatrix<int> one = voxelsOf<int>(1, 2, 1, {3, -4});
  for (const PixelMatrix<int>& p : {one.sum(), one.min(), one.max()})
    EXPECT_EQ(pixeltest::elementsOf(p), (std::vector<long double>{3, -4}));
}

// Ordered comparisons with NaN are false. A running extreme that starts from plane 0 therefore
// keeps a NaN found there and passes over one in a later plane, which is what these results show.
TEST(VoxelMatrixProjections, NaNIsKeptOnlyFromThePlaneZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  VoxelMatrix<float> m = voxelsOf<float>(1, 2, 2, {0, 1, 2, 0});
  m(0, 0, 0) = nan;
  m(0, 1, 1) = nan;
  EXPECT_TRUE(std::isnan(m.min()(0, 0)));
  EXPECT_TRUE(std::isnan(m.max()(0, 0)));
  EXPECT_EQ(m.min()(0, 1), 1);
  EXPECT_EQ(m.max()(0, 1), 1);
}

TEST(VoxelMatrixProjections, MinAndMaxCarryThePlaneCalibrationOfTheVoxels) {
  VoxelMatrix<int> m = voxelsOf<int>(1, 1, 2, {1, 2});
  m.setVoxelCalibration(millimetres(0.5f, 0.25f, 2));
  const PixelCalibration expected = m.getVoxelCalibration().pixelCalibration();
  // The second argument of millimetres is the width, so 0.25 rather than 0.5 must arrive as the
  // pixel width.
  EXPECT_EQ(expected.getPixelWidth(), 0.25f);
  EXPECT_TRUE(pixeltest::sameCalibration(m.min().getPixelCalibration(), expected));
  EXPECT_TRUE(pixeltest::sameCalibration(m.max().getPixelCalibration(), expected));
  // Unlike the two extremes, the sum carries the default calibration.
  EXPECT_TRUE(pixeltest::sameCalibration(m.sum().getPixelCalibration(), PixelCalibration()));
}

TEST(VoxelMatrixProjections, EmptyMatricesAreRefused) {
  // A zero in any one of the three sizes counts as empty, not just a missing plane.
  for (const VoxelMatrix<int>& m : {VoxelMatrix<int>(2, 2, 0), VoxelMatrix<int>(0, 2, 2), VoxelMatrix<int>(2, 0, 2)}) {
    expectError<SizeError>([&] { m.sum(); }, "This matrix is empty", "PixelMatrix<T> VoxelMatrix<T>::sum() const");
    expectError<SizeError>([&] { m.min(); }, "This matrix is empty", "PixelMatrix<T> VoxelMatrix<T>::min() const");
    expectError<SizeError>([&] { m.max(); }, "This matrix is empty", "PixelMatrix<T> VoxelMatrix<T>::max() const");
    // The text of range ends with a full stop, unlike that of the projections.
    expectError<SizeError>([&] { m.range(); }, "This matrix is empty.", "Vector<T> VoxelMatrix<T>::range() const");
  }
}

// The extremes lie in the last plane first and then in plane 0, so skipping either plane would be
// noticed.
TEST(VoxelMatrixRange, TakesTheExtremesOverAllPlanes) {
  EXPECT_EQ(vectorValues(voxelsOf<int>(1, 2, 2, {5, 6, 1, 10}).range()), (std::vector<long double>{1, 10}));
  EXPECT_EQ(vectorValues(voxelsOf<int>(1, 2, 2, {1, 10, 5, 6}).range()), (std::vector<long double>{1, 10}));
}

TEST(VoxelMatrixHistogram, CountsEveryVoxelOnce) {
  VoxelMatrix<int> m(2, 5, 1);
  for (int n = 0; n < 10; ++n) m(n / 5, n % 5, 0) = n;
  EXPECT_EQ(countsOf(m.histogram(0, 2, 5)), (std::vector<unsigned>{2, 2, 2, 2, 2}));
  // The arguments are the lower bound, the bin width and the bin count. Values outside go to the
  // end bins: 0 to 3 count in the first, 4 and 5 in the second, 6 to 9 in the last.
  EXPECT_EQ(countsOf(m.histogram(2, 2, 3)), (std::vector<unsigned>{4, 2, 4}));
  EXPECT_EQ(countsOf(m.histogram(0, 1, 1)), (std::vector<unsigned>{10}));
  EXPECT_EQ(countsOf(VoxelMatrix<int>(3, 3, 0).histogram(0, 1, 4)), (std::vector<unsigned>{0, 0, 0, 0}));
  VoxelMatrix<float> reals = voxelsOf<float>(1, 2, 2, {0.5L, 7, 1.5L, 0});
  // NaN is counted in the last bin together with the 7, which makes the 2 there.
  reals(0, 1, 1) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(countsOf(reals.histogram(0, 1, 3)), (std::vector<unsigned>{1, 1, 2}));
}

TEST(VoxelMatrixHistogram, MasksSelectTheCountedVoxels) {
  const VoxelMatrix<float> m = voxelsOf<float>(1, 2, 2, {0.5L, 1.5L, 2.5L, 0.5L});
  // A voxel counts where the mask differs from zero. -0.0 equals zero and leaves out 1.5, while
  // NaN differs from it and lets 2.5 in.
  VoxelMatrix<float> mask = voxelsOf<float>(1, 2, 2, {1, -0.0L, 0, 0});
  mask(0, 0, 1) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(countsOf(m.histogram(0, 1, 3, mask)), (std::vector<unsigned>{1, 0, 1}));
  VoxelMatrix<float> zeros(1, 2, 2);
  zeros.setZeros();
  EXPECT_EQ(countsOf(m.histogram(0, 1, 3, zeros)), (std::vector<unsigned>{0, 0, 0}));
  expectError<SizeError>([&] { m.histogram(0, 1, 3, VoxelMatrix<float>(1, 2, 1)); }, "Incompatible mask size",
                         "Vectorui VoxelMatrix<T>::histogram(...)");
}

TEST(VoxelMatrixHistogram, RefusesMissingBinsWhenAVoxelIsCounted) {
  const VoxelMatrix<int> m = voxelsOf<int>(1, 1, 1, {3});
  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  expectError<SizeError>([&] { m.histogram(0, 1, 0); }, "At least one bin is needed", where);
  // One more than INT_MAX still fits the unsigned parameter but is over the limit named in the
  // message.
  expectError<SizeError>([&] { m.histogram(0, 1, unsigned(INT_MAX) + 1u); },
                         "The number of bins must lie between 1 and 2147483647", where);
  // With a mask the same refusal comes from the histogram of Vector, hence the other signature. m
  // serves as its own mask because 3 is not zero.
  expectError<SizeError>([&] { m.histogram(0, 1, 0, m); }, "At least one bin is needed",
                         "Vectorui Vector<T>::histogram(...)");
  // The bin count is not refused when no voxel is counted, whether the matrix is empty or the mask
  // selects nothing; the result is then an empty vector.
  EXPECT_EQ(VoxelMatrix<int>(2, 2, 0).histogram(0, 1, 0).getSize(), 0);
  VoxelMatrix<int> zeros(1, 1, 1);
  zeros.setZeros();
  EXPECT_EQ(m.histogram(0, 1, 0, zeros).getSize(), 0);
}

}  // namespace
