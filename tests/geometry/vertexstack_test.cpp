/*
 * Tests stacks of vertex sets, where each level has its own index list and may name slots of a
 * different pool. Inserting, copying and assigning share coordinates but copy lists, so the tests
 * change one side and look at the other. Detaching and cat() are the ways shown here to get
 * separate coordinates. Iterators address a vertex by a locator of two numbers, the level and the
 * position within it, and the closest point map returns the same pairs as integer vertices.
 */
#include "geometry/vertexstack.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/constvertexiterator.h"
#include "geometry/vertexiterator.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

using Slots = std::vector<int>;
using Locators = std::vector<std::pair<unsigned, unsigned>>;

// Collects the pairs of level and position in the order visited, so a whole walk can be compared
// with one list.
template <class T>
Locators walk(const Shape<T>& shape) {
  Locators result;
  for (ConstVertexIterator<T> it(shape); it.current(); it++)
    result.emplace_back(it.locator()[0], it.locator()[1]);
  return result;
}

// A stack of levels appended from the given sets (each on its own pool).
template <class T>
VertexStack<T> stackOf(std::initializer_list<Vertices<T>> sets) {
  VertexStack<T> stack;
  for (const Vertices<T>& set : sets) stack.append(set);
  return stack;
}

// The pool counts four holders: the stack itself and each of its three levels. Level k names the
// four slots from 4k on, so level 2 has 8 to 11.
TEST(VertexStackConstruction, SizedStackNamesRunsOfOnePool) {
  VertexStack<float> stack(3, 3, 4, 0, 0);
  EXPECT_EQ(stack.getHeight(), 3);
  EXPECT_EQ(stack.getNumVertices(), 12);
  EXPECT_EQ(stack.getSpace(), 3);
  EXPECT_EQ(stack.getServer()->getSize(), 12);
  EXPECT_EQ(stack.getServer()->getRefs(), 4);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(stack[k].getServer(), stack.getServer());
    EXPECT_EQ(slotsOf(stack[k]), (Slots{4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3}));
  }
  EXPECT_EQ(stack.getShapeType(), VertexStackShape);
  EXPECT_EQ(stack.getShapeTypeName(), "VertexStack");
  EXPECT_TRUE(stack.isComposite());

  // Without levels the dimension can come only from the stack's own pool, which exists even at
  // height 0. The default stack below has no pool and reports 0.
  VertexStack<float> flat(3, 0, 0, 0, 0);
  EXPECT_EQ(flat.getHeight(), 0);
  EXPECT_EQ(flat.getSpace(), 3);
  EXPECT_EQ(flat.getNumVertices(), 0);
  EXPECT_EQ(ConstVertexIterator<float>(flat).current(), nullptr);

  VertexStack<float> none;
  EXPECT_EQ(none.getSpace(), 0);
  EXPECT_EQ(none.getNumVertices(), 0);
  none.detach();
  EXPECT_EQ(none.getServer(), nullptr);
}

// The stack keeps the pool of the first set inserted, even after another set moves in front of it.
// So getServer() on the stack need not match that of level 0.
TEST(VertexStackLevels, InsertSharesTheSetsPoolAndCopiesItsList) {
  Vertices<double> p = vertexSet<double>({{1, 1}, {2, 2}});
  Vertices<double> q = vertexSet<double>({{5, 5}});
  VertexStack<double> stack;
  stack.insert(0, p);
  EXPECT_EQ(stack.getServer(), p.getServer());
  stack.insert(0, q);
  EXPECT_EQ(stack.getServer(), p.getServer());
  EXPECT_EQ(stack[0].getServer(), q.getServer());
  EXPECT_EQ(stack[1].getServer(), p.getServer());
  EXPECT_EQ(stack.getSpace(), 2);
  // Coordinates are shared, the list is not.
  p.translate(point<double>({1, 0}));
  p.append(point<double>({3, 3}));
  EXPECT_EQ(stack[1][0], point<double>({2, 1}));
  EXPECT_EQ(stack[1].getNumVertices(), 2);
  // A stack without a pool takes the first inserted level's pool that has one.
  VertexStack<double> poolless;
  poolless.insert(0, Vertices<double>());
  EXPECT_EQ(poolless.getServer(), nullptr);
  EXPECT_EQ(poolless.getSpace(), 0);
  poolless.insert(1, q);
  EXPECT_EQ(poolless.getServer(), q.getServer());
  EXPECT_EQ(poolless.getSpace(), 2);
}

