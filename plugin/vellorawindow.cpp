/*
 * Guides a leaf analysis through a list of modules, one settings page for each and a progress bar.
 * Choosing a row shows its page and calls makeAction, which checks what the stack must already
 * hold, fills in the page and connects its run signal. That signal starts a run step, which sets
 * up a process from the page and the project fields and hands it to runModule. A project has to be
 * loaded or created first, since this fills the project fields and opens the other rows.
 */
#include "plugin/vellorawindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>
#include <iostream>
#include <vector>

#include "core/exception.h"
#include "core/fileerror.h"
#include "plugin/analysisleaf.h"
#include "plugin/extractcontourconfigpage.h"
#include "plugin/extractcontourprocess.h"
#include "plugin/extractpeaks.h"
#include "plugin/extractpeaksconfigpage.h"
#include "plugin/extractsinusconfigpage.h"
#include "plugin/extractsinuslocalcurvature.h"
#include "plugin/hierarchyarabidoprocess.h"
#include "plugin/hierarchyconfigpage.h"
#include "plugin/hierarchyiterativeprocess.h"
#include "plugin/leafmeasuresconfigpage.h"
#include "plugin/modelsmanager.h"
#include "plugin/nohierarchyprocess.h"
#include "plugin/normalizationconfigpage.h"
#include "plugin/normalizationprocess.h"
#include "plugin/projectloader.h"
#include "plugin/projectloaderconfigpage.h"
#include "stack/framework/zrnstack.h"
#include "stack/framework/zrnstackevent.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

struct Module {
  const char* caption;
  const char* icon;
};

// Read by row number, so the order must match the row constants. Some captions end in a space,
// which runModule trims for its messages.
const Module modules[VelloraWindow::RowCount] = {
    {"Project Manager", ":/images/oakFinal.png"}, {"Extract Contour", ":/images/Segmentation.png"},
    {"Extract Sinus ", ":/images/oakSinus.png"},  {"Extract Tips ", ":/images/oakSinusTips.png"},
    {"Hierarchy", ":/images/hierarchy.png"},      {"Analysis", ":/images/analyse.png"},
    {"Normalization", ":/images/means.png"}};

// What a module needs before its page may be used, and what it says when that is missing.
struct Precondition {
  std::vector<const char*> models;
  const char* title;
  const char* text;
};

// Built on the first call and read by row number. The first two entries are empty, as the project
// and contour steps check no preconditions.
const Precondition& preconditionOf(int row) {
  static const Precondition preconditions[VelloraWindow::RowCount] = {
      {},
      {},
      {{"Petiole", "Contour"},
       "Extract Sinus",
       "After Extract Contour, don't forget draw the blade-petiole junctions"},
      {{"Petiole", "Contour", "Primary Sinus", "Apex"},
       "Extract Peaks",
       "Please run Extract Sinus before Extract Tips"},
      {{"Petiole", "Contour", "Primary Sinus", "Apex", "Primary Peak"},
       "Hierarchy",
       "Please run Extract Sinus and/or Extract Tips before Hierarchy"},
      {{"Petiole", "Contour", "Apex"}, "Analysis", "Please run Extract Sinus before Analysis"},
      {{"Petiole", "Contour", "Apex"},
       "Normalization",
       "Please run Extract Sinus before Normalization"}};
  return preconditions[row];
}

// Name of the property by which hasModule tells an empty placeholder from a real page.
const char* const standInProperty = "velloraStandIn";

// Progress lines go to standard output when there is no display to show the bar.
bool printsProgress() {
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

}  // namespace

// These settings are static, so they belong to all windows: a value stored by a run comes back
// when its page is chosen again, even in a window opened later.
ExtractSinusLocalCurvatureConfig VelloraWindow::__configLCMethod;
HierarchyArabidoConfig VelloraWindow::__configHierarchyArabidoMethod;
HierarchyIterativeConfig VelloraWindow::__configHierarchyIterativeMethod;
NoHierarchyConfig VelloraWindow::__configNoHierarchyMethod;

