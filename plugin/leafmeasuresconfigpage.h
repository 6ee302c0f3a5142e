// The "Analysis" page of the main window: the module's short help, the prefix of the two
// measurement tables (locked until its pencil button is pressed) and their output folder
// (changed only through the folder dialog), and "Process", which emits
// processLeafMeasuresClicked. The window fills the prefix and folder from the project each
// time the page is selected.
#pragma once

#include <QString>

#include "plugin/moduleconfigpage.h"

class QLineEdit;
class QToolButton;

class LeafMeasuresConfigPage : public ModuleConfigPage {
  Q_OBJECT

 public:
  explicit LeafMeasuresConfigPage(QWidget* parent = nullptr);

  // The output path edit's text.
  QString getOutputPath() const;
  void setOutputPath(const QString& path);
  // The prefix edit's text, so a prefix the user typed is the one used.
  QString getPrefix() const;
  void setPrefix(const QString& text);

 Q_SIGNALS:
  void processLeafMeasuresClicked();

 public Q_SLOTS:
  // Unlocks the prefix edit, or locks it again.
  void changePrefixClicked();
  // A folder dialog; an accepted folder becomes the output path. A non-empty output path
  // enables Process and is shown, whether the dialog was accepted or not.
  void dirSelection();

 private:
  QToolButton* dirButton;
  QToolButton* prefixButton;
  QString outputPath;
  QString prefix;
  QLineEdit* prefixEdit;
  QLineEdit* outputPathEdit;
};
