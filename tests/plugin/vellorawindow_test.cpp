/*
 * Drives the plug-in's window through its child widgets and compares what the user would see:
 * titles, enabled list entries, pages, message boxes and printed progress. A test builds a stack
 * of landmarks, hands it to the window with setStack, and then selects rows or clicks buttons.
 * Dialogs and boxes are modal and block the call that opens them, so their answers are queued in
 * ModalAnswers before that call, in the order in which they will appear. Stack events reach the
 * window through the event server, not through direct calls.
 */
#include "plugin/vellorawindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "plugin/newprojectdialog.h"
#include "plugin/projectfile.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstackevent.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"
#include "tests/plugin/landmark_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Opens two inherited methods to the tests and reaches child widgets by object name. The lookups
// are dereferenced unchecked, so renaming a widget in the window crashes these tests instead of
// failing them.
class TestWindow : public VelloraWindow {
 public:
  using VelloraWindow::checkPreconditions;
  using VelloraWindow::runModule;

  QListWidget& list() { return *findChild<QListWidget*>("contentsWidget"); }
  QStackedWidget& pages() { return *findChild<QStackedWidget*>("pagesWidget"); }
  // Acts like a user's choice only when the row changes: choosing the current row again emits no
  // signal, so a test must visit another row first to have a page checked again.
  void select(int row) { list().setCurrentRow(row); }
  QString path() { return findChild<QLineEdit*>("pathEdit")->text(); }
  void click(const char* button) { findChild<QPushButton*>(button)->click(); }
};

// Landmarks that pass every module's preconditions on each slice of the stack.
void completeLandmarks(LandmarkStack& stack) {
  // The counts matter: two Petiole points for the junctions, and a contour with more points than
  // the four that a later test uses as too short. The contour is added first, so it is item 0 of
  // its slice, which the spoiling code below relies on when it deletes getItem(0).
  for (int i = 0; i < stack.get().getNumSlices(); ++i) {
    stack.addItem(i, "Contour", rectangle(20, 10));
    stack.addItem(i, "Petiole", {{0, 3}, {0, 7}});
    stack.addItem(i, "Apex", {{20, 5}});
    stack.addItem(i, "Primary Sinus", {{5, 0}});
    stack.addItem(i, "Primary Peak", {{8, 0}});
  }
}

// Returns an answer that fills in the dialog later, when it is open. The captures are copies, so
// the strings passed in may be gone by then.
ModalAnswers::Answer newProjectForm(const QString& folder, const QString& species, bool palmate) {
  return [=](QWidget& modal) {
    modal.findChild<QLineEdit*>("speciesEdit")->setText(species);
    modal.findChild<QLineEdit*>("genotypeEdit")->setText("wild");
    // For palmate false nothing is clicked, so the dialog's own default venation stays.
    if (palmate) modal.findChild<QRadioButton*>("palmateButton")->click();
    modal.findChild<QLineEdit*>("outputPathEdit")->setText(folder);
    auto* done = modal.findChild<QPushButton*>("doneButton");
    // A click on a disabled button is ignored, so the button is enabled by hand and the form is
    // accepted whatever the dialog's own checks have decided.
    done->setEnabled(true);
    done->click();
  };
}

ModalAnswers::Answer reject() {
  // The cast to a reference throws std::bad_cast if the open modal is not a QDialog, so a wrong
  // window is not passed over in silence.
  return [](QWidget& modal) { dynamic_cast<QDialog&>(modal).reject(); };
}

}  // namespace

TEST(VelloraWindow, ListsTheSevenModulesWithOnlyTheProjectEntryEnabled) {
  LandmarkStack stack;
  TestWindow window;
  window.setStack(stack.get());
  const QStringList captions = {"Project Manager", "Extract Contour", "Extract Sinus ",
                                "Extract Tips ",   "Hierarchy",       "Analysis",
                                "Normalization"};
  ASSERT_EQ(window.list().count(), 7);
  ASSERT_EQ(window.pages().count(), 7);
  for (int row = 0; row < 7; ++row) {
    QListWidgetItem* entry = window.list().item(row);
    EXPECT_EQ(entry->text(), captions[row]);
    EXPECT_EQ(VelloraWindow::caption(row), captions[row]);
    EXPECT_FALSE(entry->icon().isNull()) << row;
    // The project entry is enabled but not selectable at first, while the other six have no flags
    // at all.
    EXPECT_EQ(entry->flags(), row == 0 ? Qt::ItemIsEnabled : Qt::NoItemFlags) << row;
    // True for rows 0 to 4 and false for Analysis and Normalization, which have a page and a
    // precondition but no module behind them.
    EXPECT_EQ(window.hasModule(row), row <= VelloraWindow::ExtractTipsRow || row == VelloraWindow::HierarchyRow)
        << "modules not built yet";
  }
  EXPECT_EQ(window.list().currentRow(), 0);
  EXPECT_EQ(window.pages().currentIndex(), 0);
  // Lifts the lock on rows 1 to 6 without a project, a shortcut that other tests use to reach the
  // modules directly.
  window.enabledActions();
  for (int row = 1; row < 7; ++row)
    EXPECT_EQ(window.list().item(row)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled) << row;
}

