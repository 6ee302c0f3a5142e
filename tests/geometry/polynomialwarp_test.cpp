/*
 * Checks the polynomial warp, which is fitted from source vertices to target vertices and then
 * moves points in place. The usual order is setDegree, fit, apply; the degree is taken up by the
 * fit. Results are held against stored least-squares fits, against affine maps and translations
 * that low degrees reproduce, and against the identity and a mirror for the validity checks. The
 * last tests cover refitting and errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/sizeerror.h"
#include "core/valueerror.h"
#include "geometry/polynomialwarp.h"
#include "tests/common/testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

template <class T>
class PolynomialWarpTyped : public ::testing::Test {};
TYPED_TEST_SUITE(PolynomialWarpTyped, RealTypes);

// The least-squares fits of degrees 0 to 3 agree with numpy's on the monomial design matrix.
TYPED_TEST(PolynomialWarpTyped, MatchesTheLeastSquaresPolynomialsOfNumpy) {
  using T = TypeParam;
  // Fixture keys combine the dimension and the content, such as "d2.source" or "d3.degree1", and
  // each key gives a list of rows.
  const Fixture fixture = readFixture("polynomial_warps.txt");
  for (const std::string d : {"d2", "d3"}) {
    const Vertices<T> source = verticesFrom<T>(fixture.at(d + ".source"));
    const Vertices<T> target = verticesFrom<T>(fixture.at(d + ".target"));
    const std::vector<std::vector<double>>& queries = fixture.at(d + ".queries");
    for (int degree = 0; degree <= 3; ++degree) {
      SCOPED_TRACE(d + " degree " + std::to_string(degree));
      PolynomialWarp<T> warp;
      warp.setDegree(degree);
      warp.fit(source, target);
      EXPECT_EQ(warp.getDimension(), int(queries[0].size()));
      const double tolerance = std::is_same_v<T, float> ? 2e-3 : 1e-9;
      const std::vector<std::vector<double>>& expected =
          fixture.at(d + ".degree" + std::to_string(degree));
      for (std::size_t q = 0; q < queries.size(); ++q) {
        // The point is converted to T and overwritten by apply, so a fresh one is made for each
        // query. Row q of the expected values belongs to query q.
        Vector<T> x(int(queries[q].size()));
        for (int k = 0; k < x.getSize(); ++k) x[k] = T(queries[q][std::size_t(k)]);
        warp.apply(x);
        for (int k = 0; k < x.getSize(); ++k)
          EXPECT_NEAR(double(x[k]), expected[q][std::size_t(k)], tolerance);
      }
    }
  }
}

TYPED_TEST(PolynomialWarpTyped, ReproducesAnAffineTargetAndATranslation) {
  using T = TypeParam;
  const Vertices<T> source = vertexSet<T>({{0, 0}, {4, 1}, {1, 3}, {5, 5}, {-2, 2}});
  Vertices<T> affine(source);
  // Detached before it is transformed, so that the source keeps its coordinates for the fit and
  // the comparison.
  affine.detach();
  SquareMatrix<T> a(2);
  a[0][0] = T(1.5), a[0][1] = T(-0.5), a[1][0] = T(0.25), a[1][1] = T(0.8);
  affine.multiply(a);
  affine.translate(point<T>({T(3), T(-1)}));
  const double tolerance = std::is_same_v<T, float> ? 1e-4 : 1e-10;
  PolynomialWarp<T> warp;
  // The degree is not set here, so the default has to be enough to reproduce an affine map.
  warp.fit(source, affine);
  for (int i = 0; i < source.getNumVertices(); ++i) {
    Vector<T> x = source[i];
    warp.apply(x);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(double(x[k]), double(affine[i][k]), tolerance);
  }
  // Degree 0 reproduces a translation because the polynomials describe the displacement, not the
  // target position: a constant position would send all points to one place. The shift (2, 7)
  // takes (-10, 20) to (-8, 27).
  for (int degree : {0, 1}) {
    Vertices<T> shifted(source);
    shifted.detach();
    shifted.translate(point<T>({T(2), T(7)}));
    warp.setDegree(degree);
    warp.fit(source, shifted);
    Vector<T> x = point<T>({T(-10), T(20), T(5)});
    warp.apply(x);
    EXPECT_NEAR(double(x[0]), -8, tolerance);
    EXPECT_NEAR(double(x[1]), 27, tolerance);
    EXPECT_EQ(x[2], T(5));  // beyond the fitted dimension
  }
}

TEST(PolynomialWarp, OntoItselfMovesNothingAndIsValidEverywhere) {
  const Vertices<double> source =
      vertexSet<double>({{0, 0}, {1, 0}, {0, 1}, {2, 3}, {-1, 2}, {3, -1}, {1.5, 0.5}});
  PolynomialWarp<double> warp;
  // Before any fit the warp is the identity, so the point must come back exactly equal, and it
  // counts as valid.
  Vector<double> x = point<double>({3, 4});
  warp.apply(x);
  EXPECT_EQ(x, point<double>({3, 4}));
  EXPECT_TRUE(warp.isValidAt(x));
  // A quadratic in the plane has six terms (1, x, y, x*x, x*y, y*y), and seven vertices are given.
  warp.setDegree(2);
  warp.fit(source, source);
  warp.apply(x);
  EXPECT_NEAR(x[0], 3, 1e-12);
  EXPECT_NEAR(x[1], 4, 1e-12);
  EXPECT_EQ(warp.jacobianErrors(source), 0);
}

// x -> -x folds the plane everywhere.
TEST(PolynomialWarp, AMirrorIsInvalidAtEveryVertex) {
  const Vertices<double> source = vertexSet<double>({{0, 0}, {1, 0}, {0, 1}, {2, 3}, {-1, 2}});
  Vertices<double> mirror(source);
  mirror.detach();
  SquareMatrix<double> flip;
  flip.setIdentity(2);
  // Negating one coordinate gives a Jacobian determinant of -1, the same at all points, so a point
  // far from the source is as invalid as the vertices themselves.
  flip[0][0] = -1;
  mirror.multiply(flip);
  PolynomialWarp<double> warp;
  warp.fit(source, mirror);
  EXPECT_FALSE(warp.isValidAt(point<double>({10, -3})));
  EXPECT_EQ(warp.jacobianErrors(source), source.getNumVertices());
  ShapeSet<double> set;
  set.addShape(const_cast<Vertices<double>*>(&source), false);
  // A null entry adds nothing to the count and must not be dereferenced.
  set.addShape(nullptr, false);
  EXPECT_EQ(warp.jacobianErrors(set), source.getNumVertices());
}

TEST(PolynomialWarp, ARefitReplacesDegreeAndDimension) {
  const Fixture fixture = readFixture("polynomial_warps.txt");
  PolynomialWarp<double> warp;
  warp.setDegree(3);
  warp.fit(verticesFrom<double>(fixture.at("d3.source")),
           verticesFrom<double>(fixture.at("d3.target")));
  EXPECT_EQ(warp.getDimension(), 3);
  const Vertices<double> plane = vertexSet<double>({{0, 0}, {1, 0}, {0, 1}});
  Vertices<double> shifted(plane);
  shifted.detach();
  shifted.translate(point<double>({1, 1}));
  warp.setDegree(0);
  warp.fit(plane, shifted);
  EXPECT_EQ(warp.getDimension(), 2);
  // The third coordinate lies outside the new plane fit. Anything left from the three-dimensional
  // fit would show as a change to it.
  Vector<double> x = point<double>({5, 5, 5});
  warp.apply(x);
  EXPECT_EQ(x, point<double>({6, 6, 5}));
}

TEST(PolynomialWarpErrors, RefusalsLeaveTheFitAsItWas) {
  const char* fitWhere = "void PolynomialWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
  const Vertices<double> source = vertexSet<double>({{0, 0}, {1, 0}, {0, 1}});
  Vertices<double> shifted(source);
  shifted.detach();
  shifted.translate(point<double>({1, 2}));
  PolynomialWarp<double> warp;
  warp.fit(source, shifted);
  // A negative degree is accepted here and refused by the next fit, so it has to be set back to 1
  // before the other refusals can be reached.
  warp.setDegree(-1);
  expectError<ValueError>([&] { warp.fit(source, source); }, "The degree is negative", fitWhere);
  warp.setDegree(1);
  const Vertices<double> shorter = vertexSet<double>({{0, 0}, {1, 0}});
  expectError<SizeError>([&] { warp.fit(source, shorter); },
                         "The target holds fewer vertices than the source", fitWhere);
  // Has as many vertices as the source and so passes the count check. The fit then stops at the
  // subtraction of a 2-D vector and a 3-D one, after work has begun, which makes it the harder
  // case for keeping the old fit.
  const Vertices<double> spatial = vertexSet<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
  expectError<SizeError>([&] { warp.fit(source, spatial); }, "The two vectors have different sizes",
                         "Vector<T> Vector<T>::operator-(const Vector&) const");
  // After three refused fits the first one still answers, taking (0, 0) to (1, 2).
  Vector<double> x = point<double>({0, 0});
  warp.apply(x);
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 2, 1e-12);
  Vector<double> single = point<double>({0});
  expectError<SizeError>([&] { warp.apply(single); },
                         "The point has fewer coordinates than the warp's dimension",
                         "void PolynomialWarp<T>::apply(Vector<T>&) const");
  // The size is checked before any coordinate is written.
  EXPECT_EQ(single[0], 0);

  // Three points on a line leave the linear terms undetermined: reported, not thrown.
  const Vertices<double> line = vertexSet<double>({{0, 0}, {1, 1}, {2, 2}});
  // On this line x equals y at all vertices, so the terms 1, x and y are dependent. Capturing
  // starts before the fit because the report goes to stderr during it.
  testing::internal::CaptureStderr();
  warp.fit(line, line);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("polynomial(s) discarded."),
            std::string::npos);
}

}  // namespace
