// The normalisation page and its editors, and both measure modules in the main window: the
// starting values each selection hands the pages, their preconditions, and their runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <fstream>

#include "plugin/fileclasseseditor.h"
#include "plugin/leafmeasuresconfigpage.h"
#include "plugin/normalizationconfigpage.h"
#include "plugin/slidingaveragingfileeditor.h"
#include "plugin/vellorawindow.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Widgets are found by object name and dereferenced unchecked, so renaming one in the page crashes
// these tests instead of failing an expectation.
struct Page {
  NormalizationConfigPage page;
  QGroupBox& box(const char* name) { return *page.findChild<QGroupBox*>(name); }
  QCheckBox& check(const char* name) { return *page.findChild<QCheckBox*>(name); }
  QPushButton& process() { return *page.findChild<QPushButton*>("processNormalizationButton"); }
  // The page is shown at a fixed size so that the title clicks and the grab meet laid-out widgets.
  Page() {
    page.resize(760, 760);
    page.show();
  }
};

}  // namespace

TEST(NormalizationConfigPage, OneMethodEditorAtATimeEnablesProcess) {
  Page p;
  for (const char* editor :
       {"automaticBinsEditor", "userBinsEditor", "movingAveragesEditor", "targetLengthsEditor"})
    EXPECT_FALSE(p.box(editor).isEnabled()) << editor << ": both method boxes are unchecked";
  EXPECT_FALSE(p.process().isEnabled());
  // The method getter has no value for no choice. Whether a run is possible has to be read from
  // the Process button.
  EXPECT_EQ(p.page.getMethodNormalization(), MovingAverages) << "nothing checked reads 1";

  clickTitle(p.box("basedOnBinsBox"));
  ASSERT_TRUE(p.box("basedOnBinsBox").isChecked());
  EXPECT_TRUE(p.box("automaticBinsEditor").isEnabled());
  clickTitle(p.box("automaticBinsEditor"));
  EXPECT_TRUE(p.process().isEnabled());
  EXPECT_EQ(p.page.getMethodNormalization(), AutomaticBins);
  // Clicking the checked title clears it and leaves no method, so the button has to go back to
  // disabled.
  clickTitle(p.box("automaticBinsEditor"));
  EXPECT_FALSE(p.process().isEnabled()) << "unchecking the checked editor";
  clickTitle(p.box("automaticBinsEditor"));
  clickTitle(p.box("userBinsEditor"));
  EXPECT_FALSE(p.box("automaticBinsEditor").isChecked());
  EXPECT_EQ(p.page.getMethodNormalization(), BinExtremityFile);

  // The moving box unchecks the bins box and leaves its editors as they were.
  clickTitle(p.box("movingAveragingBox"));
  EXPECT_FALSE(p.box("basedOnBinsBox").isChecked());
  EXPECT_TRUE(p.box("userBinsEditor").isChecked());
  // The method is read from the checked editor and not from the outer box, so it stays on the bin
  // file until an editor in the moving box is clicked.
  EXPECT_EQ(p.page.getMethodNormalization(), BinExtremityFile);
  EXPECT_TRUE(p.process().isEnabled());
  // Checking an editor clears the one in the other group too, so the four behave as one exclusive
  // choice across both boxes.
  clickTitle(p.box("targetLengthsEditor"));
  EXPECT_FALSE(p.box("userBinsEditor").isChecked());
  EXPECT_EQ(p.page.getMethodNormalization(), TargetLengthsFile);
  clickTitle(p.box("movingAveragesEditor"));
  EXPECT_FALSE(p.box("targetLengthsEditor").isChecked());
  EXPECT_EQ(p.page.getMethodNormalization(), MovingAverages);
  clickTitle(p.box("basedOnBinsBox"));
  EXPECT_FALSE(p.box("movingAveragingBox").isChecked());
  saveGrab(p.page, "normalizationconfigpage");
}

TEST(NormalizationConfigPage, PeaksFollowTheSinusesAndTheFlagsFollowTheBoxes) {
  Page p;
  QCheckBox& sinuses = p.check("primarySinusCheckBox");
  QCheckBox& peaks = p.check("primaryPeaksCheckBox");
  EXPECT_FALSE(peaks.isEnabled());
  sinuses.click();
  EXPECT_TRUE(p.page.getPrimarySinusCheck());
  EXPECT_TRUE(peaks.isEnabled());
  peaks.click();
  EXPECT_TRUE(p.page.getPrimaryPeaksCheck());
  // Peaks need sinuses, so unchecking sinuses must clear the peaks flag as well as grey out its
  // box. Otherwise the page could hand on a pair for which the output names are empty.
  sinuses.click();
  EXPECT_FALSE(peaks.isEnabled());
  EXPECT_FALSE(peaks.isChecked());
  EXPECT_FALSE(p.page.getPrimarySinusCheck());
  EXPECT_FALSE(p.page.getPrimaryPeaksCheck());
  // Checking sinuses again only makes the peaks box available. The earlier choice is not restored.
  sinuses.click();
  EXPECT_TRUE(peaks.isEnabled());
  EXPECT_FALSE(peaks.isChecked());
  EXPECT_FALSE(p.page.getPrimaryPeaksCheck());
}

