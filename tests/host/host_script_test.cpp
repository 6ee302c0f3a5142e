// The host's script mode: commands, the dialog queue and standing answers, failures that stop
// instead of hanging; most through the host program as a user runs it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "host/eventrecorder.h"
#include "host/host.h"
#include "host/platformchatter.h"
#include "host/pluginhost.h"
#include "host/scriptrunner.h"
#include "stack/framework/zrnstack.h"
#include "tests/host/host_testing.h"

namespace {

// Reads a text file whole as UTF-8; one that cannot be opened gives an empty text.
QString read(const QString& file) {
  QFile in(file);
  in.open(QIODevice::ReadOnly | QIODevice::Text);
  return QString::fromUtf8(in.readAll());
}

// Runs the script in a host on the folder; the status, and the plug-in window's label text
// read at the end through the "print" of a grab-free command.
int runScript(const PhotoFolder& photos, const QString& script, bool plugin = true) {
  // The host is gone when this returns, so callers check the status, the files that the script
  // wrote or the captured output. A test that looks at the window or the recorder makes its own
  // Host.
  Host host(photos.options(script, plugin));
  return host.exec();
}

}  // namespace

TEST(ScriptRunner, SplitsWordsWithQuotes) {
  QStringList words;
  // Quotes join two words into one. Outside quotes a backslash is an ordinary character, so x\y
  // stays as it is.
  EXPECT_TRUE(ScriptRunner::split("set nameEdit \"two words\" x\\y", words));
  EXPECT_EQ(words, (QStringList{"set", "nameEdit", "two words", "x\\y"}));
  // Inside quotes a backslash makes the next quote part of the word, and an empty pair of quotes
  // gives an empty word. The list is replaced, not extended, by the second call.
  EXPECT_TRUE(ScriptRunner::split("print \"say \\\"hi\\\"\" \"\"", words));
  EXPECT_EQ(words, (QStringList{"print", "say \"hi\"", ""}));
  // A quote that is never closed makes the line invalid.
  EXPECT_FALSE(ScriptRunner::split("print \"open", words));
}

TEST(ScriptRunner, EditsItemsThroughTheHistoriesAndDumpsThem) {
  PhotoFolder photos;
  const QString dump = photos.file("items.tsv");
  const QString saved = photos.file("stack.sdf");
  // On a_leaf, two points make one item, and its vertex 0 moves from 3 4 to 5 6; the slice is
  // given as index 0 there. On c_leaf, vertex 1 is deleted and brought back by undo, then vertex 0
  // goes, which leaves 2 2 and 3 3.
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
  // The slice deleted by the script must not come back in the saved description.
  EXPECT_FALSE(description.contains("b_leaf"));
}

TEST(ScriptRunner, DrivesThePluginWindowAndAnswersItsDialogsFromTheQueue) {
  PhotoFolder photos;
  const QString table = photos.file("table.txt");
  // The answers are queued before the click that opens the dialogs, because the click does not
  // return until they are closed. The queue serves them in order: first the message box, then the
  // file dialog.
  const QString script = QString(
      "module 1\n"
      "module 0\n"
      "set nameEdit Apex\n"
      "click markButton\n"
      "answer yes\n"
      "file %1\n"
      "click Ask\n"
      "dump %2\n").arg(table, photos.file("all.tsv"));
  // Kept in the test instead of using runScript, since the window and the recorder are read after
  // the script has ended.
  Host host(photos.options(script));
  EXPECT_EQ(host.exec(), 0);
  QWidget* window = host.getPlugins().pluginWindows().front();
  EXPECT_EQ(window->findChild<QLabel*>("rowLabel")->text(), "row 0");  // row 1 is disabled
  // The label joins the two answers, so it shows that both reached the plug-in and in which order.
  EXPECT_EQ(window->findChild<QLabel*>("answerLabel")->text(), "yes " + table);
  EXPECT_TRUE(host.getRecorder().lines().contains("modelItemCreateEvent item=Apex@a_leaf"));
  // The item carries the name Apex that was typed into nameEdit before the click.
  EXPECT_TRUE(read(photos.file("all.tsv")).contains("Apex\ta_leaf\t0\t0\t1\t2\n"));
}

