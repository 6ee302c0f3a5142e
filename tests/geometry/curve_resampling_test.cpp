/*
 * Checks where resampling puts its samples, which vertex pool they are written to, and which input
 * is refused. Small shapes are compared exactly, while fine ellipses are measured by FineEllipse,
 * which keeps its own table of running lengths and finds each sample in it. In the destination
 * tests a second curve on the same pool shows whether the samples went into the old pool or a new
 * one. The error tests also fix which method reports a refusal, so moving a check elsewhere breaks
 * them.
 */
#include "geometry/curveresampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

template <class T>
class ResamplingReal : public ::testing::Test {};
TYPED_TEST_SUITE(ResamplingReal, RealTypes);

// The perimeter is 4, so 8 samples of the closed curve lie 4 / 8 = 0.5 apart from vertex 0 on, and
// the last stops one step short of the start. These coordinates are exact in binary, so plain
// equality works.
TYPED_TEST(ResamplingReal, TheSquareAtHalfSidesCornersAndOrigin) {
  using T = TypeParam;
  const Curve<T> square = unitSquare<T>();
  EXPECT_EQ(verticesOf(square.resample(8)), (Rows<T>{{0, 0},
                                                      {0.5, 0},
                                                      {1, 0},
                                                      {1, 0.5},
                                                      {1, 1},
                                                      {0.5, 1},
                                                      {0, 1},
                                                      {0, 0.5}}));
  EXPECT_EQ(verticesOf(square.resample(4)), verticesOf(square));
  EXPECT_EQ(verticesOf(square.resample(1)), (Rows<T>{{0, 0}}));
  EXPECT_TRUE(square.resample(8).isClosed());
}

