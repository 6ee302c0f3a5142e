// The front half of the normalisation: side counts and relative landmark positions of the
// reference leaf, the class matrix by automatic bins, one moving window or a bin-extremity file,
// the two input files and the output names.
#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "core/filereaderror.h"
#include "core/valueerror.h"
#include "plugin/leafregistration.h"
#include "plugin/normalizationprocess.h"
#include "tests/common/testing.h"
#include "tests/plugin/measures_testing.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// Members are destroyed in reverse order, so the stack outlives the process that was handed a
// reference to its contents. Keep the stack declared first.
struct Normalization {
  LandmarkStack stack;
  NormalizationProcess process;
  explicit Normalization(int slices) : stack(slices) { process.setStack(stack.get()); }
};

// The size assertion returns from this helper only. It keeps the loop from indexing past the
// shorter list, but the calling test goes on.
void expectPositions(const Vector<float>& positions, const std::vector<double>& expected) {
  ASSERT_EQ(positions.getSize(), int(expected.size()));
  for (int k = 0; k < positions.getSize(); ++k)
    EXPECT_NEAR(positions[k], expected[std::size_t(k)], 1e-6) << k;
}

std::string writeFile(const QString& name, const std::string& text) {
  const std::string file = (testFolder() + "/" + name).toStdString();
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // caller hands the path to a reader.
  std::ofstream(file) << text;
  return file;
}

// Columns of a class matrix are slices. The tests below read row 0 as the slice index, row 1 as
// the blade length, row 2 as the apex vertex, row 3 as the bin number and row 4 as the pixel
// width.
std::vector<float> row(const Matrix<float>& classes, int r) {
  std::vector<float> values;
  for (int j = 0; j < classes.getSize2(); ++j) values.push_back(classes[r][j]);
  return values;
}

}  // namespace

TEST(NormalizationLandmarks, WithoutSinusesAndPeaksEverySideHoldsItsJunctionAndTheApex) {
  Normalization n(2);
  // Slice 0 does carry sinuses and a peak. With both options off they must not count, so it has to
  // give the same sides as the bare slice 1.
  placeBoxLeaf(n.stack.get(), 0, {40, 80, 200}, {60});
  placeBoxLeaf(n.stack.get(), 1);
  const Matrix<int> sides = n.process.findLandmarksNumbers(false, false);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(sides[s][0], 2);
    EXPECT_EQ(sides[s][1], 2);
  }
  int count = 0;
  expectPositions(n.process.findNumLandmarks(count, false, false), {0, 0.5});
  // The two sides share the apex, so the total is 2 + 2 - 1 = 3. The same rule gives the 9 and 7
  // expected further down.
  EXPECT_EQ(count, 3);

  // With no slice to choose a reference from, the result falls back to junction and apex, even
  // with both options on.
  Normalization empty(0);
  expectPositions(empty.process.findNumLandmarks(count, true, true), {0, 0.5});
  EXPECT_EQ(count, 3);
}

TEST(NormalizationLandmarks, APeakAtOrNextToTheApexStandsForTheApex) {
  // Sinuses 40, 80 | 200, 240 around the apex on vertex 140, peaks between them.
  struct Case {
    std::vector<int> peaks;
  };
  // The first case has no peak near the apex. The others add one on the vertex before it, on it
  // and after it, and none of these may raise a count.
  for (const Case& c :
       {Case{{60, 220}}, Case{{60, 139, 220}}, Case{{60, 140, 220}}, Case{{60, 141, 220}}}) {
    Normalization n(1);
    placeBoxLeaf(n.stack.get(), 0, {40, 80, 200, 240}, c.peaks);
    const Matrix<int> sides = n.process.findLandmarksNumbers(true, true);
    // Two sinuses and one peak, plus the junction and the apex. Counting the extra peak would give
    // 6 on one side.
    EXPECT_EQ(sides[0][0], 3 + 2) << c.peaks[1];
    EXPECT_EQ(sides[0][1], 3 + 2) << c.peaks[1];
    EXPECT_EQ(n.process.findLandmarksNumbers(true, false)[0][0], 2 + 2) << "peaks not chosen";
  }
}

