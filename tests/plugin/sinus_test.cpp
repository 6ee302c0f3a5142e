// The sinus detection on drawn leaves against their drawn sinuses and apex, on notched
// outlines whose sinuses are known, and its curvature and candidate rules on their own.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "core/valueerror.h"
#include "plugin/extractsinuslocalcurvature.h"
#include "stack/framework/zrnmodelevent.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "tests/common/testing.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

double distance(const std::pair<int, int>& a, const QPoint& b) {
  return std::hypot(a.first - b.x(), a.second - b.y());
}

// Whether every found point lies within the tolerance of its own drawn landmark, one to one.
void expectMatched(const Points& found, const std::vector<LeafLandmark>& drawn, double tolerance) {
  // ASSERT returns from the function it stands in, so a wrong count ends this helper while the
  // calling test goes on. Equal counts also leave a free landmark for every point in the search
  // below, so nearest does not stay at -1.
  ASSERT_EQ(found.size(), drawn.size());
  std::vector<bool> taken(drawn.size(), false);
  for (const auto& p : found) {
    int nearest = -1;
    for (int k = 0; k < int(drawn.size()); ++k)
      if (!taken[k] &&
          (nearest < 0 || distance(p, drawn[k].pixel) < distance(p, drawn[nearest].pixel)))
        nearest = k;
    EXPECT_LE(distance(p, drawn[nearest].pixel), tolerance) << p.first << ", " << p.second;
    taken[nearest] = true;
  }
}

// A stack whose slices carry notched outlines as contours and their junctions.
struct NotchedStack {
  // Each inner list holds the notch angles of one slice. The bottoms are pushed once per slice, so
  // sinuses[i] belongs to slice i.
  explicit NotchedStack(const std::vector<std::vector<double>>& notches)
      : stack(int(notches.size())) {
    for (int i = 0; i < int(notches.size()); ++i) {
      Points junctions, bottoms;
      stack.addItem(i, "Contour", notchedLeaf(notches[i], junctions, bottoms));
      stack.addItem(i, "Petiole", junctions);
      sinuses.push_back(bottoms);
    }
  }
  LandmarkStack stack;
  std::vector<Points> sinuses;
};

// Adds a line with the item's model and its number of points to the lines kept by the base class.
// The size is read while the event is handled, so "item Apex 1" also shows that the point was
// already in the item when it was announced.
class Events : public ModelEventLines {
 public:
  void modelItemCreateEvent(ZRNModelItemCreateEvent& event) override {
    lines.push_back("item " + event.getItem()->getModel()->getName() + " " +
                    std::to_string(event.getItem()->getSize()));
  }
};

}  // namespace

TEST(ExtractSinusLocalCurvature, FindsTheDrawnSinusesAndApex) {
  for (const LeafStyle& style :
       {photograph(LeafStyle::Kind::Binary, LeafStyle::Background::Dark),
        photograph(LeafStyle::Kind::Colour, LeafStyle::Background::Light)}) {
    SCOPED_TRACE(int(style.kind));
    DrawnLeaves leaves({serratedLeaf(QSize(600, 450), 3, 21), serratedLeaf(QSize(600, 450), 4, 22)},
                       style);
    leaves.extractContours();
    leaves.addJunctions();
    Events events;
    leaves.extractSinuses();
    for (int i = 0; i < leaves.count(); ++i) {
      const LeafDrawing& drawing = leaves.drawing(i);
      const Points apex = pointsOfModel(leaves.stack(), i, "Apex");
      ASSERT_EQ(apex.size(), 1u);
      EXPECT_LE(distance(apex[0], drawing.getApex().pixel), 5) << "the leaf tip";
      expectMatched(pointsOfModel(leaves.stack(), i, "Primary Sinus"),
                    drawing.getLandmarks(LeafLandmark::Kind::Sinus, 1), 8);
      EXPECT_TRUE(itemsOf(leaves.stack(), i, "Temporary Sinus").empty());
    }
    // The three models are created in this order before any item is announced, Temporary Sinus
    // included, although it gets no item on these leaves.
    const std::vector<std::string> models(events.lines.begin(), events.lines.begin() + 3);
    EXPECT_EQ(models, (std::vector<std::string>{"create Apex", "create Primary Sinus",
                                                "create Temporary Sinus"}));
    const auto count = [&](const std::string& line) {
      return std::count(events.lines.begin(), events.lines.end(), line);
    };
    EXPECT_EQ(count("item Apex 1"), 2);
    std::size_t sinuses = 0;
    for (int i = 0; i < leaves.count(); ++i)
      sinuses += leaves.drawing(i).getLandmarks(LeafLandmark::Kind::Sinus, 1).size();
    std::size_t announced = 0;
    // rfind from position 0 tests for a prefix, so the size at the end of the line does not
    // matter; the comparison adds 1 or 0.
    for (const std::string& line : events.lines)
      announced += line.rfind("item Primary Sinus", 0) == 0;
    EXPECT_EQ(announced, sinuses) << "one announcement per sinus";
  }
}

