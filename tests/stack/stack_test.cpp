/*
 * Checks Stack and Pose through their public calls. Many Stack tests start from a Document, which
 * lists a model, puts slices on one shared grey TIFF and attaches one item per slice, so that an
 * edit of the slices or models can be followed in the item counts on both sides. After each edit
 * the tests read positions, names and pointers back by index. The Pose tests need no image: they
 * cover how angles are stored and read, and the attach and detach calls that tie a pose to a
 * stack.
 */
#include "stack/stack.h"

#include <cmath>
#include <memory>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stackslice.h"
#include "stack/standardimage.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

// Slices on one image, with a model holding one item per slice.
struct Document {
  // Item i holds the single vertex (i, i). It is given its model and its slice before attach(),
  // the call that makes it count among the items of both.
  explicit Document(int n) {
    file = writeTiff(greyImage(40, 30), folder.path() + "grey.tif");
    model = new Model;
    stack.addModel(model);
    for (int i = 0; i < n; ++i) {
      StackSlice* slice = addSlice(stack, "s" + std::to_string(i), file);
      ModelItem* item = new ModelItem;
      item->setModel(model);
      item->setSlice(slice);
      item->appendVertex(point(i, i));
      item->attach();
    }
  }
  // Looks the slice up on each call, so an index names whatever slice is at that place now: once
  // slice 1 of three is deleted, d[1] is the former third slice.
  StackSlice& operator[](int i) { return *stack.getSlice(i); }
  // Declared before the stack and therefore destroyed after it, so the folder outlasts the slices
  // whose image lies in it.
  TemporaryFolder folder;
  std::string file;
  Stack stack;
  Model* model;
};

}  // namespace

TEST(Stack, NewStack) {
  const Stack stack;
  EXPECT_EQ(stack.getNumSlices(), 0);
  EXPECT_EQ(stack.getNumModels(), 0);
  EXPECT_EQ(stack.getNumCalibration(), 0);
  EXPECT_EQ(stack.getNumPoses(), 0);
  EXPECT_EQ(stack.getName(), "");
  EXPECT_EQ(stack.getAnnotation(), "");
  EXPECT_EQ(stack.getImagesPath(), "");
  EXPECT_EQ(stack.getLastSegmentedSlice(), "");
  EXPECT_EQ(stack.getLastRegisteredSlice(), "");
  EXPECT_FALSE(stack.getAbsoluteImagesPathPolicy());
  EXPECT_FALSE(stack.hasInvertedZAxis());
  EXPECT_EQ(stack.getDefaultSliceSpacing(), 0);
  EXPECT_EQ(stack.getDefaultSliceThickness(), 0);
  EXPECT_EQ(stack.getLengthUnit().getScale(), -6);
}

// A separator is added only where it is missing. The empty path stays empty, since adding one
// would turn it into "/", the root folder.
TEST(Stack, ImagesPathEndsWithASeparator) {
  Stack stack;
  stack.setImagesPath("images");
  EXPECT_EQ(stack.getImagesPath(), "images/");
  stack.setImagesPath("images/");
  EXPECT_EQ(stack.getImagesPath(), "images/");
  stack.setImagesPath("");
  EXPECT_EQ(stack.getImagesPath(), "");
}

// Spacing and relative position are two names for one setting: a value written through either is
// read back through the other.
TEST(Stack, SpacingIsTheDefaultRelativePosition) {
  Stack stack;
  stack.setDefaultRelativePosition(2.5f);
  EXPECT_EQ(stack.getDefaultSliceSpacing(), 2.5f);
  stack.setDefaultSliceSpacing(4);
  EXPECT_EQ(stack.getDefaultRelativePosition(), 4.0f);
}

// Two slices are named "s0" here, and the search by name gives the first, index 0. Case and a
// trailing blank count, so neither "S0" nor "s1" is found. The search by object goes by identity,
// which is why d[2] is found at 2 in spite of its shared name; a miss gives -1.
TEST(Stack, FindSliceByExactName) {
  Document d(3);
  d[2].setName("s0");
  d[1].setName("s1 ");
  EXPECT_EQ(d.stack.findSlice("s0"), 0);
  EXPECT_EQ(d.stack.findSlice("s1"), -1);
  EXPECT_EQ(d.stack.findSlice("S0"), -1);
  EXPECT_EQ(d.stack.findSlice(d[2]), 2);
  StackSlice other;
  EXPECT_EQ(d.stack.findSlice(other), -1);
  EXPECT_EQ(d.stack.getFirstSlice(), &d[0]);
  EXPECT_EQ(d.stack.getLastSlice(), &d[2]);
}

