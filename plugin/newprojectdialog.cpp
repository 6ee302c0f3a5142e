/*
 * Collects a new project's values in line edits, a venation type chooser and a folder field, and
 * lets the dialog close as accepted only when they can make a project file. The widgets themselves
 * hold the values: getters and setters go straight to them, so a caller can prefill the form
 * before showing it and read it afterwards. The folder button enables "Done", whose click runs the
 * checks in problem() and either accepts or shows the first message found.
 */
#include "plugin/newprojectdialog.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugin/projectfile.h"
#include "plugin/venationtypedialog.h"

namespace {

// The object name makes the field findable from outside, since the pointers to the fields are
// private.
QLineEdit* lineEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

}  // namespace

NewProjectDialog::NewProjectDialog() : QDialog(nullptr) {
  setWindowTitle(tr("New project"));
  auto* group = new QGroupBox(tr("New project"), this);
  venationTypeDialog = new VenationTypeDialog(group);
  venationTypeDialog->setObjectName("venationTypeDialog");
  nameEdit = lineEdit("nameEdit", group);
  speciesEdit = lineEdit("speciesEdit", group);
  leafGroupEdit = lineEdit("leafGroupEdit", group);
  growthConditionEdit = lineEdit("growthConditionEdit", group);
  genotypeEdit = lineEdit("genotypeEdit", group);
  ageEdit = lineEdit("ageEdit", group);

  saveAsButton = new QToolButton(group);
  saveAsButton->setObjectName("saveAsButton");
  saveAsButton->setIcon(QIcon(":/images/filesave-96.png"));
  saveAsButton->setIconSize(QSize(32, 32));
  connect(saveAsButton, &QToolButton::clicked, this, &NewProjectDialog::pathChooser);
  outputPathEdit = lineEdit("outputPathEdit", group);

  doneButton = new QPushButton(tr("Done"), this);
  doneButton->setObjectName("doneButton");
  doneButton->setMinimumSize(doneButton->sizeHint());
  // Stays off until pathChooser has run once; typing a folder alone doesn't enable it.
  doneButton->setEnabled(false);
  connect(doneButton, &QPushButton::clicked, this, &NewProjectDialog::acceptIfComplete);

  auto* form = new QFormLayout(group);
  form->setVerticalSpacing(10);
  form->addRow(tr("Name"), nameEdit);
  form->addRow(tr("Species"), speciesEdit);
  form->addRow(tr("Genotype"), genotypeEdit);
  form->addRow(tr("Age"), ageEdit);
  form->addRow(tr("Leaf group"), leafGroupEdit);
  form->addRow(tr("Growth conditions"), growthConditionEdit);
  form->addRow(venationTypeDialog);
  form->addRow(tr("Save as"), saveAsButton);
  form->addRow(outputPathEdit);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(group, 1);
  layout->addWidget(doneButton);
}

QString NewProjectDialog::getName() const { return nameEdit->text(); }
QString NewProjectDialog::getSpecies() const { return speciesEdit->text(); }
QString NewProjectDialog::getGenotype() const { return genotypeEdit->text(); }
QString NewProjectDialog::getAge() const { return ageEdit->text(); }
QString NewProjectDialog::getGroupLeaf() const { return leafGroupEdit->text(); }
QString NewProjectDialog::getGrowthCondition() const { return growthConditionEdit->text(); }
// Reads the field and not outputPath, so a folder typed after choosing one is the one that counts.
QString NewProjectDialog::getOutputPath() const { return outputPathEdit->text(); }
VenationTypeValue NewProjectDialog::getVenationType() const {
  return venationTypeDialog->getVenationType();
}

void NewProjectDialog::setName(const QString& text) { nameEdit->setText(text); }
void NewProjectDialog::setSpecies(const QString& text) { speciesEdit->setText(text); }
void NewProjectDialog::setGenotype(const QString& text) { genotypeEdit->setText(text); }
void NewProjectDialog::setAge(const QString& text) { ageEdit->setText(text); }
void NewProjectDialog::setGroupLeaf(const QString& text) { leafGroupEdit->setText(text); }
void NewProjectDialog::setGrowthCondition(const QString& text) {
  growthConditionEdit->setText(text);
}
void NewProjectDialog::setVenationType(const VenationTypeValue& value) {
  venationTypeDialog->setVenationType(value);
}

// Checks in a fixed order and reports only the first problem: with folder and name both empty, the
// message is about the folder, and the name is named on the next try.
QString NewProjectDialog::problem() const {
  if (getOutputPath().isEmpty()) return tr("Choose the folder of the project.");
  if (!ProjectFile::isPlainName(getName()))
    return tr("The name is the project file's name: it may not be empty nor hold \"/\" or \"..\".");
  // The labels are kept untranslated and go through tr() only when a message is built. Name and
  // folder are checked again here because the tests above don't cover the characters that a
  // project file can't store.
  const std::pair<const char*, QString> fields[] = {{"Name", getName()},
                                                    {"Species", getSpecies()},
                                                    {"Genotype", getGenotype()},
                                                    {"Age", getAge()},
                                                    {"Leaf group", getGroupLeaf()},
                                                    {"Growth conditions", getGrowthCondition()},
                                                    {"Folder", getOutputPath()}};
  for (const auto& [label, text] : fields)
    if (!ProjectFile::isStorable(text))
      return tr("%1 may not hold a double quote, a tab or a line break.").arg(tr(label));
  return QString();
}

// Cancelling leaves both outputPath and the field as they were.
void NewProjectDialog::pathChooser() {
  QFileDialog dialog(nullptr);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    outputPath = dialog.selectedFiles().front();
    if (!outputPath.isEmpty()) outputPathEdit->setText(outputPath);
  }
  // Enabled even after a cancel, because the folder may be typed instead; an empty folder is still
  // caught by problem() when "Done" is clicked.
  doneButton->setEnabled(true);
}

// The form stays open after the warning with its entries untouched, so the user can correct them
// and click again.
void NewProjectDialog::acceptIfComplete() {
  const QString text = problem();
  if (text.isEmpty())
    accept();
  else
    QMessageBox::warning(this, tr("New project"), text);
}