TEST(ScriptRunner, FailuresStopTheScriptWithStatusOne) {
  struct Case {
    const char* name;
    const char* script;
  };
  // An unanswerable dialog has to end the script instead of waiting for a user. The last row
  // deletes vertex 5 of an item with a single vertex; the commands before the faulty one are valid
  // in the rows that have them.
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
    // A new folder for each case, so that nothing one script did can influence the next.
    PhotoFolder photos;
    // The host runs inside the test process here, so its messages are caught from the test's own
    // streams.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runScript(photos, c.script);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.name;
    // The message has to say which line of the script failed.
    EXPECT_NE(err.find("host: error: line "), std::string::npos) << c.name << err;
    EXPECT_EQ(out.find("unreached"), std::string::npos) << c.name;
  }
}

TEST(ScriptRunner, QuitEndsWithItsStatus) {
  PhotoFolder photos;
  // The status is the one given to quit, and the print after it must not run.
  EXPECT_EQ(runScript(photos, "quit 7\nprint unreached\n", false), 7);
}

TEST(ScriptRunner, QuotedTextReadsBackAsTheSameWord) {
  // Texts that are hard to quote: the empty one, spaces at the ends, quotes, backslashes before a
  // quote or at the end, and the semicolon and hash, which could be taken for script syntax. The
  // non-ASCII letters are written as UTF-8 bytes, so the encoding of the source file does not
  // matter.
  const QString texts[] = {"",
                           "two  words",
                           " leading and trailing ",
                           "say \"hi\"",
                           "\"",
                           "back\\slash\\",
                           "\\\"",
                           "semi;colon",
                           "#hash",
                           "\ttabs\tinside\t",
                           QString::fromUtf8("Quercus p\xc3\xa9traea \xe8\x91\x89"),
                           "out\"q;x"};
  for (const QString& text : texts) {
    QStringList words;
    // The word "end" behind the text shows that the quoted part stops where it should: a final
    // backslash that was not escaped would swallow the closing quote and the rest.
    EXPECT_TRUE(ScriptRunner::split("print " + ScriptRunner::quoted(text) + " end", words));
    EXPECT_EQ(words, (QStringList{"print", text, "end"})) << text.toStdString();
  }
  // Through a script file read by the host program.
  PhotoFolder photos;
  QString script;
  for (const QString& text : texts) script += "print " + ScriptRunner::quoted(text) + "\n";
  const ProgramRun run = runHostProgram(photos, script);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The line breaks on both sides make the match exact, so lost spaces at either end, or an empty
  // text that prints nothing, would be noticed.
  for (const QString& text : texts)
    EXPECT_TRUE(run.out.contains("\nhost: " + text + "\n")) << text.toStdString();
}

TEST(ScriptRunner, StandingAnswersAnswerEveryMatchingBoxBeforeTheQueue) {
  PhotoFolder photos;
  // The first rule matches the informative text only; the second would answer Yes.
  const ProgramRun run = runHostProgram(photos,
                                        "on-message \"keep all single\" No\n"
                                        "on-message \"only one sinus\" Yes\n"
                                        "answer Yes\n"
                                        "file-cancel\n"
                                        "click Sinus\n"
                                        "click Sinus\n"
                                        "click Ask\n");
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The same rule answers both clicks, so it is not used up as an entry of the queue is.
  EXPECT_EQ(run.out.count("test plug-in: single sinuses dropped\n"), 2) << run.out.toStdString();
  // The recorded text has the informative part behind the main one. Both rules match this box, and
  // the answer no shows that the earlier rule wins.
  EXPECT_EQ(run.out.count("only one sinus detected on slice :\na_leaf => presence a single sinus\n\" -> no"), 2);
  // The queue's answers were left to the box that no rule matches.
  EXPECT_TRUE(run.out.contains("host: message box \"Go on?\" -> yes\n")) << run.out.toStdString();
  // Nothing follows the "yes " because file-cancel closes the file dialog without a path.
  EXPECT_TRUE(run.out.contains("test plug-in: yes \n"));
}

