// The volume export: the image files of the planes (checked with tiffinfo and read back), the
// description (read with the statement reader, and its images opened by the stand-in host),
// the names, paths and refusals, and the same files from every element type and both forms.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "core/valueerror.h"
#include "imaging/imagereader.h"
#include "imaging/voxelmatrix.h"
#include "stack/stackwriter.h"
#include "tests/common/programrun.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"
#include "tests/stack/statementparser.h"

namespace {

// The place that errors from the member form must report; the free function reports its own name,
// so tests of both forms pass different texts.
const char* const memberWhere = "void StackWriter::saveAsStack(...) const";

// A volume of planes of rows x columns whose voxel (i, j, k) is value(i, j, k).
template <class T>
VoxelMatrix<T> volumeOf(int rows, int columns, int planes,
                        const std::function<double(int, int, int)>& value) {
  VoxelMatrix<T> volume(rows, columns, planes);
  for (int k = 0; k < planes; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) volume(i, j, k) = T(value(i, j, k));
  return volume;
}

// Levels 0..255 that differ from voxel to voxel and plane to plane.
double pattern(int i, int j, int k) { return (7 * i + 3 * j + 40 * k) % 256; }

// Builds a calibration with scale -6 from a pixel width and an aspect ratio. The tests take pixel
// height as width times aspect, so 0.5 and 2 give a height of 1.
PixelCalibration micrometres(float width, float aspect) {
  PixelCalibration calibration;
  LengthUnit unit;
  unit.setScale(-6);
  calibration.setLengthUnit(unit);
  calibration.setPixelWidth(width);
  calibration.setAspectRatio(aspect);
  calibration.compute();
  return calibration;
}

// The file's statements as blocks, read while the keyword table lives.
Description described(const std::string& file) {
  const StackIO vocabulary;
  std::string error;
  const Description d = describe(parseStatements(readFile(file), error), error);
  EXPECT_EQ(error, "") << file;
  return d;
}

// Runs in another working directory and comes back.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous); }

 private:
  std::filesystem::path previous;
};

// An empty fixture that only carries the element type; a test of this suite runs once for each
// type in the list below.
template <class T>
class VolumeExportTypes : public ::testing::Test {};
using ExportedTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(VolumeExportTypes, ExportedTypes);

}  // namespace

