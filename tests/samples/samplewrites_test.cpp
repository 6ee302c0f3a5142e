// Sample sets written whole or not at all: a picture that cannot be written leaves no part of
// itself, and a set cut short leaves the earlier set in the folder as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>
#include <stdexcept>

#include "samples/sampleimagefile.h"
#include "samples/sampleleafset.h"
#include "samples/sampleleavescommand.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/foldercontents.h"

namespace {

SampleLeafSet smallSet(const QString& format) {
  SampleLeafSet set;
  set.count = 3;
  set.imageSize = QSize(200, 150);
  set.format = format;
  return set;
}

}  // namespace

TEST(SampleWrites, APictureThatCannotBeWrittenWholeLeavesNothingAndSaysWhy) {
  for (const char* format : {"tif", "png"}) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QString("leaf.") + format);
    const QImage noise = smallSet(format).draw(0).getImage();
    try {
      const FileSizeLimit full(2000);
      SampleImageFile::write(noise, path);
      ADD_FAILURE() << "no error for " << format;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot write the picture " + path.toStdString() + ": File too large");
    }
    EXPECT_TRUE(folderContents(folder.path()).empty()) << format;
  }
}

TEST(SampleWrites, ASetCutShortLeavesTheEarlierSetAsItWas) {
  QTemporaryDir folder;
  SampleLeafSet earlier = smallSet("tif");
  earlier.seed = 7;
  earlier.write(folder.path());
  const std::map<QString, QByteArray> before = folderContents(folder.path());
  ASSERT_EQ(before.size(), 5u);

  // The last file the set writes cannot be: the pictures and junctions written before it go.
  const SampleLeafSet later = smallSet("tif");
  ASSERT_TRUE(QFile::remove(folder.filePath(SampleLeafSet::teethFileName)));
  ASSERT_TRUE(QDir(folder.path()).mkdir(SampleLeafSet::teethFileName));
  try {
    later.write(folder.path());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot write " +
                                             folder.filePath("teeth.tsv").toStdString() +
                                             ": Not a regular file");
  }
  std::map<QString, QByteArray> kept = before;
  kept.erase(SampleLeafSet::teethFileName);
  EXPECT_EQ(folderContents(folder.path()), kept);
  ASSERT_TRUE(QDir(folder.path()).rmdir(SampleLeafSet::teethFileName));

  // The program on a disk that cannot hold a picture.
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  int status = 0;
  {
    const FileSizeLimit full(20000);
    status = SampleLeavesCommand::run({folder.path(), "--count", "3", "--size", "200x150"},
                                      outStream, errStream);
  }
  errStream.flush();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "vellora-sample-leaves: Cannot write the picture " +
                     folder.filePath("leaf_01.tif") + ": File too large\n");
  EXPECT_EQ(folderContents(folder.path()), kept);
}
