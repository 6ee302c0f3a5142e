// The separable filter: kernels, factor, the plain passes against Vector<T>::conv line by line,
// the masked passes, voxel progress and the refused kernels and masks.
#include "imaging/separablefilter.h"

#include <cmath>
#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

// The third kernel may stay empty for filters used on pixel matrices, which run only the first
// two.
template <class T>
SeparableFilter<T> filterOf(const Vector<T>& k1, const Vector<T>& k2, const Vector<T>& k3 = Vector<T>()) {
  SeparableFilter<T> filter;
  filter.setKernel1(k1);
  filter.setKernel2(k2);
  filter.setKernel3(k3);
  return filter;
}

// A kernel of n pseudo-random values from the seed.
template <class T>
Vector<T> randomKernel(int n, unsigned seed) {
  const PixelMatrix<T> values = randomMatrix<T>(1, n, -50, 50, seed);
  // 0.03125 is 1/32, a power of two, so the scaling adds no rounding: a draw of 50 becomes 1.5625.
  return values[0] * T(0.03125);
}

// Every row by conv with k2, then every column by conv with k1, then the factor.
template <class T>
PixelMatrix<T> lineByLine(PixelMatrix<T> m, const Vector<T>& k1, const Vector<T>& k2) {
  // Rows must come first, as in the filter: the passes round, so the other order could differ in
  // the last bits and fail the exact comparisons.
  for (int i = 0; i < m.getSize1(); ++i) m.setRow(i, m[i].conv(k2));
  for (int j = 0; j < m.getSize2(); ++j) m.setColumn(j, m.getColumn(j).conv(k1));
  return m;
}

template <class T>
class SeparableFilterTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SeparableFilterTyped, RealTypes);

TYPED_TEST(SeparableFilterTyped, StartsWithEmptyKernelsAndNoScaling) {
  using T = TypeParam;
  SeparableFilter<T> filter;
  EXPECT_EQ(filter.getKernel1().getSize(), 0);
  EXPECT_EQ(filter.getKernel2().getSize(), 0);
  EXPECT_EQ(filter.getKernel3().getSize(), 0);
  // Kernels of the single value 1 keep the samples, so any change in the result would come from an
  // initial factor other than 1.
  filter.setKernel1(vectorOf<T>({1}));
  filter.setKernel2(vectorOf<T>({1}));
  PixelMatrix<T> m = pixelsOf<T>(2, 2, {1, 2, 3, 4});
  filter.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{1, 2, 3, 4}));
}

TYPED_TEST(SeparableFilterTyped, KernelSettersCopyAndNameTheSameKernels) {
  using T = TypeParam;
  SeparableFilter<T> filter;
  const Vector<T> k = vectorOf<T>({1, 2, 3});
  filter.setHMask(k);
  EXPECT_EQ(valuesOf(filter.getKernel2()), valuesOf(k));
  // Equal addresses show that HMask is another name for kernel 2, which runs along the rows, and
  // VMask for kernel 1, which runs along the columns.
  EXPECT_EQ(&filter.getHMask(), &filter.getKernel2());
  filter.setVMask(k);
  EXPECT_EQ(valuesOf(filter.getKernel1()), valuesOf(k));
  EXPECT_EQ(&filter.getVMask(), &filter.getKernel1());
  // Setting a kernel from its own reference must keep its values, for an empty kernel as well as
  // for one of three elements.
  filter.setKernel3(filter.getKernel3());
  filter.setKernel1(filter.getKernel1());
  EXPECT_EQ(valuesOf(filter.getKernel1()), valuesOf(k));
  filter.setKernel1(vectorOf<T>({1, 2}));
  filter.setKernel2(vectorOf<T>({1, 0, -1}));
  // Element (i, j) is k1[i] * k2[j], so the second row is twice {1, 0, -1}. The even length of
  // kernel 1 is no obstacle here, as lengths are checked only when the filter is applied.
  EXPECT_EQ(elementsOf(filter.kernel2D()), (std::vector<long double>{1, 0, -1, 2, 0, -2}));
}

