/*
 * Checks the k-d tree's answers against independent ones: exhaustive scans, a small reference tree
 * written out here, and hand-worked cases of ties, NaN queries, shared pools and refused shapes.
 * The query tests hand a shape over with setShape, call build, and then ask nearestVertex for one
 * vertex by reference or nearestVertices for a set ordered by distance. Distances are compared
 * squared, which keeps them exact for integer coordinates. The tests about ties compare
 * coordinates or addresses, because distances cannot tell tied vertices apart.
 */
#include "geometry/kdtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// The sum is kept in T, so integer coordinates give exact results. The loop runs over a's size, so
// b must have at least as many coordinates.
template <class T>
T squared(const Vector<T>& a, const Vector<T>& b) {
  T sum = 0;
  for (int k = 0; k < a.getSize(); ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return sum;
}

// Coordinates are drawn as doubles and then converted to T. For int this truncates toward zero: a
// range of 40 gives essentially -39 to 39, with 0 about twice as likely as any other value.
template <class T>
Vertices<T> randomSet(int n, int d, std::mt19937& random, double range) {
  std::uniform_real_distribution<double> uniform(-range, range);
  Vertices<T> set(d, 0, 0, 0);
  Vector<T> v(d);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < d; ++k) v[k] = T(uniform(random));
    set.append(v);
  }
  return set;
}

template <class T>
class KDTreeQueries : public ::testing::Test {};
using CoordinateTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(KDTreeQueries, CoordinateTypes);

// The nearest distance of every query equals an exhaustive scan's; integer coordinates on a
// small grid make ties common. The plane and space have search code of their own.
TYPED_TEST(KDTreeQueries, AgreeWithBruteForceOnTenThousandPoints) {
  using T = TypeParam;
  std::mt19937 random(17);
  for (int d : {1, 2, 3, 4}) {
    // With about 79 integer values per axis, 10000 points must repeat in one and two dimensions
    // (79 * 79 = 6241), so duplicates are covered as well as ties.
    Vertices<T> set = randomSet<T>(10000, d, random, std::is_integral_v<T> ? 40 : 100);
    KDTree<T> tree;
    tree.setShape(set);
    tree.build();
    // The range is wider than the set's, so some queries fall outside the box that holds the
    // vertices.
    const Vertices<T> queries = randomSet<T>(300, d, random, std::is_integral_v<T> ? 45 : 110);
    for (int q = 0; q < queries.getNumVertices(); ++q) {
      T best = squared(set[0], queries[q]);
      for (int i = 1; i < set.getNumVertices(); ++i)
        best = std::min(best, squared(set[i], queries[q]));
      const Vector<T>& found = tree.nearestVertex(queries[q]);
      // Distances are compared, not vertices, because any of several tied vertices is a correct
      // answer here.
      ASSERT_EQ(squared(found, queries[q]), best) << "query " << q << " in " << d << "-D";
      Vertices<T> three;
      tree.nearestVertices(three, queries[q], 3);
      ASSERT_EQ(three.getNumVertices(), 3);
      // The first of the three is held to the scan's minimum; the other two are checked for
      // ascending order alone.
      EXPECT_EQ(squared(three[0], queries[q]), best);
      EXPECT_LE(squared(three[0], queries[q]), squared(three[1], queries[q]));
      EXPECT_LE(squared(three[1], queries[q]), squared(three[2], queries[q]));
    }
  }
}

TYPED_TEST(KDTreeQueries, KNearestListsEveryVertexByDistance) {
  using T = TypeParam;
  std::mt19937 random(4);
  Vertices<T> set = randomSet<T>(64, 2, random, 20);
  KDTree<T> tree;
  tree.setShape(set);
  tree.build();
  const Vector<T> q = point<T>({T(1), T(-2)});
  std::vector<T> expected;
  // Sorted distances are enough to compare with: the order among tied vertices does not show in
  // them.
  for (int i = 0; i < 64; ++i) expected.push_back(squared(set[i], q));
  std::sort(expected.begin(), expected.end());
  Vertices<T> all;
  tree.nearestVertices(all, q, 64);
  ASSERT_EQ(all.getNumVertices(), 64);
  // The result shares the set's pool, so its entries are the set's own vertices and not copies.
  EXPECT_EQ(all.getServer(), set.getServer());
  for (int i = 0; i < 64; ++i) EXPECT_EQ(squared(all[i], q), expected[i]);
  Vertices<T> more;
  // Asking for more vertices than the set holds gives all 64, with no error and no padding.
  tree.nearestVertices(more, q, 100);
  EXPECT_EQ(more.getNumVertices(), 64);
  Vertices<T> one;
  tree.nearestVertices(one, q, 1);
  ASSERT_EQ(one.getNumVertices(), 1);
  EXPECT_EQ(&one[0], &tree.nearestVertex(q));
  // The set still holds one vertex from the call above, so a count of 0 has to empty it.
  tree.nearestVertices(one, q, 0);
  EXPECT_EQ(one.getNumVertices(), 0);
}

