/*
 * Checks the maps that carry slice pixels into a common stack space, and the shapes made with
 * them. For each slice the reconstruction holds six coefficients for X and Y and one z value;
 * expectMaps applies the six to a point and compares the result. Scene supplies slices of one size
 * at spacing 2, and the tests vary registration, calibration and position before the
 * reconstruction is built, as the maps are computed from the stack's state at that time.
 */
#include "stack/stackreconstruction.h"

#include <cmath>
#include <memory>

#include "geometry/curve.h"
#include "geometry/curvestack.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

// Slices on one W x H image with pixel size 1, placed at spacing 2.
struct Scene {
  explicit Scene(int n, int width = 40, int height = 30) {
    stack.setDefaultSliceSpacing(2);
    const std::string file = writeTiff(greyImage(width, height), folder.path() + "a.tif");
    for (int i = 0; i < n; ++i) addSlice(stack, "s" + std::to_string(i), file);
  }
  StackSlice* slice(int i) { return stack.getSlice(i); }
  TemporaryFolder folder;
  Stack stack;
};

// X = a x + b y + c, Y = d x + e y + f for slice i.
template <class T>
void expectMaps(const StackReconstruction<T>& r, int i, double x, double y, double X, double Y,
                double tolerance) {
  const Vector<T>& m = r.getSliceMaps()[i];
  EXPECT_NEAR(double(m[0] * T(x) + m[1] * T(y) + m[2]), X, tolerance) << "slice " << i;
  EXPECT_NEAR(double(m[3] * T(x) + m[4] * T(y) + m[5]), Y, tolerance) << "slice " << i;
}

}  // namespace

TEST(StackReconstruction, AStackWithoutSlices) {
  const Stack stack;
  const StackReconstruction<double> r(stack);
  EXPECT_EQ(r.getSliceMaps().getSize1(), 0);
  EXPECT_EQ(r.getZMap().getSize(), 0);
  Model model;
  // apply() hands over a new object that the caller must delete. Without slices it is an empty
  // stack of curves, not null, the default model being a polygon one.
  std::unique_ptr<VertexStack<double>> levels(r.apply(model));
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->getHeight(), 0);
  EXPECT_NE(dynamic_cast<CurveStack<double>*>(levels.get()), nullptr);
}

TEST(StackReconstruction, AFirstSliceIsCentredWithYUpward) {
  Scene s(1, 40, 30);
  const StackReconstruction<double> r(s.stack);
  const double points[][2] = {{0, 0}, {40, 30}, {7, 21}};
  // The image centre (20, 15) becomes the origin and y is flipped, so (7, 21) goes to (-13, -6).
  // These values are exact in double, which allows a tolerance of 0.
  for (const auto& p : points) expectMaps(r, 0, p[0], p[1], p[0] - 20, 15 - p[1], 0);
  EXPECT_EQ(r.getZMap()[0], 0.0);
}

TEST(StackReconstruction, RegistrationsChainFromSliceToSlice) {
  Scene s(3, 40, 30);
  s.slice(1)->setRegistration(Registration(10, 0, 90));
  s.slice(2)->setRegistration(Registration(10, 0, 0));
  StackReconstruction<double> r(s.stack);
  const double w2 = 20, h2 = 15;
  for (double x : {0.0, 3.0, 40.0})
    for (double y : {0.0, 11.0}) {
      // From the centre, (u, v) = (x - 20, 15 - y) is turned to (v, -u) and then shifted by (10,
      // 0). Pixel (3, 11) thus lands on (14, 17), and on the third slice on (14, 7).
      expectMaps(r, 1, x, y, h2 - y + 10, w2 - x, 1e-12);
      // The third slice keeps the turn and adds its shift, turned by it: (10, -10).
      expectMaps(r, 2, x, y, h2 - y + 10, w2 - x - 10, 1e-12);
    }
  EXPECT_EQ(r.getZMap()[1], 2.0);
  EXPECT_EQ(r.getZMap()[2], 4.0);
  s.stack.setInvertedZAxis(true);
  // A change of the stack reaches the maps only through this call. It reads the stack given to the
  // constructor, which must therefore still exist.
  r.computeMaps();
  EXPECT_EQ(r.getZMap()[0], 0.0);
  EXPECT_EQ(r.getZMap()[2], -4.0);
}