// Rows and columns differ (4 and 5) so that a swap shows: SliceSize1 is the row count and
// SliceSize2 the column count, while the image is 5 wide and 4 long.
TEST(VolumeExport, WritesThePlanesAndTheDescriptionOfTheirStack) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  StackWriter().saveAsStack(volumeOf<float>(4, 5, 2, pattern), "vol", images, folder.path(),
                            micrometres(0.5f, 1), 2.5f);
  EXPECT_EQ(filesIn(images), (std::vector<std::string>{"vol_000.tif", "vol_001.tif"}));
  // The whole text is compared, so a change in statement order, blank lines or number format fails
  // here, even one that the statement reader would accept.
  EXPECT_EQ(readFile(folder.path() + "vol.sdf"),
            "FileFormatVersion 1.05;\nSTACK \"vol\";\nLengthUnitScale -6;\nPIXASPECT 1;\n"
            "PIXWIDTH 0.5;\nRELPOSITION 2.5;\nLASTSEGMENTEDSLICE \"\";\n"
            "LASTREGISTEREDSLICE \"\";\nAnnotation \"\";\nAbsoluteImagesPathPolicy false;\n"
            "InvertZAxis false;\n"
            "\nImagesPath \"img/\";\n"
            "\nSLICE \"000\" \"vol_000.tif\";\nSliceSize1 4;\nSliceSize2 5;\n"
            "\nSLICE \"001\" \"vol_001.tif\";\nSliceSize1 4;\nSliceSize2 5;\n");
  // Standard error is joined to the output because the checks below look for "Error" and
  // "Warning", which would otherwise not reach the string.
  const std::string info = commandOutput("tiffinfo " + images + "vol_001.tif 2>&1");
  EXPECT_NE(info.find("Image Width: 5 Image Length: 4"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 1"), std::string::npos) << info;
  EXPECT_NE(info.find("Photometric Interpretation: min-is-black"), std::string::npos) << info;
  EXPECT_EQ(info.find("Error"), std::string::npos) << info;
  EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
}

// Images and description share one folder here, so no images path is expected and the file names
// alone must locate the planes.
TEST(VolumeExport, ThreePlanesGiveThreeFilesAndSlicesInOrder) {
  TemporaryFolder folder;
  StackWriter().saveAsStack(volumeOf<int>(3, 2, 3, pattern), "vol", folder.path(), folder.path(),
                            micrometres(1, 1), 1);
  const Description d = described(folder.path() + "vol.sdf");
  ASSERT_EQ(d.slices.size(), 3u);
  EXPECT_EQ(d.header.argument(StackIO::StackKeyword), "vol");
  for (int k = 0; k < 3; ++k) {
    const DescribedBlock& slice = d.slices[k];
    const std::string label = "00" + std::to_string(k);
    EXPECT_EQ(slice.arguments(StackIO::SliceKeyword),
              (std::vector<std::string>{label, "vol_" + label + ".tif"}));
    EXPECT_EQ(slice.imagesPath, "");  // the description's own folder
    EXPECT_EQ(slice.argument(StackIO::SliceSize1Keyword), "3");
    EXPECT_EQ(slice.argument(StackIO::SliceSize2Keyword), "2");
    // The three are SLICE, SliceSize1 and SliceSize2. An ImagesPath would not be counted, as
    // describe() keeps it outside the statements, hence the separate check above.
    EXPECT_EQ(slice.statements.size(), 3u) << "no statement beyond the opening and the sizes";
  }
  EXPECT_TRUE(d.models.empty());
  EXPECT_TRUE(d.poses.empty());
}

// Labels are padded to three digits but not limited to them. With 1001 planes the indices run from
// 0 to 1000, so 999 is the last label of three digits and 1000 the first of four.
TEST(VolumeExport, TheThousandAndFirstPlaneIsLabelledInFourDigits) {
  TemporaryFolder folder;
  StackWriter().saveAsStack(volumeOf<int>(1, 1, 1001, pattern), "vol", folder.path(),
                            folder.path(), micrometres(1, 1), 1);
  const Description d = described(folder.path() + "vol.sdf");
  ASSERT_EQ(d.slices.size(), 1001u);
  EXPECT_EQ(d.slices[999].arguments(StackIO::SliceKeyword),
            (std::vector<std::string>{"999", "vol_999.tif"}));
  EXPECT_EQ(d.slices[1000].arguments(StackIO::SliceKeyword),
            (std::vector<std::string>{"1000", "vol_1000.tif"}));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "vol_1000.tif"));
}

TEST(VolumeExport, AVolumeWithoutPlanesGivesTheHeaderAlone) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  StackWriter().saveAsStack(VoxelMatrix<double>(4, 4, 0), "empty", images, folder.path(),
                            micrometres(2, 1), 3);
  EXPECT_TRUE(filesIn(images).empty());
  const std::string text = readFile(folder.path() + "empty.sdf");
  // Eleven line ends are the eleven header statements, which leaves no room for the blank line and
  // ImagesPath that come before slices.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11) << text;
  // "InvertZAxis false;" with its line end is 19 characters, so finding it at size minus 19 means
  // that nothing follows it.
  EXPECT_EQ(text.rfind("InvertZAxis false;\n"), text.size() - 19) << text;
}

// The name is the stem of every file: long names are neither cut nor overflow a buffer.
TEST(VolumeExport, LongNamesAreKeptWhole) {
  TemporaryFolder folder;
  // With "_001.tif" added the file name has 208 characters, which stays under the usual limit of
  // 255 for one name.
  const std::string name(200, 'n');
  StackWriter().saveAsStack(volumeOf<int>(2, 2, 2, pattern), name, folder.path(), folder.path(),
                            micrometres(1, 1), 1);
  const Description d = described(folder.path() + name + ".sdf");
  ASSERT_EQ(d.slices.size(), 2u);
  EXPECT_EQ(d.header.argument(StackIO::StackKeyword), name);
  EXPECT_EQ(d.slices[1].argument(StackIO::SliceKeyword, 1), name + "_001.tif");
  EXPECT_TRUE(std::filesystem::exists(folder.path() + name + "_001.tif"));
}

