/*
 * Gives the widget tests one shared application, a temporary root for their folders, and scripted
 * answers to modal dialogs. A global GoogleTest environment sets up the application and the root
 * before the first test and removes the root after the last. ModalAnswers polls for the active
 * modal widget with a timer, which keeps firing because a modal dialog runs an event loop of its
 * own; answers must therefore be queued before the call that opens the dialog. Each new dialog
 * takes the front answer, and one that finds the queue empty fails the test and is closed.
 */
#include "tests/plugin/plugin_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>

#include "imaging/image.h"
#include "imaging/imagewriter.h"
#include "tests/common/qttesting.h"

// Qt's own frames stop the stacks of the offscreen platform's leaks there.
extern "C" const char* __lsan_default_suppressions() {
  // The macro has to expand to a string literal, since it is joined with the literals after it;
  // each suppression ends with a line break.
  return VELLORA_OFFSCREEN_LEAKS
      "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
      "leak:QObject::QObject\n";
}

namespace {

// The application of the whole test program, and the folder of the test folders.
class Application : public ::testing::Environment {
 public:
  void SetUp() override {
    ensureApplication();
    folders = std::make_unique<QTemporaryDir>();
    // The user's cache folder of the hosts of this test program and of the programs it starts.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folders->filePath("user-cache")));
  }
  // Deleting the QTemporaryDir removes the folder and all test folders in it here, not during the
  // destruction of statics.
  void TearDown() override { folders.reset(); }

  static std::unique_ptr<QTemporaryDir> folders;
};

std::unique_ptr<QTemporaryDir> Application::folders;
// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new Application);

}  // namespace

struct ModalAnswers::State {
  std::deque<Answer> answers;
  QTimer timer;
  // The dialog answered last, and since when; an answer that leaves it open fails after a while.
  QPointer<QWidget> answered;
  QElapsedTimer since;
};

ModalAnswers::ModalAnswers() : state(new State) {
  state->timer.setInterval(5);
  QObject::connect(&state->timer, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // The mark sits on the dialog itself, so a dialog that stays open over many ticks takes one
    // answer only.
    if (modal->property("answeredByTest").toBool()) {
      // Only the dialog answered last is timed; one that waits below a dialog opened by its own
      // answer is not.
      if (modal == state->answered && state->since.elapsed() > 5000) {
        ADD_FAILURE() << "the answer left " << modal->metaObject()->className() << " open";
        modal->close();
      }
      return;
    }
    modal->setProperty("answeredByTest", true);
    state->answered = modal;
    state->since.start();
    if (state->answers.empty()) {
      const auto* box = qobject_cast<QMessageBox*>(modal);
      ADD_FAILURE() << "unexpected modal dialog " << modal->metaObject()->className() << ": "
                    << (box ? describe(*box) : modal->windowTitle()).toStdString();
      modal->close();
      return;
    }
    // Answered from a timer of its own, so that an answer may open a dialog in turn.
    QTimer::singleShot(0, modal,
                       [modal, answer = std::move(state->answers.front())] { answer(*modal); });
    // The answer was moved into the timer's callback, which runs after this line. By then
    // pending() no longer counts it, and a dialog it opens gets the next answer in the queue.
    state->answers.pop_front();
  });
  state->timer.start();
}

ModalAnswers::~ModalAnswers() {
  EXPECT_EQ(pending(), 0) << "modal answers left over";
  // The timer is deleted with the state, which ends the callbacks that use this object.
  delete state;
}

void ModalAnswers::push(Answer answer) { state->answers.push_back(std::move(answer)); }

int ModalAnswers::pending() const { return int(state->answers.size()); }

void ModalAnswers::clickMessageBox(const QString& button, const QString& grab) {
  push([this, button, grab](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << modal.metaObject()->className();
      modal.close();
      return;
    }
    // Recorded before the click, while the box is still open, and also when the button turns out
    // to be missing.
    seen << describe(*box);
    if (!grab.isEmpty()) saveGrab(*box, grab);
    // The texts must match exactly, mnemonic sign included: "Yes" does not find "&Yes".
    for (QAbstractButton* candidate : box->buttons())
      if (candidate->text() == button) {
        candidate->click();
        return;
      }
    ADD_FAILURE() << "no button " << button.toStdString() << " in " << describe(*box).toStdString();
    // Closed after the failure is noted, so that the code waiting for the box goes on.
    box->close();
  });
}

void ModalAnswers::chooseFile(const QString& path) { push(fileChoice(path)); }

// Static and without side effects until called, so a test can run its own checks on the dialog and
// then apply the choice.
ModalAnswers::Answer ModalAnswers::fileChoice(const QString& path) {
  return [path](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (!dialog) {
      ADD_FAILURE() << "expected a file dialog, got " << modal.metaObject()->className();
      modal.close();
      return;
    }
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    const QFileInfo chosen(path);
    if (chosen.isDir()) {
      dialog->setDirectory(path);
    } else {
      // selectFile leaves the name field alone while it has the focus.
      dialog->setDirectory(chosen.absolutePath());
      // This is the name field of Qt's own dialog; without it, selectFile serves.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name)
        name->setText(chosen.fileName());
      else
        dialog->selectFile(chosen.fileName());
    }
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
  };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString is.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

QString describe(const QMessageBox& box) { return box.windowTitle() + " | " + box.text(); }

QString saveGrab(QWidget& widget, const QString& name) {
  const QString folder = QString::fromStdString(::testing::TempDir()) + "vellora_plugin_grabs";
  QDir().mkpath(folder);
  const QString file = folder + '/' + name + ".png";
  EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
  return file;
}

// Must be called inside a running test, whose suite and name form the folder's name. A second call
// in the same test empties that folder and returns it again.
QString testFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString folder =
      Application::folders->filePath(QString(test->test_suite_name()) + '.' + test->name());
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

void writePhotographs(const QString& folder, int count) {
  Image image(40, 30, 8);
  // The last column is 39, so the grey ramp ends at 234 and fits a byte.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) image.getPixels()[y][x] = (unsigned char)(x * 6);
  for (int i = 1; i <= count; ++i)
    ImageWriter().write(image, QString("%1/leaf_%2.tif").arg(folder).arg(i).toStdString(), true);
}

QString pluginFile() { return VELLORA_PLUGIN_FILE; }
