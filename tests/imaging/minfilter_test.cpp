// The minimum filter on lines and pixel matrices: the clipped-window definition, scipy's
// minimum_filter, masks and the refused arguments.
#include "imaging/minfilter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;

namespace {

// The minimum over the clipped square, or over the pixels (a, b) of it with (a, b) and (a, j)
// in the mask for a masked pixel (i, j); unmasked pixels keep their value.
template <class T>
PixelMatrix<T> bruteMinimum(const PixelMatrix<T>& m, int r, const PixelMatrix<T>* mask = nullptr) {
  // The copy gives unmasked pixels their final value and starts each minimum from the pixel
  // itself. Minima are read from m, never from out, so a small value cannot spread further than r.
  PixelMatrix<T> out(m);
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) {
      if (mask && (*mask)(i, j) == T(0)) continue;
      // Clipping the bounds keeps the loops short for huge radii too; with r = 1 << 30 the sum i +
      // r still fits in an int for the small matrices used here.
      for (int a = std::max(0, i - r); a <= std::min(m.getSize1() - 1, i + r); ++a)
        for (int b = std::max(0, j - r); b <= std::min(m.getSize2() - 1, j + r); ++b)
          if (!mask || ((*mask)(a, b) != T(0) && (*mask)(a, j) != T(0)))
            out(i, j) = std::min(out(i, j), m(a, b));
    }
  return out;
}

// An empty class that only carries the element types; the tests build their own filters and
// matrices.
template <class T>
class MinFilterTyped : public ::testing::Test {};
using MinFilterTypes = ::testing::Types<unsigned short, int, float>;
TYPED_TEST_SUITE(MinFilterTyped, MinFilterTypes);

TEST(MinFilter, StartsWithRadiusOneAcceptedBallModeOffAndNoMasks) {
  MinFilter<int> filter;
  EXPECT_EQ(filter.getRadius(), 1);
  EXPECT_FALSE(filter.ballMode());
  EXPECT_TRUE(filter.acceptBallMode());
  // The filter has two mask bases, one for pixel and one for voxel matrices, each with its own
  // state. The cast names the one that is asked.
  EXPECT_FALSE(static_cast<MaskPixelMatrixProcessing<int>&>(filter).hasMask());
  EXPECT_FALSE(static_cast<MaskVoxelMatrixProcessing<int>&>(filter).hasMask());
}

TYPED_TEST(MinFilterTyped, LinesTakeTheMinimumOfTheClippedWindow) {
  using T = TypeParam;
  struct Case {
    int radius;
    std::vector<long double> in, out;
  };
  // With radius 1 the fourth element of the first case sees 4, 9 and 9 and gives 4. Radii of zero
  // or less copy the input. At 1 << 30 the window length 2 r + 1 no longer fits in an int, and the
  // result must still be the minimum of the whole line.
  const Case cases[] = {{1, {5, 3, 4, 9, 9, 2, 7}, {3, 3, 3, 4, 2, 2, 2}},
                        {2, {4, 8, 6, 1, 7}, {4, 1, 1, 1, 1}},
                        {2, {6, 2, 9}, {2, 2, 2}},
                        {1, {1, 1, 5, 5, 5}, {1, 1, 1, 5, 5}},
                        {0, {4, 8, 6}, {4, 8, 6}},
                        {-2, {4, 8, 6}, {4, 8, 6}},
                        {3, {7}, {7}},
                        {1 << 30, {4, 8, 6, 1, 7}, {1, 1, 1, 1, 1}}};
  MinFilter<T> filter;
  for (const Case& c : cases) {
    filter.setRadius(c.radius);
    // The output is two elements longer than the input; those two must keep their 99, which shows
    // that nothing is written past the input's length.
    Vector<T> in(int(c.in.size())), out(int(c.in.size()) + 2);
    for (int i = 0; i < in.getSize(); ++i) in[i] = T(c.in[i]);
    out.fill(T(99));
    filter.apply(in, out);
    std::vector<long double> expected = c.out;
    expected.push_back(99);
    expected.push_back(99);
    EXPECT_EQ(elementsOf(out), expected) << "radius " << c.radius;
    // Input and output are the same vector here, so values already overwritten must not enter
    // later windows.
    filter.apply(in, in);
    EXPECT_EQ(elementsOf(in), c.out) << "in place, radius " << c.radius;
  }
}

