// Helpers of the plug-in tests: the offscreen application that every widget test runs in,
// answers for the modal dialogs a test expects (a modal dialog without an answer fails the
// test and is closed, so no test hangs), and grabs of widgets saved as PNG files to look at.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;

// Answers the modal dialogs that open from now on, one answer each, in order. The
// destructor fails the test for answers left over.
class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget&)>;

  ModalAnswers();
  ~ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  void push(Answer answer);
  // Clicks the message box button with that text ("OK", "&Yes") and records the box's text;
  // saves a grab of the box first when a grab name is given.
  void clickMessageBox(const QString& button = "OK", const QString& grab = QString());
  // Puts the path into a file dialog and accepts it; an empty path rejects it.
  void chooseFile(const QString& path);
  static Answer fileChoice(const QString& path);
  // The titles and texts ("title | text") of the message boxes answered, in order.
  const QStringList& messages() const { return seen; }
  int pending() const;

 private:
  struct State;
  State* state;
  QStringList seen;
};

// Readable test failures.
void PrintTo(const QString& text, std::ostream* out);

// "title | text" of a message box.
QString describe(const QMessageBox& box);
// Saves a grab of the widget as <test output folder>/<name>.png and returns the file name.
QString saveGrab(QWidget& widget, const QString& name);
// A new empty folder for the current test, removed at the end of the test program.
QString testFolder();
// Writes photographs "leaf_1.tif" ... "leaf_<count>.tif" (40 by 30, grey) into the folder.
void writePhotographs(const QString& folder, int count);
// The built plug-in module.
QString pluginFile();