// Runs the same volume through three spellings of the images folder and checks the text, the
// parsed path and the files on disk for each.
TEST(VolumeExport, ImagesPathsAsTheDescriptionWritesThem) {
  TemporaryFolder folder;
  const std::string sub = folder.subfolder("planes");
  const VoxelMatrix<int> volume = volumeOf<int>(2, 3, 2, pattern);
  struct Case {
    std::string images;
    std::string written;  // the ImagesPath of the first slice, "" when there is none
    std::string onDisk;   // the folder that holds the planes
  } cases[] = {
      {folder.path(), "", folder.path()},
      {sub, "planes/", sub},
      // Without its closing "/" the path still names the folder.
      {folder.path() + "planes", "planes/", sub},
  };
  for (const Case& c : cases) {
    // The folder is emptied between cases, since the second and third write the same file names
    // and old planes would hide a failure of the third.
    std::filesystem::remove_all(sub);
    folder.subfolder("planes");
    StackWriter().saveAsStack(volume, "v", c.images, folder.path(), micrometres(1, 1), 1);
    const std::string text = readFile(folder.path() + "v.sdf");
    const Description d = described(folder.path() + "v.sdf");
    ASSERT_EQ(d.slices.size(), 2u);
    EXPECT_EQ(d.slices[0].imagesPath, c.written) << c.images;
    // The path is written once, ahead of the first slice, and describe() carries it on to the
    // second.
    EXPECT_EQ(d.slices[1].imagesPath, c.written) << c.images;
    const std::size_t statements = c.written.empty() ? 0 : 1;
    std::size_t count = 0;
    // The leading line end and the trailing blank keep the search off AbsoluteImagesPathPolicy,
    // which also contains "ImagesPath".
    for (std::size_t at = text.find("\nImagesPath "); at != std::string::npos;
         at = text.find("\nImagesPath ", at + 1))
      ++count;
    EXPECT_EQ(count, statements) << c.images;
    // Joins description folder, written path and file name as a reader of the description would,
    // so the text must really lead to the planes.
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(std::filesystem::exists(folder.path() + c.written +
                                          d.slices[k].argument(StackIO::SliceKeyword, 1)))
          << c.images;
    EXPECT_TRUE(std::filesystem::exists(c.onDisk + "v_000.tif")) << c.images;
  }
  // This is the name that plain joining of the path without its "/" and the file name would have
  // produced.
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "planesv_000.tif"));
}

TEST(VolumeExport, ARelativeImagesPathIsWrittenUnchanged) {
  TemporaryFolder folder;
  folder.subfolder("rel");
  // Declared after the folder and so destroyed before it: the process has left the directory by
  // the time the folder object goes.
  WorkingDirectory inside(folder.path());
  // The empty description path stands for the working directory. "rel" has no closing "/", yet the
  // description is expected to say "rel/".
  StackWriter().saveAsStack(volumeOf<int>(2, 2, 2, pattern), "r", "rel", "", micrometres(1, 1),
                            1);
  EXPECT_TRUE(std::filesystem::exists("rel/r_001.tif"));
  const Description d = described("r.sdf");
  ASSERT_EQ(d.slices.size(), 2u);
  EXPECT_EQ(d.slices[0].imagesPath, "rel/");
}

