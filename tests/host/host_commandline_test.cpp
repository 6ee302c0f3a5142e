// The host's command line and what it writes, through the real program as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/photostackbuilder.h"
#include "tests/common/programrun.h"
#include "tests/common/qttesting.h"
#include "tests/host/host_testing.h"

namespace {

// Runs vellora-host with the arguments in the folder, on the offscreen platform; with a file
// size limit in bytes (SIGXFSZ ignored) when one is given, so that a write past it fails as
// on a full disk.
ProgramRun runHost(const QStringList& arguments, const QString& folder, qint64 fileSizeLimit = 0) {
  // The default limit of 0 stands for no limit, so ordinary runs leave the last argument out.
  ensureApplication();
  ProgramRun::Settings settings;
  settings.folder = folder;
  settings.fileSizeLimit = fileSizeLimit;
  const ProgramRun run = runProgram(VELLORA_HOST_PROGRAM, arguments, settings);
  // An EXPECT, not an ASSERT, because ASSERT macros need a function that returns nothing; a run
  // that did not finish is still returned and the caller's own checks go on.
  EXPECT_TRUE(run.finished) << arguments.join(' ').toStdString();
  return run;
}

// Puts the exit status and both output streams into one text, which the tests stream into their
// expectations so that a failure shows what the program printed.
std::string describe(const ProgramRun& run) {
  return "status " + std::to_string(run.status) + "\nout:\n" + run.out.toStdString() + "\nerr:\n" +
         run.err.toStdString();
}

// The file's type and permission bits, without following a link.
mode_t modeOf(const QString& path) {
  // A failing lstat gives 0, which holds no file type, so a comparison with S_IFREG or a FIFO test
  // then fails rather than passing by chance.
  struct stat status;
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty text, so a caller has
// to compare with something known not to be empty.
QString contentOf(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// What "print reached" in a script writes to the standard output. Tests look for it to tell
// whether the script came that far.
const char* const reached = "host: reached";

}  // namespace

TEST(HostCommandLine, ThePluginOptionLoadsThePluginSpelledEitherWayRelativeOrAbsolute) {
  PhotoFolder photos;
  // The relative spellings are resolved from the working folder of the run. With the plug-in at
  // T/plugins/vellora_test_plugin.so, pluginFolder is T/plugins and testFolder is T, so
  // "plugins/vellora_test_plugin.so" works from T and the bare file name from T/plugins.
  const QString plugin = testPluginFile(), pluginFolder = QFileInfo(plugin).path();
  const QString testFolder = QFileInfo(pluginFolder).path();
  // The grab of the plug-in comes before the print, so the reached line follows a command that
  // needs the plug-in and not merely a start of the host.
  const QString script =
      photos.write("grab.txt", "grab plugin " + photos.file("plugin.png") + "\nprint reached\n");
  struct Case {
    const char* form;
    QStringList arguments;
    QString folder;
  };
  // The option stands before the photo folder in some rows and after it in others, since its place
  // must not matter.
  const Case cases[] = {
      {"--plugin FILE", {photos.path(), "--plugin", plugin}, photos.path()},
      {"--plugin=FILE", {"--plugin=" + plugin, photos.path()}, photos.path()},
      {"--plugin RELATIVE",
       {"--plugin", "plugins/vellora_test_plugin.so", photos.path()},
       testFolder},
      {"--plugin=RELATIVE", {photos.path(), "--plugin=vellora_test_plugin.so"}, pluginFolder},
      {"beside Qt's -platform",
       {"-platform", "offscreen", "--plugin", plugin, photos.path()},
       photos.path()},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runHost(c.arguments + QStringList{"--script", script}, c.folder);
    EXPECT_EQ(run.status, 0) << c.form << "\n" << describe(run);
    EXPECT_TRUE(run.out.contains(reached)) << c.form;
  }
}

TEST(HostCommandLine, APluginThatDoesNotLoadStopsTheHostBeforeTheScriptWithTheLoadersReason) {
  PhotoFolder photos;
  const QString script = photos.write("print.txt", "print reached\n");
  struct Case {
    const char* what;
    QStringList arguments;
    // The path expected in the error. It is absolute in the relative row too, where "c_leaf.tif"
    // is resolved from the photo folder that the run starts in.
    QString named;
  };
  const Case cases[] = {
      {"no plug-in",
       {"--plugin", photos.file("c_leaf.tif"), photos.path()},
       photos.file("c_leaf.tif")},
      {"no plug-in, relative", {photos.path(), "--plugin=c_leaf.tif"}, photos.file("c_leaf.tif")},
      {"no file", {"--plugin", photos.file("none.so"), photos.path()}, photos.file("none.so")},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runHost(c.arguments + QStringList{"--script", script}, photos.path());
    EXPECT_EQ(run.status, 2) << c.what << "\n" << describe(run);
    EXPECT_TRUE(run.err.contains("host: error: " + c.named + ": no stack plug-in (")) << c.what;
    // The check above would also accept empty brackets, so this one asks for a reason between
    // them.
    EXPECT_FALSE(run.err.contains("no stack plug-in ()")) << c.what;
    EXPECT_FALSE(run.out.contains(reached)) << c.what;
  }
}

TEST(HostCommandLine, AnEventLogThatCannotBeCreatedStopsTheHostAtTheStart) {
  PhotoFolder photos;
  // The folder "missing" does not exist, and the host is expected to report that rather than
  // create it.
  const QString log = photos.file("missing/events.log");
  const ProgramRun run = runHost(
      {photos.path(), "--event-log", log, "--script", photos.write("print.txt", "print reached\n")},
      photos.path());
  EXPECT_EQ(run.status, 2) << describe(run);
  EXPECT_TRUE(run.err.contains("Cannot open file for writing: No such file or directory"))
      << describe(run);
  EXPECT_TRUE(run.err.contains("Filename: " + log)) << describe(run);
  EXPECT_FALSE(run.out.contains(reached));
}

TEST(HostCommandLine, AnEventLogWriteThatFailsLaterIsReportedOnceAndTheRunFails) {
  PhotoFolder photos;
  QString text = "add-model M polypoint\n";
  // Eight points, "0 0" to "7 7", make enough events to carry the log past the 200 bytes allowed
  // below. Both %1 places take the same number.
  for (int i = 0; i < 8; ++i) text += QString("add-point M a_leaf %1 %1\n").arg(i);
  const QString script = photos.write("points.txt", text + "print reached\n");
  const QString log = photos.file("events.log");
  // The photographs are converted into the cache first, so that only the log meets the limit.
  ASSERT_EQ(runHost({photos.path(), "--script", script}, photos.path()).status, 0);
  const ProgramRun run =
      runHost({photos.path(), "--event-log", log, "--script", script}, photos.path(), 200);
  // The script itself runs to its end, as the reached line shows, but the lost log entries still
  // turn the status from 0 to 1.
  EXPECT_EQ(run.status, 1) << describe(run);
  // Further events follow the first failed write; a count of exactly one shows that they do not
  // repeat the message.
  EXPECT_EQ(run.err.count("host: error: cannot write the event log " + log + ": File too large"), 1)
      << describe(run);
  EXPECT_TRUE(run.out.contains(reached)) << "the run goes on";
  // The system lets a write go up to the limit and refuses what lies past it, so the log keeps its
  // first 200 bytes.
  EXPECT_EQ(QFileInfo(log).size(), 200);
}

TEST(HostCommandLine, SaveReplacesTheFileThatALinkNamesAndRefusesWhatIsNoRegularFile) {
  PhotoFolder photos;
  const QString kept = photos.write("kept.sdf", "old"), link = photos.file("link.sdf");
  const QString dangling = photos.file("dangling.sdf"), fifo = photos.file("fifo.sdf");
  // A mode set by hand, so that the check after the save can tell kept permissions from those a
  // newly created file would get.
  ASSERT_EQ(chmod(QFile::encodeName(kept).constData(), 0640), 0);
  // The link's target is relative and counts from the folder of the link, not from the working
  // folder.
  ASSERT_TRUE(QFile::link("kept.sdf", link));
  ASSERT_TRUE(QDir(photos.path()).mkdir("sub"));
  // The target does not exist yet but its folder does, so saving through this link has to create
  // sub/new.sdf.
  ASSERT_TRUE(QFile::link("sub/new.sdf", dangling));
  // Opening a FIFO for writing waits for a reader and none comes here, so a host that simply
  // opened it would hang instead of reporting an error.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  const ProgramRun saved =
      runHost({photos.path(), "--script",
               photos.write("save.txt", "save " + link + "\nsave " + dangling + "\n")},
              photos.path());
  EXPECT_EQ(saved.status, 0) << describe(saved);
  // A save that renamed a new file over the given name would replace the link itself; both must
  // still be links.
  for (const QString& name : {link, dangling})
    EXPECT_TRUE(QFileInfo(name).isSymLink()) << name.toStdString();
  EXPECT_TRUE(contentOf(kept).startsWith("FileFormatVersion 1.05;\n"));
  // modeOf does not follow links, so this also shows that kept.sdf is itself a regular file and
  // has its 0640 bits.
  EXPECT_EQ(modeOf(kept), S_IFREG | 0640);
  // Two unreadable files would compare equal as empty texts; the check of the first line of
  // kept.sdf rules that out.
  EXPECT_EQ(contentOf(photos.file("sub/new.sdf")), contentOf(kept));

  const ProgramRun refused = runHost(
      {photos.path(), "--script", photos.write("fifo.txt", "save " + fifo + "\nprint reached\n")},
      photos.path());
  EXPECT_EQ(refused.status, 1) << describe(refused);
  EXPECT_TRUE(refused.err.contains("the stack was not written to " + fifo + ": Not a regular file"))
      << describe(refused);
  EXPECT_FALSE(refused.out.contains(reached));
  EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

TEST(HostCommandLine, AFullDiskLeavesNoTruncatedTiffAndTheErrorNamesTheFileAndTheCause) {
  PhotoFolder photos;
  const QString script = photos.write("print.txt", "print reached\n");
  const QString cache = PhotoStackBuilder::defaultCacheFolder(photos.path());
  // The first photograph, a_leaf, has 40 by 30 pixels of 24 bits, 3600 bytes of pixel data, so a
  // limit of 1000 bytes stops its conversion.
  const ProgramRun full = runHost({photos.path(), "--script", script}, photos.path(), 1000);
  EXPECT_EQ(full.status, 2) << describe(full);
  EXPECT_TRUE(full.err.contains("What: Cannot write TIFF ")) << describe(full);
  EXPECT_TRUE(full.err.contains(": File too large\n")) << describe(full);
  EXPECT_TRUE(full.err.contains("Filename: " + cache + "/a_leaf_jpg.tif\n")) << describe(full);
  // Hidden files are listed as well, so a partly written temporary file with a leading dot would
  // be found too.
  EXPECT_TRUE(QDir(cache).entryList(QDir::Files | QDir::Hidden).isEmpty());

  const ProgramRun next = runHost({photos.path(), "--script", script}, photos.path());
  EXPECT_EQ(next.status, 0) << describe(next);
  // The cache holds copies of a_leaf.jpg and b_leaf.png; c_leaf.tif is a TIFF already and is read
  // where it lies. The run also shows that the failed one left nothing in the way.
  EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 2);
}
