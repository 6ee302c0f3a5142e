// The "Normalization" page of the main window: which landmarks split the blades before their
// resampling, one of four methods (automatic bins, a bin-extremity file, automatic moving
// averages, a target-lengths file) with the numbers and files they need, the neighbour rank of
// the moving averages and the output folder. "Process", enabled while one method editor is
// checked, emits runNormalizationClicked; the window reads the settings through the getters.
// Checking a method editor unchecks the other three; checking one of the two method boxes
// unchecks the other, leaving the editors inside as they were.
#pragma once

#include <QString>
#include <QWidget>

#include "plugin/classifyingmethod.h"

class FileClassesEditor;
class HomogeneousClassesEditor;
class LeafResamplingEditor;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextBrowser;
class QToolButton;
class SlidingAveragingEditor;
class SlidingAveragingFileEditor;

class NormalizationConfigPage : public QWidget {
  Q_OBJECT

 public:
  explicit NormalizationConfigPage(QWidget* parent = nullptr);

  // Sets the number of bins to 1 below 10 slices.
  void setSizeStack(int slices);
  void setHomogeneousClasses(int value);
  int getHomogeneousClasses() const;
  void setSlidingAveringClasses(int value);
  int getSlidingAveringClasses() const;
  // The start folder of both file editors, the output path and its line edit.
  void setPath(const QString& path);
  // The text of both file editors.
  void setFile(const QString& file);
  QString getHomogeneousClassesFile() const;
  QString getSlidingAveragingFile() const;
  bool getPrimarySinusCheck() const { return primarySinus; }
  bool getPrimaryPeaksCheck() const { return primaryPeaks; }
  void setKnnRank(int value);
  int getKnnRank() const;
  void setMaxKnnRank(int value);
  QString getOutputPath() const;
  // 2 with the user-defined bins checked, else 0 with the automatic bins, else 3 with the
  // target lengths and not the automatic averages, else 1.
  ClassifyingMethod getMethodNormalization() const;

 Q_SIGNALS:
  void runNormalizationClicked();

 public Q_SLOTS:
  // The manual at the normalisation section.
  void help();
  // A clicked method editor: checked, it unchecks the other three and enables Process;
  // unchecked, it disables Process.
  void changedStateHomogeneous(bool checked);
  void changedStateFile(bool checked);
  void changedStateFloatingState(bool checked);
  void changedStateFloatingStateFile(bool checked);
  // A method box checked unchecks the other one.
  void activeBasedOnBinsGroupBox(bool checked);
  void activeSlidingAveragingGroupBox(bool checked);
  void primarySinusChecked(bool checked);
  void primaryPeaksChecked(bool checked);
  // A folder dialog; an accepted folder becomes the output path, which the line edit shows.
  void dirSelection();

 private:
  void methodClicked(QGroupBox* editor, bool checked);

  bool primarySinus = false;
  bool primaryPeaks = false;
  QPushButton* processButton;
  QLineEdit* outputEdit;
  QToolButton* dirButton;
  QString outputPath;
  QTextBrowser* helpBrowser;
  LeafResamplingEditor* resamplingEditor;
  QGroupBox* binsBox;
  QGroupBox* movingBox;
  HomogeneousClassesEditor* homogeneousEditor;
  FileClassesEditor* fileEditor;
  SlidingAveragingEditor* slidingEditor;
  SlidingAveragingFileEditor* slidingFileEditor;
  QSpinBox* rankSpinBox;
};