VelloraWindow::VelloraWindow(QWidget* parent)
    : QDialog(parent),
      contentsWidget(new QListWidget(this)),
      pagesWidget(new QStackedWidget(this)),
      statusBar(nullptr),
      progressBar(nullptr) {
  setObjectName("velloraWindow");
  contentsWidget->setObjectName("contentsWidget");
  contentsWidget->setViewMode(QListView::IconMode);
  contentsWidget->setIconSize(QSize(100, 100));
  contentsWidget->setFixedWidth(150);
  contentsWidget->setSpacing(5);
  contentsWidget->setFrameStyle(QFrame::Raised | QFrame::StyledPanel);
  contentsWidget->setMovement(QListView::Static);
  pagesWidget->setObjectName("pagesWidget");
  pagesWidget->setFrameStyle(QFrame::Raised | QFrame::StyledPanel);

  // One page per row, in row order; a module not built yet has an empty stand-in.
  addPage(projectPage = new ProjectLoaderConfigPage(this));
  addPage(extractContourPage = new ExtractContourConfigPage(this));
  addPage(extractSinusPage = new ExtractSinusConfigPage(this));
  addPage(extractPeaksPage = new ExtractPeaksConfigPage(this));
  addPage(hierarchyPage = new HierarchyConfigPage(this));
  addPage(leafMeasuresPage = new LeafMeasuresConfigPage(this));
  addPage(normalizationPage = new NormalizationConfigPage(this));

  statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName("progressBar");
  progressBar->setFixedWidth(150);
  progressBar->setRange(0, 100);
  auto* quitButton = new QPushButton(QIcon(":/images/exit.png"), tr("&Quit"), this);
  quitButton->setObjectName("quitButton");
  connect(quitButton, &QPushButton::clicked, this, &QWidget::close);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(statusBar);
  bottom->addWidget(progressBar);
  bottom->addWidget(quitButton);
  auto* pagesRow = new QHBoxLayout;
  pagesRow->addWidget(contentsWidget);
  pagesRow->addWidget(pagesWidget, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pagesRow);
  layout->addLayout(bottom);

  adjustSize();
  // Room for the pages' texts and a few module icons.
  resize(size().expandedTo(QSize(820, 660)));
  // Replaces the dialog type with that of a plain window. It is done before the window is shown,
  // because changing the flags hides a visible widget.
  setWindowFlags(Qt::Window);
  // The pages must be in place and the row signal connected, which createIcons does, before the
  // project row becomes current: that first change is what connects the buttons of the project
  // page.
  createIcons();
  contentsWidget->setCurrentRow(ProjectRow);
}

VelloraWindow::~VelloraWindow() = default;

// A null page still takes an index, as a disabled empty widget; leaving it out would shift each
// later page against its row.
void VelloraWindow::addPage(QWidget* modulePage) {
  if (!modulePage) {
    modulePage = new QWidget(this);
    modulePage->setProperty(standInProperty, true);
    modulePage->setEnabled(false);
  }
  pagesWidget->addWidget(modulePage);
}