TYPED_TEST(SeparableFilterTyped, SamplesBeyondTheEndsCountAsZeroBeforeTheFactor) {
  using T = TypeParam;
  SeparableFilter<T> filter = filterOf(vectorOf<T>({1}), vectorOf<T>({1, 1, 1}));
  const PixelMatrix<T> row = pixelsOf<T>(1, 3, {1, 2, 3});
  PixelMatrix<T> m(row);
  filter.apply(m);
  // The ends lack one neighbour: 0 + 1 + 2 = 3, 1 + 2 + 3 = 6 and 2 + 3 + 0 = 5.
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{3, 6, 5}));
  filter.setDivideBy(T(3));
  // apply works in place, so each case starts again from the untouched row.
  m = row;
  filter.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{1, 2, T(5) / T(3)}));
  // A new factor replaces the old one instead of combining with it: 3, 6, 5 become 6, 12, 10, with
  // no trace of the division by 3.
  filter.setMultiplyBy(T(2));
  m = row;
  filter.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{6, 12, 10}));
  filter.setDivideBy(T(3));
  // Multiplying by 1 also cancels the division set just before, so the plain sums return.
  filter.setMultiplyBy(T(1));
  m = row;
  filter.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{3, 6, 5}));
  // A NaN factor has to reach every sample; were it taken for no scaling, the plain sums would
  // remain.
  filter.setMultiplyBy(std::numeric_limits<T>::quiet_NaN());
  m = row;
  filter.apply(m);
  for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isnan(m(0, j)));

  SeparableFilter<T> smoothing = filterOf(vectorOf<T>({1}), vectorOf<T>({1, 2, 1}));
  smoothing.setDivideBy(T(4));
  // The spike spreads to 4, 8, 4, and the division by 4 gives 1, 2, 1.
  m = pixelsOf<T>(1, 3, {0, 4, 0});
  smoothing.apply(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{1, 2, 1}));
}

// The column pass runs along the rows; it must add in the order of the convolution of a column.
TYPED_TEST(SeparableFilterTyped, PlainPassesEqualTheConvolutionOfEveryLine) {
  using T = TypeParam;
  // The shapes include a single pixel, a single column and a single row, where one of the passes
  // can only use a kernel of length 1.
  for (auto [rows, columns] : {std::pair{1, 1}, {7, 1}, {1, 9}, {6, 11}, {13, 5}}) {
    const PixelMatrix<T> m = randomMatrix<T>(rows, columns, -200, 200, unsigned(rows + 3 * columns));
    // Kernel lengths are odd and reach up to the line length, the longest one accepted, so even
    // the widest kernels with samples missing at both ends are compared.
    for (int n1 = 1; n1 <= rows; n1 += 2)
      for (int n2 = 1; n2 <= columns; n2 += 2) {
        const Vector<T> k1 = randomKernel<T>(n1, unsigned(n1)), k2 = randomKernel<T>(n2, unsigned(n2 + 50));
        SeparableFilter<T> filter = filterOf(k1, k2);
        PixelMatrix<T> filtered(m);
        filter.apply(filtered);
        // The comparison has no tolerance, and floating-point sums depend on the order of their
        // terms, so a rearranged loop in a pass can fail here.
        EXPECT_EQ(elementsOf(filtered), elementsOf(lineByLine(m, k1, k2))) << n1 << ", " << n2;
      }
  }
}

TYPED_TEST(SeparableFilterTyped, ConstantsKeepTheirValueAwayFromTheBorder) {
  using T = TypeParam;
  // The weights add up to 1 and are exact binary fractions, so inner samples are exactly 8. At the
  // border a weight of 0.25 meets zeros: an edge sample gets 6 and a corner 4.5.
  const Vector<T> smooth = vectorOf<T>({0.25, 0.5, 0.25});
  SeparableFilter<T> filter = filterOf(smooth, smooth);
  PixelMatrix<T> m(6, 7);
  m.fill(T(8));
  filter.apply(m);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 7; ++j) {
      if (i > 0 && i < 5 && j > 0 && j < 6) EXPECT_EQ(m(i, j), T(8));
      else EXPECT_LT(m(i, j), T(8));
    }
}

TYPED_TEST(SeparableFilterTyped, MaskedPassesChangeAndUseOnlyMaskedSamples) {
  using T = TypeParam;
  SeparableFilter<T> filter = filterOf(vectorOf<T>({1}), vectorOf<T>({1, 1, 1}));
  const PixelMatrix<T> mask = pixelsOf<T>(1, 3, {1, 1, 0});
  filter.setMask(mask);
  PixelMatrix<T> m = pixelsOf<T>(1, 3, {1, 2, 3});
  filter.apply(m);
  // A neighbour that is masked out or beyond the end is replaced by its mirror partner: the first
  // sample is 2 + 1 + 2 = 5 and the second 1 + 2 + 1 = 4. The third is outside the mask and stays
  // 3.
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{5, 4, 3}));
  filter.setDivideBy(T(2));
  m = pixelsOf<T>(1, 3, {1, 2, 3});
  filter.apply(m);
  // The factor too is kept to masked samples, so the third is not halved.
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{2.5, 2, 3}));

  // Against the masked convolution of every row and then every column, masked samples scaled.
  const PixelMatrix<T> values = randomMatrix<T>(9, 12, -30, 30, 4);
  const PixelMatrix<T> region = randomMatrix<T>(9, 12, 0, 1, 5);
  const Vector<T> k1 = randomKernel<T>(5, 6), k2 = randomKernel<T>(7, 7);
  SeparableFilter<T> masked = filterOf(k1, k2);
  masked.setMultiplyBy(T(3));
  // The filter refers to this matrix, so it must stay alive until apply has run.
  masked.setMask(region);
  PixelMatrix<T> filtered(values), expected(values);
  masked.apply(filtered);
  for (int i = 0; i < 9; ++i) expected.setRow(i, expected[i].conv(k2, region[i]));
  // The column pass reads the results of the row pass, with the mask cut along the same column.
  for (int j = 0; j < 12; ++j) expected.setColumn(j, expected.getColumn(j).conv(k1, region.getColumn(j)));
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 12; ++j)
      if (region(i, j) != T(0)) expected(i, j) *= T(3);
  EXPECT_EQ(elementsOf(filtered), elementsOf(expected));
}