// NaN is unequal even to itself, so no slice can match a shared aspect ratio and each must state
// PIXASPECT. The width of 1 does compare equal and is not repeated in the slices.
TEST(VolumeExport, ANotANumberAspectRatioGivesEverySliceItsOwn) {
  TemporaryFolder folder;
  StackWriter().saveAsStack(volumeOf<int>(2, 2, 3, pattern), "nan", folder.path(), folder.path(),
                            micrometres(1, std::nanf("")), 1);
  const Description d = described(folder.path() + "nan.sdf");
  ASSERT_EQ(d.slices.size(), 3u);
  for (const DescribedBlock& slice : d.slices) {
    ASSERT_TRUE(slice.has(StackIO::PixAspectKeyword));
    EXPECT_TRUE(std::isnan(realArgument(slice.argument(StackIO::PixAspectKeyword))));
    EXPECT_FALSE(slice.has(StackIO::PixWidthKeyword));
  }
}

// The unit is replaced after micrometres() has set scale -6. The width must still come out as
// 0.25, so the number is written as given and not converted to the new scale. The values 0.25, 2
// and 0.5 are exact in binary, which allows comparison as text.
TEST(VolumeExport, TheLengthUnitIsTheCalibrations) {
  TemporaryFolder folder;
  PixelCalibration millimetres = micrometres(0.25f, 2);
  LengthUnit unit;
  unit.setScale(-3);
  millimetres.setLengthUnit(unit);
  StackWriter().saveAsStack(volumeOf<int>(2, 2, 1, pattern), "mm", folder.path(), folder.path(),
                            millimetres, 0.5f);
  const Description d = described(folder.path() + "mm.sdf");
  EXPECT_EQ(d.header.argument(StackIO::LengthUnitScaleKeyword), "-3");
  EXPECT_EQ(d.header.argument(StackIO::PixAspectKeyword), "2");
  EXPECT_EQ(d.header.argument(StackIO::PixWidthKeyword), "0.25");
  EXPECT_EQ(d.header.argument(StackIO::RelPositionKeyword), "0.5");
}

TEST(VolumeExport, NamesThatLeaveTheFoldersAreRefusedBeforeAnythingIsWritten) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  const VoxelMatrix<float> volume = volumeOf<float>(2, 2, 2, pattern);
  // The last name needs the explicit length 3: built from the literal alone it would end at the
  // null character and become the valid name "a".
  const std::string names[] = {"a/b", "/abs", "../up", ".", "..", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    expectError<ValueError>(
        [&] {
          StackWriter().saveAsStack(volume, name, images, folder.path(), micrometres(1, 1), 1);
        },
        "The stack name holds a path separator or is \".\" or \"..\"", memberWhere);
    // The free function must refuse the same names with the same message, but report itself as the
    // place.
    expectError<ValueError>(
        [&] { saveVolumeAsStack(volume, name, images, folder.path(), micrometres(1, 1), 1); },
        "The stack name holds a path separator or is \".\" or \"..\"",
        "void saveVolumeAsStack(...)");
  }
  // Only the folder made by the test may remain. A listing catches files under unexpected names
  // too, which a check for particular files would miss.
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"img"});
  EXPECT_TRUE(filesIn(images).empty());
}

// The error comes from the image writer and names plane 0, and no description is left behind:
// planes are written first, so a description never lists images that failed at this step.
TEST(VolumeExport, AMissingImagesFolderFailsAtTheFirstPlane) {
  TemporaryFolder folder;
  const std::string missing = folder.path() + "missing/";
  expectFileError<FileWriteError>(
      [&] {
        StackWriter().saveAsStack(volumeOf<int>(2, 2, 2, pattern), "v", missing, folder.path(),
                                  micrometres(1, 1), 1);
      },
      "Cannot open file for writing: No such file or directory", "void ImageWriter::write(...)",
      missing + "v_000.tif");
  EXPECT_TRUE(filesIn(folder.path()).empty()) << "no description";
}