TEST(ScriptRunner, LeaveOutTakesTheNamedSlicesOutAndRunsTheCommandAgain) {
  PhotoFolder photos;
  const QString saved = photos.file("stack.sdf");
  // Only b_leaf has a petiole, so the check names a_leaf and c_leaf. The pattern passes through
  // two readers: \\\\w in this source is \\w in the script, and the quotes of the script turn that
  // into \w for the regular expression.
  const ProgramRun run =
      runHostProgram(photos, QString("add-model Petiole polypoint\n"
                                     "add-point Petiole b_leaf 1 1\n"
                                     "leave-out \"(?m)^(\\\\w+):  no petiole\" OK\n"
                                     "on-message \"Check complete\" OK\n"
                                     "click checkButton\n"
                                     "save %1\n")
                                 .arg(saved));
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // One box named both slices; the second click finds nothing to name.
  const QString reason = ":  no petiole, Please check and correct your stack, save the changes.";
  // The lines stand in the order of events: the check of three slices, then both slices going out
  // with their own reasons, then the same command again.
  EXPECT_TRUE(run.out.contains("test plug-in: checked 3 slices\nhost: left out a_leaf: a_leaf" + reason +
                               "\nhost: left out c_leaf: c_leaf" + reason +
                               "\n> click checkButton\n"))
      << run.out.toStdString();
  // The repeated check sees one slice and goes on to the next command, so the command is not run a
  // third time.
  EXPECT_TRUE(run.out.contains("test plug-in: checked 1 slices\n> save"));
  const QString description = read(saved);
  EXPECT_TRUE(description.contains("b_leaf"));
  EXPECT_FALSE(description.contains("a_leaf") || description.contains("c_leaf"));
}

TEST(ScriptRunner, LeaveOutSelectsAModuleAgainUntilItsChecksPass) {
  PhotoFolder photos;
  // This rule names no button, and the box is answered with ok. The group takes in the rest of the
  // line behind the colon. Selecting module 2 is refused once for a_leaf and once for c_leaf, and
  // the third try succeeds on b_leaf alone. Module 0 is chosen in between so that the last line is
  // a new selection.
  const ProgramRun run = runHostProgram(photos,
                                        "add-model Petiole polypoint\n"
                                        "add-point Petiole b_leaf 1 1\n"
                                        "leave-out \"Missing \\\\w+ in slice number :(.*)\"\n"
                                        "module 2\n"
                                        "undo\n"
                                        "module 0\n"
                                        "module 2\n");
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // A box here names one slice at a time, so there are two rounds of refusing, leaving out and
  // selecting again.
  EXPECT_TRUE(run.out.contains("test plug-in: row 2 refused\n"
                               "host: left out a_leaf: Missing Petiole in slice number :a_leaf\n"
                               "> module 2\n"
                               "host: message box \"Missing Petiole in slice number :c_leaf\" -> ok\n"
                               "test plug-in: row 2 refused\n"
                               "host: left out c_leaf: Missing Petiole in slice number :c_leaf\n"
                               "> module 2\n"
                               "test plug-in: row 2 on 1 slices\n"))
      << run.out.toStdString();
  // The slices went through the stack's history: undo brings the last one back.
  EXPECT_TRUE(run.out.contains("host: left out c_leaf: Missing Petiole in slice number :c_leaf\n"
                               "> module 2\n"
                               "test plug-in: row 2 on 1 slices\n"
                               "> undo\n> module 0\n> module 2\n"
                               "host: message box \"Missing Petiole in slice number :c_leaf\""));
}

