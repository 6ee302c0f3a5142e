// The start of the host on a folder of photographs: one decode of each photograph on every
// thread, what it refuses before decoding, where its copies go, and what it needs and leaves
// behind, through the real program where the program is what a user meets.
#include <gtest/gtest.h>
#include <omp.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <map>
#include <mutex>

#include "host/photostackbuilder.h"
#include "imaging/image.h"
#include "tests/common/programrun.h"
#include "tests/host/host_testing.h"

namespace {

std::string describe(const ProgramRun& run) {
  return "status " + std::to_string(run.status) + "\nout:\n" + run.out.toStdString() + "\nerr:\n" +
         run.err.toStdString();
}

// A file that can't be opened gives the same empty array as an empty file, so callers check the
// content they rely on before patching it.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function: the failure is recorded, but the calling test carries
// on. The file is closed on return, so a host started afterwards sees all the bytes.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Overwrites size bytes in place, highest byte first. 60000 is 0xEA60, so size 2 writes EA 60 and
// size 4 writes 00 00 EA 60.
void putBigEndian(QByteArray& bytes, int at, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = char(value >> (8 * (size - 1 - i)));
}

// The CRC of PNG chunks, bit by bit from its definition (polynomial 0xEDB88320, reflected).
quint32 pngCrc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    // Where char is signed, a byte of 0x80 or more would extend its sign into the upper 24 bits of
    // the CRC without the cast.
    crc ^= quint8(byte);
    for (int k = 0; k < 8; ++k) crc = crc & 1u ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// The host program on the folder with a script kept outside it, in the environment given
// (the display's variables and the user's cache folder taken out first).
ProgramRun runHostOn(const QString& folder, const QString& script,
                     const QProcessEnvironment& extra = QProcessEnvironment()) {
  // Must outlive the run: the folder and the script in it are deleted when this object goes out of
  // scope.
  QTemporaryDir scripts;
  const QString file = scripts.filePath("script.txt");
  writeBytes(file, script.toUtf8());
  ProgramRun::Settings settings;
  settings.environment = extra;
  settings.timeout = 60000;
  return runProgram(VELLORA_HOST_PROGRAM,
                    {folder, "--plugin=" + testPluginFile(), "--script=" + file}, settings);
}

}  // namespace

