// vellora-leaves run as a user runs it on a disk that fills: a run that stops keeps none of its
// files and leaves every earlier result as it was; bins that hold no leaf are said so.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <map>

#include "plugin/tool/leafrun.h"
#include "samples/sampleleafset.h"
#include "tests/common/programrun.h"
#include "tests/plugin/leavesrun_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

void drawLeaves(const QString& folder) {
  SampleLeafSet set;
  set.count = 2;
  set.imageSize = QSize(600, 500);
  set.style.background = LeafStyle::Background::Light;
  set.write(folder);
}

// Every file below the folder, by its path there, with its bytes; but the transcript, which
// tells of the latest run.
std::map<QString, QByteArray> contents(const QString& folder) {
  std::map<QString, QByteArray> files;
  const QDir top(folder);
  for (QDirIterator all(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       all.hasNext();) {
    QFile file(all.next());
    if (QFileInfo(file).fileName() == LeafRun::logName) continue;
    files[top.relativeFilePath(file.fileName())] =
        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
  }
  return files;
}

// The files the summary lists as written.
QStringList listedAsWritten(const QString& out) {
  const int from = out.indexOf(" files written in ");
  QStringList files;
  if (from < 0) return files;
  for (const QString& line : out.mid(from).split('\n').mid(1)) {
    if (!line.startsWith("  ")) break;
    files << line.trimmed();
  }
  return files;
}

// A small disk of its own, a tmpfs mounted on a folder while the object lives.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, const char* size) : folder(folder.toStdString()) {
    QDir().mkpath(folder);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", this->folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
      failure = std::strerror(errno);
  }
  ~SmallDisk() {
    if (failure.empty()) ::umount2(folder.c_str(), MNT_DETACH);
  }
  // Why no disk could be mounted; empty when it is.
  const std::string& getFailure() const { return failure; }

  // Fills the disk up to the bytes left free.
  void fill(qint64 free) const {
    const QString filler = QString::fromStdString(folder) + "/filler";
    QFile file(filler);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (QStorageInfo(QString::fromStdString(folder)).bytesAvailable() > free + 4096)
      ASSERT_EQ(file.write(block), block.size());
    file.flush();
  }

 private:
  std::string folder;
  std::string failure;
};

}  // namespace

TEST(LeavesRunWrites, ARunStoppedByAFullDiskKeepsNothingOfItsOwnAndEveryEarlierResult) {
  if (QStandardPaths::findExecutable("prlimit").isEmpty())
    GTEST_SKIP() << "prlimit (util-linux) is needed to limit the size of the files written";
  const QString folder = testFolder(), photographs = folder + "/oaks", output = folder + "/out";
  drawLeaves(photographs);
  const ProgramRun first = leaves({photographs, "--output", output, "--pictures"});
  ASSERT_EQ(first.status, 0) << shown(first);
  const std::map<QString, QByteArray> earlier = contents(output);
  ASSERT_EQ(earlier.count("oaks.sdf"), 1u);

  // Files of up to 500 kB: the mean shape's black 1000 x 1000 picture cannot be written.
  const ProgramRun second = leaves({photographs, "--output", output, "--pictures"}, 500000);
  EXPECT_EQ(second.status, 1) << shown(second);
  const QString said = second.out + second.err;
  EXPECT_TRUE(said.contains("Normalization stopped: " + output +
                            "/oaks_norm_cl_sinus_ho_1_01.tif: Cannot write TIFF directory: File too large"))
      << shown(second);
  EXPECT_TRUE(second.out.contains("vellora-leaves: 2 photographs, 0 left out:\n")) << shown(second);
  EXPECT_TRUE(second.out.contains("vellora-leaves: the run stopped: ")) << shown(second);
  EXPECT_EQ(contents(output), earlier) << "every earlier result as it was, nothing new";
  for (const QString& file : listedAsWritten(second.out))
    EXPECT_TRUE(file.endsWith(".script") || file == LeafRun::logName)
        << file.toStdString() << " listed as written";
}

TEST(LeavesRunWrites, BinsThatHoldNoLeafSayThatNoMeanShapeWasMade) {
  const QString folder = testFolder(), photographs = folder + "/oaks", output = folder + "/out";
  drawLeaves(photographs);
  QFile bins(folder + "/bins.txt");
  ASSERT_TRUE(bins.open(QIODevice::WriteOnly));
  bins.write("1\n2\n");
  bins.close();
  const ProgramRun run = leaves({photographs, "--output", output, "--normalization", "bin-file",
                                 "--bin-file", bins.fileName()});
  EXPECT_EQ(run.status, 2) << shown(run);
  EXPECT_TRUE(run.out.contains("\n  No mean shape was made: the blade lengths of the leaves run from "))
      << shown(run);
  EXPECT_TRUE(run.out.contains("and no bin of the bin extremity file holds one: its bounds are "
                               "1, 2 (a bin holds the lengths above one bound up to the next)."))
      << shown(run);
  EXPECT_FALSE(run.out.contains("\"Normalization is complete\"")) << shown(run);
  EXPECT_TRUE(QDir(output).entryList({"*_norm_*"}, QDir::Files).isEmpty());
}

TEST(LeavesRunWrites, OnAFullDiskTheRunNamesTheCauseAndKeepsTheEarlierResults) {
  const QString folder = testFolder(), photographs = folder + "/oaks";
  const QString output = folder + "/disk/out";
  const SmallDisk disk(folder + "/disk", "16m");
  if (!disk.getFailure().empty())
    GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.getFailure()
                 << "): the file size limit of the test above stands for the full disk";
  drawLeaves(photographs);
  const ProgramRun first = leaves({photographs, "--output", output});
  ASSERT_EQ(first.status, 0) << shown(first);
  const std::map<QString, QByteArray> earlier = contents(output);

  disk.fill(30 * 1024);
  const ProgramRun second = leaves({photographs, "--output", output});
  EXPECT_EQ(second.status, 1) << shown(second);
  EXPECT_TRUE((second.out + second.err).contains("No space left on device")) << shown(second);
  EXPECT_TRUE(second.out.contains("vellora-leaves: 2 photographs, 0 left out:\n")) << shown(second);
  EXPECT_EQ(contents(output), earlier) << "every earlier result as it was, nothing new";
}