// Radii from 1 to far beyond the matrix, on matrices of one row, one column and many of both.
TYPED_TEST(MinFilterTyped, MatricesTakeTheMinimumOfTheClippedSquareForEveryRadius) {
  using T = TypeParam;
  MinFilter<T> filter;
  for (auto [rows, columns] : {std::pair{1, 23}, {17, 1}, {13, 37}, {40, 9}}) {
    // The seed comes from the shape, so every run sees the same values.
    const PixelMatrix<T> m = randomMatrix<T>(rows, columns, 0, 500, unsigned(rows * columns));
    // The small radii run without gaps, 40 reaches across the longest side, and 1 << 30 tests that
    // sums with the radius do not overflow.
    for (int r : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 20, 40, 1 << 30}) {
      PixelMatrix<T> filtered(m);
      filter.setRadius(r);
      filter.apply(filtered);
      EXPECT_EQ(elementsOf(filtered), elementsOf(bruteMinimum(m, r)))
          << rows << " x " << columns << ", radius " << r;
    }
  }
}

// The type's extreme values, the largest among them as wide as the neutral padding, on rows
// whose lengths are not multiples of a vector.
TYPED_TEST(MinFilterTyped, ExtremeValuesKeepTheirMinimum) {
  using T = TypeParam;
  // The outer casts bring back unsigned short, whose sums are computed as int. For float, adding
  // or subtracting 1 is lost in rounding at this magnitude, so the neighbours equal the extremes
  // themselves.
  const T values[] = {std::numeric_limits<T>::lowest(), T(std::numeric_limits<T>::lowest() + T(1)), T(0),
                      T(std::numeric_limits<T>::max() - T(1)), std::numeric_limits<T>::max()};
  MinFilter<T> filter;
  for (auto [rows, columns] : {std::pair{11, 29}, {5, 70}}) {
    PixelMatrix<T> m(rows, columns);
    // Most places get the largest value, with the five values scattered between them. Many windows
    // therefore hold nothing but the maximum, and the result there must be exactly that.
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) m(i, j) = (i * 7 + j * j) % 11 < 8 ? values[4] : values[(i + 3 * j) % 5];
    for (int r : {1, 3, 10}) {
      PixelMatrix<T> filtered(m);
      filter.setRadius(r);
      filter.apply(filtered);
      EXPECT_EQ(elementsOf(filtered), elementsOf(bruteMinimum(m, r))) << rows << " x " << columns << ", radius " << r;
    }
  }
}

TEST(MinFilter, AgreesWithScipyMinimumFilter) {
  for (auto [name, r] : {std::pair{"minfilter_int_r3", 3},
                         {"minfilter_int_r10", 10},
                         {"minfilter_int_r40", 40},
                         {"minfilter_row_r2", 2}}) {
    // Each name stands for a pair of files, the input and scipy's result for the radius given
    // beside it.
    PixelMatrix<int> m = readMatrix<int>(std::string(name) + "_in.txt");
    MinFilter<int> filter;
    filter.setRadius(r);
    filter.apply(m);
    EXPECT_EQ(elementsOf(m), elementsOf(readMatrix<int>(std::string(name) + "_out.txt"))) << name;
  }
  PixelMatrix<float> m = readMatrix<float>("minfilter_float_r2_in.txt");
  MinFilter<float> filter;
  filter.setRadius(2);
  filter.apply(m);
  EXPECT_EQ(elementsOf(m), elementsOf(readMatrix<float>("minfilter_float_r2_out.txt")));
}

// The erosion of the contour extraction: a 255 square loses r pixels on every inner side.
TEST(MinFilter, ErodesATwoLevelSquareByTheRadius) {
  PixelMatrix<int> m(20, 20);
  m.fill(0);
  // The square covers rows 3 to 14 and columns 0 to 11, so its left side lies on the matrix edge.
  for (int i = 3; i < 15; ++i)
    for (int j = 0; j < 12; ++j) m(i, j) = 255;
  MinFilter<int> filter;
  filter.setRadius(2);
  filter.apply(m);
  // Rows 5 to 12 and columns 0 to 9 remain. Nothing is lost at column 0, because the clipped
  // window sees no zeros beyond the edge.
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) EXPECT_EQ(m(i, j), i >= 5 && i < 13 && j < 10 ? 255 : 0) << i << ", " << j;
}

TEST(MinFilter, RadiusOfZeroOrLessLeavesMatricesUnchanged) {
  const PixelMatrix<int> m = randomMatrix<int>(6, 7, 0, 9, 3);
  PixelMatrix<int> mask(6, 7);
  mask.fill(1);
  for (int r : {0, -1}) {
    MinFilter<int> filter;
    filter.setRadius(r);
    PixelMatrix<int> plain(m);
    filter.apply(plain);
    EXPECT_EQ(elementsOf(plain), elementsOf(m));
    // Once a mask is set, the call with one argument uses it, so the second half covers the masked
    // path with the same radii.
    filter.setMask(mask);
    PixelMatrix<int> masked(m);
    filter.apply(masked);
    EXPECT_EQ(elementsOf(masked), elementsOf(m));
  }
}

