/*
 * Exercises the searches a vertex set offers: extreme coordinates, nearest pairs and maps, the
 * cyclic shift that best lines up two sets, and the mean direction. Small sets written by hand
 * settle ties, empty sets and refusals with their exact texts, while random sets are held against
 * slow reference scans in the tests. The generators start from fixed seeds and are passed by
 * reference, so the order of the draws is part of the test data and an added draw changes the sets
 * after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "geometry/vertices.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// The score of every shift straight from its definition, term by term through the vectors.
template <class T>
int matchByDefinition(const Vertices<T>& a, const Vertices<T>& b) {
  const int n = a.getNumVertices();
  int result = 0;
  T best = T(0);
  for (int s = 0; s < n; ++s) {
    T score = T(0);
    // The shift moves the start in a while b is read in order: with n = 4 and s = 1, the last term
    // t = 3 wraps round to a[0]. b needs at least n vertices.
    for (int t = 0; t < n; ++t) score += a[(s + t) % n].scalarProduct(b[t]);
    // The first score is taken whatever its sign. Starting from 0 instead would lose a set whose
    // scores are all negative: for -5 and -2 the answer is 1. The strict comparison keeps the
    // smallest shift among equal scores.
    if (s == 0 || score > best) {
      best = score;
      result = s;
    }
  }
  return result;
}

template <class T>
Vertices<T> randomSet(int n, std::mt19937& random, int space = 2) {
  std::uniform_int_distribution<int> coordinate(-50, 50);
  Vertices<T> set(space, 0, 0, 0);
  Vector<T> v(space);
  for (int i = 0; i < n; ++i) {
    // Floating types get quarter steps from -12.5 to 12.5. These, their products and the short
    // sums here are exact in binary, so the score does not depend on the order of summation. For
    // int the division truncates, giving -12 to 12.
    for (int k = 0; k < space; ++k) v[k] = T(coordinate(random)) / T(4);
    set.append(v);
  }
  return set;
}

TEST(VerticesExtremes, FirstPositionOfTheExtremeCoordinate) {
  const Vertices<int> set = vertexSet<int>({{3, 0}, {7, 1}, {7, 2}, {1, 3}});
  EXPECT_EQ(set.findMax(0), 1);
  EXPECT_EQ(set.findMin(0), 3);
  EXPECT_EQ(set.findMax(1), 3);
  const Vertices<int> equal = vertexSet<int>({{5, 0}, {5, 0}});
  EXPECT_EQ(equal.findMax(0), 0);
  EXPECT_EQ(equal.findMin(0), 0);
  // An empty set also answers 0, so the result alone does not show that a vertex exists.
  EXPECT_EQ(Vertices<int>(2, 0, 0, 0).findMax(0), 0);
  EXPECT_EQ(vertexSet<int>({{9, 9}}).findMin(1), 0);
  // Ordered comparisons with NaN are false, so 4 does not count as greater than the NaN in front
  // of it and position 0 stands.
  const Vertices<float> withNan = vertexSet<float>({{NAN, 0}, {4, 0}});
  EXPECT_EQ(withNan.findMax(0), 0);
}

TEST(VerticesClosest, PairsAndMapsTakeTheFirstOfEqualDistances) {
  const Vertices<float> set = vertexSet<float>({{0, 0}, {4, 0}, {10, 0}});
  const Vertices<float> copy(set);
  int i = -1, j = -1;
  set.closestPoints(copy, i, j);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 0);
  // Squared distances decide. (4, 0) lies 1 from both copies of (5, 0) and the first copy,
  // position 1, is taken; (10, 0) lies 2 from (9, 1) and 25 from (5, 0), hence the 0 at the end of
  // the map.
  const Vertices<float> other = vertexSet<float>({{9, 1}, {5, 0}, {5, 0}});
  set.closestPoints(other, i, j);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 1);
  EXPECT_EQ(set.closestPointMap(other), point<int>({1, 1, 0}));
  EXPECT_EQ(Vertices<float>(2, 0, 0, 0).closestPointMap(other).getSize(), 0);

  // An empty receiver merely gives an empty map, but an empty argument leaves no vertex to name
  // and is refused by both searches.
  expectError<SizeError>([&] { set.closestPoints(Vertices<float>(2, 0, 0, 0), i, j); },
                         "A vertex set is empty",
                         "void Vertices<T>::closestPoints(const Vertices&,int&,int&) const");
  expectError<SizeError>([&] { set.closestPointMap(Vertices<float>(2, 0, 0, 0)); },
                         "The other vertex set is empty",
                         "Vector<int> Vertices<T>::closestPointMap(const Vertices&) const");
  const Vertices<float> deeper = vertexSet<float>({{1, 2, 3}}, 3);
  // Differing dimensions are refused by the distance computation itself, so the error names the
  // vector's method and not the search.
  const char* where = "T Vector<T>::sdistance(const Vector&) const";
  expectError<SizeError>([&] { set.closestPointMap(deeper); },
                         "The two vectors have different sizes", where);
  expectError<SizeError>([&] { set.closestPoints(deeper, i, j); },
                         "The two vectors have different sizes", where);
}

TEST(VerticesClosest, AgreesWithAnExhaustiveScanOnRandomSets) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    // The sizes run from 1 against 30 to 20 against 11, so either set may be the larger one.
    const Vertices<double> a = randomSet<double>(1 + trial, random);
    const Vertices<double> b = randomSet<double>(30 - trial, random);
    const Vector<int> map = a.closestPointMap(b);
    int bestI = 0, bestJ = 0;
    for (int p = 0; p < a.getNumVertices(); ++p) {
      int nearest = 0;
      for (int q = 1; q < b.getNumVertices(); ++q) {
        if (a[p].sdistance(b[q]) < a[p].sdistance(b[nearest])) nearest = q;
        if (a[p].sdistance(b[q]) < a[bestI].sdistance(b[bestJ])) bestI = p, bestJ = q;
      }
      if (a[p].sdistance(b[0]) < a[bestI].sdistance(b[bestJ])) bestI = p, bestJ = 0;
      EXPECT_EQ(map[p], nearest);
    }
    int i, j;
    a.closestPoints(b, i, j);
    EXPECT_EQ(i, bestI);
    EXPECT_EQ(j, bestJ);
  }
}

TEST(VerticesMatch, SquareListedFromItsSecondVertex) {
  Vertices<int> square = vertexSet<int>({{1, 1}, {-1, 1}, {-1, -1}, {1, -1}});
  // The scores for shifts 0 to 3 are 0, 8, 0 and -8, so shift 1 wins; match then turns the
  // square's list to start there.
  const Vertices<int> shifted = vertexSet<int>({{-1, 1}, {-1, -1}, {1, -1}, {1, 1}});
  EXPECT_EQ(square.findMatch(square), 0);
  EXPECT_EQ(square.findMatch(shifted), 1);
  square.match(shifted);
  EXPECT_EQ(coordinatesOf(square), coordinatesOf(shifted));
  expectError<SizeError>(
      [&] {
        square.findMatch(vertexSet<int>({{0, 0}, {1, 1}, {2, 2}}));
      },
      "Size mismatch", "int Vertices<T>::findMatch(const Vertices&) const");
  EXPECT_EQ(Vertices<int>(2, 0, 0, 0).findMatch(Vertices<int>()), 0);
  EXPECT_EQ(vertexSet<int>({{3, 3}}).findMatch(vertexSet<int>({{1, 0}})), 0);
}

TEST(VerticesMatch, AgreesWithTheDefinitionOnRandomSets) {
  std::mt19937 random(11);
  for (int n : {2, 3, 7, 8, 9, 17, 40}) {
    const Vertices<float> a = randomSet<float>(n, random);
    Vertices<float> b(a);
    // For n = 2 the new origin is 2 / 3 = 0 and the order stays; for n = 7 it is 2.
    b.setOrigin(n / 3);
    b.translate(point<float>({0.25f, -0.5f}));
    EXPECT_EQ(a.findMatch(b), matchByDefinition(a, b)) << n;
    const Vertices<float> c = randomSet<float>(n, random);
    EXPECT_EQ(a.findMatch(c), matchByDefinition(a, c)) << n;
    const Vertices<int> ints = randomSet<int>(n, random, 3);
    const Vertices<int> others = randomSet<int>(n, random, 3);
    EXPECT_EQ(ints.findMatch(others), matchByDefinition(ints, others)) << n;
  }
  // Equal scores everywhere: the smallest shift wins.
  const Vertices<double> zeros(2, 5, 0, 0);
  EXPECT_EQ(zeros.findMatch(randomSet<double>(5, random)), 0);
}

TEST(VerticesMeanDirection, AxialMeanOfThePlanarDirections) {
  const Vector<double> origin = point<double>({0, 0});
  // An axial mean treats opposite directions as one axis. Doubling the angles shows it: 0 and pi
  // become 0 and 2 pi, which agree, so the mean is (1, 0) and not zero.
  const Vector<double> opposite = vertexSet<double>({{1, 0}, {-1, 0}}).meanDirection(origin, false);
  EXPECT_NEAR(opposite[0], 1, 1e-12);
  EXPECT_NEAR(opposite[1], 0, 1e-12);
  // Doubled, the angles 0 and pi / 2 become 0 and pi and cancel, which leaves a vector of length
  // zero, not NaN.
  const Vector<double> square = vertexSet<double>({{1, 0}, {0, 1}}).meanDirection(origin, false);
  EXPECT_NEAR(std::hypot(square[0], square[1]), 0, 1e-12);
  const Vector<float> weighted =
      vertexSet<float>({{1, 1}, {2, 2}, {-3, -3}}).meanDirection(point<float>({0, 0}), true);
  EXPECT_NEAR(weighted[0], std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(weighted[1], std::sqrt(0.5f), 1e-6f);
  // About the centre of gravity (1, 1): directions 0 and pi, both along the x axis.
  const Vector<long double> centred = vertexSet<long double>({{0, 1}, {2, 1}}).meanDirection(false);
  EXPECT_NEAR(double(centred[0]), 1, 1e-15);
  EXPECT_NEAR(double(centred[1]), 0, 1e-15);

  // Without any usable direction the result is NaN: here there are no vertices, and below the
  // single vertex lies on the origin.
  const Vector<double> none = Vertices<double>(2, 0, 0, 0).meanDirection(origin, false);
  EXPECT_TRUE(std::isnan(none[0]) && std::isnan(none[1]));
  const Vector<double> atOrigin = vertexSet<double>({{0, 0}}).meanDirection(origin, true);
  EXPECT_TRUE(std::isnan(atOrigin[0]));
  // Integer sets return a vector of size 0, so the size has to be checked before an element is
  // read.
  EXPECT_EQ(vertexSet<int>({{1, 2}}).meanDirection(point<int>({0, 0}), false).getSize(), 0);

  // The origin has three coordinates as well, so only the dimension of the space can cause this
  // refusal.
  expectError<ProgramError>(
      [] {
        vertexSet<double>({{1, 2, 3}}, 3).meanDirection(point<double>({0, 0, 0}), false);
      },
      "Space dimension is not 2", "Vector<T> Vertices<T>::meanDirectionVector(...) const");
  expectError<SizeError>(
      [] {
        vertexSet<double>({{1, 2}}).meanDirection(point<double>({0, 0, 0}), false);
      },
      "The two vectors have different sizes",
      "Vector<T> Vector<T>::operator-(const Vector&) const");
}

}  // namespace
