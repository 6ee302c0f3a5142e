/*
 * Fits thin plate spline warps in the plane and in space to pairs of source and target vertices,
 * then checks the mapped points, the coefficients, the kernels and the errors. A fit solves for a
 * displacement, made of kernel weights, a linear part and a constant; eval returns that
 * displacement and apply adds it to the point. The fit has to come before any useful apply, since
 * an unfitted warp moves nothing, and a failed fit keeps the previous one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "geometry/thinplatesplinewarp2d.h"
#include "geometry/thinplatesplinewarp3d.h"
#include "tests/common/testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

template <class T>
Vector<T> pointFrom(const std::vector<double>& row) {
  Vector<T> x(int(row.size()));
  for (int k = 0; k < x.getSize(); ++k) x[k] = T(row[std::size_t(k)]);
  return x;
}

template <class T>
class ThinPlateSplineTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ThinPlateSplineTyped, RealTypes);

// Off the centres the splines agree with scipy's interpolators of the same kernels (up to their
// sign and scale, which leave the interpolant alone); at the centres they give the targets.
TYPED_TEST(ThinPlateSplineTyped, InterpolatesLikeScipy) {
  using T = TypeParam;
  const Fixture fixture = readFixture("thin_plate_splines.txt");
  ThinPlateSplineWarp3D<T> space;
  ThinPlateSplineWarp2D<T> plane;
  // Both warps are driven through their common base; the string is the prefix of the fixture's
  // keys, as in d3.source.
  const std::vector<std::pair<std::string, RadialBasisFunctionWarp<T>*>> cases = {{"d3", &space},
                                                                                  {"d2", &plane}};
  const double tolerance = std::is_same_v<T, float> ? 2e-3 : 1e-8;
  for (const auto& [d, warp] : cases) {
    SCOPED_TRACE(d);
    const Vertices<T> source = verticesFrom<T>(fixture.at(d + ".source"));
    const Vertices<T> target = verticesFrom<T>(fixture.at(d + ".target"));
    warp->fit(source, target);
    const std::vector<std::vector<double>>& queries = fixture.at(d + ".queries");
    const std::vector<std::vector<double>>& warped = fixture.at(d + ".warped");
    for (std::size_t q = 0; q < queries.size(); ++q) {
      Vector<T> x = pointFrom<T>(queries[q]);
      warp->apply(x);
      for (int k = 0; k < x.getSize(); ++k)
        EXPECT_NEAR(double(x[k]), warped[q][std::size_t(k)], tolerance);
    }
    for (int i = 0; i < source.getNumVertices(); ++i) {
      Vector<T> x = source[i];
      warp->apply(x);
      for (int k = 0; k < x.getSize(); ++k)
        EXPECT_NEAR(double(x[k]), double(target[i][k]), tolerance);
    }
  }
}

TEST(ThinPlateSpline, ItselfAndATranslationGiveNoKernelWeights) {
  const Vertices<double> source =
      vertexSet<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 0, 1}}, 3);
  ThinPlateSplineWarp3D<double> warp;
  warp.fit(source, source);
  const Matrix<double>& c = warp.getCoefficients();
  // One row per coordinate; the columns are 6 kernel weights, one per centre, then 3 linear terms
  // and 1 constant. Fitting the source to itself gives zeros even in the linear columns, because
  // the coefficients describe the displacement and not the mapped position.
  ASSERT_EQ(c.getSize1(), 3);
  ASSERT_EQ(c.getSize2(), 6 + 3 + 1);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 10; ++j) EXPECT_NEAR(c[k][j], 0, 1e-12);

  Vertices<double> shifted(source);
  // The copy shares its pool with source; without detach the translation would move the source too
  // and the fit would see no displacement.
  shifted.detach();
  shifted.translate(point<double>({2, -3, 0.5}));
  warp.fit(source, shifted);
  const Vector<double> shift = point<double>({2, -3, 0.5});
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(warp.getCoefficients()[k][j], 0, 1e-12);
    EXPECT_NEAR(warp.getCoefficients()[k][9], shift[k], 1e-12);
  }
  // With zero weights the shift holds far from the centres as well: (40, 50, -60) plus (2, -3,
  // 0.5) is (42, 47, -59.5).
  Vector<double> far = point<double>({40, 50, -60});
  warp.apply(far);
  EXPECT_NEAR(far[0], 42, 1e-10);
  EXPECT_NEAR(far[1], 47, 1e-10);
  EXPECT_NEAR(far[2], -59.5, 1e-10);
}

TEST(ThinPlateSpline, ThePlaneKernelAroundItsZeros) {
  const ThinPlateSplineWarp2D<double> plane;
  const Vector<double> origin = point<double>({0, 0});
  const auto at = [&](double x) { return plane.rbf(origin, point<double>({x, 0})); };
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(at(3e-8), 0);  // r^2 = 9e-16, below epsilon
  EXPECT_LT(at(0.5), 0);
  // The kernel is r^2 log(r^2), so it is negative below r = 1 and zero at r = 1, where the
  // logarithm vanishes. Near r = 0 the logarithm has no finite value, hence the cut to zero.
  EXPECT_DOUBLE_EQ(at(0.5), 0.25 * std::log(0.25));
  EXPECT_EQ(at(1), 0);
  EXPECT_DOUBLE_EQ(at(2), 4 * std::log(4.0));
  const ThinPlateSplineWarp3D<double> space;
  EXPECT_DOUBLE_EQ(space.rbf(point<double>({1, 2, 3}), point<double>({4, 6, 3})), 5);
}

TEST(ThinPlateSpline, TheFitKeepsItsOwnCentres) {
  Vertices<double> source = vertexSet<double>({{0, 0}, {3, 0}, {0, 3}, {2, 2}, {4, 4}});
  Vertices<double> target(source);
  target.detach();
  // The other vertices stay put and three of them are not collinear, so no affine map explains
  // this move and the kernel weights cannot all vanish. The result then depends on the centres.
  target[3] = point<double>({2.5, 1.5});
  ThinPlateSplineWarp2D<double> warp;
  warp.fit(source, target);
  const Vector<double> before = warp.eval(point<double>({1, 1}));
  source.translate(point<double>({10, 10}));
  // Mapping the source itself would disturb the warp midway if its centres still shared the
  // source's pool.
  warp.apply(source);
  const Vector<double> after = warp.eval(point<double>({1, 1}));
  EXPECT_EQ(before, after);
}

TEST(ThinPlateSplineErrors, SingularSystemsAndSizes) {
  const char* fitWhere = "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
  const Vertices<double> source = vertexSet<double>({{0, 0}, {3, 0}, {0, 3}, {2, 2}});
  Vertices<double> shifted(source);
  shifted.detach();
  shifted.translate(point<double>({1, 1}));
  ThinPlateSplineWarp2D<double> warp;
  Vector<double> x = point<double>({5, 5});
  // Before a fit the displacement is zero, so apply leaves the point alone.
  EXPECT_EQ(warp.eval(x), point<double>({0, 0}));
  warp.apply(x);
  EXPECT_EQ(x, point<double>({5, 5}));

  warp.fit(source, shifted);
  // A repeated centre gives two equal equations, collinear centres leave the linear part
  // undetermined, and an empty set gives no equations for it.
  const Vertices<double> twice = vertexSet<double>({{0, 0}, {3, 0}, {0, 3}, {0, 3}});
  const Vertices<double> line = vertexSet<double>({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  const Vertices<double> none(2, 0, 0, 0);
  for (const Vertices<double>* singular : {&twice, &line, &none}) {
    try {
      warp.fit(*singular, *singular);
      ADD_FAILURE() << "no error";
    } catch (const MathError& error) {
      EXPECT_EQ(error.getWhat(), "This matrix is singular");
      EXPECT_EQ(error.getWhere(), "int SquareMatrix<T>::luDecomp(...)");
    }
  }
  const Vertices<double> spatialTarget =
      vertexSet<double>({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {2, 2, 0}}, 3);
  expectError<SizeError>([&] { warp.fit(source, spatialTarget); },
                         "The two vectors have different sizes",
                         "Vector<T> Vector<T>::operator-(const Vector&) const");
  const Vertices<double> shorter = vertexSet<double>({{0, 0}});
  expectError<SizeError>([&] { warp.fit(source, shorter); },
                         "The target holds fewer vertices than the source", fitWhere);
  // The three singular fits and the two refused targets left the earlier fit in force: (5, 5)
  // still moves by (1, 1) to (6, 6).
  warp.apply(x);
  EXPECT_NEAR(x[0], 6, 1e-12);
  EXPECT_NEAR(x[1], 6, 1e-12);
  Vector<double> spatial = point<double>({1, 2, 3});
  expectError<SizeError>([&] { warp.eval(spatial); }, "The two vectors have different sizes",
                         "T Vector<T>::sdistance(const Vector&) const");
}

}  // namespace
