/*
 * Checks the two image sources that show one plane of a float voxel matrix as an image. One refers
 * to a matrix in memory and yields 16-bit pixels; the other names a saved file and yields 8-bit
 * pixels. The tests choose a matrix or file and then a plane, read through ImageReader, and
 * compare the pixels with levels computed from the original plane. The in-memory source keeps a
 * pointer to the matrix, so the matrix must outlive the source and its clones.
 */
#include <cmath>
#include <cstring>
#include <memory>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/rangeerror.h"
#include "core/typeerror.h"
#include "core/usageerror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/imagesourcevoxelmatrixplane.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/volume_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace volumetest;

namespace {

// Errors name the overload for the concrete source although readSource passes a plain ImageSource,
// so these texts also show that the reader picked the right branch.
const char* const planeWhere = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)";
const char* const filePlaneWhere = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixFilePlane&)";

Image readSource(const ImageSource& source) {
  Image image;
  ImageReader().read(image, source);
  return image;
}

// Values beyond the 8-bit levels, fractions and negatives, so that depth and truncation show.
VoxelMatrix<float> sampleVolume(int rows, int columns, int planes) {
  VoxelMatrix<float> volume = patternVolume<float>(rows, columns, planes);
  // 7.25 gives fractions that must be truncated and values above 255 that must lose their high
  // bits.
  volume *= 7.25f;
  volume(0, 0, 0) = -3.0f;
  return volume;
}

// Level must match the depth of the image, which the caller checks: it sets both the bytes copied
// and the step between pixels. A failed ASSERT leaves this helper but not the calling test.
template <class Level>
void expectLevels(const Image& image, const PixelMatrix<float>& plane) {
  ASSERT_EQ(image.getHeight(), plane.getSize1());
  ASSERT_EQ(image.getWidth(), plane.getSize2());
  for (int i = 0; i < plane.getSize1(); ++i)
    for (int j = 0; j < plane.getSize2(); ++j) {
      Level level;
      // The rows are addressed in bytes; copying them out avoids reading a wider level through a
      // pointer of another type or alignment.
      std::memcpy(&level, image.getPixels()[i] + j * sizeof(Level), sizeof level);
      const float v = plane[i][j];
      // Truncated toward zero, then the low bits: no clamping.
      ASSERT_EQ(level, Level((long long)std::trunc(v))) << i << " " << j;
    }
}

// Each pixel of the image against the level of the plane's element with the mask.
template <class Level>
void expectMaskedLevels(const Image& image, const PixelMatrix<float>& plane, unsigned mask) {
  ASSERT_EQ(image.getHeight(), plane.getSize1());
  ASSERT_EQ(image.getWidth(), plane.getSize2());
  for (int i = 0; i < plane.getSize1(); ++i)
    for (int j = 0; j < plane.getSize2(); ++j) {
      Level level;
      std::memcpy(&level, image.getPixels()[i] + j * sizeof(Level), sizeof level);
      // The cast used in expectLevels is undefined for NaN and for values beyond long long, so the
      // reference comes from expectedLevel here.
      ASSERT_EQ(level, pixeltest::expectedLevel(plane[i][j], mask))
          << plane[i][j] << " at " << i << " " << j;
    }
}

}  // namespace

TEST(VoxelPlaneSources, NaNAndValuesBeyondTheIntRangeGiveTheLowBitsOfTheirIntAtBothDepths) {
  const std::vector<float> values = pixeltest::awkwardValues<float>();
  VoxelMatrix<float> volume(3, 37, 2);
  // A plane has 3 * 37 = 111 voxels, so the index runs on from plane 0 into plane 1 and starts the
  // value list again when it is used up.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 37; ++j) volume(i, j, k) = values[(k * 111 + i * 37 + j) % values.size()];
  ImageSourceVoxelMatrixPlane memory;
  memory.setVoxelMatrix(volume);
  memory.setPlane(1);
  expectMaskedLevels<uint16_t>(readSource(memory), volume[1], 0xffff);
  TemporaryFolder dir;
  volume.save(dir.file("v"), false);
  ImageSourceVoxelMatrixFilePlane file;
  file.setVoxelMatrixFilename(dir.file("v.vm"));
  file.setPlane(1);
  // The same volume goes through both sources: 16 low bits remain from memory and 8 from the file.
  expectMaskedLevels<uint8_t>(readSource(file), volume[1], 0xff);
}

TEST(VoxelPlaneSource, ShowsAPlaneOfTheMatrixAsSixteenBitsWithItsCalibration) {
  ImageSourceVoxelMatrixPlane source;
  // A new source has no matrix and plane -1, and reports zero sizes instead of failing.
  EXPECT_FALSE(source.isDefined());
  EXPECT_EQ(source.getType(), 2);
  EXPECT_EQ(source.getSize1(), 0);
  EXPECT_EQ(source.getSize2(), 0);
  EXPECT_EQ(source.getPlane(), -1);
  VoxelMatrix<float> volume = sampleVolume(100, 200, 30);
  PixelCalibration calibration;
  calibration.setPixelWidth(0.75f);
  calibration.setPixelHeight(0.5f);
  // Plane 3 alone gets this calibration, so finding 0.75 in the image header shows that the chosen
  // plane supplied it.
  volume[3].setPixelCalibration(calibration);
  source.setVoxelMatrix(volume);
  // The matrix is not enough; the source is defined once a plane is chosen too.
  EXPECT_FALSE(source.isDefined());
  source.setPlane(3);
  EXPECT_TRUE(source.isDefined());
  EXPECT_EQ(source.getSize1(), 100);
  EXPECT_EQ(source.getSize2(), 200);
  // The source reports the 32 bits of a float voxel, not the 16 bits of the image it produces.
  EXPECT_EQ(source.getDepth(), 32);
  EXPECT_EQ(source.getColormap(), nullptr);
  const std::unique_ptr<ImageSource> clone(source.clone());
  // Cloning copies the reference and not the voxels, so both sources look at the same matrix.
  EXPECT_EQ(static_cast<ImageSourceVoxelMatrixPlane&>(*clone).getVoxelMatrix(), &volume);
  ImageReader reader;
  ProgressLog log(reader);
  Image image;
  reader.read(image, *clone);
  EXPECT_EQ(image.getDepth(), 16);
  expectLevels<uint16_t>(image, volume[3]);
  EXPECT_FLOAT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 0.75f);
  // A successful read reports one start and one finish and nothing else.
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "finished"}));
}

