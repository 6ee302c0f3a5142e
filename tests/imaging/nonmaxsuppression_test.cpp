// Non-maximum suppression and hysteresis: the four thinning rules on small cases and on the
// blurred edge of a disc of known radius, the magnitude-free form against the magnitude form,
// hysteresis against scipy's 8-connected labels, and the refused derivative sizes.
#include <cmath>
#include <functional>
#include <vector>

#include "core/sizeerror.h"
#include "imaging/gradientoperator.h"
#include "tests/common/testing.h"
#include "tests/imaging/filterfixtures_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace filtertest;
using namespace fixturetest;
using namespace pixeltest;

namespace {

template <class T>
using Operator = GradientOperator<T>;

// The first matrix holds the magnitude and is thinned in place; the other two are the derivatives
// along the columns and along the rows.
template <class T>
using Suppression = void (*)(PixelMatrix<T>&, const PixelMatrix<T>&, const PixelMatrix<T>&);

template <class T>
struct Variant {
  // Besides labelling failures, the name is built into the expected function signature of the size
  // errors, so it must be spelled like the method.
  const char* name;
  Suppression<T> suppress;
};

template <class T>
std::vector<Variant<T>> variants() {
  // The order matters: the test of two equal pixels looks up its expectations by position in this
  // list. The cast selects the overload with three matrices, since another takes two.
  return {{"nonmaxSuppression", &Operator<T>::nonmaxSuppression},
          {"nonmaxSuppressionN4", &Operator<T>::nonmaxSuppressionN4},
          {"nonmaxSuppressionN8", &Operator<T>::nonmaxSuppressionN8},
          {"fineNonmaxSuppression", static_cast<Suppression<T>>(&Operator<T>::fineNonmaxSuppression)}};
}

template <class T>
PixelMatrix<T> filled(int rows, int columns, T value) {
  PixelMatrix<T> m(rows, columns);
  m.fill(value);
  return m;
}

template <class T>
class SuppressionTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SuppressionTyped, RealTypes);

TYPED_TEST(SuppressionTyped, AStrictMaximumSurvivesEveryRuleInEveryDirection) {
  using T = TypeParam;
  // The 9 is the one interior pixel and exceeds all its neighbours, and border pixels are left as
  // they are, so the output must equal the input.
  const PixelMatrix<T> m = pixelsOf<T>(3, 3, {1, 2, 3, 4, 9, 5, 6, 7, 8});
  for (const Variant<T>& variant : variants<T>())
    for (int k = 0; k < 8; ++k) {
      // Steps of about 45 degrees starting near 17 degrees go once around the circle without
      // hitting an axis or a diagonal.
      const T angle = T(0.3 + k * 0.785);
      PixelMatrix<T> out(m);
      variant.suppress(out, filled<T>(3, 3, 9 * std::cos(angle)), filled<T>(3, 3, 9 * std::sin(angle)));
      EXPECT_EQ(elementsOf(out), elementsOf(m)) << variant.name << ", direction " << k;
    }
}

TYPED_TEST(SuppressionTyped, TwoEqualPixelsAlongTheGradient) {
  using T = TypeParam;
  // The two 6s are the interior pixels and lie next to each other along the gradient, so each rule
  // has to settle a tie.
  const PixelMatrix<T> m = pixelsOf<T>(3, 4, {1, 1, 1, 1, 1, 6, 6, 1, 1, 1, 1, 1});
  const PixelMatrix<T> gx = filled<T>(3, 4, 6), gy = filled<T>(3, 4, 0);
  // Which of the left and the right pixel stays.
  const bool left[] = {true, false, true, false}, right[] = {true, true, true, true};
  // Going by position, the first and third rules keep both pixels, while the second and fourth
  // keep the right one alone.
  const std::vector<Variant<T>> all = variants<T>();
  for (std::size_t v = 0; v < all.size(); ++v) {
    PixelMatrix<T> out(m);
    all[v].suppress(out, gx, gy);
    EXPECT_EQ(out(1, 1), left[v] ? 6 : 0) << all[v].name;
    EXPECT_EQ(out(1, 2), right[v] ? 6 : 0) << all[v].name;
  }
  // Here the matrix itself serves as the first derivative. With the other derivative zero, its
  // magnitude is the same matrix, so the tie must end as in the fine rule above.
  PixelMatrix<T> magnitudeFree(m);
  Operator<T>::fineNonmaxSuppression(magnitudeFree, gy);
  EXPECT_EQ(elementsOf(magnitudeFree), (std::vector<long double>{1, 1, 1, 1, 1, 0, 6, 1, 1, 1, 1, 1}));
}

