// VoxelMatrix filling, scalar and voxel-wise arithmetic, pasting and type conversion.
#include <climits>
#include <limits>

#include "core/matherror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace voxeltest;

namespace {

// Stateless fixture: it lets TYPED_TEST run one body for the nine element types of VoxelTypes,
// from char to long double.
template <class T>
class VoxelArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(VoxelArithmetic, VoxelTypes);

// The numbers stay at 13 or below, so char holds them without wrapping and one expectation serves
// integer and floating types.
TYPED_TEST(VoxelArithmetic, FillingAndScalarArithmeticReachEveryVoxel) {
  using T = TypeParam;
  VoxelMatrix<T> m(2, 2, 3);
  m.setOnes();
  EXPECT_EQ(voxelValues(m), std::vector<long double>(12, 1));
  m.fill(T(7));
  m /= T(2);
  // 7 / 2 truncates to 3 for integer types; 3.5 is exact in binary, so floating types can be
  // compared with ==.
  EXPECT_EQ(voxelValues(m), std::vector<long double>(12, std::is_integral_v<T> ? 3 : 3.5L));
  m.setZeros();
  m += T(5);
  m -= T(2);
  m *= T(4);
  EXPECT_EQ(voxelValues(m), std::vector<long double>(12, 12));
  m.apply([](T v) { return T(v + 1); });
  EXPECT_EQ(voxelValues(m), std::vector<long double>(12, 13));
}

// Both operands are the same object, so a voxel of the argument must be read before it is
// overwritten. The largest value, 8 * 8 = 64, still fits a signed char.
TYPED_TEST(VoxelArithmetic, AMatrixCombinedWithItselfDoublesClearsAndSquares) {
  using T = TypeParam;
  VoxelMatrix<T> m = voxelsOf<T>(1, 2, 2, {1, 2, 3, 4});
  m += m;
  EXPECT_EQ(voxelValues(m), (std::vector<long double>{2, 4, 6, 8}));
  m *= m;
  EXPECT_EQ(voxelValues(m), (std::vector<long double>{4, 16, 36, 64}));
  m -= m;
  EXPECT_EQ(voxelValues(m), std::vector<long double>(4, 0));
}

// Unsigned bytes keep results modulo 256: 200 + 100 = 300 gives 44, 5 - 10 = -5 gives 251, and 20
// * 20 = 400 gives 144.
TEST(VoxelMatrixArithmetic, IntegersWrapAndDivideTowardZero) {
  VoxelMatrix<unsigned char> bytes = voxelsOf<unsigned char>(1, 3, 1, {200, 5, 20});
  VoxelMatrix<unsigned char> other = voxelsOf<unsigned char>(1, 3, 1, {100, 10, 20});
  VoxelMatrix<unsigned char> sum = bytes, difference = bytes, product = bytes;
  sum += other;
  difference -= other;
  product *= other;
  EXPECT_EQ(voxelValues(sum)[0], 44);
  EXPECT_EQ(voxelValues(difference)[1], 251);
  EXPECT_EQ(voxelValues(product)[2], 144);
  // -7 / 2 truncates to -3, where rounding down would give -4. The expectation needs a platform
  // whose plain char is signed.
  VoxelMatrix<char> chars(1, 1, 1);
  chars.fill(-7);
  chars /= char(2);
  EXPECT_EQ(chars(0, 0, 0), -3);
  // Negating INT_MIN overflows int, and plain division would be undefined in C++, so the operator
  // has to wrap: 2147483648 comes back as INT_MIN.
  VoxelMatrix<int> ints = voxelsOf<int>(1, 2, 1, {INT_MIN, 6});
  ints /= -1;
  EXPECT_EQ(voxelValues(ints), (std::vector<long double>{INT_MIN, -6}));
  // INT_MAX squared is 2^62 - 2^32 + 1, whose low 32 bits are 1.
  VoxelMatrix<int> big = voxelsOf<int>(1, 1, 1, {INT_MAX});
  big *= big;
  EXPECT_EQ(big(0, 0, 0), 1);
}

TEST(VoxelMatrixArithmetic, IntegerDivisionByZeroIsRefusedAndFloatingGivesInfinity) {
  VoxelMatrix<int> ints = voxelsOf<int>(1, 1, 1, {4});
  expectError<MathError>([&] { ints /= 0; }, "Division by zero", "void VoxelMatrix<T>::operator/=(const T&)");
  // The refusal comes before a voxel is written, so the 4 is still there.
  EXPECT_EQ(ints(0, 0, 0), 4);
  VoxelMatrix<unsigned char> bytes = voxelsOf<unsigned char>(1, 1, 1, {4});
  EXPECT_THROW(bytes /= (unsigned char)0, MathError);
  VoxelMatrix<double> reals = voxelsOf<double>(1, 1, 1, {4});
  reals /= 0.0;
  EXPECT_EQ(reals(0, 0, 0), std::numeric_limits<double>::infinity());
}

// A linear algebra product of these planes would begin with 1 * 5 + 2 * 7 = 19; the voxel-wise one
// begins with 1 * 5 = 5.
TEST(VoxelMatrixArithmetic, VoxelWiseProductMultipliesPairs) {
  VoxelMatrix<int> a = voxelsOf<int>(2, 2, 1, {1, 2, 3, 4});
  a *= voxelsOf<int>(2, 2, 1, {5, 6, 7, 8});
  EXPECT_EQ(voxelValues(a), (std::vector<long double>{5, 12, 21, 32}));
}

TEST(VoxelMatrixArithmetic, OtherSizesAreRefusedBeforeAnythingChanges) {
  VoxelMatrix<int> a = voxelsOf<int>(1, 2, 2, {1, 2, 3, 4});
  a.setVoxelCalibration(millimetres(1, 1, 1));
  // Rows and columns agree with a and just the plane count differs, so comparing plane sizes alone
  // would let it through.
  const VoxelMatrix<int> fewer = voxelsOf<int>(1, 2, 1, {1, 1});
  const char* what = "This matrix and matrix argument differ in size";
  expectError<SizeError>([&] { a += fewer; }, what, "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)");
  expectError<SizeError>([&] { a -= fewer; }, what, "void VoxelMatrix<T>::operator-=(const VoxelMatrix&)");
  expectError<SizeError>([&] { a *= fewer; }, what, "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)");
  EXPECT_EQ(voxelValues(a), (std::vector<long double>{1, 2, 3, 4}));
  // Neither matrix has a voxel, yet 1 and 2 rows count as different sizes: shapes are compared,
  // not voxel counts.
  VoxelMatrix<int> empty(1, 0, 0);
  expectError<SizeError>([&] { empty += VoxelMatrix<int>(2, 0, 0); }, what,
                         "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)");
  VoxelMatrix<int> b = voxelsOf<int>(1, 2, 2, {1, 1, 1, 1});
  a += b;
  EXPECT_TRUE(sameVoxelCalibration(a.getVoxelCalibration(), millimetres(1, 1, 1)));
}

TEST(VoxelMatrixArithmetic, APlaneOfOtherSizesFailsInItsOwnStep) {
  VoxelMatrix<int> a = voxelsOf<int>(1, 2, 2, {1, 2, 3, 4});
  VoxelMatrix<int> b = a;
  // Assigning to a plane changes that plane's sizes and not the sizes the matrix reports, so b
  // still passes as 1 x 2 x 2 although plane 1 is 2 x 2.
  b[1] = pixeltest::pixelsOf<int>(2, 2, {1, 1, 1, 1});
  EXPECT_TRUE(a.hasUniformPlanes());
  EXPECT_TRUE(b.hasVoxelData());
  EXPECT_FALSE(b.hasUniformPlanes());
  expectError<SizeError>([&] { a += b; }, "The dimensions of the two matrices differ",
                         "void Matrix<T>::operator+=(const Matrix&)");
  // Plane 0 was added before plane 1 failed, and it is not rolled back: 1, 2 became 2, 4 while 3,
  // 4 stayed.
  EXPECT_EQ(voxelValues(a), (std::vector<long double>{2, 4, 3, 4}));
  expectError<SizeError>([&] { a *= b; }, "A plane differs in size from the matrix",
                         "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)");
}

TEST(VoxelMatrixPaste, CopiesTheBlockAtTheOffsets) {
  VoxelMatrix<int> m(3, 4, 5);
  m.setZeros();
  VoxelMatrix<int> block(2, 2, 2);
  block.fill(1);
  // The odd value marks the block's first voxel, so offsets taken in another order than row,
  // column, plane would show.
  block(0, 0, 0) = 9;
  m.paste(1, 2, 3, block);
  EXPECT_EQ(m(1, 2, 3), 9);
  int ones = 0, others = 0;
  for (long double v : voxelValues(m)) {
    ones += v == 1;
    others += v == 0;
  }
  // The block has 8 voxels, one of them the 9, which leaves 7 ones; the other 60 - 8 = 52 voxels
  // must keep their zeros.
  EXPECT_EQ(ones, 7);
  EXPECT_EQ(others, 60 - 8);
}

TEST(VoxelMatrixPaste, RefusesBlocksThatDoNotFit) {
  VoxelMatrix<int> m(3, 4, 2);
  m.setZeros();
  const VoxelMatrix<int> block = voxelsOf<int>(2, 2, 1, {1, 1, 1, 1});
  const char* where = "void VoxelMatrix<T>::paste(...)";
  // Rows 2 to 3 and columns 3 to 4 overrun a 3 x 4 plane, which the paste of a single plane
  // detects; too many planes is caught by VoxelMatrix itself.
  expectError<SizeError>([&] { m.paste(2, 0, 0, block); }, "Cannot paste matrix at specified position",
                         "void Matrix<T>::paste(...)");
  expectError<SizeError>([&] { m.paste(0, 3, 0, block); }, "Cannot paste matrix at specified position",
                         "void Matrix<T>::paste(...)");
  expectError<SizeError>([&] { m.paste(0, 0, 2, block); }, "Cannot paste matrix at specified position", where);
  for (auto offsets : {std::vector<int>{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}})
    expectError<RangeError>([&] { m.paste(offsets[0], offsets[1], offsets[2], block); }, "Negative paste offset",
                            where);
  EXPECT_EQ(voxelValues(m), std::vector<long double>(24, 0));
  // The block ends exactly at the last row, column and plane: 1 + 2 = 3, 2 + 2 = 4 and 1 + 1 = 2.
  m.paste(1, 2, 1, block);
  EXPECT_EQ(m(2, 3, 1), 1);
  // A block without planes copies nothing, and its offsets are then not refused even when negative
  // or too large.
  m.paste(-5, 99, -3, VoxelMatrix<int>(4, 4, 0));
}

TEST(VoxelMatrixToType, ConvertsEveryVoxelWithTheCalibration) {
  VoxelMatrix<int> ints = voxelsOf<int>(1, 3, 2, {300, -1, 16777217, 7, 0, 255});
  ints.setVoxelCalibration(millimetres(0.5f, 0.25f, 2));
  ints[1].setPixelCalibration(pixeltest::micrometres(2, 2));
  const VoxelMatrix<unsigned char> bytes = ints.toType<unsigned char>();
  // Integers narrow to their low byte: 300 - 256 = 44, -1 gives 255, and 16777217 = 2^24 + 1 gives
  // 1.
  EXPECT_EQ(voxelValues(bytes), (std::vector<long double>{44, 255, 1, 7, 0, 255}));
  EXPECT_TRUE(sameVoxelCalibration(bytes.getVoxelCalibration(), millimetres(0.5f, 0.25f, 2)));
  // The plane's own calibration is not carried over; it returns to the default while the voxel
  // calibration is kept.
  EXPECT_TRUE(pixeltest::sameCalibration(bytes[1].getPixelCalibration(), PixelCalibration()));
  // A float has 24 significant bits, so 2^24 + 1 rounds to 2^24.
  EXPECT_EQ(ints.toType<float>()(0, 2, 0), 16777216.0f);
  const VoxelMatrix<float> reals = voxelsOf<float>(1, 4, 1, {2.9L, -2.9L, 1e20L, -1e20L});
  EXPECT_EQ(voxelValues(reals.toType<int>()), (std::vector<long double>{2, -2, INT_MAX, INT_MIN}));
  // The results match a conversion through a saturated int followed by its low byte: -2 gives 254,
  // INT_MAX gives 255 and INT_MIN gives 0.
  EXPECT_EQ(voxelValues(reals.toType<unsigned char>()), (std::vector<long double>{2, 254, 255, 0}));
  VoxelMatrix<double> nan = voxelsOf<double>(1, 1, 1, {0});
  nan(0, 0, 0) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(nan.toType<int>()(0, 0, 0), 0);
  const VoxelMatrix<long double> empty(5, 7, 0);
  const VoxelMatrix<double> converted = empty.toType<double>();
  EXPECT_EQ(sizesOf(converted.getSize()), (std::vector<int>{5, 7, 0}));
}

}  // namespace