TEST(VertexStackLevels, AppendPrependRemoveReverseSort) {
  const Vertices<int> a = vertexSet<int>({{1, 0}});
  const Vertices<int> b = vertexSet<int>({{1, 1}});
  const Vertices<int> c = vertexSet<int>({{0, 2}});
  // The y coordinate is 0, 1 and 2 in a, b and c, so the list of first y values spells out the
  // order of the levels.
  const auto firstOf = [](const VertexStack<int>& s) {
    std::vector<int> ys;
    for (int k = 0; k < s.getHeight(); ++k) ys.push_back(s[k][0][1]);
    return ys;
  };
  VertexStack<int> stack = stackOf<int>({c});
  // A prepended stack keeps its inner order: a, b goes in front of c as 0, 1, 2 and not as 1, 0,
  // 2.
  stack.prepend(stackOf<int>({a, b}));
  EXPECT_EQ(firstOf(stack), (std::vector<int>{0, 1, 2}));
  stack.append(stackOf<int>({a, b}));
  EXPECT_EQ(firstOf(stack), (std::vector<int>{0, 1, 2, 0, 1}));
  stack.remove(1);
  EXPECT_EQ(firstOf(stack), (std::vector<int>{0, 2, 0, 1}));
  stack.reverse();
  EXPECT_EQ(firstOf(stack), (std::vector<int>{1, 0, 2, 0}));
  // The source grows while it is being read, so a stack added to itself must take just the levels
  // it had at the start: 4 become 8, and the prepend makes 16.
  stack.append(stack);
  EXPECT_EQ(firstOf(stack), (std::vector<int>{1, 0, 2, 0, 1, 0, 2, 0}));
  stack.prepend(stack);
  EXPECT_EQ(stack.getHeight(), 16);
  EXPECT_EQ(stack[0][0][1], 1);
  EXPECT_EQ(stack[3][0][1], 0);

  // Keys x = 1, 1, 0 for a, b, c: selection sort swaps c with a, giving c, b, a.
  VertexStack<int> sorted = stackOf<int>({a, b, c});
  sorted.sort(0);
  EXPECT_EQ(firstOf(sorted), (std::vector<int>{2, 1, 0}));
}

// Each stack of two levels counts three times on the pool, once for itself and once per level, so
// stack and copy make 6. The level objects differ while the vertices behind them are the same, so
// translating the copy moves the original.
TEST(VertexStackCopies, ShareThePoolsWithNewLevels) {
  VertexStack<float> stack(2, 2, 2, 0, 0);
  stack.setName("named");
  VertexStack<float> copy(stack);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_EQ(copy.getServer(), stack.getServer());
  EXPECT_NE(&copy[0], &stack[0]);
  EXPECT_EQ(&copy[0][1], &stack[0][1]);
  EXPECT_EQ(stack.getServer()->getRefs(), 6);
  copy.translate(point<float>({1, 2}));
  EXPECT_EQ(stack[1][1], point<float>({1, 2}));

  VertexStack<float> assigned;
  assigned.setName("kept");
  assigned = stack;
  EXPECT_EQ(assigned.getName(), "kept");
  EXPECT_EQ(assigned.getHeight(), 2);
  assigned = assigned;
  EXPECT_EQ(assigned.getHeight(), 2);
  std::unique_ptr<VertexStack<float>> clone(stack.clone());
  EXPECT_EQ(slotsOf((*clone)[1]), (Slots{2, 3}));

  Vertices<float> set(2, 1, 0, 0);
  // Assignment through the base reference still reaches the stack's own assign(). A plain vertex
  // set is refused there, and the stack must keep its levels.
  VertexClient<float>& target = assigned;
  expectError<UsageError>([&] { target = set; }, "The shape is not a vertex stack",
                          "void VertexStack<T>::assign(const VertexClient<T>&)");
  EXPECT_EQ(assigned.getHeight(), 2);
}

