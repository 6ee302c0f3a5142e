/*
 * Runs a text script of commands against the host's stack, windows and plug-in, one line per turn
 * of the event loop. setText() turns the text into numbered word lists; run() starts the timer,
 * and each step() first has pending dialogs answered, then hands the next line to runLine(), which
 * calls execute(). A command that opens a dialog stays on the call stack while the dialog's own
 * event loop lets step() run further lines, so the current line, the named slices and the running
 * commands are kept per nesting level. The first failure or quit fixes the status through
 * finish().
 */
#include "host/scriptrunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "core/errortext.h"
#include "core/exception.h"
#include "host/host.h"
#include "host/hostwindow.h"
#include "host/itemeditor.h"
#include "host/pluginhost.h"
#include "host/stackdump.h"
#include "stack/framework/zrnactionhistory.h"
#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// The error of one command.
struct CommandError : std::runtime_error {
  explicit CommandError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Takes the whole word as a decimal number: "12x" and "1.5" throw instead of quietly becoming 0 or
// 12.
int toInt(const QString& word) {
  bool ok = false;
  const int value = word.toInt(&ok);
  if (!ok) throw CommandError("not a whole number: " + word);
  return value;
}

// Ignores case and throws on other words, so a misspelt switch stops the script instead of
// counting as off.
bool toSwitch(const QString& word) {
  const QString w = word.toLower();
  if (w == "on" || w == "true" || w == "yes" || w == "1") return true;
  if (w == "off" || w == "false" || w == "no" || w == "0") return false;
  throw CommandError("not on or off: " + word);
}

// The count includes the command itself, so "set NAME VALUE" asks for 3. Callers index words
// freely up to that count afterwards.
void needWords(const QStringList& words, int least, const char* usage) {
  if (words.size() < least) throw CommandError(QString("usage: ") + usage);
}

// The position in the list is cast to MPrimitive, "polygon" giving 0 and "region" 3, so the order
// here must follow that enumeration.
MPrimitive toGeometry(const QString& word) {
  const QStringList names = {"polygon", "polyline", "polypoint", "region"};
  const int index = names.indexOf(word.toLower());
  if (index < 0) throw CommandError("no geometry " + word);
  return MPrimitive(index);
}

// Strips the ampersands that mark keyboard shortcuts, so that a script can write Apply for a
// button labelled "&Apply".
QString plainText(QString text) { return text.remove('&').trimmed(); }

// Sets a widget as a user would, by its kind.
void setWidget(QWidget* widget, const QString& value) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->setText(value);
  // Qt clamps a number outside the spin box's range to the nearest limit, so such a value raises
  // no error here.
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) return spin->setValue(toInt(value));
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) throw CommandError("not a number: " + value);
    return spin->setValue(number);
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // An entry's text wins over its row: with the entries "1", "2" and "4", the value 2 selects
    // row 1, whose text is "2", not row 2. A value that matches no text must be a row number.
    const int index = combo->findText(value);
    return combo->setCurrentIndex(index >= 0 ? index : toInt(value));
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (!button->isCheckable()) throw CommandError(widget->objectName() + " is not checkable");
    return button->setChecked(toSwitch(value));
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) return slider->setValue(toInt(value));
  if (auto* list = qobject_cast<QListWidget*>(widget)) return list->setCurrentRow(toInt(value));
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) return tabs->setCurrentIndex(toInt(value));
  if (auto* text = qobject_cast<QTextEdit*>(widget)) return text->setPlainText(value);
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return text->setPlainText(value);
  throw CommandError(widget->objectName() + " is a " + widget->metaObject()->className() +
                     ", which set does not handle");
}

// The standing answer of an on-message or leave-out command.
DialogQueue::Rule toRule(const QStringList& words) {
  const bool leaving = words.front() == "leave-out";
  needWords(words, leaving ? 2 : 3, leaving ? "leave-out PATTERN [BUTTON]" : "on-message PATTERN BUTTON");
  const QRegularExpression pattern(words[1]);
  if (!pattern.isValid())
    throw CommandError("not a regular expression: " + words[1] + " (" + pattern.errorString() + ")");
  // The slice's name is taken from a capture group, so a pattern such as "slice (\w+)" passes with
  // one group and "slice \w+" is refused.
  if (leaving && pattern.captureCount() < 1)
    throw CommandError("the pattern has no capture group to name a slice: " + words[1]);
  // Only leave-out can arrive here without a button, as on-message needs three words; it then gets
  // "*".
  return {pattern, words.size() > 2 ? words[2] : "*", leaving};
}