TYPED_TEST(ResamplingReal, OpenCurvesKeepBothEnds) {
  using T = TypeParam;
  const Curve<T> line = curveOf<T>({{0, 0}, {2, 0}}, true);
  EXPECT_EQ(verticesOf(line.resample(3)), (Rows<T>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(verticesOf(line.resample(2)), (Rows<T>{{0, 0}, {2, 0}}));
  // An open curve spreads n samples over n - 1 steps, which leaves no step for n = 1. The one
  // sample is then the last vertex, whereas a closed curve gives its first.
  EXPECT_EQ(verticesOf(line.resample(1)), (Rows<T>{{2, 0}}));
  EXPECT_TRUE(line.resample(3).isOpen());
  const Curve<T> bent = curveOf<T>({{0, 0}, {1, 0}, {1, 3}}, true);
  EXPECT_EQ(verticesOf(bent.resample(5)), (Rows<T>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
}

// Arc length along a fine polyline of the ellipse, computed apart from the resampler: the sample
// segment comes from the sample's own parameter angle, lengths are summed in long double.
class FineEllipse {
 public:
  // Entry i of lengths is the way from vertex 0 to vertex i. The modulo adds the closing segment,
  // so there are n + 1 entries and the last is the perimeter.
  FineEllipse(int n, double a, double b) : a(a), b(b), curve(ellipse<double>(n, a, b)) {
    lengths.push_back(0);
    for (int i = 0; i < n; ++i)
      lengths.push_back(lengths.back() + span(curve[i], curve[(i + 1) % n]));
  }
  long double perimeter() const { return lengths.back(); }
  const Curve<double>& polyline() const { return curve; }

  long double arcLength(const Vector<double>& p) const {
    const int n = curve.getNumVertices();
    // Dividing by the half axes gives the ellipse parameter t, not the polar angle. The vertices
    // are equally spaced in t, so the scaled angle is a segment index: t = pi / 2 with n = 100000
    // gives 25000.
    double angle = std::atan2(p[1] / b, p[0] / a);
    if (angle < 0) angle += 2 * M_PI;
    const int guess = int(angle / (2 * M_PI) * n);
    int best = guess;
    long double nearest = 1e300;
    // Rounding can move a sample near a vertex into the next segment, so both neighbours are
    // tried, wrapping at the ends. The right segment has almost no detour through p. The guess
    // comes first and only a strictly smaller detour replaces it, so sample 0 measures 0 and not
    // the whole perimeter.
    for (int j : {guess, guess - 1, guess + 1}) {
      const int k = (j + n) % n;
      const long double off = span(curve[k], p) + span(p, curve[(k + 1) % n]) -
                              span(curve[k], curve[(k + 1) % n]);
      if (off < nearest) {
        nearest = off;
        best = k;
      }
    }
    return lengths[best] + span(curve[best], p);
  }

 private:
  static long double span(const Vector<double>& u, const Vector<double>& v) {
    return std::hypot((long double)v[0] - u[0], (long double)v[1] - u[1]);
  }

  double a, b;
  Curve<double> curve;
  std::vector<long double> lengths;
};

TEST(ResamplingArcLength, EllipseSamplesLieAtEqualArcLengths) {
  std::ifstream table(std::string(VELLORA_TEST_DATA) + "/curves/ellipse_perimeters.txt");
  double a, b, perimeter;
  int read = 0;
  while (table >> a >> b >> perimeter) {
    ++read;
    const FineEllipse fine(100000, a, b);
    EXPECT_NEAR(fine.perimeter(), perimeter, 1e-9 * perimeter);
    const int n = 997;
    const Curve<double> samples = fine.polyline().resample(n);
    ASSERT_EQ(samples.getNumVertices(), n);
    EXPECT_EQ(samples[0][0], a);
    EXPECT_EQ(samples[0][1], 0.0);
    for (int k = 0; k < n; ++k)
      ASSERT_NEAR(fine.arcLength(samples[k]), k * fine.perimeter() / n, 1e-9 * perimeter) << k;
  }
  // If the table cannot be opened the loop runs zero times, and only this count makes the test
  // fail.
  EXPECT_EQ(read, 3);
}

TEST(ResamplingArcLength, CircleSamplesLieAtEqualArcLengths) {
  const double radius = 2.5;
  // The chords fall short of the circle by a relative (pi / n)^2 / 6, about 1.6e-10 for 100000
  // segments, which fits within 1e-9.
  const FineEllipse fine(100000, radius, radius);
  const long double perimeter = 2 * M_PI * radius;
  EXPECT_NEAR(fine.perimeter(), perimeter, 1e-9 * perimeter);
  const Curve<double> samples = fine.polyline().resample(640);
  for (int k = 0; k < 640; ++k)
    ASSERT_NEAR(fine.arcLength(samples[k]), k * fine.perimeter() / 640, 1e-9 * perimeter);
}

TEST(ResamplingArcLength, OpenArcSamplesSplitTheLengthEvenly) {
  const Curve<double> arc = ellipse<double>(20001, 4, 4, 0, 0, true, M_PI);
  const Curve<double> samples = arc.resample(101);
  EXPECT_EQ(verticesOf(samples)[0], verticesOf(arc)[0]);
  EXPECT_EQ(verticesOf(samples)[100], verticesOf(arc)[20000]);
  const double length = arc.length();
  EXPECT_NEAR(length, 4 * M_PI, 1e-6);
  for (int k = 0; k <= 100; ++k) {
    const double angle = std::atan2(samples[k][1], samples[k][0]);
    EXPECT_NEAR(angle * 4, k * length / 100, 1e-6) << k;
  }
}

// The destination already has dimension 2 and 8 vertices, so its pool is reused and the sharer
// sees the samples. Closure belongs to the curve, not the pool: the destination starts open and
// ends closed.
TEST(ResamplingDestination, ASharedDestinationOfTheRightSizeIsWrittenInPlace) {
  const Curve<float> square = unitSquare<float>();
  Curve<float> destination(2, 8, 0, 0, true);
  const Curve<float> sharer(destination);
  CurveResampling<float>().apply(square, destination, 8);
  EXPECT_EQ(destination.getServer(), sharer.getServer());
  EXPECT_TRUE(destination.isClosed());
  EXPECT_EQ(verticesOf(sharer), verticesOf(square.resample(8)));
}

TEST(ResamplingDestination, ADestinationOfAnotherSizeGetsANewPool) {
  const Curve<float> square = unitSquare<float>();
  Curve<float> destination(2, 3, 0, 0, false);
  const Curve<float> sharer(destination);
  CurveResampling<float>().apply(square, destination, 8);
  EXPECT_NE(destination.getServer(), sharer.getServer());
  EXPECT_EQ(verticesOf(sharer), (Rows<float>(3, {0, 0})));
  // The count of 8 fits here, but dimension 3 against the source's 2 forces a new pool as well.
  Curve<float> spatial(3, 8, 0, 0, false);
  const VertexServer<float>* old = spatial.getServer();
  CurveResampling<float>().resamplePolygon(square, spatial, 8);
  EXPECT_NE(spatial.getServer(), old);
  EXPECT_EQ(spatial.getSpace(), 2);
}

TEST(ResamplingDestination, AnOpenSourceLeavesTheDestinationOpen) {
  const Curve<double> line = curveOf<double>({{0, 0}, {2, 0}}, true);
  for (int size : {0, 3, 5}) {
    Curve<double> destination(2, size, 0, 0, false);
    CurveResampling<double>().apply(line, destination, 3);
    EXPECT_TRUE(destination.isOpen());
    EXPECT_EQ(verticesOf(destination), (Rows<double>{{0, 0}, {1, 0}, {2, 0}}));
  }
  EXPECT_EQ(curveOf<double>({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, false, 3).resample(5).getSpace(), 3);
}

TEST(ResamplingDestination, TheSourceMayBeWrittenOverWhileItIsRead) {
  std::mt19937 random(17);
  for (bool open : {false, true}) {
    Curve<double> curve = randomCurve<double>(random, 9, 5.0, open);
    Curve<double> twin(curve);
    // The twin needs its own pool before the first in-place call, because writing through the
    // reversed curve also changes the vertices of the source.
    twin.detach();
    const Rows<double> expected = verticesOf(curve.resample(9));
    // The destination names the source's slots in reverse order.
    Curve<double> reversed(curve);
    // Sample 0 now goes into the slot of source vertex 8. Writing samples before the source is
    // fully read would destroy vertices still needed. The destination's 9 vertices also set the
    // sample count.
    reversed.reverse();
    curve.resample(reversed);
    EXPECT_EQ(verticesOf(reversed), expected);
    twin.resample(twin);
    EXPECT_EQ(verticesOf(twin), expected);
  }
}

// With a total length of zero the step is zero too, and the samples must be plain copies of the
// vertex, not NaN.
TEST(ResamplingDestination, DegenerateSourcesGiveCoincidentSamples) {
  const Curve<float> point = curveOf<float>({{3, 4}});
  EXPECT_EQ(verticesOf(point.resample(3)), (Rows<float>(3, {3, 4})));
  const Curve<float> stuck = curveOf<float>({{3, 4}, {3, 4}}, true);
  EXPECT_EQ(verticesOf(stuck.resample(4)), (Rows<float>(4, {3, 4})));
  EXPECT_EQ(verticesOf(curveOf<float>({{3, 4}}, true).resample(3)), (Rows<float>(3, {3, 4})));
  EXPECT_EQ(verticesOf(curveOf<float>({{3, 4}, {3, 4}, {3, 4}}).resample(5)),
            (Rows<float>(5, {3, 4})));
}

TEST(ResamplingErrors, ZeroSamplesAndEmptySourcesAreRefused) {
  const char* few = "The number of samples must be at least 1";
  const char* empty = "The curve contains no vertex";
  const Curve<float> square = unitSquare<float>();
  Curve<float> none(2, 0, 0, 0, true);
  expectError<SizeError>([&] { square.resample(0); }, few, "Curve<T> Curve<T>::resample(int) const");
  expectError<SizeError>([&] { unitSquare<float>(true).resample(none); }, few,
                         "void Curve<T>::resamplePolyline(Curve&) const");
  expectError<SizeError>([&] { CurveResampling<float>().apply(square, none, -2); }, few,
                         "void CurveResampling<T>::apply(const Curve<T>&,Curve<T>&,int) const");
  expectError<SizeError>(
      [&] { CurveResampling<float>().resamplePolygon(Curve<float>(), none, 3); }, empty,
      "void CurveResampling<T>::resamplePolygon(const Curve<T>&,Curve<T>&,int) const");
  expectError<SizeError>(
      [&] { CurveResampling<float>().resamplePolyline(Curve<float>(), none, 3); }, empty,
      "void CurveResampling<T>::resamplePolyline(const Curve<T>&,Curve<T>&,int) const");
}

// A closed int curve is refused by resamplePolygon itself, an open one only by the first norm. By
// then both ends are written, so the destination holds them around an untouched zero vertex. One
// open vertex needs no length and succeeds.
TEST(ResamplingErrors, IntCurvesRefuseOnceALengthIsNeeded) {
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([] { curveOf<int>({{0, 0}, {2, 0}, {2, 2}}).resample(4); }, what,
                         "void Curve<T>::resamplePolygon(Curve&) const");
  Curve<int> destination(2, 3, 0, 0, true);
  expectError<TypeError>([&] { curveOf<int>({{1, 2}, {5, 6}}, true).resample(destination); },
                         what, "int Vector<int>::norm() const");
  EXPECT_EQ(verticesOf(destination), (Rows<int>{{1, 2}, {0, 0}, {5, 6}}));
  EXPECT_EQ(verticesOf(curveOf<int>({{1, 2}}, true).resample(3)), (Rows<int>(3, {1, 2})));
}

TEST(ResamplingError, DistancesToTheFacingSegment) {
  const Curve<double> peak = curveOf<double>({{0, 0}, {1, 1}, {2, 0}}, true);
  const Curve<double> chord = curveOf<double>({{0, 0}, {2, 0}}, true);
  Vector<double> errors;
  // There is one error per source vertex: the peak at (1, 1) is 1 away from the chord on y = 0,
  // and both ends lie on it.
  peak.resamplingError(chord, errors, 0, 1);
  EXPECT_EQ(std::vector<double>(errors.data(), errors.data() + 3), (std::vector<double>{0, 1, 0}));
  const Curve<float> square = unitSquare<float>();
  Vector<float> onLine;
  square.resamplingError(square.resample(8), onLine, 0, 1);
  EXPECT_EQ(onLine.getSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(onLine[i], 0.0f);
}

TEST(ResamplingError, IntAndSingleVertexTargetsAreRefused) {
  Vector<int> errors;
  expectError<TypeError>(
      [&] { unitSquare<int>().resamplingError(unitSquare<int>(), errors, 0, 1); },
      "Method not available for type 'int'", "void Curve<int>::resamplingError(...) const");
  Vector<float> ferrors;
  expectError<SizeError>(
      [&] { unitSquare<float>().resamplingError(curveOf<float>({{0, 0}}), ferrors, 0, 1); },
      "The resampled curve has fewer than two vertices",
      "void Curve<T>::resamplingError(...) const");
}

}  // namespace