TEST(VelloraWindow, ClickingADisabledModuleDoesNothing) {
  LandmarkStack stack;
  TestWindow window;
  window.setStack(stack.get());
  window.show();
  // Item positions are only dependable once the window is laid out and on screen, so the click
  // point is computed after this wait.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect entry = window.list().visualItemRect(window.list().item(1));
  // An item view receives its mouse events on its viewport, and visualItemRect gives viewport
  // coordinates, so the click goes there and not to the list itself.
  QTest::mouseClick(window.list().viewport(), Qt::LeftButton, {}, entry.center());
  EXPECT_EQ(window.list().currentRow(), 0);
  EXPECT_EQ(window.pages().currentIndex(), 0);
  saveGrab(window, "vellorawindow_no_project");
}

TEST(VelloraWindow, TitledAfterTheStackAndClosedOnlyWithIt) {
  LandmarkStack stack;
  stack.get().setName("oaks");
  TestWindow window;
  window.setStack(stack.get());
  EXPECT_EQ(window.windowTitle(), "Vellora : oaks ");
  stack.get().setFilename("/data/oaks.sdf");
  // The title is built in setStack, so the new file name shows only after the stack is set again.
  window.setStack(stack.get());
  EXPECT_EQ(window.windowTitle(), "Vellora : oaks /data/oaks.sdf");
  stack.get().setName("maples");
  ZRNStackNameEvent renamed(stack.get());
  ZRNEventServer::notifyEvent(renamed);
  // A rename event does not touch the title: it keeps "oaks" although the stack is now called
  // "maples".
  EXPECT_EQ(window.windowTitle(), "Vellora : oaks /data/oaks.sdf");

  window.show();
  LandmarkStack other;
  // The window hears the close events of every stack, so it has to compare the stack in the event
  // with its own before closing.
  ZRNStackCloseEvent otherClosed(other.get());
  ZRNEventServer::notifyEvent(otherClosed);
  EXPECT_TRUE(window.isVisible());
  ZRNStackCloseEvent closed(stack.get());
  ZRNEventServer::notifyEvent(closed);
  EXPECT_FALSE(window.isVisible());
}

TEST(VelloraWindow, EachModuleNamesWhatToRunFirstWhenItsModelsAreMissing) {
  struct Case {
    int row;
    QString box;
  };
  // The titles of the boxes are not taken from the list captions: row 3 is "Extract Tips " in the
  // list but "Extract Peaks" in its box.
  const Case cases[] = {
      {2, "Extract Sinus | After Extract Contour, don't forget draw the blade-petiole junctions"},
      {3, "Extract Peaks | Please run Extract Sinus before Extract Tips"},
      {4, "Hierarchy | Please run Extract Sinus and/or Extract Tips before Hierarchy"},
      {5, "Analysis | Please run Extract Sinus before Analysis"},
      {6, "Normalization | Please run Extract Sinus before Normalization"}};
  for (const Case& c : cases) {
    // A new stack and window for each case keep a page disabled by one case from affecting the
    // next.
    LandmarkStack stack;
    TestWindow window;
    window.setStack(stack.get());
    window.enabledActions();
    ModalAnswers answers;
    answers.clickMessageBox("OK");
    window.select(c.row);
    EXPECT_EQ(answers.messages(), QStringList{c.box}) << c.row;
    // The failed check does not stop the page change: the chosen page is shown, but disabled.
    EXPECT_FALSE(window.page(c.row)->isEnabled()) << c.row;
    EXPECT_EQ(window.pages().currentIndex(), c.row);
  }
}

TEST(VelloraWindow, OnlyTheFirstMissingModelCountsAndTheOthersMayBeEmpty) {
  LandmarkStack stack;
  stack.addItem(0, "Contour", rectangle(20, 10));
  stack.addItem(0, "Petiole", {{0, 3}, {0, 7}});
  // Creates the model without any item, which differs from a model that is missing. Only the
  // missing Apex model makes the first check fail.
  landmarkModel(stack.get(), "Primary Sinus");
  TestWindow window;
  window.setStack(stack.get());
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  EXPECT_FALSE(window.checkPreconditions(VelloraWindow::ExtractTipsRow)) << "no Apex model";
  EXPECT_EQ(answers.messages(),
            QStringList{"Extract Peaks | Please run Extract Sinus before Extract Tips"});
  landmarkModel(stack.get(), "Apex");
  EXPECT_TRUE(window.checkPreconditions(VelloraWindow::ExtractTipsRow))
      << "empty Apex and sinus models pass";
  // A passing check also enables the page again after the earlier call had failed.
  EXPECT_TRUE(window.page(VelloraWindow::ExtractTipsRow)->isEnabled());
}

