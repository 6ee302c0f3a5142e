/*
 * Checks how a ModelItem links to a model and a slice, keeps its selection flags in step with its
 * vertices, answers hit tests and converts itself to shapes; ModelItemSelection is also tested by
 * itself at the end. Most cases go through the Item fixture, whose model supplies the geometry on
 * which the item's answers depend. Linking takes two steps: setModel and setSlice record the
 * target, and the attach calls enter the item in the target's list.
 */
#include "stack/modelitem.h"

#include <memory>

#include "geometry/curve.h"
#include "stack/model.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

// An item of a model of the given geometry, on no slice, with the given vertices.
struct Item {
  // setModel alone does not enter the item in the model's list. The default vertex set is empty,
  // for cases that append vertices or use a region's pixels instead.
  explicit Item(MPrimitive geometry, const Vertices<int>& vertices = Vertices<int>(2, 0, 0, 0)) {
    model.getProperties().setGeometry(geometry);
    item.setModel(&model);
    item.setVertices(vertices);
  }
  // The body runs before the members are destroyed, so the item unlinks while its model still
  // exists. Members go in reverse order, so the model must stay declared before the item to
  // outlive it.
  ~Item() { item.detach(); }
  Model model;
  ModelItem item;
};

// Builds a region pixel by pixel from {row, column, length} triples: {1, 2, 4} adds columns 2 to 5
// of row 1. A length of 0 adds nothing.
RLEItemSet runs(std::initializer_list<std::array<int, 3>> rowColumnLength) {
  RLEItemSet set;
  for (const auto& [row, column, length] : rowColumnLength)
    for (int k = 0; k < length; ++k) set.add(row, column + k);
  return set;
}

}  // namespace

TEST(ModelItem, NewItem) {
  const ModelItem item;
  EXPECT_EQ(item.getModel(), nullptr);
  EXPECT_EQ(item.getSlice(), nullptr);
  EXPECT_EQ(item.getVertices().getNumVertices(), 0);
  EXPECT_EQ(item.getVertices().getSpace(), 2);
  EXPECT_FALSE(item.getProperties().definesAny());
  EXPECT_EQ(item.getTriangulationTag(), NoContourTag);
  // The size depends on the geometry, which comes from the model, so the error names getGeometry
  // rather than getSize. In the same way boundingBox fails inside rectifyBox.
  expectError<ProgramError>([&] { item.getSize(); }, "This item has no model",
                            "MPrimitive ModelItem::getGeometry() const");
  expectError<ProgramError>(
      [&] { item.boundingBox(); }, "This item has no model",
      "BoundingBox<int> ModelItem::rectifyBox(const BoundingBox<int>&) const");
}

TEST(ModelItem, GeometryQueriesFollowTheModel) {
  struct Case {
    MPrimitive geometry;
    bool connected, closed;
  };
  const Case cases[] = {{PrimitivePolygon, true, true},
                        {PrimitivePolyline, true, false},
                        {PrimitivePolypoint, false, false},
                        {PrimitiveRegion, true, false}};
  for (const Case& c : cases) {
    Item i(c.geometry, vertexSet({{0, 0}, {4, 0}, {4, 4}}));
    EXPECT_EQ(i.item.isConnected(), c.connected) << c.geometry;
    EXPECT_EQ(i.item.isClosed(), c.closed) << c.geometry;
  }
  Item region(PrimitiveRegion, vertexSet({{0, 0}}));
  // A region's size is its pixel count, here 4 + 2 = 6, and not the single vertex it was built
  // with.
  region.item.setRLEItemSet(runs({{1, 2, 4}, {3, 0, 2}}));
  EXPECT_EQ(region.item.getSize(), 6);
}

