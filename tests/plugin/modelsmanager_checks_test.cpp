/*
 * Pins down how the manager judges and rearranges the landmarks of a leaf: the blade check, the
 * temporary sinus check and the folding of landmarks into the primary models. The leaves are
 * rectangles with unit steps along the edge, so a landmark's place on the contour can be counted
 * by hand. A test puts items into a LandmarkStack, builds a manager on it and compares the
 * returned text, the message boxes and the points left in the items. Answers to message boxes have
 * to be queued before the call that opens the boxes.
 */
#include <gtest/gtest.h>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Ends every non-empty message expected from integretyBlade; a blade that passes gives an empty
// string without it.
const std::string closing = "Please check and correct your stack, save the changes.";
const std::string firstJunction =
    " wrong position for first petiole,\n please inverse the order or \n verify that the original "
    "contour or "
    "between the two petioles, ";
const std::string secondJunction =
    " wrong position for second petiole,\n please inverse the order or \n verify that the original "
    "contour or "
    "between the two petioles, ";

// The 100 by 40 rectangle with its petiole on the left side at (0, 15) and (0, 25) and its apex
// at (100, 20). Re-based, the contour starts at (0, 21); (0, 15) is vertex 6, (x, 0) vertex
// 21 + x, (100, y) vertex 121 + y (the apex 141), (x, 40) vertex 261 - x and (0, 25) vertex 276.
struct Leaf {
  LandmarkStack stack;
  // Both pointers refer to items held by stack above, so they are of use only as long as this Leaf
  // exists.
  ModelItem* contour;
  ModelItem* petiole;

  explicit Leaf(const Points& petiolePoints = {{0, 15}, {0, 25}}) {
    contour = &stack.addItem(0, "Contour", rectangle(100, 40));
    petiole = &stack.addItem(0, "Petiole", petiolePoints);
    stack.addItem(0, "Apex", {{100, 20}});
  }
  // Adds landmarks to the constructor's contour, petiole and apex and runs the blade check with a
  // new manager. Empty sinuses add no item, while empty tips still add a Primary Peak item without
  // points unless tipItem is false.
  std::string check(const Points& sinuses, const Points& tips, bool tipItem = true) {
    if (!sinuses.empty()) stack.addItem(0, "Primary Sinus", sinuses);
    if (tipItem) stack.addItem(0, "Primary Peak", tips);
    TestManager manager(stack);
    // A passing blade must yield an empty string, so this text shows that integretyBlade replaces
    // whatever the caller's string held.
    std::string message = "left over";
    manager.integretyBlade(0, message);
    return message;
  }
};

// The outline of a rectangle of 30 by 19 with (5, 0) twice: 99 vertices, perimeter 98.
Points smallOutline() {
  Points points = rectangle(30, 19);
  // The copy sits next to its original and forms a step of length 0: the count grows by one while
  // the perimeter stays 2 * (30 + 19) = 98.
  points.insert(points.begin() + 5, points[5]);
  return points;
}

}  // namespace

TEST(BladeIntegrity, AWellFormedBladePassesAndIsReBasedThroughAnnouncedActions) {
  Leaf leaf;
  EventLog log;
  // After re-basing, the landmarks read sinus 41, tip 61, sinus 81, apex 141, sinus 181, tip 201,
  // sinus 221, all between the junctions at 6 and 276. On each side of the apex a tip separates
  // the two sinuses.
  EXPECT_EQ(leaf.check({{20, 0}, {60, 0}, {80, 40}, {40, 40}}, {{40, 0}, {60, 40}}), "");
  // In the raw outline (0, y) is vertex 280 - y, so the start (0, 21) is 259 and the junctions are
  // 265 and 255. Subtracting 259 modulo 280 gives 6 and 276.
  EXPECT_EQ(pointsOf(*leaf.contour).front(), (std::pair{0, 21}));
  EXPECT_EQ(pointsOf(*leaf.contour)[6], (std::pair{0, 15}));
  EXPECT_EQ(pointsOf(*leaf.contour)[276], (std::pair{0, 25}));
  EXPECT_EQ(pointsOf(*leaf.petiole), (Points{{0, 15}, {0, 25}}))
      << "snapped in its own order, the junction the contour started at first";
  EXPECT_EQ(log.count("vertex", leaf.petiole), 1);
  EXPECT_EQ(log.count("vertex", leaf.contour), 2);
}