// The tree as first described: rows sorted whole by the axis of largest extent, children
// searched with the plane test alone. Built here on points whose coordinates are distinct along
// each axis, so that the structure is fully determined.
struct ReferenceTree {
  // Nodes are stored as a heap, with the children of a at 2a + 1 and 2a + 2. The length becomes
  // the smallest 2^m - 1 greater than the number of points: 2 points give 3 slots, 3 give 7, and
  // 2000 give 2047.
  explicit ReferenceTree(const std::vector<std::array<int, 2>>& points) : points(points) {
    int length = 1;
    while (length <= int(points.size())) length = 2 * length + 1;
    // A slot of -1 holds no vertex. An axis of 2, one past the last real axis, marks a leaf.
    nodes.assign(length, -1);
    axes.assign(length, 2);
    std::vector<int> rows(points.size());
    std::iota(rows.begin(), rows.end(), 0);
    build(0, rows.begin(), rows.end());
  }
  // Places the rows of [first, last), which must not be empty, under node a. The row at half the
  // count becomes the node: of 2 rows the larger is the node and the smaller its left child, with
  // no right child; 4 rows split into 2 on the left and 1 on the right.
  void build(int a, std::vector<int>::iterator first, std::vector<int>::iterator last) {
    int axis = 0, widest = -1;
    for (int k = 0; k < 2; ++k) {
      const auto [low, high] = std::minmax_element(
          first, last, [&](int r, int s) { return points[r][k] < points[s][k]; });
      // The strict comparison leaves equal extents to the first axis. This matters at the root of
      // the tie test, where both axes span 0 to 1999. Starting widest at -1 lets an extent of 0
      // still choose an axis.
      if (points[*high][k] - points[*low][k] > widest) {
        widest = points[*high][k] - points[*low][k];
        axis = k;
      }
    }
    std::sort(first, last, [&](int r, int s) { return points[r][axis] < points[s][axis]; });
    const auto middle = first + (last - first) / 2;
    nodes[a] = *middle;
    // Reached only when the whole tree is a single point, since lone children are stored directly
    // below. The axis stays 2, so the node is a leaf.
    if (last - first == 1) return;
    axes[a] = axis;
    if (middle - first == 1) nodes[2 * a + 1] = *first;
    if (middle - first >= 2) build(2 * a + 1, first, middle);
    if (last - middle == 2) nodes[2 * a + 2] = *(middle + 1);
    if (last - middle > 2) build(2 * a + 2, middle + 1, last);
  }
  // Coordinates of 0 to 1999 and queries of -50 to 2050 give at most 2 * 2050 * 2050 = 8405000.
  // That fits an int and is below 2^24, so float holds the same distances exactly.
  int distance(int row, const std::array<int, 2>& q) const {
    const int dx = points[row][0] - q[0], dy = points[row][1] - q[1];
    return dx * dx + dy * dy;
  }
  // Visits node a; offer(row) sees every vertex in visiting order, bound() is the pruning
  // distance.
  template <class Offer, class Bound>
  void visit(int a, const std::array<int, 2>& q, Offer offer, Bound bound) const {
    const int k = axes[a];
    // The axis is tested first because a leaf's child slots may lie past the end of the vector:
    // with 2047 slots, node 1023 would have its left child at 2047.
    if (k < 2 && nodes[2 * a + 1] != -1) {
      const bool right = nodes[2 * a + 2] != -1;
      const int d = q[k] - points[nodes[a]][k];
      // The query's own side goes first, and a query exactly on the plane goes right. The far side
      // is searched only if the squared plane distance is strictly below the bound: at d = 3 with
      // a bound of 9 it is skipped, so a tie across the plane is not found.
      if (d < 0) {
        visit(2 * a + 1, q, offer, bound);
        if (right && bound() > d * d) visit(2 * a + 2, q, offer, bound);
      } else {
        if (right) visit(2 * a + 2, q, offer, bound);
        if (d * d < bound()) visit(2 * a + 1, q, offer, bound);
      }
    }
    // A node's vertex comes after both its subtrees, which decides who is first among equals.
    offer(nodes[a]);
  }
  // Starts from the root's vertex, so pruning has a finite bound at once. Replacement needs a
  // strictly smaller distance, so the root keeps its ties and, among the others, the first visited
  // wins.
  int nearest(const std::array<int, 2>& q) const {
    int best = nodes[0];
    int bestDistance = distance(best, q);
    visit(
        0, q,
        [&](int row) {
          if (distance(row, q) < bestDistance) best = row, bestDistance = distance(row, q);
        },
        [&] { return bestDistance; });
    return best;
  }
  // Needs k of at least 1, since it reads the last distance. Unfilled places hold row -1 and the
  // largest int, so practically nothing is pruned until k rows are in.
  std::vector<int> nearest(const std::array<int, 2>& q, int k) const {
    std::vector<int> rows(k, -1), distances(k, std::numeric_limits<int>::max());
    visit(
        0, q,
        [&](int row) {
          const int t = distance(row, q);
          if (t >= distances.back()) return;
          // A row goes behind those at the same distance: with distances 4 and 9 kept, a new 4
          // takes the second place and the 9 drops out. A new 9 was already turned away above, so
          // ties keep visiting order.
          int at = 0;
          while (at < k && rows[at] >= 0 && distances[at] <= t) ++at;
          rows.insert(rows.begin() + at, row);
          distances.insert(distances.begin() + at, t);
          rows.pop_back();
          distances.pop_back();
        },
        [&] { return distances.back(); });
    return rows;
  }
  // Held by reference, so the points must outlive the tree.
  const std::vector<std::array<int, 2>>& points;
  std::vector<int> nodes, axes;
};

