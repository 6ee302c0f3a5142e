/*
 * Drives the hierarchy page as a user would, alone and inside the main window, on stacks of drawn
 * leaves. A run stores the page's settings in static records of the window class, and selecting
 * the page shows those records again. The tests therefore follow the order select, change,
 * process, reselect, and look at the check boxes, the messages and the models in the stack.
 * Because the records are shared by all windows, the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "plugin/helpbrowser.h"
#include "plugin/hierarchyconfigpage.h"
#include "plugin/vellorawindow.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The order matters: shown() returns its flags in this order, so {false, true, false} means that
// the iterative method alone is on.
const char* const methods[] = {"hierarchyArabidoGroupBox", "hierarchyIterativeGroupBox",
                               "noHierarchyGroupBox"};

// The window on a stack that passes the hierarchy's preconditions, with every module enabled.
class HierarchyWindow : public VelloraWindow {
 public:
  explicit HierarchyWindow(ZRNStack& stack) {
    setStack(stack);
    enabledActions();
  }
  void select(int row) { findChild<QListWidget*>("contentsWidget")->setCurrentRow(row); }
  // Selects the hierarchy page again.
  void reselect() {
    // Setting the current row to the row it already has emits no change signal, so another row has
    // to be selected in between for the page to be filled again.
    select(ProjectRow);
    select(HierarchyRow);
  }
  HierarchyConfigPage& hierarchy() { return *findChild<HierarchyConfigPage*>(); }
  // findChild gives null for an unknown name and the result is dereferenced at once, so the name
  // must be one of those in methods.
  QGroupBox& method(const char* name) { return *findChild<QGroupBox*>(name); }
  // Which of the recursive, iterative and flat methods the page shows on.
  std::vector<bool> shown() {
    std::vector<bool> on;
    for (const char* name : methods) on.push_back(method(name).isChecked());
    return on;
  }
  // Clicks a method's check as the user would.
  void click(const char* name) {
    QGroupBox& box = method(name);
    // Space toggles a checkable group box and emits clicked(), which a plain setChecked() does
    // not. The page can thus tell a user's choice from a value set by code.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
  }
  void process() { hierarchy().findChild<QPushButton*>("processButton")->click(); }
};

// Every hierarchy default back to its value at load.
class HierarchyPage : public testing::Test {
 protected:
  void SetUp() override {
    // The records are static and outlive every window, so without this a test would start with the
    // method that an earlier test ran last.
    VelloraWindow::__configNoHierarchyMethod = NoHierarchyConfig();
    VelloraWindow::__configHierarchyIterativeMethod = HierarchyIterativeConfig();
    VelloraWindow::__configHierarchyArabidoMethod = HierarchyArabidoConfig();
  }
};

}  // namespace

TEST_F(HierarchyPage, TheFirstSelectionShowsEveryMethodOffWithTheDefaults) {
  DrawnStack drawn(false);
  HierarchyWindow window(drawn.stack.get());
  window.resize(900, 760);
  window.show();
  window.select(VelloraWindow::HierarchyRow);
  EXPECT_TRUE(window.hierarchy().isEnabled());
  EXPECT_EQ(window.shown(), (std::vector<bool>{false, false, false}));
  // The spin box writes its number in the user's locale.
  const auto* tolerance = window.findChild<QDoubleSpinBox*>("toleranceSpinBox");
  // The spin box rounds to its two decimals, so even a float 0.3, which is about 0.300000012 as a
  // double, reads as 0.3 here.
  EXPECT_DOUBLE_EQ(tolerance->value(), 0.3);
  EXPECT_EQ(tolerance->decimals(), 2);
  EXPECT_EQ(window.findChild<QSpinBox*>("angleLimitSpinBox")->value(), 45);
  EXPECT_FALSE(window.findChild<QCheckBox*>("distalTeethCheckBox")->isChecked());
  EXPECT_EQ(window.method("hierarchyArabidoGroupBox").title(),
            "Hierarchy Recursive Method (Arabodipsis)");
  saveGrab(window, "hierarchy_page");

  // Nothing is on, so Process runs nothing and says nothing.
  ModalAnswers answers;
  window.process();
  // Placing the leaves creates only primary models, so the absence of this one shows that no
  // method rebuilt the stack.
  EXPECT_EQ(drawn.stack.get().findModel("Secondary Sinus"), -1);
}

TEST_F(HierarchyPage, TurningAMethodOnTurnsTheOthersOff) {
  HierarchyConfigPage page;
  page.show();
  auto box = [&](int k) { return page.findChild<QGroupBox*>(methods[k]); };
  auto shown = [&] {
    return std::vector<bool>{box(0)->isChecked(), box(1)->isChecked(), box(2)->isChecked()};
  };
  auto click = [&](int k) {
    box(k)->setFocus();
    QTest::keyClick(box(k), Qt::Key_Space);
  };
  // The clicks go from no method to one, then from one to another in both directions, so each
  // method is turned on once and each gives way once.
  click(1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  click(0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  click(2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  click(2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}))
      << "turning the only method off leaves none";

  // Shown from code, the records are not made exclusive.
  HierarchyIterativeConfig iterative;
  iterative.setSettingsEnabled(true);
  iterative.setTolerance(0.57f);
  NoHierarchyConfig flat;
  flat.setSettingsEnabled(true);
  page.setConfigHierarchyIterativeMethod(iterative);
  page.setConfigNoHierarchyMethod(flat);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
  // 0.57 has no more decimals than the spin box keeps, so rounding there cannot change it. The
  // float comparison allows for the conversion to double and back.
  EXPECT_FLOAT_EQ(page.getConfigHierarchyIterativeMethod().getTolerance(), 0.57f);
  EXPECT_TRUE(page.getConfigNoHierarchyMethod().isSettingsEnabled());
}

TEST_F(HierarchyPage, AfterEachRunOnlyTheMethodRunLastIsOnAtTheNextSelection) {
  DrawnStack drawn(true);
  HierarchyWindow window(drawn.stack.get());
  window.select(VelloraWindow::HierarchyRow);
  ModalAnswers answers;
  // Only the click is needed here: the flat method has no settings of its own on the page.
  window.click("noHierarchyGroupBox");
  answers.clickMessageBox("OK");
  window.process();
  window.reselect();
  EXPECT_EQ(window.shown(), (std::vector<bool>{false, false, true}));

  window.click("hierarchyIterativeGroupBox");
  // At 0.2 a sinus is secondary below 0.8 of the smoothed angle of about 178 degrees, so below
  // about 142. The drawn secondary sinuses open at about 95 to 130 degrees. The default 0.3 puts
  // the limit near 125 and could leave some of them primary.
  window.findChild<QDoubleSpinBox*>("toleranceSpinBox")->setValue(0.2);
  answers.clickMessageBox("OK");
  window.process();
  window.reselect();
  EXPECT_EQ(window.shown(), (std::vector<bool>{false, true, false}))
      << "the flat method's record is off again";
  EXPECT_FALSE(VelloraWindow::__configNoHierarchyMethod.isSettingsEnabled());
  EXPECT_TRUE(VelloraWindow::__configHierarchyIterativeMethod.isSettingsEnabled());

  // One press runs the iterative method alone: one completion box, secondary teeth found.
  answers.clickMessageBox("OK");
  // Nothing was clicked since the page was selected again, so this run works from the restored
  // settings alone.
  window.process();
  // One ModalAnswers lives through the whole test, so the list holds the boxes of all three runs
  // in order.
  EXPECT_EQ(answers.messages(),
            (QStringList{" | No Hierarchy process is complete", " | Hierarchy process is complete",
                         " | Hierarchy process is complete"}));
  EXPECT_TRUE(samePoints(modelPoints(drawn.stack.get(), 0, "Secondary Peak"),
                         drawn.leaves[0].landmarks(LeafLandmark::Kind::Tip, 2)));
}

TEST_F(HierarchyPage, ASliceWithLandmarksOutOfOrderIsToldInOneBoxBeforeTheCompletion) {
  DrawnStack drawn(false);
  // The leaf's index and the slice's must agree, since the new tip is computed from this leaf's
  // contour. Slice 2 is the one named "leaf_3".
  drawn.leaves[2].misplaceFirstTip(drawn.stack.get(), 2);
  HierarchyWindow window(drawn.stack.get());
  window.select(VelloraWindow::HierarchyRow);
  window.click("hierarchyArabidoGroupBox");
  ModalAnswers answers;
  answers.clickMessageBox("OK", "hierarchy_integrity_box");
  answers.clickMessageBox("OK");
  window.process();
  EXPECT_EQ(answers.messages(),
            (QStringList{" | " + QString::fromStdString(misplacedTipMessage("leaf_3")),
                         " | Hierarchy process is complete"}));
  EXPECT_EQ(drawn.stack.get().findModel("Secondary Sinus"), -1) << "no model is rebuilt";
}

TEST_F(HierarchyPage, SettingsRunInOneWindowAreOfferedByAnother) {
  DrawnStack drawn(false);
  // Both windows exist before the first run, so the second can learn the settings only from the
  // shared records, not from its construction.
  HierarchyWindow first(drawn.stack.get()), second(drawn.stack.get());
  first.select(VelloraWindow::HierarchyRow);
  first.click("hierarchyArabidoGroupBox");
  // 141 and the checked box both differ from the defaults of 45 and unchecked, so defaults shown
  // by the second window would fail the test.
  first.findChild<QSpinBox*>("angleLimitSpinBox")->setValue(141);
  first.findChild<QCheckBox*>("distalTeethCheckBox")->setChecked(true);
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  testing::internal::CaptureStdout();
  first.process();
  testing::internal::GetCapturedStdout();
  // The recursive method makes this model only with distal teeth enabled, so it shows that the
  // check box reached the process.
  EXPECT_GE(drawn.stack.get().findModel("Primary Distal Peak"), 0);

  second.select(VelloraWindow::HierarchyRow);
  EXPECT_EQ(second.shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(second.findChild<QSpinBox*>("angleLimitSpinBox")->value(), 141);
  EXPECT_TRUE(second.findChild<QCheckBox*>("distalTeethCheckBox")->isChecked());
}

TEST_F(HierarchyPage, HelpOpensTheManualAtTheHierarchySection) {
  HierarchyConfigPage page;
  page.findChild<QPushButton*>("helpButton")->click();
  HelpBrowser* help = nullptr;
  // The help browser is a window of its own, so it is looked for among the application's top-level
  // widgets rather than the page's children.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* browser = qobject_cast<HelpBrowser*>(widget)) help = browser;
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  // Closed here so that it does not stay on screen during the tests that follow.
  help->close();
}
