// Runs a host script, UTF-8 text of at most 16 MiB (16777216 bytes) without a NUL byte: one
// command a line, words separated by blanks, "double quotes" around a word with blanks (\" and
// \\ inside; quoted() writes any text so), "#" starting a comment line. A word cannot hold a
// line break (\n or \r): no script can pass one on. Commands run one after the other from the
// event loop; while a command runs, the next ones run only inside a modal dialog that it opened
// (a plug-in's form), to fill that dialog. Message boxes and
// file dialogs are answered from the standing rules and the queue instead (see DialogQueue),
// and no command runs while one is shown. The first error stops the script with status 1 and
// its message on standard error; the end of the script ends it with status 0, "quit N" with
// N. Every command is echoed to standard output as "> command", and the commands' reports
// follow as "host: ..." lines.
//
// Commands (SLICE is a slice name or index, MODEL a model name, NAME a widget's object name,
// X and Y pixels of the slice's image: 0 <= X < width, 0 <= Y < height, else an error):
//   module ROW                 make row ROW of the plug-in's module list current, as a click
//   set NAME VALUE             line edit, spin box, combo box (item text or index), check or
//                              radio button (on/off), slider, list or tab widget, text edit
//   click NAME|TEXT            click the enabled button of that object name or text, or the
//                              title check box of a checkable group box of that name
//   answer BUTTON|*            queue the answer to a message box (* its default button)
//   file PATH | file-cancel    queue the answer to a file dialog, which then returns exactly
//                              PATH (a new file's name may not hold a double quote)
//   on-message PATTERN BUTTON  from now on, a message box whose text or informative text
//                              matches PATTERN (a regular expression, unanchored; "(?m)" makes
//                              ^ and $ match at line ends) is answered with BUTTON (or *), before
//                              the queue; rules are tried in the order given
//   leave-out PATTERN [BUTTON] likewise (by default the box's default button), and each match
//                              of the pattern's first capture group names a slice: when the
//                              command that raised the box returns, each named slice is taken
//                              out of the stack through its history ("host: left out SLICE:
//                              REASON", the box's lines on it: see DialogQueue), and the
//                              command runs again (module selects its row again), until a run
//                              leaves no slice out. A name that is no slice's is an error.
//                              Answers of the queue that a run took are not given again:
//                              answer the boxes of such a command with on-message.
//   model MODEL                choose the model that the mouse edits in the host's view
//   add-model MODEL GEOMETRY [R G B]      polygon, polyline, polypoint or region
//   add-item MODEL SLICE X Y [X Y ...]    a new item of these vertices
//   add-point MODEL SLICE X Y             as a click on the slice (last item, or a new one)
//   move-point MODEL SLICE INDEX X Y      on the model's last item of the slice
//   delete-point MODEL SLICE INDEX
//   delete-item MODEL SLICE
//   delete-slice SLICE                    through the stack's history
//   undo [SLICE] | redo [SLICE]           the slice's history, else the stack's
//   dump FILE [MODEL ...]      the items as a tab-separated table (see StackDump); an error
//                              when the file cannot be written whole
//   save FILE                  write the stack description file
//   grab host|plugin|NAME FILE a picture of the window or widget (PNG)
//   print TEXT                 a line on standard output
//   wait MS                    let the event loop run MS milliseconds before the next command
//   quit [STATUS]              STATUS from 0 to 255, 0 by default
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

#include "host/dialogqueue.h"

class Host;
class StackSlice;
class QEventLoop;
class QWidget;

class ScriptRunner : public QObject {
  Q_OBJECT

 public:
  // A slice that a leave-out rule took out of the stack: its name, the reason the box gave
  // (its lines on the slice), and the command that raised the box.
  struct LeftOutSlice {
    QString slice;
    QString reason;
    QString command;
  };

  explicit ScriptRunner(Host& host);

  // Reads the script (readText, then setText); the error text, empty on success.
  QString load(const QString& file);
  // The script file's text; the error text when it cannot be read, holds a NUL byte or more
  // than maxScriptBytes bytes.
  static QString readText(const QString& file, QString& text);
  static constexpr int maxScriptBytes = 16 << 20;
  // Parses script text; a line that cannot be split is an error.
  QString setText(const QString& text);
  // Runs the script to its end in an event loop of its own and returns its status; the script
  // fails after the timeout (0: none). The modal dialogs still open at its end are rejected.
  int run(int timeoutSeconds);
  bool isFinished() const { return finished; }
  int getStatus() const { return status; }
  // The error that stopped the script, "line N: ..."; empty when none did.
  const QString& getFailure() const { return failure; }
  // In the order they were left out.
  const std::vector<LeftOutSlice>& leftOut() const { return leftOutSlices; }

  // One line split into words; false for an unmatched quote.
  static bool split(const QString& line, QStringList& words);
  // The text as one word that split() reads back unchanged, for any text without these
  // characters: a command is one line.
  static QString quoted(const QString& word);
  static constexpr const char* unwritable = "\n\r";
  // From now on, in this process, QSettings of the user scope (native and INI formats), Qt's
  // file dialog history among them, live in one temporary folder, removed at the process's
  // end, not in the user's configuration folder. Call it before the settings are first made.
  // Returns the folder.
  static QString isolateSettings();

 private:
  struct Line {
    int number;
    QStringList words;
  };
  // A slice named by a leave-out rule, and the line naming it.
  struct Named {
    QString slice;
    QString reason;
  };

  void step();
  // Echoes and runs the line until a run of it leaves no slice out.
  void runLine(const Line& line);
  void execute(const QStringList& words, bool again);
  // Takes the named slices out of the stack; false when none was named.
  bool leaveOut(const QString& command);
  void checkPoint(const StackSlice& slice, int x, int y) const;
  // A modal dialog that the innermost running command opened is shown.
  bool insideItsDialog() const;
  void fail(const QString& message);
  void finish(int code);
  void closeDialogs();
  void report(const QString& text);

  QWidget* findWidget(const QString& name) const;
  QWidget* pluginWindow() const;

  Host& host;
  std::vector<Line> lines;
  std::size_t next = 0;
  int current = 0;
  bool finished = false;
  int status = 0;
  QString failure;
  // Milliseconds before the next command, set by wait.
  int delay = 0;
  // The modal dialog shown when each running command began, the innermost last.
  std::vector<QPointer<QWidget>> running;
  // Named while the innermost running command runs.
  std::vector<Named> named;
  std::vector<LeftOutSlice> leftOutSlices;
  QTimer stepTimer;
  QEventLoop* loop = nullptr;
  DialogQueue dialogs;
};