TEST(StackReconstruction, PixelSizesScaleAndShiftsAreInPixels) {
  Scene s(2, 40, 30);
  PixelCalibration calibration;
  calibration.setPixelWidth(0.5f);
  calibration.setPixelHeight(2);
  s.slice(0)->setPixelCalibration(calibration);
  s.slice(1)->setPixelCalibration(calibration);
  s.slice(1)->setRegistration(Registration(4, 3, 0));
  const StackReconstruction<float> r(s.stack);
  // Ten pixels right of the centre at width 0.5 give 5, and ten rows above it at height 2 give 20;
  // with its shift the second slice has (7, 14).
  expectMaps(r, 0, 30, 5, 0.5 * (30 - 20), 2 * (15 - 5), 1e-5);
  // The shift (4, 3) pixels is (2, -6) in the upward frame.
  expectMaps(r, 1, 30, 5, 0.5 * (30 - 20) + 2, 2 * (15 - 5) - 6, 1e-5);
}

TEST(StackReconstruction, ItemsAndModelsInStackSpace) {
  Scene s(2, 40, 30);
  s.slice(1)->setAbsolutePosition(7);
  Model* outlines = addModel(s.stack, "outline", PrimitivePolygon);
  Model* regions = addModel(s.stack, "region", PrimitiveRegion);
  // The model lists the second slice's item first; levels follow the slices.
  ModelItem* late = addItem(outlines, s.slice(1), vertexSet({{1, 2}, {3, 4}, {5, 0}}));
  late->setTriangulationTag(EndContourTag);
  ModelItem* early = addItem(outlines, s.slice(0), vertexSet({{0, 0}, {40, 30}}));
  early->setTriangulationTag(BeginContourTag);
  ModelItem* region = addItem(regions, s.slice(0), Vertices<int>(2, 0, 0, 0));
  // A region's pixels are held as runs, not in its vertex list, which is left empty. Three rows of
  // columns 10 to 13 make the 12 pixels expected below.
  RLEItemSet runs;
  for (int row : {3, 5, 9})
    for (int k = 0; k < 4; ++k) runs.add(row, 10 + k);
  region->setRLEItemSet(runs);
  const StackReconstruction<double> r(s.stack);

  // A polygon item becomes a closed curve in three dimensions, whose third coordinate is the
  // slice's position. Vertex (5, 0) on the slice at 7 gives (-15, 15, 7).
  std::unique_ptr<Vertices<double>> shape(r.apply(*late));
  const auto* curve = dynamic_cast<const Curve<double>*>(shape.get());
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->isOpen());
  ASSERT_EQ(curve->getNumVertices(), 3);
  EXPECT_EQ(curve->getSpace(), 3);
  EXPECT_EQ((*curve)[2][0], 5 - 20.0);
  EXPECT_EQ((*curve)[2][1], 15 - 0.0);
  EXPECT_EQ((*curve)[2][2], 7.0);

  // A region gives a plain vertex set, not a curve, in the order of its runs.
  std::unique_ptr<Vertices<double>> pixels(r.apply(*region));
  EXPECT_EQ(dynamic_cast<const Curve<double>*>(pixels.get()), nullptr);
  ASSERT_EQ(pixels->getNumVertices(), 12);
  for (int k = 0; k < 12; ++k) {
    const Vector<int> p = runs.vertex(k);
    EXPECT_EQ((*pixels)[k][0], p[0] - 20.0);
    EXPECT_EQ((*pixels)[k][1], 15.0 - p[1]);
  }

  std::unique_ptr<VertexStack<double>> levels(r.apply(*outlines));
  ASSERT_EQ(levels->getHeight(), 2);
  EXPECT_EQ((*levels)[0].getNumVertices(), 2);
  EXPECT_EQ((*levels)[1].getNumVertices(), 3);
  EXPECT_EQ((*levels)[1][0][2], 7.0);
  // The tags follow the slices as the levels do, so the tag of the item attached second comes
  // first.
  const Vector<CurveStackTriangulationContourTag> tags = r.contourTags(*outlines);
  ASSERT_EQ(tags.getSize(), 2);
  EXPECT_EQ(tags[0], BeginContourTag);
  EXPECT_EQ(tags[1], EndContourTag);
}

TEST(StackReconstruction, AnItemOffTheStackLeavesTheShapeUnchanged) {
  Scene s(1);
  Model* points = addModel(s.stack, "p", PrimitivePolypoint);
  StackSlice elsewhere;
  ModelItem* item = addItem(points, &elsewhere, vertexSet({{1, 1}}));
  const StackReconstruction<long double> r(s.stack);
  // The mismatch is reported on the error stream and does not throw; the shape comes back without
  // vertices.
  testing::internal::CaptureStderr();
  std::unique_ptr<Vertices<long double>> shape(r.apply(*item));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "invalid stack/item pair in StackReconstruction (ignored)\n");
  EXPECT_EQ(shape->getNumVertices(), 0);
}
