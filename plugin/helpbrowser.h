// A small top-level window on the embedded manual: a text browser with "home", "back" and
// "close" buttons, titled after the document it shows. It deletes itself when closed; any
// number may be open at once, each independent of the main window.
#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

class HelpBrowser : public QWidget {
  Q_OBJECT

 public:
  // Looks for relative resources in the search path, then in ":/images", and shows the page
  // (a URL, anchor included).
  HelpBrowser(const QString& searchPath, const QString& page, QWidget* parent = nullptr);

  // Opens a new 800 by 400 window on the manual at the URL ("qrc:/html/index.html#hierarchy").
  static HelpBrowser* showPage(const QString& page);

 public Q_SLOTS:
  // "Help: " and the title of the document shown.
  void updateWindowsTitle();

 private:
  QTextBrowser* textBrowser;
  QPushButton* homeButton;
  QPushButton* backButton;
  QPushButton* closeButton;
};
