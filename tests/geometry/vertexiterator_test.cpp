/*
 * Walks shapes with the writable and the const vertex iterator and compares each step with direct
 * indexing. The cases cover a shape that offers no vertices, a reversed list, empty sets, and
 * copies taken in the middle and past the end. Past the end current() is null, and further steps
 * are allowed and change nothing until rewind().
 */
#include "geometry/vertexiterator.h"

#include <gtest/gtest.h>

#include "geometry/constvertexiterator.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// Stepping an iterator that has nothing to yield must stay harmless, so the same answers are
// expected on three rounds and after a rewind.
TEST(BaseVertexIterator, YieldsNothing) {
  CodedShape<int> shape(VerticesShape);
  VertexIterator<int> it(shape);
  ConstVertexIterator<int> constant(shape);
  for (int step = 0; step < 3; ++step) {
    EXPECT_EQ(it.current(), nullptr);
    EXPECT_EQ(it.currentServerIndex(), -1);
    EXPECT_EQ(it.locator().getSize(), 0);
    EXPECT_EQ(constant.current(), nullptr);
    it++;
    ++constant;
  }
  it.rewind();
  constant.rewind();
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(ConstVertexIterator<int>(constant).current(), nullptr);
}

// reverse() turns round the list and not the pool, so position i names pool slot 2 - i. This
// separates the locator, which follows the list, from the server index.
TEST(VerticesIterator, WalksTheSlotsInListOrder) {
  Vertices<float> set = vertexSet<float>({{1, 1}, {2, 2}, {3, 3}});
  set.reverse();
  VertexIterator<float> it(set);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(it.current(), &set[i]);
    EXPECT_EQ(it.locator().getSize(), 1);
    EXPECT_EQ(it.locator()[0], unsigned(i));
    EXPECT_EQ(&set[it.locator()], it.current());
    EXPECT_EQ(it.currentServerIndex(), 2 - i);
    it++;
  }
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(it.currentServerIndex(), -1);
  it++;
  EXPECT_EQ(it.current(), nullptr);
  it.rewind();
  EXPECT_EQ(it.current(), &set[0]);
  // Writing through the iterator writes the pool slot.
  (*it.current())[0] = 9;
  EXPECT_EQ(set[0][0], 9.0f);
}

TEST(VerticesIterator, EmptySetsYieldNothing) {
  Vertices<double> empty(2, 0, 0, 0);
  ConstVertexIterator<double> it(empty);
  EXPECT_EQ(it.current(), nullptr);
  it.rewind();
  EXPECT_EQ(it.current(), nullptr);
  it++;
  ++it;
  EXPECT_EQ(it.current(), nullptr);
  // The temporary set lives until the end of the full expression, so the iterator can still use it
  // here.
  EXPECT_EQ(ConstVertexIterator<double>(Vertices<double>()).current(), nullptr);
}

TEST(ConstVertexIteratorCopies, WalkIndependently) {
  const Vertices<int> set = vertexSet<int>({{1, 0}, {2, 0}, {3, 0}});
  ConstVertexIterator<int> it(set);
  it++;
  ConstVertexIterator<int> copy(it);
  EXPECT_EQ(copy.current(), &set[1]);
  copy++;
  EXPECT_EQ(copy.current(), &set[2]);
  EXPECT_EQ(it.current(), &set[1]);
  EXPECT_EQ(it.locator()[0], 1u);
  // Assigning an iterator to itself must keep its position.
  it = it;
  EXPECT_EQ(it.current(), &set[1]);
  it = copy;
  EXPECT_EQ(it.current(), &set[2]);
  ++it;
  EXPECT_EQ(it.current(), nullptr);
  EXPECT_EQ(copy.current(), &set[2]);
  // A copy made past the end stays past the end.
  ConstVertexIterator<int> ended(it);
  EXPECT_EQ(ended.current(), nullptr);
}

}  // namespace
