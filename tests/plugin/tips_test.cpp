// The tip detection on drawn leaves against their drawn tips, and its two scores on outlines
// whose teeth are known in closed form.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "plugin/extractpeaks.h"
#include "plugin/nohierarchyprocess.h"
#include "stack/framework/zrnmodelevent.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The process with its cached contour in reach.
class TestPeaks : public ExtractPeaks {
 public:
  using ExtractPeaks::contourPoints;

  // The contour of the points, as the cache holds a contour (closed, float).
  void setContour(const Points& points) {
    // A fresh curve for each call. Points are appended in order, so vertex k of the cache is
    // points[k] and the tests can name vertices by number.
    contourPoints = std::make_unique<Curve<float>>(2, 0, 0, 0, false);
    Vector<float> v(2);
    for (const auto& [x, y] : points) {
      v[0] = float(x);
      v[1] = float(y);
      contourPoints->append(v);
    }
  }
};

struct Run {
  std::vector<std::string> events;
  QStringList messages;
};

// Names the slice instead of the size, which lets the tests tell which slices got tips and which
// got none.
class Events : public ModelEventLines {
 public:
  void modelItemCreateEvent(ZRNModelItemCreateEvent& event) override {
    lines.push_back("item " + event.getItem()->getModel()->getName() + " " +
                    event.getItem()->getSlice()->getName());
  }
};

// One whole run with a new process, so calls hand results on through the stack. Just "OK" is
// queued: the stacks given here must not raise the question about lone sinuses, and the last line
// checks that the completion notice was the sole message.
void extractTips(ZRNStack& stack, MethodExtractPeaks method, VenationTypeValue venation,
                 int divisor = 10, QProgressBar* bar = nullptr) {
  ExtractPeaks process;
  process.setStack(stack);
  process.setMethodToExtract(method);
  process.setExcludeNeighbourhood(divisor);
  process.setVenationType(venation);
  if (bar) process.setProgressBar(*bar);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
  EXPECT_EQ(answers.messages(), QStringList{" | Peaks extraction is complete"});
}

Points tipsOf(Stack& stack, int i) { return pointsOfModel(stack, i, "Primary Peak"); }

double nearestDistance(const std::pair<int, int>& p, const std::vector<LeafLandmark>& drawn) {
  double nearest = 1e9;
  for (const LeafLandmark& l : drawn)
    nearest = std::min(nearest, std::hypot(p.first - l.pixel.x(), p.second - l.pixel.y()));
  return nearest;
}

}  // namespace

TEST(ExtractPeaks, FindsTheDrawnTipsByEitherMethod) {
  DrawnLeaves leaves({serratedLeaf(QSize(600, 450), 3, 31), serratedLeaf(QSize(600, 450), 4, 32)},
                     photograph(LeafStyle::Kind::Colour, LeafStyle::Background::Dark));
  leaves.extractContours();
  leaves.addJunctions();
  leaves.extractSinuses();
  // The order counts: the symmetry run meets the tips of the curvature run and has to delete that
  // model before it creates its own, hence the extra line put in front of the expected ones.
  for (const MethodExtractPeaks method : {MaximalCurvatureMethod, LocalSymmetryMethod}) {
    SCOPED_TRACE(method);
    Events events;
    extractTips(leaves.stack(), method, VenationPinnate);
    for (int i = 0; i < leaves.count(); ++i) {
      const auto drawn = leaves.drawing(i).getLandmarks(LeafLandmark::Kind::Tip, 1);
      const Points tips = tipsOf(leaves.stack(), i);
      EXPECT_EQ(tips.size(), drawn.size()) << i;
      for (const auto& p : tips)
        EXPECT_LE(nearestDistance(p, drawn), 8) << p.first << ", " << p.second;
    }
    std::vector<std::string> peaks;
    for (const std::string& line : events.lines)
      if (line.find("Primary Peak") != std::string::npos) peaks.push_back(line);
    std::vector<std::string> expected = {"create Primary Peak", "item Primary Peak leaf_01",
                                         "item Primary Peak leaf_02"};
    if (method == LocalSymmetryMethod) expected.insert(expected.begin(), "delete Primary Peak");
    EXPECT_EQ(peaks, expected) << "the second run replaces the first";
    EXPECT_EQ(itemsOf(leaves.stack(), 0, "Primary Peak").size(), 1u);
  }
}

