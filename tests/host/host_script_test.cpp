// The host's script mode: commands, the dialog queue, failures that stop instead of hanging.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTextStream>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/pluginhost.h"
#include "host/scriptrunner.h"
#include "stack/framework/zrnstack.h"
#include "tests/host/host_testing.h"

namespace {

QString read(const QString& file) {
  QFile in(file);
  in.open(QIODevice::ReadOnly | QIODevice::Text);
  return QString::fromUtf8(in.readAll());
}

// Runs the script in a host on the folder; the status, and the plug-in window's label text
// read at the end through the "print" of a grab-free command.
int runScript(const PhotoFolder& photos, const QString& script, bool plugin = true) {
  Host host(photos.options(script, plugin));
  return host.exec();
}

}  // namespace

TEST(ScriptRunner, SplitsWordsWithQuotes) {
  QStringList words;
  EXPECT_TRUE(ScriptRunner::split("set nameEdit \"two words\" x\\y", words));
  EXPECT_EQ(words, (QStringList{"set", "nameEdit", "two words", "x\\y"}));
  EXPECT_TRUE(ScriptRunner::split("print \"say \\\"hi\\\"\" \"\"", words));
  EXPECT_EQ(words, (QStringList{"print", "say \"hi\"", ""}));
  EXPECT_FALSE(ScriptRunner::split("print \"open", words));
}

TEST(ScriptRunner, EditsItemsThroughTheHistoriesAndDumpsThem) {
  PhotoFolder photos;
  const QString dump = photos.file("items.tsv");
  const QString saved = photos.file("stack.sdf");
  const QString script = QString(
      "add-model Petiole polypoint 0 0 255\n"
      "add-point Petiole a_leaf 3 4\n"
      "add-point Petiole a_leaf 30 20\n"
      "move-point Petiole 0 0 5 6\n"
      "add-item Petiole c_leaf 1 1 2 2 3 3\n"
      "delete-point Petiole c_leaf 1\n"
      "undo c_leaf\n"
      "delete-point Petiole c_leaf 0\n"
      "delete-slice b_leaf\n"
      "dump %1 Petiole\n"
      "save %2\n").arg(dump, saved);
  EXPECT_EQ(runScript(photos, script, false), 0);
  EXPECT_EQ(read(dump), "model\tslice\titem\tvertex\tx\ty\n"
                        "Petiole\ta_leaf\t0\t0\t5\t6\n"
                        "Petiole\ta_leaf\t0\t1\t30\t20\n"
                        "Petiole\tc_leaf\t0\t0\t2\t2\n"
                        "Petiole\tc_leaf\t0\t1\t3\t3\n");
  const QString description = read(saved);
  EXPECT_TRUE(description.startsWith("FileFormatVersion 1.05;"));
  EXPECT_FALSE(description.contains("b_leaf"));
}

TEST(ScriptRunner, DrivesThePluginWindowAndAnswersItsDialogsFromTheQueue) {
  PhotoFolder photos;
  const QString table = photos.file("table.txt");
  const QString script = QString(
      "module 1\n"
      "module 0\n"
      "set nameEdit Apex\n"
      "click markButton\n"
      "answer yes\n"
      "file %1\n"
      "click Ask\n"
      "dump %2\n").arg(table, photos.file("all.tsv"));
  Host host(photos.options(script));
  EXPECT_EQ(host.exec(), 0);
  QWidget* window = host.getPlugins().pluginWindows().front();
  EXPECT_EQ(window->findChild<QLabel*>("rowLabel")->text(), "row 0");  // row 1 is disabled
  EXPECT_EQ(window->findChild<QLabel*>("answerLabel")->text(), "yes " + table);
  EXPECT_TRUE(host.getRecorder().lines().contains("modelItemCreateEvent item=Apex@a_leaf"));
  EXPECT_TRUE(read(photos.file("all.tsv")).contains("Apex\ta_leaf\t0\t0\t1\t2\n"));
}

TEST(ScriptRunner, FailuresStopTheScriptWithStatusOne) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a message box with an empty queue", "click Ask\nprint unreached\n"},
      {"an answer of the wrong kind", "file /tmp/x\nclick Ask\n"},
      {"a button that the box lacks", "answer Maybe\nclick Ask\n"},
      {"an unknown command", "jump 3\n"},
      {"an unknown widget", "set noSuchWidget 3\n"},
      {"a missing model", "add-point Nothing a_leaf 1 1\n"},
      {"a missing slice", "add-model M polygon\nadd-point M z_leaf 1 1\n"},
      {"a vertex out of range", "add-model M polyline\nadd-point M 0 1 1\ndelete-point M 0 5\n"},
  };
  for (const Case& c : cases) {
    PhotoFolder photos;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runScript(photos, c.script);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_NE(err.find("host: error: line "), std::string::npos) << c.name << err;
    EXPECT_EQ(out.find("unreached"), std::string::npos) << c.name;
  }
}

TEST(ScriptRunner, QuitEndsWithItsStatus) {
  PhotoFolder photos;
  EXPECT_EQ(runScript(photos, "quit 7\nprint unreached\n", false), 7);
}