template <class T>
class KDTreeTieRule : public ::testing::Test {};
TYPED_TEST_SUITE(KDTreeTieRule, CoordinateTypes);

// Integer coordinates, exact in every coordinate type, give every type the reference's tree.
TYPED_TEST(KDTreeTieRule, ResolveTiesAsThePlainPlaneTestDoes) {
  using T = TypeParam;
  std::mt19937 random(23);
  const int n = 2000;
  // Two shuffled permutations give distinct values on each axis, so no sort or median depends on
  // equal keys, and the x coordinate alone identifies a row in the comparisons below.
  std::vector<int> xs(n), ys(n);
  std::iota(xs.begin(), xs.end(), 0);
  std::iota(ys.begin(), ys.end(), 0);
  std::shuffle(xs.begin(), xs.end(), random);
  std::shuffle(ys.begin(), ys.end(), random);
  std::vector<std::array<int, 2>> points(n);
  Vertices<T> set(2, 0, 0, 0);
  for (int i = 0; i < n; ++i) {
    points[i] = {xs[i], ys[i]};
    set.append(point<T>({T(xs[i]), T(ys[i])}));
  }
  const ReferenceTree reference(points);
  KDTree<T> tree;
  tree.setShape(set);
  tree.build();
  std::uniform_int_distribution<int> uniform(-50, n + 50);
  int ties = 0;
  for (int t = 0; t < 3000; ++t) {
    const std::array<int, 2> q = {uniform(random), uniform(random)};
    const Vector<T> query = point<T>({T(q[0]), T(q[1])});
    const int expected = reference.nearest(q);
    const Vector<T>& found = tree.nearestVertex(query);
    ASSERT_EQ(found[0], T(points[expected][0])) << q[0] << "," << q[1];
    std::vector<int> sorted;
    for (int i = 0; i < n; ++i) sorted.push_back(reference.distance(i, q));
    std::sort(sorted.begin(), sorted.end());
    // Counts the queries with equal distances among the seven smallest, that is the six asked for
    // and the first one left out, since a tie at that edge also depends on the rule.
    ties += std::adjacent_find(sorted.begin(), sorted.begin() + 7) != sorted.begin() + 7;
    Vertices<T> some;
    tree.nearestVertices(some, query, 6);
    const std::vector<int> rows = reference.nearest(q, 6);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(some[i][0], T(points[rows[i]][0])) << t << " " << i;
  }
  EXPECT_GT(ties, 20) << "too few ties to show the rule";
}

// On a coarse grid with repeated points the structure depends on how the partition orders
// equal coordinates, so the two searches check each other: the nearest search starts from the
// root (the answer to a NaN query) and otherwise takes the first nearest vertex visited, as the
// one-nearest search does.
template <class T>
class KDTreeRealTies : public ::testing::Test {};
TYPED_TEST_SUITE(KDTreeRealTies, RealTypes);

