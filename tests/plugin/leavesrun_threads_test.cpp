// vellora-leaves on every thread and on one: the same photographs give the same run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "samples/sampleleafset.h"
#include "tests/common/programrun.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(LeavesRunThreads, OneThreadAndEightGiveTheSameRun) {
  const QString folder = testFolder(), photographs = folder + "/leaves";
  SampleLeafSet set;
  set.count = 5;
  set.imageSize = QSize(500, 600);
  set.style.background = LeafStyle::Background::Light;
  set.write(photographs);
  // The size and light background set above carry over to these three JPEGs.
  set.format = "jpg";
  set.prefix = "photo";
  set.count = 3;
  set.write(photographs + "/jpeg");
  for (const QString& jpeg : QDir(photographs + "/jpeg").entryList({"*.jpg"}))
    QFile::rename(photographs + "/jpeg/" + jpeg, photographs + "/" + jpeg);
  // A slice name taken: photo_01.jpeg comes first.
  QFile::copy(photographs + "/photo_01.jpg", photographs + "/photo_01.jpeg");
  // The file keeps its name and its first half, so the run finds it, must leave it out and still
  // go on.
  QFile cut(photographs + "/photo_02.jpg");
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cut.resize(cut.size() / 2));
  cut.close();
  QString outputs[2];
  QString printed[2];
  const char* threads[2] = {"1", "8"};
  for (int i = 0; i < 2; ++i) {
    outputs[i] = folder + "/out" + threads[i];
    ProgramRun::Settings settings;
    // Set for the child process only, since OpenMP reads it when a program starts.
    settings.environment.insert("OMP_NUM_THREADS", threads[i]);
    settings.timeout = 240000;
    const ProgramRun run =
        runProgram(VELLORA_LEAVES_PROGRAM, {photographs, "--output", outputs[i]}, settings);
    // Both runs leave photographs out, and 2 is the status expected of them; any other ends the
    // test before the outputs are compared.
    ASSERT_EQ(run.status, 2) << threads[i] << run.out.toStdString() << run.err.toStdString();
    // The folders differ by name, out1 and out8, so each path becomes OUT before the texts are
    // compared.
    printed[i] = QString(run.out).replace(outputs[i], "OUT");
  }
  EXPECT_TRUE(printed[0].contains("vellora-leaves: background light, chosen from the photographs"));
  EXPECT_TRUE(printed[0].contains("\n  photo_02.jpg: left out: "));
  // "jpeg" sorts before "jpg", so photo_01.jpeg has the name and this one is refused.
  EXPECT_TRUE(printed[0].contains("\n  photo_01.jpg: left out: "));
  EXPECT_EQ(printed[0], printed[1]);
  const QStringList written = QDir(outputs[0]).entryList(QDir::Files);
  EXPECT_EQ(written, QDir(outputs[1]).entryList(QDir::Files));
  for (const QString& file : written) {
    // Files of other kinds are compared by name only.
    if (!file.endsWith(".txt") && !file.endsWith(".cv") && !file.endsWith(".tif")) continue;
    EXPECT_EQ(contentOf(outputs[0] + "/" + file), contentOf(outputs[1] + "/" + file))
        << file.toStdString();
  }
  const QString copies = "/.vellora-cache";
  const QStringList copied = QDir(outputs[0] + copies).entryList(QDir::Files);
  // Of four JPEGs two are left out, and the dot turns to an underscore: photo_03.jpg gives
  // photo_03_jpg.tif.
  EXPECT_EQ(copied, (QStringList{"photo_01_jpeg.tif", "photo_03_jpg.tif"}));
  for (const QString& copy : copied)
    EXPECT_EQ(contentOf(outputs[0] + copies + "/" + copy),
              contentOf(outputs[1] + copies + "/" + copy))
        << copy.toStdString();
}
