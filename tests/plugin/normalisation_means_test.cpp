// Mean contours: the registered mean of a class, the kernel-weighted moving means and the means
// at target lengths, checked against the same sums taken in double precision with the C
// library's error function.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <fstream>

#include "linalg/dataset.h"
#include "plugin/leafregistration.h"
#include "tests/plugin/plugin_testing.h"

namespace {

// The open 3-D "V" of scale s: (0, -s), (2s, 0), (0, s); its apex is vertex 1.
Curve<float> vee(double s) {
  // The ends lie at (0, -s) and (0, s), so the junction middle is the origin and the blade length
  // is 2s. The scales passed to the tests are therefore half the lengths given beside them.
  Curve<float> curve(3, 3, 0, 0, true);
  for (int k = 0; k < 3; ++k) curve[k].setZeros();
  curve[0][1] = float(-s);
  curve[1][0] = float(2 * s);
  curve[2][1] = float(s);
  return curve;
}

// The kernel weights of the lengths for a centre, as the moving means define them.
std::vector<double> kernelWeights(const std::vector<double>& lengths, double centre, double sigma) {
  // The lengths must be in ascending order, with at least two of them and a sigma above 0: the end
  // weights read a neighbour, and both formulas divide by sigma.
  const std::size_t n = lengths.size();
  std::vector<double> c(n), d(n), w(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double t = lengths[k] - centre;
    // The normal cumulative value of the length, written with erfc. The next line is the matching
    // density.
    c[k] = 0.5 * std::erfc(-t / (sigma * std::sqrt(2.0)));
    d[k] = std::exp(-t * t / (2 * sigma * sigma)) / (sigma * std::sqrt(2 * M_PI));
  }
  // The ends have only one neighbour, so the missing cumulative value is mirrored: -c[0] below the
  // first and 2 - c[n - 1] above the last. The interior rule then applies unchanged.
  w[0] = (c[1] + c[0]) * d[0];
  w[n - 1] = (2 - c[n - 2] - c[n - 1]) * d[n - 1];
  for (std::size_t k = 1; k + 1 < n; ++k) w[k] = (c[k + 1] - c[k - 1]) * d[k];
  // Scaling the weights to a sum of 1 keeps the mean at the size of the leaves.
  double sum = 0;
  for (double v : w) sum += v;
  for (double& v : w) v /= sum;
  return w;
}

// Rank counts from 1 and is capped at the number of lengths. For 10, 12, 15 around 12.5 the
// distances sort to 0.5, 2.5, 2.5, so ranks 3 and 7 both give 2.5.
double rankDistance(const std::vector<double>& lengths, double centre, int rank) {
  std::vector<double> distances;
  for (double l : lengths) distances.push_back(std::fabs(l - centre));
  std::sort(distances.begin(), distances.end());
  return distances[std::size_t(std::min<std::size_t>(rank, distances.size()) - 1)];
}

std::vector<Curve<float>> vees(const std::vector<double>& scales) {
  std::vector<Curve<float>> curves;
  for (double s : scales) curves.push_back(vee(s));
  return curves;
}

Vector<float> lengthsOf(const std::vector<double>& lengths) {
  Vector<float> v(int(lengths.size()));
  for (std::size_t k = 0; k < lengths.size(); ++k) v[int(k)] = float(lengths[k]);
  return v;
}

DataSet table(const std::string& file) {
  DataSet data;
  data.load(file);
  return data;
}

}  // namespace

TEST(LeafRegistrationLength, MeasuresFromTheTruncatedJunctionMiddleToTheTruncatedApex) {
  Curve<float> curve(2, 3, 0, 0, true);
  curve[0][0] = 10.7f, curve[0][1] = 3.2f;
  // The value -0.5 tells truncation from rounding down: toward zero it becomes 0 and the square is
  // 169 + 36 = 205, while -1 would give 218.
  curve[1][0] = 20.9f, curve[1][1] = -0.5f;
  curve[2][0] = 4.1f, curve[2][1] = 9.9f;
  // Middle (7, 6), apex (20, 0).
  EXPECT_FLOAT_EQ(LeafRegistration::computeLengthLeaf(curve, 1), std::sqrt(205.0f));
}