TEST(ExtractPeaks, APinnateLeafLosesTheTipAtTheApexAndAPalmateOneKeepsIt) {
  DrawnLeaves leaves({serratedLeaf(QSize(600, 450), 3, 41)},
                     photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark));
  leaves.extractContours();
  leaves.addJunctions();
  leaves.extractSinuses();
  extractTips(leaves.stack(), MaximalCurvatureMethod, VenationPinnate);
  // Read before the next run, which replaces the tips on the same stack.
  const Points pinnate = tipsOf(leaves.stack(), 0);
  extractTips(leaves.stack(), MaximalCurvatureMethod, VenationPalmate);
  const Points palmate = tipsOf(leaves.stack(), 0);
  const auto drawn = leaves.drawing(0).getLandmarks(LeafLandmark::Kind::Tip, 1);
  ASSERT_EQ(pinnate.size(), drawn.size());
  ASSERT_EQ(palmate.size(), drawn.size() + 1);
  const QPoint apex = leaves.drawing(0).getApex().pixel;
  int atApex = 0;
  for (const auto& p : palmate) atApex += std::hypot(p.first - apex.x(), p.second - apex.y()) <= 8;
  EXPECT_EQ(atApex, 1) << "the extra tip is the leaf tip";
}

namespace {

// A notched outline with its junctions, an apex at its top and the given sinus points.
LandmarkStack notchedStack(const std::vector<double>& notches, int slices = 1) {
  // The slices share one outline. The apex is given as a point on the flat top (y = 40) and the
  // sinuses as the drawn bottoms, since these tests do without the sinus detection that would
  // otherwise supply them.
  LandmarkStack stack(slices);
  for (int i = 0; i < slices; ++i) {
    Points junctions, sinuses;
    stack.addItem(i, "Contour", notchedLeaf(notches, junctions, sinuses));
    stack.addItem(i, "Petiole", junctions);
    stack.addItem(i, "Apex", {{200, 40}});
    stack.addItem(i, "Primary Sinus", sinuses);
  }
  return stack;
}

}  // namespace

TEST(ExtractPeaks, SinusesOnOneSideOfTheApexLoseNoTip) {
  LandmarkStack stack = notchedStack({120, 160, 200, 240});
  // Four sinuses bound three stretches, 120-160, 160-200 and 200-240. The apex lies in none of
  // them, so the pinnate rule has nothing to drop and three tips remain, against two when the four
  // are split over both sides.
  extractTips(stack.get(), MaximalCurvatureMethod, VenationPinnate);
  const Points tips = tipsOf(stack.get(), 0);
  ASSERT_EQ(tips.size(), 3u);
  for (const auto& p : tips) EXPECT_LT(p.first, 200) << "on the side of the sinuses";
}

TEST(ExtractPeaks, CloselySpacedSinusesGetTheirTipsAndGoThroughTheHierarchy) {
  // Notches at 150 and 152 degrees leave a small tooth a few contour vertices wide between
  // their sinuses; with three more sinuses, two fewer tips than sinuses pass the blade check
  // at every divisor and by either method, and the flat hierarchy ranks the leaf.
  const std::vector<double> notches = {150, 152, 210, 330, 390};
  for (const MethodExtractPeaks method : {MaximalCurvatureMethod, LocalSymmetryMethod})
    for (int divisor : {2, 10, 50}) {
      SCOPED_TRACE(testing::Message() << "method " << method << ", divisor " << divisor);
      // A new stack for each pair of settings, so no tips of an earlier run are left to pass for
      // new ones.
      LandmarkStack stack = notchedStack(notches);
      extractTips(stack.get(), method, VenationPinnate, divisor);
      TestManager manager(stack);
      std::string message;
      manager.integretyBlade(0, message);
      EXPECT_EQ(message, "");
      // The blade check can re-base the stored contour, so the models are read after it; the
      // indexes that follow are positions on the contour as it then is.
      manager.getModels(0);
      Vector<int> sinuses = manager.getPrimarySinusIndexes();
      // Once sorted, the first two are the notches at 150 and 152, and the smallest tip index must
      // fall strictly between them.
      sinuses.sort();
      ASSERT_EQ(sinuses.getSize(), 5);
      EXPECT_LE(sinuses[1] - sinuses[0], 10) << "the small tooth";
      const Vector<int> tips = manager.getPrimaryPeaksIndexes();
      // Five sinuses give four stretches; the one from 210 to 330 holds the apex and is dropped,
      // which leaves three.
      ASSERT_EQ(tips.getSize(), 3);
      EXPECT_GT(tips.min(), sinuses[0]);
      EXPECT_LT(tips.min(), sinuses[1]) << "the small tooth's tip";
      NoHierarchyProcess flat;
      flat.setStack(stack.get());
      ModalAnswers answers;
      answers.clickMessageBox("OK");
      flat.run();
      EXPECT_EQ(answers.messages(), QStringList{" | No Hierarchy process is complete"});
    }
}