TEST(NormalizationLandmarks, TheReferenceIsTheBestFurnishedSideTheUpSideOnTiesTheFirstSlice) {
  {
    // Slice 1 has the most landmarks after the apex: 180, 220, 260 before the junction on 275.
    Normalization n(2);
    // Slice 0 has two sinuses before the apex and one after it, slice 1 has one and three. The
    // largest side is therefore the down side of slice 1.
    placeBoxLeaf(n.stack.get(), 0, {40, 80, 200});
    placeBoxLeaf(n.stack.get(), 1, {60, 180, 220, 260});
    int count = 0;
    const Vector<float> positions = n.process.findNumLandmarks(count, true, false);
    // The five positions of the chosen side are mirrored on the other side around one apex: 2 * 5
    // - 1 = 9.
    EXPECT_EQ(count, 9);
    // From the second junction: 15, 40, 40, 40 of 135.
    expectPositions(positions, {0, 0.5 * 15 / 135, 0.5 * 55 / 135, 0.5 * 95 / 135, 0.5});
  }
  {
    // Two up sinuses on both slices (a tie): slice 0's stretches 35, 40, 60 from vertex 5.
    Normalization n(2);
    // Slice 0 also has two sinuses after the apex, so three sides tie at two. Taking slice 1
    // instead would put the first sinus at 0.5 * 15 / 135.
    placeBoxLeaf(n.stack.get(), 0, {40, 80, 200, 240});
    placeBoxLeaf(n.stack.get(), 1, {20, 120, 230});
    int count = 0;
    const Vector<float> positions = n.process.findNumLandmarks(count, true, false);
    EXPECT_EQ(count, 7);
    expectPositions(positions, {0, 0.5 * 35 / 135, 0.5 * 75 / 135, 0.5});
  }
}

TEST(NormalizationLandmarks, ThePeakBeforeTheApexShortensTheLastUpStretch) {
  Normalization n(1);
  // Vertex 139 takes the place of the apex as the end of the walk, so the last stretch is 139 - 80
  // = 59 and the whole is 134 instead of 135.
  placeBoxLeaf(n.stack.get(), 0, {40, 80}, {60, 139});
  // Junction 5, sinus 40, peak 60, sinus 80, peak 139, apex 140: 35, 20, 20, 59.
  expectPositions(n.process.findSegmentLengthUp1(0, 5, 1, 1),
                  {0, 0.5 * 35 / 134, 0.5 * 55 / 134, 0.5 * 75 / 134, 0.5});
  // The walk stops when the count is filled: sinus to sinus is the last stretch.
  expectPositions(n.process.findSegmentLengthUp1(0, 3, 1, 0), {0, 0.5 * 35 / 75, 0.5});
}

TEST(NormalizationClasses, AutomaticBinsSplitThePercentilesTheSharedBoundGoingUp) {
  // Blades of 100 pixels: 10.2, 11.0, 13.7 and 14.9 units long.
  Normalization n(4);
  // The lengths are out of order on purpose: the bins depend on their sorted values, while the
  // columns must stay in slice order.
  const float widths[] = {0.110f, 0.149f, 0.102f, 0.137f};
  for (int i = 0; i < 4; ++i) placeBoxLeaf(n.stack.get(), i, {}, {}, widths[i]);
  const Matrix<float> classes = n.process.runBuildHomogeneousClasses(2);
  ASSERT_EQ(classes.getSize1(), 5);
  EXPECT_EQ(row(classes, 0), (std::vector<float>{0, 1, 2, 3}));
  for (int j = 0; j < 4; ++j) {
    // A drawn blade is 100 pixels long, so its length is 100 times the pixel width. The product is
    // rounded in float, hence the tolerant comparison here and the exact one for the copied width.
    EXPECT_FLOAT_EQ(classes[1][j], 100 * widths[j]);
    EXPECT_EQ(classes[2][j], 140);
    EXPECT_EQ(classes[4][j], widths[j]);
  }
  // Bounds 10, 13.7 and 15: 13.7 lies on the shared bound and goes to bin 2.
  EXPECT_EQ(row(classes, 3), (std::vector<float>{1, 2, 1, 2}));
  // Zero bins is accepted and leaves every leaf in class 0, which is no real bin since bins count
  // from 1.
  EXPECT_EQ(row(n.process.runBuildHomogeneousClasses(0), 3), (std::vector<float>(4, 0)));

  // Windows start at length 0 and not at the shortest leaf. With two of them, even the shortest
  // blade of 10.2 lies above 7.45, so the first window stays empty.
  const Matrix<float> moving = n.process.runBuildSlidingClasses(1);
  EXPECT_EQ(row(moving, 3), (std::vector<float>(4, 1)));
  // Unlike the bin matrix, the moving matrix leaves row 4 at zero, so a reader cannot take the
  // pixel width from it.
  EXPECT_EQ(row(moving, 4), (std::vector<float>(4, 0)));
  // Two windows: 0 to 7.45 and 7.45 to 14.9.
  EXPECT_EQ(row(n.process.runBuildSlidingClasses(2), 3), (std::vector<float>(4, 2)));
}

