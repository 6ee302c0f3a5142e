// Answers the message boxes and file dialogs that open while a script runs. A message box is
// answered by the first standing rule whose expression matches its text (the text, a line
// break and the informative text), else by the next "button" answer of the queue: the button
// whose text, without its "&", matches case-insensitively, "*" the default button. A file
// dialog takes the next "file" answer (a path, or cancel); the path is chosen through the
// dialog's file list, not its line edit, which reads double quotes as separators, and the
// dialog is accepted only when it then returns exactly that path (an existing file or folder,
// or a new file whose name holds no double quote). A dialog that finds no answer, an answer of
// the other kind, no such button or a path it cannot return is a failure: the dialog is
// rejected, the failure reported, and no further answer given. Each answer is logged with
// the dialog's text.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QMessageBox;

class DialogQueue : public QObject {
  Q_OBJECT

 public:
  struct Answer {
    enum Kind { Button, File, CancelFile } kind;
    QString text;
  };
  // A standing answer. A rule that leaves slices out names a slice by every match of the
  // pattern's first capture group in the box's text.
  struct Rule {
    QRegularExpression pattern;
    QString button;
    bool leavesOut = false;
  };

  // Watches every dialog of the application; reports each line to the log, each failure to
  // the failure call, each slice that a rule names to the naming call, with its reason: the
  // line of the box's text where its name is and the lines after it, up to an empty line or
  // the next name's line, trimmed and joined by blanks; and each other modal dialog when it
  // is shown.
  DialogQueue(std::function<void(const QString&)> log, std::function<void(const QString&)> fail,
              std::function<void(const QString& slice, const QString& reason)> named,
              std::function<void()> modalShown);
  ~DialogQueue() override;

  void push(const Answer& answer) { answers.push_back(answer); }
  // Tried before the queue, in the order added.
  void addRule(const Rule& rule) { rules.push_back(rule); }
  bool isEmpty() const { return answers.empty(); }
  // A message box or file dialog that is shown and not yet answered.
  bool isPending() const { return !pending.isNull(); }
  // Answers the pending dialog now; nothing when none is pending.
  void answerPending();
  // From now on each message box and file dialog is rejected, without failure.
  void stop() { stopped = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void answer(QDialog& dialog);
  // The rule's button, and the slices it names; false when the rule does not match.
  bool applyRule(const Rule& rule, QMessageBox& box, const QString& what,
                 const std::function<void(const QString&)>& refuse);
  void click(QMessageBox& box, const QString& button, const QString& what,
             const std::function<void(const QString&)>& refuse);

  std::deque<Answer> answers;
  std::vector<Rule> rules;
  QPointer<QDialog> pending;
  bool stopped = false;
  std::function<void(const QString&)> log;
  std::function<void(const QString&)> fail;
  std::function<void(const QString&, const QString&)> named;
  std::function<void()> modalShown;
};
