/*
 * Makes the photographs the host tests run on and starts the host program with arguments that suit
 * them. A global test environment first points the cache variable at a temporary folder, which
 * started programs inherit. A PhotoFolder then writes its images, and each start writes the script
 * into that same folder before passing its path on.
 */
#include "tests/host/host_testing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <memory>

#include "imaging/image.h"
#include "imaging/imagewriter.h"
#include "tests/common/qttesting.h"

namespace {

// The user's cache folder of the hosts of this test program and of the programs it starts.
class UserCache : public ::testing::Environment {
 public:
  void SetUp() override {
    home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home->path()));
  }
  void TearDown() override { home.reset(); }

 private:
  std::unique_ptr<QTemporaryDir> home;
};

// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] const auto* const userCache = ::testing::AddGlobalTestEnvironment(new UserCache);

}  // namespace

// Needs the application object to exist, which constructing a PhotoFolder ensures.
QString testPluginFile() {
  return QCoreApplication::applicationDirPath() + "/plugins/vellora_test_plugin.so";
}

PhotoFolder::PhotoFolder() {
  ensureApplication();
  QImage grey(40, 30, QImage::Format_Grayscale8);
  grey.fill(200);
  // 2000 dots per metre make a pixel 0.5 mm wide.
  grey.setDotsPerMeterX(2000);
  grey.setDotsPerMeterY(2000);
  grey.save(file("b_leaf.png"));
  QImage colour(40, 30, QImage::Format_RGB32);
  colour.fill(qRgb(20, 160, 40));
  colour.save(file("a_leaf.jpg"), "JPEG", 95);
  Image tiff(40, 30, 8);
  // A ramp from 0 to 39 * 6 = 234, which stays within a byte.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) tiff.getPixels()[y][x] = (unsigned char)(x * 6);
  ImageWriter().write(tiff, file("c_leaf.tif").toStdString(), true);
  write("notes.txt", "not a photograph");
}

// The stream is destroyed before the file, so its buffered text is written out before the file
// closes.
QString PhotoFolder::write(const QString& name, const QString& text) const {
  QFile out(file(name));
  out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
  QTextStream stream(&out);
  stream.setCodec("UTF-8");
  stream << text;
  return out.fileName();
}

// A script is written as script.txt among the photographs, replacing that of an earlier call.
HostOptions PhotoFolder::options(const QString& script, bool plugin) const {
  HostOptions options;
  options.folder = path();
  if (plugin) options.plugin = testPluginFile();
  if (!script.isEmpty()) options.script = write("script.txt", script);
  options.timeout = 60;
  return options;
}

namespace {

ProgramRun::Settings hostSettings(const QProcessEnvironment& environment) {
  ProgramRun::Settings settings;
  settings.environment = environment;
  // In milliseconds, whereas the host's own --timeout counts seconds.
  settings.timeout = 60000;
  return settings;
}

// "--plugin=" since Qt takes "--plugin FILE" for one of its own.
QStringList hostArguments(const PhotoFolder& photos, const QString& script) {
  return {photos.path(), "--plugin=" + testPluginFile(), "--timeout=60",
          "--script=" + photos.write("script.txt", script)};
}

}  // namespace

void startHostProgram(QProcess& process, const PhotoFolder& photos, const QString& script,
                      const QStringList& arguments, const QProcessEnvironment& environment) {
  startProgram(process, VELLORA_HOST_PROGRAM, hostArguments(photos, script) + arguments,
               hostSettings(environment));
}

ProgramRun runHostProgram(const PhotoFolder& photos, const QString& script,
                          const QStringList& arguments, const QProcessEnvironment& environment) {
  return runProgram(VELLORA_HOST_PROGRAM, hostArguments(photos, script) + arguments,
                    hostSettings(environment));
}

// LeakSanitizer calls this hook by its C name to learn which leaks to ignore.
extern "C" const char* __lsan_default_suppressions() { return VELLORA_OFFSCREEN_LEAKS; }
