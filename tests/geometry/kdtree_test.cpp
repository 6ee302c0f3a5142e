#include "geometry/kdtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

template <class T>
T squared(const Vector<T>& a, const Vector<T>& b) {
  T sum = 0;
  for (int k = 0; k < a.getSize(); ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return sum;
}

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
// small grid make ties common.
TYPED_TEST(KDTreeQueries, AgreeWithBruteForceOnTenThousandPoints) {
  using T = TypeParam;
  std::mt19937 random(17);
  for (int d : {2, 3}) {
    Vertices<T> set = randomSet<T>(10000, d, random, std::is_integral_v<T> ? 40 : 100);
    KDTree<T> tree;
    tree.setShape(set);
    tree.build();
    const Vertices<T> queries = randomSet<T>(300, d, random, std::is_integral_v<T> ? 45 : 110);
    for (int q = 0; q < queries.getNumVertices(); ++q) {
      T best = squared(set[0], queries[q]);
      for (int i = 1; i < set.getNumVertices(); ++i)
        best = std::min(best, squared(set[i], queries[q]));
      const Vector<T>& found = tree.nearestVertex(queries[q]);
      ASSERT_EQ(squared(found, queries[q]), best) << "query " << q << " in " << d << "-D";
      Vertices<T> three;
      tree.nearestVertices(three, queries[q], 3);
      ASSERT_EQ(three.getNumVertices(), 3);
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
  for (int i = 0; i < 64; ++i) expected.push_back(squared(set[i], q));
  std::sort(expected.begin(), expected.end());
  Vertices<T> all;
  tree.nearestVertices(all, q, 64);
  ASSERT_EQ(all.getNumVertices(), 64);
  EXPECT_EQ(all.getServer(), set.getServer());
  for (int i = 0; i < 64; ++i) EXPECT_EQ(squared(all[i], q), expected[i]);
  Vertices<T> more;
  tree.nearestVertices(more, q, 100);
  EXPECT_EQ(more.getNumVertices(), 64);
  Vertices<T> one;
  tree.nearestVertices(one, q, 1);
  ASSERT_EQ(one.getNumVertices(), 1);
  EXPECT_EQ(&one[0], &tree.nearestVertex(q));
  tree.nearestVertices(one, q, 0);
  EXPECT_EQ(one.getNumVertices(), 0);
}

TEST(KDTreeTies, TheRootWinsThenTheFirstVisited) {
  // Two vertices: the larger along the axis of larger extent is the root.
  for (bool swapped : {false, true}) {
    Vertices<double> pair = swapped ? vertexSet<double>({{4, 1}, {0, 0}})
                                    : vertexSet<double>({{0, 0}, {4, 1}});
    KDTree<double> tree;
    tree.setShape(pair);
    tree.build();
    EXPECT_EQ(tree.nearestVertex(point<double>({2, 0.5}))[0], 4);
    EXPECT_EQ(tree.nearestVertex(point<double>({0, 0}))[0], 0);
  }
  // Three on a line along the second coordinate: the middle one is the root.
  Vertices<int> line = vertexSet<int>({{0, 10}, {0, 0}, {0, 5}});
  KDTree<int> tree;
  tree.setShape(line);
  tree.build();
  EXPECT_EQ(tree.nearestVertex(point<int>({0, 7}))[1], 5);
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

TEST(KDTreeTies, TheLeftChildIsSearchedWithoutARightOne) {
  Vertices<double> pair = vertexSet<double>({{0, 9}, {10, 0}});
  KDTree<double> tree;
  tree.setShape(pair);
  tree.build();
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
  auto* set = new Vertices<float>(vertexSet<float>({{1, 1}, {5, 5}}));
  tree->setShape(*set);
  tree->build();
  delete set;
  EXPECT_EQ(tree->nearestVertex(point<float>({4, 4}))[0], 5);
  // A new shape counts from the next build only.
  tree->setShape(stack);
  EXPECT_EQ(tree->getShape(), &stack);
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
  expectError<UsageError>([&] { tree.nearestVertex(point<double>({0, 0})); },
                          "The tree is not built",
                          "const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const");
  Vertices<double> set = vertexSet<double>({{0, 0}});
  tree.setShape(set);
  tree.build();
  expectError<SizeError>([&] { tree.nearestVertex(point<double>({0, 0, 0})); },
                         "The two vectors have different sizes",
                         "T Vector<T>::sdistance(const Vector&) const");
}

}  // namespace