// The reverse case: the planes succeed and the description fails. The error names the description
// file, and the planes already written stay on disk.
TEST(VolumeExport, ADescriptionThatCannotBeWrittenIsAnError) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  const VoxelMatrix<int> volume = volumeOf<int>(2, 2, 2, pattern);
  const std::string missing = folder.path() + "missing/";
  expectFileError<FileWriteError>(
      [&] {
        StackWriter().saveAsStack(volume, "v", images, missing, micrometres(1, 1), 1);
      },
      "Cannot write the stack description file", memberWhere, missing + "v.sdf");
  EXPECT_EQ(filesIn(images), (std::vector<std::string>{"v_000.tif", "v_001.tif"}));
  // A name the description cannot quote ends the same way.
  expectFileError<FileWriteError>(
      [&] {
        // The grammar has no escape for a quote inside a quoted string; the reader would end this
        // name after "say ". The write must therefore fail and leave no file, although the folder
        // exists.
        saveVolumeAsStack(volumeOf<double>(2, 2, 1, pattern), "say \"hi\"", images,
                          folder.path(), micrometres(1, 1), 1);
      },
      "Cannot write the stack description file", "void saveVolumeAsStack(...)",
      folder.path() + "say \"hi\".sdf");
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "say \"hi\".sdf"));
}

// Zero rows with three columns and two planes: there are planes to write, unlike in the volume
// without planes, which is accepted and gives a header alone.
TEST(VolumeExport, PlanesWithoutPixelsAreRefused) {
  TemporaryFolder folder;
  expectError<SizeError>(
      [&] {
        StackWriter().saveAsStack(VoxelMatrix<int>(0, 3, 2), "v", folder.path(), folder.path(),
                                  micrometres(1, 1), 1);
      },
      "Cannot write an image without pixels", memberWhere);
  EXPECT_TRUE(filesIn(folder.path()).empty());
}

// A matrix that holds only a file's header has sizes but no planes to read.
TEST(VolumeExport, AVolumeWithoutVoxelDataIsRefused) {
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  volumeOf<float>(2, 3, 2, pattern).save(folder.path() + "h.vm", true);
  VoxelMatrix<float> header;
  header.loadHeader(folder.path() + "h.vm");
  // Kept as a lambda because it runs twice: once for the message and place, once to get at the
  // exception's call stack.
  const auto call = [&] {
    saveVolumeAsStack(header, "h", images, folder.path(), micrometres(1, 1), 1);
  };
  expectError<SizeError>(call, "This matrix holds no voxel data", "void saveVolumeAsStack(...)");
  // Nothing here fails if no error is thrown; the expectation just above is what demands the
  // throw.
  try {
    call();
  } catch (const SizeError& error) {
    EXPECT_NE(error.callStack().find("void saveVolumeAsStack(...)"), std::string::npos);
  }
  EXPECT_TRUE(filesIn(images).empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "h.sdf"));
}

TEST(VolumeExport, APlaneOfOtherSizesIsRefused) {
  TemporaryFolder folder;
  VoxelMatrix<int> volume = volumeOf<int>(2, 3, 2, pattern);
  // Plane 1 becomes 3 x 3 inside a matrix of 2 x 3 planes. Plane 0 is still valid, so the empty
  // folder afterwards shows that all sizes are checked before the first file is written.
  volume[1].setSize(3, 3, true);
  expectError<SizeError>(
      [&] { StackWriter().saveAsStack(volume, "v", folder.path(), folder.path(), micrometres(1, 1), 1); },
      "A plane differs in size from the matrix", memberWhere);
  EXPECT_TRUE(filesIn(folder.path()).empty());
}

