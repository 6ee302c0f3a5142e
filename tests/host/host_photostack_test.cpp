// Building a stack from a folder of photographs, and leaving out what cannot be a slice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include "core/fileformaterror.h"
#include "host/host.h"
#include "host/photostackbuilder.h"
#include "imaging/imagereader.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/host/host_testing.h"

// The fixture holds a_leaf.jpg, b_leaf.png and c_leaf.tif. The slices follow the file names, and
// each image source is read with ImageReader to show that it is a readable image of the right
// size, whatever the photograph's own format was.
TEST(PhotoStackBuilder, OneSlicePerPhotographSortedByNameReadAsTiff) {
  PhotoFolder photos;
  ZRNStack stack;
  PhotoStackBuilder(photos.path()).build(stack);
  ASSERT_EQ(stack.getNumSlices(), 3);
  EXPECT_EQ(stack.getName(), QFileInfo(photos.path()).fileName().toStdString());
  const char* names[] = {"a_leaf", "b_leaf", "c_leaf"};
  // The colour JPEG becomes a 24-bit image, and the other two stay at 8 bits.
  const int depths[] = {24, 8, 8};
  for (int i = 0; i < 3; ++i) {
    const StackSlice& slice = *stack.getSlice(i);
    EXPECT_EQ(slice.getName(), names[i]);
    EXPECT_EQ(slice.getStack(), &stack);
    Image image;
    ImageReader().read(image, slice.getImageSource());
    EXPECT_EQ(image.getWidth(), 40);
    EXPECT_EQ(image.getHeight(), 30);
    EXPECT_EQ(image.getDepth(), depths[i]) << names[i];
  }
  Image grey;
  ImageReader().read(grey, stack.getSlice(1)->getImageSource());
  // PNG is lossless, so its grey value has to come through the conversion unchanged; a JPEG pixel
  // could not be compared so exactly.
  EXPECT_EQ(grey.getPixels()[5][5], 200);
  // 2000 dots per metre: 500 micrometres a pixel.
  const PixelCalibration& png = stack.getSlice(1)->getPixelCalibration();
  EXPECT_FLOAT_EQ(png.getPixelWidth(), 500.0f);
  // The scale is a power of ten of the metre, so 500 with -6 is 0.0005 m, which is one metre
  // divided by 2000 dots.
  EXPECT_EQ(png.getLengthUnit().getScale(), -6);
  // The stack as a whole takes over the calibration of its first slice.
  EXPECT_TRUE(stack.getDefaultPixelCalibration() == stack.getSlice(0)->getPixelCalibration());
}

TEST(PhotoStackBuilder, ConvertsEachPhotographOnceIntoTheCache) {
  PhotoFolder photos;
  PhotoStackBuilder builder(photos.path());
  const std::string copy = builder.tiffFor(photos.file("b_leaf.png"));
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).absolutePath(),
            PhotoStackBuilder::defaultCacheFolder(photos.path()));
  const QDateTime made = QFileInfo(QString::fromStdString(copy)).lastModified();
  // Time enough for a copy written a second time to get a later modification time, so that the
  // comparison below would notice it.
  QThread::msleep(20);
  EXPECT_EQ(builder.tiffFor(photos.file("b_leaf.png")), copy);
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).lastModified(), made);
  // A photograph that is a TIFF already needs no copy: the builder gives back its own absolute
  // path.
  EXPECT_EQ(builder.tiffFor(photos.file("c_leaf.tif")),
            QFileInfo(photos.file("c_leaf.tif")).absoluteFilePath().toStdString());
}

TEST(PhotoStackBuilder, AGivenCalibrationReplacesTheFiles) {
  PhotoFolder photos;
  PixelCalibration fixed;
  fixed.setPixelWidth(0.1f);
  fixed.setPixelHeight(0.1f);
  fixed.compute();
  // This builder gets its cache folder as an argument, in place of the default one used elsewhere.
  PhotoStackBuilder builder(photos.path(), photos.file("cache"));
  builder.setPixelCalibration(fixed);
  ZRNStack stack;
  builder.build(stack);
  for (int i = 0; i < stack.getNumSlices(); ++i)
    EXPECT_TRUE(stack.getSlice(i)->getPixelCalibration() == fixed);
  // The copy lies in the given folder, and its name takes in the old extension: a_leaf.jpg becomes
  // a_leaf_jpg.tif.
  EXPECT_TRUE(QFileInfo(photos.file("cache/a_leaf_jpg.tif")).exists());
}

TEST(PhotoStackBuilder, AFolderWithoutPhotographsIsRefused) {
  PhotoFolder photos;
  ZRNStack stack;
  // The third text is the signature of the function that the error names, so a change to the
  // parameters of build has to be followed here and in the last test of the file.
  expectError<FileFormatError>([&] { PhotoStackBuilder(photos.file("cache")).build(stack); },
                               "No TIFF, JPEG or PNG photograph in the folder",
                               "void PhotoStackBuilder::build(ZRNStack&, std::vector<LeftOutPhotograph>*) const");
}