TEST(ExtractPeaks, AStretchWithoutAScoredVertexGetsNoTip) {
  // The sinus at 210 degrees twice: the stretch between its two copies has no vertex to score,
  // where it would have put a tip on contour vertex 0, in the petiole.
  for (const MethodExtractPeaks method : {MaximalCurvatureMethod, LocalSymmetryMethod}) {
    LandmarkStack stack = notchedStack({150, 210});
    Points junctions, sinuses;
    notchedLeaf({150, 210}, junctions, sinuses);
    sinuses.push_back(sinuses.back());
    // The stored item is replaced rather than changed. It is detached before it is deleted, so the
    // stack does not keep a pointer to it; itemsOf hands out const pointers, hence the cast.
    ModelItem& item = *const_cast<ModelItem*>(itemsOf(stack.get(), 0, "Primary Sinus").at(0));
    item.detach();
    delete &item;
    stack.addItem(0, "Primary Sinus", sinuses);
    extractTips(stack.get(), method, VenationPinnate);
    const Points tips = tipsOf(stack.get(), 0);
    ASSERT_EQ(tips.size(), 1u) << method;
    EXPECT_LT(tips[0].second, 300) << "on the blade";
  }
}

TEST(ExtractPeaks, AStretchThatBendsInwardsKeepsItsTipAtItsFlattestVertex) {
  // A square with a round bite out of its top: between the bite's two ends every chord pair
  // bends inwards, and the curvature method puts the tip on the bite, not on contour vertex 0.
  Points square;
  const auto add = [&](int x, int y) {
    // The arc takes 181 steps over some 126 pixels (40 * pi), so neighbouring steps often round to
    // the same pixel; a repeated vertex could give a chord of length zero.
    if (square.empty() || square.back() != std::pair<int, int>(x, y)) square.emplace_back(x, y);
  };
  for (int x = 100; x <= 200; ++x) add(x, 200);
  for (int y = 199; y >= 0; --y) add(200, y);
  // Stops at 141 because the arc begins at (140, 0); the arc ends at (60, 0) and the next edge
  // goes on from 59.
  for (int x = 199; x > 140; --x) add(x, 0);
  for (int step = 0; step <= 180; ++step) {
    const double phi = step * M_PI / 180;
    add(int(std::lround(100 + 40 * std::cos(phi))), int(std::lround(40 * std::sin(phi))));
  }
  for (int x = 59; x >= 0; --x) add(x, 0);
  for (int y = 1; y <= 200; ++y) add(0, y);
  for (int x = 1; x < 100; ++x) add(x, 200);
  for (int divisor : {2, 10, 50}) {
    SCOPED_TRACE(testing::Message() << "divisor " << divisor);
    LandmarkStack stack;
    stack.addItem(0, "Contour", square);
    stack.addItem(0, "Petiole", {{90, 200}, {110, 200}});
    stack.addItem(0, "Apex", {{0, 0}});
    stack.addItem(0, "Primary Sinus", {{140, 0}, {60, 0}});
    extractTips(stack.get(), MaximalCurvatureMethod, VenationPalmate, divisor);
    const Points tips = tipsOf(stack.get(), 0);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_GT(tips[0].first, 60);
    EXPECT_LT(tips[0].first, 140);
    EXPECT_GT(tips[0].second, 0) << "on the bite";
  }
}