TEST(LeafRegistrationMeans, AClassOfOneLeafMovedRigidlyHasThatLeafForMeanPlacedOnTheAxis) {
  // An open leaf-like curve, and copies of it turned and moved.
  const int n = 21;
  Curve<float> leaf(3, n, 0, 0, true);
  // With 21 vertices, number 10 falls at t = pi / 2, the tip. The sin(3t) term gives the outline a
  // shape of its own, so a poor registration would show.
  for (int k = 0; k < n; ++k) {
    const double t = M_PI * k / (n - 1);
    leaf[k][0] = float(3 + 40 * std::sin(t) + 5 * std::sin(3 * t));
    leaf[k][1] = float(-7 - 15 * std::cos(t));
    leaf[k][2] = 0;
  }
  // The leaf placed: junction middle at the origin, apex (vertex 10) on the positive x axis.
  const double mx = (leaf[0][0] + leaf[n - 1][0]) / 2.0, my = (leaf[0][1] + leaf[n - 1][1]) / 2.0;
  const double angle = std::atan2(leaf[10][1] - my, leaf[10][0] - mx);
  // Moves the junction middle to the origin, then turns by minus the angle, which brings the apex
  // onto the x axis.
  auto placed = [&](int k) {
    const double x = leaf[k][0] - mx, y = leaf[k][1] - my;
    return std::pair{x * std::cos(angle) + y * std::sin(angle),
                     -x * std::sin(angle) + y * std::cos(angle)};
  };
  const QString folder = testFolder() + "/";
  // One copy checks the placing alone. Four copies also check that the registration cancels the
  // turns and shifts before averaging.
  for (int copies : {1, 4}) {
    std::vector<Curve<float>> curves;
    for (int c = 0; c < copies; ++c) {
      Curve<float> moved(3, n, 0, 0, true);
      // Copy 0 is the leaf itself, and copy 3 is turned by 1.2 radians and shifted by (27, -12).
      // Averaging without registration would shrink and blur the outline.
      const double turn = 0.4 * c;
      for (int k = 0; k < n; ++k) {
        moved[k][0] = float(leaf[k][0] * std::cos(turn) - leaf[k][1] * std::sin(turn) + 9 * c);
        moved[k][1] = float(leaf[k][0] * std::sin(turn) + leaf[k][1] * std::cos(turn) - 4 * c);
        moved[k][2] = 0;
      }
      curves.push_back(moved);
    }
    const std::vector<std::string> files = LeafRegistration().computeHomogeneousMeans(
        curves, "mean_" + std::to_string(copies), folder.toStdString());
    ASSERT_EQ(files,
              std::vector<std::string>{(folder + QString("mean_%1.cv").arg(copies)).toStdString()});
    const Curve<float> mean(files[0]);
    ASSERT_EQ(mean.getNumVertices(), n);
    EXPECT_TRUE(mean.isOpen());
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(mean[k][0], placed(k).first, 2e-3) << copies << " copies, vertex " << k;
      EXPECT_NEAR(mean[k][1], placed(k).second, 2e-3) << copies << " copies, vertex " << k;
    }
  }
  // A class without leaves returns no names and must not leave an empty file behind.
  std::vector<Curve<float>> none;
  EXPECT_TRUE(
      LeafRegistration().computeHomogeneousMeans(none, "none", folder.toStdString()).empty());
  EXPECT_FALSE(QFile::exists(folder + "none.cv"));
}

TEST(LeafRegistrationMeans, MovingMeansWeighTheLeavesByTheKernelOfTheirLengths) {
  const std::vector<double> lengths = {10, 12, 15, 19, 24};
  const std::string folder = (testFolder() + "/").toStdString();
  const std::vector<std::string> files = LeafRegistration().computeMovingMeans(
      vees({5, 6, 7.5, 9.5, 12}), lengthsOf(lengths), 3, "moving_", folder, 2);
  ASSERT_EQ(files.size(), 3u);
  // The table's file name begins with a space, so it has to be kept in the path.
  const DataSet bandwidths = table(folder + " bandWidth.txt");
  ASSERT_EQ(bandwidths.numRows(), 3);
  const double delta = 14.0 / 3;
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(files[std::size_t(m)], folder + "moving_0" + std::to_string(m) + ".cv");
    // Centres sit in the middle of equal parts of the length range: 12.33, 17 and 21.67. At 17 the
    // distances are 7, 5, 2, 2, 7, so rank 2 gives 2 and the bandwidth is 1.
    const double x = 10 + (m + 0.5) * delta, d = rankDistance(lengths, x, 2);
    const std::vector<double> w = kernelWeights(lengths, x, d / 2);
    double apex = 0;
    // Every V has its apex at its own length on the x axis, so the mean apex is simply the
    // weighted mean length. The half width at the junction is half of that.
    for (std::size_t k = 0; k < w.size(); ++k) apex += w[k] * lengths[k];
    const Curve<float> mean(files[std::size_t(m)]);
    EXPECT_NEAR(mean[1][0], apex, 1e-4 * apex) << m;
    EXPECT_NEAR(mean[1][1], 0, 1e-4) << m;
    EXPECT_NEAR(mean[0][1], -apex / 2, 1e-4 * apex) << m;
    EXPECT_NEAR(bandwidths.getValue<float>("xCoord", m), x, 1e-4);
    EXPECT_NEAR(bandwidths.getValue<float>("bandwidth", m), d / 2, 1e-4);
    EXPECT_NEAR(bandwidths.getValue<float>("minus", m), x - d / 2, 1e-4);
    EXPECT_NEAR(bandwidths.getValue<float>("maxi", m), x + d / 2, 1e-4);
  }
}