namespace {

// Moves a one-strip TIFF's strip so that it runs past the end of the file, as in a file cut
// short after its directory.
void cutStrip(const QString& file) {
  QFile tiff(file);
  // A failing ASSERT leaves this helper but not its caller, which would go on with the file
  // unchanged.
  ASSERT_TRUE(tiff.open(QIODevice::ReadWrite));
  QByteArray bytes = tiff.readAll();
  // Reads a number of the given size with its low byte first, going from the last byte down: 08 00
  // 00 00 gives 8. It suits little-endian TIFF files and no others.
  const auto word = [&](int at, int size) {
    quint32 value = 0;
    // The cast to quint8 matters where char is signed: a byte from 0x80 up would otherwise be
    // widened with ones and spoil the higher bits of the value.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
    return value;
  };
  // Bytes 4 to 7 of a TIFF header hold the offset of the first directory.
  const int directory = int(word(4, 4));
  // A directory is a two-byte count followed by entries of 12 bytes. With 10 entries at offset 8,
  // the loop visits offsets 10, 22 and so on to 118, and stops at 130.
  for (int entry = directory + 2; entry < directory + 2 + 12 * int(word(directory, 2)); entry += 12)
    if (word(entry, 2) == 273) {  // StripOffsets, one LONG
      // Leaves 100 bytes between the new offset and the end of the file, while a 40 by 30 image at
      // 8 bits has 1200 bytes of pixels.
      const quint32 offset = quint32(bytes.size() - 100);
      // The value of an entry is in its bytes 8 to 11, written low byte first as word reads it.
      for (int i = 0; i < 4; ++i) bytes[entry + 8 + i] = char(offset >> (8 * i));
    }
  // readAll left the position at the end, so without the seek the changed bytes would be appended
  // behind the old ones.
  tiff.seek(0);
  tiff.write(bytes);
}

// Keeps the first half of the file, so the format is still recognised by its beginning and the
// failure comes while the picture is decoded.
void cutInHalf(const QString& file) {
  QFile cut(file);
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cut.resize(cut.size() / 2));
}

// The fixture's three photographs, and beside them one of each kind that no slice can be made
// of, in file-name order, with the start of the reason each is left out for.
struct BrokenPhotographs {
  BrokenPhotographs() {
    // A readable photograph with the same bytes: what rules it out is its slice name, already
    // taken by c_leaf.tif, which sorts before it.
    QFile::copy(photos.file("c_leaf.tif"), photos.file("c_leaf.tiff"));
    photos.write("d_leaf.png", "");
    QFile::copy(photos.file("c_leaf.tif"), photos.file("e_leaf.tif"));
    cutStrip(photos.file("e_leaf.tif"));
    // Large enough for its scan to begin in the first half.
    QImage colour(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) colour.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    colour.save(photos.file("f_leaf.jpg"), "JPEG", 95);
    cutInHalf(photos.file("f_leaf.jpg"));
    QFile::copy(photos.file("b_leaf.png"), photos.file("g_leaf.png"));
    cutInHalf(photos.file("g_leaf.png"));
    // The extension says TIFF but the content does not, so the file is picked up by its name and
    // refused when it is read.
    photos.write("h_leaf.tif", "not a photograph");
  }

  // Members are made before the constructor body runs, so the folder and its three good
  // photographs exist when the broken ones are added.
  PhotoFolder photos;
  // The texts are beginnings, not whole reasons, since some go on with a message from the image
  // library. The rows must stay in file-name order because the tests compare them by index.
  const std::pair<const char*, const char*> leftOut[6] = {
      {"c_leaf.tiff", "c_leaf.tiff: slice name c_leaf already taken by c_leaf.tif"},
      {"d_leaf.png", "d_leaf.png: empty file"},
      {"e_leaf.tif", "e_leaf.tif: Cannot read "},
      {"f_leaf.jpg", "f_leaf.jpg: Cannot read the photograph: truncated (Corrupt JPEG data: premature end"},
      {"g_leaf.png", "g_leaf.png: Cannot read the photograph: "},
      {"h_leaf.tif", "h_leaf.tif: Unrecognized image file format"},
  };
};

}  // namespace

