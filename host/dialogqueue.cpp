#include "host/dialogqueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace {

QString plain(QString text) { return text.remove('&').trimmed().toLower(); }

QString textOf(const QMessageBox& box) {
  return box.informativeText().isEmpty() ? box.text() : box.text() + '\n' + box.informativeText();
}

int lineStart(const QString& text, int position) {
  return position == 0 ? 0 : text.lastIndexOf('\n', position - 1) + 1;
}

// The line that holds the position and the lines after it, up to an empty line or the line that
// holds the next position (-1: none), trimmed and joined by blanks.
QString reasonAt(const QString& text, int position, int next) {
  const int start = lineStart(text, position);
  const int lineEnd = text.indexOf('\n', position);
  const int end = std::max(next < 0 ? int(text.size()) : lineStart(text, next),
                           lineEnd < 0 ? int(text.size()) : lineEnd);
  QStringList lines;
  for (const QString& line : text.mid(start, end - start).split('\n')) {
    if (line.trimmed().isEmpty()) break;
    lines << line.trimmed();
  }
  return lines.join(' ');
}

// Chooses the path in the dialog's file list (a new file's name in its line edit) and says
// whether the dialog now returns exactly that path.
bool choose(QFileDialog& dialog, const QString& path) {
  const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  const QString wanted = file.absoluteFilePath();
  dialog.setDirectory(file.absolutePath());
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  auto* list = dialog.findChild<QListView*>("listView");
  auto* files = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
  if (!edit || !files) {  // a dialog of the platform
    dialog.selectFile(wanted);
  } else {
    // Without the line edit's completion, which would select what it reads there.
    const QSignalBlocker blocked(edit);
    edit->clear();
    list->selectionModel()->clear();
    const QModelIndex index = file.exists() ? files->index(wanted) : QModelIndex();
    if (index.isValid())
      list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (!file.fileName().contains('"'))
      edit->setText(file.fileName());
  }
  return dialog.selectedFiles() == QStringList(wanted);
}

}  // namespace

DialogQueue::DialogQueue(std::function<void(const QString&)> log,
                         std::function<void(const QString&)> fail,
                         std::function<void(const QString&, const QString&)> named,
                         std::function<void()> modalShown)
    : log(std::move(log)), fail(std::move(fail)), named(std::move(named)),
      modalShown(std::move(modalShown)) {
  qApp->installEventFilter(this);
}

DialogQueue::~DialogQueue() { qApp->removeEventFilter(this); }

bool DialogQueue::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return QObject::eventFilter(watched, event);
  if (qobject_cast<QMessageBox*>(watched) || qobject_cast<QFileDialog*>(watched)) {
    pending = static_cast<QDialog*>(watched);
    // Answered once its own event loop runs.
    QTimer::singleShot(0, this, &DialogQueue::answerPending);
  } else if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal()) {
    modalShown();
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
  if (stopped) return dialog.reject();
  const auto refuse = [&](const QString& why) {
    log(what + " -> refused");
    dialog.reject();
    // One line, as every error of the script.
    fail(QString(what).replace('\n', ' ') + ": " + why);
  };
  if (box)
    for (const Rule& rule : rules)
      if (applyRule(rule, *box, what, refuse)) return;
  if (answers.empty()) return refuse("no queued answer");
  const Answer next = answers.front();
  answers.pop_front();
  if (box) {
    if (next.kind != Answer::Button) return refuse("the next answer is for a file dialog");
    return click(*box, next.text, what, refuse);
  }
  auto& files = static_cast<QFileDialog&>(dialog);
  if (next.kind == Answer::Button) return refuse("the next answer is for a message box");
  if (next.kind == Answer::CancelFile) {
    log(what + " -> cancel");
    files.reject();
    return;
  }
  if (!choose(files, next.text)) return refuse("it cannot return " + next.text);
  log(what + " -> " + next.text);
  static_cast<QDialog&>(files).done(QDialog::Accepted);
}

bool DialogQueue::applyRule(const Rule& rule, QMessageBox& box, const QString& what,
                            const std::function<void(const QString&)>& refuse) {
  const QString text = textOf(box);
  if (!rule.pattern.match(text).hasMatch()) return false;
  if (rule.leavesOut) {
    std::vector<QRegularExpressionMatch> names;
    for (auto matches = rule.pattern.globalMatch(text); matches.hasNext();) {
      const QRegularExpressionMatch match = matches.next();
      if (match.capturedStart(1) >= 0) names.push_back(match);
    }
    for (std::size_t k = 0; k < names.size(); ++k)
      named(names[k].captured(1),
            reasonAt(text, names[k].capturedStart(1),
                     k + 1 < names.size() ? names[k + 1].capturedStart(1) : -1));
  }
  click(box, rule.button, what, refuse);
  return true;
}

void DialogQueue::click(QMessageBox& box, const QString& button, const QString& what,
                        const std::function<void(const QString&)>& refuse) {
  QAbstractButton* chosen = button == "*" ? box.defaultButton() : nullptr;
  for (QAbstractButton* candidate : box.buttons())
    if (!chosen && plain(candidate->text()) == plain(button)) chosen = candidate;
  if (!chosen && button == "*" && !box.buttons().isEmpty()) chosen = box.buttons().front();
  if (!chosen) return refuse("no button \"" + button + "\"");
  log(what + " -> " + plain(chosen->text()));
  chosen->click();
}