TEST(HostStartup, HelpAndArgumentErrorsNeedNoDisplay) {
  struct Case {
    QStringList arguments;
    int status;
    const char* printed;  // on the standard output for help, else on the standard error
  };
  const Case cases[] = {
      {{"--help"}, 0, "--cache <dir>"},
      {{"-h", "/nowhere"}, 0, "Usage: vellora-host [options] FOLDER or STACK.sdf"},
      {{}, 2, "vellora-host: Give one folder of photographs or one STACK.sdf file."},
      {{"--timeout", "soon", "/tmp"},
       2,
       "vellora-host: --timeout takes a whole number of seconds from 0 (no limit) to 2147483.\n"},
      {{"-style", "fusion", "--pixel-size", "0", "/tmp"}, 2, "--pixel-size takes one or two"},
  };
  // With none of these variables set, a host that created its GUI application before reading its
  // arguments could find no display and would abort, which the exit status below would show.
  // QProcess is used directly so that no helper adds a platform.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(variable);
  for (const Case& c : cases) {
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(VELLORA_HOST_PROGRAM, c.arguments);
    ASSERT_TRUE(host.waitForFinished(30000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(host.exitCode(), c.status)
        << c.arguments.join(' ').toStdString() << err.toStdString();
    EXPECT_TRUE((c.status == 0 ? out : err).contains(c.printed))
        << c.arguments.join(' ').toStdString() << "\n"
        << out.toStdString() << err.toStdString();
  }
}

// Hidden entries are listed too, so a cache folder with a leading dot among the photographs would
// also be noticed.
TEST(HostStartup, ThePhotographsFolderIsOnlyReadTheCopiesGoToTheUsersCacheFolder) {
  PhotoFolder photos;
  const QStringList before = QDir(photos.path()).entryList(QDir::AllEntries | QDir::Hidden);
  QTemporaryDir home;
  struct Case {
    const char* name;
    QString cacheHome;  // XDG_CACHE_HOME; empty: unset
    QString expected;   // the user's cache folder
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME", home.filePath("xdg"), home.filePath("xdg")},
      {"no XDG_CACHE_HOME", QString(), home.filePath(".cache")},
      {"a relative XDG_CACHE_HOME", "relative", home.filePath(".cache")},
  };
  for (const Case& c : cases) {
    QProcessEnvironment environment;
    environment.insert("HOME", home.path());
    environment.insert("XDG_CACHE_HOME", c.cacheHome);
    const ProgramRun run = runHostOn(photos.path(), "print done\n", environment);
    ASSERT_EQ(run.status, 0) << c.name << describe(run);
    EXPECT_EQ(QDir(photos.path()).entryList(QDir::AllEntries | QDir::Hidden), before) << c.name;
    const QStringList caches =
        QDir(c.expected + "/vellora").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(caches.size(), 1) << c.name;
    EXPECT_TRUE(caches[0].startsWith(QDir(photos.path()).dirName() + "-"))
        << caches[0].toStdString();
    // The JPEG and the PNG get copies, with the old extension joined to the name so that a.jpg and
    // a.png could not collide. The TIFF gets none.
    EXPECT_EQ(QDir(c.expected + "/vellora/" + caches[0]).entryList(QDir::Files),
              (QStringList{"a_leaf_jpg.tif", "b_leaf_png.tif"}))
        << c.name;
    // The last two cases share the .cache folder under home. Without this removal the third could
    // pass on the copies left by the second.
    QDir(c.expected).removeRecursively();
  }
  // Two folders of one name keep their copies apart.
  QTemporaryDir parents;
  // Both names begin with "leaves-", so the difference has to come from the rest of the path.
  EXPECT_NE(PhotoStackBuilder::defaultCacheFolder(parents.filePath("a/leaves")),
            PhotoStackBuilder::defaultCacheFolder(parents.filePath("b/leaves")));
}

TEST(HostStartup, APhotographWhoseHeaderClaimsTooManyPixelsIsLeftOutBeforeDecoding) {
  PhotoFolder photos;
  // The baseline JPEG's frame header (SOF0): length, precision, height, width.
  QByteArray jpeg = contentOf(photos.file("a_leaf.jpg"));
  // The marker takes two bytes, the length two and the precision one, which puts the height at
  // frame + 5 and the width at frame + 7. If the marker were missing, the index of -1 would send
  // these writes into the start of the file, hence the assertion.
  const int frame = jpeg.indexOf("\xFF\xC0");
  ASSERT_GT(frame, 0);
  // Each side of 60000 is within the limit of 1048576; it is the product, 3600000000, that exceeds
  // 1073741824. The value also fits the two bytes JPEG has for a side.
  putBigEndian(jpeg, frame + 5, 60000, 2);
  putBigEndian(jpeg, frame + 7, 60000, 2);
  writeBytes(photos.file("huge.jpg"), jpeg);
  // The PNG's IHDR chunk: width and height after the length and the type, then its CRC.
  QByteArray png = contentOf(photos.file("b_leaf.png"));
  ASSERT_EQ(png.mid(12, 4), "IHDR");
  putBigEndian(png, 16, 60000, 4);
  putBigEndian(png, 20, 60000, 4);
  // The CRC covers the type and the 13 data bytes, 17 from offset 12, and is stored right after
  // them at 29. It has to be computed after both sides are patched, or the file would be refused
  // for its CRC instead of its size.
  putBigEndian(png, 29, pngCrc(png.mid(12, 17)), 4);
  writeBytes(photos.file("huge.png"), png);
  QElapsedTimer timer;
  timer.start();
  const ProgramRun run = runHostOn(photos.path(), "print done\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  for (const char* file : {"huge.jpg", "huge.png"})
    EXPECT_TRUE(run.out.contains(QString("host: left out photograph %1: Cannot read the "
                                         "photograph: its header claims 60000 x 60000 pixels, "
                                         "more than an image holds (1048576 a side, 1073741824 "
                                         "in all)\n")
                                     .arg(file)))
        << file << describe(run);
  // Covers the whole run of the host, start included. The limit is well below the run's own 60
  // seconds, so a slow attempt at decoding fails here even if it ends.
  EXPECT_LT(timer.elapsed(), 20000);
}

TEST(HostStartup, TheDecodersOwnLinesJoinTheReasonThatNamesTheFile) {
  PhotoFolder photos;
  QByteArray png = contentOf(photos.file("b_leaf.png"));
  // Flipping all eight bits guarantees a different byte whatever the CRC was, while the size and
  // the pixels stay valid.
  png[29] = char(png[29] ^ 0xFF);  // the IHDR chunk's CRC
  writeBytes(photos.file("crc.png"), png);
  const ProgramRun run = runHostOn(photos.path(), "print done\n");
  ASSERT_EQ(run.status, 0) << describe(run);
  // The [^\n]* keeps the match within one line, so the decoder's message must stand in the same
  // line as the file's name.
  EXPECT_TRUE(run.out.contains(QRegularExpression(
      "host: left out photograph crc.png: Cannot read the photograph: [^\n]*\\(libpng error: "
      "IHDR: CRC error\\)\n")))
      << describe(run);
  EXPECT_FALSE(run.err.contains("libpng")) << describe(run);
}

TEST(HostStartup, ASignalThatEndsTheHostRemovesItsSettingsFolder) {
  PhotoFolder photos;
  for (const int signal : {SIGTERM, SIGINT}) {
    QTemporaryDir temporary;
    QProcessEnvironment environment;
    // Gives each host a temporary folder of its own, so the settings folder found there can only
    // be the one this host made.
    environment.insert("TMPDIR", temporary.path());
    QTemporaryDir scripts;
    const QString script = scripts.filePath("script.txt");
    // The printed word tells the test that the script is running; the long wait keeps the host
    // alive until the signal arrives.
    writeBytes(script, "print waiting\nwait 60000\n");
    ProgramRun::Settings settings;
    settings.environment = environment;
    QProcess host;
    startProgram(host, VELLORA_HOST_PROGRAM,
                 {photos.path(), "--plugin=" + testPluginFile(), "--script=" + script}, settings);
    const auto settingsFolders = [&] {
      return QDir(temporary.path()).entryList({"vellora-settings-*"}, QDir::Dirs);
    };
    for (int i = 0; i < 600 && !host.readAllStandardOutput().contains("waiting"); ++i)
      host.waitForReadyRead(100);
    // Proves that there was a folder to remove, without which the final check would pass on a host
    // that never made one. It also makes the index 0 below valid.
    ASSERT_EQ(settingsFolders().size(), 1) << signal;
    // As settings written there leave them.
    const QString written = temporary.filePath(settingsFolders()[0] + "/Vellora");
    // A file in a subfolder means that the host has to remove the tree, not just an empty folder.
    QDir().mkpath(written);
    writeBytes(written + "/vellora.conf", "[General]\n");
    ::kill(pid_t(host.processId()), signal);
    ASSERT_TRUE(host.waitForFinished(30000)) << signal;
    // QProcess reports death by a signal as CrashExit, so the host must clean up and still end by
    // the signal rather than exit normally.
    EXPECT_EQ(host.exitStatus(), QProcess::CrashExit) << signal;
    EXPECT_TRUE(settingsFolders().isEmpty()) << signal << settingsFolders().join(' ').toStdString();
  }
}

TEST(HostStartup, ThePhotographsAreDecodedOnceEachWithTheSameResultsOnOneThreadOrEight) {
  PhotoFolder photos;
  QImage colour(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) colour.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
  for (const char* name : {"d.jpg", "e.png", "f.jpg", "g.png"}) colour.save(photos.file(name));
  QFile::copy(photos.file("c_leaf.tif"), photos.file("c_leaf.tiff"));  // a slice name taken
  writeBytes(photos.file("h.png"), "");
  QByteArray cut = contentOf(photos.file("d.jpg"));
  // Half the file keeps the header but lacks part of the pixel data, so the failure only shows
  // during decoding. The empty h.png fails with nothing to read at all.
  writeBytes(photos.file("i.jpg"), cut.left(cut.size() / 2));
  struct Outcome {
    QStringList kept;
    QStringList reasons;
    std::map<QString, std::pair<int, QByteArray>> seen;  // visits and pixels, by file
    std::map<QString, QByteArray> copies;
  };
  const int threads = omp_get_max_threads();
  const auto outcome = [&](int count) {
    omp_set_num_threads(count);
    // A new cache for each run, so the second cannot draw on copies made by the first.
    QTemporaryDir cache;
    Outcome o;
    std::mutex filing;
    std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
    o.kept = PhotoStackBuilder(photos.path(), cache.path())
                 .photographs(&leftOut, [&](const QString& file, const Image& image) {
                   // Copies the pixels, since the image is only lent for the call. This happens
                   // before the lock is taken, so threads wait only for the filing in the shared
                   // map.
                   const QByteArray pixels(reinterpret_cast<const char*>(image.getData()),
                                           int(image.bytesPerLine()) * image.getHeight());
                   const std::lock_guard<std::mutex> lock(filing);
                   ++o.seen[file].first;
                   o.seen[file].second = pixels;
                 });
    for (const auto& left : leftOut) o.reasons << left.reason;
    for (const QString& copy : QDir(cache.path()).entryList(QDir::Files))
      o.copies[copy] = contentOf(cache.filePath(copy));
    // The thread count belongs to the process's OpenMP state and would otherwise carry over into
    // later tests.
    omp_set_num_threads(threads);
    return o;
  };
  const Outcome one = outcome(1), eight = outcome(8);
  // Kept are the three photographs of the fixture and d to g. The three reasons belong to
  // c_leaf.tiff, h.png and i.jpg; notes.txt appears in neither list.
  EXPECT_EQ(one.kept.size(), 7);
  EXPECT_EQ(one.kept, eight.kept);
  ASSERT_EQ(one.reasons.size(), 3);
  // Lists compare in order, so the reasons must not follow the order in which threads happen to
  // finish.
  EXPECT_EQ(one.reasons, eight.reasons);
  EXPECT_EQ(one.copies.size(), 6u);  // the truncated JPEG has none
  EXPECT_TRUE(one.copies == eight.copies);
  EXPECT_EQ(one.seen.size(), 7u) << "c_leaf.tiff, whose name c_leaf.tif took, is not decoded";
  for (const auto& [file, visits] : one.seen) {
    EXPECT_EQ(visits.first, 1) << file.toStdString();
    EXPECT_EQ(eight.seen.at(file).first, 1) << file.toStdString();
    EXPECT_TRUE(visits.second == eight.seen.at(file).second) << file.toStdString();
  }
}