// The three references to the pool all belong to this stack, so detach() has nothing to separate
// and keeps the pool.
TEST(VertexStackDetach, CompactsOntoOnePrivatePool) {
  VertexStack<double> stack(2, 2, 2, 0, 0);
  for (int i = 0; i < 4; ++i) (*stack.getServer())[i][0] = i;
  VertexServer<double>* pool = stack.getServer();
  stack.detach();
  EXPECT_EQ(stack.getServer(), pool);

  // A copy whose two levels name one slot, on a pool with an unnamed slot.
  VertexStack<double> copy(stack);
  copy[1].setIndex(0, 0);
  copy[1].setIndex(1, 0);
  copy[0].remove(1);
  // Before this call level 0 names slot 0 and level 1 names slot 0 twice, while slots 1 to 3 are
  // unnamed. Afterwards each named position has a slot of its own, 1 + 2 = 3 in level order, and
  // the unnamed slots are not carried over.
  copy.detach();
  EXPECT_NE(copy.getServer(), pool);
  EXPECT_EQ(copy.getServer()->getSize(), 3);
  EXPECT_EQ(copy.getServer()->getRefs(), 3);
  EXPECT_EQ(slotsOf(copy[0]), Slots{0});
  EXPECT_EQ(slotsOf(copy[1]), (Slots{1, 2}));
  EXPECT_EQ(coordinatesOf(copy), (std::vector<double>{0, 0, 0, 0, 0, 0}));
  copy.translate(point<double>({5, 5}));
  EXPECT_EQ(coordinatesOf(copy), (std::vector<double>{5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(coordinatesOf(stack), (std::vector<double>{0, 0, 1, 0, 2, 0, 3, 0}));
  // The copy and its two levels have all let go of the old pool, which leaves only the original
  // stack and its levels.
  EXPECT_EQ(pool->getRefs(), 3);

  // Alone on its pool, two levels naming one slot stay so.
  stack[1].setIndex(0, 0);
  stack.detach();
  EXPECT_EQ(stack.getServer(), pool);
  EXPECT_EQ(stack[1].getIndex(0), 0);
}

// The new pool takes the levels one after the other, 2 + 1 + 2 = 5 slots, so the third level names
// 3 and 4. The sets keep their coordinates, and a is again the only holder of its pool.
TEST(VertexStackDetach, GathersLevelsFromSeveralPools) {
  Vertices<int> a = vertexSet<int>({{1, 1}, {2, 2}});
  Vertices<int> b = vertexSet<int>({{3, 3}});
  Vertices<int> c = vertexSet<int>({{4, 4}, {5, 5}});
  VertexStack<int> stack = stackOf<int>({a, b, c});
  stack.detach();
  EXPECT_EQ(stack.getServer()->getSize(), 5);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(stack[k].getServer(), stack.getServer());
  EXPECT_EQ(slotsOf(stack[2]), (Slots{3, 4}));
  stack.translate(point<int>({10, 10}));
  EXPECT_EQ(coordinatesOf(stack), (std::vector<int>{11, 11, 12, 12, 13, 13, 14, 14, 15, 15}));
  EXPECT_EQ(coordinatesOf(a), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(a.getServer()->getRefs(), 1);
}

// Empty levels are skipped but still counted, so the vertices are found in levels 1 and 3.
TEST(VertexStackIterator, WalksLevelByLevelOverEmptyLevels) {
  const Vertices<float> two = vertexSet<float>({{1, 0}, {2, 0}});
  const Vertices<float> none(2, 0, 0, 0);
  const Vertices<float> three = vertexSet<float>({{3, 0}, {4, 0}, {5, 0}});
  const VertexStack<float> stack = stackOf<float>({none, two, none, three, none});
  EXPECT_EQ(walk(stack), (Locators{{1, 0}, {1, 1}, {3, 0}, {3, 1}, {3, 2}}));
  ConstVertexIterator<float> it(stack);
  std::vector<float> xs;
  // The loop variable is null past the end, which ends the walk. Indexing the stack with the
  // locator must give the very same vertex, not just an equal one.
  for (; const Vector<float>* v = it.current(); ++it) {
    EXPECT_EQ(&stack[it.locator()], v);
    xs.push_back((*v)[0]);
  }
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(it.currentServerIndex(), -1);
  it++;
  EXPECT_EQ(it.current(), nullptr);
  // Rewinding several times must land on the first vertex of level 1 each time, past the empty
  // level 0.
  for (int i = 0; i < 3; ++i) it.rewind();
  EXPECT_EQ(it.current(), &stack[1][0]);
  it++;
  it++;
  ConstVertexIterator<float> copy(it);
  // Two steps from (1, 0) lead through (1, 1) to (3, 0). The index is 0 because it counts within
  // the pool of that level, not across the stack.
  EXPECT_EQ(copy.currentServerIndex(), 0);
  copy++;
  EXPECT_EQ(copy.current(), &stack[3][1]);
  EXPECT_EQ(it.current(), &stack[3][0]);

  EXPECT_TRUE(walk(stackOf<float>({none, none})).empty());
  EXPECT_EQ(ConstVertexIterator<float>(stackOf<float>({none, none})).currentServerIndex(), -1);
  VertexStack<float> changing = stackOf<float>({two});
  // The levels share the pool of the inserted set, so writing through the iterator changes the set
  // as well.
  for (VertexIterator<float> w(changing); Vector<float>* v = w.current(); w++) (*v)[1] = 7;
  EXPECT_EQ(two[1][1], 7.0f);
}

// The result has the shape of this stack, and each vertex in it is the pair of level and position
// of the nearest vertex in the other one. On equal distance the first one met wins.
TEST(VertexStackSearch, ClosestPointMapGivesLocatorsOfNearestVertices) {
  const VertexStack<double> stack =
      stackOf<double>({vertexSet<double>({{0, 0}, {5, 5}}), vertexSet<double>({{0, 0}, {9, 0}})});
  const VertexStack<int> self = stack.closestPointMap(stack);
  ASSERT_EQ(self.getHeight(), 2);
  EXPECT_EQ(self.getSpace(), 2);
  EXPECT_EQ(self[1].getNumVertices(), 2);
  // (1, 0) repeats (0, 0), which comes first.
  EXPECT_EQ(coordinatesOf(self), (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 1}));

  // Levels of the other stack may be empty, level 0 included.
  const VertexStack<double> other = stackOf<double>(
      {Vertices<double>(2, 0, 0, 0), vertexSet<double>({{8, 0}, {1, 1}}), Vertices<double>()});
  // The squared distances from (5, 5) are 34 to (8, 0) and 32 to (1, 1), so it maps to (1, 1),
  // meaning level 1, position 1. (9, 0) is nearest to (8, 0) and maps to (1, 0).
  EXPECT_EQ(coordinatesOf(stack.closestPointMap(other)),
            (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(VertexStack<double>().closestPointMap(other).getHeight(), 0);

  // Two and three coordinates cannot be subtracted, and the error comes from that subtraction, so
  // its signature is the vector's.
  const VertexStack<double> deeper = stackOf<double>({vertexSet<double>({{1, 2, 3}}, 3)});
  expectError<SizeError>([&] { stack.closestPointMap(deeper); },
                         "The two vectors have different sizes",
                         "Vector<T> Vector<T>::operator-(const Vector&) const");
}

// Moving the joined set must leave the stack as it was: its last vertex is still (9, 10) after the
// translation.
TEST(VertexStackCat, CopiesAllVerticesOntoAPoolOfTheirOwn) {
  VertexStack<long double> stack =
      stackOf<long double>({vertexSet<long double>({{1, 2}, {3, 4}}),
                            vertexSet<long double>({{5, 6}, {7, 8}, {9, 10}})});
  Vertices<long double> all = stack.cat();
  EXPECT_EQ(all.getNumVertices(), 5);
  EXPECT_EQ(coordinatesOf(all), coordinatesOf(stack));
  all.translate(point<long double>({1, 1}));
  EXPECT_EQ(stack[1][2], point<long double>({9, 10}));
}

TEST(VertexStackPrint, ShapeLinesHeightAndLevels) {
  const VertexStack<int> stack(2, 2, 1, 0, 0);
  std::ostringstream out;
  stack.print("S", out);
  std::ostringstream expected;
  // The qualified call prints only the base part, bypassing the stack's own version. The height
  // line and the levels, printed with an empty title, are then added by hand.
  stack.Shape<int>::print("S", expected);
  expected << " Height: 2\n";
  stack[0].print("", expected);
  stack[1].print("", expected);
  EXPECT_EQ(out.str(), expected.str());
}

}  // namespace
