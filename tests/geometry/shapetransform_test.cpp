/*
 * Runs small hand-computed shapes through the apply and jacobianErrors methods of a ShapeTransform
 * subclass, checking the coordinates and the messages that reach a NotificationLog. The subclass
 * supplies the work on one point, and the base walks shapes, extensions, sets and groups. Copies
 * of a vertex set share one pool of slots, so several results depend on which shapes name which
 * slots. A slot moves once per application, while invalid vertices count at each naming.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/sizeerror.h"
#include "geometry/shapesetgroup.h"
#include "geometry/shapetransform.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

// Adds (1, 10) to a planar point; refuses other sizes; invalid where x < 0.
template <class T>
class Shift : public ShapeTransform<T> {
 public:
  using ShapeTransform<T>::apply;
  // Edits the point in place, so a second visit to the same slot would add (1, 10) again and show
  // in the expected coordinates. The size is checked before any coordinate changes.
  void apply(Vector<T>& point) const override {
    if (point.getSize() != 2) throwError<SizeError>("Shift", "Not a planar point");
    point[0] += T(1);
    point[1] += T(10);
  }
  bool isValidAt(const Vector<T>& point) const override { return point[0] >= T(0); }
};

template <class T>
class ShapeTransformTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeTransformTyped, RealTypes);

TYPED_TEST(ShapeTransformTyped, MapsEveryVertexThroughThePool) {
  using T = TypeParam;
  Vertices<T> set = vertexSet<T>({{0, 0}, {2, 3}});
  // The copy names the same slots as set, so reading the moved coordinates through it shows that
  // the pool itself changed.
  Vertices<T> view(set);
  Shift<T> shift;
  NotificationLog log;
  shift.addMonitor(log);
  shift.apply(set);
  EXPECT_EQ(coordinatesOf(view), (std::vector<T>{1, 10, 3, 13}));
  EXPECT_TRUE(log.events.empty());
}

TEST(ShapeTransformSet, NullEntriesAdvanceTheProgress) {
  Vertices<double> a = vertexSet<double>({{0, 0}});
  Vertices<double> b = vertexSet<double>({{5, 5}});
  ShapeSet<double> set;
  set.addShape(&a, true);
  set.addShape(nullptr, false);
  set.addShape(&b, false);
  Shift<double> shift;
  NotificationLog log;
  shift.addMonitor(log);
  shift.apply(set);
  // The null entry has nothing to map but still counts in the total and takes its step, 2/3.
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/3", "2/3", "3/3", "finished"}));
  EXPECT_EQ(coordinatesOf(a), (std::vector<double>{1, 10}));
  EXPECT_EQ(coordinatesOf(b), (std::vector<double>{6, 15}));

  ShapeSet<double> empty;
  log.events.clear();
  shift.apply(empty);
  // Without entries there is no progress step, yet the start and the finish are still sent as a
  // pair.
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "finished"}));
}

TEST(ShapeTransformSet, ExtensionsMoveWithTheirShapeAndNotifyAsASet) {
  Vertices<double> shape = vertexSet<double>({{0, 0}});
  Vertices<double> cap = vertexSet<double>({{1, 1}});
  Vertices<double> capOfCap = vertexSet<double>({{2, 2}});
  shape.getExtensions()->addShape(&cap, false);
  cap.getExtensions()->addShape(&capOfCap, false);
  Shift<double> shift;
  NotificationLog log;
  shift.addMonitor(log);
  shift.apply(shape);
  EXPECT_EQ(coordinatesOf(shape), (std::vector<double>{1, 10}));
  EXPECT_EQ(coordinatesOf(cap), (std::vector<double>{2, 11}));
  EXPECT_EQ(coordinatesOf(capOfCap), (std::vector<double>{3, 12}));
  // The outer run belongs to the extension set of shape. Mapping its entry cap opens an inner run
  // for capOfCap, which finishes before the outer 1/1 is sent.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"started", "started", "1/1", "finished", "1/1", "finished"}));
}

// A slot named twice within a shape, by two shapes of a set, or by a shape and its extension
// moves once per application.
TEST(ShapeTransformSet, EachSharedSlotMovesOnce) {
  Vertices<double> pool = vertexSet<double>({{0, 0}, {1, 1}, {2, 2}});
  Vertices<double> twice(pool);
  twice.setIndex(1, 0);  // slots 0, 0, 2
  Vertices<double> other(pool);
  other.removeOutside(1, 2);  // slots 1, 2
  Vertices<double> extension(pool);
  extension.removeOutside(0, 0);  // slot 0
  twice.getExtensions()->addShape(&extension, false);
  Shift<double> shift;
  shift.apply(twice);
  // Slot 0 is named twice by the shape and once by its extension, yet goes from (0, 0) to (1, 10).
  // Slot 1 is named by neither and keeps (1, 1).
  EXPECT_EQ(coordinatesOf(pool), (std::vector<double>{1, 10, 1, 1, 3, 12}));

  ShapeSet<double> set;
  set.addShape(&twice, true);
  set.addShape(&other, false);
  set.addShape(&twice, false);
  shift.apply(set);
  // The second application adds one more shift to each slot, however often it is named: slot 2
  // goes from (3, 12) to (4, 22).
  EXPECT_EQ(coordinatesOf(pool), (std::vector<double>{2, 20, 2, 11, 4, 22}));
}

TEST(ShapeTransformSet, AnErrorLeavesTheMappedVerticesAndSendsNoFinish) {
  Vertices<double> planar = vertexSet<double>({{0, 0}, {1, 1}});
  Vertices<double> spatial = vertexSet<double>({{0, 0, 0}}, 3);
  Vertices<double> after = vertexSet<double>({{7, 7}});
  ShapeSet<double> set;
  set.addShape(&planar, false);
  set.addShape(&spatial, false);
  set.addShape(&after, false);
  Shift<double> shift;
  NotificationLog log;
  shift.addMonitor(log);
  // planar is mapped before the three-coordinate entry throws, and it is not rolled back. The walk
  // stops there, so after keeps (7, 7).
  expectError<SizeError>([&] { shift.apply(set); }, "Not a planar point", "Shift");
  EXPECT_EQ(coordinatesOf(planar), (std::vector<double>{1, 10, 2, 11}));
  EXPECT_EQ(coordinatesOf(after), (std::vector<double>{7, 7}));
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/3"}));
}

TEST(ShapeTransformGroup, EachSetIsItsOwnApplication) {
  Vertices<double> a = vertexSet<double>({{0, 0}});
  Vertices<double> b = vertexSet<double>({{1, 1}});
  ShapeSet<double> first;
  first.addShape(&a, false);
  ShapeSet<double> second;
  second.addShape(&b, false);
  second.addShape(&a, false);
  ShapeSetGroup<double> group;
  group.addShapeSet(first);
  group.addShapeSet(second);
  Shift<double> shift;
  NotificationLog log;
  shift.addMonitor(log);
  shift.apply(group);
  // a belongs to both sets and moves twice, because moved slots are remembered per set and not
  // across the group.
  EXPECT_EQ(coordinatesOf(a), (std::vector<double>{2, 20}));
  EXPECT_EQ(coordinatesOf(b), (std::vector<double>{2, 11}));
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/1", "finished", "started", "1/2",
                                                  "2/2", "finished"}));
}

TEST(ShapeTransformJacobian, CountsInvalidVerticesPerNaming) {
  Vertices<double> pool = vertexSet<double>({{-1, 0}, {1, 0}, {-2, 0}});
  Vertices<double> shape(pool);
  shape.setIndex(1, 0);  // slots 0, 0, 2: three invalid namings
  Vertices<double> extension = vertexSet<double>({{-1, 0}, {3, 0}});
  shape.getExtensions()->addShape(&extension, false);
  Shift<double> shift;
  // Three invalid namings in the shape plus (-1, 0) in its extension; (3, 0) is valid.
  EXPECT_EQ(shift.jacobianErrors(shape), 4);

  ShapeSet<double> set;
  set.addShape(&shape, false);
  set.addShape(nullptr, false);
  set.addShape(&extension, false);
  NotificationLog log;
  shift.addMonitor(log);
  // The shape gives 4 with its extension, the null entry gives 0, and the extension, listed again
  // as an entry of its own, adds 1.
  EXPECT_EQ(shift.jacobianErrors(set), 5);
  EXPECT_EQ(log.events.front(), "started");
  EXPECT_EQ(log.events.back(), "finished");
  EXPECT_EQ(log.events[log.events.size() - 2], "3/3");
  EXPECT_EQ(coordinatesOf(pool), (std::vector<double>{-1, 0, 1, 0, -2, 0}));
}

// The base frame answers valid everywhere.
template <class T>
class Identity : public ShapeTransform<T> {
 public:
  using ShapeTransform<T>::apply;
  void apply(Vector<T>&) const override {}
};

TYPED_TEST(ShapeTransformTyped, TheBaseCountsNoJacobianError) {
  using T = TypeParam;
  Vertices<T> set = vertexSet<T>({{-1, -1}, {-2, 5}});
  ShapeSet<T> sets;
  sets.addShape(&set, false);
  Identity<T> identity;
  EXPECT_EQ(identity.jacobianErrors(set), 0);
  EXPECT_EQ(identity.jacobianErrors(sets), 0);
}

}  // namespace