TYPED_TEST(MinFilterTyped, MasksRestrictBothTheChangedAndTheUsedPixels) {
  using T = TypeParam;
  MinFilter<T> filter;
  filter.setRadius(1);
  // The 0 in the middle is outside the mask: it does not change, and its neighbours may not take
  // it as their minimum, so the line stays as it is.
  PixelMatrix<T> line = pixelsOf<T>(1, 3, {9, 0, 9});
  const PixelMatrix<T> lineMask = pixelsOf<T>(1, 3, {1, 0, 1});
  filter.apply(line, lineMask);
  EXPECT_EQ(elementsOf(line), (std::vector<long double>{9, 0, 9}));

  const PixelMatrix<T> m = randomMatrix<T>(19, 23, 0, 300, 8);
  const PixelMatrix<T> mask = randomMatrix<T>(19, 23, 0, 1, 9);
  PixelMatrix<T> zeros(19, 23), ones(19, 23);
  zeros.fill(T(0));
  ones.fill(T(1));
  for (int r : {1, 2, 5}) {
    filter.setRadius(r);
    PixelMatrix<T> masked(m), unchanged(m), full(m);
    filter.setMask(mask);
    filter.apply(masked);
    EXPECT_EQ(elementsOf(masked), elementsOf(bruteMinimum(m, r, &mask))) << "radius " << r;
    // The random mask is still set at this point. The mask passed as an argument takes precedence:
    // all zeros change nothing, and all ones give the plain minimum.
    filter.apply(unchanged, zeros);
    EXPECT_EQ(elementsOf(unchanged), elementsOf(m));
    filter.apply(full, ones);
    EXPECT_EQ(elementsOf(full), elementsOf(bruteMinimum(m, r)));
  }
  Vector<T> out(3);
  filter.setRadius(1);
  // The output starts as a separate vector, so the 0 outside the mask must be copied over from the
  // input.
  filter.apply(vectorOf<T>({9, 0, 9}), out, vectorOf<T>({1, 0, 1}));
  EXPECT_EQ(elementsOf(out), (std::vector<long double>{9, 0, 9}));
  // The assignment yields out itself, now with four elements, before the filter writes to it. The
  // third element is outside the mask and keeps 9; the last one sees no usable neighbour and keeps
  // 1, while the first takes 4 from the second.
  filter.apply(vectorOf<T>({9, 4, 9, 1}), out = Vector<T>(4), vectorOf<T>({1, 1, 0, 1}));
  EXPECT_EQ(elementsOf(out), (std::vector<long double>{4, 4, 9, 1}));
}

TEST(MinFilter, RefusesShortOutputsAndMasksOfOtherSizes) {
  MinFilter<int> filter;
  Vector<int> in(4), shortVector(3);
  in.fill(1);
  shortVector.fill(1);
  expectError<SizeError>([&] { filter.apply(in, shortVector); },
                         "The output vector is shorter than the input",
                         "void MinFilter<T>::apply(const Vector<T>&,Vector<T>&) const");
  const char* maskedWhere = "void MinFilter<T>::apply(const Vector<T>&,Vector<T>&,const Vector<T>&) const";
  // The mask has the right length here, so only the output can be at fault.
  expectError<SizeError>([&] { filter.apply(in, shortVector, in); },
                         "The output vector is shorter than the input", maskedWhere);
  Vector<int> out(4);
  expectError<SizeError>([&] { filter.apply(in, out, shortVector); }, "The mask is shorter than the input",
                         maskedWhere);
  // Both sizes have twelve elements, so comparing the element counts would not be enough; rows and
  // columns must each agree.
  PixelMatrix<int> m(3, 4), mask(4, 3);
  m.fill(5);
  mask.fill(1);
  const char* where = "void MinFilter<T>::apply(PixelMatrix<T>&,const PixelMatrix<T>&) const";
  expectError<SizeError>([&] { filter.apply(m, mask); }, "The mask and the matrix have different sizes",
                         where);
  // A stored mask is not compared with any matrix until apply runs, and the error then names the
  // form with two arguments.
  filter.setMask(mask);
  expectError<SizeError>([&] { filter.apply(m); }, "The mask and the matrix have different sizes", where);
  EXPECT_EQ(elementsOf(m), std::vector<long double>(12, 5));
}

}  // namespace