TEST(Suppression, AZeroGradient) {
  const PixelMatrix<double> zero = filled<double>(3, 3, 0);
  // 0 / 0 fails every comparison of the interpolating rule, even beside larger pixels.
  PixelMatrix<double> out = filled<double>(3, 3, 7);
  // The centre is smaller than the 7s around it, so an ordinary comparison with a neighbour would
  // have removed it.
  out(1, 1) = 5;
  Operator<double>::nonmaxSuppression(out, zero, zero);
  EXPECT_EQ(out(1, 1), 5);
  // Both bilinear points fall on the pixel itself: the value ahead equals it and suppresses.
  out = zero;
  out(1, 1) = 5;
  Operator<double>::fineNonmaxSuppression(out, zero, zero);
  EXPECT_EQ(elementsOf(out), elementsOf(zero));
  // Without a magnitude, a zero gradient is a zero magnitude, which stays.
  PixelMatrix<double> gx = zero;
  Operator<double>::fineNonmaxSuppression(gx, zero);
  EXPECT_EQ(elementsOf(gx), elementsOf(zero));
}

// The blurred disc: Phi((R - rho) / sigma) around (ci, cj), whose gradient magnitude peaks on
// the circle rho = R; the derivatives are the exact ones.
struct Disc {
  static constexpr int size = 64;
  // The centre lies between pixels, which keeps rho above zero in the divisions below; the nearest
  // pixel, (32, 32), is 0.5 away. The circle spans about 12 to 52 in both directions, clear of the
  // border.
  static constexpr double ci = 32.3, cj = 31.6, radius = 19.5, sigma = 1.4;

  static void derivatives(PixelMatrix<double>& gx, PixelMatrix<double>& gy) {
    gx.setSize(size, size);
    gy.setSize(size, size);
    for (int i = 0; i < size; ++i)
      for (int j = 0; j < size; ++j) {
        const double rho = std::hypot(i - ci, j - cj), z = (radius - rho) / sigma;
        // This is the derivative of the profile by rho: the normal density at z, divided by sigma,
        // and negative because the disc gets darker outwards.
        const double slope = -std::exp(-0.5 * z * z) / (sigma * std::sqrt(2 * M_PI));
        // The chain rule splits the slope by direction: gx takes the column part and gy the row
        // part.
        gx(i, j) = slope * (j - cj) / rho;
        gy(i, j) = slope * (i - ci) / rho;
      }
  }
  static double offEdge(int i, int j) { return std::abs(std::hypot(i - ci, j - cj) - radius); }
};