TEST(LeafRegistrationMeans, OneLeafOrLeavesAtTheCentreTakeTheWholeWeight) {
  const std::string folder = (testFolder() + "/").toStdString();
  const LeafRegistration registration;
  // One leaf: its own mean, at every centre.
  std::vector<std::string> files =
      registration.computeMovingMeans(vees({5}), lengthsOf({10}), 2, "single_", folder, 2);
  ASSERT_EQ(files.size(), 2u);
  // The kernel formula needs two lengths, so one leaf is a case of its own: it keeps weight 1 at
  // both centres and its apex stays at 2 * 5 = 10.
  for (const std::string& file : files) EXPECT_FLOAT_EQ(Curve<float>(file)[1][0], 10);
  // Equal lengths: the neighbour distance and the bandwidth are 0; the leaves share the weight.
  files = registration.computeMovingMeans(vees({4, 5, 6}), lengthsOf({10, 10, 10}), 1, "equal_",
                                          folder, 2);
  ASSERT_EQ(files.size(), 1u);
  const Curve<float> mean(files[0]);
  EXPECT_FLOAT_EQ(mean[1][0], 10) << "2 (4 + 5 + 6) / 3, not a number divided by 0";
  EXPECT_EQ(table(folder + " bandWidth.txt").getValue<float>("bandwidth", 0), 0);
}

TEST(LeafRegistrationMeans, ARankUpToTheLeafCountReachesTheFarthestLeaf) {
  const std::vector<double> lengths = {10, 12, 15};
  const std::string folder = (testFolder() + "/").toStdString();
  // Rank 3 equals the number of leaves and 7 exceeds it. Both must reach the third distance, 2.5,
  // and so give a bandwidth of 1.25.
  for (int rank : {3, 7}) {
    LeafRegistration().computeMovingMeans(vees({5, 6, 7.5}), lengthsOf(lengths), 1, "far_", folder,
                                          rank);
    EXPECT_NEAR(table(folder + " bandWidth.txt").getValue<float>("bandwidth", 0),
                0.5 * rankDistance(lengths, 12.5, 3), 1e-5)
        << rank;
  }
}

TEST(LeafRegistrationMeans, MeansAtTargetLengthsAreCentredOnTheirOwnTargetsInFileOrder) {
  const std::vector<double> lengths = {20, 24, 30, 38, 48};
  const std::string folder = (testFolder() + "/").toStdString();
  const std::string targets = folder + "targets.txt";
  // The targets are out of order, so sorting them would be noticed in the table and in the means.
  std::ofstream(targets) << "30\n22\n41\n";
  const std::vector<std::string> files = LeafRegistration().computeMovingMeansWithFixLength(
      vees({10, 12, 15, 19, 24}), lengthsOf(lengths), "fixed_", folder, targets, 2);
  ASSERT_EQ(files.size(), 3u);
  const DataSet bandwidths = table(folder + " bandWidthFixLength.txt");
  const double wanted[] = {30, 22, 41};
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(bandwidths.getValue<float>("xCoord", m), wanted[m]) << "the file's order";
    // Here the distance is not halved as it is for moving means. Around 30 the two nearest are at
    // 0 and 6, so the bandwidth is 6; for 22 and 41 it is 2 and 7.
    EXPECT_NEAR(bandwidths.getValue<float>("bandwidth", m), rankDistance(lengths, wanted[m], 2),
                1e-5)
        << "the neighbour distance itself";
    // The length is measured between truncated coordinates, so it can fall short by part of a
    // unit. The tolerance of 1 allows for that.
    EXPECT_NEAR(LeafRegistration::computeLengthLeaf(Curve<float>(files[std::size_t(m)]), 1),
                wanted[m], 1)
        << "the mean's blade length meets its target";
  }
  // No readable target means no contours, yet the table is still rewritten: the three rows from
  // the call above are gone and only an empty table loads.
  const std::vector<std::string> none = LeafRegistration().computeMovingMeansWithFixLength(
      vees({10}), lengthsOf({20}), "none_", folder, folder + "missing.txt", 2);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(table(folder + " bandWidthFixLength.txt").numRows(), 0);
}
