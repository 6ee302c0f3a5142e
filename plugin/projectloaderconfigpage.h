// The "Project Manager" page of the main window: the product's information block, "New
// Project" and "Open Project", the open project's file, the embedded introduction and "Help".
// The two project buttons only emit signals; the window's project slots do the work.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTextBrowser;

class ProjectLoaderConfigPage : public QWidget {
  Q_OBJECT

 public:
  explicit ProjectLoaderConfigPage(QWidget* parent = nullptr);

  // Shows the open project's file.
  void setPath(const QString& text);
  QString getPath() const;

 Q_SIGNALS:
  void newProjectClicked();
  void loadProjectClicked();

 public Q_SLOTS:
  // The manual at the project section.
  void help();

 private:
  QLineEdit* pathEdit;
  QPushButton* newProjectButton;
  QPushButton* openProjectButton;
  QPushButton* helpButton;
  QTextBrowser* introBrowser;
};