// The items as StackDump writes them; an error naming the file and the system's reason when
// the file cannot be made or written whole.
void writeDump(const Stack& stack, const QString& name, const QStringList& models) {
  QFile file(name);
  // Reads the error text when called, not when defined, so each failing step reports its own
  // reason.
  const auto refuse = [&] { throw CommandError("cannot write " + name + ": " + file.errorString()); };
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) refuse();
  QTextStream out(&file);
  out.setCodec("UTF-8");
  StackDump::write(stack, models, out);
  // Pushes the stream's buffered text towards the file, without which the status tested next would
  // not cover the last part of the dump.
  out.flush();
  if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) refuse();
  file.close();
  // Closing may write what is still buffered, so a full disk can show up only now.
  if (file.error() != QFileDevice::NoError) refuse();
}

}  // namespace

ScriptRunner::ScriptRunner(Host& host)
    : host(host),
      dialogs([this](const QString& line) { report(line); },
              [this](const QString& message) { fail(message); },
              [this](const QString& slice, const QString& reason) { named.push_back({slice, reason}); },
              [this] {
                // After the end of the script a new dialog is closed instead of answered. A timer
                // that is already running is left alone, so a wait in progress keeps its full
                // delay.
                if (finished) QTimer::singleShot(0, this, &ScriptRunner::closeDialogs);
                else if (!stepTimer.isActive()) stepTimer.start(0);
              }) {
  // Each step arms the timer for the next one itself, so a line is not started by a repeating tick
  // while another is still at work.
  stepTimer.setSingleShot(true);
  connect(&stepTimer, &QTimer::timeout, this, &ScriptRunner::step);
}

QString ScriptRunner::load(const QString& file) {
  QString text;
  const QString error = readText(file, text);
  return error.isEmpty() ? setText(text) : error;
}

// Returns the error, or an empty string once text is filled; on an error text keeps its old value.
QString ScriptRunner::readText(const QString& file, QString& text) {
  QFile script(file);
  if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) return "cannot read the script " + file;
  // One byte more than the limit tells a script that is too large, a device without end too.
  const QByteArray bytes = script.read(maxScriptBytes + 1);
  if (bytes.size() > maxScriptBytes)
    return QString("the script %1 is larger than 16 MiB (%2 bytes)").arg(file).arg(maxScriptBytes);
  const int nul = bytes.indexOf('\0');
  if (nul >= 0) return QString("line %1: a NUL byte in the script").arg(bytes.left(nul).count('\n') + 1);
  text = QString::fromUtf8(bytes);
  return QString();
}

QString ScriptRunner::setText(const QString& text) {
  lines.clear();
  const QStringList all = text.split('\n');
  for (int i = 0; i < all.size(); ++i) {
    QStringList words;
    if (!split(all[i], words)) return QString("line %1: unmatched quote").arg(i + 1);
    if (!words.isEmpty() && !words.front().startsWith('#')) lines.push_back({i + 1, words});
  }
  return QString();
}

// Splits at white space outside double quotes. Quotes may open inside a word, so a"b c"d is the
// one word ab cd, and "" gives an empty word because the opening quote alone sets inWord. Returns
// false when a quote is still open at the end of the line.
bool ScriptRunner::split(const QString& line, QStringList& words) {
  words.clear();
  QString word;
  bool inWord = false, inQuotes = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (inQuotes) {
      // A backslash escapes the next character only inside quotes; elsewhere it is an ordinary
      // character, so unquoted Windows paths survive.
      if (c == '\\' && i + 1 < line.size()) word += line[++i];
      else if (c == '"') inQuotes = false;
      else word += c;
    } else if (c == '"') {
      inQuotes = inWord = true;
    } else if (c.isSpace()) {
      if (inWord) words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words << word;
  return !inQuotes;
}

// The inverse of split() for one word. Backslashes are doubled first; in the other order the ones
// added before the quotes would be doubled too, and a"b would not read back as itself.
QString ScriptRunner::quoted(const QString& word) {
  QString escaped = word;
  escaped.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + escaped + '"';
}

// Call it before the first QSettings object is made, since Qt applies a changed path only to
// objects created afterwards. The folder is static, so repeated calls return the same path.
QString ScriptRunner::isolateSettings() {
  // Removed when the process ends.
  static const QTemporaryDir folder(QDir::temp().filePath("vellora-settings-XXXXXX"));
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder.path());
  return folder.path();
}

