/*
 * Checks distance queries on vertex sets and stacks: the nearest vertex to a point, distances
 * between vertices paired by position, nearest neighbours within one shape or towards another, and
 * the mean and largest distance from the origin. Expected values are small hand-worked figures or
 * come from a double loop over seeded random points. Error checks name the function that throws,
 * which pins down how far a call gets before it is refused and which calls pass their work on to
 * others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/valueerror.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// Turns locators into nested standard vectors that compare against brace literals. A vertex
// without a neighbour shows up as an empty inner vector.
std::vector<std::vector<unsigned>> plain(const std::vector<Vector<unsigned int>>& locators) {
  std::vector<std::vector<unsigned>> result;
  for (const Vector<unsigned int>& l : locators) result.push_back(valuesOf(l));
  return result;
}

TEST(NearestVertex, TakesTheEarliestOfTheNearest) {
  const Vertices<double> set = vertexSet<double>({{0, 0}, {2, 0}, {0, 2}, {2, 2}});
  // All four corners lie at squared distance 2 from (1, 1), so the tie goes to index 0. Comparing
  // addresses also requires a pointer into the set, not to a copy.
  EXPECT_EQ(set.nearestVertex(point<double>({1, 1})), &set[0]);
  EXPECT_EQ(set.nearestVertex(point<double>({1.9, 2.2})), &set[3]);
  EXPECT_EQ(Vertices<double>().nearestVertex(point<double>({1, 1})), nullptr);
}

TEST(CorrespondingDistances, PairVerticesInWalkOrder) {
  const Vertices<double> a = vertexSet<double>({{0, 0}, {1, 1}});
  const Vertices<double> b = vertexSet<double>({{3, 4}, {1, 1}});
  // The first pair gives 3 * 3 + 4 * 4 = 25, the second coincides. The root mean square below is
  // then sqrt((25 + 0) / 2).
  EXPECT_EQ(valuesOf(a.squareDistances(b)), (std::vector<double>{25, 0}));
  EXPECT_DOUBLE_EQ(a.rmsDistance(b), std::sqrt(12.5));
  // A copy is a different object and is accepted, while passing the shape itself throws.
  EXPECT_EQ(valuesOf(a.squareDistances(Vertices<double>(a))), (std::vector<double>{0, 0}));
  EXPECT_EQ(Vertices<double>().squareDistances(Vertices<double>()).getSize(), 0);
  // A stack walks level by level.
  VertexStack<double> stack;
  stack.append(vertexSet<double>({{3, 4}}));
  stack.append(vertexSet<double>({{0, 1}}));
  // Level 0 supplies (3, 4) for (0, 0), and level 1 supplies (0, 1) for (1, 1), hence 25 and 1.
  EXPECT_EQ(valuesOf(a.squareDistances(stack)), (std::vector<double>{25, 1}));
}

TEST(CorrespondingDistances, ErrorsComeInTheOrderOfTheChecks) {
  const Vertices<double> a = vertexSet<double>({{0, 0}, {1, 1}});
  const Vertices<double> three = vertexSet<double>({{0, 0, 0}, {1, 1, 1}}, 3);
  const char* where = "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
  expectError<ValueError>([&] { a.squareDistances(a); }, "Argument shape is equal to this", where);
  // The error carries the signature of squareDistances, because rmsDistance gets its squares from
  // there.
  expectError<ValueError>([&] { a.rmsDistance(a); }, "Argument shape is equal to this", where);
  expectError<SizeError>(
      [&] {
        a.squareDistances(vertexSet<double>({{0, 0}}));
      },
      "The two shapes have distinct sizes", where);
  // Both shapes have two vertices, so the shape size check passes and the mismatch of 2 against 3
  // coordinates surfaces in the first vertex pair.
  expectError<SizeError>([&] { a.squareDistances(three); }, "The two vectors have different sizes",
                         "T Vector<T>::sdistance(const Vector&) const");
  // Two empty shapes have equal sizes and yield an empty vector of squares; it is the mean of that
  // vector which is refused.
  expectError<SizeError>([&] { Vertices<double>().rmsDistance(Vertices<double>()); },
                         "This vector is empty.", "T Vector<T>::mean() const");
  const Vertices<int> i = vertexSet<int>({{0, 0}});
  expectError<TypeError>(
      [&] {
        i.rmsDistance(vertexSet<int>({{1, 1}}));
      },
      "Method not available for type 'int'", "int Vector<int>::mean()");
}

TEST(NeighbourDistances, WithinOneShapeExcludeOnlyTheVertexItself) {
  EXPECT_EQ(Vertices<double>().squareNearestNeighborDistances().getSize(), 0);
  // A lone vertex has no neighbour and reports 0 instead of an error or infinity.
  EXPECT_EQ(valuesOf(vertexSet<double>({{5, 5}}).squareNearestNeighborDistances()),
            (std::vector<double>{0}));
  // Exclusion goes by index, so a coinciding vertex still counts as a neighbour at distance 0. The
  // locator query nearestNeighbors() skips such vertices instead.
  EXPECT_EQ(valuesOf(vertexSet<int>({{1, 1}, {1, 1}}).squareNearestNeighborDistances()),
            (std::vector<int>{0, 0}));
  // The last vertex is nearest to (3, 1): 7 * 7 + 9 * 9 = 130.
  EXPECT_EQ(
      valuesOf(vertexSet<int>({{0, 0}, {3, 0}, {3, 1}, {10, 10}}).squareNearestNeighborDistances()),
      (std::vector<int>{9, 1, 1, 130}));
}

TEST(NeighbourDistances, WithinOneShapeAgainstBruteForce) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Vertices<double> a(2, 0, 0, 0);
  for (int i = 0; i < 30; ++i) a.append(point<double>({uniform(random), uniform(random)}));
  const Vector<double> squared = a.squareNearestNeighborDistances();
  for (int i = 0; i < 30; ++i) {
    double best = std::numeric_limits<double>::infinity();
    for (int j = 0; j < 30; ++j) {
      const double dx = a[i][0] - a[j][0], dy = a[i][1] - a[j][1];
      // Without the index test each vertex would find itself and best would be 0 throughout.
      if (j != i) best = std::min(best, dx * dx + dy * dy);
    }
    EXPECT_DOUBLE_EQ(squared[i], best) << i;
  }
}

TEST(NeighbourDistances, TowardsAnotherShapeAgainstBruteForce) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> uniform(-1, 1);
  Vertices<double> a(2, 0, 0, 0), b(2, 0, 0, 0);
  for (int i = 0; i < 40; ++i) a.append(point<double>({uniform(random), uniform(random)}));
  for (int i = 0; i < 25; ++i) b.append(point<double>({uniform(random), uniform(random)}));
  const Vector<double> squared = a.squareNearestNeighborDistances(b);
  const Vector<double> plainDistances = a.nearestNeighborDistances(b);
  const std::vector<Vector<unsigned int>> neighbours = a.nearestNeighbors(b);
  for (int i = 0; i < 40; ++i) {
    double best = std::numeric_limits<double>::infinity();
    int nearest = -1;
    for (int j = 0; j < 25; ++j) {
      const double dx = a[i][0] - b[j][0], dy = a[i][1] - b[j][1];
      // The strict comparison keeps the earliest index on a tie, the same rule the library
      // follows.
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        nearest = j;
      }
    }
    EXPECT_DOUBLE_EQ(squared[i], best);
    EXPECT_DOUBLE_EQ(plainDistances[i], std::sqrt(best));
    // For a plain vertex set the locator's first element is the vertex index.
    EXPECT_EQ(neighbours[i][0], unsigned(nearest));
  }
}

TEST(NeighbourDistances, EmptyShapesAndErrors) {
  const Vertices<double> a = vertexSet<double>({{0, 0}});
  EXPECT_EQ(Vertices<double>().squareNearestNeighborDistances(Vertices<double>()).getSize(), 0);
  expectError<ValueError>(
      [&] { a.squareNearestNeighborDistances(a); }, "Argument s is equal to this",
      "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const");
  expectError<ValueError>(
      [&] { a.nearestNeighborDistances(a); }, "Argument s is equal to this",
      "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const");
  // A vertex facing an empty shape has no distances to take a minimum of. With both shapes empty,
  // as above, no minimum is needed and the result is empty.
  expectError<SizeError>([&] { a.squareNearestNeighborDistances(Vertices<double>()); },
                         "This vector is empty.", "T Vector<T>::min() const");
  // The type is refused even though two empty shapes leave no root to take.
  expectError<TypeError>([&] { Vertices<int>().nearestNeighborDistances(Vertices<int>()); },
                         "Method not available for type 'int'",
                         "Vector<int> Shape<int>::nearestNeighborDistances(const Shape&) const");
}

TEST(NearestNeighbours, WithinOneShapeSkipCoincidingVertices) {
  EXPECT_EQ(plain(vertexSet<double>({{1, 1}}).nearestNeighbors()),
            (std::vector<std::vector<unsigned>>{{}}));
  // The two vertices at the origin skip each other and pick index 2; that one is at distance 5
  // from both and picks the earlier, index 0.
  EXPECT_EQ(plain(vertexSet<int>({{0, 0}, {0, 0}, {3, 4}}).nearestNeighbors()),
            (std::vector<std::vector<unsigned>>{{2}, {2}, {0}}));
  EXPECT_EQ(plain(vertexSet<int>({{2, 2}, {2, 2}}).nearestNeighbors()),
            (std::vector<std::vector<unsigned>>{{}, {}}));
}

TEST(NearestNeighbours, TowardsAnotherShapeTakeTheEarliestAndStackLocators) {
  const Vertices<double> a = vertexSet<double>({{0, 0}, {5, 5}});
  VertexStack<double> stack;
  stack.append(vertexSet<double>({{1, 0}}));
  stack.append(vertexSet<double>({{0, 1}, {5, 6}}));
  // Locators read level, then vertex. (0, 0) is at distance 1 from a vertex on either level and
  // takes level 0; (5, 5) is closest to (5, 6), vertex 1 of level 1.
  EXPECT_EQ(plain(a.nearestNeighbors(stack)), (std::vector<std::vector<unsigned>>{{0, 0}, {1, 1}}));
  // Unlike the distance queries, this one accepts the shape itself, and with nothing excluded each
  // vertex finds itself.
  EXPECT_EQ(plain(a.nearestNeighbors(a)), (std::vector<std::vector<unsigned>>{{0}, {1}}));
  EXPECT_EQ(
      plain(vertexSet<int>({{1, 1}, {1, 1}}).nearestNeighbors(vertexSet<int>({{1, 1}, {1, 1}}))),
      (std::vector<std::vector<unsigned>>{{0}, {0}}));
  // An empty target gives empty locators here, where squareNearestNeighborDistances throws.
  EXPECT_EQ(plain(a.nearestNeighbors(Vertices<double>())),
            (std::vector<std::vector<unsigned>>{{}, {}}));
}

TEST(DistanceStats, MeanAndLargestDistanceFromTheOrigin) {
  // Starting from -1 shows that the zeros expected for an empty set are really written.
  double mean = -1, maximum = -1;
  Vertices<double> set = vertexSet<double>({{3, 4}, {0, 0}});
  set.stats(mean, maximum);
  EXPECT_EQ(mean, 2.5);
  EXPECT_EQ(maximum, 5);
  Vertices<double>().stats(mean, maximum);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(maximum, 0);
  int m = 1, x = 1;
  // With no vertex there is no norm to compute, so int passes here and throws as soon as the set
  // has one.
  Vertices<int>().stats(m, x);
  EXPECT_EQ(m + x, 0);
  Vertices<int> ints = vertexSet<int>({{3, 4}});
  expectError<TypeError>([&] { ints.stats(m, x); }, "Method not available for type 'int'",
                         "int Vector<int>::norm() const");
}

}  // namespace
