// The blade check's problems in words: one text per problem, told exactly when the check's own
// message is not empty, and the stack left as it was.
#include <gtest/gtest.h>

#include <map>

#include "plugin/tool/bladeproblems.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The 100 by 40 rectangle with its petiole on the left side at (0, 15) and (0, 25) and its apex
// at (100, 20). Re-based, the contour starts at (0, 21); (0, y) below it is vertex 21 - y, (x, 0)
// vertex 21 + x, (100, y) vertex 121 + y (the apex 141), (x, 40) vertex 261 - x and (0, y) above
// it vertex 301 - y, the second junction 276.
struct Layout {
  const char* what;
  Points sinuses, tips;
  // False adds no tip item at all, which is a different stack from one whose tip item is empty.
  bool tipItem = true;
  Points petiole = {{0, 15}, {0, 25}};
  QStringList texts = {};  // empty: only whether describe is empty is checked
};

// Builds slice 0 from the layout. An empty list of sinuses adds no sinus item, while tips depend
// on tipItem, so that an empty tip item can be made too.
void place(LandmarkStack& stack, const Layout& layout) {
  stack.addItem(0, "Contour", rectangle(100, 40));
  stack.addItem(0, "Petiole", layout.petiole);
  stack.addItem(0, "Apex", {{100, 20}});
  if (!layout.sinuses.empty()) stack.addItem(0, "Primary Sinus", layout.sinuses);
  if (layout.tipItem) stack.addItem(0, "Primary Peak", layout.tips);
}

// Every model's name and every item's model, slice and points, in the stack's order.
std::vector<std::string> state(Stack& stack) {
  std::vector<std::string> lines;
  for (int m = 0; m < stack.getNumModels(); ++m) lines.push_back(stack.getModel(m)->getName());
  for (int i = 0; i < stack.getNumSlices(); ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    for (int k = 0; k < slice.getNumItems(); ++k) {
      std::string line = slice.getName() + " " + slice.getItem(k)->getModel()->getName();
      for (const auto& [x, y] : pointsOf(*slice.getItem(k)))
        line += " " + std::to_string(x) + "," + std::to_string(y);
      lines.push_back(line);
    }
  }
  return lines;
}

// The check's own verdict on slice 0, empty when it finds nothing wrong. The check may move points
// of the stack, so call it only after the last comparison of states.
std::string message(LandmarkStack& stack) {
  TestManager manager(stack);
  std::string text;
  manager.integretyBlade(0, text);
  return text;
}

}  // namespace