TYPED_TEST(SeparableFilterTyped, VoxelMatricesAreFilteredPlaneByPlaneThenThroughThePlanes) {
  using T = TypeParam;
  const Vector<T> k1 = randomKernel<T>(3, 1), k2 = randomKernel<T>(3, 2), k3 = randomKernel<T>(5, 3);
  VoxelMatrix<T> v(4, 5, 6);
  for (int k = 0; k < 6; ++k) v[k] = randomMatrix<T>(4, 5, -9, 9, unsigned(k));
  VoxelMatrix<T> expected(v);
  // Each plane gets its row and column passes without the factor, which belongs after the last
  // pass.
  for (int k = 0; k < 6; ++k) expected[k] = lineByLine(expected[k], k1, k2);
  Vector<T> line(6);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) {
      // The line is copied out before it is filtered, because the results overwrite the same
      // voxels.
      for (int k = 0; k < 6; ++k) line[k] = expected(i, j, k);
      const Vector<T> through = line.conv(k3);
      // The division by 7 happens once, after the pass through the planes; scaling in the plane
      // passes as well would divide by 49.
      for (int k = 0; k < 6; ++k) expected(i, j, k) = through[k] / T(7);
    }
  SeparableFilter<T> filter = filterOf(k1, k2, k3);
  filter.setDivideBy(T(7));
  filter.apply(v);
  EXPECT_EQ(voxelValues(v), voxelValues(expected));

  VoxelMatrix<T> one = voxelsOf<T>(1, 3, 1, {1, 2, 3});
  SeparableFilter<T> single = filterOf(vectorOf<T>({1}), vectorOf<T>({1, 1, 1}), vectorOf<T>({1}));
  single.setMultiplyBy(T(2));
  single.apply(one);
  // The row sums 3, 6, 5 are doubled once, although the filter runs both a plane stage and a stage
  // through the planes.
  EXPECT_EQ(voxelValues(one), (std::vector<long double>{6, 12, 10}));
}

TEST(SeparableFilter, VoxelProgressCountsPlanesAndRowsOfLines) {
  SeparableFilter<double> filter =
      filterOf(vectorOf<double>({1}), vectorOf<double>({1}), vectorOf<double>({1}));
  Recorder recorder;
  filter.addMonitor(recorder);
  VoxelMatrix<double> v(2, 3, 4);
  v.fill(1);
  filter.apply(v);
  // Each of the 4 planes counts its 2 rows and 3 columns, 5 steps, which makes 20. The 2 x 3 lines
  // through the planes are reported one row at a time, 3 steps each, for a total of 26.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "5/26", "10/26", "15/26", "20/26", "23/26",
                                                       "26/26", "finished"}));
  recorder.events.clear();
  PixelMatrix<double> m(2, 3);
  m.fill(1);
  filter.apply(m);
  // Filtering a pixel matrix sends no events, not even started and finished, although the monitor
  // is still attached.
  EXPECT_TRUE(recorder.events.empty());
}