// An unlisted slice is treated as if it stood after the last one: its previous slice is the last
// listed, and its next slice is itself. In an empty stack the previous slice is the slice itself
// too, so these calls return no null here.
TEST(Stack, NeighboursOfAnUnlistedSlice) {
  Document d(3);
  StackSlice other;
  EXPECT_EQ(d.stack.getPreviousSlice(other), &d[2]);
  EXPECT_EQ(d.stack.getNextSlice(other), &other);
  EXPECT_EQ(d.stack.getNextSlice(d[1]), &d[2]);
  EXPECT_EQ(d.stack.getPreviousSlice(d[1]), &d[0]);
  const Stack empty;
  EXPECT_EQ(empty.getPreviousSlice(other), &other);
}

// The slices stand at 0, 2 and 3. Deleting the middle one leaves the last at 3, so its relative
// position grows from 1 to 2 + 1 = 3. The item on the deleted slice goes as well, leaving the
// model two.
TEST(Stack, DeletingAMiddleSliceKeepsTheNextSliceInPlace) {
  Document d(3);
  d[1].setRelativePosition(2);
  d[2].setRelativePosition(1);
  d.stack.deleteSlice(1);
  ASSERT_EQ(d.stack.getNumSlices(), 2);
  EXPECT_EQ(d[1].getAbsolutePosition(), 3.0f);
  EXPECT_EQ(d[1].getRelativePosition(), 3.0f);
  EXPECT_EQ(d.model->getNumItems(), 2);
}

TEST(Stack, RemovingAMiddleSliceKeepsItAndItsItems) {
  Document d(3);
  d.stack.setDefaultSliceSpacing(1.5f);
  // The pointer must be taken before the removal, because afterwards index 1 names the next slice.
  // removeSlice() does not destroy the slice, so the test owns it from then on.
  std::unique_ptr<StackSlice> removed(d.stack.getSlice(1));
  d.stack.removeSlice(1);
  EXPECT_EQ(d[1].getAbsolutePosition(), 3.0f);
  // With a default spacing of 1.5 the third slice stood at 3. Staying there takes a distance of 3
  // from its new neighbour, which the default cannot express, so the slice now has a position of
  // its own.
  EXPECT_FALSE(d[1].usesDefaultPosition());
  EXPECT_EQ(removed->getNumItems(), 1);
  EXPECT_EQ(d.model->getNumItems(), 3);
  // The removed slice kept its item, and the model still counted it; destroying the slice takes
  // the item out of the model.
  removed.reset();
  EXPECT_EQ(d.model->getNumItems(), 2);
}

// The slices stand at 0, 2 and 3. Unlike a deletion in the middle, this one shifts the rest by the
// gap of 2, so that the new first slice is at 0 and the other at 1.
TEST(Stack, DeletingTheFirstSliceMovesTheOthersForward) {
  Document d(3);
  d[0].setRelativePosition(0);
  d[1].setRelativePosition(2);
  d[2].setRelativePosition(1);
  d.stack.deleteSlice(0);
  EXPECT_EQ(d[0].getAbsolutePosition(), 0.0f);
  EXPECT_EQ(d[1].getAbsolutePosition(), 1.0f);
  d.stack.deleteSlice(1);
  EXPECT_EQ(d.stack.getNumSlices(), 1);
}

TEST(Stack, InsertingASliceAtAnIndex) {
  Document d(2);
  StackSlice* slice = newSlice(d.stack, "new", d.file);
  d.stack.addSlice(slice, 1);
  EXPECT_EQ(d.stack.findSlice("new"), 1);
  // The stack holds three slices by now, so index 3 equals the count and appends.
  d.stack.addSlice(newSlice(d.stack, "last", d.file), 3);
  EXPECT_EQ(d.stack.findSlice("last"), 3);
}

