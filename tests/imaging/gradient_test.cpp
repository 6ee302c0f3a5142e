// The Gaussian gradient: its kernels from their definition, magnitudes and angles of ramps,
// scipy's gaussian_gradient_magnitude, the voxel form, masks and refused sigmas.
#include <cmath>
#include <vector>

#include "core/rangeerror.h"
#include "imaging/gaussiangradient.h"
#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

template <class T>
class GaussianGradientTyped : public ::testing::Test {};
TYPED_TEST_SUITE(GaussianGradientTyped, RealTypes);

// g[k] = e_k / (1 + 2 sum e), d[h -+ k] = +- k e_k / sum j e_j, e_k = exp(-k^2 / (2 sigma^2)).
TYPED_TEST(GaussianGradientTyped, KernelsAreTheNormalisedGaussianAndItsDerivative) {
  using T = TypeParam;
  struct Case {
    T sigma;
    int h;
  };
  for (const Case& c : {Case{1, 2}, Case{3.5, 7}, Case{1.25, 3}, Case{0.5, 1}, Case{0.25, 1}, Case{2, 4}}) {
    GaussianGradient<T> gradient(c.sigma);
    EXPECT_EQ(gradient.getSigma(), c.sigma);
    long double sum = 1, moment = 0;
    for (int k = 1; k <= c.h; ++k) {
      const long double e = std::exp(-(long double)(k * k) / (2.0L * c.sigma * c.sigma));
      sum += 2 * e;
      moment += k * e;
    }
    // A square impulse response of 2h + 1 keeps every tap inside; one of 2h - 1 loses the ends.
    PixelMatrix<T> m(2 * c.h + 1, 2 * c.h + 1);
    m.fill(T(0));
    m(c.h, c.h) = T(1);
    PixelMatrix<T> gx(m), gy(m);
    gradient.hGradient(gx);
    gradient.vGradient(gy);
    const T tolerance = 8 * std::numeric_limits<T>::epsilon();
    for (int a = -c.h; a <= c.h; ++a)
      for (int b = -c.h; b <= c.h; ++b) {
        const long double ga = std::exp(-(long double)(a * a) / (2.0L * c.sigma * c.sigma)) / sum;
        const long double db = b * std::exp(-(long double)(b * b) / (2.0L * c.sigma * c.sigma)) / moment;
        // The response at offset b of an impulse convolved with d is d at b: -b e_b / moment.
        EXPECT_NEAR((long double)gx(c.h + a, c.h + b), -ga * db, tolerance)
            << c.sigma << ": " << a << ", " << b;
        EXPECT_NEAR((long double)gy(c.h + b, c.h + a), -ga * db, tolerance)
            << c.sigma << ": " << b << ", " << a;
      }
  }
}

TEST(GaussianGradient, WorkedKernelsInSinglePrecision) {
  GaussianGradient<float> gradient(1);
  PixelMatrix<float> m(5, 5);
  m.fill(0);
  m(2, 2) = 1;
  PixelMatrix<float> gy(m);
  gradient.vGradient(gy);
  // The response of the impulse is d[a] g[b]: rows smoothed, then columns differentiated.
  const float g[] = {0.05449f, 0.24420f, 0.40262f, 0.24420f, 0.05449f};
  const float d[] = {0.30856f, 0.69144f, 0, -0.69144f, -0.30856f};
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) EXPECT_NEAR(gy(a, b), d[a] * g[b], 2e-5f);
}

// Ramps of slope 1 with sigma 0.5 (derivative x[n + 1] - x[n - 1]): magnitude 2 and angles 0 and
// pi / 2 one pixel away from the borders.
TYPED_TEST(GaussianGradientTyped, RampsHaveMagnitudeTwoAndTheirDirection) {
  using T = TypeParam;
  GaussianGradient<T> gradient(T(0.5));
  PixelMatrix<T> across(6, 7), down(6, 7);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 7; ++j) {
      across(i, j) = T(j);
      down(i, j) = T(i);
    }
  PixelMatrix<T> acrossAngle(across), downAngle(down), norm(across);
  gradient.apply(across);
  gradient.norm(norm);
  gradient.angle(acrossAngle);
  gradient.apply(down);
  gradient.angle(downAngle);
  const T tolerance = 16 * std::numeric_limits<T>::epsilon();
  for (int i = 1; i < 5; ++i)
    for (int j = 1; j < 6; ++j) {
      EXPECT_NEAR(across(i, j), T(2), tolerance);
      EXPECT_NEAR(down(i, j), T(2), tolerance);
      EXPECT_NEAR(acrossAngle(i, j), T(0), tolerance);
      EXPECT_NEAR(downAngle(i, j), T(std::acos(-1.0L) / 2), tolerance);
    }
  EXPECT_EQ(elementsOf(norm), elementsOf(across));
}

TYPED_TEST(GaussianGradientTyped, ConstantsHaveNoGradientAwayFromTheBorders) {
  using T = TypeParam;
  GaussianGradient<T> gradient(T(1));
  PixelMatrix<T> m(9, 10);
  m.fill(T(5));
  m.setPixelCalibration(micrometres(2, 3));
  gradient.apply(m);
  EXPECT_TRUE(sameCalibration(m.getPixelCalibration(), micrometres(2, 3)));
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 10; ++j) {
      const bool inner = i >= 2 && i < 7 && j >= 2 && j < 8;
      if (inner) EXPECT_NEAR(m(i, j), T(0), 64 * std::numeric_limits<T>::epsilon()) << i << ", " << j;
      else EXPECT_GT(m(i, j), T(0)) << i << ", " << j;
    }
}

