/*
 * Checks how a ShapeSet keeps its list of shape pointers, each with a reference flag. Entries may
 * repeat or be null, and copying a set copies pointers, not shapes. A set that goes out of scope
 * leaves its shapes alone, while clear() deletes them, so a filled set that lists local objects
 * must not be cleared.
 */
#include "geometry/shapeset.h"

#include <gtest/gtest.h>

#include "tests/geometry/geometry_testing.h"

namespace {

TEST(ShapeSetEntries, AddRemoveAndReferenceFlags) {
  Vertices<float> a(2, 1, 0, 0), b(2, 1, 0, 0), c(2, 1, 0, 0);
  ShapeSet<float> set;
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_FALSE(set.onlyReference());
  set.removeShape(&a);
  set.clear();
  set.setName("s");
  set.addShape(&a, true);
  set.addShape(&b, false);
  set.addShape(&a, true);
  set.addShape(nullptr, true);
  set.addShape(&c, true);
  EXPECT_EQ(set.getNumShapes(), 5);
  EXPECT_FALSE(set.onlyReference());

  // Keeps the flagged entries in order (a, a, null, c) and drops b and the name.
  const ShapeSet<float> references = set.referenceShapeSet();
  EXPECT_EQ(references.getName(), "");
  ASSERT_EQ(references.getSize(), 4);
  EXPECT_EQ(references[0], &a);
  EXPECT_EQ(references[2], nullptr);
  EXPECT_EQ(references[3], &c);
  EXPECT_TRUE(references.onlyReference());

  // One call removes the first match only: a, b, a, null, c becomes b, a, null, c.
  set.removeShape(&a);
  ASSERT_EQ(set.getSize(), 4);
  EXPECT_EQ(set[0], &b);
  EXPECT_FALSE(set.isReference(0));
  EXPECT_EQ(set[1], &a);
  EXPECT_TRUE(set.isReference(1));
  set.removeShape(&b);
  // The second removal finds no match and changes nothing.
  set.removeShape(&b);
  EXPECT_EQ(set.getSize(), 3);
  EXPECT_TRUE(set.onlyReference());
}

TEST(ShapeSetOwnership, CopiesShareAndOnlyClearDeletes) {
  Vertices<double> kept = vertexSet<double>({{1, 2}});
  {
    ShapeSet<double> set;
    set.setName("named");
    set.addShape(&kept, true);
    ShapeSet<double> copy(set);
    EXPECT_EQ(copy.getName(), "named");
    EXPECT_EQ(copy[0], &kept);
    EXPECT_TRUE(copy.isReference(0));
    ShapeSet<double> assigned;
    assigned = set;
    EXPECT_EQ(assigned[0], &kept);
  }
  EXPECT_EQ(kept[0][1], 2.0);

  // clear() deletes what it lists, once per shape; the leak checker sees the rest.
  ShapeSet<double> owner;
  owner.setName("owner");
  Shape<double>* shape = new Vertices<double>(2, 3, 0, 0);
  owner.addShape(shape, true);
  owner.addShape(nullptr, false);
  owner.addShape(shape, false);
  owner.addShape(new Vertices<double>(), false);
  owner.clear();
  EXPECT_EQ(owner.getSize(), 0);
  EXPECT_EQ(owner.getName(), "owner");
}

}  // namespace
