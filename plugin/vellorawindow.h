// The Vellora main window: a non-modal dialog with the seven modules as icons beside a stack of
// their pages, a status bar, a progress bar and a quit button. Only the project entry can be
// chosen until a project has been created or opened. Each time an entry becomes current the
// window runs that module's selection step: it disconnects the page from the window, checks
// the module's preconditions (rows 2 to 6), hands the page its settings and connects its process
// signal again; the module's slot then builds its process, gives it the stack, the progress bar
// and the settings, and runs it to the end, telling an error that escapes it in a message box
// that names the module and the slice. Without a display (offscreen) the window also prints a
// line on standard output for each step of a module's progress.
//
// How a module joins: its page is made in the constructor at its row (addPage) and kept in its
// field; its selection step initialize...() runs checkPreconditions(row) first where the row has
// preconditions, then hands the page its settings and connects the page's process signal to the
// module's slot; the slot runs its process through runModule(row, process, ...). A row without a
// module shows an empty, disabled page. The process-wide default settings of the sinus and
// hierarchy methods join as static members of this class with their modules.
//
// As an event client it closes itself when its own stack is closed. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "plugin/extractsinuslocalcurvatureconfig.h"
#include "plugin/hierarchyarabidoconfig.h"
#include "plugin/hierarchyiterativeconfig.h"
#include "plugin/nohierarchyconfig.h"
#include "plugin/venationtypevalue.h"
#include "stack/framework/zrneventclient.h"

class ExtractContourConfigPage;
class ExtractPeaksConfigPage;
class ExtractSinusConfigPage;
class HierarchyConfigPage;
class ModelsManager;
class ProjectLoaderConfigPage;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QStackedWidget;
class QStatusBar;
class ZRNRootMediator;
class ZRNStack;

class VelloraWindow : public QDialog, public ZRNEventClient {
  Q_OBJECT

 public:
  // The rows of the module list, in order.
  enum Row {
    ProjectRow,
    ExtractContourRow,
    ExtractSinusRow,
    ExtractTipsRow,
    HierarchyRow,
    AnalysisRow,
    NormalizationRow,
    RowCount
  };

  explicit VelloraWindow(QWidget* parent = nullptr);
  ~VelloraWindow() override;

  // Keeps the stack and titles the window "Vellora : ", its name, a blank and its file name.
  void setStack(ZRNStack& value);
  // Kept, never read.
  void setMediator(ZRNRootMediator& value);
  // Makes the six module entries after the project's selectable and enabled.
  void enabledActions();

  // The caption of a row as the list shows it ("Extract Sinus " ends with a blank).
  static QString caption(int row);
  // Whether the row's module is built (its page is no empty stand-in).
  bool hasModule(int row) const;
  QWidget* page(int row) const;

  // The open project's values, as the window hands them to the modules.
  VenationTypeValue getVenationType() const { return venationType; }
  const QString& getProjectPath() const { return projectPath; }
  const QString& getProjectBaseName() const { return projectBaseName; }
  const QString& getProjectName() const { return projectName; }
  const QString& getSpecies() const { return species; }
  const QString& getGenotype() const { return genotype; }
  const QString& getAge() const { return age; }
  const QString& getGrowthCondition() const { return growthCondition; }
  const QString& getLeafGroup() const { return leafGroup; }

  // The process-wide default settings of the hierarchy methods, handed to the hierarchy page at
  // its selection and stored back by the method's slot; at most one of them is enabled.
  static HierarchyArabidoConfig __configHierarchyArabidoMethod;
  static HierarchyIterativeConfig __configHierarchyIterativeMethod;
  static NoHierarchyConfig __configNoHierarchyMethod;

  // Closes the window when the event's stack is its own.
  void stackCloseEvent(ZRNStackCloseEvent& event) override;
  // The title keeps the name it was given.
  void stackNameEvent(ZRNStackNameEvent&) override {}

  // The last settings of the sinus method, from the plug-in's loading on.
  static ExtractSinusLocalCurvatureConfig __configLCMethod;

 public Q_SLOTS:
  // The list's current entry changed: shows the page of the new entry (of the previous one
  // when there is none) and runs the selection step of the current row.
  void pageChange(QListWidgetItem* current, QListWidgetItem* previous);
  void runProjectLoader();
  void runNewProjectLoader();
  void runExtractContour();
  void runExtractSinus();
  void runExtractPeaks();
  // Runs the hierarchy method that is on in the page, if any.
  void runHierarchy();
  // Each stores the page's settings of its method as the only enabled default and runs it.
  void runNoHierrachy();
  void runHierarchyIterative();
  void runHierarchyArabidoMethod();

 protected:
  // Whether the stack has a model of exactly that name.
  bool verifiedModel(const std::string& name) const;
  // Whether every slice holds an item of the model and no such item has fewer than n points
  // (Contours), respectively every such item exactly n points (Petiole); otherwise a "Warning"
  // box names the first slice that fails.
  bool verifiedSizeModelContours(const std::string& name, int n);
  bool verifiedSizeModelPetiole(const std::string& name, int n);
  // The precondition half of a selection step of rows 2 to 6: the row's models must exist and
  // every slice hold a contour of at least 5 points and exactly 2 petiole points. Enables the
  // page when they hold; otherwise disables it and shows the module's warning.
  bool checkPreconditions(int row);
  // Runs a module's process; an error escaping it (the system's or a standard exception) is
  // told in a message box titled with the module's caption, naming the process's current slice.
  void runModule(int row, const ModelsManager& process, const std::function<void()>& run);

 private:
  // Puts the page at the next row; none stands for an empty, disabled page.
  void addPage(QWidget* modulePage);
  void createIcons();
  // The selection step dispatcher; rows outside 0 to 6 do nothing.
  void makeAction(int row);
  void initializeProjectLoader();
  void initializeExtractContour();
  void initializeExtractSinus();
  void initializeExtractPeaks();
  void initializeHierarchy();
  void initializeLeafMeasures();
  void initializeNormalization();
  // Switches every hierarchy method's default off.
  static void disableHierarchyMethods();
  // Shared by both size checks: whether every item of the model on every slice passes.
  bool verifiedSizeModel(const std::string& name, int n, bool exact);

  QListWidget* contentsWidget;
  QStackedWidget* pagesWidget;
  QStatusBar* statusBar;
  QProgressBar* progressBar;
  QListWidgetItem* extractContourEntry = nullptr;
  QListWidgetItem* extractSinusEntry = nullptr;
  QListWidgetItem* extractTipsEntry = nullptr;
  QListWidgetItem* hierarchyEntry = nullptr;
  QListWidgetItem* analysisEntry = nullptr;
  QListWidgetItem* normalizationEntry = nullptr;
  // The module pages; each is an empty stand-in until its module is built.
  ExtractContourConfigPage* extractContourPage = nullptr;
  ExtractSinusConfigPage* extractSinusPage = nullptr;
  ExtractPeaksConfigPage* extractPeaksPage = nullptr;
  HierarchyConfigPage* hierarchyPage = nullptr;
  QWidget* leafMeasuresPage = nullptr;
  QWidget* normalizationPage = nullptr;
  ProjectLoaderConfigPage* projectPage = nullptr;
  ZRNStack* stack = nullptr;
  ZRNRootMediator* mediator = nullptr;
  VenationTypeValue venationType = VenationPinnate;
  QString projectName;
  QString projectBaseName;
  QString projectPath;
  QString species;
  QString genotype;
  QString age;
  QString growthCondition;
  QString leafGroup;
};