TEST(PhotoStackBuilder, LeavesOutWhatCannotBeASliceAndNamesTheFile) {
  BrokenPhotographs broken;
  const PhotoFolder& photos = broken.photos;
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  const QStringList kept = PhotoStackBuilder(photos.path()).photographs(&leftOut);
  EXPECT_EQ(kept, (QStringList{photos.file("a_leaf.jpg"), photos.file("b_leaf.png"),
                               photos.file("c_leaf.tif")}));
  // An ASSERT, since the loop below indexes six entries and would otherwise read past the end of a
  // shorter list.
  ASSERT_EQ(leftOut.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(leftOut[i].file, photos.file(broken.leftOut[i].first));
    EXPECT_TRUE(leftOut[i].reason.startsWith(broken.leftOut[i].second)) << leftOut[i].reason.toStdString();
  }
  // A first file left out leaves its slice name to the next.
  PhotoFolder twice;
  // The copy has to be made before c_leaf.tif is emptied, so that c_leaf.tiff is a good
  // photograph.
  QFile::copy(twice.file("c_leaf.tif"), twice.file("c_leaf.tiff"));
  twice.write("c_leaf.tif", "");
  std::vector<PhotoStackBuilder::LeftOutPhotograph> empty;
  // c_leaf.tiff comes last in name order. It is kept although an earlier file had the same slice
  // name, because the name counts as taken only by a photograph that is kept.
  EXPECT_EQ(PhotoStackBuilder(twice.path()).photographs(&empty).back(), twice.file("c_leaf.tiff"));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].reason, "c_leaf.tif: empty file");
}

TEST(PhotoStackBuilder, LeavesOutAPhotographItCannotOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  PhotoFolder photos;
  // Takes the read permission away and leaves writing, so the file is still listed in the folder
  // but cannot be opened for reading.
  QFile::setPermissions(photos.file("b_leaf.png"), QFileDevice::WriteOwner);
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  EXPECT_EQ(PhotoStackBuilder(photos.path()).photographs(&leftOut).size(), 2);
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_EQ(leftOut[0].reason, "b_leaf.png: cannot be opened (Permission denied)");
}

TEST(PhotoStackBuilder, BuildsOfTheChosenPhotographsInTheirOrder) {
  BrokenPhotographs broken;
  const PhotoFolder& photos = broken.photos;
  PhotoStackBuilder builder(photos.path());
  // c before a is the reverse of the name order, so the result shows that a given list is not
  // sorted. The broken files of the folder are not in the list and are not reported.
  builder.setPhotographs({photos.file("c_leaf.tif"), photos.file("a_leaf.jpg")});
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  ZRNStack stack;
  builder.build(stack, &leftOut);
  ASSERT_EQ(stack.getNumSlices(), 2);
  EXPECT_EQ(stack.getSlice(0)->getName(), "c_leaf");
  EXPECT_EQ(stack.getSlice(1)->getName(), "a_leaf");
  EXPECT_TRUE(leftOut.empty());
  // Through the host's options.
  HostOptions options = photos.options(QString(), false);
  // The stack is there as soon as the Host is constructed; neither start nor exec is needed to
  // look at it.
  options.photographs = QStringList{photos.file("b_leaf.png")};
  Host host(options);
  ASSERT_EQ(host.getStack().getNumSlices(), 1);
  EXPECT_EQ(host.getStack().getSlice(0)->getName(), "b_leaf");
}

TEST(PhotoStackBuilder, TheHostProgramNamesThePhotographsItLeavesOutAndRunsOnTheOthers) {
  BrokenPhotographs broken;
  const PhotoFolder& photos = broken.photos;
  const QString saved = photos.file("stack.sdf");
  const ProgramRun run = runHostProgram(photos, "save " + saved + "\n");
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The program prints the same reason that the builder gives, behind its own prefix.
  for (const auto& [file, reason] : broken.leftOut)
    EXPECT_TRUE(run.out.contains(QString("host: left out photograph ") + reason)) << file;
  QFile description(saved);
  ASSERT_TRUE(description.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(description.readAll());
  // The saved stack is searched by slice name. c_leaf is expected because the TIFF of that name
  // was kept, although c_leaf.tiff was left out.
  for (const char* slice : {"a_leaf", "b_leaf", "c_leaf"}) EXPECT_TRUE(text.contains(slice));
  for (const char* slice : {"d_leaf", "e_leaf", "f_leaf", "g_leaf", "h_leaf"}) EXPECT_FALSE(text.contains(slice));
}

TEST(PhotoStackBuilder, AFolderWithNothingLeftIsRefused) {
  PhotoFolder photos;
  const QString folder = photos.file("empty");
  QDir().mkpath(folder);
  // The folder does hold a file with a photograph's extension, but none is left once it has been
  // refused as empty, and that counts as a folder without photographs.
  photos.write("empty/leaf.png", "");
  ZRNStack stack;
  std::vector<PhotoStackBuilder::LeftOutPhotograph> leftOut;
  expectError<FileFormatError>([&] { PhotoStackBuilder(folder).build(stack, &leftOut); },
                               "No TIFF, JPEG or PNG photograph in the folder",
                               "void PhotoStackBuilder::build(ZRNStack&, std::vector<LeftOutPhotograph>*) const");
  // The list is filled before the error is thrown, so a caller can still tell why nothing was
  // left.
  EXPECT_EQ(leftOut.size(), 1u);
}