TEST(Stack, RemovedModelReturnsWithItsItems) {
  Document d(2);
  Model* second = new Model;
  second->setName("second");
  d.stack.addModel(second);
  // Removal takes the model's items off the slices but leaves them in the model, which is not
  // destroyed. That is what allows the same pointer to be added again below.
  d.stack.removeModel(d.model);
  EXPECT_EQ(d[0].getNumItems(), 0);
  EXPECT_EQ(d.stack.getNumModels(), 1);
  EXPECT_EQ(d.model->getNumItems(), 2);
  d.stack.addModel(d.model);
  // The model comes back at the end, behind "second", and its items are on their slices again.
  EXPECT_EQ(d.stack.findModel(*d.model), 1);
  EXPECT_EQ(d.stack.findModel("second"), 0);
  EXPECT_EQ(d.stack.findModel("Second"), -1);
  ASSERT_EQ(d[1].getNumItems(), 1);
  EXPECT_EQ(d[1].getItem(0)->getModel(), d.model);
  d.stack.deleteAllModels();
  EXPECT_EQ(d.stack.getNumModels(), 0);
  EXPECT_EQ(d[0].getNumItems(), 0);
}

TEST(Stack, ModelsByGeometry) {
  Document d(1);
  Model* points = new Model;
  points->getProperties().setGeometry(PrimitivePolypoint);
  d.stack.addModel(points);
  EXPECT_TRUE(d.stack.hasGeometryModels(PrimitivePolygon));
  EXPECT_TRUE(d.stack.hasGeometryModels(PrimitivePolypoint));
  EXPECT_FALSE(d.stack.hasGeometryModels(PrimitiveRegion));
  EXPECT_TRUE(d.stack.hasGeometryModelItems(PrimitivePolygon));
  EXPECT_FALSE(d.stack.hasGeometryModelItems(PrimitivePolypoint));
  EXPECT_EQ(d.stack.listGeometryModels(PrimitivePolypoint), std::vector<const Model*>{points});
  Model* undefined = new Model;
  // A new Model counts as a polygon model, as the Document's own does above. Default
  // ModelProperties take that away, so the polygon list still holds one model.
  undefined->setProperties(ModelProperties());
  d.stack.addModel(undefined);
  EXPECT_EQ(d.stack.listGeometryModels(PrimitivePolygon).size(), 1u);
}

TEST(Stack, LengthUnitReachesEverySliceWithoutChangingSizes) {
  Document d(2);
  PixelCalibration calibration;
  calibration.setPixelWidth(0.25f);
  calibration.setAspectRatio(2);
  d[1].setPixelCalibration(calibration);
  LengthUnit millimetre;
  millimetre.setScale(-3);
  d.stack.setLengthUnit(millimetre);
  EXPECT_EQ(d.stack.getLengthUnit().getScale(), -3);
  EXPECT_EQ(d[0].getPixelCalibration().getLengthUnit().getScale(), -3);
  EXPECT_EQ(d[1].getPixelCalibration().getLengthUnit().getScale(), -3);
  EXPECT_EQ(d[1].getPixelCalibration().getPixelWidth(), 0.25f);
  EXPECT_EQ(d[1].getPixelCalibration().getAspectRatio(), 2.0f);
}

TEST(Stack, ColourContent) {
  TemporaryFolder folder;
  const std::string grey = writeTiff(greyImage(8, 8), folder.path() + "grey.tif");
  const std::string colour = writeTiff(colourImage(8, 8, 10, 20, 30), folder.path() + "c.tif");
  const std::string red = writeTiff(colourImage(8, 8, 90, 0, 0), folder.path() + "r.tif");
  const std::string red2 = writeTiff(colourImage(8, 8, 200, 0, 0), folder.path() + "r2.tif");
  Stack none;
  EXPECT_EQ(none.colorContent(), NoContent);
  Stack mixed;
  addSlice(mixed, "a", grey);
  EXPECT_EQ(mixed.colorContent(), GrayContent);
  // One full-colour slice decides for the whole stack, whereas slices of differing reds remain red
  // only.
  addSlice(mixed, "b", colour);
  EXPECT_EQ(mixed.colorContent(), FullColorContent);
  Stack reds;
  addSlice(reds, "a", red);
  addSlice(reds, "b", red2);
  EXPECT_EQ(reds.colorContent(), RedOnlyContent);
  // Red-only slices do not settle the answer, so the search goes on to the third slice, which has
  // no image source and makes the call throw.
  reds.addSlice(new StackSlice);
  expectError<ProgramError>([&] { reds.colorContent(); }, "This slice has no image source",
                            "const ImageSource& Slice::getImageSource() const");
}