TEST(Suppression, SurvivorsLieOnTheBlurredEdgeAllAroundIt) {
  PixelMatrix<double> gx, gy, m;
  Disc::derivatives(gx, gy);
  Operator<double>::norm(m, gx, gy);
  // The largest magnitude; a tenth of it serves below as the threshold for counting a pixel as a
  // survivor.
  const double peak = m.range()[1];
  std::vector<Variant<double>> all = variants<double>();
  // The form without a magnitude has a different signature, so a null pointer marks it and the
  // loop calls it directly.
  all.push_back({"fineNonmaxSuppression without magnitude", nullptr});
  for (const Variant<double>& variant : all) {
    PixelMatrix<double> out(m);
    if (variant.suppress) {
      variant.suppress(out, gx, gy);
    } else {
      // The first derivative is copied because this call overwrites it with the thinned magnitude.
      out = gx;
      Operator<double>::fineNonmaxSuppression(out, gy);
    }
    int survivors = 0;
    for (int i = 1; i < Disc::size - 1; ++i)
      for (int j = 1; j < Disc::size - 1; ++j)
        if (out(i, j) > 0.1 * peak) {
          ++survivors;
          EXPECT_LE(Disc::offEdge(i, j), 1.0) << variant.name << " at " << i << ", " << j;
        }
    // Every point of the circle has a survivor within a pixel and a half.
    for (int k = 0; k < 90; ++k) {
      // Steps of 4 degrees put the sample points about 1.4 pixels apart. Searching 2 pixels either
      // way from the truncated position covers the allowed distance of 1.5.
      const double t = k * 2 * M_PI / 90, pi = Disc::ci + Disc::radius * std::sin(t), pj = Disc::cj + Disc::radius * std::cos(t);
      bool near = false;
      for (int i = int(pi) - 2; i <= int(pi) + 2 && !near; ++i)
        for (int j = int(pj) - 2; j <= int(pj) + 2 && !near; ++j)
          near = out(i, j) > 0.1 * peak && std::hypot(i - pi, j - pj) <= 1.5;
      EXPECT_TRUE(near) << variant.name << " at angle " << k;
    }
    // Twice the circumference, about 245, so the edge may be less than two pixels thick on
    // average.
    EXPECT_LT(survivors, 2 * M_PI * Disc::radius * 2) << variant.name;
  }
}

TEST(Suppression, TheMagnitudeFreeFormEqualsTheMagnitudeForm) {
  // The sizes with fewer than 3 rows or columns have no interior pixel, so there both forms must
  // leave the plain magnitude.
  for (const auto& [rows, columns] : {std::pair<int, int>{17, 23}, {3, 5}, {2, 6}, {1, 7}, {5, 2}}) {
    // The two seeds differ by twice the row count, so the derivatives are not the same matrix.
    const PixelMatrix<float> gx = randomMatrix<float>(rows, columns, -20, 20, unsigned(rows * 7 + columns));
    const PixelMatrix<float> gy = randomMatrix<float>(rows, columns, -20, 20, unsigned(rows * 5 + columns));
    PixelMatrix<float> m, out(gx);
    Operator<float>::norm(m, gx, gy);
    Operator<float>::fineNonmaxSuppression(m, gx, gy);
    Operator<float>::fineNonmaxSuppression(out, gy);
    EXPECT_EQ(elementsOf(out), elementsOf(m)) << rows << " x " << columns;
  }
}

TEST(Suppression, ADerivativeThatIsTheMagnitudeItselfIsReadAsItWas) {
  const PixelMatrix<double> gx = randomMatrix<double>(9, 11, -9, 9, 3), gy = randomMatrix<double>(9, 11, -9, 9, 4);
  for (const Variant<double>& variant : variants<double>()) {
    PixelMatrix<double> alone(gx), shared(gx);
    variant.suppress(alone, gx, gy);
    // The magnitude and the first derivative are one object here. The result must be as if the
    // derivative had been copied before any pixel was changed.
    variant.suppress(shared, shared, gy);
    EXPECT_EQ(elementsOf(shared), elementsOf(alone)) << variant.name;
  }
  PixelMatrix<double> alone(gx), shared(gx);
  Operator<double>::fineNonmaxSuppression(alone, PixelMatrix<double>(gx));
  // One matrix stands for both derivatives, and again the result must match that of separate
  // copies.
  Operator<double>::fineNonmaxSuppression(shared, shared);
  EXPECT_EQ(elementsOf(shared), elementsOf(alone));
}