int ScriptRunner::run(int timeoutSeconds) {
  QTimer timeout;
  timeout.setSingleShot(true);
  // The timer also fires inside a dialog's nested event loop, so a script stuck in a dialog still
  // ends. A command that never returns to an event loop cannot be interrupted this way.
  connect(&timeout, &QTimer::timeout, this, [this, timeoutSeconds] {
    fail(QString("the script ran for more than %1 s").arg(timeoutSeconds));
  });
  // Zero or a negative number means no time limit.
  if (timeoutSeconds > 0) timeout.start(timeoutSeconds * 1000);
  QEventLoop events;
  loop = &events;
  stepTimer.start(0);
  // finish() can end the loop only while it runs, so a script that has already finished must not
  // enter it.
  if (!finished) events.exec();
  // The loop is a local object; clearing the pointer keeps a later finish() from reaching it after
  // this method returns.
  loop = nullptr;
  return status;
}

void ScriptRunner::step() {
  if (finished) return;
  // Dialogs come before script lines: the answer may let a blocked command return, so the next
  // line waits for another turn.
  if (dialogs.isPending()) {
    dialogs.answerPending();
    return stepTimer.start(0);
  }
  // Resumed when the running command returns or opens a dialog.
  if (!running.empty() && !insideItsDialog()) return;
  try {
    // Slices named by a box that no command raised.
    if (running.empty()) leaveOut(QString());
  } catch (const CommandError& error) {
    return fail(QString::fromStdString(error.what()));
  }
  // Running out of lines counts as success, even when a command is still inside its dialog;
  // finish() then has that dialog closed.
  if (next == lines.size()) return finish(0);
  // The index moves on before the line runs, so a step() nested in a dialog of this command takes
  // the following line rather than this one again.
  runLine(lines[next++]);
  // The delay is used once: after "wait 500" the next line starts 500 ms later and the one after
  // it at once.
  if (!finished) stepTimer.start(std::exchange(delay, 0));
}

void ScriptRunner::runLine(const Line& line) {
  const int outerLine = current;
  // A nested line must not consume the slices named for the command around it, so they are set
  // aside here and put back at the end.
  std::vector<Named> outerNamed = std::move(named);
  named.clear();
  current = line.number;
  // Remembers the dialog that was already open, so insideItsDialog() can tell it from one that
  // this command opens.
  running.push_back(QApplication::activeModalWidget());
  const QString command = line.words.join(' ');
  try {
    bool again = false;
    // Repeats the command while its message boxes name slices to leave out. If "module 3" names
    // s2, s2 is deleted and "module 3" runs again with again set; a run that names no slice ends
    // the loop.
    do {
      std::cout << "> " << command.toStdString() << std::endl;
      execute(line.words, again);
      again = true;
    } while (!finished && leaveOut(command));
  } catch (const CommandError& error) {
    // Errors are turned into a failure here because exceptions must not travel through Qt's event
    // loop, from which step() is called.
    fail(QString::fromStdString(error.what()));
  } catch (const Exception& error) {
    fail(QString::fromStdString(errorText(error) + " (" + error.getWhere() + ")"));
  }
  // Reached after an error as well, since the handlers above do not rethrow; the enclosing command
  // gets its own state back.
  running.pop_back();
  named = std::move(outerNamed);
  current = outerLine;
}

// Deletes the slices collected in named and records each with its reason and the command. Returns
// false when there were none, which is what ends the repetition in runLine().
bool ScriptRunner::leaveOut(const QString& command) {
  if (named.empty()) return false;
  // Emptied before any deletion, so names that arrive meanwhile are kept for the next call.
  const std::vector<Named> slices = std::move(named);
  named.clear();
  QStringList done;
  for (const Named& slice : slices) {
    // Several boxes may name the same slice. For s2, s2, s5 the second s2 is skipped; looking it
    // up again after its deletion would fail the script.
    if (done.contains(slice.slice)) continue;
    const int index = host.getStack().findSlice(slice.slice.toStdString());
    if (index < 0) throw CommandError("the message box names no slice of the stack: " + slice.slice);
    host.getEditor().deleteSlice(*host.getStack().getSlice(index));
    done << slice.slice;
    leftOutSlices.push_back({slice.slice, slice.reason, command});
    report("left out " + slice.slice + ": " + slice.reason);
  }
  return true;
}