TEST(ScriptRunner, LeaveOutRefusesANameThatIsNoSlice) {
  PhotoFolder photos;
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"on-message \"no petiole\" OK\nleave-out \"(Check) complete\"\nclick checkButton\n"
       "print unreached\n",
       "line 3: the message box names no slice of the stack: Check"},
      {"leave-out \"Check complete\"\n", "line 1: the pattern has no capture group"},
      {"on-message \"(open\" OK\n", "line 1: not a regular expression: (open"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runHostProgram(photos, c.script);
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_TRUE(run.err.contains(QString("host: error: ") + c.error)) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("unreached"));
  }
}

TEST(Host, RunsScriptsOneAfterTheOtherAndKeepsWhatTheyLeftOut) {
  PhotoFolder photos;
  // Both scripts run in this one host, so the second finds the stack as the first left it.
  Host host(photos.options());
  ASSERT_EQ(host.start(), "");
  // a_leaf and b_leaf get a point, so the check names c_leaf alone and two slices remain.
  const QString first = photos.write("first.txt",
                                     "add-model Petiole polypoint\n"
                                     "add-point Petiole a_leaf 1 1\n"
                                     "add-point Petiole b_leaf 1 1\n"
                                     "leave-out \"(?m)^(\\\\w+):\" OK\n"
                                     "on-message \"Check complete\" OK\n"
                                     "on-message \"only one sinus\" No\n"
                                     "click checkButton\n");
  testing::internal::CaptureStdout();
  const int firstStatus = host.runScript(first);
  // The rules of the first script are gone; the stack is the one it left.
  const int secondStatus =
      host.runScript(photos.write("second.txt", "answer OK\nclick checkButton\nclick Sinus\n"));
  const int missingStatus = host.runScript(photos.file("missing.txt"));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(firstStatus, 0) << printed;
  EXPECT_EQ(secondStatus, 1);
  // A script that cannot be read gives 2, apart from the 1 of a script that started and failed.
  EXPECT_EQ(missingStatus, 2);
  EXPECT_NE(printed.find("test plug-in: checked 2 slices"), std::string::npos) << printed;
  EXPECT_EQ(host.getStack().getNumSlices(), 2);
  // The record belongs to the host and not to a script: the entry of the first run is still there
  // after the other two, and they added none.
  ASSERT_EQ(host.leftOut().size(), 1u);
  EXPECT_EQ(host.leftOut()[0].slice, "c_leaf");
  EXPECT_EQ(host.leftOut()[0].reason,
            "c_leaf:  no petiole, Please check and correct your stack, save the changes.");
  EXPECT_EQ(host.leftOut()[0].command, "click checkButton");
}

TEST(ScriptRunner, FileAnswersReachTheDialogAsExactlyThePath) {
  PhotoFolder photos;
  // A folder name with a quote and a semicolon in it, both ordinary characters in a Unix file
  // name. ScriptRunner::quoted carries them through the script, and the dialog then has to take
  // them literally.
  const QString folder = photos.file("out\"q;x");
  const QString table = folder + "/table\"1;.txt";
  QDir().mkpath(folder);
  QDir().mkpath(photos.file("q;x"));  // what the quotes would have selected
  photos.write("out\"q;x/table\"1;.txt", "x");
  const ProgramRun run = runHostProgram(
      photos, "answer yes\nfile " + ScriptRunner::quoted(table) + "\nclick Ask\n" +
                  "file " + ScriptRunner::quoted(folder) + "\nclick Folder\n" +
                  "answer yes\nfile " + ScriptRunner::quoted(folder + "/new\"name.txt") +
                  "\nclick Ask\n");
  // The file and the folder exist, and their paths must arrive unchanged in the plug-in.
  EXPECT_TRUE(run.out.contains("test plug-in: yes " + table + "\n")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("test plug-in: folder " + folder + "\n")) << run.out.toStdString();
  // A new file whose name holds a quote cannot be returned by the dialog.
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("line 8: file dialog \"Open a table\": it cannot return " + folder +
                               "/new\"name.txt"))
      << run.err.toStdString();
}

