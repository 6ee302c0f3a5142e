// The layout shared by the module pages: a frame that holds the module's short help page above
// a "Help" button and then the module's settings, a stretch, and below the frame a "&Process"
// button on the right. A page lays out its frame itself, with helpColumn() as its first row,
// and re-emits the process button's click as its own signal. The help button opens the full
// manual at the module's anchor.
#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

class ModuleConfigPage : public QWidget {
  Q_OBJECT

 public Q_SLOTS:
  // The manual at the module's anchor.
  void help();

 protected:
  // helpPage: the module's short page ("qrc:/html/extractContour.html"); manualPage: the
  // manual at its anchor ("qrc:/html/index.html#extractcontour").
  ModuleConfigPage(const QString& helpPage, const QString& manualPage, QWidget* parent);

  QGroupBox* frame() const { return frameBox; }
  // The help text above the help button, for the frame's layout to take once.
  QVBoxLayout* helpColumn() const { return helpBox; }
  QPushButton* processButton() const { return process; }

 private:
  QString manual;
  QGroupBox* frameBox;
  QTextBrowser* helpText;
  QPushButton* helpButton;
  QPushButton* process;
  QVBoxLayout* helpBox;
};