TEST(NormalizationConfigPage, ValuesFilesAndFolders) {
  Page p;
  // Values above the range are cut to its upper end: 150 becomes 99 and 700 becomes 500.
  p.page.setHomogeneousClasses(150);
  p.page.setSlidingAveringClasses(700);
  EXPECT_EQ(p.page.getHomogeneousClasses(), 99);
  EXPECT_EQ(p.page.getSlidingAveringClasses(), 500);
  // Ten slices leave the bin count alone, while nine bring it down to 1, so the limit lies between
  // these two.
  p.page.setSizeStack(10);
  EXPECT_EQ(p.page.getHomogeneousClasses(), 99);
  p.page.setSizeStack(9);
  EXPECT_EQ(p.page.getHomogeneousClasses(), 1);

  const QString folder = testFolder();
  p.page.setPath(folder);
  EXPECT_EQ(p.page.getOutputPath(), folder);
  EXPECT_EQ(p.page.findChild<FileClassesEditor*>()->getPath(), folder);
  EXPECT_EQ(p.page.findChild<SlidingAveragingFileEditor*>()->getPath(), folder);
  // One setter fills both file fields, whichever method is checked.
  p.page.setFile("bins.txt");
  EXPECT_EQ(p.page.getHomogeneousClassesFile(), "bins.txt");
  EXPECT_EQ(p.page.getSlidingAveragingFile(), "bins.txt");

  const QString bins = folder + "/bounds.txt";
  std::ofstream(bins.toStdString()) << "1\n2\n";
  ModalAnswers answers;
  QString caption;
  // The title is noted before the answer is given, since answering closes the dialog. Answers are
  // queued before the click because the dialog blocks until it is closed.
  answers.push([&](QWidget& modal) {
    caption = modal.windowTitle();
    ModalAnswers::fileChoice(bins)(modal);
  });
  clickTitle(p.box("basedOnBinsBox"));
  clickTitle(p.box("userBinsEditor"));
  p.page.findChild<QToolButton*>("binFileButton")->click();
  EXPECT_EQ(caption, "Open File Classe Extremities");
  EXPECT_EQ(p.page.getHomogeneousClassesFile(), bins);
  // An empty name stands for cancelling the dialog.
  answers.chooseFile(QString());
  p.page.findChild<QToolButton*>("binFileButton")->click();
  EXPECT_EQ(p.page.getHomogeneousClassesFile(), bins) << "cancelling keeps the file";

  const QString output = folder + "/out";
  QDir().mkpath(output);
  answers.chooseFile(output);
  p.page.findChild<QToolButton*>("normalizationDirectoryButton")->click();
  EXPECT_EQ(p.page.getOutputPath(), output);
  answers.chooseFile(QString());
  // Cancelling through the slot directly must keep the folder, just as it does through the button.
  p.page.dirSelection();
  EXPECT_EQ(p.page.getOutputPath(), output);
}

namespace {

// The stack is declared before the window that is given its contents, so it is destroyed after it.
struct Window {
  LandmarkStack stack;
  VelloraWindow window;
  QString folder = testFolder();
  ModalAnswers answers;
  explicit Window(int slices) : stack(slices) {
    stack.get().setName("box");
    // Each blade is one unit longer than the last, 100 * (0.1 + 0.01 i), so slice 0 measures 10
    // and slice 3 measures 13.
    for (int i = 0; i < slices; ++i) placeBoxLeaf(stack.get(), i, {}, {}, 0.1f + 0.01f * i);
    window.setStack(stack.get());
    createProject(window, answers, folder);
  }
  // Changing the row is what makes the window hand values to a page, so stack changes have to come
  // before this call to be seen.
  void select(int row) { window.findChild<QListWidget*>("contentsWidget")->setCurrentRow(row); }
  NormalizationConfigPage& page() { return *window.findChild<NormalizationConfigPage*>(); }
  QSpinBox& spin(const char* name) { return *page().findChild<QSpinBox*>(name); }
};

}  // namespace

