// Landmark-guided resampling: blades cut at their landmarks and resampled piece by piece to the
// reference's point counts, so that vertex i lies at the same place on every leaf.
#include <gtest/gtest.h>

#include <cmath>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "core/valueerror.h"
#include "plugin/leafresampling.h"
#include "tests/common/testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// One column per slice, all of class 1.
Matrix<float> oneClass(int slices) {
  // Row 0 holds the slice index, counted from 0, and row 3 the class number. The other rows are
  // zeroed, so that no cell is left without a value.
  Matrix<float> classes(5, slices);
  for (int j = 0; j < slices; ++j) {
    for (int r = 0; r < 5; ++r) classes[r][j] = 0;
    classes[0][j] = float(j);
    classes[3][j] = 1;
  }
  return classes;
}

Vector<float> positionsOf(const std::vector<float>& values) { return Vector<float>(values); }

// The point at arc length s along the box outline from vertex first, in pixels.
std::pair<double, double> alongBox(int first, double s) {
  // Neighbouring box vertices are one pixel apart, so the whole part of s counts vertices and the
  // fraction interpolates to the next one. From vertex 5, s = 55.25 gives k = 60 and f = 0.25.
  // Vertex k + 1 is read even when f is 0, so it must exist.
  const Points box = boxOutline();
  const int k = first + int(std::floor(s));
  const double f = s - std::floor(s);
  const auto [x0, y0] = box[std::size_t(k)];
  const auto [x1, y1] = box[std::size_t(k + 1)];
  return {x0 + f * (x1 - x0), y0 + f * (y1 - y0)};
}

// The expected point is in pixels and the curve in length units, hence the factor pw. The third
// coordinate must be exactly 0, without tolerance.
void expectVertex(const Curve<float>& curve, int i, std::pair<double, double> pixels, float pw,
                  double tolerance = 1e-3) {
  EXPECT_NEAR(curve[i][0], pixels.first * pw, tolerance) << "vertex " << i;
  EXPECT_NEAR(curve[i][1], pixels.second * pw, tolerance) << "vertex " << i;
  EXPECT_EQ(curve[i][2], 0) << "vertex " << i;
}

// The stack is declared before the process, so it is built first and destroyed last; run() relies
// on the process still knowing it. After a run, counts holds the number of points given to each
// reference segment.
struct Resampling {
  LandmarkStack stack;
  LeafResampling process;
  Vector<int> counts;
  explicit Resampling(int slices) : stack(slices) { process.setStack(stack.get()); }
  std::vector<Curve<float>> run(const std::vector<float>& positions, bool sinuses, bool tips,
                                int slices = 1) {
    // The positions cover one half, from the blade's start at 0 to the apex at 0.5. Mirrored about
    // the apex, which counts once, {0, 0.25, 0.5} gives 2 * 3 - 1 = 5 landmarks and so four
    // segments.
    const int landmarks = 2 * int(positions.size()) - 1;
    return process.leafResampling(oneClass(slices), positionsOf(positions), counts, 1000, landmarks,
                                  1, sinuses, tips);
  }
};

}  // namespace

TEST(LeafResampling, WithoutSinusesTheBladeIsCutAtTheApexOnlyAndSpacedEvenly) {
  // Two ways to have no sinus: they are chosen but the leaf has none, or the leaf has one on
  // vertex 60 and they are not chosen. Both must give the same curve.
  for (bool sinusesChosen : {false, true}) {
    Resampling r(1);
    placeBoxLeaf(r.stack.get(), 0, sinusesChosen ? std::vector<int>{} : std::vector<int>{60}, {},
                 0.5f);
    const std::vector<Curve<float>> curves = r.run({0, 0.5f}, sinusesChosen, false);
    ASSERT_EQ(curves.size(), 1u);
    const Curve<float>& curve = curves[0];
    EXPECT_EQ(r.counts.getSize(), 2);
    EXPECT_EQ(r.counts[0], 500);
    EXPECT_EQ(r.counts[1], 500);
    ASSERT_EQ(curve.getNumVertices(), 1000);
    EXPECT_EQ(curve.getSpace(), 3);
    EXPECT_TRUE(curve.isOpen());
    EXPECT_EQ(curve.getName(), "leaf_1");
    // From the junction on vertex 5 to the apex on 140 (135 pixels), then on to vertex 275.
    for (int i = 0; i < 500; ++i) expectVertex(curve, i, alongBox(5, 135.0 * i / 499), 0.5f);
    for (int i = 0; i < 500; ++i)
      expectVertex(curve, 500 + i, alongBox(140, 135.0 * i / 499), 0.5f);
  }
}

