// Matrix resizing: the choice of strategy, nearest and bilinear enlargement and reduction against
// scipy's zoom and the exact resampling of an affine ramp, the box mean before a reduction,
// halving against numpy, calibrations, progress and the refused settings and sizes.
#include "imaging/matrixresize.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "core/sizeerror.h"
#include "core/valueerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/filterfixtures_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace fixturetest;
using namespace pixeltest;

namespace {

// The class is empty because each test builds its own matrices; it exists only so that the typed
// tests run once for each type in RealTypes.
template <class T>
class MatrixResizeTyped : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixResizeTyped, RealTypes);

// Rows come first and columns second, the order that setSize and the strategy methods expect. The
// values go in through a std::vector because Vector<int>(n) with a plain number makes a vector of
// n elements instead.
Vector<int> sizeOf(int rows, int columns) { return Vector<int>(std::vector<int>{rows, columns}); }

// The matrix comes in by value, so the caller's matrix stays as it was and the same input can
// serve several calls. The size checks do not stop the test, so a wrong size is reported and the
// matrix is still returned.
template <class T>
PixelMatrix<T> resized(PixelMatrix<T> m, int rows, int columns, InterpolationMode mode, bool lowPass = false) {
  MatrixResize<T> resize;
  resize.setSize(sizeOf(rows, columns));
  resize.setInterpolationMode(mode);
  resize.setLowPassFilteringEnabled(lowPass);
  resize.apply(m);
  EXPECT_EQ(m.getSize1(), rows);
  EXPECT_EQ(m.getSize2(), columns);
  return m;
}