TEST(ExtractPeaks, AdvancesPerSliceAndLeavesASliceWithOneSinusWithoutTips) {
  LandmarkStack stack = notchedStack({150, 210, 330, 390}, 4);
  ModelItem& one = *const_cast<ModelItem*>(itemsOf(stack.get(), 2, "Primary Sinus").at(0));
  // Removed from the back so that the remaining indexes stay valid; vertex 0 is left.
  for (int k = one.getSize() - 1; k > 0; --k) one.removeVertex(k);
  QProgressBar bar;
  QStringList progress;
  QObject::connect(&bar, &QProgressBar::valueChanged,
                   [&](int v) { progress << QString::number(v); });
  Events events;
  extractTips(stack.get(), MaximalCurvatureMethod, VenationPinnate, 10, &bar);
  EXPECT_EQ(progress, (QStringList{"25", "50", "75", "100"}));
  EXPECT_EQ(bar.value(), bar.minimum() - 1);
  // Index 2 is leaf_3 in the events. The other slices have four sinuses, two on each side, and
  // lose the stretch over the apex: 3 - 1 = 2 tips.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tipsOf(stack.get(), i).size(), i == 2 ? 0u : 2u) << i;
  EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "item Primary Peak leaf_3"), 0);
  EXPECT_EQ(std::count(events.lines.begin(), events.lines.end(), "item Primary Peak leaf_4"), 1);
}

TEST(ExtractPeaks, NothingChangesWhenTheUserKeepsASingleSinus) {
  LandmarkStack stack = notchedStack({150, 210, 330, 390});
  // A marker that no run would place, as y = 2 is above the top of the outline; it must come
  // through unchanged.
  stack.addItem(0, "Primary Peak", {{1, 2}});
  Points junctions, sinuses;
  notchedLeaf({300}, junctions, sinuses);
  ModelItem& primary = *const_cast<ModelItem*>(itemsOf(stack.get(), 0, "Primary Sinus").at(0));
  // Leaves the sinuses at 150 and 210; the one at 300 is then alone on its side.
  for (int k = primary.getSize() - 1; k > 1; --k) primary.removeVertex(k);
  stack.addItem(0, "Temporary Sinus", sinuses);
  // Not run through extractTips, which expects a single message; here the question comes first and
  // a notice follows.
  ExtractPeaks process;
  process.setStack(stack.get());
  process.setMethodToExtract(MaximalCurvatureMethod);
  process.setExcludeNeighbourhood(10);
  process.setVenationType(VenationPinnate);
  ModalAnswers answers;
  answers.clickMessageBox("&Yes");
  answers.clickMessageBox("OK");
  process.run();
  EXPECT_EQ(tipsOf(stack.get(), 0), (Points{{1, 2}}));
  EXPECT_EQ(answers.messages().size(), 2);
}

TEST(ExtractPeaks, CurvatureLooksAFractionOfTheStretchToEachSide) {
  // A regular polygon of positive area: every examined vertex scores its chord angle, below pi.
  Points circle;
  for (int k = 0; k < 400; ++k)
    circle.emplace_back(int(std::lround(1000 * std::cos(2 * M_PI * k / 400))),
                        int(std::lround(1000 * std::sin(2 * M_PI * k / 400))));
  TestPeaks peaks;
  peaks.setContour(circle);
  // Gives the indexes whose score is below pi, which are the vertices the method examined; the
  // others stay at pi or more.
  const auto examined = [&](int a, int b, int c) {
    const Vector<float> scores = peaks.findTeethCurvature(a, b, c);
    std::vector<int> below;
    for (int i = 0; i < scores.getSize(); ++i)
      if (scores[i] < 3.1415927f) below.push_back(i);
    return below;
  };
  std::vector<int> range;
  for (int i = 4; i <= 196; ++i) range.push_back(i);
  // The chords reach (b - a) / divisor vertices, in whole numbers and at least 1, and the examined
  // range is a + reach to b - reach. 200 / 50 = 4 gives 4 to 196; 101 / 2 = 50 gives 60 and 61;
  // 100 / 2 = 50 gives 60 alone; 2 / 10 = 0 is raised to 1 and gives 11. Between 10 and 11 the
  // range is empty.
  EXPECT_EQ(examined(0, 200, 50), range) << "divisor 50 on 200 vertices: a + 4 to b - 4";
  EXPECT_EQ(examined(10, 111, 2), (std::vector<int>{60, 61}))
      << "divisor 2 on an odd stretch: its two middles";
  EXPECT_EQ(examined(10, 110, 2), std::vector<int>{60})
      << "divisor 2 on an even stretch: its middle, the chords reaching the sinuses";
  EXPECT_EQ(examined(10, 12, 10), std::vector<int>{11}) << "a stretch of one inner vertex";
  EXPECT_TRUE(examined(10, 11, 10).empty()) << "none without an inner vertex";
}