TEST(ScriptRunner, CommandsRefuseWhatTheyCannotDo) {
  PhotoFolder photos;
  struct Case {
    QString script;
    QString error;
  };
  const QString missing = photos.file("no/such/folder/items.tsv");
  // The photographs are 40 by 30, so x goes from 0 to 39 and y from 0 to 29: 39 29 is accepted in
  // two rows, while 40 0 and 3 30 are refused. 2147483647 is the largest int, which would overflow
  // if one were added to it. A write to /dev/full fails as on a full disk.
  const Case cases[] = {
      {"dump /dev/full\n", "line 1: cannot write /dev/full: No space left on device"},
      {"dump " + missing + "\n", "line 1: cannot write " + missing + ": No such file or directory"},
      {"quit 256\n", "line 1: quit takes a status from 0 to 255: 256"},
      {"quit -1\n", "line 1: quit takes a status from 0 to 255: -1"},
      {"wait -5\n", "line 1: wait takes milliseconds: -5"},
      {"add-model M polyline\nadd-point M a_leaf 2147483647 0\n",
       "line 2: the point 2147483647 0 lies outside the 40 by 30 image of a_leaf"},
      {"add-model M polyline\nadd-point M a_leaf 40 0\n", "line 2: the point 40 0 lies outside"},
      {"add-model M polyline\nadd-point M a_leaf 0 -1\n", "line 2: the point 0 -1 lies outside"},
      {"add-model M polyline\nadd-item M c_leaf 0 0 39 29 3 30\n",
       "line 2: the point 3 30 lies outside the 40 by 30 image of c_leaf"},
      {"add-model M polyline\nadd-point M b_leaf 39 29\nmove-point M b_leaf 0 -7 4\n",
       "line 3: the point -7 4 lies outside the 40 by 30 image of b_leaf"},
  };
  for (const Case& c : cases) {
    // The appended print shows that the script stopped at the refused command and did not merely
    // report it.
    const ProgramRun run = runHostProgram(photos, c.script + "print unreached\n");
    EXPECT_EQ(run.status, 1) << c.script.toStdString();
    EXPECT_TRUE(run.err.contains("host: error: " + c.error)) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("unreached")) << c.script.toStdString();
  }
  // 255 is the largest status that a process can hand back in full, and the largest that quit
  // accepts.
  EXPECT_EQ(runHostProgram(photos, "quit 255\nprint unreached\n").status, 255);
}

TEST(ScriptRunner, WaitRunsTheNextCommandOnlyAfterItsTime) {
  PhotoFolder photos;
  QProcess host;
  // Started without waiting for its end, because the test has to see when the output arrives.
  startHostProgram(host, photos, "print before\nwait 1500\nprint after\n");
  QElapsedTimer clock;
  QString out;
  // -1 means that the line has not been seen yet.
  qint64 before = -1, after = -1;
  // Ends when the second line has come, or when the host is silent for 30 seconds or has ended.
  // The output is collected in one text since a line may arrive in pieces.
  while (after < 0 && host.waitForReadyRead(30000)) {
    out += QString::fromUtf8(host.readAllStandardOutput());
    // The clock starts once, at the first sight of "before", and not again when the same text is
    // searched after a later read.
    if (before < 0 && out.contains("host: before\n")) {
      clock.start();
      before = 0;
    }
    if (out.contains("host: after\n")) after = clock.elapsed();
  }
  // The exit code counts only after the process has ended.
  host.waitForFinished(30000);
  EXPECT_EQ(host.exitCode(), 0);
  ASSERT_GE(before, 0) << out.toStdString();
  // The output of "before" may have been read late, never early.
  EXPECT_GE(after, 1000) << out.toStdString();
}