TEST(BladeIntegrity, OrderChecksNameEachMisplacedLandmark) {
  struct Case {
    // Landmarks in contour order: 1 and 2 are the petiole junctions, 3 a sinus, 4 a tip, 0 the
    // apex. The text only labels a failure.
    const char* types;
    Points sinuses, tips;
    bool tipItem;
    std::string message;
  };
  // In the first row the sinuses at 201 and 221 follow each other without a tip. In the second,
  // (0, 18) is vertex 3, ahead of the first junction at 6. In the third, (0, 23) is vertex 278,
  // behind the second junction at 276.
  const Case cases[] = {
      {"1 3 4 3 0 4 3 3 2",
       {{20, 0}, {60, 0}, {60, 40}, {40, 40}},
       {{40, 0}, {80, 40}},
       true,
       " wrong landmark1, add peak, \n" + closing},
      {"3 1 4 3 0 3 2",
       {{0, 18}, {60, 0}, {50, 40}},
       {{30, 0}},
       true,
       firstJunction + firstJunction + firstJunction + closing},
      {"1 3 0 3 2 3",
       {{20, 0}, {40, 40}, {0, 23}},
       {},
       false,
       " wrong landmark1, \n " + secondJunction + closing},
      {"1 3 3 0 4 2",
       {{20, 0}, {60, 0}},
       {{40, 40}},
       true,
       " wrong landmark, add peak, \n " + closing},
      {"1 3 4 3 4 3 0 3 4 3 2",
       {{10, 0}, {30, 0}, {50, 0}, {80, 40}, {40, 40}},
       {{20, 0}, {40, 0}, {60, 40}},
       true,
       ""},
      {"1 3 0 3 2 without tips", {{20, 0}, {60, 40}}, {}, false, ""},
  };
  for (const Case& c : cases) {
    // Each row needs its own Leaf, because check adds items and can re-base the contour.
    Leaf leaf;
    EXPECT_EQ(leaf.check(c.sinuses, c.tips, c.tipItem), c.message) << c.types;
  }
}

TEST(BladeIntegrity, SinusAndTipCountsMustFit) {
  Leaf five;
  const Points sinuses = {{10, 0}, {30, 0}, {50, 0}, {80, 40}, {40, 40}};
  // Sinuses and tips alternate here, so only the count can fail. With sinuses on both sides of the
  // apex each side takes one tip fewer: (3 - 1) + (2 - 1) = 3, but four are given.
  EXPECT_EQ(five.check(sinuses, {{20, 0}, {40, 0}, {60, 40}, {20, 40}}),
            " wrong number for Sinus and Peaks pinnate, \n " + closing);
  Leaf oneSide;
  EXPECT_EQ(oneSide.check({{10, 0}, {30, 0}, {50, 0}}, {{20, 0}, {40, 0}}), "")
      << "one side: one tip fewer";
}

TEST(BladeIntegrity, TheCountMessageReplacesTheBladeSize) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", smallOutline());
  stack.addItem(0, "Petiole", {{0, 5}, {0, 10}});
  stack.addItem(0, "Apex", {{30, 8}});
  TestManager manager(stack);
  std::string message;
  manager.integretyBlade(0, message);
  EXPECT_EQ(message, " wrong blade size,\n " + closing);
  stack.addItem(0, "Primary Sinus", {{10, 0}, {20, 0}, {20, 19}});
  stack.addItem(0, "Primary Peak", {{15, 0}, {25, 19}, {12, 19}});
  // The outline is as small as before and message still holds the size text. Two sinuses before
  // the apex and one after it call for one tip, three are given, and only the count text remains.
  manager.integretyBlade(0, message);
  EXPECT_EQ(message, " wrong number for Sinus and Peaks pinnate, \n " + closing);
}

