/*
 * Checks slices from a single Slice, with its image source, corrected size and loading, up to
 * StackSlice, with its position in a stack, its neighbours and its items. The Slices fixture
 * writes one image file and puts n slices on it, so sizes and positions can be worked out by hand.
 * The last cases cover the count of selected items on a slice and the ownership of a calibration
 * curve.
 */
#include <cmath>
#include <memory>

#include "core/filereaderror.h"
#include "imaging/imagesourcefile.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/stacksliceselectioninfo.h"
#include "stack/standardimage.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

PixelCalibration aspect(float ratio) {
  PixelCalibration calibration;
  calibration.setAspectRatio(ratio);
  return calibration;
}

// A stack of n slices on one 200 x 100 image, each using the default position.
struct Slices {
  // Members are destroyed in reverse order, so the stack goes before the folder and the image file
  // exists as long as the slices that refer to it.
  explicit Slices(int n, float spacing) {
    stack.setDefaultSliceSpacing(spacing);
    file = writeTiff(greyImage(200, 100), folder.path() + "a.tif");
    for (int i = 0; i < n; ++i) addSlice(stack, "s" + std::to_string(i), file);
  }
  StackSlice& operator[](int i) { return *stack.getSlice(i); }
  TemporaryFolder folder;
  std::string file;
  Stack stack;
};

}  // namespace

TEST(Slice, NewSliceHasNoSource) {
  const Slice slice;
  EXPECT_EQ(slice.getName(), "<slice>");
  EXPECT_EQ(slice.getAnnotation(), "");
  EXPECT_TRUE(slice.isEmpty());
  const char* where = "const ImageSource& Slice::getImageSource() const";
  expectError<ProgramError>([&] { slice.getImageSource(); }, "This slice has no image source",
                            where);
  // The width is asked of the image source, so the error comes from the same place as in the
  // direct call.
  expectError<ProgramError>([&] { slice.width(); }, "This slice has no image source", where);
  EXPECT_TRUE(Slice(slice).isEmpty());
}

// A ratio of 1 or more divides the width, one below 1 multiplies the height, and the other side
// keeps its pixels.
TEST(Slice, CorrectedSizeShrinksTheLongerPixelSide) {
  Slices s(1, 1);
  struct Case {
    float aspect;
    unsigned int width, height;
  };
  // 200 / 3 is rounded to 67, not cut to 66. A ratio that is not a number gives width 0 and a
  // negative one gives height 0, so no bad value reaches the unsigned sizes.
  const Case cases[] = {{2, 100, 100}, {0.5f, 200, 50},         {1, 200, 100},
                        {3, 67, 100},  {std::nanf(""), 0, 100}, {-1, 200, 0}};
  for (const Case& c : cases) {
    s[0].setPixelCalibration(aspect(c.aspect));
    EXPECT_EQ(s[0].width(), c.width) << c.aspect;
    EXPECT_EQ(s[0].height(), c.height) << c.aspect;
  }
  s[0].setPixelCalibration(aspect(1));
  const BoundingBox<int> box = s[0].boundingBox();
  EXPECT_EQ(box.getVertex1()[0], 0);
  // The box includes its corners, so the far one is the last pixel, 199 and 99, and not the size.
  EXPECT_EQ(box.getVertex2()[0], 199);
  EXPECT_EQ(box.getVertex2()[1], 99);
}

// The arguments carry the space offered and come back as the largest 2 : 1 size that fits it: 50 x
// 50 is limited by its width to 50 x 25, and 400 x 100 by its height to 200 x 100.
TEST(Slice, SizeForSizeKeepsTheSliceProportions) {
  Slices s(1, 1);
  unsigned int w = 50, h = 50;
  s[0].sizeForSize(w, h);
  EXPECT_EQ(w, 50u);
  EXPECT_EQ(h, 25u);
  w = 400;
  h = 100;
  s[0].sizeForSize(w, h);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 100u);
  w = 40;
  h = 20;
  s[0].sizeForSize(w, h);
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 20u);
}

TEST(Slice, LoadsAtTheCorrectedSize) {
  Slices s(1, 1);
  Image image;
  s[0].load(image);
  EXPECT_EQ(image.getWidth(), 200);
  EXPECT_EQ(image.getHeight(), 100);
  s[0].setPixelCalibration(aspect(2));
  s[0].load(image);
  // These must stop the test on a wrong size, because the loop below indexes pixels up to column
  // 98 and row 99. Rows are not resampled at this ratio, so y keeps its factor.
  ASSERT_EQ(image.getWidth(), 100);
  ASSERT_EQ(image.getHeight(), 100);
  // Nearest neighbour: column x of the result is column 2 x of the image.
  for (int y = 0; y < 100; y += 9)
    for (int x = 0; x < 100; x += 7) EXPECT_EQ(image.getPixels()[y][x], (2 * x + 3 * y) % 256);
  // A source without a file name is accepted here, and the failure comes only when the image is
  // loaded.
  s[0].setImageSource(ImageSourceFile());
  EXPECT_THROW(s[0].load(image), FileReadError);
}

