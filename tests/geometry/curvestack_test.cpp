/*
 * Exercises CurveStack from construction through copying, assignment, level access and insertion
 * to branching and closest point maps. Two questions recur: which vertex pool, seen through
 * getServer, a level uses, and whether its closure agrees with that of the stack. Sharing is shown
 * by writing a coordinate through one object and reading it through another, while address
 * comparisons show that the level objects themselves are distinct. Failed operations are followed
 * in places by a height check, to show that the stack kept its levels.
 */
#include "geometry/curvestack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// Levels at the given heights, one vertex (0, 0, z) each.
CurveStack<float> stackAtHeights(std::initializer_list<float> heights) {
  // The arguments used here are space 3, one level per height, one vertex per level and false for
  // closed. An empty list gives a stack without levels, and the loop below does not run.
  CurveStack<float> stack(3, int(heights.size()), 1, 0, 0, false);
  int k = 0;
  for (float z : heights) stack[k++][0][2] = z;
  return stack;
}

TEST(CurveStackConstruction, DefaultStackIsClosedAndEmpty) {
  CurveStack<int> stack;
  EXPECT_EQ(stack.getShapeType(), ClosedCurveStackShape);
  EXPECT_EQ(stack.getShapeTypeName(), "ClosedCurveStack");
  EXPECT_FALSE(stack.isOpen());
  EXPECT_EQ(stack.getHeight(), 0);
  // newLevel hands over ownership, so the unique_ptr has to delete the curve. A level of a default
  // stack has no pool yet.
  std::unique_ptr<Curve<int>> level(stack.newLevel());
  EXPECT_TRUE(level->isClosed());
  EXPECT_EQ(level->getServer(), nullptr);
}

