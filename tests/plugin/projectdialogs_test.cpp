/*
 * Works the project forms, the loader and its page through their child widgets, found by object
 * name, so renaming a widget breaks these tests. Calls that open a modal dialog block until it
 * closes; their answers are queued first, in the order in which the dialogs open. The form's
 * folder button opens a dialog within a dialog and so uses up the answer after the form's own.
 * Presets, problems and cancelled dialogs are tested singly, then a project is created by one
 * loader and read back by another.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "plugin/newprojectdialog.h"
#include "plugin/projectfile.h"
#include "plugin/projectloader.h"
#include "plugin/projectloaderconfigpage.h"
#include "plugin/venationtypedialog.h"
#include "stack/stack.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Throws when no child has both the name and the type, so a renamed widget gives a message with
// its name instead of a null dereference.
template <class W>
W& child(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(name);
  if (!widget) throw std::runtime_error(std::string("no child ") + name);
  return *widget;
}

// Fills the form, presses the folder button (whose dialog the next answer serves) and Done.
ModalAnswers::Answer fillForm(const QString& name, const QString& species, bool palmate) {
  // Captures by value, because the answer runs long after fillForm has returned.
  return [=](QWidget& modal) {
    auto& form = dynamic_cast<NewProjectDialog&>(modal);
    // A null QString leaves the preset name in place; an empty but non-null one would clear the
    // field.
    if (!name.isNull()) child<QLineEdit>(form, "nameEdit").setText(name);
    child<QLineEdit>(form, "speciesEdit").setText(species);
    child<QLineEdit>(form, "genotypeEdit").setText("wild");
    child<QLineEdit>(form, "ageEdit").setText("3");
    child<QLineEdit>(form, "leafGroupEdit").setText("sun");
    child<QLineEdit>(form, "growthConditionEdit").setText("field");
    if (palmate) child<QRadioButton>(form, "palmateButton").click();
    // Returns only when the folder dialog has closed. It has to come before Done, which is
    // disabled until this button was used and would ignore the click.
    child<QToolButton>(form, "saveAsButton").click();
    child<QPushButton>(form, "doneButton").click();
  };
}

}  // namespace

TEST(VenationTypeDialog, ShowsThePresetAndTakesTheClickedPicture) {
  VenationTypeDialog row;
  auto& pinnate = child<QRadioButton>(row, "pinnateButton");
  auto& palmate = child<QRadioButton>(row, "palmateButton");
  // Without a preset neither picture is marked, although getVenationType already gives pinnate.
  EXPECT_FALSE(pinnate.isChecked());
  EXPECT_FALSE(palmate.isChecked());
  row.setVenationType(VenationPalmate);
  EXPECT_TRUE(palmate.isChecked());
  // The preset marks a button but leaves the returned type alone; only a click changes that.
  EXPECT_EQ(row.getVenationType(), VenationPinnate) << "presetting is not choosing";
  // After the palmate preset, a 7 leaves the palmate button checked.
  row.setVenationType(7);
  EXPECT_TRUE(palmate.isChecked());
  pinnate.click();
  // The type was pinnate before the click too; the palmate click that follows shows that clicking
  // sets it.
  EXPECT_EQ(row.getVenationType(), VenationPinnate);
  palmate.click();
  EXPECT_EQ(row.getVenationType(), VenationPalmate);
}

TEST(NewProjectDialog, DoneWaitsForTheFolderButtonEvenWhenItsDialogIsCancelled) {
  NewProjectDialog form;
  EXPECT_EQ(form.windowTitle(), "New project");
  auto& done = child<QPushButton>(form, "doneButton");
  EXPECT_FALSE(done.isEnabled());
  ModalAnswers answers;
  // An empty path makes the answer reject the folder dialog.
  answers.chooseFile("");
  child<QToolButton>(form, "saveAsButton").click();
  // Using the button is what enables Done, whatever came of its dialog; the missing folder is
  // reported by problem() later.
  EXPECT_TRUE(done.isEnabled());
  EXPECT_EQ(form.getOutputPath(), "");
}

TEST(NewProjectDialog, TheFolderButtonFillsTheFolderAndATypedFolderCountsToo) {
  NewProjectDialog form;
  const QString folder = testFolder();
  ModalAnswers answers;
  answers.chooseFile(folder);
  child<QToolButton>(form, "saveAsButton").click();
  EXPECT_EQ(form.getOutputPath(), folder);
  // The path is read from the field, so typing replaces the folder chosen in the dialog.
  child<QLineEdit>(form, "outputPathEdit").setText("/typed/folder");
  EXPECT_EQ(form.getOutputPath(), "/typed/folder");
}

TEST(NewProjectDialog, NamesWhatKeepsItFromBeingAccepted) {
  struct Case {
    const char* name;
    const char* species;
    const char* folder;
    const char* problem;
  };
  // Each refused row has a single fault, so the table fixes no order among the checks. The last
  // row has none, and its empty text means that the form can be accepted.
  const Case cases[] = {
      {"oaks", "Quercus", "", "Choose the folder of the project."},
      {"", "Quercus", "/f",
       "The name is the project file's name: it may not be empty nor hold \"/\" or \"..\"."},
      {"../oaks", "Quercus", "/f",
       "The name is the project file's name: it may not be empty nor hold \"/\" or \"..\"."},
      {"oaks", "Quercus \"robur\"", "/f",
       "Species may not hold a double quote, a tab or a line break."},
      {"oaks", "Quercus", "/f\tg", "Folder may not hold a double quote, a tab or a line break."},
      {"oaks", "Quercus", "/f", ""}};
  for (const Case& c : cases) {
    NewProjectDialog form;
    form.setName(c.name);
    form.setSpecies(c.species);
    child<QLineEdit>(form, "outputPathEdit").setText(c.folder);
    EXPECT_EQ(form.problem(), c.problem) << c.name << " " << c.species << " " << c.folder;
  }
}

TEST(NewProjectDialog, DoneShowsTheProblemAndKeepsTheFormOpen) {
  NewProjectDialog form;
  form.setName("a/b");
  // A valid folder leaves the name "a/b" as the only fault.
  child<QLineEdit>(form, "outputPathEdit").setText(testFolder());
  auto& done = child<QPushButton>(form, "doneButton");
  // Enabled by hand, since the folder button would open a dialog that needs an answer of its own.
  done.setEnabled(true);
  // Shown without blocking, so the test can click Done itself and then see whether the form is
  // still visible.
  form.show();
  ModalAnswers answers;
  answers.clickMessageBox("OK");
  done.click();
  EXPECT_TRUE(form.isVisible());
  // 0 is QDialog::Rejected and also the value before any result, so the form was not accepted.
  EXPECT_EQ(form.result(), 0);
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_TRUE(answers.messages()[0].startsWith("New project | The name is"));
  saveGrab(form, "newprojectdialog");
}

TEST(ProjectLoader, CreatesAProjectThroughTheFormAndReadsItBackFieldForField) {
  const QString folder = testFolder();
  Stack stack;
  stack.setName("oaks");
  ProjectLoader creator;
  creator.setStack(stack);
  {
    // The block ends the answers before the next set is made; two sets alive at once would both
    // poll for the same dialog.
    ModalAnswers answers;
    answers.push([](QWidget& modal) {
      auto& form = dynamic_cast<NewProjectDialog&>(modal);
      EXPECT_EQ(form.getName(), "oaks") << "preset with the stack's name";
      EXPECT_TRUE(child<QRadioButton>(form, "pinnateButton").isChecked());
      saveGrab(form, "newprojectdialog_preset");
      // The null name keeps the preset "oaks", which therefore ends up as the file name oaks.vpj.
      // The presets are checked first because this call changes the form.
      fillForm(QString(), QString::fromUtf8("Quercus pétraea"), true)(modal);
    });
    // Used while the first answer is still running: its click on the folder button opens this
    // dialog.
    answers.chooseFile(folder);
    ASSERT_TRUE(creator.newProject());
  }
  ASSERT_TRUE(creator.setFileCalibration());
  EXPECT_EQ(creator.getPath(), folder);
  EXPECT_EQ(creator.getName(), "oaks");
  EXPECT_EQ(creator.getVenationType(), VenationPalmate);
  EXPECT_EQ(creator.getSpecies(), QString::fromUtf8("Quercus pétraea"));
  EXPECT_EQ(creator.getFileName(), folder + "/oaks.vpj");
  EXPECT_TRUE(QFile::exists(folder + "/oaks.vpj"));

  // A new loader has none of the creator's values, so what it returns below was taken from the
  // file and its place.
  ProjectLoader opener;
  opener.setStack(stack);
  {
    ModalAnswers answers;
    answers.push([&](QWidget& modal) {
      EXPECT_EQ(modal.windowTitle(), "Open Project");
      saveGrab(modal, "openproject_dialog");
      // Applies the file choice at once, after the title check and the grab, on the same dialog.
      ModalAnswers::fileChoice(folder + "/oaks.vpj")(modal);
    });
    ASSERT_TRUE(opener.loadProject());
  }
  ASSERT_TRUE(opener.loadCalibration());
  EXPECT_EQ(opener.getPath(), folder);
  EXPECT_EQ(opener.getName(), "oaks");
  EXPECT_EQ(opener.getProjectName(), "oaks");
  EXPECT_EQ(opener.getVenationType(), creator.getVenationType());
  EXPECT_EQ(opener.getSpecies(), creator.getSpecies());
  EXPECT_EQ(opener.getGenotype(), creator.getGenotype());
  EXPECT_EQ(opener.getAge(), creator.getAge());
  EXPECT_EQ(opener.getGrowthCondition(), creator.getGrowthCondition());
  EXPECT_EQ(opener.getLeafGroup(), creator.getLeafGroup());
}

TEST(ProjectLoader, CancellingChangesNothing) {
  Stack stack;
  ProjectLoader loader;
  loader.setStack(stack);
  ModalAnswers answers;
  // Rejects the form directly; the file dialog of loadProject below is a different type and is
  // rejected through chooseFile.
  answers.push([](QWidget& modal) { dynamic_cast<QDialog&>(modal).reject(); });
  EXPECT_FALSE(loader.newProject());
  answers.chooseFile("");
  EXPECT_FALSE(loader.loadProject());
  // After both cancellations the loader still has empty texts and the pinnate default.
  EXPECT_EQ(loader.getPath(), "");
  EXPECT_EQ(loader.getName(), "");
  EXPECT_EQ(loader.getFileName(), "");
  EXPECT_EQ(loader.getVenationType(), VenationPinnate);
}

TEST(ProjectLoader, RefusesToOpenAFileWhoseNameIsNoPlainName) {
  const QString name = testFolder() + "/a..b.vpj";
  // The file exists, so the refusal comes from its name and not from a failed read.
  ProjectFile().writeValues(name);
  Stack stack;
  ProjectLoader loader;
  loader.setStack(stack);
  ModalAnswers answers;
  answers.chooseFile(name);
  // Second in the queue: the file dialog is accepted first, and the name is refused in a message
  // box after it.
  answers.clickMessageBox("OK");
  EXPECT_FALSE(loader.loadProject());
  EXPECT_EQ(loader.getPath(), "");
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_EQ(
      answers.messages()[0],
      "Open Project | The project name \"a..b\" may not hold \"/\" or \"..\": rename the file.");
}

TEST(ProjectLoader, ReportsAProjectFileThatCannotBeWritten) {
  Stack stack;
  stack.setName("oaks");
  ProjectLoader loader;
  loader.setStack(stack);
  ModalAnswers answers;
  answers.push([](QWidget& modal) {
    // The folder is typed, so no folder dialog opens, and Done has to be enabled by hand. The form
    // accepts the path, as the failure only appears on writing.
    child<QLineEdit>(modal, "outputPathEdit").setText("/nonexistent-folder");
    auto& done = child<QPushButton>(modal, "doneButton");
    done.setEnabled(true);
    done.click();
  });
  answers.clickMessageBox("OK");
  EXPECT_FALSE(loader.newProject());
  // The folder from the accepted form is not kept when the file could not be written.
  EXPECT_EQ(loader.getPath(), "");
  ASSERT_EQ(answers.messages().size(), 1);
  EXPECT_EQ(answers.messages()[0],
            "New Project | The project file /nonexistent-folder/oaks.vpj could not be written.");
}

TEST(ProjectLoaderConfigPage, ShowsTheProjectFileAndEmitsItsTwoButtons) {
  ProjectLoaderConfigPage page;
  page.resize(600, 700);
  // Open is clicked twice and New once, so swapped signals would give the wrong counts.
  int created = 0, opened = 0;
  QObject::connect(&page, &ProjectLoaderConfigPage::newProjectClicked, [&] { ++created; });
  QObject::connect(&page, &ProjectLoaderConfigPage::loadProjectClicked, [&] { ++opened; });
  child<QPushButton>(page, "newProjectButton").click();
  child<QPushButton>(page, "openProjectButton").click();
  child<QPushButton>(page, "openProjectButton").click();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(opened, 2);
  // The user cannot type here; setPath still fills the field from code.
  EXPECT_FALSE(child<QLineEdit>(page, "pathEdit").isEnabled());
  page.setPath("/data/oaks.vpj");
  EXPECT_EQ(page.getPath(), "/data/oaks.vpj");
  EXPECT_EQ(child<QPushButton>(page, "newProjectButton").shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(child<QPushButton>(page, "openProjectButton").shortcut(), QKeySequence("Ctrl+L"));
  EXPECT_EQ(child<QPushButton>(page, "helpButton").shortcut(), QKeySequence("F1"));
  saveGrab(page, "projectpage");
}