TYPED_TEST(KDTreeRealTies, NearestAndOneNearestAgreeButForTheRoot) {
  using T = TypeParam;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> grid(0, 12);
  for (int d : {2, 3}) {
    Vertices<T> set(d, 0, 0, 0);
    Vector<T> v(d);
    // There are 13 * 13 = 169 grid points in the plane and 2197 in space, so 3000 vertices must
    // repeat some of them.
    for (int i = 0; i < 3000; ++i) {
      for (int k = 0; k < d; ++k) v[k] = T(grid(random));
      set.append(v);
    }
    KDTree<T> tree;
    tree.setShape(set);
    tree.build();
    Vector<T> nan(d);
    nan.fill(std::numeric_limits<T>::quiet_NaN());
    const Vector<T>* root = &tree.nearestVertex(nan);
    for (int t = 0; t < 2000; ++t) {
      // Adding 0 or 0.5 puts many queries midway between grid values. Both are exact in binary, so
      // equal distances compare as truly equal.
      for (int k = 0; k < d; ++k) v[k] = T(grid(random)) + T(grid(random) % 2) / T(2);
      const Vector<T>& found = tree.nearestVertex(v);
      Vertices<T> one;
      tree.nearestVertices(one, v, 1);
      ASSERT_EQ(squared(found, v), squared(one[0], v));
      // Addresses tell repeated vertices apart where coordinates could not.
      if (&found != &one[0]) {
        EXPECT_EQ(&found, root) << t;
      }
    }
  }
}

TEST(KDTreeTies, TheRootWinsThenTheFirstVisited) {
  // Two vertices: the larger along the axis of larger extent is the root.
  for (bool swapped : {false, true}) {
    Vertices<double> pair =
        swapped ? vertexSet<double>({{4, 1}, {0, 0}}) : vertexSet<double>({{0, 0}, {4, 1}});
    KDTree<double> tree;
    tree.setShape(pair);
    tree.build();
    // The query is 4.25 from both vertices in squared distance, so the root at (4, 1) wins in
    // either insertion order.
    EXPECT_EQ(tree.nearestVertex(point<double>({2, 0.5}))[0], 4);
    EXPECT_EQ(tree.nearestVertex(point<double>({0, 0}))[0], 0);
  }
  // Three on a line along the second coordinate: the middle one is the root.
  Vertices<int> line = vertexSet<int>({{0, 10}, {0, 0}, {0, 5}});
  KDTree<int> tree;
  tree.setShape(line);
  tree.build();
  EXPECT_EQ(tree.nearestVertex(point<int>({0, 7}))[1], 5);
  // The root is at 16 + 9 = 25 and (0, 10) at 16 + 4 = 20, so the child replaces it.
  EXPECT_EQ(tree.nearestVertex(point<int>({4, 8}))[1], 10);
  EXPECT_EQ(tree.nearestVertex(point<int>({0, -3}))[1], 0);
  // Equal distances: the root's (0, 5) against (0, 0) and (0, 10) alike.
  Vertices<double> four = vertexSet<double>({{0, 0}, {0, 5}, {0, 10}});
  KDTree<double> other;
  other.setShape(four);
  other.build();
  EXPECT_EQ(other.nearestVertex(point<double>({0, 2.5}))[1], 5);
  EXPECT_EQ(other.nearestVertex(point<double>({0, 7.5}))[1], 5);
}

// Every distance to a query with a NaN coordinate is NaN, so no vertex replaces the root's.
TEST(KDTreeTies, AQueryWithANaNCoordinateGetsTheRoot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int d : {2, 4}) {
    Vertices<double> line(d, 0, 0, 0);
    // Sorted, the values are 0, 5, 10, 15, 20, so the median 10, second in the list, becomes the
    // root.
    for (double y : {0.0, 10.0, 5.0, 20.0, 15.0}) {
      Vector<double> v(d);
      v.setZeros();
      v[1] = y;
      line.append(v);
    }
    KDTree<double> tree;
    tree.setShape(line);
    tree.build();
    // The vertices differ in coordinate 1 alone, so NaN there also reaches the plane test, while
    // NaN at 0 spoils the distances only.
    for (int k : {0, 1}) {
      Vector<double> q(d);
      q.fill(1);
      q[k] = nan;
      EXPECT_EQ(&tree.nearestVertex(q), &line[1]) << d << "-D, NaN at " << k;
    }
  }
}