TEST(NormalizationWindow, EachSelectionHandsThePageItsStartingValues) {
  struct Case {
    int slices, bins, averages, rank, rankMaximum;
  };
  // Moving averages start at half the slice count, rounded down but at least 1. Bins start at 5
  // for ten slices and at 1 for fewer, and a single slice allows no neighbour rank but 1.
  for (const Case& c : {Case{10, 5, 5, 2, 3}, Case{9, 1, 4, 2, 3}, Case{1, 1, 1, 1, 1}}) {
    Window w(c.slices);
    // A file left from an earlier use is set first, to show that selecting the page clears it.
    w.page().setFile("left.txt");
    w.select(VelloraWindow::NormalizationRow);
    EXPECT_TRUE(w.page().isEnabled());
    EXPECT_EQ(w.page().getHomogeneousClasses(), c.bins) << c.slices;
    EXPECT_EQ(w.page().getSlidingAveringClasses(), c.averages) << c.slices;
    EXPECT_EQ(w.page().getKnnRank(), c.rank) << c.slices;
    EXPECT_EQ(w.spin("knnRankSpinBox").maximum(), c.rankMaximum) << c.slices;
    EXPECT_EQ(w.page().getOutputPath(), w.folder);
    EXPECT_EQ(w.page().getHomogeneousClassesFile(), "");
  }
}

TEST(NormalizationWindow, AStackWithoutApexDisablesThePageWithItsWarning) {
  Window w(2);
  w.stack.get().deleteModel(w.stack.get().findModel("Apex"));
  // The warning is modal and appears during the selection, so its answer has to be waiting
  // already.
  w.answers.clickMessageBox();
  w.select(VelloraWindow::NormalizationRow);
  EXPECT_FALSE(w.page().isEnabled());
  EXPECT_EQ(w.answers.messages(),
            QStringList{"Normalization | Please run Extract Sinus before Normalization"});
  // The measures page depends on the apex too and must be disabled in the same way.
  w.answers.clickMessageBox();
  w.select(VelloraWindow::AnalysisRow);
  EXPECT_FALSE(w.window.findChild<LeafMeasuresConfigPage*>()->isEnabled());
}

TEST(NormalizationWindow, TheProcessButtonRunsTheChosenMethodIntoTheProjectFolder) {
  Window w(4);
  w.select(VelloraWindow::NormalizationRow);
  clickTitle(*w.page().findChild<QGroupBox*>("basedOnBinsBox"));
  clickTitle(*w.page().findChild<QGroupBox*>("userBinsEditor"));
  // Blades of 10, 11, 12 and 13 units; bin 2 of four holds none.
  const QString bins = w.folder + "/bins.txt";
  // The 10 falls in bin 1, 11 and 12 in bin 3, and 13 in bin 4. Nothing lies between 10.5 and
  // 10.7, so the run stops to ask about the empty bin.
  std::ofstream(bins.toStdString()) << "9\n10.5\n10.7\n12.5\n13.5\n";
  w.page().setFile(bins);
  w.answers.clickMessageBox("Cancel");
  w.page().findChild<QPushButton*>("processNormalizationButton")->click();
  EXPECT_EQ(w.answers.messages(), QStringList{" | Normalization"});
  // Cancelling at that question must come before any output is written.
  EXPECT_TRUE(QDir(w.folder).entryList({"*.sdf"}).isEmpty());
  clickTitle(*w.page().findChild<QGroupBox*>("automaticBinsEditor"));
  w.answers.clickMessageBox();
  w.page().findChild<QPushButton*>("processNormalizationButton")->click();
  EXPECT_EQ(w.answers.messages().back(), " | Normalization is complete");
  // With four slices the bin count starts at 1, and no landmark box is checked. The name is
  // therefore the stack's name with the ho_1 ending and no landmark part.
  EXPECT_EQ(QDir(w.folder).entryList({"*.sdf"}), QStringList{"box_norm_cl_ho_1.sdf"});

  w.select(VelloraWindow::AnalysisRow);
  auto& measures = *w.window.findChild<LeafMeasuresConfigPage*>();
  EXPECT_EQ(measures.getOutputPath(), w.folder);
  // The prefix comes from the project and not from the stack, which is named box. The two tables
  // are named after it.
  EXPECT_EQ(measures.getPrefix(), "oaks");
  w.answers.clickMessageBox();
  measures.findChild<QPushButton*>("processButton")->click();
  EXPECT_TRUE(QFile::exists(w.folder + "/oaks_LeafMeasures.txt"));
  EXPECT_TRUE(QFile::exists(w.folder + "/oaks_TeethMeasures.txt"));
  w.window.resize(900, 900);
  saveGrab(w.window, "vellorawindow_normalization");
}