TEST(BladeIntegrity, EarlyFailuresEndTheCheckWithoutReBasing) {
  struct Case {
    const char* what;
    // The flags decide which items are added; petiolePoints is read only when petiole is set.
    bool contour, apex, petiole;
    Points petiolePoints;
    std::string message;
  };
  const Case cases[] = {
      {"no contour", false, true, true, {{0, 15}, {0, 25}}, " no blade,|n " + closing},
      {"no apex", true, false, true, {{0, 15}, {0, 25}}, " no apex, " + closing},
      {"no petiole", true, true, false, {}, " no petiole, " + closing},
      {"three junctions",
       true,
       true,
       true,
       {{0, 15}, {0, 25}, {0, 30}},
       " Add two petiole/blade junctions per leaf,\n  Petiole/blade junctions defects in slice : "
       "\n " +
           closing}};
  for (const Case& c : cases) {
    LandmarkStack stack;
    // Stays null in the row without a contour, which is why the comparison below is guarded.
    ModelItem* contour = c.contour ? &stack.addItem(0, "Contour", rectangle(100, 40)) : nullptr;
    if (c.apex) stack.addItem(0, "Apex", {{100, 20}});
    if (c.petiole) stack.addItem(0, "Petiole", c.petiolePoints);
    TestManager manager(stack);
    EventLog log;
    std::string message;
    manager.integretyBlade(0, message);
    EXPECT_EQ(message, c.message) << c.what;
    if (contour) {
      EXPECT_EQ(pointsOf(*contour), rectangle(100, 40)) << c.what;
    }
    EXPECT_TRUE(log.entries.empty()) << c.what;
  }
}

TEST(TemporarySinusCheck, WithoutATemporarySinusModelItPassesSilently) {
  Leaf leaf;
  // A lone sinus raises a warning in the next test; without a Temporary Sinus model it must not.
  leaf.stack.addItem(0, "Primary Sinus", {{30, 0}});
  TestManager manager(leaf.stack);
  ModalAnswers answers;
  EXPECT_TRUE(manager.checktemporarySinus());
}

TEST(TemporarySinusCheck, ListsSingleAndTemporarySinusesAndYesStopsTheTips) {
  // Raw rectangle order: the apex (100, 20) is vertex 120; (x, 0) lies before it, (x, 40) after.
  Leaf leaf;
  // (30, 0) is vertex 30 and (50, 40) vertex 240 - 50 = 190, so each side of the apex holds one
  // landmark.
  ModelItem& primary = leaf.stack.addItem(0, "Primary Sinus", {{30, 0}});
  ModelItem& temporary = leaf.stack.addItem(0, "Temporary Sinus", {{50, 40}});
  TestManager manager(leaf.stack);
  ModalAnswers answers;
  // Answers are queued in the order the boxes open: the question first, then the notice. The
  // ampersand belongs to the button text, as Qt's mark for a shortcut key.
  answers.clickMessageBox("&Yes");
  answers.clickMessageBox("OK");
  EXPECT_FALSE(manager.checktemporarySinus());
  const QString lists =
      "leaf_1 => presence a single sinus\nleaf_1 => presence of a temporary sinus\n";
  EXPECT_EQ(answers.messages(),
            (QStringList{" | Warning, only one sinus detected on slice :\n" + lists,
                         " | Please add manually all missing sinuses\n" + lists}));
  EXPECT_EQ(pointsOf(primary), (Points{{30, 0}}))
      << "no merge without a primary sinus on that side";
  EXPECT_EQ(pointsOf(temporary), (Points{{50, 40}}));
}

TEST(TemporarySinusCheck, NoDeletesTheTemporarySinusesAndLetsTheTipsRun) {
  Leaf leaf;
  leaf.stack.addItem(0, "Primary Sinus", {{30, 0}});
  leaf.stack.addItem(0, "Temporary Sinus", {{50, 40}});
  TestManager manager(leaf.stack);
  ModalAnswers answers;
  answers.clickMessageBox("&No");
  answers.clickMessageBox("OK");
  EXPECT_TRUE(manager.checktemporarySinus());
  // value(1) gives an empty string if there was no second box, so the test fails here instead of
  // reading out of range.
  EXPECT_EQ(answers.messages().value(1), " | All singles sinus are destroyed");
  EXPECT_LT(leaf.stack.get().findModel("Temporary Sinus"), 0);
  // The cached pointer has to be cleared together with the model, or it would refer to a deleted
  // item.
  EXPECT_EQ(manager.temporarySinusItem, nullptr);
}

TEST(TemporarySinusCheck, ATemporarySinusJoinsThePrimarySinusesOfItsSide) {
  Leaf leaf;
  ModelItem& primary = leaf.stack.addItem(0, "Primary Sinus", {{60, 40}, {30, 40}});
  // One pixel off the contour: the merged (50, 40) shows that the point is snapped. It is appended
  // last, although its vertex 190 lies between 180 and 210 of the primary sinuses.
  ModelItem& temporary = leaf.stack.addItem(0, "Temporary Sinus", {{50, 41}});
  TestManager manager(leaf.stack);
  EventLog log;
  ModalAnswers answers;
  EXPECT_TRUE(manager.checktemporarySinus());
  EXPECT_EQ(pointsOf(primary), (Points{{60, 40}, {30, 40}, {50, 40}}));
  // The temporary item is emptied but stays in its slice.
  EXPECT_TRUE(pointsOf(temporary).empty());
  EXPECT_EQ(log.count("item", &primary), 1);
  EXPECT_EQ(log.count("item", &temporary), 1);
  StackSlice& slice = *leaf.stack.get().getSlice(0);
  EXPECT_EQ(slice.getItem(slice.getNumItems() - 1), &temporary)
      << "both items end last in their lists";
}

