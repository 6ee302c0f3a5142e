// Otsu thresholding: the criterion and its first maximum, the bins of the element types, the
// 64-bit class sums, and skimage's threshold_otsu on the same histograms.
#include <fstream>
#include <sstream>
#include <vector>

#include "core/sizeerror.h"
#include "imaging/otsuthresholding.h"
#include "tests/common/testing.h"
#include "tests/imaging/filters_testing.h"
#include "tests/imaging/pixelmatrix_testing.h"
#include "tests/imaging/voxelmatrix_testing.h"

using namespace filtertest;
using namespace pixeltest;
using namespace voxeltest;

namespace {

// Builds small matrices and histograms with known answers and checks the chosen cut, then the
// image that apply makes from it. A matrix is binned first, the criterion is evaluated for a cut
// before each bin, and the position of its first maximum becomes a threshold in element units. The
// apply method takes the threshold from the matrix it is given, keeps it for getThreshold, and
// rewrites the elements in place as 0 or 255. Bins set with setBins stay in the object and affect
// later calls.
Vector<unsigned int> histogramOf(const std::vector<unsigned int>& counts) {
  Vector<unsigned int> h(int(counts.size()));
  for (int i = 0; i < h.getSize(); ++i) h[i] = counts[i];
  return h;
}

TEST(Otsu, TwoValuesInEqualNumbersSplitAtTheFirstBinAboveTheLower) {
  PixelMatrix<int> m = pixelsOf<int>(2, 3, {10, 200, 10, 200, 200, 10});
  OtsuThresholding<int> otsu;
  EXPECT_EQ(otsu.computeThreshold(m), 11);
  const Vector<double> c = otsu.computeCriterion(m.histogram(0, 1, 256));
  // Bins 11 to 199 are empty, so a cut at 11 or at 200 separates the same two classes and gives
  // the same score. Exact equality matters here, because a rounding difference could move the
  // first maximum away from 11.
  for (int j = 11; j <= 200; ++j) EXPECT_EQ(c[j], c[11]);
  EXPECT_GT(c[11], 0);
  otsu.apply(m);
  EXPECT_EQ(otsu.getThreshold(), 11);
  EXPECT_EQ(elementsOf(m), (std::vector<long double>{0, 255, 0, 255, 255, 0}));
}

TEST(Otsu, OneValueGivesTheBinOriginAndAllForeground) {
  PixelMatrix<int> m(3, 3);
  m.fill(100);
  OtsuThresholding<int> otsu;
  // With one value, no cut leaves elements on both sides, so the criterion has no peak and
  // position 0 wins. The threshold is then the origin of bin 0, and 100 lies above it.
  EXPECT_EQ(otsu.computeThreshold(m), 0);
  otsu.apply(m);
  EXPECT_EQ(elementsOf(m), std::vector<long double>(9, 255));
  PixelMatrix<float> f(3, 3);
  f.fill(100);
  // Floating-point bins start half a unit lower, at -0.5, which centres them on the integers. An
  // empty matrix, as on the next line, still has bins, so it yields the origin and no error.
  EXPECT_EQ(OtsuThresholding<float>().computeThreshold(f), -0.5f);
  EXPECT_EQ(OtsuThresholding<double>().computeThreshold(PixelMatrix<double>()), -0.5);
}

TEST(Otsu, CriterionOfASmallHistogram) {
  OtsuThresholding<int> otsu;
  const Vector<double> c = otsu.computeCriterion(histogramOf({0, 5, 0, 5}));
  // A cut at 2 gives two halves with means 1 and 3, so 0.5 * 0.5 * (3 - 1)^2 = 1. Cuts at 0 and 1
  // leave the lower class empty and score 0.
  EXPECT_EQ(std::vector<double>(c.data(), c.data() + 4), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(otsu.computeThreshold(histogramOf({0, 5, 0, 5})), 2);
  // A histogram without bins has no maximum position, unlike one whose counts are all zero.
  expectError<SizeError>([&] { otsu.computeThreshold(Vector<unsigned int>()); }, "This vector is empty.",
                         "int Vector<T>::maxPos() const");
}

// Out-of-range values count in the end bins for the choice; the binarisation compares them.
TEST(Otsu, ValuesBeyondTheBinsCountInTheEndBins) {
  PixelMatrix<int> wide = pixelsOf<int>(1, 4, {-5, 1000, -5, 1000});
  PixelMatrix<int> clipped = pixelsOf<int>(1, 4, {0, 255, 0, 255});
  OtsuThresholding<int> otsu;
  EXPECT_EQ(otsu.computeThreshold(wide), 1);
  EXPECT_EQ(otsu.computeThreshold(clipped), 1);
  // Bins [-10, -5), [-5, 0), ... [35, 40): -5 in bin 1 and 1000 in bin 9 split at bin 2.
  otsu.setBins(-10, 5, 10);
  // The threshold is the lower edge of bin 2: -10 + 2 * 5 = 0.
  EXPECT_EQ(otsu.computeThreshold(wide), 0);
  otsu.apply(wide);
  EXPECT_EQ(elementsOf(wide), (std::vector<long double>{0, 255, 0, 255}));
}

TEST(Otsu, VoxelMatricesUseTheHistogramOfAllPlanes) {
  VoxelMatrix<double> v = voxelsOf<double>(1, 3, 2, {10, 10, 200, 200, 200, 10});
  OtsuThresholding<double> otsu;
  // Bin 11 is the first above the value 10, and -0.5 + 11 = 10.5.
  EXPECT_EQ(otsu.computeThreshold(v), 10.5);
  otsu.apply(v);
  EXPECT_EQ(voxelValues(v), (std::vector<long double>{0, 0, 255, 255, 255, 0}));
}

// Each line: the first bin of the upper class, then 256 counts; the last histograms hold over
// 2^31 / 255 elements, beyond the reach of 32-bit class sums.
TEST(Otsu, AgreesWithSkimageOnLargeHistograms) {
  std::ifstream in(std::string(VELLORA_TEST_DATA) + "/filters/otsu_histograms.txt");
  std::string line;
  int cases = 0;
  OtsuThresholding<int> otsu;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int expected;
    fields >> expected;
    std::vector<unsigned int> counts;
    unsigned int count;
    while (fields >> count) counts.push_back(count);
    // A short or overlong line stops the test here, before a damaged histogram is compared.
    ASSERT_EQ(counts.size(), 256u);
    EXPECT_EQ(otsu.computeThreshold(histogramOf(counts)), expected) << "histogram " << cases;
    ++cases;
  }
  // An unreadable file would skip the loop and pass without this count.
  EXPECT_EQ(cases, 5);
}

TEST(Otsu, BinarisesAsSkimageDoes) {
  PixelMatrix<int> m = readMatrix<int>("otsu_image.txt");
  OtsuThresholding<int> otsu;
  otsu.apply(m);
  EXPECT_EQ(elementsOf(m), elementsOf(readMatrix<int>("otsu_mask.txt")));
}

}  // namespace
