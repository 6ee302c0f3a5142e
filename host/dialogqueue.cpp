#include "host/dialogqueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

QString plain(QString text) { return text.remove('&').trimmed().toLower(); }

}  // namespace

DialogQueue::DialogQueue(std::function<void(const QString&)> log,
                         std::function<void(const QString&)> fail)
    : log(std::move(log)), fail(std::move(fail)) {
  qApp->installEventFilter(this);
}

DialogQueue::~DialogQueue() { qApp->removeEventFilter(this); }

bool DialogQueue::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show &&
      (qobject_cast<QMessageBox*>(watched) || qobject_cast<QFileDialog*>(watched))) {
    pending = static_cast<QDialog*>(watched);
    // Answered once its own event loop runs.
    QTimer::singleShot(0, this, &DialogQueue::answerPending);
  }
  return QObject::eventFilter(watched, event);
}

void DialogQueue::answerPending() {
  if (pending.isNull() || !pending->isVisible()) return;
  QDialog* dialog = pending;
  pending.clear();
  answer(*dialog);
}

void DialogQueue::answer(QDialog& dialog) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  const QString what = box ? "message box \"" + box->text() + "\""
                           : "file dialog \"" + dialog.windowTitle() + "\"";
  const auto refuse = [&](const QString& why) {
    log(what + " -> refused");
    dialog.reject();
    fail(what + ": " + why);
  };
  if (answers.empty()) return refuse("no queued answer");
  const Answer next = answers.front();
  answers.pop_front();
  if (box) {
    if (next.kind != Answer::Button) return refuse("the next answer is for a file dialog");
    QAbstractButton* chosen = next.text == "*" ? box->defaultButton() : nullptr;
    for (QAbstractButton* button : box->buttons())
      if (!chosen && plain(button->text()) == plain(next.text)) chosen = button;
    if (!chosen && next.text == "*" && !box->buttons().isEmpty()) chosen = box->buttons().front();
    if (!chosen) return refuse("no button \"" + next.text + "\"");
    log(what + " -> " + plain(chosen->text()));
    chosen->click();
    return;
  }
  auto& files = static_cast<QFileDialog&>(dialog);
  if (next.kind == Answer::Button) return refuse("the next answer is for a message box");
  if (next.kind == Answer::CancelFile) {
    log(what + " -> cancel");
    files.reject();
    return;
  }
  log(what + " -> " + next.text);
  files.selectFile(next.text);
  static_cast<QDialog&>(files).done(QDialog::Accepted);
}