TEST(TemporarySinusCheck, ASliceWithoutAnApexIsSkippedAndNamed) {
  Leaf leaf;
  LandmarkStack& stack = leaf.stack;
  stack.addItem(0, "Primary Sinus", {{60, 40}, {30, 40}});
  stack.addItem(0, "Temporary Sinus", {{50, 40}});
  auto* second = new StackSlice;
  second->setName("leaf_2");
  second->setStack(&stack.get());
  // The slice must be in the stack before addItem can address it as index 1.
  stack.get().addSlice(second);
  stack.addItem(1, "Contour", rectangle(100, 40));
  stack.addItem(1, "Temporary Sinus", {{50, 40}});
  TestManager manager(stack);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  // The first slice has two primary sinuses on the side of its temporary one and asks nothing. A
  // skipped slice does not turn the result to false.
  EXPECT_TRUE(manager.checktemporarySinus());
  EXPECT_EQ(answers.messages(),
            QStringList{"Missing apex | These slices have no apex and are skipped:\nleaf_2\n"});
}

TEST(HierarchyPreparation, FoldsEverySinusAndTipIntoFreshPrimaryModels) {
  LandmarkStack stack(2);
  stack.addItem(0, "Contour", rectangle(100, 40));
  stack.addItem(0, "Primary Sinus", {{10, 0}, {20, 0}});
  stack.addItem(0, "Primary Peak", {{15, 0}});
  // (20, 0) now occurs in two sinus models and (15, 0) will occur in two tip models. The repeated
  // sinus is folded into one point, the repeated tip is kept twice.
  stack.addItem(0, "Primary Distal Sinus", {{20, 0}, {30, 0}});
  stack.addItem(0, "Primary Distal Peak", {{15, 0}, {25, 0}});
  stack.addItem(0, "Secondary Sinus", {{40, 0}});
  stack.addItem(0, "Secondary Peak", {{45, 0}});
  // (50, 0) is absent from the expected sinuses: temporary ones are dropped, not folded in.
  stack.addItem(0, "Temporary Sinus", {{50, 0}});
  stack.addItem(0, "Smooth Blade", {{1, 1}});
  TestManager manager(stack);
  EventLog log;
  manager.createModelsForHierarchy();
  for (const char* gone : {"Primary Distal Sinus", "Primary Distal Peak", "Temporary Sinus"})
    EXPECT_LT(stack.get().findModel(gone), 0) << gone;
  for (const char* empty : {"Secondary Sinus", "Secondary Peak", "Smooth Blade"}) {
    ASSERT_GE(stack.get().findModel(empty), 0) << empty;
    EXPECT_EQ(stack.get().getModel(stack.get().findModel(empty))->getNumItems(), 0) << empty;
  }
  // Looked up after the call, because the models that existed before it are replaced.
  Model& sinuses = *stack.get().getModel(stack.get().findModel("Primary Sinus"));
  Model& tips = *stack.get().getModel(stack.get().findModel("Primary Peak"));
  ASSERT_EQ(sinuses.getNumItems(), 1) << "the slice without landmarks gets no item";
  ASSERT_EQ(tips.getNumItems(), 1);
  EXPECT_EQ(pointsOf(*sinuses.getItem(0)), (Points{{10, 0}, {20, 0}, {30, 0}, {40, 0}}));
  EXPECT_EQ(pointsOf(*tips.getItem(0)), (Points{{15, 0}, {15, 0}, {25, 0}, {45, 0}}));
  EXPECT_EQ(sinuses.getItem(0)->getSlice(), stack.get().getSlice(0));
  EXPECT_EQ(manager.primarySinusItem, sinuses.getItem(0));
  EXPECT_EQ(manager.primarySinusModel, &sinuses);
  // Five stands for the two primary models and the three that end up empty; the folded items are
  // not announced on their own.
  EXPECT_EQ(log.count("model"), 5);
  EXPECT_EQ(log.count("item"), 0);
}