TEST(ModelItem, SetSliceOfAnAttachedItemLeavesTheOldSlice) {
  Stack stack;
  StackSlice* a = new StackSlice;
  StackSlice* b = new StackSlice;
  stack.addSlice(a);
  stack.addSlice(b);
  Model* model = new Model;
  stack.addModel(model);
  ModelItem* item = new ModelItem;
  item->setModel(model);
  item->setSlice(a);
  item->attach();
  // Changing the slice takes the item out of a's list but does not enter it in b's, so both counts
  // are 0 until attachToSlice is called.
  item->setSlice(b);
  EXPECT_EQ(a->getNumItems(), 0);
  EXPECT_EQ(b->getNumItems(), 0);
  item->attachToSlice();
  EXPECT_EQ(b->getNumItems(), 1);
  stack.deleteSlice(0);  // no longer holds the item: it must survive
  EXPECT_EQ(model->getNumItems(), 1);
  EXPECT_EQ(item->getSlice(), b);
}

TEST(ModelItem, SetModelLeavesTheOldModelAndJoinsNoList) {
  Model first, second;
  ModelItem item;
  item.setModel(&first);
  item.attachToModel();
  // A second attach to the same model must not list the item twice; the count below stays at 1.
  item.attachToModel();
  EXPECT_EQ(first.getNumItems(), 1);
  item.setModel(&second);
  EXPECT_EQ(first.getNumItems(), 0);
  EXPECT_EQ(second.getNumItems(), 0);
  // The item has no slice, and attach still joins the model. The detach that follows leaves the
  // model's list while both exist.
  item.attach();
  EXPECT_EQ(second.getNumItems(), 1);
  item.detach();
  EXPECT_EQ(second.getNumItems(), 0);
}