TEST(Slice, CopiesOwnTheirSource) {
  TemporaryFolder folder;
  const std::string file = writeTiff(greyImage(30, 20), folder.path() + "a.tif");
  auto first = std::make_unique<Slice>();
  ImageSourceFile source;
  source.setFilename(file);
  first->setImageSource(source);
  // Hands the slice a reference to the source it already holds, so the setter must copy it before
  // releasing the old one.
  first->setImageSource(first->getImageSource());
  first->setName("first");
  const Slice copy(*first);
  Slice assigned;
  assigned = *first;
  // Destroying the original shows that the copy and the assigned slice each hold a source of their
  // own.
  first.reset();
  EXPECT_EQ(copy.getName(), "first");
  EXPECT_EQ(copy.width(), 30u);
  EXPECT_EQ(assigned.height(), 20u);
  EXPECT_FALSE(copy.isEmpty());
}

// The first slice stands at 0 although its relative position reads 2, so slice i is at 2 * i.
TEST(StackSlice, DefaultPositionsFollowTheStackSpacing) {
  Slices s(3, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s[i].getAbsolutePosition(), 2.0f * i);
    EXPECT_EQ(s[i].getRelativePosition(), 2.0f);
    EXPECT_TRUE(s[i].usesDefaultPosition());
  }
  // Slices on the default position follow a later change of the stack's default: slice 2 moves
  // from 4 to 2 * 3 = 6.
  s.stack.setDefaultRelativePosition(3);
  EXPECT_EQ(s[2].getAbsolutePosition(), 6.0f);
}

TEST(StackSlice, AbsoluteAndRelativePositionsChain) {
  Slices s(3, 5);
  s[0].setAbsolutePosition(0);
  s[1].setAbsolutePosition(10);
  // Each slice is placed from the one before: slice 1 is fixed at 10, so slice 2 is at 10 + 1 =
  // 11, and slice 1 reports 10 - 0 as its relative position.
  s[2].setRelativePosition(1);
  EXPECT_EQ(s[1].getRelativePosition(), 10.0f);
  EXPECT_EQ(s[2].getAbsolutePosition(), 11.0f);
  EXPECT_FALSE(s[1].useRelativePosition());
  EXPECT_FALSE(s[2].usesDefaultPosition());
  EXPECT_EQ(s[0].getRelativePosition(), 0.0f);
  // The first slice has nothing before it, so given an absolute position it reports 0 as relative,
  // wherever it stands.
  s[0].setAbsolutePosition(4);
  EXPECT_EQ(s[0].getRelativePosition(), 0.0f);
  EXPECT_EQ(s[0].getAbsolutePosition(), 4.0f);
  // Slice 1 changes from a fixed to a relative position, so it now follows the first slice at 4.
  // The sum is compared exactly, which makes the order of the additions matter.
  s[1].setRelativePosition(0.1f);
  // Summed from the base forward, as (4 + 0.1) + 1.
  EXPECT_EQ(s[2].getAbsolutePosition(), 1.0f + (0.1f + 4.0f));
}

TEST(StackSlice, NeighboursAndSlicesBeingBuilt) {
  Slices s(3, 1);
  EXPECT_TRUE(s[0].isFirstSlice());
  EXPECT_TRUE(s[2].isLastSlice());
  // At either end a slice is its own neighbour, so callers get a valid pointer and must compare it
  // with the slice itself to detect the end.
  EXPECT_EQ(s[0].prevSlice(), &s[0]);
  EXPECT_EQ(s[1].prevSlice(), &s[0]);
  EXPECT_EQ(s[2].nextSlice(), &s[2]);
  // The slice knows its stack but is not in its list, so the unique_ptr has to free it. It is
  // placed as if it came next: its predecessor is the last slice and its position is 2 + 1 = 3,
  // yet it is neither first nor last.
  std::unique_ptr<StackSlice> building(newSlice(s.stack, "new", s.file));
  EXPECT_EQ(building->prevSlice(), &s[2]);
  EXPECT_EQ(building->nextSlice(), building.get());
  EXPECT_FALSE(building->isFirstSlice());
  EXPECT_FALSE(building->isLastSlice());
  EXPECT_EQ(building->getAbsolutePosition(), 3.0f);
  // Without a stack the slice is its own predecessor and both positions are 0.
  StackSlice alone;
  EXPECT_EQ(alone.prevSlice(), &alone);
  EXPECT_EQ(alone.getAbsolutePosition(), 0.0f);
  EXPECT_EQ(alone.getRelativePosition(), 0.0f);
}