// The ramp 3 i + 5 j + 1, which bilinear resampling reproduces exactly at every position.
template <class T>
PixelMatrix<T> ramp(int rows, int columns) {
  // The step is 3 from row to row and 5 from column to column, so a mix-up of the two axes changes
  // the result. A position halfway between two columns has the value halfway between theirs, for
  // example 3.5 between 1 and 6.
  PixelMatrix<T> m(rows, columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m(i, j) = T(3 * i + 5 * j + 1);
  return m;
}

TEST(MatrixResize, StartsWithAnEmptyNearestTargetAndRefusesBadSettings) {
  MatrixResize<float> resize;
  EXPECT_EQ(resize.getSize().getSize(), 2);
  EXPECT_EQ(resize.getSize()[0], 0);
  EXPECT_EQ(resize.getSize()[1], 0);
  EXPECT_EQ(resize.getInterpolationMode(), NearestInterpolation);
  EXPECT_FALSE(resize.isLowPassFilteringEnabled());
  resize.setSize(sizeOf(3, 4));
  // The object gets its own current size back, which must come through intact even if the argument
  // is the object's own vector.
  resize.setSize(resize.getSize());
  EXPECT_EQ(resize.getSize()[1], 4);
  // One element too few and one too many. The check after the loop shows that a refused size
  // leaves the former 3 x 4 in place.
  for (int n : {1, 3})
    expectError<SizeError>([&] { resize.setSize(Vector<int>(n)); }, "The size must hold two elements",
                           "void MatrixResize<T>::setSize(const Vector<int>&)");
  EXPECT_EQ(resize.getSize()[0], 3);
  // The value 2 lies just past the accepted modes, and the mode set before must survive the
  // refusal.
  expectError<ValueError>([&] { resize.setInterpolationMode(InterpolationMode(2)); }, "Unknown interpolation mode",
                          "void MatrixResize<T>::setInterpolationMode(InterpolationMode)");
  EXPECT_EQ(resize.getInterpolationMode(), NearestInterpolation);
}

TEST(MatrixResize, RefusesTargetsOfZeroOrLessAndMatricesWithoutElements) {
  const char* where = "void MatrixResize<T>::apply(PixelMatrix<T>&)";
  PixelMatrix<float> m = ramp<float>(3, 3), empty;
  // The untouched default of 0 x 0, a single zero axis and a single negative axis: one bad axis is
  // enough for a refusal, whatever the other holds.
  for (const Vector<int>& size : {sizeOf(0, 0), sizeOf(2, 0), sizeOf(-1, 4)}) {
    MatrixResize<float> resize;
    resize.setSize(size);
    expectError<SizeError>([&] { resize.apply(m); }, "The target size must be positive", where);
  }
  MatrixResize<float> resize;
  resize.setSize(sizeOf(2, 2));
  // The target of 2 x 2 is valid here, so the missing elements are the only possible reason for
  // the error.
  expectError<SizeError>([&] { resize.apply(empty); }, "Cannot resize a matrix without elements", where);
  // The same matrix went through every refused target above and must still hold its first values.
  EXPECT_EQ(elementsOf(m), elementsOf(ramp<float>(3, 3)));
}

TYPED_TEST(MatrixResizeTyped, EnlargesTwoByTwoToThreeByThreeWithProgress) {
  using T = TypeParam;
  // With 1, 2, 4 and 8 the means below are 1.5, 2.5, 3.75, 5 and 6. Binary floating point holds
  // them exactly, so the test can compare for equality.
  const T a = 1, b = 2, c = 4, d = 8;
  const PixelMatrix<T> m = pixelsOf<T>(2, 2, {a, b, c, d});
  // The step is (2 - 1) / (3 - 1) = 0.5, which puts the three samples at 0, 0.5 and 1. The tie at
  // 0.5 goes to the lower index, so the middle row and column repeat the first.
  EXPECT_EQ(elementsOf(resized(m, 3, 3, NearestInterpolation)), (std::vector<long double>{a, a, b, a, a, b, c, c, d}));
  MatrixResize<T> resize;
  resize.setSize(sizeOf(3, 3));
  resize.setInterpolationMode(BilinearInterpolation);
  Recorder recorder;
  resize.addMonitor(recorder);
  PixelMatrix<T> bilinear(m);
  bilinear.setPixelCalibration(micrometres(2, 3));
  resize.apply(bilinear);
  EXPECT_EQ(elementsOf(bilinear), (std::vector<long double>{a, (a + b) / 2, b, (a + c) / 2, (a + b + c + d) / 4,
                                                            (b + d) / 2, c, (c + d) / 2, d}));
  // An enlargement of both axes reports its steps and, as checked next, keeps the calibration. A
  // reduction does neither.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/5", "2/5", "3/5", "4/5", "5/5", "finished"}));
  EXPECT_TRUE(sameCalibration(bilinear.getPixelCalibration(), micrometres(2, 3)));
}

TYPED_TEST(MatrixResizeTyped, ReducesFromTheStartOfEachAxisAndResetsTheCalibration) {
  using T = TypeParam;
  PixelMatrix<T> m = randomMatrix<T>(4, 4, 0, 99, 3);
  m.setPixelCalibration(micrometres(2, 3));
  // The step is 4 / 2 = 2 without an offset of half a sample, so the positions are 0 and 2 on both
  // axes. They fall on whole samples, where bilinear weights leave a single element, so both modes
  // must give these four values.
  const std::vector<long double> kept{m(0, 0), m(0, 2), m(2, 0), m(2, 2)};
  MatrixResize<T> resize;
  Recorder recorder;
  resize.addMonitor(recorder);
  resize.setSize(sizeOf(2, 2));
  for (InterpolationMode mode : {NearestInterpolation, BilinearInterpolation}) {
    PixelMatrix<T> r(m);
    resize.setInterpolationMode(mode);
    resize.apply(r);
    EXPECT_EQ(elementsOf(r), kept);
    // After a reduction the calibration equals a default one, not the one set above or a scaled
    // form of it.
    EXPECT_TRUE(sameCalibration(r.getPixelCalibration(), PixelCalibration()));
  }
  // The recorder listened through both modes, so this covers the nearest and the bilinear
  // reduction.
  EXPECT_TRUE(recorder.events.empty());
  // The step is 3 / 2 = 1.5: the second sample lies halfway between 4 and 10 and gives 7. The axis
  // of one row keeps its size.
  const PixelMatrix<T> row = pixelsOf<T>(1, 3, {2, 4, 10});
  EXPECT_EQ(elementsOf(resized(row, 1, 2, BilinearInterpolation)), (std::vector<long double>{2, 7}));
}

TYPED_TEST(MatrixResizeTyped, BilinearResamplingReproducesARamp) {
  using T = TypeParam;
  struct Case {
    int r0, c0, r1, c1;
  };
  // Enlargements, reductions and mixed resizes, by whole and broken ratios.
  for (const Case& c : {Case{5, 7, 9, 16}, Case{30, 40, 7, 9}, Case{12, 9, 12, 4}, Case{6, 20, 11, 5},
                        Case{31, 3, 8, 10}}) {
    const PixelMatrix<T> out = resized(ramp<T>(c.r0, c.c0), c.r1, c.c1, BilinearInterpolation);
    // A growing axis maps its last sample onto the last source sample, with the step (n0 - 1) /
    // (n1 - 1); 5 to 9 rows gives 4 / 8 = 0.5. Any other axis uses n0 / n1, so 12 to 12 gives 1. A
    // growing axis has at least two target samples, so the divisor is never zero.
    const bool growsRows = c.r1 > c.r0, growsColumns = c.c1 > c.c0;
    const float rr = growsRows ? float(c.r0 - 1) / float(c.r1 - 1) : float(c.r0) / float(c.r1);
    const float rc = growsColumns ? float(c.c0 - 1) / float(c.c1 - 1) : float(c.c0) / float(c.c1);
    for (int i = 0; i < c.r1; ++i)
      for (int j = 0; j < c.c1; ++j) {
        // The positions are computed in float, so that they round as single precision does. The
        // last sample of a growing axis is set to the last source index directly, because the
        // rounded product may miss it slightly.
        const double y = growsRows && i == c.r1 - 1 ? c.r0 - 1 : double(float(i) * rr);
        const double x = growsColumns && j == c.c1 - 1 ? c.c0 - 1 : double(float(j) * rc);
        // The tolerance is relative. The ramp is at least 1 everywhere, so it never shrinks to
        // zero.
        EXPECT_NEAR(double(out(i, j)), 3 * y + 5 * x + 1, 2e-4 * (3 * y + 5 * x + 1))
            << c.r0 << " x " << c.c0 << " to " << c.r1 << " x " << c.c1 << " at " << i << ", " << j;
      }
  }
}

TEST(MatrixResize, BilinearEnlargementAgreesWithScipyZoom) {
  const std::vector<PixelMatrix<double>> fixture = matrices<double>("zoom_bilinear.txt");
  // The fixture holds pairs: an input at each even index and its expected enlargement right after
  // it, whose size also serves as the target.
  for (std::size_t k = 0; k < fixture.size(); k += 2) {
    const PixelMatrix<double>& expected = fixture[k + 1];
    const PixelMatrix<double> out =
        resized(fixture[k], expected.getSize1(), expected.getSize2(), BilinearInterpolation);
    for (int i = 0; i < out.getSize1(); ++i)
      for (int j = 0; j < out.getSize2(); ++j) EXPECT_NEAR(out(i, j), expected(i, j), 1e-5) << k << ": " << i << ", " << j;
  }
}

TEST(MatrixResize, NearestEnlargementOfAnAxisOfOneSampleKeepsIt) {
  // The long axis has the step 2 / 4 = 0.5 and the positions 0, 0.5, 1, 1.5 and 2, which take the
  // samples 0, 0, 1, 1 and 2. The column below repeats this for the other axis.
  const PixelMatrix<float> row = pixelsOf<float>(1, 3, {4, 5, 6});
  EXPECT_EQ(elementsOf(resized(row, 1, 5, NearestInterpolation)), (std::vector<long double>{4, 4, 5, 5, 6}));
  const PixelMatrix<float> column = pixelsOf<float>(3, 1, {4, 5, 6});
  EXPECT_EQ(elementsOf(resized(column, 5, 1, NearestInterpolation)), (std::vector<long double>{4, 4, 5, 5, 6}));
  // Growing from one sample makes the step (1 - 1) / (n - 1) = 0, so every position is 0. Bilinear
  // mode has no second sample to mix in here and must still give 7.
  const PixelMatrix<float> one = pixelsOf<float>(1, 1, {7});
  for (InterpolationMode mode : {NearestInterpolation, BilinearInterpolation})
    EXPECT_EQ(elementsOf(resized(one, 3, 4, mode)), std::vector<long double>(12, 7)) << mode;
}

TEST(MatrixResize, BilinearReductionStaysInsideRowsWhoseLastPositionRoundsUp) {
  // 3226 x 3228 / 3227 rounds to 3227 in single precision: the sample after it would be 3228.
  for (const auto& [rows, columns, r1, c1] : {std::array<int, 4>{1, 3228, 1, 3227}, std::array<int, 4>{3228, 1, 3227, 1},
                                              std::array<int, 4>{2, 3281, 1, 3280}}) {
    const PixelMatrix<float> out = resized(ramp<float>(rows, columns), r1, c1, BilinearInterpolation);
    const float rr = float(rows) / float(r1), rc = float(columns) / float(c1);
    for (int i = 0; i < r1; ++i)
      for (int j = 0; j < c1; ++j) {
        // The tolerance below is absolute: the values reach about 16400, where neighbouring floats
        // lie up to 0.002 apart.
        const double expected = 3.0 * (float(i) * rr) + 5.0 * (float(j) * rc) + 1;
        // A fatal check stops at the first bad sample instead of printing thousands of failures.
        ASSERT_NEAR(out(i, j), expected, 2e-2) << i << ", " << j;
      }
  }
}

TEST(MatrixResize, LowPassReductionIsTheBoxMean) {
  const PixelMatrix<double> m = randomMatrix<double>(12, 12, 0, 100, 9);
  // 4 x 4 to 2 x 2: h = 2, every sample a border sample, so 25 x / 25.
  const PixelMatrix<double> small = randomMatrix<double>(4, 4, 0, 100, 2);
  EXPECT_EQ(elementsOf(resized(small, 2, 2, NearestInterpolation, true)),
            elementsOf(resized(small, 2, 2, NearestInterpolation, false)));
  // 12 x 12 to 4 x 4: h = 3, the 7 x 7 mean at samples 3 i, 3 j inside the border.
  const PixelMatrix<double> out = resized(m, 4, 4, NearestInterpolation, true);
  // The samples lie at 0, 3, 6 and 9. Only 3 and 6 have a full window, 0 to 6 and 3 to 9; the
  // window at 9 would reach 12, past the last index 11.
  for (int i : {1, 2})
    for (int j : {1, 2}) {
      double sum = 0;
      for (int a = 3 * i - 3; a <= 3 * i + 3; ++a)
        for (int b = 3 * j - 3; b <= 3 * j + 3; ++b) sum += m(a, b);
      EXPECT_NEAR(out(i, j), sum / 49, 1e-12) << i << ", " << j;
    }
  // The corner is a border sample and keeps its own value, up to rounding.
  EXPECT_NEAR(out(0, 0), m(0, 0), 1e-12);
}

TEST(MatrixResize, MixedResizeReducesThenEnlargesWithoutProgress) {
  const PixelMatrix<double> m = randomMatrix<double>(4, 2, 0, 50, 4);
  for (InterpolationMode mode : {NearestInterpolation, BilinearInterpolation}) {
    MatrixResize<double> resize;
    Recorder recorder;
    resize.addMonitor(recorder);
    resize.setInterpolationMode(mode);
    // The rows shrink from 4 to 2 while the columns grow from 2 to 4. The expected result goes
    // through 2 x 2, which fixes the order: reduce first, then enlarge.
    resize.setSize(sizeOf(2, 4));
    PixelMatrix<double> mixed(m);
    mixed.setPixelCalibration(micrometres(1, 2));
    resize.apply(mixed);
    EXPECT_EQ(elementsOf(mixed), elementsOf(resized(resized(m, 2, 2, mode), 2, 4, mode)));
    // The reduction inside a mixed resize decides the outcome: the calibration is reset, and the
    // enlarging half reports no progress either.
    EXPECT_TRUE(sameCalibration(mixed.getPixelCalibration(), PixelCalibration()));
    EXPECT_TRUE(recorder.events.empty());
  }
}

TEST(MatrixResize, AMatrixOfTheTargetSizeIsLeftAlone) {
  PixelMatrix<float> m = ramp<float>(3, 5);
  m.setPixelCalibration(micrometres(2, 2));
  // The low pass is on, yet nothing may be smoothed when the size already fits, and the
  // calibration stays too.
  const PixelMatrix<float> out = resized(m, 3, 5, BilinearInterpolation, true);
  EXPECT_EQ(elementsOf(out), elementsOf(m));
  EXPECT_TRUE(sameCalibration(out.getPixelCalibration(), micrometres(2, 2)));
}

TEST(MatrixResize, StrategiesAndKernelsRefuseSizesThatDoNotFit) {
  MatrixResize<float> resize;
  PixelMatrix<float> m = ramp<float>(3, 4);
  const std::string tail = "(PixelMatrix<T>&,const Vector<int>&,const Vector<int>&)";
  const std::string what = "The sizes do not fit the matrix";
  using Member = void (MatrixResize<float>::*)(PixelMatrix<float>&, const Vector<int>&, const Vector<int>&);
  struct Case {
    Member member;
    const char* name;
    Vector<int> from, to;
  };
  // The matrix is 3 x 4. Some cases state a current size other than that, some ask a reduction to
  // grow an axis, such as 3 to 4 rows, one has a target of zero rows and the last passes a target
  // of three elements.
  const Case cases[] = {
      {&MatrixResize<float>::reduction, "reduction", sizeOf(3, 4), sizeOf(4, 4)},
      {&MatrixResize<float>::reduction, "reduction", sizeOf(2, 4), sizeOf(1, 1)},
      {&MatrixResize<float>::mixedResize, "mixedResize", sizeOf(3, 4), sizeOf(0, 5)},
      {&MatrixResize<float>::enlargement, "enlargement", sizeOf(3, 5), sizeOf(4, 6)},
      {&MatrixResize<float>::enlargementUsingNearestInterpolation, "enlargementUsingNearestInterpolation",
       sizeOf(2, 2), sizeOf(4, 4)},
      {&MatrixResize<float>::enlargementUsingBilinearInterpolation, "enlargementUsingBilinearInterpolation",
       sizeOf(4, 2), sizeOf(3, 4)},
      {&MatrixResize<float>::reductionUsingNearestInterpolation, "reductionUsingNearestInterpolation",
       sizeOf(3, 4), sizeOf(3, 5)},
      {&MatrixResize<float>::reductionUsingBilinearInterpolation, "reductionUsingBilinearInterpolation",
       sizeOf(3, 4), Vector<int>(3)}};
  for (const Case& c : cases)
    expectError<SizeError>([&] { (resize.*c.member)(m, c.from, c.to); }, what,
                           std::string("void MatrixResize<T>::") + c.name + tail);
  // Here the current size is right but the rows would shrink from 3 to 2. The error comes from
  // pasting into the smaller matrix and so has another text and origin, and the matrix must still
  // be intact afterwards.
  expectError<SizeError>([&] { resize.enlargement(m, sizeOf(3, 4), sizeOf(2, 5)); },
                         "Cannot paste matrix at specified position", "void Matrix<T>::paste(...)");
  EXPECT_EQ(elementsOf(m), elementsOf(ramp<float>(3, 4)));
}

TEST(MatrixResize, HalvingTakesTheFloorOfTwoByTwoMeans) {
  const std::vector<PixelMatrix<unsigned char>> fixture = matrices<unsigned char>("halving.txt");
  MatrixResize<float> resize;
  Recorder recorder;
  resize.addMonitor(recorder);
  // The element type of the halved matrix is independent of the resizer's: a MatrixResize<float>
  // halves unsigned char pixels.
  PixelMatrix<unsigned char> m = fixture[0];
  m.setPixelCalibration(micrometres(3, 3));
  resize.halve(m);
  EXPECT_EQ(elementsOf(m), elementsOf(fixture[4]));
  EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), PixelCalibration()));
  // Halving announces its start and end but no steps between them.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished"}));
  // Sizes are halved rounding down: 5 x 3 becomes 2 x 1, and a single row becomes zero rows, which
  // leaves a matrix without elements and raises no error.
  PixelMatrix<unsigned char> odd(5, 3), thin(1, 6);
  odd.fill(9);
  thin.fill(9);
  resize.halve(odd);
  resize.halve(thin);
  EXPECT_EQ(odd.getSize1(), 2);
  EXPECT_EQ(odd.getSize2(), 1);
  EXPECT_EQ(thin.getSize1() * thin.getSize2(), 0);
}

TEST(MatrixResize, HalvingWhenCanceledCutsWithoutAveraging) {
  PixelMatrix<unsigned char> m = randomMatrix<unsigned char>(6, 8, 0, 255, 11);
  const PixelMatrix<unsigned char> before(m);
  MatrixResize<float> resize;
  Recorder recorder;
  resize.addMonitor(recorder);
  // The request comes before the call and is still in force when halve runs.
  resize.cancel();
  resize.halve(m);
  ASSERT_EQ(m.getSize1(), 3);
  ASSERT_EQ(m.getSize2(), 4);
  // The size is halved all the same, but the elements are the top left corner of the input, not
  // means, so a caller cannot tell a canceled result by its size.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m(i, j), before(i, j));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "canceled"}));
}

}  // namespace
