// Runs a host script: one command a line, words separated by blanks, "double quotes" around
// a word with blanks (\" and \\ inside), "#" starting a comment line. Each command runs from
// the event loop and the next one is scheduled before it runs, so commands go on inside the
// modal loop that a command opens (a plug-in dialog) and fill that dialog; message boxes and
// file dialogs are answered from the queue instead (see DialogQueue) and no command runs while
// one is shown. The first error stops the script with status 1 and its message on standard
// error; the end of the script quits with status 0, "quit N" with N. Every command is echoed
// to standard output as "> command", and the commands' reports follow as "host: ..." lines.
//
// Commands (SLICE is a slice name or index, MODEL a model name, NAME a widget's object name):
//   module ROW                 make row ROW of the plug-in's module list current, as a click
//   set NAME VALUE             line edit, spin box, combo box (item text or index), check or
//                              radio button (on/off), slider, list or tab widget, text edit
//   click NAME|TEXT            click the enabled button of that object name or text, or the
//                              title check box of a checkable group box of that name
//   answer BUTTON|*            queue the answer to a message box (* its default button)
//   file PATH | file-cancel    queue the answer to a file dialog
//   model MODEL                choose the model that the mouse edits in the host's view
//   add-model MODEL GEOMETRY [R G B]      polygon, polyline, polypoint or region
//   add-item MODEL SLICE X Y [X Y ...]    a new item of these vertices
//   add-point MODEL SLICE X Y             as a click on the slice (last item, or a new one)
//   move-point MODEL SLICE INDEX X Y      on the model's last item of the slice
//   delete-point MODEL SLICE INDEX
//   delete-item MODEL SLICE
//   delete-slice SLICE                    through the stack's history
//   undo [SLICE] | redo [SLICE]           the slice's history, else the stack's
//   dump FILE [MODEL ...]      the items as a tab-separated table (see StackDump)
//   save FILE                  write the stack description file
//   grab host|plugin|NAME FILE a picture of the window or widget (PNG)
//   print TEXT                 a line on standard output
//   wait MS                    let the event loop run
//   quit [STATUS]
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "host/dialogqueue.h"

class Host;
class QWidget;

class ScriptRunner : public QObject {
  Q_OBJECT

 public:
  explicit ScriptRunner(Host& host);

  // Reads the script; the error text, empty on success.
  QString load(const QString& file);
  // Parses script text; a line that cannot be split is an error.
  QString setText(const QString& text);
  // Schedules the first command; the script fails after the timeout (0: none).
  void start(int timeoutSeconds);
  bool isFinished() const { return finished; }
  int getStatus() const { return status; }

  // One line split into words; false for an unmatched quote.
  static bool split(const QString& line, QStringList& words);

 private:
  struct Line {
    int number;
    QStringList words;
  };

  void step();
  void execute(const QStringList& words);
  void fail(const QString& message);
  void finish(int code);
  void report(const QString& text);

  QWidget* findWidget(const QString& name) const;
  QWidget* pluginWindow() const;

  Host& host;
  std::vector<Line> lines;
  std::size_t next = 0;
  int current = 0;
  bool finished = false;
  int status = 0;
  DialogQueue dialogs;
};
