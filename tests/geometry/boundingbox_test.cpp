/*
 * Checks the box type over int, float, double and long double, from corner handling, containment
 * and growth to resolution fitting, corner listing and ray tests. Boxes are mostly built by box()
 * from two corner lists and compared through getVertex1() and getVertex2(). Several tests change
 * one box step by step, so later expectations build on the earlier calls. Where int arithmetic
 * truncates or refuses an operation, the int results are pinned separately from the floating-point
 * ones.
 */
#include "geometry/boundingbox.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "core/valueerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// The corners are passed on in the order given, so despite the parameter names low may exceed high
// on an axis.
template <class T>
BoundingBox<T> box(std::initializer_list<T> low, std::initializer_list<T> high) {
  return BoundingBox<T>(point<T>(low), point<T>(high));
}

TEST(BoundingBoxCorners, KeptAsGivenUntilRectified) {
  BoundingBox<int> b = box<int>({2, 5}, {0, 1});
  EXPECT_TRUE(b.isValid());
  EXPECT_EQ(b.getVertex1(), point<int>({2, 5}));
  // Widths and extremes do not depend on the corner order: on axis 0 the corners 2 and 0 give
  // width 2, and on axis 1 the corners 5 and 1 give min 1 and max 5.
  EXPECT_EQ(b.width(0), 2);
  EXPECT_EQ(b.min(1), 1);
  EXPECT_EQ(b.max(1), 5);
  // Rectifying orders the corners axis by axis, which moves the stored vertices but leaves the
  // widths alone.
  b.rectify();
  EXPECT_EQ(b.getVertex1(), point<int>({0, 1}));
  EXPECT_EQ(b.getVertex2(), point<int>({2, 5}));
  EXPECT_EQ(b.width(0), 2);
  EXPECT_EQ(b.widths(), point<int>({2, 4}));
  // A box is invalid when its corners have no coordinates, and also when their sizes differ.
  EXPECT_FALSE(BoundingBox<int>().isValid());
  EXPECT_FALSE(BoundingBox<int>(point<int>({1}), point<int>({1, 2})).isValid());
}

TEST(BoundingBoxTests, ClosedContainmentAndOverlap) {
  const BoundingBox<float> unit = box<float>({0, 0}, {1, 1});
  EXPECT_TRUE(unit.contains(point<float>({1, 0.5f})));
  EXPECT_TRUE(unit.contains(point<float>({0, 0})));
  EXPECT_FALSE(unit.contains(point<float>({1.5f, 0.5f})));
  EXPECT_FALSE(unit.contains(point<float>({0.5f, -0.1f})));
  // The boxes share only the corner (1, 1), and touching counts as overlap.
  EXPECT_TRUE(unit.intersects(box<float>({1, 1}, {2, 2})));
  EXPECT_FALSE(unit.intersects(box<float>({1.1f, 0}, {2, 2})));
  EXPECT_FALSE(unit.intersects(box<float>({0, -3}, {1, -2})));
  // A default box has corners without coordinates, so no axis can exclude anything: it contains
  // the point and overlaps in both directions.
  const BoundingBox<float> empty;
  EXPECT_TRUE(empty.contains(point<float>({7, 7})));
  EXPECT_TRUE(empty.intersects(unit));
  EXPECT_TRUE(unit.intersects(empty));

  const Vertices<float> inside = vertexSet<float>({{0, 0}, {0.5f, 1}});
  const Vertices<float> mixed = vertexSet<float>({{3, 3}, {0.5f, 1}});
  // A two-dimensional set with no vertices. The "all" question is then true and the "any" question
  // false.
  const Vertices<float> none(2, 0, 0, 0);
  EXPECT_TRUE(unit.containsAllVertices(inside));
  EXPECT_FALSE(unit.containsAllVertices(mixed));
  EXPECT_TRUE(unit.containsAny(mixed));
  EXPECT_FALSE(unit.containsAny(vertexSet<float>({{3, 3}})));
  EXPECT_TRUE(unit.containsAllVertices(none));
  EXPECT_FALSE(unit.containsAny(none));
}