TEST(ScriptRunner, ARunLeavesTheUsersSettingsAlone) {
  PhotoFolder photos;
  // An empty folder in the place of the user's home, so that whatever the run writes there can be
  // listed afterwards.
  QTemporaryDir home;
  QProcessEnvironment environment;
  // Qt keeps user settings below XDG_CONFIG_HOME or, without it, in .config below HOME. Both point
  // into the temporary folder, and a file dialog is a likely writer, since Qt's own saves its
  // state.
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
  const ProgramRun run =
      runHostProgram(photos,
                     "answer yes\nfile " + photos.file("notes.txt") + "\nclick Ask\nfile " +
                         photos.path() + "\nclick Folder\n",
                     QStringList(), environment);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("test plug-in: folder " + photos.path())) << run.out.toStdString();
  QStringList written;
  // Hidden entries and folders count too: settings usually lie in a hidden folder, and even an
  // empty one would be a trace.
  for (QDirIterator files(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
       files.hasNext();)
    written << files.next();
  EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

TEST(PlatformChatter, TheOffscreenPlatformsLinesAreDroppedAndOthersPassOn) {
  PhotoFolder photos;  // the application, offscreen
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  // Replaces Qt's message handler for the whole process, so the default one is put back further
  // down.
  silencePlatformChatter();
  silencePlatformChatter();  // twice, as the tool and the host may
  testing::internal::CaptureStderr();
  qWarning("This plugin does not support propagateSizeHints()");
  qWarning("This plugin does not support raise()");
  qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
  // An ordinary warning with an argument, to show that what passes on is the formatted text, as a
  // whole line.
  qWarning("Cannot open the table %s", "leaf.tsv");
  qInfo("the photographs are read");
  const std::string err = testing::internal::GetCapturedStderr();
  // A null handler restores Qt's default, so later tests in this process get their messages as
  // usual.
  qInstallMessageHandler(nullptr);
  EXPECT_EQ(err.find("This plugin"), std::string::npos) << err;
  EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
  EXPECT_NE(err.find("Cannot open the table leaf.tsv\n"), std::string::npos) << err;
  EXPECT_NE(err.find("the photographs are read\n"), std::string::npos) << err;
}

// A NUL byte once ended the script there, silently; /dev/zero was read to 2 GB.
TEST(ScriptRunner, RefusesANulByteAndAScriptAboveItsLimit) {
  PhotoFolder photos;
  // The zero character is added by itself because a string literal with it inside would be taken
  // to end there.
  const ProgramRun nul = runHostProgram(photos, QString("print one\nprint t") + QChar(0) + "wo\nquit 3\n");
  EXPECT_EQ(nul.status, 2);
  EXPECT_TRUE(nul.err.contains("host: error: line 2: a NUL byte in the script")) << nul.err.toStdString();
  // The line before the faulty one did not run either: the script is checked as a whole before its
  // first command.
  EXPECT_FALSE(nul.out.contains("one"));
  // /dev/zero never ends and its size is not known beforehand, so the limit has to hold while
  // reading.
  const ProgramRun endless = runHostProgram(photos, "quit 3\n", {"--script=/dev/zero"});
  EXPECT_EQ(endless.status, 2);
  EXPECT_TRUE(endless.err.contains("host: error: the script /dev/zero is larger than 16 MiB (16777216 bytes)"))
      << endless.err.toStdString();

  Host host(photos.options(QString(), false));
  ScriptRunner runner(host);
  const QByteArray quit = "quit 3\n#";
  // Fills the script to exactly the limit of 16777216 bytes: 8 for the quit line and the hash, the
  // rest as one long comment, so that the text stays valid.
  QByteArray text = quit + QByteArray(ScriptRunner::maxScriptBytes - quit.size(), 'x');
  // The first round loads a script of exactly the limit and expects no error; the second has one
  // byte more and expects the refusal.
  for (const bool above : {false, true}) {
    QFile out(photos.file("large.txt"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(text), text.size());
    // Closing writes out what is still buffered, so that load sees the full length.
    out.close();
    EXPECT_EQ(runner.load(out.fileName()),
              above ? "the script " + out.fileName() + " is larger than 16 MiB (16777216 bytes)" : QString());
    // One more byte for the next round, 16777217 in all.
    text += '\n';
  }
}