TEST(StackSlice, CopiesBelongToNoStackAndHoldNoItems) {
  Slices s(1, 1);
  s[0].setRegistration(Registration(1, 2, 3.5f));
  s[0].setThickness(4);
  s[0].setRelativePosition(7);
  Model* model = new Model;
  s.stack.addModel(model);
  ModelItem* item = new ModelItem;
  item->setModel(model);
  item->setSlice(&s[0]);
  item->attach();
  // The copy takes over registration, thickness and position, but no link to the stack and none of
  // the items, which still belong to the original.
  StackSlice copy(s[0]);
  EXPECT_EQ(copy.getStack(), nullptr);
  EXPECT_EQ(copy.getNumItems(), 0);
  EXPECT_TRUE(copy.getRegistration() == Registration(1, 2, 3.5f));
  EXPECT_EQ(copy.getThickness(), 4.0f);
  EXPECT_EQ(copy.getRelativePosition(), 7.0f);
  EXPECT_EQ(copy.getCalibrationCurve(), nullptr);
  StackSlice target;
  target.setStack(&s.stack);
  // Assignment also cuts the target's link to its stack, even though the source is in that stack.
  target = s[0];
  EXPECT_EQ(target.getStack(), nullptr);
  EXPECT_EQ(target.getName(), "s0");
  // The items refer to their slice, so a slice that holds some refuses to be overwritten and keeps
  // them.
  expectError<UsageError>([&] { s[0] = copy; }, "Cannot assign to a slice that holds items",
                          "StackSlice& StackSlice::operator=(const StackSlice&)");
  EXPECT_EQ(s[0].getNumItems(), 1);
  // Assigning a slice to itself is let through even though it holds an item; an error here would
  // fail the test.
  s[0] = s[0];
}

TEST(StackSlice, Print) {
  Slices s(2, 1.5f);
  testing::internal::CaptureStdout();
  // Slice 1 is the last of two, so it prints itself as its successor, and one spacing of 1.5 gives
  // both positions.
  s[1].print("slice");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "slice\nName = s1\n  Prev = s0\n  Succ = s1\n"
            "  Rel/Abs position = 1.5 / 1.5 [Relative]\n  Aspect ratio = 1\n"
            "  Pixel width  = 1\n  Pixel height = 1\n  Corrected width = 200\n"
            "  Corrected height = 100\n  Number of items = 0\n");
}

TEST(StackSliceSelectionInfo, CountsSelectedItems) {
  Stack stack;
  StackSlice* slice = new StackSlice;
  stack.addSlice(slice);
  Model* polygons = new Model;
  Model* polylines = new Model;
  polylines->getProperties().setGeometry(PrimitivePolyline);
  stack.addModel(polygons);
  stack.addModel(polylines);
  // Builds an item of two vertices, so that selecting one of them makes a partial selection.
  // attach comes after the model and slice are set, since it enters the item in their lists.
  const auto item = [&](Model* model, CurveStackTriangulationContourTag tag) {
    ModelItem* item = new ModelItem;
    item->setModel(model);
    item->setSlice(slice);
    item->setVertices(vertexSet({{0, 0}, {1, 1}}));
    item->setTriangulationTag(tag);
    item->attach();
    return item;
  };
  ModelItem* polygon = item(polygons, EndContourTag);
  ModelItem* polyline = item(polylines, BeginContourTag);
  StackSliceSelectionInfo info;
  EXPECT_TRUE(info.emptySelection());
  // With nothing selected the geometry is 4, the number just past the last primitive, so it
  // matches no real geometry.
  EXPECT_EQ(info.selectionGeometry(), 4);
  polygon->getSelection().set(true);
  info.setSlice(slice);
  EXPECT_EQ(info.getSlice(), slice);
  EXPECT_TRUE(info.homogeneousSelection());
  EXPECT_FALSE(info.multipleSelection());
  EXPECT_FALSE(info.partialSelection());
  EXPECT_EQ(info.selectionGeometry(), PrimitivePolygon);
  EXPECT_EQ(info.triangulationTag(), EndContourTag);
  // Selects one of the polyline's two vertices, while the polygon stays selected as a whole.
  polyline->getSelection().set(true, 1, true);
  info.setSlice(slice);
  EXPECT_EQ(info.selectionGeometry(), PrimitivePolygon);
  // Recounts the slice already held: two selected items, one of them only in part, with different
  // geometries. The tag is still that of the polygon, which was attached first.
  info.update();
  EXPECT_TRUE(info.multipleSelection());
  EXPECT_TRUE(info.partialSelection());
  EXPECT_FALSE(info.homogeneousSelection());
  EXPECT_EQ(info.triangulationTag(), EndContourTag);
}

TEST(StandardImage, OwnsItsCalibrationCurve) {
  StandardImage image;
  // Deleting is allowed when there is no curve yet.
  image.deleteCalibrationCurve();
  EXPECT_EQ(image.getCalibrationCurve(), nullptr);
  CalibrationCurve* curve = new CalibrationCurve;
  curve->setName("density");
  curve->addSample(new CalibrationSample("white", BoundingBox<int>(point(0, 0), point(3, 3))));
  // The curve is handed over and not freed here. Setting another one replaces it, so a pointer to
  // the old curve must not be used afterwards.
  image.setCalibrationCurve(curve);
  EXPECT_EQ(image.getCalibrationCurve()->getSample(0).getName(), "white");
  image.setCalibrationCurve(new CalibrationCurve);
  image.deleteCalibrationCurve();
  EXPECT_EQ(image.getCalibrationCurve(), nullptr);
}