TEST(LeafResampling, LandmarksAreMatchedOutwardFromTheApexAndMissingOnesMerged) {
  // One landmark per half on the reference: four segments of 250 points.
  Resampling r(2);
  placeBoxLeaf(r.stack.get(), 0, {60, 220});
  placeBoxLeaf(r.stack.get(), 1, {220});
  // Positions 0, 0.25 and 0.5 of 1000 points make segments of 250 on each side of the apex.
  const std::vector<Curve<float>> curves = r.run({0, 0.25f, 0.5f}, true, false, 2);
  ASSERT_EQ(r.counts.getSize(), 4);
  EXPECT_EQ((std::vector<int>{r.counts[0], r.counts[1], r.counts[2], r.counts[3]}),
            (std::vector<int>{250, 250, 250, 250}));
  ASSERT_EQ(curves.size(), 2u);
  for (const Curve<float>& curve : curves) {
    ASSERT_EQ(curve.getNumVertices(), 1000);
    expectVertex(curve, 0, boxVertex(5), 1);
    expectVertex(curve, 499, boxVertex(140), 1);
    expectVertex(curve, 500, boxVertex(140), 1);
    expectVertex(curve, 749, boxVertex(220), 1);
    expectVertex(curve, 750, boxVertex(220), 1);
    expectVertex(curve, 999, boxVertex(275), 1);
  }
  // The first leaf's sinus on vertex 60 ends the first piece; the second leaf has none there,
  // and its first piece takes both reference segments: 500 points from vertex 5 to the apex.
  expectVertex(curves[0], 249, boxVertex(60), 1);
  expectVertex(curves[0], 250, boxVertex(60), 1);
  // The piece from vertex 5 to 60 is 55 pixels long and has 250 points, thus steps of 55 / 249
  // pixels.
  expectVertex(curves[0], 100, alongBox(5, 55.0 * 100 / 249), 1);
  // On the merged piece vertices 249 and 250 are ordinary neighbours, one step of 135 / 499 pixels
  // apart, where the first leaf repeats its sinus.
  expectVertex(curves[1], 249, alongBox(5, 135.0 * 249 / 499), 1);
  expectVertex(curves[1], 250, alongBox(5, 135.0 * 250 / 499), 1);
}

TEST(LeafResampling, TipsCountOnlyOutsideTheSinusesAroundTheApexAndRepeatsOnce) {
  // Sinuses 40, 80 | 200, 240 (80 twice); tips 20 and 60 before, 110 between the sinuses
  // around the apex, 220 and 260 after: 110 is dropped.
  Resampling r(1);
  // With the second 80 and the tip on 110 gone, four landmarks remain in each half. Together with
  // the apex they cut the blade into ten pieces, the number of segments on the reference.
  placeBoxLeaf(r.stack.get(), 0, {40, 80, 80, 200, 240}, {20, 60, 110, 220, 260});
  // Five landmarks per half on the reference.
  const std::vector<Curve<float>> curves =
      r.run({0, 0.0625f, 0.125f, 0.25f, 0.375f, 0.5f}, true, true);
  ASSERT_EQ(curves.size(), 1u);
  const Curve<float>& curve = curves[0];
  ASSERT_EQ(curve.getNumVertices(), 1000);
  ASSERT_EQ(r.counts.getSize(), 10);
  // Each landmark ends one piece and starts the next: 20, 40, 60, 80, the apex, 200 .. 260.
  const int landmarks[] = {20, 40, 60, 80, 140, 200, 220, 240, 260};
  int end = 0;
  for (int k = 0; k < 9; ++k) {
    // After the addition, end is the first point of the next piece and end - 1 the last of this
    // one. The tenth piece is left out, as it ends at the junction and not at a landmark.
    end += r.counts[k];
    expectVertex(curve, end - 1, boxVertex(landmarks[k]), 1);
    expectVertex(curve, end, boxVertex(landmarks[k]), 1);
  }
  // The piece from 80 to the apex, 60 pixels in counts[4] points.
  const int first = r.counts[0] + r.counts[1] + r.counts[2] + r.counts[3];
  expectVertex(curve, first + 50, alongBox(80, 60.0 * 50 / (r.counts[4] - 1)), 1);

  // These ids count from the junction on vertex 5, so tip 20 is 15, the apex 135, and the sinuses
  // on 80 and 200 are 75 and 195. Tip 105 lies between those two and goes; four stay.
  EXPECT_EQ(LeafResampling::cleanTipIds(Vector<int>(std::vector<int>{15, 55, 105, 215, 255}), 135,
                                        75, 195)
                .getSize(),
            4);
  EXPECT_EQ(LeafResampling::cleanTipIds(Vector<int>(std::vector<int>{15, 55, 215}), 135, -1, 195)
                .getSize(),
            1)
      << "a half without sinus keeps none of its tips";
  // The value -1 stands for a half without sinus. Here it is the half after the apex, so 215 goes
  // and 15 stays.
  EXPECT_EQ(
      LeafResampling::cleanTipIds(Vector<int>(std::vector<int>{15, 215}), 135, 75, -1).getSize(),
      1);
}