TEST(BladeProblems, AreToldExactlyWhenTheCheckComplainsOncePerProblem) {
  // In the well-formed layout the sinuses are vertices 41, 81, 181 and 221, with the apex at 141.
  // The tips at 61 and 201 each sit between two sinuses on one side of the apex, and the stretch
  // across the apex has none, hence two fewer tips than sinuses. In the refused layouts, (100, 5)
  // is vertex 126, after the last sinus before the apex; (0, 18) is vertex 3, ahead of the first
  // junction at 6; and (0, 23) is vertex 278, past the second at 276.
  const Layout layouts[] = {
      {"well formed", {{20, 0}, {60, 0}, {80, 40}, {40, 40}}, {{40, 0}, {60, 40}}},
      {"sinuses without a tip item", {{20, 0}, {80, 40}}, {}, false},
      {"two sinuses and a tip anywhere", {{20, 0}, {60, 0}}, {{40, 0}}},
      {"three sinuses before the apex, two after, three tips",
       {{10, 0}, {30, 0}, {50, 0}, {80, 40}, {40, 40}},
       {{20, 0}, {40, 0}, {60, 40}}},
      {"the same with four tips",
       {{10, 0}, {30, 0}, {50, 0}, {80, 40}, {40, 40}},
       {{20, 0}, {40, 0}, {60, 40}, {100, 5}},
       true,
       {{0, 15}, {0, 25}},
       {"the tips number 4 for 5 sinuses: a pinnate leaf has two fewer tips than sinuses; delete "
        "the extra tips or add the missing sinuses",
        "the tip at (100, 5) lies on no tooth between two sinuses; delete it or add the sinus that "
        "closes its tooth"}},
      {"a tooth without its tip and one with two",
       {{10, 0}, {30, 0}, {50, 0}, {80, 40}, {40, 40}, {20, 40}},
       {{20, 0}, {60, 40}, {50, 40}},
       true,
       {{0, 15}, {0, 25}},
       {"the tips number 3 for 6 sinuses: a pinnate leaf has two fewer tips than sinuses; add the "
        "missing tips or delete the extra sinuses",
        "no tip between the sinuses at (30, 0) and (50, 0); add the tip of that tooth or delete "
        "one of the sinuses",
        "the tips at (60, 40), (50, 40) lie between the same sinuses at (80, 40) and (40, 40); "
        "delete the extra tips or add the sinuses between them",
        "no tip between the sinuses at (40, 40) and (20, 40); add the tip of that tooth or delete "
        "one of the sinuses"}},
      {"types 1 3 4 3 0 4 3 3 2",
       {{20, 0}, {60, 0}, {80, 40}, {60, 40}},
       {{40, 0}, {100, 30}},
       true,
       {{0, 15}, {0, 25}},
       {"no tip between the sinuses at (80, 40) and (60, 40); add the tip of that tooth or "
        "delete one of the sinuses"}},
      {"types 3 1 4 3 0 3 2: a sinus before the first junction",
       {{0, 18}, {60, 0}, {80, 40}},
       {{40, 0}},
       true,
       {{0, 15}, {0, 25}},
       {"the sinus at (0, 18) lies on the petiole, before the first junction at (0, 15); move it "
        "onto the blade or delete it"}},
      {"types 1 3 0 3 2 3 without tips: a sinus past the second junction",
       {{20, 0}, {80, 40}, {0, 23}},
       {},
       false,
       {{0, 15}, {0, 25}},
       {"the sinus at (0, 23) lies on the petiole, past the second junction at (0, 25); move it "
        "onto the blade or delete it"}},
      {"a sinus on the second junction",
       {{20, 0}, {80, 40}, {0, 25}},
       {},
       false,
       {{0, 15}, {0, 25}},
       {"the sinus at (0, 25) lies on the second junction; move or delete it"}},
      {"two tips in one stretch before the apex, none after it",
       {{20, 0}, {60, 0}, {80, 40}, {40, 40}},
       {{30, 0}, {40, 0}},
       true,
       {{0, 15}, {0, 25}},
       {"no sinus between the tips at (30, 0) and (40, 0); add the sinus between them or delete "
        "one of the tips",
        "no tip between the sinuses at (80, 40) and (40, 40); add the tip of that tooth or delete "
        "one of the sinuses"}},
      {"three junctions",
       {{20, 0}, {80, 40}},
       {},
       false,
       {{0, 15}, {0, 25}, {0, 30}},
       {"the petiole holds 3 junctions, at (0, 15), (0, 25), (0, 30), instead of two; keep one on "
        "each side of the petiole where the blade meets it"}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    // A new stack for each layout, since the check may have altered the previous one.
    LandmarkStack stack;
    place(stack, layout);
    const std::vector<std::string> before = state(stack.get());
    QStringList texts = BladeProblems::describe(stack.get(), 0);
    EXPECT_EQ(state(stack.get()), before) << "the stack is left as it was";
    // Holds in both directions: a text without a complaint fails just as a complaint without a
    // text does. The state was compared first because message runs the real check on the same
    // stack.
    EXPECT_EQ(texts.isEmpty(), message(stack).empty()) << texts.join("\n").toStdString();
    if (!layout.texts.isEmpty()) {
      EXPECT_EQ(texts, layout.texts);
    }
    // removeDuplicates returns how many texts it took out, so 0 means that no problem was told
    // twice. It edits the list, which is why it comes last.
    EXPECT_EQ(texts.removeDuplicates(), 0);
  }
}

TEST(BladeProblems, EarlyProblemsSayWhatIsMissing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Points>> items;
    QString text;
  };
  // The outline of a 30 by 19 rectangle has 2 * (30 + 19) = 98 vertices. That sum is even for
  // whole sides, so a repeated vertex is needed to reach 99, the largest count that is still
  // refused.
  Points small = rectangle(30, 19);
  small.insert(small.begin() + 5, small[5]);
  // Each slice lacks one thing that the rest of the check depends on, and just that is told. With
  // no contour, for instance, the missing petiole is not mentioned. A petiole without points gets
  // a different text from a petiole that is absent.
  const Case cases[] = {
      {"no contour", {{"Apex", {{1, 1}}}}, "the slice has no contour; extract the contours first"},
      {"no apex",
       {{"Contour", rectangle(100, 40)}, {"Petiole", {{0, 15}, {0, 25}}}},
       "the slice has no apex; run the sinus detection, which places it, or add the apex"},
      {"no petiole",
       {{"Contour", rectangle(100, 40)}, {"Apex", {{100, 20}}}},
       "the slice has no blade-petiole junctions; add the two points where the blade meets the "
       "petiole"},
      {"an empty petiole",
       {{"Contour", rectangle(100, 40)}, {"Apex", {{100, 20}}}, {"Petiole", {}}},
       "the petiole holds no junction; add the two points where the blade meets the petiole"},
      {"a contour of 99 vertices",
       {{"Contour", small}, {"Apex", {{30, 10}}}, {"Petiole", {{0, 8}, {0, 12}}}},
       "the contour has 99 vertices, fewer than 100: the leaf is too small to check; extract it "
       "from a larger picture or at full fidelity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LandmarkStack stack;
    for (const auto& [model, points] : c.items) stack.addItem(0, model, points);
    const std::vector<std::string> before = state(stack.get());
    // Compares the whole list, so a second text caused by the same gap would fail.
    EXPECT_EQ(BladeProblems::describe(stack.get(), 0), QStringList{c.text});
    EXPECT_EQ(state(stack.get()), before);
    // The check has to complain as well, so that the text is never told about a slice it accepts.
    EXPECT_FALSE(message(stack).empty());
  }
}

TEST(BladeProblems, TheStackKeepsItsResampledContourAndUnsnappedJunctions) {
  // An outline in two-pixel steps is resampled when read and junctions off the contour are
  // snapped by the check itself; telling the problems changes neither item, nor sends an event.
  Points sparse;
  const Points outline = rectangle(100, 40);
  // Keeps every other vertex, 140 of the 280, so neighbours lie two pixels apart.
  for (std::size_t k = 0; k < outline.size(); k += 2) sparse.push_back(outline[k]);
  LandmarkStack stack;
  stack.addItem(0, "Contour", sparse);
  // Both junctions are one pixel off the left side, one inside and one outside, and the sinus at
  // (20, 1) below is off the contour too.
  stack.addItem(0, "Petiole", {{1, 16}, {-1, 24}});
  stack.addItem(0, "Apex", {{100, 20}});
  stack.addItem(0, "Primary Sinus", {{20, 1}, {60, 0}});
  stack.addItem(0, "Primary Peak", {{40, 0}, {41, 0}});
  const std::vector<std::string> before = state(stack.get());
  // Created after the items were added, so that it holds only what describe sends.
  EventLog log;
  const QStringList texts = BladeProblems::describe(stack.get(), 0);
  EXPECT_EQ(state(stack.get()), before);
  EXPECT_TRUE(log.entries.empty());
  // The sinus is quoted as (20, 1), the point stored in its item, and not as the contour vertex
  // nearest to it; a user can then find it in the stack.
  EXPECT_EQ(texts, (QStringList{"the tips number 2 for 2 sinuses: two sinuses enclose one tip; "
                                "delete the extra tips or add the missing sinuses",
                                "the tips at (40, 0), (41, 0) lie between the same sinuses at "
                                "(20, 1) and (60, 0); delete the extra tips or add the sinuses "
                                "between them"}))
      << "the points as their items hold them";
  // Comes last, because the check snaps the junctions and would spoil the comparison of states
  // above.
  EXPECT_FALSE(message(stack).empty());
}
