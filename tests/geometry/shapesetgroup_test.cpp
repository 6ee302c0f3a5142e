/*
 * Checks a ShapeSetGroup, which lists shape sets by reference, and its average(), a new set whose
 * shape i is the mean of shape i over the listed sets. The first set decides how many shapes are
 * averaged, and a set with fewer is refused. The averaged shapes belong to the caller, who has to
 * clear() the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/curve.h"
#include "geometry/shapesetgroup.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

TEST(ShapeSetGroupList, RemovesEveryEntryOfTheVerySet) {
  ShapeSet<double> a, b, c;
  ShapeSetGroup<double> group;
  for (ShapeSet<double>* set : {&a, &b, &a, &c}) group.addShapeSet(*set);
  EXPECT_EQ(group.getNumShapeSets(), 4);
  ShapeSet<double> stranger;
  group.removeShapeSet(stranger);
  EXPECT_EQ(group.getNumShapeSets(), 4);
  // Identity decides, not content: all these sets are empty, yet only the two entries of a go.
  // ShapeSet::removeShape differs, taking out one entry per call.
  group.removeShapeSet(a);
  ASSERT_EQ(group.getNumShapeSets(), 2);
  EXPECT_EQ(&group[0], &b);
  EXPECT_EQ(&group[1], &c);
}

template <class T>
class ShapeSetGroupAverage : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeSetGroupAverage, RealTypes);

TYPED_TEST(ShapeSetGroupAverage, PerIndexMeansFlaggedWhenEverySetFlags) {
  using T = TypeParam;
  // Set s gets the shapes at 2 * s and 2 * s + 1: two vertices in the plane, then a single vertex
  // of one dimension.
  std::vector<Vertices<T>> shapes = {vertexSet<T>({{0, 0}, {2, 4}}), vertexSet<T>({{1}}, 1),
                                     vertexSet<T>({{2, 2}, {4, 0}}), vertexSet<T>({{3}}, 1),
                                     vertexSet<T>({{4, 1}, {0, 2}}), vertexSet<T>({{8}}, 1)};
  std::vector<ShapeSet<T>> sets(3);
  ShapeSetGroup<T> group;
  for (int s = 0; s < 3; ++s) {
    sets[s].addShape(&shapes[2 * s], true);
    // Set 1 leaves index 1 unflagged, which is enough for the mean to be unflagged there.
    sets[s].addShape(&shapes[2 * s + 1], s != 1);
    sets[s].addShape(nullptr, false);  // beyond the first set's count only in the last set
    group.addShapeSet(sets[s]);
  }
  // The last set keeps its null at index 2. The first set now has two shapes, so the average does
  // not get that far.
  sets[0].removeShape(nullptr);
  sets[1].removeShape(nullptr);
  ShapeSet<T> mean = group.average();
  ASSERT_EQ(mean.getSize(), 2);
  EXPECT_EQ(mean.getName(), "");
  // The first vertex is (0 + 2 + 4) / 3 = 2 and (0 + 2 + 1) / 3 = 1; at index 1 the mean is (1 + 3
  // + 8) / 3 = 4.
  EXPECT_EQ(coordinatesOf(*mean[0]), (std::vector<T>{2, 1, 2, 2}));
  EXPECT_EQ(coordinatesOf(*mean[1]), (std::vector<T>{4}));
  EXPECT_TRUE(mean.isReference(0));
  EXPECT_FALSE(mean.isReference(1));
  EXPECT_NE(mean[0]->getServer(), shapes[0].getServer());
  EXPECT_EQ(coordinatesOf(shapes[0]), (std::vector<T>{0, 0, 2, 4}));
  mean.clear();
}

TEST(ShapeSetGroupAverage, OneSetGivesDetachedCopies) {
  Vertices<double> shape = vertexSet<double>({{1, 2}});
  ShapeSet<double> set;
  set.addShape(&shape, true);
  ShapeSetGroup<double> group;
  EXPECT_EQ(group.average().getSize(), 0);
  ShapeSet<double> empty;
  group.addShapeSet(empty);
  // An empty first set sets the count to zero, so the result is empty, as for a group without
  // sets.
  EXPECT_EQ(group.average().getSize(), 0);
  group.removeShapeSet(empty);
  group.addShapeSet(set);
  ShapeSet<double> mean = group.average();
  ASSERT_EQ(mean.getSize(), 1);
  EXPECT_TRUE(mean.isReference(0));
  EXPECT_EQ(coordinatesOf(*mean[0]), (std::vector<double>{1, 2}));
  (*mean[0]).translate(point<double>({1, 1}));
  EXPECT_EQ(coordinatesOf(shape), (std::vector<double>{1, 2}));
  mean.clear();
}

TEST(ShapeSetGroupAverage, ShortSetsNullShapesAndMixedKindsAreRefused) {
  const char* where = "ShapeSet<T> ShapeSetGroup<T>::average() const";
  Vertices<double> a = vertexSet<double>({{0, 0}});
  Vertices<double> b = vertexSet<double>({{1, 1}});
  Curve<double> curve(vertexSet<double>({{2, 2}}), false);
  ShapeSet<double> full, shorter, withNull, mixed;
  full.addShape(&a, false);
  full.addShape(&b, false);
  shorter.addShape(&a, false);
  withNull.addShape(&a, false);
  withNull.addShape(nullptr, false);
  mixed.addShape(&a, false);
  mixed.addShape(&curve, false);
  ShapeSetGroup<double> group;
  // This set stays first throughout while the second one is swapped, so two shapes are expected
  // each time.
  group.addShapeSet(full);
  group.addShapeSet(shorter);
  expectError<SizeError>([&] { group.average(); },
                         "A set of the group holds fewer shapes than the first set", where);
  group.removeShapeSet(shorter);
  group.addShapeSet(withNull);
  expectError<SizeError>([&] { group.average(); }, "A set of the group holds a null shape", where);
  group.removeShapeSet(withNull);
  group.addShapeSet(mixed);
  // The average of index 0 is made before index 1 fails; it must not leak.
  expectError<UsageError>([&] { group.average(); }, "Shapes in this set are not of the same type",
                          "Shape<T>& ShapeSet<T>::average() const");
}

}  // namespace