// An empty stack is not regular, while a single slice is, even without an image. Beyond that the
// gaps must be equal: 1.5 and 1.5 pass, 1.5 and 1 do not.
TEST(Stack, Regularity) {
  EXPECT_FALSE(Stack().isRegular());
  Stack one;
  one.addSlice(new StackSlice);
  EXPECT_TRUE(one.isRegular());
  Document d(3);
  d[1].setRelativePosition(1.5f);
  d[2].setRelativePosition(1.5f);
  EXPECT_TRUE(d.stack.isRegular());
  d[2].setRelativePosition(1);
  EXPECT_FALSE(d.stack.isRegular());
  d[2].setRelativePosition(1.5f);
  // A registration on the first slice has no earlier slice to refer to and does not count; the
  // same one on the second slice breaks the regularity.
  d[0].setRegistration(Registration(0, 0, 0.5f));
  EXPECT_TRUE(d.stack.isRegular());
  d[1].setRegistration(Registration(0, 0, 0.5f));
  EXPECT_FALSE(d.stack.isRegular());
  // The registration is reset first, so that the differing aspect ratio alone accounts for the
  // last result.
  d[1].setRegistration(Registration());
  PixelCalibration wide;
  wide.setAspectRatio(2);
  d[2].setPixelCalibration(wide);
  EXPECT_FALSE(d.stack.isRegular());
}

// The names of the last segmented and registered slices go with the slices they refer to, while
// the stack's name and its poses stay.
TEST(Stack, ClearKeepsTheSettingsAndPoses) {
  Document d(2);
  d.stack.setName("leaves");
  d.stack.setLastSegmentedSlice("s1");
  d.stack.setLastRegisteredSlice("s0");
  d.stack.addStandardImage(new StandardImage);
  Pose* pose = new Pose;
  pose->setStack(&d.stack);
  pose->attach();
  d.stack.clear();
  EXPECT_EQ(d.stack.getNumSlices(), 0);
  EXPECT_EQ(d.stack.getNumModels(), 0);
  EXPECT_EQ(d.stack.getNumCalibration(), 0);
  EXPECT_EQ(d.stack.getLastSegmentedSlice(), "");
  EXPECT_EQ(d.stack.getLastRegisteredSlice(), "");
  EXPECT_EQ(d.stack.getName(), "leaves");
  EXPECT_EQ(d.stack.getNumPoses(), 1);
}

// The overload depends on constness: a non-const stack searches by the name of the standard image,
// a const one by the name of the curve. Hence "card" and "density" change roles once the stack is
// read through a const reference. An image without a curve gives null by index.
TEST(Stack, CalibrationCurvesByImageNameAndByCurveName) {
  Stack stack;
  StandardImage* plain = new StandardImage;
  plain->setName("plain");
  StandardImage* image = new StandardImage;
  image->setName("card");
  CalibrationCurve* curve = new CalibrationCurve;
  curve->setName("density");
  image->setCalibrationCurve(curve);
  stack.addStandardImage(plain);
  stack.addStandardImage(image);
  EXPECT_EQ(stack.getNumCalibration(), 2);
  EXPECT_EQ(stack.getCalibration(0), nullptr);
  EXPECT_EQ(stack.getCalibration(1), curve);
  EXPECT_EQ(stack.getCalibration(std::string("card")), curve);
  EXPECT_EQ(stack.getCalibration(std::string("density")), nullptr);
  const Stack& constant = stack;
  EXPECT_EQ(constant.getCalibration(std::string("density")), curve);
  EXPECT_EQ(constant.getCalibration(std::string("card")), nullptr);
  EXPECT_EQ(constant.getStandardImage(0), plain);
}

TEST(Stack, Print) {
  Document d(1);
  d.stack.setName("leaves");
  d.model->setName("Contour");
  testing::internal::CaptureStdout();
  d.stack.print("stack");
  const std::string out = testing::internal::GetCapturedStdout();
  // The 37 characters are 6 for the title line, 14 for the name, 15 for the empty images path and
  // 2 for the line with a blank.
  EXPECT_EQ(out.substr(0, 37), "stack\nName = leaves\nImages path = \n \n");
  EXPECT_NE(out.find("Name = s0\n"), std::string::npos);
  EXPECT_NE(out.find(" \n  Name = Contour\n  --- end attributes ---\n"), std::string::npos);
}