TEST(NormalizationClasses, BinFileBoundsIncludeTheirUpperEndAndNotTheFirst) {
  // Blades of 10, 12.5, 14.0625 and 15.5 units.
  Normalization n(4);
  // 0.125 and 0.140625 are exact in binary, so 12.5 falls precisely on a bound and tests its
  // inclusion without rounding noise.
  const float widths[] = {0.1f, 0.125f, 0.140625f, 0.155f};
  for (int i = 0; i < 4; ++i) placeBoxLeaf(n.stack.get(), i, {}, {}, widths[i]);
  // 0.1f is not exact, so this makes sure that the product really is 10 before the next check
  // relies on that leaf lying on the first bound.
  ASSERT_EQ(n.process.runBuildHomogeneousClasses(1)[1][0], 10.0f);
  const std::string bounds = writeFile("bounds.txt", "10\n12.5\n15\n");
  // Bin k runs from above bound k to bound k + 1 inclusive: 10 is outside, 12.5 is in bin 1,
  // 14.0625 in bin 2, and 15.5 passes the last bound. Leaves outside all bins get -1.
  EXPECT_EQ(row(n.process.runBuildFileClasses(bounds), 3), (std::vector<float>{-1, 1, 2, -1}));
  // A line that does not read as a number is a bound of 0.
  const std::string mixed = writeFile("mixed.txt", "about 9\n12.5\n 15 \n");
  // With the first bound read as 0, the leaf of 10 now falls in bin 1. The spaces around 15 do not
  // disturb its value.
  EXPECT_EQ(row(n.process.runBuildFileClasses(mixed), 3), (std::vector<float>{1, 1, 2, -1}));
  // Bins 1 and 3 hold leaves, 2 and 4 none.
  const std::string gaps = writeFile("gaps.txt", "9\n12.5\n13\n15\n15.2\n");
  const Matrix<float> classes = n.process.runBuildFileClasses(gaps);
  // Lengths 10 and 12.5 fall in 9 to 12.5, none in 12.5 to 13, and 14.0625 in 13 to 15. The last
  // blade, 15.5, is beyond 15.2.
  EXPECT_EQ(row(classes, 3), (std::vector<float>{1, 1, 3, -1}));
  EXPECT_EQ(row(classes, 4), (std::vector<float>{0.1f, 0.125f, 0.140625f, 0.155f}));
  EXPECT_EQ(NormalizationProcess::emptyBins(classes), std::vector<int>{2})
      << "bins above the highest occupied one are not looked at";
  // One bound encloses nothing, so there is no bin to fill. With no occupied bin, the search for
  // empty ones has no upper limit and reports none.
  const std::string single = writeFile("single.txt", "12\n");
  EXPECT_EQ(row(n.process.runBuildFileClasses(single), 3), (std::vector<float>(4, -1)));
  EXPECT_TRUE(NormalizationProcess::emptyBins(n.process.runBuildFileClasses(single)).empty());
}