// -1, 2.7, 255, 256 and 300 give 255, 2, 255, 0 and 44 for every element type; the planes read
// back hold those levels, and a volume of levels reads back as itself.
TYPED_TEST(VolumeExportTypes, PlanesReadBackTruncatedToTheirLowEightBits) {
  using T = TypeParam;
  std::vector<double> values = {-1, 2.7, 255, 256, 300, 0, 127.9, 128, -129, -256.5, 65535, 1e6};
  // These are kept from int because converting NaN or 1e10 to int is undefined in C++. For the
  // floating types -0.9 gives 0, 1e10 is held at 2147483647 and gives 255, and NaN gives 0.
  if (std::is_floating_point_v<T>) values.insert(values.end(), {-0.9, 1e10, std::nan("")});
  // The independent rule: toward zero, low 8 bits; a value beyond int the nearest end, NaN 0.
  auto level = [](double v) {
    // NaN is replaced before the clamp, which has no meaningful answer for it. Truncation comes
    // before the mask: -256.5 becomes -256 and gives 0, while -129 gives 127, as the low eight
    // bits of a negative number are those of its two's complement form.
    const double t = std::isnan(v) ? 0 : std::trunc(std::clamp(v, -2147483648.0, 2147483647.0));
    return int(static_cast<long long>(t) & 255);
  };
  // The image is as wide as the list: 12 columns for int and 15 for the floating types.
  const int n = int(values.size());
  TemporaryFolder folder;
  // Row 0 of plane 0 holds the values.
  const VoxelMatrix<T> volume = volumeOf<T>(
      2, n, 2, [&](int i, int j, int k) { return (i + k) ? pattern(i, j, k) : values[j]; });
  StackWriter().saveAsStack(volume, "t", folder.path(), folder.path(), micrometres(1, 1), 1);

  Image image;
  ImageReader().read(image, folder.path() + "t_000.tif");
  ASSERT_EQ(image.getDepth(), 8);
  ASSERT_EQ(image.getWidth(), n);
  ASSERT_EQ(image.getHeight(), 2);
  // The expected level starts from T(values[j]), the number that the volume really holds: an int
  // volume has already turned 2.7 into 2, and float has rounded its values.
  for (int j = 0; j < n; ++j)
    EXPECT_EQ(int(image.getPixels()[0][j]), level(double(T(values[j])))) << values[j];

  // For 3 x 4 x 3 the pattern peaks at 14 + 9 + 80 = 103, so the eight bits lose nothing and the
  // round trip can be compared exactly.
  VoxelMatrix<T> levels = volumeOf<T>(3, 4, 3, pattern);
  // Only plane 1 gets its own calibration, and it differs from the one passed to the call. A width
  // of 0.5 read back can then only come from the plane.
  levels[1].setPixelCalibration(micrometres(0.5f, 2));
  StackWriter().saveAsStack(levels, "l", folder.path(), folder.path(), micrometres(1, 1), 1);
  VoxelMatrix<T> back(3, 4, 3);
  for (int k = 0; k < 3; ++k) {
    ImageReader().read(image, folder.path() + "l_00" + std::to_string(k) + ".tif");
    back[k].convertFromImage(image);
  }
  EXPECT_TRUE(back == levels);
  // Each file carries its plane's calibration.
  EXPECT_FLOAT_EQ(back[1].getPixelCalibration().getPixelWidth(), 0.5f);
  // The height is the width 0.5 times the aspect ratio 2.
  EXPECT_FLOAT_EQ(back[1].getPixelCalibration().getPixelHeight(), 1.0f);
}

