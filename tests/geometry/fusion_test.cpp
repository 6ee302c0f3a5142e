/*
 * Checks how Fusion keeps shape sets, their offsets and their cumulated motions in step, and how
 * registration moves the sets. Most tests build small leaves, register them by address, run one
 * operation and read back offsets, matrices, distances or coordinates. A run changes the test's
 * own meshes, so the coordinates to compare with are copied before it. Expected values are worked
 * out apart from Fusion, by hand or through pairwiseError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "geometry/fusion.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

std::vector<std::pair<unsigned, unsigned>> pairsOf(const Fusion<double>& fusion) {
  std::vector<std::pair<unsigned, unsigned>> pairs;
  for (const ShapeSetCorrespondence<double>& c : fusion.getCorrespondences())
    pairs.emplace_back(c.getFirstShapeSet(), c.getSecondShapeSet());
  return pairs;
}

using Pairs = std::vector<std::pair<unsigned, unsigned>>;

// The pairs hold positions in the list of sets, so they are renumbered after a removal. Three sets
// give each i < j once; with a gone, b and c slide down to 0 and 1, and one pair is left.
TEST(FusionSets, PairsFollowRegistrationAndRemoval) {
  ShapeSet<double> a, b, c, stranger;
  Fusion<double> fusion;
  for (ShapeSet<double>* set : {&a, &b, &c}) fusion.addShapeSet(set);
  EXPECT_EQ(pairsOf(fusion), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
  fusion.removeShapeSet(&stranger);
  EXPECT_EQ(fusion.getSize(), 3);
  EXPECT_EQ(pairsOf(fusion), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
  fusion.removeShapeSet(&a);
  EXPECT_EQ(pairsOf(fusion), (Pairs{{0, 1}}));
  // The list is b, c here. Registering b again makes it b, c, b, and removal takes out the first
  // match alone, which leaves c, b. A duplicate is thus a registration of its own.
  fusion.addShapeSet(&b);
  fusion.removeShapeSet(&b);
  EXPECT_EQ(fusion.getShapeSets(), (std::vector<ShapeSet<double>*>{&c, &b}));
  fusion.removeShapeSet(&c);
  fusion.removeShapeSet(&b);
  EXPECT_TRUE(fusion.getCorrespondences().empty());
  EXPECT_TRUE(fusion.getOffsets().empty());
  EXPECT_TRUE(fusion.getTransformMatrices().empty());
  expectError<UsageError>([&] { fusion.addShapeSet(nullptr); }, "The shape set is null",
                          "void Fusion<T>::addShapeSet(ShapeSet<T>*)");
}

// Offsets and matrices are found by a set's position, so removing an earlier set must shift them
// along with the sets behind it. Otherwise b would inherit the motion of a.
TEST(FusionSets, OffsetsAndMotionsMoveDownWithTheirSets) {
  Vertices<double> contour = vertexSet<double>({{0, 0}});
  ShapeSet<double> a, b;
  // Shapes added with true are references, and each gets an offset. Set a has two, the null entry
  // included, while its ordinary contour gets none; b has one.
  a.addShape(nullptr, true);
  a.addShape(&contour, false);
  a.addShape(&contour, true);
  b.addShape(&contour, true);
  Fusion<double> fusion;
  fusion.addShapeSet(&a);
  fusion.addShapeSet(&b);
  ASSERT_EQ(fusion.getOffsets()[0].getSize(), 2);
  EXPECT_EQ(fusion.getOffsets()[0][0], 0);
  ASSERT_EQ(fusion.getOffsets()[1].getSize(), 1);
  fusion.combineOffsets(1, point<int>({3}));
  fusion.combineOffsets(1, point<int>({5}));
  EXPECT_EQ(fusion.getOffsets()[1][0], 8);
  SquareMatrix<double> shift;
  shift.setIdentity(4);
  shift[0][3] = 2;
  fusion.combineTransformMatrix(1, shift);
  fusion.removeShapeSet(&a);
  EXPECT_EQ(fusion.getOffsets()[0][0], 8);
  EXPECT_EQ(fusion.getTransformMatrices()[0][0][3], 2);

  expectError<SizeError>(
      [&] {
        fusion.combineOffsets(0, point<int>({1, 2}));
      },
      "The two vectors have different sizes", "void Vector<T>::operator+=(const Vector&)");
  expectError<RangeError>([&] { fusion.combineOffsets(1, point<int>({1})); },
                          "No shape set is registered at this index",
                          "void Fusion<T>::combineOffsets(unsigned int,const Vector<int>&)");
  expectError<RangeError>([&] { fusion.combineTransformMatrix(4, shift); },
                          "No shape set is registered at this index",
                          "void Fusion<T>::combineTransformMatrix(unsigned int,const "
                          "SquareMatrix<T>&)");
}

// A new motion acts on coordinates that the earlier ones have moved, so it multiplies from the
// left. The turns are about z and x and don't commute, which makes a product in the wrong order
// show up.
TEST(FusionMotions, AccumulateByLeftMultiplication) {
  ShapeSet<double> set;
  Fusion<double> fusion;
  fusion.addShapeSet(&set);
  const SquareMatrix<double> first = rotationAbout<double>(2, 0.3);
  const SquareMatrix<double> second = rotationAbout<double>(0, -1.1);
  const Vector<double> t1 = point<double>({1, 2, 3});
  const Vector<double> t2 = point<double>({-4, 0.5, 7});
  fusion.combineTransformMatrix(0, t1, first);
  fusion.combineTransformMatrix(0, t2, second);
  // x -> second (first x + t1) + t2.
  const Matrix<double> rotation = second * first;
  const Vector<double> shift = second * t1 + t2;
  const SquareMatrix<double>& m = fusion.getTransformMatrices()[0];
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[r][k], rotation[r][k], 1e-15);
    EXPECT_NEAR(m[r][3], shift[r], 1e-14);
    EXPECT_EQ(m[3][r], 0);
  }
  EXPECT_EQ(m[3][3], 1);
}

// A 2 x 2 motion fills the upper left corner of a 4 x 4 identity, so z stays alone: the
// translation 5, 6 lands in the last column with 0 beneath it.
TEST(FusionMotions, PlanarMotionsAndMisfitsLeaveTheMatrixAsItWas) {
  const char* where =
      "void Fusion<T>::combineTransformMatrix(unsigned int,const Vector<T>&,const "
      "SquareMatrix<T>&)";
  ShapeSet<double> set;
  Fusion<double> fusion;
  fusion.addShapeSet(&set);
  SquareMatrix<double> turn(2);
  turn[0][0] = 0, turn[0][1] = -1, turn[1][0] = 1, turn[1][1] = 0;
  fusion.combineTransformMatrix(0, point<double>({5, 6}), turn);
  const SquareMatrix<double> planar = fusion.getTransformMatrices()[0];
  EXPECT_EQ(planar[0][1], -1);
  EXPECT_EQ(planar[0][3], 5);
  EXPECT_EQ(planar[1][3], 6);
  EXPECT_EQ(planar[2][3], 0);
  EXPECT_EQ(planar[2][2], 1);

  expectError<SizeError>([&] { fusion.combineTransformMatrix(0, point<double>({5}), turn); },
                         "The translation is shorter than the space dimension", where);
  SquareMatrix<double> large;
  large.setIdentity(5);
  expectError<SizeError>(
      [&] {
        fusion.combineTransformMatrix(0, point<double>({1, 2, 3, 4, 5}), large);
      },
      "Cannot paste matrix at specified position", "void Matrix<T>::paste(...)");
  EXPECT_EQ(fusion.getTransformMatrices()[0], planar);
}

// Cancels its subject at the first progress notification.
class Canceller : public NotificationLog {
 public:
  using NotificationLog::subjectProgressed;
  void subjectProgressed(int step, int total) override {
    NotificationLog::subjectProgressed(step, total);
    currentSubject().cancel();
  }
};

// A run reports started and finished even with no set, one set or no passes. Progress counts sets
// times passes, so three sets and two passes give 3/6 and 6/6, one notification after each pass.
TEST(FusionRegistrationRun, NotifiesEachPassAndAppendsOneErrorPerPass) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 3, 20, 3);
  Fusion<double> fusion;
  NotificationLog log;
  fusion.addMonitor(log);
  fusion.vornRegistration(3, false, false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(fusion.getDistances().empty());
  fusion.addShapeSet(&leaves[0]);
  log.events.clear();
  fusion.vornRegistration(3, true, false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(fusion.getDistances().empty());

  fusion.addShapeSet(&leaves[1]);
  fusion.addShapeSet(&leaves[2]);
  log.events.clear();
  fusion.vornRegistration(0, false, false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "finished"}));
  EXPECT_TRUE(fusion.getDistances().empty());
  log.events.clear();
  fusion.vornRegistration(2, false, false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "3/6", "6/6", "finished"}));
  // Errors are appended across runs and not reset: two from the run before and one from this make
  // 3, while the empty runs added none.
  fusion.vornRegistration(1, false, false);
  EXPECT_EQ(fusion.getDistances().size(), 3u);
}

TEST(FusionRegistrationRun, CancellationStopsAtTheNextSet) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 3, 20, 4);
  const std::vector<double> before = coordinatesOf(*leaves[0][1]);
  Fusion<double> fusion;
  for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves[i]);
  NotificationLog log;
  fusion.addMonitor(log);
  // The request outlives the start of the run, which reports started and then stops. Initial
  // matching is switched on below, so a turn done too early would show in the third set's offset.
  fusion.cancel();
  fusion.vornRegistration(2, true, false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "canceled"}));
  EXPECT_EQ(coordinatesOf(*leaves[0][1]), before);
  EXPECT_EQ(fusion.getOffsets()[2][0], 0);
  EXPECT_TRUE(fusion.getDistances().empty());

  Fusion<double> second;
  for (int i = 0; i < 3; ++i) second.addShapeSet(&leaves[i]);
  // Three sets times four passes make 12 steps. The cancel arrives with the notification of the
  // first pass, so one distance is recorded and no second pass completes.
  Canceller canceller;
  second.addMonitor(canceller);
  second.vornRegistration(4, false, false);
  EXPECT_EQ(canceller.events, (std::vector<std::string>{"started", "3/12", "canceled"}));
  EXPECT_EQ(second.getDistances().size(), 1u);
}

template <class T>
class FusionTyped : public ::testing::Test {};
TYPED_TEST_SUITE(FusionTyped, RealTypes);

TYPED_TEST(FusionTyped, IdenticalMeshesStayWhereTheyAre) {
  using T = TypeParam;
  std::mt19937 random(8);
  QuadMesh<T> model = randomMesh<T>(random, 2, 30, 10.0, 3);
  LeafSets<T> leaves;
  for (int i = 0; i < 3; ++i) {
    auto* mesh = new QuadMesh<T>(model);
    mesh->detach();
    leaves.add(new Curve<T>(model[0]), mesh);
  }
  Fusion<T> fusion;
  for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves[i]);
  fusion.vornRegistration(2, false, false);
  // The bound grows with the epsilon of T, so one test serves number types of different precision.
  const T tolerance = 1000 * Vector<T>::epsilon();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fusion.getOffsets()[i][0], 0);
    const SquareMatrix<T>& m = fusion.getTransformMatrices()[i];
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(double(m[r][k]), r == k ? 1.0 : 0.0, double(tolerance) * 10);
  }
  for (T error : fusion.getDistances()) EXPECT_NEAR(double(error), 0.0, double(tolerance) * 10);
}

// With zero passes the offsets show the initial matching alone. It takes the second set as its
// model and turns those from the third on; the first keeps its start, though it differs from the
// second's.
TEST(FusionRegistrationRun, InitialMatchingTurnsSetsFromTheThirdOntoTheSecond) {
  std::mt19937 random(2);
  const QuadMesh<double> model = randomMesh<double>(random, 2, 12, 10.0, 3);
  LeafSets<double> leaves;
  for (int i = 0; i < 3; ++i) {
    auto* mesh = new QuadMesh<double>(model);
    mesh->detach();
    for (int l = 0; l < 2; ++l) (*mesh)[l].setOrigin(i == 1 ? 0 : 5);
    leaves.add(new Curve<double>(model[0]), mesh);
  }
  Fusion<double> two;
  two.addShapeSet(&leaves[0]);
  two.addShapeSet(&leaves[2]);
  two.vornRegistration(0, true, false);
  EXPECT_EQ(two.getOffsets()[1][0], 0);

  Fusion<double> three;
  for (int i = 0; i < 3; ++i) three.addShapeSet(&leaves[i]);
  three.vornRegistration(0, true, false);
  EXPECT_EQ(three.getOffsets()[0][0], 0);
  EXPECT_EQ(three.getOffsets()[1][0], 0);
  // Set 2 starts at vertex 5 of 12. Turning it by 7 more reaches 12, which is vertex 0 again on
  // the closed curve, where set 1 starts.
  EXPECT_EQ(three.getOffsets()[2][0], 7);
  const QuadMesh<double>& turned = dynamic_cast<const QuadMesh<double>&>(*leaves[2][1]);
  EXPECT_EQ(coordinatesOf(turned), coordinatesOf(model));
}

// A null reference entry stays in the snapshot with shift 0; the motion passes over it.
TEST(FusionRegistrationRun, NullReferenceEntriesArePassedOver) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 3, 20, 6);
  Fusion<double> fusion;
  for (int i = 0; i < 3; ++i) {
    leaves[i].addShape(nullptr, true);
    fusion.addShapeSet(&leaves[i]);
  }
  fusion.vornRegistration(2, false, false);
  ASSERT_EQ(fusion.getOffsets()[0].getSize(), 2);
  EXPECT_EQ(fusion.getOffsets()[0][1], 0);
  // The second pass must not raise the error; the factor only leaves room for rounding when both
  // passes end equal.
  EXPECT_LT(fusion.getDistances()[1], fusion.getDistances()[0] * (1 + 1e-12));
}

// A set whose mesh names the very slots of its contour moves each of them once per step, so
// every vertex lies where the cumulated motion takes its registered place.
TEST(FusionRegistrationRun, SharedSlotsOfOneSetMoveOnce) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 3, 30, 9, {0.02, 5, 0.1, false});
  auto* contour = dynamic_cast<Curve<double>*>(leaves[0][0]);
  const QuadMesh<double>& mesh = dynamic_cast<const QuadMesh<double>&>(*leaves[0][1]);
  Vertices<double> level(mesh[0]);
  *contour = Curve<double>(level, false);
  const std::vector<double> registered = coordinatesOf(*contour);
  Fusion<double> fusion;
  for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves[i]);
  fusion.vornRegistration(3, false, false);
  const SquareMatrix<double>& m = fusion.getTransformMatrices()[0];
  const std::vector<double> now = coordinatesOf(*contour);
  for (std::size_t v = 0; v < now.size(); v += 3)
    for (int r = 0; r < 3; ++r) {
      // Rotation times registered vertex plus the last column. Were a shared slot moved once for
      // the contour and again for the mesh, a step of 2 along x would carry it 4 while the matrix
      // still said 2.
      double x = m[r][3];
      for (int k = 0; k < 3; ++k) x += m[r][k] * registered[v + k];
      EXPECT_NEAR(now[v + r], x, 1e-9);
    }
}

// Both size checks have to come before the initial matching. The runs therefore ask for matching,
// and the test looks for a turn of the third set as well as for moved coordinates.
TEST(FusionRegistrationRun, UnequalArrangementsAreRefusedBeforeAnythingMoves) {
  const char* where = "void Fusion<T>::vornRegistration(int,bool,bool)";
  LeafSets<double> leaves;
  randomLeaves(leaves, 3, 20, 7);
  std::mt19937 random(1);
  QuadMesh<double> narrow = randomMesh<double>(random, 2, 19, 10.0, 3);
  const std::vector<double> before = coordinatesOf(*leaves[1][1]);
  const auto order = [&] { return slotsOf(dynamic_cast<QuadMesh<double>&>(*leaves[2][1])[0]); };
  const std::vector<int> unturned = order();
  {
    Fusion<double> fusion;
    leaves[0].addShape(&narrow, true);
    for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves[i]);
    expectError<SizeError>([&] { fusion.vornRegistration(1, true, false); },
                           "The reference sets differ in their number of shapes", where);
    leaves[0].removeShape(&narrow);
  }
  {
    Fusion<double> fusion;
    // Swapping the mesh for the narrow one keeps the number of references equal, so the size check
    // is reached. The removed mesh stays alive in the shapes that LeafSets owns.
    leaves[0].removeShape(leaves[0][1]);
    leaves[0].addShape(&narrow, true);
    for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves[i]);
    expectError<SizeError>([&] { fusion.vornRegistration(1, true, false); },
                           "The meshes at one index differ in size", where);
  }
  EXPECT_EQ(coordinatesOf(*leaves[1][1]), before);
  EXPECT_EQ(order(), unturned);
}

// Four sets make 6 pairs, and each set holds 2 x 25 + 3 x 7 = 71 mesh vertices, so the summed
// squares are divided by 6 and by 71 before the root. The second mesh counts although it is no
// reference.
TEST(FusionError, TheRootMeanSquareOverAllPairs) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 4, 25, 11);
  std::mt19937 random(3);
  std::vector<QuadMesh<double>> second;
  // The vector is complete before the addresses of its meshes are taken; growing it afterwards
  // could move them.
  for (int i = 0; i < 4; ++i) second.push_back(randomMesh<double>(random, 3, 7, 5.0, 3));
  Fusion<double> fusion;
  std::vector<const ShapeSet<double>*> sets;
  for (int i = 0; i < 4; ++i) {
    leaves[i].addShape(&second[i], false);
    fusion.addShapeSet(&leaves[i]);
    sets.push_back(&leaves[i]);
  }
  const std::vector<int> order = slotsOf(dynamic_cast<const QuadMesh<double>&>(*leaves[1][1])[0]);
  fusion.computeGlobalRegistrationError(false);
  fusion.computeGlobalRegistrationError(true);
  ASSERT_EQ(fusion.getDistances().size(), 2u);
  EXPECT_NEAR(fusion.getDistances()[0], pairwiseError(sets), 1e-12);

  std::vector<std::unique_ptr<ShapeSet<double>>> clones;
  // Repeats the matching by hand on clones, with the first set as the model. The registered sets
  // must keep their slot order and zero offsets, since measuring with matching is not allowed to
  // turn them.
  for (int i = 1; i < 4; ++i) {
    clones.emplace_back(leaves[i].clone());
    clones.back()->matchSurfaces(leaves[0]);
    sets[i] = clones.back().get();
  }
  EXPECT_NEAR(fusion.getDistances()[1], pairwiseError(sets), 1e-12);
  EXPECT_LT(fusion.getDistances()[1], fusion.getDistances()[0]);
  for (auto& clone : clones) clone->clear();
  EXPECT_EQ(slotsOf(dynamic_cast<const QuadMesh<double>&>(*leaves[1][1])[0]), order);
  EXPECT_EQ(fusion.getOffsets()[1][0], 0);
}

// The error counts the indexes where the first registered set holds a mesh, so the order of
// registration decides what happens when one set has none.
TEST(FusionError, SetsWithoutMeshes) {
  LeafSets<double> leaves;
  randomLeaves(leaves, 2, 10, 12);
  Vertices<double> loose = vertexSet<double>({{1, 2, 3}}, 3);
  ShapeSet<double> noMesh;
  noMesh.addShape(&loose, true);
  noMesh.addShape(&loose, true);
  Fusion<double> fusion;
  fusion.addShapeSet(&leaves[0]);
  fusion.computeGlobalRegistrationError(false);
  EXPECT_TRUE(fusion.getDistances().empty());
  // The first set has a mesh at index 1 but its partner has loose vertices there, so the list of
  // distances to sum is empty.
  fusion.addShapeSet(&noMesh);
  expectError<SizeError>([&] { fusion.computeGlobalRegistrationError(false); },
                         "This vector is empty.", "T Vector<T>::sum() const");
  fusion.removeShapeSet(&leaves[0]);
  fusion.addShapeSet(&leaves[1]);
  fusion.computeGlobalRegistrationError(false);
  ASSERT_EQ(fusion.getDistances().size(), 1u);
  // Now the first set has no mesh, so no vertices are counted and 0 / 0 gives NaN, which is stored
  // like another error. The size of 1 also shows that the refused call appended nothing.
  EXPECT_TRUE(std::isnan(fusion.getDistances()[0]));
}

}  // namespace