// Needs a running command, which step() checks first. True when a modal window other than the one
// open at the command's start is up. Message boxes and file dialogs do not count: they are
// answered through the dialog queue, so script lines wait until they close.
bool ScriptRunner::insideItsDialog() const {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != running.back() && !qobject_cast<QMessageBox*>(modal) &&
         !qobject_cast<QFileDialog*>(modal);
}

// Only the first failure is kept and printed; later ones, often its consequences, are dropped. The
// line named is the innermost one running.
void ScriptRunner::fail(const QString& message) {
  if (finished) return;
  failure = QString("line %1: %2").arg(current).arg(message);
  std::cerr << "host: error: " << failure.toStdString() << std::endl;
  finish(1);
}

// The first call decides the status, so a quit or failure arriving later cannot change it.
void ScriptRunner::finish(int code) {
  if (finished) return;
  finished = true;
  status = code;
  stepTimer.stop();
  dialogs.stop();
  // Deferred to the event loop so that the calling command is not torn out of its dialog in the
  // middle of a call. The dialogs have to go, because the script's own loop cannot return while
  // nested ones are still running.
  QTimer::singleShot(0, this, &ScriptRunner::closeDialogs);
  if (loop) loop->exit(code);
}

void ScriptRunner::closeDialogs() {
  // Innermost first; each rejection ends the dialog's own event loop.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    // A dialog may refuse to be rejected or closed, so it is hidden by force. If it is modal even
    // then, the method gives up rather than loop forever.
    if (QApplication::activeModalWidget() == modal) modal->hide();
    if (QApplication::activeModalWidget() == modal) return;
  }
}

void ScriptRunner::report(const QString& text) {
  std::cout << "host: " << text.toStdString() << std::endl;
}

// Searches by object name first, a visible widget before a hidden one, then by the text of visible
// buttons. It throws instead of returning null, so callers use the result unchecked.
QWidget* ScriptRunner::findWidget(const QString& name) const {
  QWidget* hidden = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QList<QWidget*> found = window->findChildren<QWidget*>(name);
    // findChildren() does not include the window itself, so it is added for scripts that name a
    // window.
    if (window->objectName() == name) found.prepend(window);
    for (QWidget* widget : found) {
      if (widget->isVisible()) return widget;
      // Kept as a fallback, so that a widget on a page not currently shown can still be set.
      if (!hidden) hidden = widget;
    }
  }
  if (hidden) return hidden;
  // A button by its text, among the visible ones.
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->isVisible() && plainText(button->text()) == plainText(name)) return button;
  throw CommandError("no widget " + name);
}

// Prefers a visible window but falls back on a hidden one; only a plug-in without windows is an
// error.
QWidget* ScriptRunner::pluginWindow() const {
  const QList<QWidget*> windows = host.getPlugins().pluginWindows();
  for (QWidget* window : windows)
    if (window->isVisible()) return window;
  if (windows.isEmpty()) throw CommandError("the plug-in shows no window");
  return windows.front();
}

// x is bounded by getSize2() and y by getSize1(): in an image 640 wide and 480 high the last valid
// point is 639 479.
void ScriptRunner::checkPoint(const StackSlice& slice, int x, int y) const {
  const ImageSource& source = slice.getImageSource();
  if (x < 0 || x >= source.getSize2() || y < 0 || y >= source.getSize1())
    throw CommandError(QString("the point %1 %2 lies outside the %3 by %4 image of %5")
                           .arg(x)
                           .arg(y)
                           .arg(source.getSize2())
                           .arg(source.getSize1())
                           .arg(QString::fromStdString(slice.getName())));
}