// Writes the same voxels through four element types of the member form and two of the free
// function, then compares the results byte for byte.
TEST(VolumeExport, EveryElementTypeAndBothFormsWriteTheSameFiles) {
  TemporaryFolder folder;
  const auto values = [](int i, int j, int k) {
    // Whole numbers only, so each element type holds them exactly. The set still covers wrapping
    // at both ends: 300 gives 44 and -300 gives 212. The index sum runs from 0 to 7, so every
    // entry is used.
    const double table[] = {-1, 2, 255, 256, 300, 7, -300};
    return table[(i + j + k) % 7];
  };
  const PixelCalibration calibration = micrometres(0.75f, 1.5f);
  std::vector<std::function<void(const std::string&, const std::string&)>> forms = {
      [&](auto images, auto dir) {
        StackWriter().saveAsStack(volumeOf<int>(3, 4, 3, values), "s", images, dir, calibration, 2);
      },
      [&](auto images, auto dir) {
        StackWriter().saveAsStack(volumeOf<float>(3, 4, 3, values), "s", images, dir, calibration,
                                  2);
      },
      [&](auto images, auto dir) {
        StackWriter().saveAsStack(volumeOf<double>(3, 4, 3, values), "s", images, dir,
                                  calibration, 2);
      },
      [&](auto images, auto dir) {
        StackWriter().saveAsStack(volumeOf<long double>(3, 4, 3, values), "s", images, dir,
                                  calibration, 2);
      },
      [&](auto images, auto dir) {
        saveVolumeAsStack(volumeOf<float>(3, 4, 3, values), "s", images, dir, calibration, 2);
      },
      [&](auto images, auto dir) {
        saveVolumeAsStack(volumeOf<double>(3, 4, 3, values), "s", images, dir, calibration, 2);
      }};
  std::vector<std::string> contents;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    // Each form has its own folder but the same stack name and the same "img" below it, so the
    // relative path in the description is equal for all. The outer folder is made first because
    // the images folder lies inside it.
    const std::string dir = folder.subfolder("form" + std::to_string(f));
    forms[f](folder.subfolder("form" + std::to_string(f) + "/img"), dir);
  }
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const std::string dir = folder.path() + "form" + std::to_string(f) + "/";
    std::string all = readFile(dir + "s.sdf");
    // The file name goes in ahead of the bytes, so a plane under another name counts as a
    // difference even when its content is equal.
    for (const std::string& file : filesIn(dir + "img"))
      all += file + readFile(dir + "img/" + file);
    contents.push_back(all);
  }
  // Form 0, the int volume, is the reference; the number printed on failure is the index in the
  // list above.
  for (std::size_t f = 1; f < forms.size(); ++f) EXPECT_EQ(contents[f], contents[0]) << f;
}

// The stand-in host opens a folder of images: opened on the folder that the description names,
// it finds the files the description lists, in the same order and at the same sizes.
TEST(VolumeExport, TheHostOpensTheImagesThatTheDescriptionNames) {
  // The host is located from the running test program, not from the working directory: two levels
  // up from the executable, then into "host".
  const std::filesystem::path host =
      std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "host" /
      "vellora-host";
  ASSERT_TRUE(std::filesystem::exists(host)) << host << " is built with the tests";
  TemporaryFolder folder;
  const std::string images = folder.subfolder("img");
  StackWriter().saveAsStack(volumeOf<float>(6, 9, 3, pattern), "vol", images, folder.path(),
                            micrometres(0.5f, 1), 1);
  const Description ours = described(folder.path() + "vol.sdf");
  ASSERT_EQ(ours.slices.size(), 3u);
  // Reading slice 0 is allowed only because the ASSERT above has stopped the test if there were no
  // slices.
  const std::string opened = ours.slices[0].imagesPath;

  const std::string script = folder.path() + "script.txt";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the host reads the script.
  std::ofstream(script) << "save " << folder.path() << "host.sdf\n";
  ProgramRun::Settings merged;
  // Both output channels go into the log, which is printed if the slice counts differ.
  merged.mergedChannels = true;
  const std::string log = runProgram(QString::fromStdString(host.string()),
                                     {"--timeout", "60", "--script", QString::fromStdString(script),
                                      QString::fromStdString(folder.path() + opened)},
                                     merged)
                              .out.toStdString();
  const Description theirs = described(folder.path() + "host.sdf");
  // An ASSERT, because the loop below indexes both lists by one counter and would run past the
  // shorter one.
  ASSERT_EQ(theirs.slices.size(), ours.slices.size()) << log;
  for (std::size_t k = 0; k < ours.slices.size(); ++k) {
    const DescribedBlock& a = ours.slices[k];
    const DescribedBlock& b = theirs.slices[k];
    // The host saves its description in the same folder as ours, so the relative path to the
    // images must be the same text.
    EXPECT_EQ(b.imagesPath, opened);
    EXPECT_EQ(b.argument(StackIO::SliceKeyword, 1), a.argument(StackIO::SliceKeyword, 1));
    EXPECT_EQ(b.argument(StackIO::SliceSize1Keyword), a.argument(StackIO::SliceSize1Keyword));
    EXPECT_EQ(b.argument(StackIO::SliceSize2Keyword), a.argument(StackIO::SliceSize2Keyword));
  }
}
