// VoxelMatrix storage: sizing, copies, swap, equality, access, plane reversal and printing.
#include <cmath>
#include <limits>
#include <sstream>

#include "core/valueerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace voxeltest;

namespace {

// Carries no state; it binds the storage tests below to the element types of VoxelTypes.
template <class T>
class VoxelStorage : public ::testing::Test {};
TYPED_TEST_SUITE(VoxelStorage, VoxelTypes);

TYPED_TEST(VoxelStorage, SizingMakesSeparateRowsAndKeepsValuesOnlyAtTheSameSizes) {
  using T = TypeParam;
  VoxelMatrix<T> m = voxelsOf<T>(2, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_EQ(sizesOf(m.getSize()), (std::vector<int>{2, 3, 2}));
  // The planes are views whose storage belongs to something else, so they do not report ownership.
  EXPECT_FALSE(m[1].isOwner());
  EXPECT_TRUE(pixeltest::sameCalibration(m[1].getPixelCalibration(), PixelCalibration()));
  // The address is the evidence: asking for the current sizes again must neither reallocate nor
  // clear.
  const T* row = m[1][1].data();
  m.setSize(2, 3, 2);
  EXPECT_EQ(m[1][1].data(), row);
  EXPECT_EQ(voxelValues(m).back(), 12);
  // With a changed plane count just the sizes are promised; the test deliberately asks for no old
  // value.
  m.setSize(2, 3, 3);
  EXPECT_EQ(m.getSize3(), 3);
  EXPECT_EQ(m[2].getSize1(), 2);
  EXPECT_EQ(m[2].getSize2(), 3);
}

TEST(VoxelMatrix, SizesWithoutPlanesAreKept) {
  VoxelMatrix<int> m;
  EXPECT_EQ(sizesOf(m.getSize()), (std::vector<int>{0, 0, 0}));
  // Rows and columns are remembered even though there is no plane to hold them.
  m.setSize(4, 5, 0);
  EXPECT_EQ(sizesOf(m.getSize()), (std::vector<int>{4, 5, 0}));
  Vector<int> size(3);
  size[0] = 1;
  size[1] = 2;
  size[2] = 3;
  m.setSize(size);
  EXPECT_EQ(sizesOf(m.getSize()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.getSize(1), 1u);
  EXPECT_EQ(m.getSize(2), 2u);
  EXPECT_EQ(m.getSize(3), 3u);
  // Dimensions are numbered from 1 to 3, so 0 and 4 are the nearest invalid ones.
  for (int d : {0, 4})
    expectError<ValueError>([&] { m.getSize(d); }, "Invalid argument value (neither 1, 2 or 3)",
                            "unsigned int VoxelMatrix<T>::getSize(...) const");
  EXPECT_TRUE(m.sameSizeAs(VoxelMatrix<int>(1, 2, 3)));
  EXPECT_FALSE(m.sameSizeAs(VoxelMatrix<int>(1, 2, 4)));
}

TYPED_TEST(VoxelStorage, CopiesAreDeepWithEveryCalibration) {
  using T = TypeParam;
  VoxelMatrix<T> m = voxelsOf<T>(1, 2, 2, {1, 2, 3, 4});
  m.setVoxelCalibration(millimetres(0.5f, 0.25f, 2));
  // Plane 1 gets a calibration unlike the one of the voxels, so copying just one of the two would
  // be noticed.
  m[1].setPixelCalibration(pixeltest::micrometres(3, 3));
  VoxelMatrix<T> copy(m);
  EXPECT_EQ(voxelValues(copy), voxelValues(m));
  EXPECT_TRUE(sameVoxelCalibration(copy.getVoxelCalibration(), m.getVoxelCalibration()));
  EXPECT_TRUE(pixeltest::sameCalibration(copy[1].getPixelCalibration(), pixeltest::micrometres(3, 3)));
  copy(0, 0, 0) = T(9);
  EXPECT_EQ(m(0, 0, 0), T(1));
  // The target starts with other sizes and must take those of m.
  VoxelMatrix<T> assigned(5, 5, 5);
  assigned = m;
  EXPECT_EQ(voxelValues(assigned), voxelValues(m));
  EXPECT_TRUE(sameVoxelCalibration(assigned.getVoxelCalibration(), m.getVoxelCalibration()));
  // Self-assignment must not release the storage it is about to read.
  assigned = assigned;
  EXPECT_EQ(voxelValues(assigned), voxelValues(m));
}

TEST(VoxelMatrix, SwapExchangesSizesPlanesAndCalibrations) {
  VoxelMatrix<int> a = voxelsOf<int>(1, 1, 2, {1, 2});
  VoxelMatrix<int> b = voxelsOf<int>(2, 1, 1, {3, 4});
  a.setVoxelCalibration(millimetres(1, 2, 3));
  // Swapping exchanges storage instead of copying voxels, so this address must turn up in b
  // afterwards.
  const int* row = a[1][0].data();
  a.swap(b);
  EXPECT_EQ(sizesOf(a.getSize()), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(voxelValues(a), (std::vector<long double>{3, 4}));
  EXPECT_EQ(voxelValues(b), (std::vector<long double>{1, 2}));
  EXPECT_EQ(b[1][0].data(), row);
  EXPECT_TRUE(sameVoxelCalibration(b.getVoxelCalibration(), millimetres(1, 2, 3)));
  // b was never calibrated, so a receives the default.
  EXPECT_TRUE(sameVoxelCalibration(a.getVoxelCalibration(), VoxelCalibration()));
  b.swap(b);
  EXPECT_EQ(voxelValues(b), (std::vector<long double>{1, 2}));
}

TEST(VoxelMatrix, EqualityComparesSizesAndValuesOnly) {
  VoxelMatrix<float> a = voxelsOf<float>(1, 2, 1, {1, 2});
  VoxelMatrix<float> b = a;
  b.setVoxelCalibration(millimetres(2, 2, 2));
  b[0].setPixelCalibration(pixeltest::micrometres(2, 2));
  EXPECT_TRUE(a == b);
  b(0, 1, 0) = 3;
  EXPECT_TRUE(a != b);
  // Neither matrix has voxels, but 1 x 2 and 2 x 1 are still unequal shapes.
  EXPECT_FALSE(VoxelMatrix<float>(1, 2, 0) == VoxelMatrix<float>(2, 1, 0));
  a(0, 0, 0) = std::numeric_limits<float>::quiet_NaN();
  // A matrix equals itself even with a NaN inside, whereas its copy does not, because NaN differs
  // from NaN when values are compared.
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == VoxelMatrix<float>(a));
}

TEST(VoxelMatrix, ContainsTestsTheThreeSizes) {
  const VoxelMatrix<int> m(2, 3, 4);
  EXPECT_TRUE(m.contains(1, 2, 3));
  EXPECT_TRUE(m.contains(0, 0, 0));
  // A point breaks one coordinate and keeps the other two at 0, so the three size tests are
  // checked separately.
  for (auto p : {std::vector<int>{-1, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, -1, 0}, {0, 0, 4}, {0, 0, -1}}) {
    EXPECT_FALSE(m.contains(p[0], p[1], p[2]));
    Vector<int> v(p);
    EXPECT_FALSE(m.contains(v));
  }
  VoxelMatrix<int> n = voxelsOf<int>(1, 1, 2, {5, 6});
  EXPECT_EQ(n(Vector<int>(std::vector<int>{0, 0, 1})), 6);
}

TEST(VoxelMatrix, ReverseExchangesPlaneStorageAndKeepsCalibrationsInPlace) {
  VoxelMatrix<int> m = voxelsOf<int>(1, 1, 3, {1, 2, 3});
  // The calibration belongs to the position: after the reversal plane 0 holds the voxel 3 from the
  // old plane 2 but still this calibration.
  m[0].setPixelCalibration(pixeltest::micrometres(5, 5));
  m.reverse();
  EXPECT_EQ(voxelValues(m), (std::vector<long double>{3, 2, 1}));
  EXPECT_TRUE(pixeltest::sameCalibration(m[0].getPixelCalibration(), pixeltest::micrometres(5, 5)));
  VoxelMatrix<int> one = voxelsOf<int>(1, 1, 1, {4});
  one.reverse();
  EXPECT_EQ(voxelValues(one), (std::vector<long double>{4}));
  // Without planes there is nothing to exchange, and the call must simply return.
  VoxelMatrix<int>().reverse();
}

// print writes to standard output, so the text is captured there. The two GoogleTest calls must
// stay paired around it, as captures cannot be nested.
template <class T>
std::string printed(const VoxelMatrix<T>& m, const std::string& title) {
  testing::internal::CaptureStdout();
  m.print(title);
  return testing::internal::GetCapturedStdout();
}

TEST(VoxelMatrix, PrintWritesPlanesRowByRow) {
  EXPECT_EQ(printed(voxelsOf<int>(1, 2, 1, {3, 4}), "T"), "T\n-- Plane 0\n3 4\n");
  // Byte elements are written as characters, so 65 appears as A; an empty title adds no line of
  // its own.
  EXPECT_EQ(printed(voxelsOf<unsigned char>(1, 1, 1, {65}), ""), "-- Plane 0\nA\n");
  EXPECT_EQ(printed(voxelsOf<float>(2, 1, 1, {0.5L, 1e7L}), ""), "-- Plane 0\n0.5\n1e+07\n");
  EXPECT_EQ(printed(VoxelMatrix<int>(4, 5, 0), ""), "");
  // A plane without rows still gets its heading and an empty line, while a matrix without planes
  // prints nothing.
  EXPECT_EQ(printed(VoxelMatrix<int>(0, 5, 1), ""), "-- Plane 0\n\n");
}

}  // namespace