// Follows one polyline through a chain of edits, each starting from the state the previous one
// left, so the order of the steps matters.
TEST(ModelItem, VertexEditingKeepsOneFlagPerVertex) {
  Item i(PrimitivePolyline, vertexSet({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
  ModelItem& item = i.item;
  item.getSelection().set(true);
  // Takes out vertices 1, 2 and 3. Old vertices 0, 4 and 5 remain, so index 1 now holds (4, 4),
  // and the flags shrink from 6 to 3 with them.
  item.removeVertices(1, 3);
  ASSERT_EQ(item.getSize(), 3);
  EXPECT_EQ(item.getSelection().getNumFlags(), 3);
  EXPECT_EQ(item.getSelection().getSize(), 3);
  EXPECT_EQ(item.getVertices()[1][0], 4);
  // The new vertex goes in before the old index 1 and arrives unselected, which shifts the later
  // flags up: the flags become true, false, true, true.
  item.insertVertex(1, point(9, 9));
  EXPECT_EQ(item.getVertices()[1][1], 9);
  EXPECT_FALSE(item.getSelection().isSelected(1));
  EXPECT_TRUE(item.getSelection().isSelected(0));
  EXPECT_TRUE(item.getSelection().isSelected(2));
  // The flags move down with their vertices, so the unselected (9, 9) is now vertex 0.
  item.removeVertex(0);
  EXPECT_EQ(item.getSize(), 3);
  EXPECT_FALSE(item.getSelection().isSelected(0));
  // Appending clears the whole selection, unlike inserting: two vertices were still selected
  // before this call.
  item.appendVertex(point(7, 8));
  EXPECT_EQ(item.getSize(), 4);
  EXPECT_EQ(item.getSelection().getNumFlags(), 4);
  EXPECT_TRUE(item.getSelection().isEmpty());
  item.appendVertices(vertexSet({{1, 2}, {3, 4}}));
  EXPECT_EQ(item.getSize(), 6);
  EXPECT_EQ(item.getSelection().getNumFlags(), 6);
  item.appendVertices(Vertices<int>(2, 0, 0, 0));
  EXPECT_EQ(item.getSize(), 6);
}

TEST(ModelItem, SetVerticesSharesThePoolAndMovesWriteThroughIt) {
  Vertices<int> shared = vertexSet({{1, 2}, {3, 4}});
  Item i(PrimitivePolyline, shared);
  // The item edits the caller's pool in place: vertex 0 goes to (10, 20) and the translation makes
  // it (11, 19), while (3, 4) becomes (4, 3).
  i.item.moveVertex(0, point(10, 20));
  i.item.translate(1, -1);
  EXPECT_EQ(shared[0][0], 11);
  EXPECT_EQ(shared[0][1], 19);
  EXPECT_EQ(shared[1][0], 4);
  EXPECT_EQ(shared[1][1], 3);
  // A copied item has its own vertices, so moving the original's vertex 1 to (0, 0) leaves the
  // copy at 4.
  const ModelItem copy(i.item);
  i.item.moveVertex(1, point(0, 0));
  EXPECT_EQ(copy.getVertices()[1][0], 4);
}

TEST(ModelItem, AppendVerticesToAnEmptyItemSharesTheGivenPool) {
  Vertices<int> shared = vertexSet({{1, 2}});
  Item i(PrimitivePolypoint);
  // An empty item takes over the given pool instead of copying from it, so the move below shows up
  // in the caller's set.
  i.item.appendVertices(shared);
  i.item.moveVertex(0, point(5, 5));
  EXPECT_EQ(shared[0][0], 5);
}

TEST(ModelItem, SelectedAndUnselectedVertices) {
  Item i(PrimitivePolygon, vertexSet({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  ModelItem& item = i.item;
  // The last argument says whether to clear the other flags first; false here lets vertices 1 and
  // 3 be selected together.
  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);
  const Vertices<int> selected = item.selectedVertices();
  ASSERT_EQ(selected.getNumVertices(), 2);
  EXPECT_EQ(selected[1][0], 3);
  // The extracted vertices live in a pool of their own, so editing them cannot move the item's
  // vertices.
  EXPECT_NE(selected.getServer(), item.getVertices().getServer());
  EXPECT_EQ(item.unselectedVertices()[1][0], 2);
  item.removeSelectedVertices();
  ASSERT_EQ(item.getSize(), 2);
  EXPECT_EQ(item.getVertices()[1][0], 2);
  EXPECT_TRUE(item.getSelection().isEmpty());
  // With nothing selected this changes nothing.
  item.removeSelectedVertices();
  EXPECT_EQ(item.getSize(), 2);
  item.getSelection().set(true, 0, true);
  // Keeps vertex 0 together with its flag, so the one flag left is set and the selection counts as
  // complete.
  item.removeUnselectedVertices();
  ASSERT_EQ(item.getSize(), 1);
  EXPECT_TRUE(item.getSelection().isComplete());
  EXPECT_EQ(item.getSelection().getNumFlags(), 1);
}

TEST(ModelItem, RemoveSelectionWarnsThenRemovesTheSelectedVertices) {
  Item i(PrimitivePolypoint, vertexSet({{0, 0}, {1, 1}}));
  i.item.getSelection().set(true, 0, true);
  // The warning goes to standard output, so the capture has to start before the call and be read
  // back after it.
  testing::internal::CaptureStdout();
  i.item.removeSelection();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*** WARNING: Obsolete call to void ModelItem::removeSelection()"),
            std::string::npos);
  EXPECT_NE(out.find("void ModelItem::removeSelectedVertices()"), std::string::npos);
  EXPECT_EQ(i.item.getSize(), 1);
}

TEST(ModelItem, RegionSelectionIsOneFlag) {
  Item i(PrimitiveRegion);
  ModelItem& item = i.item;
  // A region carries one flag for the whole set, however many pixels or runs it has, and it starts
  // unselected.
  item.setRLEItemSet(runs({{0, 0, 3}}));
  EXPECT_EQ(item.getSelection().getNumFlags(), 1);
  EXPECT_TRUE(item.getSelection().isEmpty());
  item.getSelection().set(true);
  // Replacing the pixels keeps the flag, so a selected region stays selected.
  item.setRLEItemSet(runs({{0, 0, 2}}));
  EXPECT_TRUE(item.getSelection().isComplete());
  // Columns 2 and 3 adjoin columns 0 and 1 of the same row, so the runs merge into one run of 4
  // pixels.
  item.addRLEItemSet(runs({{0, 2, 2}}));
  EXPECT_EQ(item.getSize(), 4);
  EXPECT_EQ(item.getRLEItemSet().numItems(), 1);
  EXPECT_TRUE(item.getSelection().isSelected(0));
  item.getSelection().set(false);
  item.addRLEItemSet(runs({{5, 0, 1}}));
  EXPECT_EQ(item.getSelection().getNumFlags(), 1);
  EXPECT_FALSE(item.getSelection().isSelected(0));
  // Cutting columns 1 and 2 out of 0 to 3 splits that run in two. With the pixel at row 5 this
  // gives 3 runs of one pixel each.
  item.removeRLEItemSet(runs({{0, 1, 2}}));
  EXPECT_EQ(item.getSize(), 3);
  const ModelItem copy(item);
  EXPECT_EQ(copy.getRLEItemSet().numItems(), 3);
  EXPECT_EQ(copy.getSize(), 3);
}

// The distance limit is inclusive, and -1 means that no vertex lies within it. Vertices 1 and 3
// coincide, and the lower index wins.
TEST(ModelItem, NearestVertex) {
  Item i(PrimitivePolypoint, vertexSet({{0, 0}, {5, 0}, {3, 4}, {5, 0}}));
  const ModelItem& item = i.item;
  EXPECT_EQ(item.findNearestVertex(point(5, 0), 0), 1);
  EXPECT_EQ(item.findNearestVertex(point(4, 0), 0), -1);
  EXPECT_EQ(item.findNearestVertex(point(4, 1), 2), 1);
  EXPECT_EQ(item.findNearestVertex(point(0, 2), 5), 0);
  Item empty(PrimitivePolygon);
  EXPECT_EQ(empty.item.findNearestVertex(point(0, 0), 100), -1);
  Item region(PrimitiveRegion);
  EXPECT_EQ(region.item.findNearestVertex(point(0, 0), 100), -1);
  // For a region the index counts pixels across the runs: (2, 3) is 0, (2, 4) is 1 and (10, 10) is
  // 2. The point's first coordinate is the row.
  region.item.setRLEItemSet(runs({{2, 3, 2}, {10, 10, 1}}));
  EXPECT_EQ(region.item.findNearestVertex(point(2, 4), 0), 1);
  EXPECT_EQ(region.item.findNearestVertex(point(2, 6), 1), -1);
  EXPECT_EQ(region.item.findNearestVertex(point(9, 9), 2), 2);
}

TEST(ModelItem, NearVertexOnTheDrawnItem) {
  // A hit on a segment reports the vertex at its end: the segment from 0 to 1 gives 1, and the
  // closing one from 3 back to 0 gives 0. The interior does not count as a hit.
  Item polygon(PrimitivePolygon, vertexSet({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(polygon.item.findNearVertex(point(-1, 5), 1), 0);  // closing segment
  EXPECT_EQ(polygon.item.findNearVertex(point(5, 1), 1), 1);
  EXPECT_EQ(polygon.item.findNearVertex(point(5, 5), 1), -1);
  // The same vertices as an open line have no closing segment, so the point that hit the polygon
  // on the left misses here.
  Item polyline(PrimitivePolyline, vertexSet({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(polyline.item.findNearVertex(point(-1, 5), 1), -1);
  EXPECT_EQ(polyline.item.findNearVertex(point(11, 5), 1), 2);
  // Separate points have no segments, so only the distance to the vertices matters and the middle
  // of the gap misses.
  Item points(PrimitivePolypoint, vertexSet({{0, 0}, {10, 0}}));
  EXPECT_EQ(points.item.findNearVertex(point(9, 1), 2), 1);
  EXPECT_EQ(points.item.findNearVertex(point(5, 1), 2), -1);
  Item empty(PrimitivePolyline);
  EXPECT_EQ(empty.item.findNearVertex(point(0, 0), 5), -1);
}

TEST(ModelItem, Insertion) {
  Item points(PrimitivePolypoint, vertexSet({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  // Order carries no shape for separate points, so the result is the end position, 5, however far
  // away the point is.
  EXPECT_EQ(points.item.findInsertion(point(50, 50), 1), 5);
  Item polyline(PrimitivePolyline, vertexSet({{0, 0}, {10, 0}, {10, 10}}));
  // The result is the index the new vertex would take: a point near the segment from 0 to 1 goes
  // in at 1, one near the next segment at 2.
  EXPECT_EQ(polyline.item.findInsertion(point(5, 1), 1), 1);
  EXPECT_EQ(polyline.item.findInsertion(point(9, 5), 1), 2);
  EXPECT_EQ(polyline.item.findInsertion(point(5, 5), 1), -1);
  Item polygon(PrimitivePolygon, vertexSet({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  // On the closing segment the new vertex goes after the last one, at 4, where findNearVertex
  // answers 0 for the same point.
  EXPECT_EQ(polygon.item.findInsertion(point(-1, 5), 1), 4);
  // Near vertex 1 only, beyond the span of both segments that meet there.
  EXPECT_EQ(polygon.item.findInsertion(point(11, -1), 2), -1);
  // One vertex forms no segment, so there is nowhere to insert even when the point is right on it.
  Item single(PrimitivePolygon, vertexSet({{0, 0}}));
  EXPECT_EQ(single.item.findInsertion(point(0, 0), 5), -1);
  Item region(PrimitiveRegion);
  region.item.setRLEItemSet(runs({{0, 0, 5}}));
  EXPECT_EQ(region.item.findInsertion(point(0, 0), 5), -1);
}

// The limit is inclusive: distance 3 passes with limit 3 and distance 4 fails. The last argument
// decides whether points beyond the ends count when they are close enough to an end, as (-2, 1) is
// to a.
TEST(ModelItem, PointNearSegment) {
  const Vector<int> a = point(0, 0), b = point(10, 0);
  EXPECT_TRUE(ModelItem::pointNearSegment(a, b, point(5, 3), 3, false));
  EXPECT_FALSE(ModelItem::pointNearSegment(a, b, point(5, 4), 3, false));
  EXPECT_TRUE(ModelItem::pointNearSegment(a, b, point(-2, 1), 3, true));
  EXPECT_FALSE(ModelItem::pointNearSegment(a, b, point(-2, 1), 3, false));
  EXPECT_TRUE(ModelItem::pointNearSegment(a, b, point(12, 0), 2, true));
  EXPECT_FALSE(ModelItem::pointNearSegment(a, b, point(12, 0), 1, true));
  // A segment of zero length has no span to project onto, so it can be hit only when its ends
  // count.
  EXPECT_FALSE(ModelItem::pointNearSegment(a, a, point(0, 0), 1, false));
  EXPECT_TRUE(ModelItem::pointNearSegment(a, a, point(0, 0), 0, true));
}

TEST(ModelItem, ClockwiseOrientationReversesVerticesWithTheirFlags) {
  // Counter-clockwise in (x, y): positive shoelace area.
  Item polygon(PrimitivePolygon, vertexSet({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  ModelItem& item = polygon.item;
  EXPECT_FALSE(item.isClockwise());
  item.getSelection().set(true, 0, true);
  item.setClockwise(false);
  EXPECT_EQ(item.getVertices()[1][0], 10);
  // Reversal moves vertex i to 3 - i and its flag goes along: (0, 0) and its selection move from
  // index 0 to 3, and (0, 10) comes first.
  item.setClockwise(true);
  EXPECT_TRUE(item.isClockwise());
  EXPECT_EQ(item.getVertices()[0][1], 10);
  EXPECT_EQ(item.getVertices()[3][0], 0);
  EXPECT_EQ(item.getVertices()[3][1], 0);
  EXPECT_TRUE(item.getSelection().isSelected(3));
  EXPECT_FALSE(item.getSelection().isSelected(0));
  // These vertices run in the order the reversed polygon has, yet an open line has no orientation:
  // it does not report clockwise, and setClockwise leaves the order alone.
  Item polyline(PrimitivePolyline, vertexSet({{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  EXPECT_FALSE(polyline.item.isClockwise());
  polyline.item.setClockwise(true);
  EXPECT_EQ(polyline.item.getVertices()[0][1], 10);
  Item two(PrimitivePolygon, vertexSet({{0, 0}, {1, 1}}));
  EXPECT_FALSE(two.item.isClockwise());
}

TEST(ModelItem, DrawingBox) {
  Item i(PrimitivePolyline, vertexSet({{10, 20}, {20, 10}}));
  ModelItemProperties own;
  own.setPointSize(3.7f);
  own.setLineWidth(2);
  i.item.setProperties(own);
  // The vertices span (10, 10) to (20, 20). Point size 3.7 and line width 2 take 3 off the low
  // side and add 4 to the high side, giving 7 and 24.
  const BoundingBox<int> box = i.item.boundingBox();
  EXPECT_EQ(box.getVertex1()[0], 7);
  EXPECT_EQ(box.getVertex1()[1], 7);
  EXPECT_EQ(box.getVertex2()[0], 24);
  EXPECT_EQ(box.getVertex2()[1], 24);
  // Without overrides: the model's point size 3 and line width 1.
  i.item.setProperties(ModelItemProperties());
  // rectifyBox widens the box it is given, not the item's own extent, so the margins come on top
  // of the earlier ones: 7 - 3 = 4 and 24 + 4 = 28.
  const BoundingBox<int> modelBox = i.item.rectifyBox(box);
  EXPECT_EQ(modelBox.getVertex1()[0], 4);
  EXPECT_EQ(modelBox.getVertex2()[1], 28);
}

TEST(ModelItem, ToShape) {
  Item polygon(PrimitivePolygon, vertexSet({{1, 2}, {3, 4}, {5, 7}}));
  // The caller owns the shape that toShape returns, hence the unique_ptr. A polygon becomes a
  // closed curve, a polyline an open one, and a polypoint a plain vertex set.
  std::unique_ptr<Shape<float>> shape(polygon.item.toShape<float>());
  const auto* curve = dynamic_cast<const Curve<float>*>(shape.get());
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->isOpen());
  ASSERT_EQ(curve->getNumVertices(), 3);
  EXPECT_EQ(curve->getSpace(), 2);
  EXPECT_EQ((*curve)[2][0], 5.0f);
  EXPECT_EQ((*curve)[2][1], 7.0f);
  Item polyline(PrimitivePolyline, vertexSet({{1, 2}}));
  std::unique_ptr<Shape<long double>> open(polyline.item.toShape<long double>());
  // Casting to a reference throws std::bad_cast on a wrong type, so no null check is needed for
  // the result.
  EXPECT_TRUE(dynamic_cast<const Curve<long double>&>(*open).isOpen());
  Item points(PrimitivePolypoint, vertexSet({{1, 2}}));
  std::unique_ptr<Shape<double>> set(points.item.toShape<double>());
  EXPECT_EQ(set->getShapeType(), VerticesShape);
  Item region(PrimitiveRegion);
  // A region has no shape, so the caller must be ready for null.
  EXPECT_EQ(region.item.toShape<float>(), nullptr);
}

TEST(ModelItemSelection, Flags) {
  ModelItemSelection s;
  // With no flags at all the selection is both empty and complete.
  EXPECT_TRUE(s.isEmpty());
  EXPECT_TRUE(s.isComplete());
  s.reset(3);
  s.set(true, 0, false);
  s.set(true, 2, false);
  EXPECT_EQ(s.getSize(), 2);
  EXPECT_EQ(s.getNumFlags(), 3);
  EXPECT_FALSE(s.isEmpty());
  EXPECT_FALSE(s.isComplete());
  s.invert();
  EXPECT_TRUE(s.isSelected(1));
  EXPECT_EQ(s.getSize(), 1);
  // The true at the end clears flag 1 before setting flag 0, so the size stays 1.
  s.set(true, 0, true);
  EXPECT_EQ(s.getSize(), 1);
  EXPECT_TRUE(s.isSelected(0));
  // A negative count keeps the present number of flags and only clears them.
  s.reset(-1);
  EXPECT_EQ(s.getNumFlags(), 3);
  EXPECT_TRUE(s.isEmpty());
  s.set(true);
  s.reset(5);
  EXPECT_EQ(s.getNumFlags(), 5);
  EXPECT_TRUE(s.isEmpty());
  // Inserting at index 5 of 5 flags appends. Removing 0 to 2, both included, then brings the set
  // flag down from 5 to 2.
  s.insert(5, true);
  s.remove(0, 2);
  EXPECT_EQ(s.getNumFlags(), 3);
  EXPECT_TRUE(s.isSelected(2));
  s.remove(2);
  EXPECT_TRUE(s.isEmpty());
}