TEST(LeafResampling, TakesTheColumnsOfItsClassInOrder) {
  Resampling r(3);
  for (int i = 0; i < 3; ++i) placeBoxLeaf(r.stack.get(), i);
  Matrix<float> classes = oneClass(3);
  // Column 0 now names slice 2 and column 2 names slice 1, both of class 1, while column 1 is
  // moved to class 2. The curves follow the column order, not the slice order, and leaf names
  // count from 1: leaf_3, then leaf_2.
  classes[0][0] = 2;
  classes[0][1] = 0;
  classes[3][1] = 2;
  classes[0][2] = 1;
  const std::vector<Curve<float>> curves =
      r.process.leafResampling(classes, positionsOf({0, 0.5f}), r.counts, 1000, 3, 1, false, false);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].getName(), "leaf_3");
  EXPECT_EQ(curves[1].getName(), "leaf_2");
  // A class that no column belongs to gives an empty result, not an error.
  EXPECT_TRUE(
      r.process.leafResampling(classes, positionsOf({0, 0.5f}), r.counts, 1000, 3, 7, false, false)
          .empty());
}

TEST(LeafResampling, RefusesALeafWithoutApexOrContourAndAShallowCountVectorOfAnotherSize) {
  Resampling r(1);
  r.stack.addItem(0, "Contour", boxOutline());
  r.stack.addItem(0, "Petiole", {{0, 15}, {0, 25}});
  expectError<ValueError>(
      [&] {
        r.run({0, 0.5f}, false, false);
      },
      "The slice leaf_1 has no apex point",
      "std::vector<Curve<float>> LeafResampling::leafResampling(...)");
  Resampling bare(1);
  bare.stack.addItem(0, "Petiole", {{0, 15}, {0, 25}});
  bare.stack.addItem(0, "Apex", {{100, 20}});
  expectError<ValueError>(
      [&] {
        bare.run({0, 0.5f}, false, false);
      },
      "The slice leaf_1 has no contour",
      "std::vector<Curve<float>> LeafResampling::leafResampling(...)");
  // A vector laid over storage of the caller cannot grow or shrink. It has 5 entries where two
  // segments are needed. The leaf of r still lacks its apex, yet this error comes first: the
  // counts are sized before the leaves are looked at.
  int storage[5] = {};
  Vector<int> shallow(5, storage);
  expectError<UsageError>(
      [&] {
        r.process.leafResampling(oneClass(1), positionsOf({0, 0.5f}), shallow, 1000, 3, 1, false,
                                 false);
      },
      "This is a shallow vector, cannot be resized without data",
      "void Vector<T>::setSize(const int,T*)");
}

TEST(LeafResamplingHelpers, SubCurvesWrapOnlyBackwardsRepeatsGoAndShapesGainADimension) {
  // Vertex k lies at (k, 10k), so the x values alone tell which vertices a piece took and in what
  // order.
  Curve<float> curve(2, 6, 0, 0, false);
  for (int k = 0; k < 6; ++k) {
    curve[k][0] = float(k);
    curve[k][1] = float(10 * k);
  }
  auto xs = [](const Curve<float>& c) {
    std::vector<float> values;
    for (int k = 0; k < c.getNumVertices(); ++k) values.push_back(c[k][0]);
    return values;
  };
  EXPECT_EQ(xs(LeafResampling::extractSubCurve(curve, 1, 3)), (std::vector<float>{1, 2, 3}));
  // With the start after the end, the piece runs on over the last vertex to the first: 4, 5, 0, 1.
  EXPECT_EQ(xs(LeafResampling::extractSubCurve(curve, 4, 1)), (std::vector<float>{4, 5, 0, 1}));
  EXPECT_EQ(xs(LeafResampling::extractSubCurve(curve, 2, 2)), (std::vector<float>{2}))
      << "a piece whose ends meet is that one vertex";
  EXPECT_TRUE(LeafResampling::extractSubCurve(curve, 1, 3).isOpen());

  // The result is sorted as well as freed of repeats, and an empty vector stays empty.
  const Vector<int> unique =
      LeafResampling::removeRepetitions(Vector<int>(std::vector<int>{7, 3, 7, 0, 3}));
  EXPECT_EQ((std::vector<int>{unique[0], unique[1], unique[2]}), (std::vector<int>{0, 3, 7}));
  EXPECT_EQ(unique.getSize(), 3);
  EXPECT_EQ(LeafResampling::removeRepetitions(Vector<int>()).getSize(), 0);

  const Curve<float> lifted = LeafResampling::shape2Dto3D(curve, true);
  EXPECT_EQ(lifted.getSpace(), 3);
  EXPECT_TRUE(lifted.isOpen());
  EXPECT_EQ(lifted[4][0], 4);
  EXPECT_EQ(lifted[4][1], 40);
  EXPECT_EQ(lifted[4][2], 0);
  // Four coordinates do not fit into a vertex of three, so the paste of the first one is refused.
  const Curve<float> four(4, 2, 0, 0, true);
  expectError<SizeError>([&] { LeafResampling::shape2Dto3D(four, true); },
                         "Vector to large to be pasted at specified position",
                         "Vector Vector<T>::paste(...)");
}
