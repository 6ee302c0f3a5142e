// Answers the message boxes and file dialogs that open while a script runs, from a queue
// filled by the script: a message box takes the next "button" answer (the button whose text,
// without its "&", matches, case-insensitively; "*" takes the default button), a file dialog
// the next "file" answer (a path, or cancel). A dialog that finds the queue empty, or an answer
// of the other kind or naming no button, is a failure: the dialog is rejected, the failure
// reported, and no further answer given. Each answer is logged with the dialog's text.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>

class QDialog;

class DialogQueue : public QObject {
  Q_OBJECT

 public:
  struct Answer {
    enum Kind { Button, File, CancelFile } kind;
    QString text;
  };

  // Watches every dialog of the application; reports each line to the log and each failure
  // to the failure call.
  DialogQueue(std::function<void(const QString&)> log, std::function<void(const QString&)> fail);
  ~DialogQueue() override;

  void push(const Answer& answer) { answers.push_back(answer); }
  bool isEmpty() const { return answers.empty(); }
  // A message box or file dialog that is shown and not yet answered.
  bool isPending() const { return !pending.isNull(); }
  // Answers the pending dialog now; nothing when none is pending.
  void answerPending();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void answer(QDialog& dialog);

  std::deque<Answer> answers;
  QPointer<QDialog> pending;
  std::function<void(const QString&)> log;
  std::function<void(const QString&)> fail;
};