TEST(ExtractSinusLocalCurvature, RebasesTheContourInThePetioleAndSnapsTheJunctions) {
  // The first two notches lie on one side of the apex and the last two on the other, so neither
  // side is left with a lone sinus and one message box is enough.
  NotchedStack notched({{140, 200, 320, 380}});
  ExtractSinusLocalCurvature process;
  process.setStack(notched.stack.get());
  process.setNeigbourhood(25);
  process.setThresholds4Sinus(145);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  process.run();
  EXPECT_EQ(answers.messages(), QStringList{" | Detection of the sinuses is complete"});
  Stack& stack = notched.stack.get();
  const Points contour = pointsOfModel(stack, 0, "Contour"),
               petiole = pointsOfModel(stack, 0, "Petiole");
  // y grows downwards: the junctions are at the bottom of the outline, the apex near y = 40 at its
  // top.
  EXPECT_GT(contour.front().second, 365) << "the contour starts on the petiole";
  ASSERT_EQ(petiole.size(), 2u);
  // Snapped means equal to a stored contour vertex, so the search allows no tolerance.
  for (const auto& p : petiole)
    EXPECT_NE(std::find(contour.begin(), contour.end(), p), contour.end());
  const Points apex = pointsOfModel(stack, 0, "Apex");
  ASSERT_EQ(apex.size(), 1u);
  // The farthest vertex in whole pixels, the first of equal ones: somewhere on the flat top.
  EXPECT_LE(std::abs(apex[0].first - 200), 12);
  EXPECT_LE(apex[0].second, 41);
  const Points sinuses = pointsOfModel(stack, 0, "Primary Sinus");
  ASSERT_EQ(sinuses.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& drawn = notched.sinuses[0][k];
    double nearest = 1e9;
    for (const auto& p : sinuses)
      nearest = std::min(nearest, std::hypot(p.first - drawn.first, p.second - drawn.second));
    EXPECT_LE(nearest, 3) << k;
  }
}

TEST(ExtractSinusLocalCurvature, ASideWithOneSinusIsTemporaryAndTheUserKeepsOrDropsIt) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // Slice 1 has one sinus on its second side, slice 2 two on each, slice 3 one on both.
    NotchedStack notched({{150, 210, 330}, {150, 210, 320, 380}, {200, 330}});
    QProgressBar bar;
    QStringList progress;
    QObject::connect(&bar, &QProgressBar::valueChanged,
                     [&](int v) { progress << QString::number(v); });
    Events events;
    ExtractSinusLocalCurvature process;
    process.setStack(notched.stack.get());
    process.setNeigbourhood(25);
    process.setThresholds4Sinus(145);
    process.setProgressBar(bar);
    ModalAnswers answers;
    // Two boxes follow each other, first the question about lone sinuses and then the closing
    // notice, so the answers are queued in that order.
    answers.clickMessageBox(keep ? "&Yes" : "&No");
    answers.clickMessageBox("OK");
    process.run();
    // Whole percent after each of three slices: 100 / 3 gives 33, 200 / 3 gives 66. Resetting a
    // QProgressBar sets its value to one below the minimum without emitting valueChanged, so the
    // list ends at 100.
    EXPECT_EQ(progress, (QStringList{"33", "66", "100"}));
    EXPECT_EQ(bar.value(), bar.minimum() - 1) << "reset at the end";
    ASSERT_EQ(answers.messages().size(), 2);
    // Slice names count from 1 and indexes from 0: leaf_3 is index 2 below.
    EXPECT_EQ(answers.messages()[0],
              " | Warning, only one sinus detected on slice :\nleaf_1\nleaf_3\n");
    EXPECT_EQ(answers.messages()[1],
              keep ? " | Please add manually all missing sinuses\nleaf_1\nleaf_3\n"
                   : " | All singles sinus are destroyed");
    Stack& stack = notched.stack.get();
    // A lone sinus does not affect the other side: slice 0 keeps the pair at 150 and 210 as
    // primary and has the one at 330 as temporary, while slice 2 has one per side and so no
    // primary item.
    EXPECT_EQ(pointsOfModel(stack, 0, "Primary Sinus").size(), 2u);
    EXPECT_EQ(pointsOfModel(stack, 1, "Primary Sinus").size(), 4u);
    EXPECT_TRUE(itemsOf(stack, 2, "Primary Sinus").empty());
    EXPECT_EQ(stack.findModel("Temporary Sinus") >= 0, keep);
    if (keep) {
      EXPECT_EQ(pointsOfModel(stack, 0, "Temporary Sinus").size(), 1u);
      EXPECT_EQ(pointsOfModel(stack, 2, "Temporary Sinus").size(), 2u);
    } else {
      EXPECT_EQ(events.lines.back(), "delete Temporary Sinus") << "announced before it goes";
    }
  }
}