void VelloraWindow::createIcons() {
  // Where to keep the entry of each row, so that enabledActions can open it later. The project row
  // has no such place, because it is enabled from the start.
  QListWidgetItem** entries[] = {
      nullptr,         &extractContourEntry, &extractSinusEntry, &extractTipsEntry,
      &hierarchyEntry, &analysisEntry,       &normalizationEntry};
  for (int row = 0; row < RowCount; ++row) {
    auto* entry =
        new QListWidgetItem(QIcon(modules[row].icon), modules[row].caption, contentsWidget);
    entry->setTextAlignment(Qt::AlignHCenter);
    // With no flags a row cannot be chosen; it stays so until enabledActions runs.
    entry->setFlags(row == ProjectRow ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    if (entries[row]) *entries[row] = entry;
  }
  // Connected after the rows are filled, so that adding them cannot set off pageChange.
  connect(contentsWidget, &QListWidget::currentItemChanged, this, &VelloraWindow::pageChange);
}

// The row is not checked here and must lie from 0 to below RowCount.
QString VelloraWindow::caption(int row) { return modules[row].caption; }

// Null for a row without a page, which hasModule tests for before it reads the property.
QWidget* VelloraWindow::page(int row) const { return pagesWidget->widget(row); }

bool VelloraWindow::hasModule(int row) const {
  return page(row) && !page(row)->property(standInProperty).toBool();
}

void VelloraWindow::setStack(ZRNStack& value) {
  // Only the address is kept, so the stack must live as long as the steps may use it.
  stack = &value;
  setWindowTitle("Vellora : " + QString::fromStdString(stack->getName()) + " " +
                 QString::fromStdString(stack->getFilename()));
}

void VelloraWindow::setMediator(ZRNRootMediator& value) { mediator = &value; }

void VelloraWindow::enabledActions() {
  // Opens all six rows at once, whatever the stack holds; the models that a module needs are
  // checked when its row is chosen.
  for (QListWidgetItem* entry : {extractContourEntry, extractSinusEntry, extractTipsEntry,
                                 hierarchyEntry, analysisEntry, normalizationEntry})
    entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void VelloraWindow::stackCloseEvent(ZRNStackCloseEvent& event) {
  // An event about another stack leaves this window open.
  if (stack && event.getStack() == stack) close();
}

void VelloraWindow::pageChange(QListWidgetItem* current, QListWidgetItem* previous) {
  // There is no current item when it has been taken away or cleared; the page of the previous one
  // is shown then.
  if (!current) current = previous;
  pagesWidget->setCurrentIndex(contentsWidget->row(current));
  makeAction(contentsWidget->currentRow());
}

void VelloraWindow::makeAction(int row) {
  // Turns away the -1 that currentRow gives when no row is current, before it is used to look up a
  // page.
  if (row < 0 || row >= RowCount) return;
  // Each step connects its page anew, so the connections of an earlier visit go first; otherwise a
  // page visited twice would run its module twice for one click. When the preconditions then fail,
  // the page stays unconnected.
  disconnect(page(row), nullptr, this, nullptr);
  switch (row) {
    case ProjectRow:
      return initializeProjectLoader();
    case ExtractContourRow:
      return initializeExtractContour();
    case ExtractSinusRow:
      return initializeExtractSinus();
    case ExtractTipsRow:
      return initializeExtractPeaks();
    case HierarchyRow:
      return initializeHierarchy();
    case AnalysisRow:
      return initializeLeafMeasures();
    case NormalizationRow:
      return initializeNormalization();
  }
}

void VelloraWindow::initializeProjectLoader() {
  connect(projectPage, &ProjectLoaderConfigPage::newProjectClicked, this,
          &VelloraWindow::runNewProjectLoader);
  connect(projectPage, &ProjectLoaderConfigPage::loadProjectClicked, this,
          &VelloraWindow::runProjectLoader);
}

// The module steps: each module's settings and connection join its step when it is built.
void VelloraWindow::initializeExtractContour() {
  // An image that cannot be read leaves the choice open; the run tells the error.
  ImageColorContent content = NoContent;
  try {
    if (stack) content = stack->colorContent();
  } catch (const Exception&) {
  }
  extractContourPage->setChannel(content);
  // Background and image type return to these values on each visit, so what was chosen on the page
  // before is not kept.
  extractContourPage->setBackground(DarkBackground);
  extractContourPage->setImageType(false);
  connect(extractContourPage, &ExtractContourConfigPage::processExtractContourClicked, this,
          &VelloraWindow::runExtractContour);
}

void VelloraWindow::initializeExtractSinus() {
  // After a failed check the page is disabled and not connected, so it cannot start the module.
  // The later steps follow the same pattern.
  if (!checkPreconditions(ExtractSinusRow)) return;
  extractSinusPage->setConfigLCMethod(__configLCMethod);
  connect(extractSinusPage, &ExtractSinusConfigPage::processExtractSinusClicked, this,
          &VelloraWindow::runExtractSinus);
}

void VelloraWindow::initializeExtractPeaks() {
  if (!checkPreconditions(ExtractTipsRow)) return;
  // Unlike the sinus settings, these two are not remembered: each visit starts again from the
  // maximal curvature and 10.
  extractPeaksPage->setMethodToExtract(MaximalCurvatureMethod);
  extractPeaksPage->setExcludeNeighboorhood(10);
  connect(extractPeaksPage, &ExtractPeaksConfigPage::processExtractPeaksClicked, this,
          &VelloraWindow::runExtractPeaks);
}

void VelloraWindow::initializeHierarchy() {
  if (!checkPreconditions(HierarchyRow)) return;
  // The stored configurations carry their enabled flags along, so the page comes back with the
  // method that ran last.
  hierarchyPage->setConfigHierarchyIterativeMethod(__configHierarchyIterativeMethod);
  hierarchyPage->setConfigHierarchyArabidoMethod(__configHierarchyArabidoMethod);
  hierarchyPage->setConfigNoHierarchyMethod(__configNoHierarchyMethod);
  hierarchyPage->setVenationType(venationType);
  connect(hierarchyPage, &HierarchyConfigPage::processHierarchyClicked, this,
          &VelloraWindow::runHierarchy);
}

void VelloraWindow::initializeLeafMeasures() {
  if (!checkPreconditions(AnalysisRow)) return;
  // Project folder and base name are only proposed to the page; runLeafMeasures reads both back
  // from there.
  leafMeasuresPage->setOutputPath(projectPath);
  leafMeasuresPage->setPrefix(projectBaseName);
  connect(leafMeasuresPage, &LeafMeasuresConfigPage::processLeafMeasuresClicked, this,
          &VelloraWindow::runLeafMeasures);
}

void VelloraWindow::initializeNormalization() {
  if (!checkPreconditions(NormalizationRow)) return;
  // A stack is certain here, since the check fails without one. The proposals come from
  // whole-number division: 10 slices give 5 classes, rank 2 and a highest rank of 3. Up to 4
  // slices the ranks are fixed at 1, because n / 5 would be 0.
  const int n = stack->getNumSlices();
  normalizationPage->setHomogeneousClasses(n <= 1 ? 1 : n / 2);
  normalizationPage->setSlidingAveringClasses(n <= 1 ? 1 : n / 2);
  normalizationPage->setSizeStack(n);
  normalizationPage->setPath(projectPath);
  normalizationPage->setFile(QString());
  normalizationPage->setKnnRank(n > 4 ? n / 5 : 1);
  normalizationPage->setMaxKnnRank(n > 4 ? n / 3 : 1);
  connect(normalizationPage, &NormalizationConfigPage::runNormalizationClicked, this,
          &VelloraWindow::runNormalization);
}

void VelloraWindow::runLeafMeasures() {
  AnalysisLeaf process;
  process.setOutputPath(leafMeasuresPage->getOutputPath());
  process.setPrefix(leafMeasuresPage->getPrefix());
  process.setProjectPath(projectPath);
  // No test for a null stack: the step is connected only after checkPreconditions has found its
  // models in the stack.
  process.setStack(*stack);
  process.setProgressBar(*progressBar);
  process.setSpecie(species);
  process.setGenotype(genotype);
  process.setAge(age);
  process.setLeafGroup(leafGroup);
  process.setGrowthConditions(growthCondition);
  process.setVenationType(venationType);
  // The lambda refers to the local process, which works because runModule calls it before it
  // returns.
  runModule(AnalysisRow, process, [&] { process.run(); });
}

void VelloraWindow::runNormalization() {
  // The settings are gathered from the page into one value, with paths as standard strings, and
  // passed to run; stack, progress bar and venation type are set on the process itself.
  NormalizationProcess::Settings settings;
  settings.sinuses = normalizationPage->getPrimarySinusCheck();
  settings.peaks = normalizationPage->getPrimaryPeaksCheck();
  settings.bins = normalizationPage->getHomogeneousClasses();
  settings.averages = normalizationPage->getSlidingAveringClasses();
  settings.rank = normalizationPage->getKnnRank();
  settings.binFile = normalizationPage->getHomogeneousClassesFile().toStdString();
  settings.targetFile = normalizationPage->getSlidingAveragingFile().toStdString();
  settings.outputPath = normalizationPage->getOutputPath().toStdString();
  settings.method = normalizationPage->getMethodNormalization();
  NormalizationProcess process;
  process.setStack(*stack);
  process.setProgressBar(*progressBar);
  process.setVenationType(venationType);
  runModule(NormalizationRow, process, [&] { process.run(settings); });
}

void VelloraWindow::runProjectLoader() {
  if (!stack) return;
  ProjectLoader loader;
  loader.setStack(*stack);
  // Nothing is copied until both project and calibration have succeeded, so a false result leaves
  // the fields, the path on the page and the rows as they were.
  if (!loader.loadProject() || !loader.loadCalibration()) return;
  venationType = loader.getVenationType();
  projectPath = loader.getPath();
  projectBaseName = loader.getName();
  projectPage->setPath(loader.getFileName());
  projectName = loader.getProjectName();
  species = loader.getSpecies();
  genotype = loader.getGenotype();
  age = loader.getAge();
  growthCondition = loader.getGrowthCondition();
  leafGroup = loader.getLeafGroup();
  enabledActions();
}

void VelloraWindow::runNewProjectLoader() {
  if (!stack) return;
  ProjectLoader loader;
  loader.setStack(*stack);
  // The calibration is asked for only once the new project exists, and the rows open only after
  // both.
  if (!loader.newProject() || !loader.setFileCalibration()) return;
  projectPath = loader.getPath();
  projectBaseName = loader.getName();
  venationType = loader.getVenationType();
  species = loader.getSpecies();
  genotype = loader.getGenotype();
  age = loader.getAge();
  growthCondition = loader.getGrowthCondition();
  leafGroup = loader.getLeafGroup();
  projectPage->setPath(loader.getFileName());
  enabledActions();
}

void VelloraWindow::runExtractContour() {
  if (!stack) return;
  ExtractContourProcess process;
  process.setStack(*stack);
  process.setProgressBar(*progressBar);
  // Read when the run is asked for, so the process gets what the page holds at that moment.
  process.setChannel(extractContourPage->getChannel());
  process.setBackground(extractContourPage->getBackground());
  process.setFidelity(extractContourPage->getFidelityValue());
  process.setImageType(extractContourPage->getImageType());
  runModule(ExtractContourRow, process, [&] { process.run(); });
}

void VelloraWindow::runExtractSinus() {
  if (!stack) return;
  // Stored before the run, so the settings are remembered even if the module stops with an error.
  __configLCMethod = extractSinusPage->getConfigLCMethod();
  ExtractSinusLocalCurvature process;
  process.setStack(*stack);
  process.setNeigbourhood(__configLCMethod.getNeigbourhood());
  process.setThresholds4Sinus(__configLCMethod.getCurvatureAngle());
  process.setProgressBar(*progressBar);
  runModule(ExtractSinusRow, process, [&] { process.run(); });
}

void VelloraWindow::runExtractPeaks() {
  if (!stack) return;
  ExtractPeaks process;
  process.setStack(*stack);
  process.setMethodToExtract(extractPeaksPage->getMethodToExtract());
  process.setExcludeNeighbourhood(extractPeaksPage->getExcludeNeighboorhood());
  // Comes from the project fields, not from this page.
  process.setVenationType(venationType);
  process.setProgressBar(*progressBar);
  runModule(ExtractTipsRow, process, [&] { process.run(); });
}

void VelloraWindow::runHierarchy() {
  if (!stack) return;
  // The tests read the page and not the stored configurations, because each hierarchy step clears
  // the stored enabled flags. They are not alternatives: if the page had several methods enabled,
  // these would run one after the other in this order.
  if (hierarchyPage->getConfigNoHierarchyMethod().isSettingsEnabled()) runNoHierrachy();
  if (hierarchyPage->getConfigHierarchyIterativeMethod().isSettingsEnabled())
    runHierarchyIterative();
  if (hierarchyPage->getConfigHierarchyArabidoMethod().isSettingsEnabled())
    runHierarchyArabidoMethod();
}

// Each hierarchy step calls this first and then copies its own configuration from the page, so
// only the method being run stays enabled in the stored settings.
void VelloraWindow::disableHierarchyMethods() {
  __configNoHierarchyMethod.setSettingsEnabled(false);
  __configHierarchyIterativeMethod.setSettingsEnabled(false);
  __configHierarchyArabidoMethod.setSettingsEnabled(false);
}

void VelloraWindow::runNoHierrachy() {
  disableHierarchyMethods();
  __configNoHierarchyMethod = hierarchyPage->getConfigNoHierarchyMethod();
  NoHierarchyProcess process;
  process.setStack(*stack);
  process.setProgressBar(*progressBar);
  runModule(HierarchyRow, process, [&] { process.run(); });
}

void VelloraWindow::runHierarchyIterative() {
  // The order matters: clearing the flags after the copy below would switch off the very method
  // that is about to run.
  disableHierarchyMethods();
  __configHierarchyIterativeMethod = hierarchyPage->getConfigHierarchyIterativeMethod();
  HierarchyIterativeProcess process;
  process.setStack(*stack);
  process.setTolerance(__configHierarchyIterativeMethod.getTolerance());
  process.setProgressBar(*progressBar);
  runModule(HierarchyRow, process, [&] { process.run(); });
}

void VelloraWindow::runHierarchyArabidoMethod() {
  disableHierarchyMethods();
  __configHierarchyArabidoMethod = hierarchyPage->getConfigHierarchyArabidoMethod();
  HierarchyArabidoProcess process;
  process.setStack(*stack);
  // The limits are taken from the copy just stored, so the run and the next visit to the page use
  // the same values.
  process.setLimitAngle(__configHierarchyArabidoMethod.getAngleLimit());
  process.setEnableDistalTeeth(__configHierarchyArabidoMethod.getEnabledDistalTeeth());
  process.setProgressBar(*progressBar);
  runModule(HierarchyRow, process, [&] { process.run(); });
}

// A negative index means that the stack has no model of that name; without a stack no model counts
// as present.
bool VelloraWindow::verifiedModel(const std::string& name) const {
  return stack && stack->findModel(name) >= 0;
}

// A lower bound: an item larger than n passes as well.
bool VelloraWindow::verifiedSizeModelContours(const std::string& name, int n) {
  return verifiedSizeModel(name, n, false);
}

// An exact size: both smaller and larger items fail.
bool VelloraWindow::verifiedSizeModelPetiole(const std::string& name, int n) {
  return verifiedSizeModel(name, n, true);
}

// Each slice needs at least one item of the named model, and all its items of that model must have
// the right size. For n = 5 a contour of size 8 passes and one of 4 fails; for n = 2 a petiole of
// 3 fails. The first failing slice is named in a warning and ends the search, and a stack with no
// slices passes. The stack must be set.
bool VelloraWindow::verifiedSizeModel(const std::string& name, int n, bool exact) {
  for (int i = 0; i < stack->getNumSlices(); ++i) {
    const StackSlice& slice = *stack->getSlice(i);
    bool found = false, passes = true;
    for (int k = 0; k < slice.getNumItems() && passes; ++k) {
      const ModelItem& item = *slice.getItem(k);
      // Items with no model or with another one have no say in the result.
      if (!item.getModel() || item.getModel()->getName() != name) continue;
      found = true;
      passes = exact ? item.getSize() == n : item.getSize() >= n;
    }
    if (!found || !passes) {
      QMessageBox::warning(
          this, "Warning",
          QString::fromStdString("Missing " + name + " in slice number :" + slice.getName()));
      return false;
    }
  }
  return true;
}

bool VelloraWindow::checkPreconditions(int row) {
  const Precondition& precondition = preconditionOf(row);
  bool hold = true;
  for (const char* model : precondition.models) hold = hold && verifiedModel(model);
  // Sizes are checked only once the models are known to exist, because verifiedSizeModel uses the
  // stack without a test. A missing model therefore brings one warning, while a wrong size brings
  // two: the slice's, then the module's own.
  hold = hold && verifiedSizeModelContours("Contour", 5) && verifiedSizeModelPetiole("Petiole", 2);
  // This also turns a page back on that an earlier failed check had disabled.
  page(row)->setEnabled(hold);
  if (!hold) QMessageBox::warning(this, precondition.title, precondition.text);
  return hold;
}

// Calls the module at once and stays until it ends. An exception derived from Exception or
// std::exception becomes a message box here instead of leaving through the event loop; the process
// itself is asked only for the name of its current slice.
void VelloraWindow::runModule(int row, const ModelsManager& process,
                              const std::function<void()>& run) {
  const QString module = caption(row).trimmed();
  // Stays empty when a display shows the bar; disconnecting an empty connection does nothing.
  QMetaObject::Connection progress;
  if (printsProgress())
    progress = connect(progressBar, &QProgressBar::valueChanged, this, [&](int value) {
      // Asked for at each change of the bar, as the slice moves on during the run. A line reads
      // "Extract Contour: 40% (leaf)", or "Extract Contour: 40%" while no slice is named.
      const QString slice = process.getCurrentSliceName();
      std::cout << module.toStdString() << ": " << value << "%"
                << (slice.isEmpty() ? "" : " (" + slice.toStdString() + ")") << std::endl;
    });
  QString failure, details;
  try {
    run();
  } catch (const Exception& error) {
    failure = QString::fromStdString(error.getWhat());
    // A file that cannot be read or written is named.
    const auto* file = dynamic_cast<const FileError*>(&error);
    if (file && !file->getFilename().empty())
      failure += QString(" (%1)").arg(QString::fromStdString(file->getFilename()));
    details = QString::fromStdString(error.callStack());
  } catch (const std::exception& error) {
    failure = QString::fromLocal8Bit(error.what());
  }
  // The progress lambda refers to locals of this call, so the connection must end before the
  // function does; both handlers lead here.
  disconnect(progress);
  // Null means that nothing was thrown. An exception with an empty message gives an empty text
  // that is not null, so it is still reported.
  if (failure.isNull()) return;
  // Still the slice at which the process stopped, since the caller keeps the process alive until
  // this function returns.
  const QString slice = process.getCurrentSliceName();
  QMessageBox box(QMessageBox::Critical, module,
                  slice.isEmpty() ? tr("%1 stopped:\n%2").arg(module, failure)
                                  : tr("%1 stopped on slice %2:\n%3").arg(module, slice, failure),
                  QMessageBox::Ok, this);
  // The call stack goes into the box's expandable details, apart from the message, and only an
  // Exception supplies one.
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}
