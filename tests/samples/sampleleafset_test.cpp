/*
 * Writes whole sets of sample leaves into temporary folders and reads them back, to show that the
 * pictures and the two tables describe the same leaves. A SampleLeafSet holds the settings; write
 * stores one picture for each leaf together with junctions.tsv and teeth.tsv, while draw,
 * getShape, getStyle and getFileName give the same leaves one by one without files. The tests
 * compare the two ways, so both must depend on nothing but the settings and the index.
 * SampleImageFile is also tested directly, for pixels and for errors.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <stdexcept>
#include <tiffio.h>

#include "samples/sampleimagefile.h"
#include "samples/sampleleafset.h"

namespace {

// The newline at the end of a file leaves an empty last piece, which is dropped so that the size
// is the number of rows. A file that cannot be opened gives no lines.
QStringList lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList result = QString::fromUtf8(file.readAll()).split('\n');
  if (!result.isEmpty() && result.back().isEmpty()) result.pop_back();
  return result;
}

// An unreadable file gives an empty array, so the EXPECT_NE of the seed test also fails when the
// files are absent.
QByteArray bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A TIFF read back through libtiff into a Grayscale8 or RGB888 image; null on any trouble.
QImage readTiff(const QString& path) {
  // The pointer closes the file on every return below and does nothing if the opening failed.
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(QFile::encodeName(path).constData(), "r"), TIFFClose);
  if (!tiff) return QImage();
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  // The rows are read straight into the image, which fits only for 1 or 3 samples of 8 bits.
  if (bits != 8 || (samples != 1 && samples != 3)) return QImage();
  QImage image(int(width), int(height), samples == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // Each row goes to its own scanLine, because QImage pads rows to a multiple of 4 bytes and the
  // TIFF does not.
  for (uint32_t y = 0; y < height; ++y)
    if (TIFFReadScanline(tiff.get(), image.scanLine(int(y)), y, 0) < 0) return QImage();
  return image;
}

SampleLeafSet smallSet() {
  SampleLeafSet set;
  set.count = 3;
  set.imageSize = QSize(400, 300);
  return set;
}

}  // namespace

TEST(SampleLeafSetFiles, PicturesJunctionsAndTeethAreWrittenWithTheirHeaders) {
  QTemporaryDir folder;
  const SampleLeafSet set = smallSet();
  // Neither "new" nor "leaves" exists yet, so write has to create both levels.
  const QString path = folder.filePath("new/leaves");
  const QStringList names = set.write(path);
  EXPECT_EQ(names, QStringList({"leaf_01.tif", "leaf_02.tif", "leaf_03.tif"}));

  const QStringList junctions = lines(path + "/junctions.tsv");
  // One header and three leaves; the rows are indexed below, so another number must end the test
  // here.
  ASSERT_EQ(junctions.size(), 4);
  EXPECT_EQ(junctions[0], "image\tx1\ty1\tx2\ty2");
  const QStringList teeth = lines(path + "/teeth.tsv");
  EXPECT_EQ(teeth[0], "image\tlandmark\trank\tx\ty");

  // Row 0 is the header. The counter runs on from leaf to leaf, as the table lists all landmarks
  // of one picture before those of the next.
  int row = 1;
  for (int i = 0; i < set.count; ++i) {
    const LeafDrawing drawing = set.draw(i);
    const auto ends = drawing.getJunctions();
    EXPECT_EQ(junctions[i + 1], QString("%1\t%2\t%3\t%4\t%5")
                                    .arg(names[i]).arg(ends[0].x()).arg(ends[0].y()).arg(ends[1].x()).arg(ends[1].y()));
    // Taking rows by value gives an empty string past the end, so a table that is too short fails
    // the comparison instead of reading out of range.
    for (const LeafLandmark& landmark : drawing.getLandmarks())
      EXPECT_EQ(teeth.value(row++), QString("%1\t%2\t%3\t%4\t%5")
                                        .arg(names[i], LeafLandmark::kindName(landmark.kind))
                                        .arg(landmark.rank).arg(landmark.pixel.x()).arg(landmark.pixel.y()));
    EXPECT_EQ(readTiff(path + "/" + names[i]), drawing.getImage()) << names[i].toStdString();
  }
  // Every row has been matched with a landmark, so none is left over.
  EXPECT_EQ(row, teeth.size());
}

TEST(SampleLeafSetFiles, TiffAndPngPicturesReadBackPixelForPixel) {
  QTemporaryDir folder;
  for (auto kind : {LeafStyle::Kind::Binary, LeafStyle::Kind::Grey, LeafStyle::Kind::Colour}) {
    LeafStyle style;
    style.kind = kind;
    const QImage image = LeafDrawing(LeafShape::random(3, QSize(300, 200)), style).getImage();
    SampleImageFile::write(image, folder.filePath("leaf.tif"));
    SampleImageFile::write(image, folder.filePath("leaf.png"));
    EXPECT_EQ(readTiff(folder.filePath("leaf.tif")), image);
    // The PNG reader may choose another pixel format than the one written, and images of different
    // formats do not compare equal, hence the conversion.
    EXPECT_EQ(QImage(folder.filePath("leaf.png")).convertToFormat(image.format()), image);
  }
}

TEST(SampleLeafSetFiles, SameSeedWritesTheSameFiles) {
  QTemporaryDir first, second, third;
  SampleLeafSet set = smallSet();
  set.write(first.path());
  set.write(second.path());
  // Only the seed changes, and pictures and tables alike must follow it.
  set.seed = 2;
  set.write(third.path());
  for (const char* name : {"leaf_01.tif", "leaf_03.tif", "junctions.tsv", "teeth.tsv"}) {
    EXPECT_EQ(bytes(first.filePath(name)), bytes(second.filePath(name))) << name;
    EXPECT_NE(bytes(first.filePath(name)), bytes(third.filePath(name))) << name;
  }
}

TEST(SampleLeafSetFiles, IdenticalLeavesAreTheSamePicture) {
  QTemporaryDir folder;
  SampleLeafSet set = smallSet();
  set.identical = true;
  set.write(folder.path());
  EXPECT_EQ(bytes(folder.filePath("leaf_01.tif")), bytes(folder.filePath("leaf_02.tif")));
  EXPECT_EQ(bytes(folder.filePath("leaf_01.tif")), bytes(folder.filePath("leaf_03.tif")));
  const QStringList junctions = lines(folder.filePath("junctions.tsv"));
  // The first column is the file name, which differs in every row; only the coordinates after it
  // are compared.
  EXPECT_EQ(junctions[1].section('\t', 1), junctions[3].section('\t', 1));
}

TEST(SampleLeafSetFiles, SettingsReachEveryLeaf) {
  SampleLeafSet set = smallSet();
  set.teethPerSide = 3;
  set.secondaryTeeth = true;
  set.style.kind = LeafStyle::Kind::Binary;
  for (int i = 0; i < set.count; ++i) {
    EXPECT_EQ(set.getShape(i).teethPerSide, 3);
    EXPECT_TRUE(set.getShape(i).secondaryTeeth);
    EXPECT_EQ(set.getShape(i).imageSize, QSize(400, 300));
    EXPECT_EQ(set.getStyle(i).kind, LeafStyle::Kind::Binary);
  }
  // The leaves share all style settings but not the noise, so that two pictures do not carry the
  // same grain.
  EXPECT_NE(set.getStyle(0).noiseSeed, set.getStyle(1).noiseSeed);
  // The number is as wide as the count needs, but at least two digits: 3 leaves start at leaf_01,
  // 120 leaves at leaf_001. Index 0 is number 1.
  set.count = 120;
  set.format = "png";
  EXPECT_EQ(set.getFileName(0), "leaf_001.png");
  EXPECT_EQ(set.getFileName(119), "leaf_120.png");
}

TEST(SampleLeafSetErrors, NamesThatLeaveTheFolderAndUnwritableFoldersAreRefused) {
  QTemporaryDir folder;
  SampleLeafSet set = smallSet();
  // Prefix and format both become part of the file name, so a slash in either could lead to
  // another folder.
  set.prefix = "../leaf";
  EXPECT_THROW(set.write(folder.path()), std::invalid_argument);
  set.prefix = "leaf";
  set.format = "tif/x";
  EXPECT_THROW(set.write(folder.path()), std::invalid_argument);
  // The refusal has to come before the first file is written.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

  set.format = "tif";
  // An ordinary file stands where a folder would be needed, so creating "file/leaves" fails
  // whatever rights the user has.
  QFile blocker(folder.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  try {
    set.write(folder.filePath("file/leaves"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create the folder " + folder.filePath("file/leaves").toStdString());
  }

  // The picture writer does not create folders, unlike the set. Both formats must report the
  // failure with the same message, which ends in the system's text for a missing path.
  for (const char* name : {"missing/leaf.tif", "missing/leaf.png"}) {
    const QString path = folder.filePath(name);
    try {
      SampleImageFile::write(QImage(8, 8, QImage::Format_Grayscale8), path);
      ADD_FAILURE() << "no error for " << name;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot write the picture " + path.toStdString() + ": No such file or directory");
    }
  }
}
