/*
 * Saves voxel matrices to files in a temporary folder, reads them back and compares voxels,
 * calibration, raw bytes and error texts. Two layouts are in play: a typed one with a 48-byte
 * header that opens with three zero words, and an untyped one whose 12-byte header is just the
 * sizes. The header builders below make both by hand, so that broken headers can be fed to the
 * loaders, while intact files come mostly from save. Failure tests use one target matrix before
 * and after the call, because a refused load must leave its voxels as they were.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/fileinfo.h"
#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "tests/common/testing.h"
#include "tests/imaging/image_testing.h"
#include "tests/imaging/volume_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace voxeltest;
using namespace volumetest;

namespace {

// Errors report the signature of the method that raised them, and the tests compare it as text, so
// a changed signature in the matrix class has to be repeated here. A load by file name can report
// the stream overload, which is where a type mismatch is raised.
const char* const loadWhere = "void VoxelMatrix<T>::load(const string&)";
const char* const headerWhere = "void VoxelMatrix<T>::loadHeader(const string&)";
const char* const streamWhere = "void VoxelMatrix<T>::load(ifstream&)";
const char* const saveWhere = "void VoxelMatrix<T>::save(...) const";
const char* const typeMismatch = "Type mismatch between template instantiation and file contents";

// A format-1 header for the sizes, type code 5 (float), micrometres and voxel sizes 1, 2, 3.
std::vector<uint8_t> typedHeader(int rows, int columns, int planes, int type = 5) {
  // The layout in bytes: three zero words at 0, the format number at 12, the type code at 16,
  // rows, columns and planes at 20, 24 and 28, the exponent of the length unit at 32 and three
  // float voxel sizes from 36, 48 bytes in all. Sizes are not checked, so negative and huge ones
  // can be written.
  std::vector<uint8_t> bytes;
  for (int32_t word : {0, 0, 0, 1, type, rows, columns, planes, -6}) appendValue(bytes, word);
  for (float size : {1.0f, 2.0f, 3.0f}) appendValue(bytes, size);
  return bytes;
}

// The older layout has no type code and no calibration: 12 bytes of sizes, then the voxels. A
// reader tells it from the typed layout by its first three words not all being zero.
std::vector<uint8_t> untypedHeader(int rows, int columns, int planes) {
  std::vector<uint8_t> bytes;
  for (int32_t word : {rows, columns, planes}) appendValue(bytes, word);
  return bytes;
}

// Takes the header by value and lengthens the copy. The count is in bytes, not voxels, so a test
// can miss the right length by a single byte. Four filler bytes form an ordinary finite float,
// which compares equal to itself, as a NaN would not.
std::vector<uint8_t> withVoxels(std::vector<uint8_t> bytes, size_t voxelBytes) {
  bytes.resize(bytes.size() + voxelBytes, 0x41);
  return bytes;
}

// Empty fixture: it exists only so that the round trip below runs once for each element type in
// VoxelTypes.
template <class T>
class VoxelFiles : public ::testing::Test {};
TYPED_TEST_SUITE(VoxelFiles, VoxelTypes);

}  // namespace

TYPED_TEST(VoxelFiles, RoundTripInTheTypedFormatAtTheDocumentedOffsets) {
  using T = TypeParam;
  TemporaryFolder dir;
  VoxelMatrix<T> volume = calibratedPatternVolume<T>(3, 4, 2);
  // Set before save and kept through the loads, so a number that passed through locale-dependent
  // text on the way would show up as a difference.
  const GlobalDecimalComma comma;
  volume.save(dir.file("vol"), false);
  const std::vector<uint8_t> bytes = fileBytes(dir.file("vol.vm"));
  ASSERT_EQ(bytes.size(), 48 + 24 * sizeof(T));
  int32_t words[9];
  float sizes[3];
  std::memcpy(words, bytes.data(), sizeof words);
  std::memcpy(sizes, bytes.data() + 36, sizeof sizes);
  EXPECT_EQ(std::vector<int32_t>(words, words + 9),
            (std::vector<int32_t>{0, 0, 0, 1, volume.dataTypeId(), 3, 4, 2, -3}));
  EXPECT_EQ(std::vector<float>(sizes, sizes + 3), (std::vector<float>{0.5f, 0.25f, 2.0f}));
  // Row 1, column 2, plane 1 starts at 48 + ((1 x 3 + 1) x 4 + 2) x w; the first ten bytes of a
  // long double carry its value.
  T stored{};
  // Planes are the outermost order in the file, then rows, then columns, so 18 voxels come before
  // this one. An exchange of rows and columns would land elsewhere, as the sizes 3, 4 and 2 all
  // differ.
  std::memcpy(&stored, bytes.data() + 48 + 18 * sizeof(T), std::is_same_v<T, long double> ? 10 : sizeof(T));
  EXPECT_EQ(stored, volume(1, 2, 1));

  VoxelMatrix<T> loaded;
  loaded.load(dir.file("vol.vm"));
  EXPECT_EQ(loaded, volume);
  EXPECT_TRUE(sameVoxelCalibration(loaded.getVoxelCalibration(), volume.getVoxelCalibration()));
  const VoxelMatrix<T> constructed(dir.file("vol.vm"));
  EXPECT_EQ(constructed, volume);
  // The static loader reads from the file alone, with no matrix object, and must agree with plane
  // 1 of the volume in both sizes and values.
  const PixelMatrix<T> plane = VoxelMatrix<T>::loadPlane(dir.file("vol.vm"), 1);
  ASSERT_EQ(plane.getSize1(), 3);
  ASSERT_EQ(plane.getSize2(), 4);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(plane[i][j], volume(i, j, 1));
}

// Pins the type codes stored in the header. The four 8- and 16-bit types share code 0, so for them
// the code alone cannot identify the element type.
TEST(VoxelFileTypes, CodesAndWidthsFollowTheElementType) {
  EXPECT_EQ(VoxelMatrix<char>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<unsigned char>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<short>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<unsigned short>().dataTypeId(), 0);
  EXPECT_EQ(VoxelMatrix<int>().dataTypeId(), 2);
  EXPECT_EQ(VoxelMatrix<unsigned int>().dataTypeId(), 3);
  EXPECT_EQ(VoxelMatrix<float>().dataTypeId(), 5);
  EXPECT_EQ(VoxelMatrix<double>().dataTypeId(), 6);
  EXPECT_EQ(VoxelMatrix<long double>().dataTypeId(), 7);
  TemporaryFolder dir;
  VoxelMatrix<long double>(1, 1, 1).save(dir.file("one"), false);
  // 48 header bytes plus one long double of 16 bytes, padding included.
  EXPECT_EQ(fileBytes(dir.file("one.vm")).size(), 64u);
  VoxelMatrix<float> empty;
  empty.setVoxelCalibration(millimetres(4, 5, 6));
  empty.save(dir.file("empty"), false);
  EXPECT_EQ(fileBytes(dir.file("empty.vm")).size(), 48u);
  // Starts with eight voxels to show that loading an empty file really shrinks the matrix to zero
  // sizes and still takes over the calibration.
  VoxelMatrix<float> loaded(2, 2, 2);
  loaded.load(dir.file("empty.vm"));
  EXPECT_EQ(sizesOf(loaded.getSize()), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(sameVoxelCalibration(loaded.getVoxelCalibration(), millimetres(4, 5, 6)));
}

// The suffix is added unless the last path component already ends in exactly .vm. The match is
// case-sensitive, so b.VM gains a second suffix, and the dot in dir.d does not count as a suffix
// of vol.
TEST(VoxelFileSave, CompletesTheNameFromTheLastComponentsSuffix) {
  TemporaryFolder dir;
  // The folder has to exist first, since save does not create missing folders.
  ASSERT_EQ(mkdir(dir.file("dir.d").c_str(), 0755), 0);
  const struct {
    const char* given;
    const char* written;
  } cases[] = {{"vol", "vol.vm"},       {"a.vm", "a.vm"},           {"b.VM", "b.VM.vm"},
               {"c.", "c..vm"},         {"dir.d/vol", "dir.d/vol.vm"}};
  const VoxelMatrix<short> volume = patternVolume<short>(2, 2, 1);
  for (const auto& c : cases) {
    volume.save(dir.file(c.given), false);
    EXPECT_TRUE(FileInfo::fileExists(dir.file(c.written))) << c.given;
  }
}

TEST(VoxelFileSave, RefusesAnExistingFileAnUnwritableOneAndAShortWrite) {
  TemporaryFolder dir;
  const VoxelMatrix<int> volume = patternVolume<int>(2, 3, 2);
  // The three bytes stand for somebody's earlier file: without the overwrite flag they must
  // survive, with it they are replaced by a complete volume.
  writeBytes(dir.file("vol.vm"), {1, 2, 3});
  expectFileError<FileWriteError>([&] { volume.save(dir.file("vol"), false); }, "File already exists", saveWhere,
                                  dir.file("vol.vm"));
  EXPECT_EQ(fileBytes(dir.file("vol.vm")), (std::vector<uint8_t>{1, 2, 3}));
  volume.save(dir.file("vol"), true);
  EXPECT_EQ(VoxelMatrix<int>(dir.file("vol.vm")), volume);
  expectFileError<FileWriteError>([&] { volume.save(dir.file("missing/vol"), true); },
                                  "Cannot open file for writing", saveWhere, dir.file("missing/vol.vm"));
  // A full disk: every write fails once the file is open.
  ASSERT_EQ(symlink("/dev/full", dir.file("full.vm").c_str()), 0);
  // Overwriting is allowed here because the link already exists under that name. Opening succeeds,
  // so the failure has to be noticed from the writes themselves and gets a different message from
  // the missing folder above.
  expectFileError<FileWriteError>([&] { volume.save(dir.file("full"), true); }, "Cannot write file", saveWhere,
                                  dir.file("full.vm"));
  // loadHeader takes the sizes without the voxels, and such a matrix refuses to be saved. A
  // default matrix has no voxels either, but its sizes are zero, so it counts as complete.
  VoxelMatrix<int> headerOnly;
  headerOnly.loadHeader(dir.file("vol.vm"));
  EXPECT_TRUE(volume.hasVoxelData());
  EXPECT_FALSE(headerOnly.hasVoxelData());
  EXPECT_FALSE(headerOnly.hasUniformPlanes());
  EXPECT_TRUE(VoxelMatrix<int>().hasVoxelData());
  expectError<SizeError>([&] { headerOnly.save(dir.file("h"), true); }, "This matrix holds no voxel data", saveWhere);
}

TEST(VoxelFileLoad, TypeCodesDecideAndLengthsConfirm) {
  TemporaryFolder dir;
  const VoxelMatrix<float> floats = patternVolume<float>(2, 3, 2);
  floats.save(dir.file("f"), false);
  VoxelMatrix<double> doubles = patternVolume<double>(1, 2, 1);
  doubles.setVoxelCalibration(millimetres(7, 8, 9));
  const VoxelMatrix<double> before = doubles;
  // Code 5 in the file against 6 for double. The type is checked before the target is touched, so
  // both its voxels and its calibration stay.
  expectError<TypeError>([&] { doubles.load(dir.file("f.vm")); }, typeMismatch, streamWhere);
  EXPECT_EQ(doubles, before);
  EXPECT_TRUE(sameVoxelCalibration(doubles.getVoxelCalibration(), millimetres(7, 8, 9)));
  try {
    const VoxelMatrix<double> constructed(dir.file("f.vm"));
    ADD_FAILURE() << "a float file made a double matrix";
  } catch (const TypeError& error) {
    // The stack runs from the innermost method outwards: the stream load raised the error and the
    // constructor added itself as it passed through.
    EXPECT_EQ(error.callStack(), std::string("[0] ") + streamWhere + "\n[1] VoxelMatrix<T>::VoxelMatrix(const string&)");
  }

  // The 8- and 16-bit types share code 0: the length tells a char file from a short one.
  VoxelMatrix<char> chars = patternVolume<char>(2, 3, 2);
  // A negative value shows that the bytes are taken over unchanged: -3 as a char is 253 as an
  // unsigned char.
  chars(0, 0, 0) = char(-3);
  chars.save(dir.file("c"), false);
  VoxelMatrix<unsigned char> bytes;
  bytes.load(dir.file("c.vm"));
  EXPECT_EQ(bytes(0, 0, 0), 253);
  EXPECT_EQ(bytes(1, 2, 1), patternValue(1, 2, 1));
  VoxelMatrix<short> shorts = patternVolume<short>(1, 1, 1);
  // Code 0 fits short as well, but 2 x 3 x 2 shorts need 48 + 24 = 72 bytes and the char file has
  // 48 + 12 = 60.
  expectFileError<FileFormatError>([&] { shorts.load(dir.file("c.vm")); },
                                   "The file length does not match the voxel matrix sizes", loadWhere, dir.file("c.vm"));
  EXPECT_EQ(shorts, patternVolume<short>(1, 1, 1));
}

TEST(VoxelFileLoad, TheUntypedFormatLoadsIntoAnyTypeAndKeepsTheCalibration) {
  TemporaryFolder dir;
  // With no type code to compare, only the length limits the element type, so these four-byte
  // values load into unsigned int and into float. The loops write planes, then rows, then columns,
  // the order of the file.
  std::vector<uint8_t> bytes = untypedHeader(2, 3, 2);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) appendValue(bytes, int32_t(patternValue(i, j, k)));
  writeBytes(dir.file("old.raw"), bytes);
  VoxelMatrix<unsigned int> volume;
  volume.setVoxelCalibration(millimetres(3, 4, 5));
  volume.load(dir.file("old.raw"));
  EXPECT_EQ(volume, patternVolume<unsigned int>(2, 3, 2));
  // The file has no calibration to offer, so the one set before the load stays; a newly
  // constructed matrix keeps the default.
  EXPECT_TRUE(sameVoxelCalibration(volume.getVoxelCalibration(), millimetres(3, 4, 5)));
  const VoxelMatrix<float> floats(dir.file("old.raw"));
  EXPECT_TRUE(sameVoxelCalibration(floats.getVoxelCalibration(), VoxelCalibration()));
  // Zero sizes with the format number anything but 1 are still the typed format.
  std::vector<uint8_t> typed = withVoxels(typedHeader(1, 1, 1), 4);
  // Byte 12 is the low byte of the format number, which turns from 1 into 9. The three zero words
  // before it have already settled the layout.
  typed[12] = 9;
  writeBytes(dir.file("nine"), typed);
  EXPECT_EQ(sizesOf(VoxelMatrix<float>(dir.file("nine")).getSize()), (std::vector<int>{1, 1, 1}));
}

TEST(VoxelFileLoad, MalformedFilesAreRefusedWithTheirNameAndChangeNothing) {
  TemporaryFolder dir;
  // The cases with one huge size and a zero have no voxels, so their length would agree with the
  // sizes; they must be refused for the sizes themselves. For 2 x 2 x 2 floats the right length is
  // 32 voxel bytes, and 31 and 33 miss it on either side. The 1024 x 1024 x 1000 header promises
  // about 4.2 billion bytes and brings none.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Truncated voxel matrix file header", {1, 0, 0, 0, 2}},
      {"Truncated voxel matrix file header", std::vector<uint8_t>(40, 0)},
      {"Invalid voxel matrix sizes", withVoxels(typedHeader(-1, 2, 2), 16)},
      {"Invalid voxel matrix sizes", withVoxels(untypedHeader(2, -2, 2), 16)},
      {"Invalid voxel matrix sizes", typedHeader(0, 0, 2000000000)},
      {"Invalid voxel matrix sizes", typedHeader(2000000000, 0, 1)},
      {"Invalid voxel matrix sizes", untypedHeader(0, 2000000000, 1)},
      {"Invalid voxel matrix sizes", untypedHeader(8265, 0, 589824)},
      {"The file length does not match the voxel matrix sizes", withVoxels(typedHeader(2, 2, 2), 31)},
      {"The file length does not match the voxel matrix sizes", withVoxels(typedHeader(2, 2, 2), 33)},
      {"The file length does not match the voxel matrix sizes", typedHeader(1024, 1024, 1000)},
      {"The file length does not match the voxel matrix sizes", withVoxels(untypedHeader(2, 2, 2), 31)},
  };
  const VoxelMatrix<float> original = patternVolume<float>(2, 2, 1);
  for (const auto& c : cases) {
    const std::string path = dir.file("bad.vm");
    writeBytes(path, c.bytes);
    // One copy goes through all the attempts on a file, so a change made by an earlier one is
    // still seen by the comparison at the end.
    VoxelMatrix<float> volume = original;
    expectFileError<FileFormatError>([&] { volume.load(path); }, c.what, loadWhere, path);
    expectFileError<FileFormatError>([&] { volume.loadHeader(path); }, c.what, headerWhere, path);
    EXPECT_EQ(volume, original) << c.what;
    std::ifstream stream(path, std::ios::binary);
    // The stream load expects the three leading words to have been read already, so the caller
    // places the stream at byte 12.
    stream.seekg(12);
    // A zero first byte picks the typed files that reach this far. It also lets in the untyped
    // header with zero rows, where nothing follows byte 12 and the load fails as truncated. A
    // stream has no file name, so only the error kind and place are checked.
    if (c.bytes.size() >= 12 && c.bytes[0] == 0) {
      try {
        volume.load(stream);
        ADD_FAILURE() << "the stream load took " << c.what;
      } catch (const FileFormatError& error) {
        EXPECT_EQ(error.getWhere(), streamWhere);
      }
    }
    EXPECT_EQ(volume, original) << c.what;
  }
  const std::string missing = dir.file("missing.vm");
  VoxelMatrix<float> volume;
  expectFileError<FileReadError>([&] { volume.load(missing); }, "Cannot open file for reading", loadWhere, missing);
  expectFileError<FileReadError>([&] { volume.loadHeader(missing); }, "Cannot open file for reading", headerWhere,
                                 missing);
}

TEST(VoxelFileHeader, AHeaderOnlyMatrixHoldsNoPlanesUntilItIsSizedOrLoaded) {
  TemporaryFolder dir;
  writeBytes(dir.file("old.vm"), withVoxels(untypedHeader(10, 20, 5), 10 * 20 * 5 * 4));
  // Starts as a full volume of the same sizes, so loadHeader must drop the voxels it held, even
  // though no size changes.
  VoxelMatrix<float> volume = patternVolume<float>(10, 20, 5);
  volume.loadHeader(dir.file("old.vm"));
  EXPECT_EQ(sizesOf(volume.getSize()), (std::vector<int>{10, 20, 5}));
  expectError<SizeError>([&] { volume.cat(); }, "This matrix holds no voxel data", "Vector<T> VoxelMatrix<T>::cat() const");
  volume.load(dir.file("old.vm"));
  EXPECT_EQ(volume(9, 19, 4), VoxelMatrix<float>(dir.file("old.vm"))(9, 19, 4));
  VoxelMatrix<float> sized;
  sized.loadHeader(dir.file("old.vm"));
  // Sizes equal to the current ones must still allocate the voxels here; a shortcut for unchanged
  // sizes would leave fill with nothing to write to.
  sized.setSize(10, 20, 5);
  sized.fill(2.0f);
  EXPECT_EQ(sized.range()[1], 2.0f);
  // A typed header brings its calibration, and a type mismatch changes nothing.
  writeBytes(dir.file("typed.vm"), withVoxels(typedHeader(1, 2, 3), 24));
  VoxelMatrix<float> typed;
  typed.loadHeader(dir.file("typed.vm"));
  EXPECT_EQ(typed.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_EQ(typed.getVoxelCalibration().getVoxelSize()[2], 3.0f);
  VoxelMatrix<int> ints = patternVolume<int>(1, 1, 1);
  // The header is checked by the same code as a full load, hence the stream load as the reported
  // place.
  expectError<TypeError>([&] { ints.loadHeader(dir.file("typed.vm")); }, typeMismatch, streamWhere);
  EXPECT_EQ(ints, patternVolume<int>(1, 1, 1));
}

TEST(VoxelFilePlane, ReadsOnePlaneByItsOffsetAndRefusesPlanesOutside) {
  TemporaryFolder dir;
  // A plane takes 3 x 2 x 8 = 48 bytes, so plane k starts at byte 48 + 48k. Reading all four
  // planes shows that the offset grows with the index.
  const VoxelMatrix<double> volume = patternVolume<double>(3, 2, 4);
  volume.save(dir.file("v"), false);
  const char* where = "PixelMatrix<T> VoxelMatrix<T>::loadPlane(const string&, int)";
  for (int k = 0; k < 4; ++k) {
    const PixelMatrix<double> plane = VoxelMatrix<double>::loadPlane(dir.file("v.vm"), k);
    EXPECT_EQ(plane.getSize1(), 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_EQ(plane[i][j], volume(i, j, k));
  }
  // The nearest indices outside 0 to 3. The file is sound, so this is a range error and not a file
  // error.
  for (int k : {-1, 4})
    expectError<RangeError>([&] { VoxelMatrix<double>::loadPlane(dir.file("v.vm"), k); }, "Plane index out of range",
                            where);
  // Type code 6 matches double, so the type check passes and the length decides: eight doubles
  // need 64 bytes and only 8 are there.
  writeBytes(dir.file("short.vm"), withVoxels(typedHeader(2, 2, 2, 6), 8));
  expectFileError<FileFormatError>([&] { VoxelMatrix<double>::loadPlane(dir.file("short.vm"), 0); },
                                   "The file length does not match the voxel matrix sizes", where, dir.file("short.vm"));
}

// The committed oracle reads a written file with struct and numpy.
TEST(VoxelFileOracle, PythonReadsTheHeaderAndTheVoxelsWritten) {
  if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "no numpy";
  TemporaryFolder dir;
  VoxelMatrix<float> volume = calibratedPatternVolume<float>(5, 7, 3);
  // Lies outside the pattern's range of 0 to 119 and sits in the last voxel, so a wrong order or a
  // lost tail cannot give the expected -1.5 by chance.
  volume(4, 6, 2) = -1.5f;
  volume.save(dir.file("o"), false);
  VoxelMatrix<int>(patternVolume<int>(2, 3, 4)).save(dir.file("i"), false);
  const std::string script = "/usr/bin/python3 " + fixture("check_written.py");
  EXPECT_EQ(std::system((script + " vm " + dir.file("o.vm") + " float32 5 7 3 -3 0.5 0.25 2 -1.5").c_str()), 0);
  // No calibration was set on this volume, so the expected header holds the defaults: unit
  // exponent 0 and voxel sizes of 1.
  EXPECT_EQ(std::system((script + " vm " + dir.file("i.vm") + " int32 2 3 4 0 1 1 1 none").c_str()), 0);
}

TEST(VoxelFileStreams, TheStreamMembersWriteAndReadTheSameBytesAsTheNamedOnes) {
  TemporaryFolder dir;
  VoxelMatrix<unsigned short> volume = calibratedPatternVolume<unsigned short>(3, 2, 2);
  volume.save(dir.file("named"), false);
  {
    // The inner block closes both streams, which flushes them; read any earlier, the files could
    // still be incomplete.
    std::ofstream typed(dir.file("typed.vm"), std::ios::binary);
    volume.saveUnderFormat1(typed);
    std::ofstream untyped(dir.file("untyped.vm"), std::ios::binary);
    volume.saveUnderFormat0(untyped);
  }
  EXPECT_EQ(fileBytes(dir.file("typed.vm")), fileBytes(dir.file("named.vm")));
  std::vector<uint8_t> expected = untypedHeader(3, 2, 2);
  const std::vector<uint8_t> named = fileBytes(dir.file("named.vm"));
  // Both formats store the voxels identically, so the untyped file is its own 12-byte header
  // followed by the typed file from byte 48 on.
  expected.insert(expected.end(), named.begin() + 48, named.end());
  EXPECT_EQ(fileBytes(dir.file("untyped.vm")), expected);

  std::ifstream in(dir.file("typed.vm"), std::ios::binary);
  in.seekg(12);
  VoxelMatrix<unsigned short> loaded;
  loaded.load(in);
  EXPECT_EQ(loaded, volume);
  EXPECT_TRUE(sameVoxelCalibration(loaded.getVoxelCalibration(), volume.getVoxelCalibration()));
  VoxelMatrix<unsigned short> old;
  old.load(dir.file("untyped.vm"));
  EXPECT_EQ(old, volume);
  // Saving in the untyped format loses the calibration: the voxels come back, but the new matrix
  // stays at its default.
  EXPECT_TRUE(sameVoxelCalibration(old.getVoxelCalibration(), VoxelCalibration()));
}