TEST(BoundingBoxGrowth, ExpandMergeAndTakeInPoints) {
  BoundingBox<double> b = box<double>({0, 0}, {2, 1});
  // A scalar moves both corners outwards by that amount on both axes, so the width grows by twice
  // the amount. The vector form below does so per axis, and its 0 leaves axis 1 as it was.
  b.expand(1);
  EXPECT_EQ(b.getVertex1(), point<double>({-1, -1}));
  EXPECT_EQ(b.getVertex2(), point<double>({3, 2}));
  b.expand(point<double>({1, 0}));
  EXPECT_EQ(b.getVertex1(), point<double>({-2, -1}));
  EXPECT_EQ(b.getVertex2(), point<double>({4, 2}));
  // Only the sides the point lies beyond move: 5 raises the upper x from 4, and -3 lowers the
  // lower y from -1.
  b.expandUpToPosition(point<double>({5, -3}));
  EXPECT_EQ(b.getVertex1(), point<double>({-2, -3}));
  EXPECT_EQ(b.getVertex2(), point<double>({5, 2}));

  const BoundingBox<double> other = box<double>({-5, 0}, {0, 7});
  const BoundingBox<double> merged = b.merge(other);
  EXPECT_EQ(merged.getVertex1(), point<double>({-5, -3}));
  EXPECT_EQ(merged.getVertex2(), point<double>({5, 7}));
  // A default box is neutral in a merge, whichever side it is on, so it can serve as the start of
  // an accumulation.
  EXPECT_EQ(BoundingBox<double>().merge(other).getVertex2(), other.getVertex2());
  EXPECT_EQ(other.merge(BoundingBox<double>()).getVertex1(), other.getVertex1());

  expectError<SizeError>(
      [&] {
        b.expand(point<double>({1, 2, 3}));
      },
      "The two vectors have different sizes", "void Vector<T>::operator-=(const Vector&)");
  // The corners have sizes 2 and 3, so a vector of size 2 fits the first and fails on the second.
  // The first corner has already moved by then, and the error does not undo it: a failed expand
  // can leave the box half changed.
  BoundingBox<double> uneven(point<double>({0, 0}), point<double>({1, 1, 1}));
  expectError<SizeError>(
      [&] {
        uneven.expand(point<double>({1, 1}));
      },
      "The two vectors have different sizes", "void Vector<T>::operator+=(const Vector&)");
  EXPECT_EQ(uneven.getVertex1(), point<double>({-1, -1}));
}

TEST(BoundingBoxMeasures, CentreTruncatesForIntAndDiagonalIsRefused) {
  // The int sums 3 and -3 are halved with truncation towards zero, giving 1 and -1, where the
  // float box gives 1.5 and -1.5.
  EXPECT_EQ(box<int>({0, 0}, {3, -3}).cog(), point<int>({1, -1}));
  EXPECT_EQ(box<float>({0, 0}, {3, -3}).cog(), point<float>({1.5f, -1.5f}));
  EXPECT_EQ(box<double>({0, 0}, {3, 4}).diagonal(), 5.0);
  // The diagonal relies on Vector's distance, which throws for int even though the exact answer
  // here would be the whole number 5.
  expectError<TypeError>(
      [] {
        box<int>({0, 0}, {3, 4}).diagonal();
      },
      "Method not available for type 'int'", "int Vector<int>::distance(const Vector&) const");
  expectError<SizeError>(
      [] {
        BoundingBox<float>(point<float>({0}), point<float>({1, 2})).cog();
      },
      "The two vectors have different sizes", "Vector Vector<T>::operator+(const Vector&) const");
}

TEST(BoundingBoxResolution, WholeCellsAboutTheCentre) {
  BoundingBox<float> floats = box<float>({0, 0}, {10, 8});
  // Width 10 needs 3 cells of 4, which span 12, so the excess of 2 is split into 1 per side.
  // Height 8 is exactly 2 cells and stays put.
  EXPECT_EQ(floats.adjustToResolution(4), point<int>({3, 2}));
  EXPECT_EQ(floats.getVertex1(), point<float>({-1, 0}));
  EXPECT_EQ(floats.getVertex2(), point<float>({11, 8}));
  BoundingBox<int> ints = box<int>({0, 0}, {10, 3});
  // With int the cell count rounds down instead: 10 / 4 gives 2 cells, so the box shrinks to width
  // 8, and 3 / 4 gives none, so axis 1 collapses to a single value.
  EXPECT_EQ(ints.adjustToResolution(4), point<int>({2, 0}));
  EXPECT_EQ(ints.getVertex1(), point<int>({1, 1}));  // 3 cells short by 1.5: 1.5 and 1.5 truncate
  EXPECT_EQ(ints.getVertex2(), point<int>({9, 1}));
  BoundingBox<long double> wide = box<long double>({0.25L}, {1.0L});
  // Width 0.75 needs 2 cells of 0.5. The missing 0.25 is shared as 0.125 per side, and these
  // values are exact in binary, so plain equality works.
  EXPECT_EQ(wide.adjustToResolution(0.5L), point<int>({2}));
  EXPECT_EQ(wide.getVertex1()[0], 0.125L);
  EXPECT_EQ(wide.getVertex2()[0], 1.125L);
  for (int resolution : {0, -1})
    expectError<ValueError>([&] { ints.adjustToResolution(resolution); },
                            "The resolution must be positive",
                            "Vector<int> BoundingBox<T>::adjustToResolution(const T)");
}