TEST(Suppression, DerivativesOfOtherSizesAreRefused) {
  const PixelMatrix<float> m = filled<float>(4, 5, 1), good = filled<float>(4, 5, 1), wide = filled<float>(4, 6, 1),
                           tall = filled<float>(5, 5, 1);
  const std::string tail = "(PixelMatrix<T>&,const PixelMatrix<T>&,const PixelMatrix<T>&)";
  for (const Variant<float>& variant : variants<float>())
    for (int k = 0; k < 2; ++k) {
      // One derivative at a time has the wrong size: first gx with a column too many, then gy with
      // a row too many.
      PixelMatrix<float> out(m);
      expectError<SizeError>([&] { variant.suppress(out, k == 0 ? wide : good, k == 0 ? good : tall); },
                             "The derivatives and the magnitude have different sizes",
                             std::string("static void GradientOperator<T>::") + variant.name + tail);
      // The sizes must be checked before any pixel is written, so a refused call leaves the matrix
      // untouched.
      EXPECT_EQ(elementsOf(out), elementsOf(m));
    }
  PixelMatrix<float> gx(m);
  expectError<SizeError>([&] { Operator<float>::fineNonmaxSuppression(gx, wide); },
                         "The two derivatives have different sizes",
                         "static void GradientOperator<T>::fineNonmaxSuppression(PixelMatrix<T>&,const PixelMatrix<T>&)");
  EXPECT_EQ(elementsOf(gx), elementsOf(m));
}

TEST(Hysteresis, AgreesWithScipyEightConnectedLabels) {
  const std::vector<PixelMatrix<double>> fixture = matrices<double>("hysteresis.txt");
  // The fixture comes in groups of three matrices: the low and high thresholds in the first row,
  // the input, and the expected result.
  for (std::size_t k = 0; k < fixture.size(); k += 3) {
    PixelMatrix<double> m = fixture[k + 1];
    Operator<double>::hysteresisThresholding(m, fixture[k](0, 0), fixture[k](0, 1));
    EXPECT_EQ(elementsOf(m), elementsOf(fixture[k + 2])) << "case " << k / 3;
  }
}

TEST(Hysteresis, SmallMatricesEqualThresholdsAndNegativeBorders) {
  // Two rows leave no interior pixel, so nothing changes, although 9 lies above the high threshold
  // and 0 below the low one.
  PixelMatrix<float> two = pixelsOf<float>(2, 3, {5, 1, 9, 0, 7, 3});
  const PixelMatrix<float> twoBefore(two);
  Operator<float>::hysteresisThresholding(two, 2, 4);
  EXPECT_EQ(elementsOf(two), elementsOf(twoBefore));
  // Of the interior pixels, 3 and 3.5 become 1 while 2.9 and 1 become 0: a value equal to the
  // threshold passes it. The border keeps its 9s.
  PixelMatrix<float> equal = pixelsOf<float>(4, 4, {9, 9, 9, 9, 9, 2.9f, 3, 9, 9, 3.5f, 1, 9, 9, 9, 9, 9});
  Operator<float>::hysteresisThresholding(equal, 3, 3);
  EXPECT_EQ(elementsOf(equal), (std::vector<long double>{9, 9, 9, 9, 9, 0, 1, 9, 9, 1, 0, 9, 9, 9, 9, 9}));
  // A weak chain that climbs from a strong pixel in the last interior row, and one that ends in
  // no strong pixel.
  PixelMatrix<float> chain = filled<float>(10, 7, 0);
  // The columns alternate between 2 and 1, so the pixels touch at corners and hold together under
  // 8-connectivity alone. A scan from the top meets the weak ones before the strong one in row 8.
  for (int i = 1; i < 9; ++i) chain(i, 1 + i % 2) = 4;
  chain(8, 1) = 7;
  chain(3, 5) = chain(4, 5) = 4;
  Operator<float>::hysteresisThresholding(chain, 3, 6);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(chain(i, 1 + i % 2), 1) << i;
  EXPECT_EQ(chain(8, 1), 1);
  // Interior results are 0 or 1, so a sum of zero means that both pixels were cleared.
  EXPECT_EQ(chain(3, 5) + chain(4, 5), 0);
  // A negative border value beside a strong pixel is not grown into.
  PixelMatrix<float> border = pixelsOf<float>(3, 3, {-1, -2, -1, -5, 8, -1, -1, -3, -1});
  // The centre is the one interior pixel and becomes 1; the negative values around it must come
  // through unchanged.
  Operator<float>::hysteresisThresholding(border, 2, 6);
  EXPECT_EQ(elementsOf(border), (std::vector<long double>{-1, -2, -1, -5, 1, -1, -1, -3, -1}));
}

}  // namespace