TEST(ExtractPeaks, EveryStretchWithAnInnerVertexGetsItsTipAtEachDivisor) {
  // On a regular polygon every vertex bulges (its radius keeps rounding from flattening any): a
  // stretch of two sinus indices b - a apart holds b - a - 1 inner vertices, and each method
  // must put its tip on one of them.
  Points circle;
  // At radius 10000 a vertex stands about 1.2 pixels outside the chord of its neighbours, more
  // than the 0.5 that rounding can shift a coordinate; at radius 1000 it would be about 0.12.
  for (int k = 0; k < 400; ++k)
    circle.emplace_back(int(std::lround(10000 * std::cos(2 * M_PI * k / 400))),
                        int(std::lround(10000 * std::sin(2 * M_PI * k / 400))));
  TestPeaks peaks;
  peaks.setContour(circle);
  const int a = 100;
  for (int length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 40}) {
    const int b = a + length;
    for (int divisor : {2, 10, 50}) {
      SCOPED_TRACE(testing::Message() << "b - a = " << length << ", divisor " << divisor);
      const Vector<float> scores = peaks.findTeethCurvature(a, b, divisor);
      // The scores are indexed by contour vertex, not counted from a, so t is compared with a and
      // b directly.
      const int t = scores.minPos();
      if (length < 2) {
        EXPECT_FALSE(scores[t] < 3.1415927f) << "no inner vertex, no tip";
        continue;
      }
      ASSERT_LT(scores[t], 3.1415927f);
      EXPECT_GT(t, a);
      EXPECT_LT(t, b);
    }
    SCOPED_TRACE(testing::Message() << "symmetry, b - a = " << length);
    const Vector<float> symmetry = peaks.findTeethDiffArea(a, b);
    // For the symmetry score 10000 plays the part that pi plays for the curvature: a smallest
    // value not below it means that nothing was scored.
    if (length < 2) {
      EXPECT_FALSE(symmetry.min() < 10000.0f);
      continue;
    }
    ASSERT_LT(symmetry.min(), 10000.0f);
    EXPECT_GT(symmetry.minPos(), a);
    EXPECT_LT(symmetry.minPos(), b);
  }
}

TEST(ExtractPeaks, AStretchOfFiveVerticesFromAPictureGetsItsTipEitherWayRound) {
  // Two sinuses five vertices apart on a traced flank, a diagonal step, a flat run and a
  // diagonal step, closed on either side so that each end's vertex is once the one that bulges.
  const Points flank = {{326, 151}, {327, 152}, {328, 152}, {329, 152}, {330, 152}, {331, 153}};
  for (int side : {-50, 50}) {
    SCOPED_TRACE(side);
    Points outline = flank;
    outline.emplace_back(331, 152 + side);
    outline.emplace_back(326, 152 + side);
    TestPeaks peaks;
    peaks.setContour(outline);
    // The methods tell a bulge from a dent by the orientation, so the outline is turned to
    // positive area; one of the two closing sides needs it. Vertices are then looked up by their
    // coordinates, since reversing changes their numbers.
    if (peaks.contourPoints->twiceArea(0, 1) < 0) peaks.contourPoints->reverse();
    const Points cached = pointsOf(*peaks.contourPoints);
    const auto at = [&](const std::pair<int, int>& p) {
      return int(std::find(cached.begin(), cached.end(), p) - cached.begin());
    };
    // The reversal also swaps which end comes first, hence min and max. The check on b - a makes
    // sure that the flank is not split over the start of the contour.
    const int a = std::min(at(flank.front()), at(flank.back())),
              b = std::max(at(flank.front()), at(flank.back()));
    ASSERT_EQ(b - a, 5);
    for (int divisor : {2, 10, 50}) {
      // 5 / 2 = 2 examines the two middle vertices; 5 / 10 and 5 / 50 are raised to 1, which takes
      // in the four inner ones.
      const Vector<float> scores = peaks.findTeethCurvature(a, b, divisor);
      EXPECT_LT(scores.min(), 3.1415927f) << divisor;
      EXPECT_GT(scores.minPos(), a);
      EXPECT_LT(scores.minPos(), b);
    }
  }
}