// Both a path that does not exist and one that names a folder must raise the same error, carrying
// the path as it was given.
TEST(NormalizationClasses, AnUnreadableBinFileStopsTheRun) {
  Normalization n(1);
  placeBoxLeaf(n.stack.get(), 0);
  for (const std::string& file :
       {(testFolder() + "/missing.txt").toStdString(), testFolder().toStdString()}) {
    try {
      n.process.runBuildFileClasses(file);
      // Without this, a call that returns normally would skip the handler and the test would pass.
      ADD_FAILURE() << "no error for " << file;
    } catch (const FileReadError& error) {
      EXPECT_EQ(error.getWhat(), "The bin extremity file cannot be read");
      EXPECT_EQ(error.getFilename(), file);
    }
  }
}

TEST(NormalizationClasses, ASliceWithoutApexOrContourIsRefused) {
  Normalization n(1);
  // A contour and a petiole but no apex here, a petiole and an apex but no contour below. Both are
  // caught in the same method, though the runs enter by different builders.
  n.stack.addItem(0, "Contour", boxOutline());
  n.stack.addItem(0, "Petiole", {{0, 15}, {0, 25}});
  expectError<ValueError>([&] { n.process.runBuildSlidingClasses(1); },
                          "The slice has no apex point: run Extract Sinus or add the apex",
                          "int NormalizationProcess::cachedApex(int)");
  Normalization noContour(1);
  noContour.stack.addItem(0, "Petiole", {{0, 15}, {0, 25}});
  noContour.stack.addItem(0, "Apex", {{100, 20}});
  expectError<ValueError>([&] { noContour.process.runBuildHomogeneousClasses(1); },
                          "The slice has no contour: run Extract Contour",
                          "int NormalizationProcess::cachedApex(int)");
}

TEST(NormalizationFiles, TargetLengthsAreTheLeadingWholeNumberOfEachLine) {
  struct Case {
    std::string text;
    std::vector<int> targets;
  };
  // The line is long enough to end the reading: its leading 42 is kept, and the 20 on the
  // following line does not appear in the expected list.
  const std::string longLine = "42" + std::string(100, ' ') + "7\n";
  // A missing final newline loses nothing. Blank and non-numeric lines give 0 and keep their
  // place, 12.7 is cut to 12, and signs, leading spaces and trailing text are accepted.
  for (const Case& c : {Case{"60\n80\n", {60, 80}}, Case{"60\n80", {60, 80}},
                        Case{"60\n\n12.7\nabc\n -5 cm\n+3\n", {60, 0, 12, 0, -5, 3}},
                        Case{"10\n" + longLine + "20\n", {10, 42}}}) {
    EXPECT_EQ(LeafRegistration::readTargetLengths(writeFile("targets.txt", c.text)), c.targets)
        << c.text;
  }
  // A missing target file gives an empty list, where a missing bin file raises an error. Callers
  // have to check for emptiness themselves.
  EXPECT_TRUE(LeafRegistration::readTargetLengths((testFolder() + "/none").toStdString()).empty());
}

// A name is the prefix, the landmark part, the method part and the count. Means add a class number
// padded to two digits, so 0 becomes 00 while 100 keeps its three.
TEST(NormalizationNames, TheLandmarkPartFollowsTheOptionsAndMeansCountFromZero) {
  using P = NormalizationProcess;
  EXPECT_EQ(P::createPrefixFile("leaves_norm_cl_", "ho_", "3", "", true, true),
            "leaves_norm_cl_sinus_peaks_ho_3");
  EXPECT_EQ(P::createPrefixFile("leaves_norm_sa_", "ho_", "12", "", false, false),
            "leaves_norm_sa_ho_12");
  EXPECT_EQ(P::createPrefixFile("leaves_mean_sa_", "ud_", "5", "_", true, false),
            "leaves_mean_sa_sinus_ud_5_");
  EXPECT_EQ(P::createPrefixMean("leaves_mean_cl_", "ho_", "3", true, true, 0),
            "leaves_mean_cl_sinus_peaks_ho_3_00");
  EXPECT_EQ(P::createPrefixMean("leaves_mean_cl_", "ho_", "120", false, false, 100),
            "leaves_mean_cl_ho_120_100");
  // Peaks without sinuses is not a valid choice and gives an empty name instead of a partial one.
  EXPECT_EQ(P::createPrefixFile("a", "b", "c", "d", false, true), "");
  EXPECT_EQ(P::createPrefixMean("a", "b", "c", false, true, 1), "");
}