TEST(ExtractSinusLocalCurvature, ASliceWithoutItsJunctionsIsRefused) {
  LandmarkStack stack(1);
  Points junctions, sinuses;
  stack.addItem(0, "Contour", notchedLeaf({150, 210}, junctions, sinuses));
  // One junction instead of two. The error leaves run before a message box opens, so no answer is
  // queued. The function text is compared too: changing the signature of process means changing
  // that string.
  stack.addItem(0, "Petiole", {junctions[0]});
  ExtractSinusLocalCurvature process;
  process.setStack(stack.get());
  process.setNeigbourhood(25);
  process.setThresholds4Sinus(145);
  expectError<ValueError>([&] { process.run(); },
                          "The slice has no contour or not two blade-petiole junctions",
                          "std::string ExtractSinusLocalCurvature::process(int)");
}

TEST(ExtractSinus, CurvatureIsTheChordAngleAboveOneEightyWhereTheOutlineBulges) {
  // A square of side 40 with positive area, one vertex per unit: corners bulge.
  Curve<float> square(2, 0, 0, 0, false);
  Vector<float> v(2);
  const auto add = [&](float x, float y) {
    v[0] = x;
    v[1] = y;
    square.append(v);
  };
  // Vertices 0 to 159 in order; the corners fall on 0, 40, 80 and 120.
  for (int k = 0; k < 40; ++k) add(float(k), 0);
  for (int k = 0; k < 40; ++k) add(40, float(k));
  for (int k = 0; k < 40; ++k) add(float(40 - k), 40);
  for (int k = 0; k < 40; ++k) add(0, float(40 - k));
  const Vector<float> angles = ExtractSinus::computeCurvature(square, 5);
  // Five vertices to either side, (35, 0) and (40, 5), give chords at 90 degrees; on a bulge the
  // outer angle is reported, 360 - 90 = 270.
  EXPECT_FLOAT_EQ(angles[40], 270) << "corner (40, 0)";
  EXPECT_FLOAT_EQ(angles[20], 180) << "straight";
  // The chord does not wrap round the start: five before vertex 2 would be vertex 157 at (0, 3),
  // which would not give a straight angle.
  EXPECT_FLOAT_EQ(angles[2], 180) << "fewer than k vertices before it";
  EXPECT_NEAR(angles[42], 270 - std::atan2(2.0, 3.0) * 180 / M_PI, 1e-3)
      << "two past the corner: chords (-3, -2) and (0, 5)";
  square.reverse();
  // Reversing 160 vertices moves vertex 40 to 159 - 40 = 119.
  EXPECT_FLOAT_EQ(ExtractSinus::computeCurvature(square, 5)[119], 90)
      << "the same corner, turned the other way";

  Curve<float> short50(2, 50, 0, 0, false);
  // A vertex needs 25 neighbours before it and 25 after it, which takes 51 vertices; with 50 there
  // is none, and the whole result stays at 180. The points fill rows of seven, so a straight
  // outline cannot be the reason.
  for (int k = 0; k < 50; ++k) short50[k][0] = float(k % 7), short50[k][1] = float(k / 7);
  const Vector<float> flat = ExtractSinus::computeCurvature(short50, 25);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(flat[k], 180) << k;
}

TEST(ExtractSinus, CandidatesAreTheSharpestOfRunsLongEnoughWhenAVertexAbove180ClosesThem) {
  struct Case {
    const char* what;
    int k;
    std::vector<float> angles;
    std::vector<int> expected;
  };
  // In the first case 170 is above the limit of 145 and is not counted; the smallest of the six is
  // 120 at index 3. In the second the count outlives the closing 190: five from the first run and
  // the 100 at index 7 make six, and the 200 then closes them with index 7 as the smallest.
  const Case cases[] = {
      {"six below, closed", 25, {170, 140, 130, 120, 125, 135, 144, 190}, {3}},
      {"five below, closed, then one more closed",
       25,
       {140, 130, 110, 125, 135, 190, 170, 100, 200},
       {7}},
      {"five below, closed: nothing", 25, {140, 130, 110, 125, 135, 190}, {}},
      {"equal smallest: the first", 25, {140, 120, 130, 120, 135, 141, 181}, {1}},
      {"k = 4: one vertex is enough", 4, {170, 100, 181, 90, 175}, {1}},
      {"a run still open at the end gives nothing", 4, {100, 90}, {}},
      {"180 does not close a run", 4, {100, 180, 180}, {}},
  };
  for (const Case& c : cases) {
    ExtractSinus sinus;
    sinus.setNeigbourhood(c.k);
    sinus.setThresholds4Sinus(145);
    Vector<float> angles(int(c.angles.size()));
    for (int i = 0; i < angles.getSize(); ++i) angles[i] = c.angles[std::size_t(i)];
    EXPECT_EQ(sinus.findSinusCandidates(angles, Vector<int>(), 0, angles.getSize()), c.expected)
        << c.what;
  }
}