// scipy's magnitude scaled to our derivative normalisation, away from the borders.
TEST(GaussianGradient, AgreesWithScipyGaussianGradientMagnitude) {
  for (auto [name, sigma] : {std::pair{"gradient_sigma2", 2.0f}, {"gradient_sigma1", 1.0f}}) {
    PixelMatrix<float> m = readMatrix<float>(std::string(name) + "_in.txt");
    const PixelMatrix<double> expected = readMatrix<double>(std::string(name) + "_out.txt");
    GaussianGradient<float> gradient(sigma);
    gradient.apply(m);
    const int h = int(std::ceil(2 * sigma));
    for (int i = h; i < m.getSize1() - h; ++i)
      for (int j = h; j < m.getSize2() - h; ++j)
        EXPECT_NEAR(m(i, j), expected(i, j), 2e-4 * (1 + expected(i, j))) << name << ": " << i << ", " << j;
  }
}

// A ramp across the planes: the magnitude is 2 inside, from gradient3 alone.
TEST(GaussianGradient, VoxelMagnitudeCombinesTheThreeAxes) {
  GaussianGradient<double> gradient(0.5);
  VoxelMatrix<double> v(4, 5, 6);
  for (int k = 0; k < 6; ++k) v[k].fill(3.0 * k);
  Recorder recorder;
  gradient.addMonitor(recorder);
  gradient.apply(v);
  for (int k = 1; k < 5; ++k)
    for (int i = 1; i < 3; ++i)
      for (int j = 1; j < 4; ++j) EXPECT_NEAR(v(i, j, k), 6.0, 1e-12);
  EXPECT_TRUE(recorder.events.empty());
  VoxelMatrix<double> a = voxelsOf<double>(1, 1, 2, {3, 4}), b = voxelsOf<double>(1, 1, 2, {4, 0}),
                      c = voxelsOf<double>(1, 1, 2, {12, 3});
  GradientOperator<double>::norm(a, b, c);
  EXPECT_EQ(voxelValues(a), (std::vector<long double>{13, 5}));
}

// norm calls the virtual apply, so an operator that overrides apply is used by norm too.
TEST(GaussianGradient, NormIsTheVirtualApply) {
  struct Doubling : GaussianGradient<float> {
    Doubling() : GaussianGradient<float>(1) {}
    using GaussianGradient<float>::apply;
    void apply(PixelMatrix<float>& m) override { m *= 2.0f; }
  } doubling;
  PixelMatrix<float> m = pixelsOf<float>(1, 2, {1, 2});
  doubling.norm(m);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{2, 4}));
  PixelMatrix<float> out(5, 5);
  GradientOperator<float>::norm(out, pixelsOf<float>(1, 2, {3, 0}), pixelsOf<float>(1, 2, {4, -2}));
  EXPECT_EQ(elementsOf(out), (std::vector<long double>{5, 2}));
  GradientOperator<float>::angle(out, pixelsOf<float>(1, 2, {0, -1}), pixelsOf<float>(1, 2, {1, 0}));
  EXPECT_EQ(elementsOf(out), (std::vector<long double>{std::atan2(1.0f, 0.0f), std::atan2(0.0f, -1.0f)}));
}

// The operator's mask sends every derivative through the filters' masked passes, until unset.
TEST(GaussianGradient, MasksRestrictTheDerivativesUntilUnset) {
  GaussianGradient<double> gradient(0.5);
  const PixelMatrix<double> ramp = pixelsOf<double>(3, 5, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4});
  const PixelMatrix<double> mask = pixelsOf<double>(3, 5, {1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0});
  gradient.setMask(mask);
  PixelMatrix<double> m(ramp);
  gradient.hGradient(m);
  // Derivative (1, 0, -1), masked: a missing neighbour is its mirror partner, so the ends of the
  // masked run have none; the smoothing of the masked columns keeps constants; the unmasked
  // samples keep their values.
  const double masked[] = {0, 2, 0, 3, 4};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(m(i, j), masked[j], 1e-15) << i << ", " << j;
  static_cast<MaskPixelMatrixProcessing<double>&>(gradient).unsetMask();
  m = ramp;
  gradient.hGradient(m);
  const double plain[] = {1, 2, 2, 2, -3};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(m(1, j), plain[j], 1e-15) << j;
}

TEST(GaussianGradient, RefusesSigmasWithoutUsableKernels) {
  const char* where = "void GaussianGradient<T>::setSigma(const T)";
  const char* positive = "Sigma must be positive and give a kernel of fewer than 2^31 elements";
  for (float sigma : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e10f})
    expectError<RangeError>([&] { GaussianGradient<float> g(sigma); }, positive, where);
  GaussianGradient<float> gradient(1);
  expectError<RangeError>([&] { gradient.setSigma(0.01f); }, "Sigma is too small for the element type",
                          where);
  EXPECT_EQ(gradient.getSigma(), 1.0f);
  PixelMatrix<float> m(5, 5);
  m.fill(0);
  m(2, 2) = 1;
  gradient.vGradient(m);
  EXPECT_NEAR(m(0, 2), 0.30856f * 0.40262f, 2e-5f);
}

}  // namespace