TEST(ExtractPeaks, ASkewedShortToothGetsItsSymmetryTipOnEitherSide) {
  // A tooth of three inner vertices whose farthest vertex is next to one sinus, drawn both
  // ways round on an outline of positive area: the chord cannot slide toward that sinus.
  const Points tooth = {{0, 0}, {1, -1}, {2, -2}, {3, -6}, {4, 0}};
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "farthest vertex next to the first sinus" : "next to the second");
    Points outline;
    // x from -20 to -1 takes vertices 0 to 19, so the tooth is on 20 to 24: sinuses at its ends,
    // inner vertices 21 to 23.
    for (int x = -20; x < 0; ++x) outline.emplace_back(x, 0);
    for (const auto& [x, y] : tooth) outline.emplace_back(mirrored ? 4 - x : x, y);
    // Mirroring x turns the order round; reversing the last five points restores rising x and with
    // it the positive area. The farthest vertex moves from 23 to 21.
    if (mirrored) std::reverse(outline.end() - 5, outline.end());
    for (int x = 5; x <= 24; ++x) outline.emplace_back(x, 0);
    for (int x = 24; x > -20; x -= 4) outline.emplace_back(x, 30);
    TestPeaks peaks;
    peaks.setContour(outline);
    ASSERT_GT(peaks.contourPoints->twiceArea(0, 1), 0);
    const Vector<float> scores = peaks.findTeethDiffArea(20, 24);
    ASSERT_LT(scores.min(), 10000.0f);
    EXPECT_GT(scores.minPos(), 20);
    EXPECT_LT(scores.minPos(), 24);
  }
}

TEST(ExtractPeaks, TheToothTipIsTheSharpestOrTheMostSymmetricVertex) {
  // A square of side 200 with positive area and, on its edge y = 0, a tooth from (50, 0) out to
  // (100, -50) and back to (150, 0): sinuses at vertices 50 and 150, the tip at vertex 100.
  Points outline;
  for (int x = 0; x < 50; ++x) outline.emplace_back(x, 0);
  for (int k = 0; k < 50; ++k) outline.emplace_back(50 + k, -k);
  for (int k = 0; k < 50; ++k) outline.emplace_back(100 + k, -50 + k);
  for (int x = 150; x < 200; ++x) outline.emplace_back(x, 0);
  for (int y = 0; y < 200; ++y) outline.emplace_back(200, y);
  for (int x = 200; x > 0; --x) outline.emplace_back(x, 200);
  for (int y = 200; y > 0; --y) outline.emplace_back(0, y);
  TestPeaks peaks;
  peaks.setContour(outline);
  // The reach is 100 / 10 = 10 vertices: the chords from the tip are (-10, 10) and (10, 10), at
  // right angles, hence pi / 2.
  const Vector<float> curvature = peaks.findTeethCurvature(50, 150, 10);
  EXPECT_EQ(curvature.minPos(), 100);
  EXPECT_NEAR(curvature[100], M_PI / 2, 1e-6);
  EXPECT_NEAR(curvature[95], 3 * M_PI / 4, 1e-6) << "chords (10, 0) and (-10, 10)";
  const Vector<float> symmetry = peaks.findTeethDiffArea(50, 150);
  EXPECT_LE(std::abs(symmetry.minPos() - 100), 1);
  EXPECT_LT(symmetry.min(), 10000.0f);
}

TEST(ExtractPeaks, DistancesToTheChordAndItsPerpendicularBisector) {
  Edge<float> chord(2);
  chord[0][0] = 0, chord[0][1] = 0, chord[1][0] = 10, chord[1][1] = 0;
  Vector<float> p(2);
  p[0] = 3, p[1] = 4;
  EXPECT_FLOAT_EQ(ExtractPeaks::findVertexDistance(p, chord), 4);
  // The distance to the segment would be about 3.6, from (13, -2) to its end (10, 0).
  p[0] = 13, p[1] = -2;
  EXPECT_FLOAT_EQ(ExtractPeaks::findVertexDistance(p, chord), 2)
      << "to the line, beyond the segment";

  Vector<float> q(2), r(2), m(2);
  // m is the midpoint of q and r, worked out by the caller.
  q[0] = 1, q[1] = 2, r[0] = 7, r[1] = 10, m[0] = 4, m[1] = 6;
  const Edge<float> bisector = ExtractPeaks::findMediatrice(q, r, m);
  for (int k = 0; k < 2; ++k)
    EXPECT_NEAR(bisector[k].distance(q), bisector[k].distance(r), 1e-4) << k;
  // Two points that coincide at m would pass the loop above; they must lie apart to give the line
  // a direction.
  EXPECT_GT(bisector[0].distance(bisector[1]), 1);
}
