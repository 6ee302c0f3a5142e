// Building a stack from a folder of photographs.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include "core/fileformaterror.h"
#include "host/photostackbuilder.h"
#include "imaging/imagereader.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/host/host_testing.h"

TEST(PhotoStackBuilder, OneSlicePerPhotographSortedByNameReadAsTiff) {
  PhotoFolder photos;
  ZRNStack stack;
  PhotoStackBuilder(photos.path()).build(stack);
  ASSERT_EQ(stack.getNumSlices(), 3);
  EXPECT_EQ(stack.getName(), QFileInfo(photos.path()).fileName().toStdString());
  const char* names[] = {"a_leaf", "b_leaf", "c_leaf"};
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
  EXPECT_EQ(grey.getPixels()[5][5], 200);
  // 2000 dots per metre: 500 micrometres a pixel.
  const PixelCalibration& png = stack.getSlice(1)->getPixelCalibration();
  EXPECT_FLOAT_EQ(png.getPixelWidth(), 500.0f);
  EXPECT_EQ(png.getLengthUnit().getScale(), -6);
  EXPECT_TRUE(stack.getDefaultPixelCalibration() == stack.getSlice(0)->getPixelCalibration());
}

TEST(PhotoStackBuilder, ConvertsEachPhotographOnceIntoTheCache) {
  PhotoFolder photos;
  PhotoStackBuilder builder(photos.path());
  const std::string copy = builder.tiffFor(photos.file("b_leaf.png"));
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).absolutePath(),
            QFileInfo(photos.file(".vellora-cache")).absoluteFilePath());
  const QDateTime made = QFileInfo(QString::fromStdString(copy)).lastModified();
  QThread::msleep(20);
  EXPECT_EQ(builder.tiffFor(photos.file("b_leaf.png")), copy);
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).lastModified(), made);
  EXPECT_EQ(builder.tiffFor(photos.file("c_leaf.tif")),
            QFileInfo(photos.file("c_leaf.tif")).absoluteFilePath().toStdString());
}

TEST(PhotoStackBuilder, AGivenCalibrationReplacesTheFiles) {
  PhotoFolder photos;
  PixelCalibration fixed;
  fixed.setPixelWidth(0.1f);
  fixed.setPixelHeight(0.1f);
  fixed.compute();
  PhotoStackBuilder builder(photos.path(), photos.file("cache"));
  builder.setPixelCalibration(fixed);
  ZRNStack stack;
  builder.build(stack);
  for (int i = 0; i < stack.getNumSlices(); ++i)
    EXPECT_TRUE(stack.getSlice(i)->getPixelCalibration() == fixed);
  EXPECT_TRUE(QFileInfo(photos.file("cache/a_leaf_jpg.tif")).exists());
}

TEST(PhotoStackBuilder, AFolderWithoutPhotographsIsRefused) {
  PhotoFolder photos;
  ZRNStack stack;
  expectError<FileFormatError>([&] { PhotoStackBuilder(photos.file("cache")).build(stack); },
                               "No TIFF, JPEG or PNG photograph in the folder",
                               "void PhotoStackBuilder::build(ZRNStack&, std::vector<LeftOutPhotograph>*) const");
}
