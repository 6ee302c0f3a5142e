// PixelMatrix masked histograms, random filling and border filling.
#include <climits>
#include <cstdio>
#include <string>

#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "linalg/randomgenerator.h"
#include "tests/common/testing.h"
#include "tests/imaging/pixelmatrix_testing.h"

using namespace pixeltest;

namespace {

// Checks three ways of working on part or all of a PixelMatrix, then saving one to disk. Histogram
// tests pass the result through countsOf so that it compares as a plain vector, while the filling
// tests flatten the matrix with elementsOf in row-major order. The random test replays a seeded
// generator to predict each element. The saving test depends on the order of its writes to one
// temporary file, which it removes before and after.
std::vector<unsigned> countsOf(const Vectorui& v) {
  // The size is held at zero or above, since a negative one would put the end pointer before the
  // start.
  return std::vector<unsigned>(v.data(), v.data() + std::max(v.getSize(), 0));
}

TEST(PixelMatrixHistogram, CountsWhereTheMaskIsNotZero) {
  const PixelMatrix<int> m = pixelsOf<int>(2, 3, {0, 1, 1, 2, 2, 2});
  PixelMatrix<int> ones(2, 3);
  ones.fill(1);
  struct Case { int origin, width; unsigned bins; const PixelMatrix<int>& mask; std::vector<unsigned> counts; };
  // The matrix serves as its own mask here, so its single 0 is left out and bin 0 stays empty. In
  // the later cases values outside the bins go to the end bins: with origin 1, the 0 joins the two
  // 1s to make 3. With origin -10 and width 5, the values 0 to 2 fall in bin 2.
  const Case cases[] = {{0, 1, 3, m, {0, 2, 3}},
                        {0, 1, 3, ones, {1, 2, 3}},
                        {1, 1, 2, ones, {3, 3}},
                        {0, 2, 1, ones, {6}},
                        {-10, 5, 4, ones, {0, 0, 6, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(countsOf(m.histogram(c.origin, c.width, c.bins, c.mask)), c.counts) << c.origin << " " << c.bins;
}

TEST(PixelMatrixHistogram, FloatingMasksCountNaNAndNotNegativeZero) {
  const PixelMatrix<float> m = pixelsOf<float>(1, 3, {0.5L, 1.5L, 2.5L});
  PixelMatrix<float> mask = pixelsOf<float>(1, 3, {-0.0L, 1, 0});
  mask(0, 2) = std::numeric_limits<float>::quiet_NaN();
  // Negative zero compares equal to zero, so 0.5 is skipped. NaN compares unequal to zero, so 2.5
  // is counted in bin 2.
  EXPECT_EQ(countsOf(m.histogram(0, 1, 3, mask)), (std::vector<unsigned>{0, 1, 1}));
}

TEST(PixelMatrixHistogram, RefusesAnotherMaskSizeAndMissingBins) {
  const PixelMatrix<int> m = pixelsOf<int>(2, 3, {0, 1, 1, 2, 2, 2});
  const char* where = "Vectorui PixelMatrix<T>::histogram(...)";
  expectError<SizeError>([&] { m.histogram(0, 1, 3, PixelMatrix<int>(3, 3)); }, "Incompatible mask size", where);
  // The first mask differs in rows and this one in columns, so both dimensions have to be
  // compared.
  expectError<SizeError>([&] { m.histogram(0, 1, 3, PixelMatrix<int>(2, 2)); }, "Incompatible mask size", where);
  expectError<SizeError>([&] { m.histogram(0, 1, 0, m); }, "At least one bin is needed",
                         "Vectorui Vector<T>::histogram(...)");
  // One more than INT_MAX fits the unsigned parameter but not the int size of a Vector.
  expectError<SizeError>([&] { m.histogram(0, 1, unsigned(INT_MAX) + 1u, m); },
                         "The number of bins must lie between 1 and 2147483647", where);
  PixelMatrix<int> zeros(2, 3);
  zeros.setZeros();
  // Zero bins are accepted when the mask selects no element, and the result is an empty vector.
  EXPECT_EQ(m.histogram(0, 1, 0, zeros).getSize(), 0);
  const PixelMatrix<int> none(0, 3);
  // A matrix without rows still gives the requested bins, filled with zeros.
  EXPECT_EQ(countsOf(none.histogram(0, 1, 2, none)), (std::vector<unsigned>{0, 0}));
}

TEST(PixelMatrixRandomise, DrawsWithinTheBounds) {
  PixelMatrix<unsigned char> bytes(40, 50);
  bytes.randomise();
  unsigned char lo = 255, hi = 0;
  for (long double v : elementsOf(bytes)) {
    lo = std::min<unsigned char>(lo, (unsigned char)v);
    hi = std::max<unsigned char>(hi, (unsigned char)v);
  }
  // With 2000 draws over 256 values, missing all of the lowest ten or the highest ten is
  // practically impossible, so these bounds check the spread without fixing a seed.
  EXPECT_LT(lo, 10);
  EXPECT_GT(hi, 245);
  PixelMatrix<int> small(10, 10);
  small.randomise(5);
  // The upper bound is inclusive, and equal bounds, as in the next call, give a constant matrix.
  for (long double v : elementsOf(small)) EXPECT_TRUE(v >= 0 && v <= 5);
  small.randomise(3, 3);
  EXPECT_EQ(elementsOf(small), std::vector<long double>(100, 3));
  RandomGenerator generator;
  generator.init(7);
  PixelMatrix<bool> flags(10, 10);
  flags.randomise(0, 1, generator);
  // Restarting from the same seed repeats the sequence. The comparison holds only if randomise
  // makes one draw per element in row-major order, so changing that order breaks reproducibility.
  generator.init(7);
  for (long double v : elementsOf(flags)) EXPECT_EQ(v, generator.uniformL(0, 1) != 0);
}

TEST(PixelMatrixBorder, FillsTheBandAndKeepsTheInside) {
  PixelMatrix<int> m(5, 6);
  m.setZeros();
  m.fillBorder(2, 7);
  // A band of width 2 in a 5 x 6 matrix covers rows 0, 1, 3, 4 and columns 0, 1, 4, 5, leaving
  // only row 2, columns 2 and 3.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(m(i, j), i == 2 && (j == 2 || j == 3) ? 0 : 7) << i << ", " << j;
  PixelMatrix<int> one = pixelsOf<int>(1, 1, {0});
  // The single argument is the fill value, and the width is then one.
  one.fillBorder(7);
  EXPECT_EQ(one(0, 0), 7);
  PixelMatrix<int> narrow(3, 4);
  narrow.setZeros();
  // A band wider than the matrix must stop at its edges and fill it whole, without writing
  // outside.
  narrow.fillBorder(9, 1);
  EXPECT_EQ(elementsOf(narrow), std::vector<long double>(12, 1));
  narrow.setZeros();
  // Zero and negative widths leave the elements as they are.
  narrow.fillBorder(0, 1);
  narrow.fillBorder(-2, 1);
  EXPECT_EQ(elementsOf(narrow), std::vector<long double>(12, 0));
  PixelMatrix<int> empty(0, 4);
  empty.fillBorder(1);
}

TEST(PixelMatrixBorder, WidthOneFramesTheMatrix) {
  PixelMatrix<float> m(3, 3);
  m.setZeros();
  m.fillBorder(2.5f);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{2.5L, 2.5L, 2.5L, 2.5L, 0, 2.5L, 2.5L, 2.5L, 2.5L}));
}

}  // namespace

namespace {

TEST(PixelMatrixSave, WritesTheLowBytesAsAGreyTiffAndKeepsAnExistingFile) {
  const std::string name = ::testing::TempDir() + "pixelmatrix_save.dat";
  // A file left by an earlier run would make the first save fail, as overwriting is off.
  std::remove(name.c_str());
  PixelMatrix<int> m = pixelsOf<int>(2, 3, {0, 1, 300, -1, 128, 255});
  m.setPixelCalibration(micrometres(2, 2));
  m.saveAsImage(name, false);
  Image read;
  read.readFile(name, "");
  EXPECT_EQ(read.getDepth(), 8);
  EXPECT_EQ(read.getWidth(), 3);
  // Only the low byte is kept: 300 - 256 = 44, and -1 becomes 255.
  EXPECT_EQ(valuesOf(read), (std::vector<int>{0, 1, 44, 255, 128, 255}));
  EXPECT_FLOAT_EQ(read.getHeader().getPixelCalibration().getPixelWidth(), 2);
  // Overwriting with a single pixel gives the file contents that differ from m, so the read after
  // the refused save shows that the refusal left the file alone.
  pixelsOf<int>(1, 1, {7}).saveAsImage(name, true);
  expectError<FileWriteError>([&] { m.saveAsImage(name, false); }, "File already exists",
                              "void ImageWriter::write(...)");
  read.readFile(name, "");
  EXPECT_EQ(valuesOf(read), (std::vector<int>{7}));
  std::remove(name.c_str());
}

}  // namespace