TEST(VoxelPlaneSource, PlanesOutsideTheMatrixAsItIsNowAreRefused) {
  VoxelMatrix<float> volume = sampleVolume(2, 3, 4);
  ImageSourceVoxelMatrixPlane source;
  // With a plane set but no matrix, the missing matrix is what gets reported.
  source.setPlane(0);
  expectError<UsageError>([&] { readSource(source); }, "The source refers to no voxel matrix", planeWhere);
  source.setVoxelMatrix(volume);
  // setPlane accepts any number; the range is checked on reading, against planes 0 to 3 here.
  for (int plane : {-1, 4}) {
    source.setPlane(plane);
    expectError<RangeError>([&] { readSource(source); }, "Voxel matrix plane out of range", planeWhere);
  }
  source.setPlane(3);
  // The source follows the matrix as it is at the time of reading: plane 3 was valid among four
  // planes and is refused once two are left.
  volume.setSize(2, 3, 2);
  expectError<RangeError>([&] { readSource(source); }, "Voxel matrix plane out of range", planeWhere);
}

TEST(VoxelFilePlaneSource, ShowsAPlaneOfTheFileAsEightBitsReadingOnlyThatPlane) {
  TemporaryFolder dir;
  const VoxelMatrix<float> volume = sampleVolume(10, 20, 5);
  volume.save(dir.file("v"), false);
  ImageSourceVoxelMatrixFilePlane source;
  EXPECT_EQ(source.getType(), 3);
  EXPECT_FALSE(source.isDefined());
  // Naming the file already reads its header, so sizes, depth and plane count are known before a
  // plane is chosen.
  source.setVoxelMatrixFilename(dir.file("v.vm"));
  EXPECT_EQ(source.getSize1(), 10);
  EXPECT_EQ(source.getSize2(), 20);
  EXPECT_EQ(source.getDepth(), 32);
  EXPECT_EQ(source.getNumPlanes(), 5);
  source.setPlane(4);
  EXPECT_TRUE(source.isDefined());
  const std::unique_ptr<ImageSource> clone(source.clone());
  const Image image = readSource(*clone);
  EXPECT_EQ(image.getDepth(), 8);
  expectLevels<uint8_t>(image, volume[4]);
  // The same image as converting the plane of the whole loaded file.
  Image whole;
  VoxelMatrix<float>(dir.file("v.vm"))[4].convertToImage(whole, 8);
  // The whole buffers are compared, including any bytes between the rows, against loading the full
  // file and converting plane 4 to the same depth.
  EXPECT_EQ(std::vector<uint8_t>(image.getData(), image.getData() + image.dataLength()),
            std::vector<uint8_t>(whole.getData(), whole.getData() + whole.dataLength()));
  EXPECT_EQ(image.getHeader().getPixelCalibration(), whole.getHeader().getPixelCalibration());
  // The file has planes 0 to 4, so 5 is the first one past the end.
  source.setPlane(5);
  expectError<RangeError>([&] { readSource(source); }, "Voxel matrix plane out of range", filePlaneWhere);
}

TEST(VoxelFilePlaneSource, HeaderErrorsPassOnAndAChangedFileIsCheckedAgain) {
  TemporaryFolder dir;
  ImageSourceVoxelMatrixFilePlane source;
  expectFileError<FileReadError>([&] { source.setVoxelMatrixFilename(dir.file("none.vm")); },
                                 "Cannot open file for reading", "void VoxelMatrix<T>::loadHeader(const string&)",
                                 dir.file("none.vm"));
  // The setter throws, yet the name stays set and the sizes are zero, so a caller can still ask
  // which file failed.
  EXPECT_EQ(source.getVoxelMatrixFilename(), dir.file("none.vm"));
  EXPECT_EQ(source.getSize1(), 0);
  // The source works on float voxels; a file of doubles is refused when it is named, before any
  // plane is read.
  voxeltest::voxelsOf<double>(1, 1, 1, {2}).save(dir.file("d"), false);
  expectError<TypeError>([&] { source.setVoxelMatrixFilename(dir.file("d.vm")); },
                         "Type mismatch between template instantiation and file contents",
                         "void VoxelMatrix<T>::load(ifstream&)");
  sampleVolume(3, 3, 3).save(dir.file("v"), false);
  source.setVoxelMatrixFilename(dir.file("v.vm"));
  source.setPlane(2);
  std::vector<uint8_t> bytes = fileBytes(dir.file("v.vm"));
  // One byte less leaves the header intact, so just the length check on reading can notice the
  // change made after the file was named.
  bytes.pop_back();
  writeBytes(dir.file("v.vm"), bytes);
  expectFileError<FileFormatError>([&] { readSource(source); },
                                   "The file length does not match the voxel matrix sizes",
                                   "PixelMatrix<T> VoxelMatrix<T>::loadPlane(const string&, int)", dir.file("v.vm"));
}