// Carries out one command. The helpers below look up names and throw when nothing is found, so the
// branches can dereference their results. The flag again is set when runLine() repeats the command
// after leaving out slices.
void ScriptRunner::execute(const QStringList& words, bool again) {
  const QString& command = words.front();
  ZRNStack& stack = host.getStack();
  ItemEditor& editor = host.getEditor();
  const auto model = [&](const QString& name) {
    Model* found = editor.findModel(name.toStdString());
    if (!found) throw CommandError("no model " + name);
    return found;
  };
  const auto slice = [&](const QString& name) {
    StackSlice* found = editor.findSlice(name.toStdString());
    if (!found) throw CommandError("no slice " + name);
    return found;
  };
  const auto lastItem = [&](const QString& modelName, const QString& sliceName) {
    ModelItem* item = ItemEditor::lastItem(*model(modelName), *slice(sliceName));
    if (!item) throw CommandError("no item of " + modelName + " on " + sliceName);
    return item;
  };
  const auto position = [](ModelItem* item, const QString& word) {
    const int index = toInt(word);
    // Indices count from 0, so an item with 4 vertices takes 0 to 3.
    if (index < 0 || index >= item->getVertices().getNumVertices())
      throw CommandError("no vertex " + word);
    return index;
  };
  // With a slice's name the undo or redo applies to that slice's history, without one to the
  // stack's.
  const auto history = [&](const QStringList& w) {
    return w.size() > 1 ? stack.sliceHistory(*slice(w[1])) : stack.history();
  };

  if (command == "module") {
    needWords(words, 2, "module ROW");
    QWidget* window = pluginWindow();
    auto* list = window->findChild<QListWidget*>("contentsWidget");
    if (!list) list = window->findChild<QListWidget*>();
    if (!list) throw CommandError("the plug-in window has no module list");
    // item() returns null for a row outside the list, negative ones included.
    QListWidgetItem* entry = list->item(toInt(words[1]));
    if (!entry) throw CommandError("no module row " + words[1]);
    // A disabled row is reported without failing, so the script carries on with its next line.
    if (!(entry->flags() & Qt::ItemIsEnabled)) return report("module " + words[1] + " is disabled");
    // Run again: its checks run again only when the row becomes current anew.
    if (again && list->currentItem() == entry) list->setCurrentItem(nullptr);
    list->setCurrentItem(entry);
  } else if (command == "set") {
    needWords(words, 3, "set NAME VALUE");
    setWidget(findWidget(words[1]), words[2]);
  } else if (command == "click") {
    needWords(words, 2, "click NAME|TEXT");
    QWidget* widget = findWidget(words[1]);
    // A checkable group box is not a QAbstractButton, so it has to be handled before the cast
    // below.
    if (auto* box = qobject_cast<QGroupBox*>(widget); box && box->isCheckable()) {
      if (!box->isEnabled()) throw CommandError("the group box " + words[1] + " is disabled");
      // What a click on the box's title check box does.
      box->setChecked(!box->isChecked());
      // setChecked() emits toggled but not clicked, so slots connected to clicked need this
      // signal.
      Q_EMIT box->clicked(box->isChecked());
      return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) throw CommandError(words[1] + " is no button");
    if (!button->isEnabled()) throw CommandError("the button " + words[1] + " is disabled");
    // If the click opens a modal dialog, this call returns only when the dialog closes; the
    // script's next lines meanwhile run from nested steps.
    button->click();
  } else if (command == "answer") {
    needWords(words, 2, "answer BUTTON|*");
    // Only queues the answer. It must stand before the command that raises the box, as no further
    // line runs while that command waits in a message box.
    dialogs.push({DialogQueue::Answer::Button, words[1]});
  } else if (command == "file") {
    needWords(words, 2, "file PATH");
    dialogs.push({DialogQueue::Answer::File, words[1]});
  } else if (command == "file-cancel") {
    dialogs.push({DialogQueue::Answer::CancelFile, QString()});
  } else if (command == "on-message" || command == "leave-out") {
    dialogs.addRule(toRule(words));
  } else if (command == "model") {
    needWords(words, 2, "model MODEL");
    if (!host.getWindow().selectModel(words[1])) throw CommandError("no model " + words[1]);
  } else if (command == "add-model") {
    needWords(words, 3, "add-model MODEL GEOMETRY [R G B]");
    // The colour needs all three numbers; with fewer the model becomes red.
    const QColor colour = words.size() >= 6 ? QColor(toInt(words[3]), toInt(words[4]), toInt(words[5]))
                                            : QColor(Qt::red);
    // QColor is invalid when a component lies outside 0 to 255, as in 300 0 0.
    if (!colour.isValid()) throw CommandError("no colour");
    editor.addModel(words[1].toStdString(), toGeometry(words[2]), colour);
  } else if (command == "add-item") {
    needWords(words, 5, "add-item MODEL SLICE X Y [X Y ...]");
    // Command, model and slice make three words, so whole pairs give an odd total: 5 for one
    // point, 7 for two. An even total means a coordinate is missing.
    if (words.size() % 2 == 0) throw CommandError("coordinates come in pairs");
    StackSlice& on = *slice(words[2]);
    Vertices<int> vertices(2, 0, 0, 0);
    for (int i = 3; i + 1 < words.size(); i += 2) {
      Vector<int> p(2);
      p[0] = toInt(words[i]);
      p[1] = toInt(words[i + 1]);
      // Checked while the vertices are still local, so one bad point leaves the model without any
      // part of the item.
      checkPoint(on, p[0], p[1]);
      vertices.append(p);
    }
    editor.addItem(*model(words[1]), on, vertices);
  } else if (command == "add-point") {
    needWords(words, 5, "add-point MODEL SLICE X Y");
    StackSlice& on = *slice(words[2]);
    const int x = toInt(words[3]), y = toInt(words[4]);
    checkPoint(on, x, y);
    editor.addPoint(*model(words[1]), on, x, y);
  } else if (command == "move-point") {
    needWords(words, 6, "move-point MODEL SLICE INDEX X Y");
    ModelItem* item = lastItem(words[1], words[2]);
    const int x = toInt(words[4]), y = toInt(words[5]);
    // The target is checked before the item is touched, against the image of the item's own slice.
    checkPoint(*item->getSlice(), x, y);
    editor.movePoint(*item, position(item, words[3]), x, y);
  } else if (command == "delete-point") {
    needWords(words, 4, "delete-point MODEL SLICE INDEX");
    ModelItem* item = lastItem(words[1], words[2]);
    editor.deletePoint(*item, position(item, words[3]));
  } else if (command == "delete-item") {
    needWords(words, 3, "delete-item MODEL SLICE");
    editor.deleteItem(lastItem(words[1], words[2]));
  } else if (command == "delete-slice") {
    needWords(words, 2, "delete-slice SLICE");
    editor.deleteSlice(*slice(words[1]));
  } else if (command == "undo") {
    history(words)->undo();
  } else if (command == "redo") {
    history(words)->redo();
  } else if (command == "dump") {
    needWords(words, 2, "dump FILE [MODEL ...]");
    writeDump(stack, words[1], words.mid(2));
  } else if (command == "save") {
    needWords(words, 2, "save FILE");
    if (!stack.write(words[1].toStdString()))
      throw CommandError("the stack was not written to " + words[1] + ": " +
                         QString::fromStdString(stack.getWriteError()));
  } else if (command == "grab") {
    needWords(words, 3, "grab host|plugin|NAME FILE");
    // The words host and plugin are taken first, so a widget with either as its object name cannot
    // be grabbed by that name.
    QWidget* widget = words[1] == "host"     ? &host.getWindow()
                      : words[1] == "plugin" ? pluginWindow()
                                             : findWidget(words[1]);
    // Written as PNG whatever the file's extension says.
    if (!widget->grab().save(words[2], "PNG")) throw CommandError("cannot write " + words[2]);
  } else if (command == "print") {
    report(words.mid(1).join(' '));
  } else if (command == "wait") {
    needWords(words, 2, "wait MS");
    const int milliseconds = toInt(words[1]);
    if (milliseconds < 0) throw CommandError("wait takes milliseconds: " + words[1]);
    // Does not block: step() passes the delay to its timer, so windows keep handling events during
    // the wait.
    delay = milliseconds;
  } else if (command == "quit") {
    const int code = words.size() > 1 ? toInt(words[1]) : 0;
    // The default status 0 passes this test, so words[1] is read only when it was given.
    if (code < 0 || code > 255) throw CommandError("quit takes a status from 0 to 255: " + words[1]);
    finish(code);
  } else {
    throw CommandError("no command " + command);
  }
}