TEST(CurveStackConstruction, CountsGiveCurvesOnOnePoolNumberedLevelByLevel) {
  // Zero vertices per level still makes two real levels; they are closed curves attached to the
  // empty pool.
  CurveStack<double> empty(3, 2, 0, 0, 0, false);
  EXPECT_EQ(empty.getHeight(), 2);
  EXPECT_EQ(empty.getServer()->getSize(), 0);
  EXPECT_EQ(empty[1].getNumVertices(), 0);
  EXPECT_TRUE(empty[1].isClosed());
  EXPECT_EQ(empty[1].getServer(), empty.getServer());
  CurveStack<double> stack(2, 3, 4, 0, 0, true);
  EXPECT_EQ(stack.getShapeType(), OpenCurveStackShape);
  EXPECT_EQ(stack.getServer()->getSize(), 12);
  // Slots are handed out level by level, four at a time, so level 2 starts at 2 * 4 = 8 and the
  // pool holds 3 * 4 = 12.
  EXPECT_EQ(slotsOf(stack[2]), (std::vector<int>{8, 9, 10, 11}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(stack.level(k).isOpen());
    EXPECT_EQ(stack[k].getServer(), stack.getServer());
  }
  EXPECT_EQ(stack.getNumVertices(), 12);
}

TEST(CurveStackConstruction, CopiesShareThePoolWithNewCurveLevels) {
  CurveStack<float> stack(2, 2, 3, 0, 0, true);
  // The name and the extension are set so that the copy can be seen to leave both behind.
  stack.setName("sections");
  Vertices<float> extra = vertexSet<float>({{1, 1}});
  stack.getExtensions()->addShape(&extra, true);
  CurveStack<float> copy(stack);
  EXPECT_EQ(copy.getName(), "");
  EXPECT_FALSE(copy.hasExtensions());
  EXPECT_TRUE(copy.isOpen());
  EXPECT_TRUE(copy[1].isOpen());
  EXPECT_NE(&copy[1], &stack[1]);
  // The level objects differ but refer to the same slots, so this write shows up in the original
  // stack.
  copy[1][2][0] = 5;
  EXPECT_EQ(stack[1][2][0], 5);
  std::unique_ptr<Shape<float>> clone(stack.clone());
  EXPECT_EQ(clone->getShapeType(), OpenCurveStackShape);
  // The cast to a reference throws std::bad_cast if the clone is not a CurveStack, so it checks
  // the dynamic type as well.
  EXPECT_EQ(dynamic_cast<CurveStack<float>&>(*clone)[0].getServer(), stack.getServer());
}

TEST(CurveStackConstruction, APlainVertexStackBecomesCurvesOfTheGivenClosure) {
  VertexStack<int> plain(2, 2, 2, 0, 0);
  plain[1][1][0] = 7;
  // A plain vertex stack carries no closure, hence the extra argument. The pool is shared, not
  // copied.
  CurveStack<int> curves(plain, true);
  EXPECT_EQ(curves.getServer(), plain.getServer());
  EXPECT_EQ(curves.getHeight(), 2);
  EXPECT_TRUE(curves.level(1).isOpen());
  EXPECT_EQ(curves[1][1][0], 7);
  EXPECT_EQ(curves.getShapeType(), OpenCurveStackShape);
}

TEST(CurveStackAssign, TakesLevelsAndClosuresOfAnotherCurveStack) {
  // Height and closure both differ from the source, so the checks can tell that assignment
  // replaced them. Only the name survives.
  CurveStack<float> target(2, 1, 2, 0, 0, false);
  target.setName("kept");
  const CurveStack<float> source(2, 3, 1, 0, 0, true);
  target = source;
  EXPECT_EQ(target.getHeight(), 3);
  EXPECT_TRUE(target.isOpen());
  EXPECT_TRUE(target[2].isOpen());
  EXPECT_EQ(target[2].getServer(), source.getServer());
  EXPECT_EQ(target.getName(), "kept");
  // Assigning through the base class admits a source that is not a curve stack. It is refused
  // before the levels change: the height stays 3, although the plain stack has one level.
  Shape<float>& asShape = target;
  const VertexStack<float> plain(2, 1, 1, 0, 0);
  EXPECT_THROW(asShape = plain, std::bad_cast);
  EXPECT_EQ(target.getHeight(), 3);
}

TEST(CurveStackLevels, APlainLevelIsABadCastAndEmptyEndsAreRefused) {
  CurveStack<float> stack;
  expectError<SizeError>([&] { stack.getFirstCurve(); }, "This stack contains no curve",
                         "Curve<T>& CurveStack<T>::getFirstCurve()");
  // The const reference selects the const overload, which reports its own signature.
  const CurveStack<float>& constant = stack;
  expectError<SizeError>([&] { constant.getLastCurve(); }, "This stack contains no curve",
                         "const Curve<T>& CurveStack<T>::getLastCurve() const");
  // A stack without levels accepts a plain vertex set, and the cast fails only when the level is
  // read as a curve. A filled curve stack refuses such a set at the insertion itself.
  stack.insert(0u, vertexSet<float>({{1, 2}}));
  EXPECT_THROW(stack[0], std::bad_cast);
  EXPECT_THROW(stack.getFirstCurve(), std::bad_cast);
}

TEST(CurveStackInsert, CopiesSharingTheCurvePoolWithAClosureTest) {
  CurveStack<double> stack(2, 2, 1, 0, 0, false);
  Curve<double> curve = unitSquare<double>();
  // Position 2 equals the height, so this insertion appends.
  stack.insert(2, curve);
  stack.prepend(curve);
  EXPECT_EQ(stack.getHeight(), 4);
  EXPECT_EQ(stack.getLastCurve().getServer(), curve.getServer());
  EXPECT_EQ(stack.getFirstCurve().getServer(), curve.getServer());
  EXPECT_NE(&stack.getFirstCurve(), &curve);
  curve[3][1] = 9;
  EXPECT_EQ(stack[0][3][1], 9);
  // The change reaches the inserted copies but not the curve they came from, which stays closed
  // and is therefore refused by the next append.
  stack.setOpen(true);
  for (int k = 0; k < stack.getHeight(); ++k) EXPECT_TRUE(stack[k].isOpen());
  expectError<TypeError>([&] { stack.append(curve); }, "Closure mismatch",
                         "void CurveStack<T>::insert(...)");
  // The square is given the closure of the stack, leaving the position as the only error: 9
  // exceeds the height of 4.
  expectError<SizeError>([&] { stack.insert(9, unitSquare<double>(true)); },
                         "Level position out of range", "void CurveStack<T>::insert(...)");
  EXPECT_EQ(stack.getHeight(), 4);
  EXPECT_THROW(stack.insert(1, vertexSet<double>({{0, 0}})), std::bad_cast);
}

TEST(CurveStackInsert, AnEmptyStackTakesThePoolOfItsFirstCurve) {
  CurveStack<int> stack;
  const Curve<int> curve = unitSquare<int>();
  stack.append(curve);
  EXPECT_EQ(stack.getServer(), curve.getServer());
  CurveStack<int> whole;
  whole.append(stack);
  EXPECT_EQ(whole.getHeight(), 1);
  // Even without levels this stack has a closure, so a closed stack cannot be appended to it.
  CurveStack<int> open(2, 0, 0, 0, 0, true);
  EXPECT_THROW(open.append(stack), TypeError);
}

TEST(CurveStackBranching, EqualConsecutiveHeightsBranch) {
  EXPECT_FALSE(stackAtHeights({3}).isBranching());
  EXPECT_FALSE(stackAtHeights({}).isBranching());
  EXPECT_TRUE(stackAtHeights({0, 1, 1, 2}).isBranching());
  // The two zeros are equal but not neighbours, so they do not count. In the next check NaN
  // differs even from itself.
  EXPECT_FALSE(stackAtHeights({0, 1, 0}).isBranching());
  EXPECT_FALSE(stackAtHeights({std::nanf(""), std::nanf("")}).isBranching());
  // Planar levels have no third coordinate to compare, and the levels of the stack below have no
  // vertex to take a height from.
  EXPECT_FALSE(CurveStack<float>(2, 3, 1, 0, 0, false).isBranching());
  CurveStack<float> holes(3, 3, 0, 0, 0, false);
  EXPECT_FALSE(holes.isBranching());
}

TEST(CurveStackMaps, ClosestPointMapIsAClosedIntStackOfTheSameShape) {
  CurveStack<float> stack(2, 2, 2, 0, 0, true);
  const Rows<float> coordinates{{0, 0}, {5, 0}, {0, 5}, {5, 5}};
  for (int i = 0; i < 4; ++i)
    stack[i / 2][i % 2] = point<float>({coordinates[i][0], coordinates[i][1]});
  CurveStack<float> other(2, 1, 2, 0, 0, true);
  other[0][0] = point<float>({4, 4});
  other[0][1] = point<float>({1, 0});
  // Each map vertex is a pair of level and vertex index in the other stack. For (5, 0) the
  // distance to (1, 0) is 4 and to (4, 4) about 4.12, giving {0, 1}; for (0, 5) the distances are
  // about 5.10 and 4.12, giving {0, 0}.
  const CurveStack<int> map = stack.closestPointMap(other);
  EXPECT_EQ(map.getShapeType(), ClosedCurveStackShape);
  ASSERT_EQ(map.getHeight(), 2);
  EXPECT_EQ(verticesOf(map[0]), (Rows<int>{{0, 1}, {0, 1}}));
  EXPECT_EQ(verticesOf(map[1]), (Rows<int>{{0, 0}, {0, 0}}));
  EXPECT_TRUE(map[1].isClosed());
}

}  // namespace
