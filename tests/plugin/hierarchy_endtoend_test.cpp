/*
 * Draws leaves whose sinuses and tips are known, runs the detection steps on them, then ranks the
 * teeth through the window's own controls, once per method. The drawn landmark pixels serve as the
 * expected result for the points read back from the stack. Leaves, stack and window are built
 * once, so each method starts from the stack as the one before it left it.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "plugin/hierarchyconfigpage.h"
#include "plugin/vellorawindow.h"
#include "tests/plugin/contour_testing.h"
#include "tests/plugin/hierarchy_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

using Kind = LeafLandmark::Kind;

Points drawnPixels(const LeafDrawing& drawing, Kind kind) {
  Points points;
  for (const LeafLandmark& landmark : drawing.getLandmarks(kind))
    points.emplace_back(landmark.pixel.x(), landmark.pixel.y());
  return points;
}

}  // namespace

TEST(HierarchyEndToEnd, TeethFoundFromDrawnPicturesStayPrimaryUnderEachMethod) {
  // Binary pictures of leaves with primary teeth only: the contour extraction, the drawn
  // junctions, the sinus detection at a half neighbourhood of 10 and the tip detection find
  // each drawn sinus and tip within a few pixels.
  std::vector<LeafShape> shapes;
  // Each pair is a tooth count and a seed; the two leaves with five teeth differ in the seed
  // alone.
  for (const auto& [teeth, seed] : {std::pair{4, 1u}, std::pair{5, 2u}, std::pair{5, 4u}})
    shapes.push_back(serratedLeaf(QSize(600, 450), teeth, seed));
  LeafStyle style;
  style.kind = LeafStyle::Kind::Binary;
  DrawnLeaves leaves(shapes, style);
  leaves.extractContours();
  leaves.addJunctions();
  leaves.extractSinuses(10, 145);
  leaves.extractTips(10);

  // Each method at its settings at load: 45 degrees without distal teeth, stringency 0.3.
  VelloraWindow::__configHierarchyArabidoMethod = HierarchyArabidoConfig();
  VelloraWindow::__configHierarchyIterativeMethod = HierarchyIterativeConfig();
  VelloraWindow::__configNoHierarchyMethod = NoHierarchyConfig();
  VelloraWindow window;
  window.setStack(leaves.stack());
  window.enabledActions();
  auto* list = window.findChild<QListWidget*>("contentsWidget");
  auto& page = *window.findChild<HierarchyConfigPage*>();
  for (const char* method :
       {"hierarchyArabidoGroupBox", "hierarchyIterativeGroupBox", "noHierarchyGroupBox"}) {
    SCOPED_TRACE(method);
    // Selecting the row that is already current emits no change signal, so from the second method
    // on, the detour through the project row makes the hierarchy row a real change.
    list->setCurrentRow(VelloraWindow::ProjectRow);
    list->setCurrentRow(VelloraWindow::HierarchyRow);
    ASSERT_TRUE(page.isEnabled());
    auto* box = page.findChild<QGroupBox*>(method);
    box->setFocus();
    // Space toggles a checkable group box, which selects the method as a keyboard user would.
    QTest::keyClick(box, Qt::Key_Space);
    ModalAnswers answers;
    // The answer is set up before the click because a modal message box would hold up click()
    // until it is closed.
    answers.clickMessageBox("OK");
    page.findChild<QPushButton*>("processButton")->click();
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_TRUE(answers.messages()[0].endsWith("process is complete"))
        << answers.messages()[0].toStdString();
    Stack& stack = leaves.stack();
    for (int i = 0; i < leaves.count(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Sinus"),
                             drawnPixels(leaves.drawing(i), Kind::Sinus), 5));
      EXPECT_TRUE(samePoints(modelPoints(stack, i, "Primary Peak"),
                             drawnPixels(leaves.drawing(i), Kind::Tip), 5));
      // A tooth wrongly ranked as secondary shows up here as well as being absent from the primary
      // points above.
      EXPECT_TRUE(modelPoints(stack, i, "Secondary Sinus").empty());
      EXPECT_TRUE(modelPoints(stack, i, "Secondary Peak").empty());
    }
  }
}