TEST(SeparableFilter, MaskedVoxelPassesLeaveUnmaskedVoxels) {
  SeparableFilter<double> filter =
      filterOf(vectorOf<double>({1, 1, 1}), vectorOf<double>({1, 1, 1}), vectorOf<double>({1, 1, 1}));
  VoxelMatrix<double> v(3, 3, 3), zeros(3, 3, 3), ones(3, 3, 3);
  for (int k = 0; k < 3; ++k) v[k] = randomMatrix<double>(3, 3, 0, 9, unsigned(k + 20));
  zeros.fill(0);
  ones.fill(1);
  VoxelMatrix<double> masked(v);
  filter.setMask(zeros);
  filter.apply(masked);
  // With nothing masked in, no pass may write a voxel, although the kernels of ones would change
  // nearly every value.
  EXPECT_EQ(voxelValues(masked), voxelValues(v));
  // With every voxel masked in, a missing neighbour is its mirror partner: along a line of three
  // the ends take 2 x end + middle and the middle the sum.
  filter.setMask(ones);
  // The factor is exact in binary, so the result can be compared without a tolerance.
  filter.setMultiplyBy(0.5);
  VoxelMatrix<double> constant(3, 3, 3);
  constant.fill(2);
  filter.apply(constant);
  // Mirroring makes every sum of a constant three times its value, at the ends too: 2 becomes 6,
  // 18 and 54 over the three passes, and half of that is 27.
  EXPECT_EQ(voxelValues(constant), std::vector<long double>(27, 27));
}

TEST(SeparableFilter, EmptyMatricesAreLeftAlone) {
  // The kernels are still empty, which is refused for a matrix with samples, so apply has to
  // return for an empty matrix before it checks them.
  SeparableFilter<float> filter;
  PixelMatrix<float> empty;
  filter.apply(empty);
  EXPECT_EQ(empty.getSize1(), 0);
  // A matrix with rows but no columns counts as empty too and keeps its row count.
  PixelMatrix<float> noColumns(3, 0);
  filter.apply(noColumns);
  EXPECT_EQ(noColumns.getSize1(), 3);
}

TEST(SeparableFilter, RefusesKernelsThatDoNotFitAndMasksOfOtherSizes) {
  const char* where = "void SeparableFilterBase<T>::apply(PixelMatrix<T>&)";
  PixelMatrix<float> m = pixelsOf<float>(2, 3, {1, 2, 3, 4, 5, 6});
  struct Case {
    Vector<float> k1, k2;
    const char* what;
  };
  // The matrix has lines of 3 along its rows and 2 along its columns, so 5 elements are too many
  // for kernel 2 and 3 too many for kernel 1. An empty kernel fails as not odd, since its length
  // is 0.
  const Case cases[] = {
      {vectorOf<float>({1}), vectorOf<float>({1, 1, 1, 1, 1}),
       "The kernel is longer than the lines it runs along"},
      {vectorOf<float>({1, 1, 1}), vectorOf<float>({1}), "The kernel is longer than the lines it runs along"},
      {vectorOf<float>({1}), vectorOf<float>({1, 1}), "The kernel must have an odd number of elements"},
      {Vector<float>(), vectorOf<float>({1}), "The kernel must have an odd number of elements"}};
  for (const Case& c : cases) {
    SeparableFilter<float> filter = filterOf(c.k1, c.k2);
    expectError<SizeError>([&] { filter.apply(m); }, c.what, where);
    // The kernels are checked before either pass starts, so a fault in kernel 1 is found before
    // the row pass has altered the matrix.
    EXPECT_EQ(elementsOf(m), (std::vector<long double>{1, 2, 3, 4, 5, 6}));
  }
  // Kernels 1 and 2 fit; only kernel 3 is too long, with 3 elements for lines of 2 planes.
  SeparableFilter<float> filter =
      filterOf(vectorOf<float>({1}), vectorOf<float>({1}), vectorOf<float>({1, 1, 1}));
  VoxelMatrix<float> v(2, 3, 2);
  v.fill(1);
  expectError<SizeError>([&] { filter.apply(v); }, "The kernel is longer than the lines it runs along",
                         "void SeparableFilterBase<T>::apply(VoxelMatrix<T>&)");
  const PixelMatrix<float> small(2, 2);
  // Once a mask is set, apply hands the work to maskedApply, and the size error carries that
  // signature.
  filter.setMask(small);
  expectError<SizeError>([&] { filter.apply(m); }, "The mask and the matrix have different sizes",
                         "void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>&)");
  // Kernel 3 is still too long for this volume, so the message about the mask shows that sizes are
  // compared before kernel lengths.
  const VoxelMatrix<float> flat(2, 3, 1);
  filter.setMask(flat);
  expectError<SizeError>([&] { filter.apply(v); }, "The mask and the matrix have different sizes",
                         "void SeparableFilterBase<T>::maskedApply(VoxelMatrix<T>&)");
  SeparableFilter<float> unmasked;
  // Called directly, maskedApply asks for its mask through getMask, which throws when none is set
  // instead of falling back to the plain passes.
  expectError<UsageError>([&] { unmasked.maskedApply(m); }, "No mask is set",
                          "const PixelMatrix<T>& MaskPixelMatrixProcessing<T>::getMask() const");
}

}  // namespace