TEST(Pose, NewPoseAndAngles) {
  Pose pose;
  EXPECT_EQ(pose.getName(), "");
  EXPECT_EQ(pose.getStack(), nullptr);
  EXPECT_EQ(pose.getRotation().getSize(), 3);
  EXPECT_EQ(pose.getXRotation(), 0);
  EXPECT_EQ(pose.getTranslation().getSize(), 2);
  EXPECT_EQ(pose.getXTranslation(), 0);
  EXPECT_EQ(pose.getYTranslation(), 0);
  EXPECT_EQ(pose.getZoom(), 100);
  EXPECT_EQ(pose.getAmbientLight(), 0);
  EXPECT_EQ(pose.getDiffuseLight(), 0);
  EXPECT_EQ(pose.getSpecularLight(), 0);
  // Angles are kept as floats and read as integers cut toward zero: 12.9 gives 12 and -3.7 gives
  // -3, not -4.
  pose.setRotation(Vector<float>(std::vector<float>{12.9f, -3.7f, 0}));
  EXPECT_EQ(pose.getXRotation(), 12);
  EXPECT_EQ(pose.getYRotation(), -3);
  EXPECT_EQ(pose.getZRotation(), 0);
  pose.setZRotation(45);
  EXPECT_EQ(pose.getRotation()[2], 45.0f);
  // Values no int can hold are still defined: NaN reads as 0, and larger magnitudes stop at the
  // nearest int limit.
  pose.setRotation(Vector<float>(std::vector<float>{std::nanf(""), 1e20f, -1e20f}));
  EXPECT_EQ(pose.getXRotation(), 0);
  EXPECT_EQ(pose.getYRotation(), 2147483647);
  // The lowest int is written as a difference because 2147483648 is not an int literal.
  EXPECT_EQ(pose.getZRotation(), -2147483647 - 1);
  expectError<SizeError>([&] { pose.setRotation(Vector<float>(2)); },
                         "A pose rotation has three angles",
                         "void Pose::setRotation(const Vector<float>&)");
  expectError<SizeError>([&] { pose.setTranslation(Vector<int>(3)); },
                         "A pose translation has two components",
                         "void Pose::setTranslation(const Vector<int>&)");
  pose.setTranslation(point(4, -5));
  EXPECT_EQ(pose.getYTranslation(), -5);
}

// Each reverse pose differs from its canonical one by half a turn about one axis: 180 and 0 or 90
// and -90 about y, 90 and -90 about x.
TEST(Pose, CanonicalPoses) {
  struct Case {
    Pose pose;
    int x, y;
  };
  const Case cases[] = {
      {Pose::canonicalPose1(), 0, 180},        {Pose::canonicalPose2(), 0, 90},
      {Pose::canonicalPose3(), 90, 0},         {Pose::reverseCanonicalPose1(), 0, 0},
      {Pose::reverseCanonicalPose2(), 0, -90}, {Pose::reverseCanonicalPose3(), -90, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.pose.getXRotation(), c.x);
    EXPECT_EQ(c.pose.getYRotation(), c.y);
    EXPECT_EQ(c.pose.getZRotation(), 0);
    EXPECT_EQ(c.pose.getZoom(), 100);
    EXPECT_EQ(c.pose.getName(), "");
  }
}

// The pose left attached is not deleted here, whereas the detached one outlives the stack and must
// be deleted by the test. Removing a pose that is not listed changes nothing.
TEST(Pose, AttachAndDetach) {
  Pose* kept = new Pose;
  {
    Stack stack;
    Pose* owned = new Pose;
    owned->setStack(&stack);
    owned->attach();
    kept->setStack(&stack);
    kept->attach();
    EXPECT_EQ(stack.getNumPoses(), 2);
    EXPECT_EQ(stack.findPose(kept), 1);
    kept->detach();
    EXPECT_EQ(stack.findPose(kept), -1);
    EXPECT_EQ(stack.getPose(0), owned);
    stack.removePose(kept);
    EXPECT_EQ(stack.getNumPoses(), 1);
  }
  // The stack is gone by now, so the pose must not refer to it; without a stack, attach() throws.
  kept->setStack(nullptr);
  expectError<ProgramError>([&] { kept->attach(); }, "This pose has no stack",
                            "void Pose::attach()");
  delete kept;
}
