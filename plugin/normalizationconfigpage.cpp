/*
 * Lays out the normalization page and keeps its choices consistent: resampling landmarks, one of
 * four classifying methods, a neighbor rank and an output folder. The four method editors sit in
 * pairs in two outer boxes, bins and moving averages. Two levels of exclusion work together:
 * checking an outer box unchecks the other, and clicking a method unchecks the other three and
 * enables the process button. Values pass straight between the caller and the editors, while the
 * landmark flags and the output folder are held in the page as well.
 */
#include "plugin/normalizationconfigpage.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "plugin/fileclasseseditor.h"
#include "plugin/helpbrowser.h"
#include "plugin/homogeneousclasseseditor.h"
#include "plugin/leafresamplingeditor.h"
#include "plugin/pagewidgets.h"
#include "plugin/slidingaveragingeditor.h"
#include "plugin/slidingaveragingfileeditor.h"

namespace {

// Making a group box checkable also checks it, so the check is removed explicitly. While a box is
// unchecked, Qt disables the widgets inside it, which keeps the methods of an unchosen family out
// of reach.
QGroupBox* checkableBox(const QString& title, const char* name, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  box->setCheckable(true);
  box->setChecked(false);
  return box;
}

}  // namespace

NormalizationConfigPage::NormalizationConfigPage(QWidget* parent) : QWidget(parent) {
  auto* frame = new QGroupBox(this);
  helpBrowser = new QTextBrowser(frame);
  helpBrowser->setObjectName("normalizationHelpView");
  helpBrowser->setFixedHeight(250);
  helpBrowser->setSource(QUrl("qrc:/html/normalization.html"));
  auto* helpButton = new QPushButton(QIcon(":/images/helpButton.png"), tr("Help"), frame);
  helpButton->setObjectName("helpButton");
  helpButton->setShortcut(QKeySequence(tr("F1")));
  resamplingEditor = new LeafResamplingEditor(frame);

  auto* methodsBox = new QGroupBox(tr("2: Normalization Methods"), frame);
  binsBox = checkableBox(tr("Based on bins"), "basedOnBinsBox", methodsBox);
  movingBox = checkableBox(tr("Moving Averaging"), "movingAveragingBox", methodsBox);
  homogeneousEditor = new HomogeneousClassesEditor(binsBox);
  homogeneousEditor->setObjectName("automaticBinsEditor");
  fileEditor = new FileClassesEditor(binsBox);
  fileEditor->setObjectName("userBinsEditor");
  slidingEditor = new SlidingAveragingEditor(movingBox);
  slidingEditor->setObjectName("movingAveragesEditor");
  slidingFileEditor = new SlidingAveragingFileEditor(movingBox);
  slidingFileEditor->setObjectName("targetLengthsEditor");
  rankSpinBox = new QSpinBox(movingBox);
  rankSpinBox->setObjectName("knnRankSpinBox");
  // The rank starts at 2, the lowest value allowed. The upper limit is Qt's default of 99 until
  // setMaxKnnRank is called.
  rankSpinBox->setMinimum(2);
  rankSpinBox->setSingleStep(1);
  rankSpinBox->setAlignment(Qt::AlignRight);

  auto* outputBox = new QGroupBox(tr("3: Output path"), this);
  outputEdit = new QLineEdit(outputBox);
  outputEdit->setObjectName("normalizationOutputEdit");
  // Not for typing: the text changes only through setPath and dirSelection.
  outputEdit->setEnabled(false);
  dirButton = PageWidgets::directoryButton("normalizationDirectoryButton", tr("Change directory"),
                                           outputBox);
  processButton = new QPushButton(QIcon(":/images/processIcon.png"), tr("&Process"), this);
  processButton->setObjectName("processNormalizationButton");
  processButton->setIconSize(QSize(32, 32));
  // Off until a method is checked by a click; see methodClicked.
  processButton->setEnabled(false);

  auto* helpColumn = new QVBoxLayout;
  helpColumn->setContentsMargins(5, 5, 5, 5);
  helpColumn->setSpacing(5);
  helpColumn->addWidget(helpBrowser);
  helpColumn->addWidget(helpButton);
  auto* binsLayout = new QFormLayout(binsBox);
  binsLayout->addRow(homogeneousEditor);
  binsLayout->addRow(fileEditor);
  // The rank row stands above both moving average editors and is part of neither, so it keeps its
  // value when the user changes between them.
  auto* rankRow = new QHBoxLayout;
  rankRow->addWidget(new QLabel(tr("neighbor rank :"), movingBox));
  rankRow->addWidget(rankSpinBox);
  auto* movingLayout = new QVBoxLayout(movingBox);
  movingLayout->addLayout(rankRow);
  movingLayout->addWidget(slidingEditor);
  movingLayout->addWidget(slidingFileEditor);
  auto* methodsLayout = new QHBoxLayout(methodsBox);
  methodsLayout->addWidget(binsBox);
  methodsLayout->addWidget(movingBox);
  auto* frameLayout = new QFormLayout(frame);
  frameLayout->setVerticalSpacing(5);
  frameLayout->addRow(helpColumn);
  frameLayout->addRow(resamplingEditor);
  frameLayout->addRow(methodsBox);
  auto* outputLayout = new QGridLayout(outputBox);
  outputLayout->addWidget(outputEdit, 1, 0);
  outputLayout->addWidget(dirButton, 1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(outputBox, 1);
  bottom->addWidget(processButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addStretch(1);
  layout->addLayout(bottom);

  connect(helpButton, &QPushButton::clicked, this, &NormalizationConfigPage::help);
  // The method editors are connected through clicked, not toggled: methodClicked calls setChecked
  // on all four, and with toggled each of those changes would call it again and could disable the
  // process button.
  connect(homogeneousEditor, &QGroupBox::clicked, this,
          &NormalizationConfigPage::changedStateHomogeneous);
  connect(fileEditor, &QGroupBox::clicked, this, &NormalizationConfigPage::changedStateFile);
  connect(slidingEditor, &QGroupBox::clicked, this,
          &NormalizationConfigPage::changedStateFloatingState);
  connect(slidingFileEditor, &QGroupBox::clicked, this,
          &NormalizationConfigPage::changedStateFloatingStateFile);
  // The outer boxes use toggled, so the exclusion also holds when a box is checked by code.
  connect(binsBox, &QGroupBox::toggled, this, &NormalizationConfigPage::activeBasedOnBinsGroupBox);
  connect(movingBox, &QGroupBox::toggled, this,
          &NormalizationConfigPage::activeSlidingAveragingGroupBox);
  connect(resamplingEditor, &LeafResamplingEditor::primarySinusCheckBoxChangedState, this,
          &NormalizationConfigPage::primarySinusChecked);
  connect(resamplingEditor, &LeafResamplingEditor::primaryPeakCheckBoxChangedState, this,
          &NormalizationConfigPage::primaryPeaksChecked);
  connect(dirButton, &QToolButton::clicked, this, &NormalizationConfigPage::dirSelection);
  connect(processButton, &QPushButton::clicked, this,
          &NormalizationConfigPage::runNormalizationClicked);
}

// Small stacks get a single class: 9 slices set it to 1, while 10 or more leave the present number
// alone.
void NormalizationConfigPage::setSizeStack(int slices) {
  if (slices < 10) setHomogeneousClasses(1);
}

void NormalizationConfigPage::setHomogeneousClasses(int value) {
  homogeneousEditor->setHomogeneousClasses(value);
}

int NormalizationConfigPage::getHomogeneousClasses() const {
  return homogeneousEditor->getHomogeneousClasses();
}

void NormalizationConfigPage::setSlidingAveringClasses(int value) {
  slidingEditor->setClasses(value);
}

int NormalizationConfigPage::getSlidingAveringClasses() const {
  return slidingEditor->getClasses();
}

// One folder serves as the path of both file editors and as the output folder. A later
// dirSelection changes only the output folder.
void NormalizationConfigPage::setPath(const QString& path) {
  fileEditor->setPath(path);
  slidingFileEditor->setPath(path);
  outputPath = path;
  outputEdit->setText(path);
}

// Both file editors get the same file, whichever method is checked.
void NormalizationConfigPage::setFile(const QString& file) {
  fileEditor->setFile(file);
  slidingFileEditor->setFile(file);
}

QString NormalizationConfigPage::getHomogeneousClassesFile() const { return fileEditor->getFile(); }

QString NormalizationConfigPage::getSlidingAveragingFile() const {
  return slidingFileEditor->getFile();
}

void NormalizationConfigPage::setKnnRank(int value) { rankSpinBox->setValue(value); }

int NormalizationConfigPage::getKnnRank() const { return rankSpinBox->value(); }

// The order of calls matters: a rank above the maximum is cut down to it, so raise the maximum
// before setting a larger rank. A maximum below 2 makes Qt lower the minimum as well.
void NormalizationConfigPage::setMaxKnnRank(int value) { rankSpinBox->setMaximum(value); }

QString NormalizationConfigPage::getOutputPath() const { return outputEdit->text(); }

// Decides from the four method editors alone, not from the outer boxes. The order settles ties:
// the bin file comes before automatic bins, and both before the moving methods. The target length
// file counts only while the plain moving averages are unchecked. MovingAverages is also the
// answer when nothing is checked, so the result alone doesn't show that a method was chosen.
ClassifyingMethod NormalizationConfigPage::getMethodNormalization() const {
  if (fileEditor->isChecked()) return BinExtremityFile;
  if (homogeneousEditor->isChecked()) return AutomaticBins;
  if (!slidingEditor->isChecked() && slidingFileEditor->isChecked()) return TargetLengthsFile;
  return MovingAverages;
}

void NormalizationConfigPage::help() {
  HelpBrowser::showPage("qrc:/html/index.html#normalization");
}

// Unchecking the clicked editor leaves the others as they are and disables the process button.
void NormalizationConfigPage::methodClicked(QGroupBox* editor, bool checked) {
  if (checked) {
    // The element type is spelled out because the four pointers have different classes, from which
    // the list's type could not be deduced.
    for (QGroupBox* other : std::initializer_list<QGroupBox*>{homogeneousEditor, fileEditor,
                                                              slidingEditor, slidingFileEditor})
      other->setChecked(other == editor);
  }
  processButton->setEnabled(checked);
}

void NormalizationConfigPage::changedStateHomogeneous(bool checked) {
  methodClicked(homogeneousEditor, checked);
}

void NormalizationConfigPage::changedStateFile(bool checked) { methodClicked(fileEditor, checked); }

void NormalizationConfigPage::changedStateFloatingState(bool checked) {
  methodClicked(slidingEditor, checked);
}

void NormalizationConfigPage::changedStateFloatingStateFile(bool checked) {
  methodClicked(slidingFileEditor, checked);
}

// Unchecking the other box emits its toggled(false), which ends at the first line of the other
// slot, so the two don't call each other endlessly. Unchecking a box doesn't check the other, so
// both may be off.
void NormalizationConfigPage::activeBasedOnBinsGroupBox(bool checked) {
  if (!checked) return;
  binsBox->setChecked(true);
  movingBox->setChecked(false);
}

void NormalizationConfigPage::activeSlidingAveragingGroupBox(bool checked) {
  if (!checked) return;
  movingBox->setChecked(true);
  binsBox->setChecked(false);
}

// Primary peaks depend on the primary sinuses: dropping the sinuses drops the peaks too. Checking
// the sinuses again doesn't bring the peaks back; that takes a new primaryPeaksChecked(true).
void NormalizationConfigPage::primarySinusChecked(bool checked) {
  primarySinus = checked;
  if (!checked) primaryPeaks = false;
}

void NormalizationConfigPage::primaryPeaksChecked(bool checked) { primaryPeaks = checked; }

// A null result keeps the folder held before, and the field is then filled with that one again.
// With no folder at all the field is left alone.
void NormalizationConfigPage::dirSelection() {
  const QString chosen = PageWidgets::chooseDirectory();
  if (!chosen.isNull()) outputPath = chosen;
  if (!outputPath.isEmpty()) outputEdit->setText(outputPath);
}