TEST(BoundingBoxCorners, AllCornersAsAVertexSet) {
  const Vertices<int> corners = box<int>({0, 0}, {1, 2}).vertices();
  // Bit k of a corner's number selects vertex1's coordinate on axis k when set and vertex2's when
  // clear. Corner 0 is therefore vertex2, and cube[5] below, with bits 0 and 2 set, is (0, 1, 0).
  EXPECT_EQ(coordinatesOf(corners), (std::vector<int>{1, 2, 0, 2, 1, 0, 0, 0}));
  const Vertices<double> cube = box<double>({0, 0, 0}, {1, 1, 1}).vertices();
  EXPECT_EQ(cube.getNumVertices(), 8);
  EXPECT_EQ(cube[5], point<double>({0, 1, 0}));
  // With no axes there are 2 to the power 0 corners, hence one vertex without coordinates rather
  // than an empty set.
  const Vertices<float> none = BoundingBox<float>().vertices();
  EXPECT_EQ(none.getNumVertices(), 1);
  EXPECT_EQ(none[0].getSize(), 0);
}

TEST(BoundingBoxRays, SlabTestFromOutsideAndInside) {
  const BoundingBox<double> cube = box<double>({0, 0, 0}, {1, 1, 1});
  struct Case {
    Vector<double> origin, direction;
    bool ray, leftRay;
  };
  // A zero component gets 0 as its inverse instead of an infinity, so the ray tests cannot rely on
  // the inverse alone to recognise a ray parallel to a slab.
  const auto inverse = [](const Vector<double>& d) {
    Vector<double> result(3);
    for (int i = 0; i < 3; ++i) result[i] = d[i] != 0 ? 1 / d[i] : 0;
    return result;
  };
  // The left ray meets the planes through vertex1: from the centre downwards it meets z = 0 on
  // the box, along +x the plane x = 0 lies behind it.
  const Case cases[] = {
      {point<double>({0.5, 0.5, 0.5}), point<double>({0, 0, -1}), true, true},
      {point<double>({0.5, 0.5, 0.5}), point<double>({1, 0, 0}), true, false},
      {point<double>({-1, 0.5, 0.5}), point<double>({1, 0, 0}), true, true},
      {point<double>({-1, 0.5, 0.5}), point<double>({-1, 0, 0}), false, false},
      {point<double>({-1, 2, 0.5}), point<double>({1, 0, 0}), false, false},
      {point<double>({2, 0.5, 0.5}), point<double>({-1, 0, 0}), true, true},
      {point<double>({-1, -1, 0.5}), point<double>({1, 1, 0}), true, true},
      {point<double>({-1, -1, 0.5}), point<double>({1, 3, 0}), false, false},
      {point<double>({2, 2, 2}), point<double>({-1, -1, -1}), true, true},
      {point<double>({2, 2, 2}), point<double>({1, 1, 1}), false, false},
  };
  // The diagonal cases show why the slabs must overlap in the ray parameter. From (-1, -1) along
  // (1, 3), x is within the box for t from 1 to 2 but y only from 1/3 to 2/3, so the ray misses.
  // Along (1, 1) both ranges run from 1 to 2.
  for (const Case& c : cases) {
    const Vector<double> inv = inverse(c.direction);
    EXPECT_EQ(cube.intersectsRay(c.origin, c.direction, inv), c.ray)
        << c.origin[0] << " " << c.origin[1] << " " << c.direction[0];
    EXPECT_EQ(cube.intersectsLeftRay(c.origin, c.direction, inv), c.leftRay)
        << c.origin[0] << " " << c.origin[1] << " " << c.direction[0];
  }
  // Integer boxes use integer arithmetic with no tolerance.
  const BoundingBox<int> ints = box<int>({0, 0, 0}, {4, 4, 4});
  // The inverse of 1 is again 1, so it stays exact in int. The second ray differs only in y = 5,
  // outside the range 0 to 4.
  EXPECT_TRUE(
      ints.intersectsRay(point<int>({-2, 1, 1}), point<int>({1, 0, 0}), point<int>({1, 0, 0})));
  EXPECT_FALSE(
      ints.intersectsRay(point<int>({-2, 5, 1}), point<int>({1, 0, 0}), point<int>({1, 0, 0})));
}

TEST(ShapeBoundingBox, ExtremesPerAxisAndZeroCornersWithoutVertices) {
  const Vertices<float> set = vertexSet<float>({{4, 7}, {-1, 9}, {2, -3}});
  const BoundingBox<float> b = set.boundingBox();
  EXPECT_EQ(b.getVertex1(), point<float>({-1, -3}));
  EXPECT_EQ(b.getVertex2(), point<float>({4, 9}));
  const BoundingBox<int> single = vertexSet<int>({{4, 7}}).boundingBox();
  EXPECT_EQ(single.getVertex1(), point<int>({4, 7}));
  EXPECT_EQ(single.getVertex2(), point<int>({4, 7}));
  // Without vertices the corners are zeros in the set's own space, here 3, so the result looks
  // like a box at the origin. A default set has space 0, and its corners have no coordinates.
  const BoundingBox<double> none = Vertices<double>(3, 0, 0, 0).boundingBox();
  EXPECT_EQ(none.getVertex1(), point<double>({0, 0, 0}));
  EXPECT_EQ(none.getVertex2(), point<double>({0, 0, 0}));
  EXPECT_EQ(Vertices<double>().boundingBox().getVertex1().getSize(), 0);
}

}  // namespace