TEST(KDTreeTies, TheLeftChildIsSearchedWithoutARightOne) {
  Vertices<double> pair = vertexSet<double>({{0, 9}, {10, 0}});
  KDTree<double> tree;
  tree.setShape(pair);
  tree.build();
  // The root is (10, 0), at 400. The query lies on its plane, where the right side comes first but
  // is empty; the left child at 100 + 121 = 221 must still be reached.
  const Vector<double>& found = tree.nearestVertex(point<double>({10, 20}));
  EXPECT_EQ(found[0], 0);
  EXPECT_EQ(found[1], 9);
  EXPECT_EQ(&found, &pair[0]);
  Vertices<double> one = vertexSet<double>({{3, 3}});
  tree.setShape(one);
  tree.build();
  EXPECT_EQ(&tree.nearestVertex(point<double>({-100, 7})), &one[0]);
}

TEST(KDTreeShapes, StacksOnOnePoolAndAnswersFromThePoolItHolds) {
  VertexStack<float> stack(2, 3, 4, 0, 0);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j) stack[k][j] = point<float>({float(j), float(10 * k)});
  auto tree = std::make_unique<KDTree<float>>();
  tree->setShape(stack);
  tree->build();
  EXPECT_EQ(&tree->nearestVertex(point<float>({2.2f, 19})), &stack[2][2]);
  // Allocated on the heap so that it can be destroyed between the build and the query; the tree's
  // answer then rests on the pool it keeps.
  auto* set = new Vertices<float>(vertexSet<float>({{1, 1}, {5, 5}}));
  tree->setShape(*set);
  tree->build();
  delete set;
  EXPECT_EQ(tree->nearestVertex(point<float>({4, 4}))[0], 5);
  // A new shape counts from the next build only.
  tree->setShape(stack);
  EXPECT_EQ(tree->getShape(), &stack);
  // The stack has a vertex at (0, 0), so an answer of 1 shows that the earlier build is still in
  // use.
  EXPECT_EQ(tree->nearestVertex(point<float>({0, 0}))[0], 1);
}

TEST(KDTreeErrors, SetShapeRefusesAndLeavesTheTreeAsItWas) {
  const char* where = "void KDTree<T>::setShape(Shape<T>&)";
  KDTree<double> tree;
  EXPECT_EQ(tree.getShape(), nullptr);
  Vertices<double> empty(2, 0, 0, 0);
  expectError<UsageError>([&] { tree.setShape(empty); }, "The shape is empty", where);
  VertexStack<double> twoPools;
  twoPools.append(vertexSet<double>({{0, 0}}));
  twoPools.append(vertexSet<double>({{1, 1}}));
  expectError<UsageError>([&] { tree.setShape(twoPools); },
                          "The shape is indexed on several servers", where);
  // Levels sharing one pool that is not the stack's own.
  VertexStack<double> offPool(2, 1, 1, 0, 0);
  offPool.remove(0);
  const Vertices<double> source = vertexSet<double>({{0, 0}, {1, 1}});
  offPool.append(source);
  offPool.append(source);
  ASSERT_NE(offPool[0].getServer(), offPool.getServer());
  expectError<UsageError>([&] { tree.setShape(offPool); },
                          "The shape is indexed on several servers", where);
  // Reports one vertex so that it is not refused as empty, and the refusal of composite shapes is
  // reached.
  struct Composite : CodedShape<double> {
    Composite() : CodedShape<double>(7) {}
    int getNumVertices() const override { return 1; }
    bool isComposite() const override { return true; }
  } composite;
  expectError<UsageError>([&] { tree.setShape(composite); }, "The shape is not a vertex stack",
                          where);
  EXPECT_EQ(tree.getShape(), nullptr);
  expectError<UsageError>([&] { tree.build(); }, "No shape to build the tree on",
                          "void KDTree<T>::build()");
  expectError<UsageError>(
      [&] {
        tree.nearestVertex(point<double>({0, 0}));
      },
      "The tree is not built", "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const");
  Vertices<double> set = vertexSet<double>({{0, 0}});
  tree.setShape(set);
  tree.build();
  // The tree does not check the query's size itself: the error carries the signature of the vector
  // distance.
  expectError<SizeError>(
      [&] {
        tree.nearestVertex(point<double>({0, 0, 0}));
      },
      "The two vectors have different sizes", "T Vector<T>::sdistance(const Vector&) const");
}

}  // namespace