TEST(VelloraWindow, APointCountThatFailsNamesTheFirstFaultySliceBeforeTheModulesBox) {
  struct Case {
    const char* what;
    std::function<void(LandmarkStack&)> spoil;
    QString warning;
  };
  // Each case spoils slice index 1, named leaf_2. The added items join the complete ones, so a
  // single faulty item is enough to fail a slice that also holds a good one. The text says
  // "Missing" for a wrong point count too.
  const Case cases[] = {{"three junctions",
                         [](LandmarkStack& s) {
                           s.addItem(1, "Petiole", {{0, 1}, {0, 2}, {0, 4}});
                         },
                         "Warning | Missing Petiole in slice number :leaf_2"},
                        {"a short second contour",
                         [](LandmarkStack& s) {
                           s.addItem(1, "Contour", {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
                         },
                         "Warning | Missing Contour in slice number :leaf_2"},
                        {"two slices without a contour",
                         [](LandmarkStack& s) {
                           // Slice 2 is spoiled as well, yet the warning must name leaf_2, the
                           // lower of the two, and no second warning may follow.
                           delete s.get().getSlice(2)->getItem(0);
                           delete s.get().getSlice(1)->getItem(0);
                         },
                         "Warning | Missing Contour in slice number :leaf_2"}};
  for (const Case& c : cases) {
    LandmarkStack stack(3);
    completeLandmarks(stack);
    c.spoil(stack);
    TestWindow window;
    window.setStack(stack.get());
    window.enabledActions();
    ModalAnswers answers;
    // Two boxes follow one selection: first the warning about the slice, then the module's own
    // box. Swapping the two answers would save each picture under the other's name.
    answers.clickMessageBox("OK", "messagebox_point_count");
    answers.clickMessageBox("OK", "messagebox_analysis");
    window.select(VelloraWindow::AnalysisRow);
    EXPECT_EQ(answers.messages(),
              (QStringList{c.warning, "Analysis | Please run Extract Sinus before Analysis"}))
        << c.what;
    EXPECT_FALSE(window.page(VelloraWindow::AnalysisRow)->isEnabled());
  }
}

TEST(VelloraWindow, APageThatFailedIsEnabledOnceItsStackIsFixed) {
  LandmarkStack stack(2);
  completeLandmarks(stack);
  // One junction instead of two, next to the valid Petiole item of the same slice. The reference
  // is kept so that just this item can be removed later.
  ModelItem& petiole = stack.addItem(1, "Petiole", {{0, 3}});
  TestWindow window;
  window.setStack(stack.get());
  window.enabledActions();
  {
    ModalAnswers answers;
    answers.clickMessageBox("OK");
    answers.clickMessageBox("OK");
    window.select(VelloraWindow::NormalizationRow);
    EXPECT_FALSE(window.page(VelloraWindow::NormalizationRow)->isEnabled());
  }
  delete &petiole;
  // Goes by way of another row because Normalization is still the current one, and choosing it
  // again would trigger no check. Its page stays disabled until that second visit.
  window.select(VelloraWindow::AnalysisRow);
  EXPECT_TRUE(window.page(VelloraWindow::AnalysisRow)->isEnabled());
  window.select(VelloraWindow::NormalizationRow);
  EXPECT_TRUE(window.page(VelloraWindow::NormalizationRow)->isEnabled());
}

TEST(VelloraWindow, AStackWithoutSlicesNeedsOnlyTheModels) {
  // With no slices there are no point counts to verify, so two models without items are enough and
  // no answer is queued.
  LandmarkStack stack(0);
  for (const char* name : {"Petiole", "Contour"}) landmarkModel(stack.get(), name);
  TestWindow window;
  window.setStack(stack.get());
  ModalAnswers answers;
  EXPECT_TRUE(window.checkPreconditions(VelloraWindow::ExtractSinusRow));
}

TEST(VelloraWindow, ReselectingThePageKeepsOneConnection) {
  LandmarkStack stack;
  TestWindow window;
  window.setStack(stack.get());
  window.enabledActions();
  // Each return to the project page is a chance to connect its buttons again. With a doubled
  // connection one click would open two dialogs, while just one answer is queued for each button.
  window.select(VelloraWindow::ExtractContourRow);
  window.select(VelloraWindow::ProjectRow);
  window.select(VelloraWindow::ExtractContourRow);
  window.select(VelloraWindow::ProjectRow);
  ModalAnswers answers;
  answers.push(reject());
  window.click("newProjectButton");
  // An empty file name is what a cancelled file dialog returns.
  answers.chooseFile("");
  window.click("openProjectButton");
}

TEST(VelloraWindow, CreatingAPalmateProjectEnablesEveryModule) {
  LandmarkStack stack;
  stack.get().setName("oaks");
  TestWindow window;
  window.setStack(stack.get());
  const QString folder = testFolder();
  ModalAnswers answers;
  answers.push(newProjectForm(folder, "Quercus robur", true));
  window.click("newProjectButton");
  EXPECT_EQ(window.getVenationType(), VenationPalmate);
  EXPECT_EQ(window.getProjectPath(), folder);
  // The base name comes from the stack's name, not from the form, and gives the file its name:
  // oaks.vpj in the chosen folder.
  EXPECT_EQ(window.getProjectBaseName(), "oaks");
  EXPECT_EQ(window.getSpecies(), "Quercus robur");
  EXPECT_EQ(window.getGenotype(), "wild");
  EXPECT_EQ(window.path(), folder + "/oaks.vpj");
  for (int row = 1; row < 7; ++row)
    EXPECT_TRUE(window.list().item(row)->flags() & Qt::ItemIsSelectable) << row;
  // Read back from disk into a new object, so the check covers the saved file and not just the
  // window's own state.
  ProjectFile written;
  ASSERT_TRUE(written.read(folder + "/oaks.vpj"));
  EXPECT_EQ(written.venationType, VenationPalmate);
  saveGrab(window, "vellorawindow_project");
}

TEST(VelloraWindow, CancellingNewOrOpenChangesNothing) {
  LandmarkStack stack;
  stack.get().setName("oaks");
  TestWindow window;
  window.setStack(stack.get());
  const QString folder = testFolder();
  ModalAnswers answers;
  answers.push(reject());
  window.click("newProjectButton");
  // Cancelling before there is a project leaves the path empty and the modules locked.
  EXPECT_EQ(window.getProjectPath(), "");
  EXPECT_FALSE(window.list().item(1)->flags() & Qt::ItemIsEnabled);

  answers.push(newProjectForm(folder, "Acer", false));
  window.click("newProjectButton");
  // With a project in place, a cancelled form and a cancelled file choice must both keep its
  // folder, names and unlocked modules.
  answers.push(reject());
  window.click("newProjectButton");
  answers.chooseFile("");
  window.click("openProjectButton");
  EXPECT_EQ(window.getProjectPath(), folder)
      << "later modules keep writing into the project's folder";
  EXPECT_EQ(window.getProjectBaseName(), "oaks");
  EXPECT_EQ(window.getSpecies(), "Acer");
  EXPECT_EQ(window.path(), folder + "/oaks.vpj");
  EXPECT_TRUE(window.list().item(6)->flags() & Qt::ItemIsEnabled);
}

TEST(VelloraWindow, AnErrorEscapingAModuleIsToldWithTheModuleAndTheSlice) {
  LandmarkStack stack(2);
  completeLandmarks(stack);
  TestWindow window;
  window.setStack(stack.get());
  TestManager process(stack);
  ModalAnswers answers;
  answers.clickMessageBox("OK", "messagebox_module_error");
  answers.clickMessageBox("OK");
  window.runModule(VelloraWindow::ExtractSinusRow, process, [&] {
    // Asking for the models of slice 1 is what lets the message name leaf_2. The signature given
    // to throwError does not appear in the box.
    process.getModels(1);
    throwError<ValueError>("void ExtractSinus::run()", "No sinus candidate");
  });
  // This manager has asked for no slice, so the second message leaves out the "on slice" part.
  TestManager fresh(stack);
  window.runModule(VelloraWindow::HierarchyRow, fresh,
                   [] { throw std::runtime_error("out of memory"); });
  EXPECT_EQ(
      answers.messages(),
      (QStringList{"Extract Sinus | Extract Sinus stopped on slice leaf_2:\nNo sinus candidate",
                   "Hierarchy | Hierarchy stopped:\nout of memory"}));
}

TEST(VelloraWindow, WithoutADisplayEachProgressStepIsPrinted) {
  LandmarkStack stack(2);
  TestWindow window;
  window.setStack(stack.get());
  TestManager process(stack);
  process.setProgressBar(*window.findChild<QProgressBar*>("progressBar"));
  testing::internal::CaptureStdout();
  window.runModule(VelloraWindow::ExtractContourRow, process, [&] {
    for (int i = 0; i < 2; ++i) {
      process.getModels(i);
      // The index counts from 0 and the finished step is included: 0 of 2 prints 50% and 1 of 2
      // prints 100%. The slice name belongs to the preceding getModels call.
      process.advanceProgress(i, 2);
    }
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Extract Contour: 50% (leaf_1)\nExtract Contour: 100% (leaf_2)\n");
}
