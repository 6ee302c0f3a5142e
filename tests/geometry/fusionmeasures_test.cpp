/*
 * Checks three things Fusion computes from the meshes of its sets: the alignment to principal
 * axes, the error of each vertex against the mean, and the warping of sets onto a target. The
 * first two are compared with matrices read from fixture files, which meshFrom turns into meshes.
 * The warping tests need no fixture: WarpedLeaves distorts copies of a target, and the warp has to
 * bring them back. Shapes are owned by LeafSets, while the sets and Fusion refer to them by
 * address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/sizeerror.h"
#include "geometry/fusion.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

// A mesh of the given height and width from rows of coordinates, level after level.
QuadMesh<double>* meshFrom(const std::vector<std::vector<double>>& rows, int height) {
  // The number of rows has to be a multiple of the height. With 12 rows and height 2 the width is
  // 6, and row 8 becomes vertex 2 of level 1. The caller owns the mesh returned.
  const int width = int(rows.size()) / height;
  auto* mesh = new QuadMesh<double>(int(rows[0].size()), height, width, 0, 0, false);
  for (int l = 0; l < height; ++l)
    for (int w = 0; w < width; ++w)
      for (int k = 0; k < int(rows[0].size()); ++k)
        (*mesh)[l][w][k] = rows[std::size_t(l * width + w)][std::size_t(k)];
  return mesh;
}

// Every vertex of the set's first two shapes lies where the motion m takes its registered
// coordinates.
void expectMovedBy(const Matrix<double>& m, const std::vector<double>& registered,
                   const std::vector<double>& now, double tolerance) {
  // Stops here on unequal lengths, since the loop reads both lists by the same index, three
  // coordinates to a vertex.
  ASSERT_EQ(registered.size(), now.size());
  for (std::size_t v = 0; v < now.size(); v += 3)
    for (int r = 0; r < 3; ++r) {
      double x = m[r][3];
      for (int k = 0; k < 3; ++k) x += m[r][k] * registered[v + k];
      ASSERT_NEAR(now[v + r], x, tolerance) << v;
    }
}

TEST(FusionPrincipalAxes, CentresEachSetOnItsAxesAsNumpyFindsThem) {
  const Fixture fixture = readFixture("principal_axes.txt");
  LeafSets<double> sets;
  QuadMesh<double>* first = meshFrom(fixture.at("mesh0"), 2);
  ShapeSet<double>& set = sets.add(new Curve<double>((*first)[0]), first);
  QuadMesh<double>* second = meshFrom(fixture.at("mesh1"), 2);
  // The set does not own its shapes, so the second mesh goes into the owning list as well.
  sets.shapes.emplace_back(second);
  set.addShape(second, true);
  randomLeaves(sets, 1, 30, 4);
  const std::vector<double> contour = coordinatesOf(*set[0]);
  const std::vector<double> mesh = coordinatesOf(*set[1]);
  Fusion<double> fusion;
  fusion.addShapeSet(&set);
  fusion.addShapeSet(&sets[1]);
  fusion.patAlignment();

  const Matrix<double>& m = fusion.getTransformMatrices()[0];
  expectMovedBy(m, contour, coordinatesOf(*set[0]), 1e-9);
  expectMovedBy(m, mesh, coordinatesOf(*set[1]), 1e-9);
  const std::vector<std::vector<double>>& axes = fixture.at("axes");
  const std::vector<double>& centroid = fixture.at("centroid")[0];
  for (int r = 0; r < 3; ++r) {
    // An axis is fixed only up to its direction, so the product of the two unit vectors may be 1
    // or -1. The sign found here is applied to the whole row before comparing.
    const double sign = m[r][0] * axes[r][0] + m[r][1] * axes[r][1] + m[r][2] * axes[r][2];
    EXPECT_NEAR(std::abs(sign), 1, 1e-12);
    double shift = 0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m[r][k], sign * axes[r][k], 1e-9);
      // The centroid has to land on the origin, so the translation is minus the rotated centroid:
      // for a row 1, 0, 0 and a centroid with x = 5 it is -5.
      shift -= m[r][k] * centroid[k];
    }
    EXPECT_NEAR(m[r][3], shift, 1e-9);
  }
  // The reference vertices: centred, with a diagonal scatter by decreasing spread.
  VertexStack<double> cloud;
  cloud.append(*dynamic_cast<QuadMesh<double>*>(set[1]));
  cloud.append(*second);
  const Vector<double> c = cloud.cog();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], 0, 1e-12);
  // The bound below scales with the first and largest spread, since rounding in the off-diagonal
  // sums grows with the size of the cloud.
  const SquareMatrix<double> scatter = cloud.inertia();
  const std::vector<double>& spreads = fixture.at("scatter")[0];
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(scatter[r][k], r == k ? spreads[std::size_t(r)] : 0, 1e-8 * spreads[0]);
}

TEST(FusionNormalizationError, RootMeanSquareToTheMeanAsNumpyFindsIt) {
  const Fixture fixture = readFixture("normalization_errors.txt");
  LeafSets<double> sets;
  for (int s = 0; s < 3; ++s) {
    QuadMesh<double>* zero = meshFrom(fixture.at("set" + std::to_string(s) + ".mesh0"), 2);
    ShapeSet<double>& set = sets.add(new Curve<double>((*zero)[0]), zero);
    if (s == 1) {
      // Leaves a gap at index 2 of this set, so only sets 0 and 2 can supply vertices to the mean
      // there.
      set.addShape(nullptr, true);
    } else {
      sets.shapes.emplace_back(meshFrom(fixture.at("set" + std::to_string(s) + ".mesh1"), 3));
      set.addShape(sets.shapes.back().get(), true);
    }
  }
  Fusion<double> fusion;
  for (int s = 0; s < 3; ++s) fusion.addShapeSet(&sets[s]);
  const std::vector<Matrix<double>> errors = fusion.computeNormalizationError();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].getSize1(), 0);  // the contours: no mesh
  for (int c = 1; c <= 2; ++c) {
    const std::vector<std::vector<double>>& expected = fixture.at("error" + std::to_string(c - 1));
    ASSERT_EQ(errors[std::size_t(c)].getSize1(), int(expected.size()));
    ASSERT_EQ(errors[std::size_t(c)].getSize2(), int(expected[0].size()));
    for (std::size_t l = 0; l < expected.size(); ++l)
      for (std::size_t w = 0; w < expected[0].size(); ++w)
        EXPECT_NEAR(errors[std::size_t(c)][int(l)][int(w)], expected[l][w], 1e-12);
  }

  std::mt19937 random(5);
  QuadMesh<double> small = randomMesh<double>(random, 2, 5, 1.0, 3);
  // Borrows the contour and the last mesh of set 2 and replaces the middle mesh alone, so index 1
  // is the one place where the sizes disagree.
  ShapeSet<double> shrunk;
  shrunk.addShape(sets[2][0], false);
  shrunk.addShape(&small, true);
  shrunk.addShape(sets[2][2], true);
  Fusion<double> smaller;
  smaller.addShapeSet(&sets[0]);
  smaller.addShapeSet(&shrunk);
  expectError<SizeError>([&] { smaller.computeNormalizationError(); },
                         "The meshes at one index differ in size",
                         "std::vector<Matrix<T> > Fusion<T>::computeNormalizationError() const");
}

TEST(FusionNormalizationError, IdenticalMeshesGiveZeros) {
  std::mt19937 random(6);
  const QuadMesh<double> model = randomMesh<double>(random, 3, 8, 5.0, 3);
  LeafSets<double> sets;
  Fusion<double> fusion;
  EXPECT_TRUE(fusion.computeNormalizationError().empty());
  for (int s = 0; s < 3; ++s) {
    auto* mesh = new QuadMesh<double>(model);
    mesh->detach();
    sets.add(new Curve<double>(model[0]), mesh);
    fusion.addShapeSet(&sets[s]);
  }
  const std::vector<Matrix<double>> errors = fusion.computeNormalizationError();
  ASSERT_EQ(errors[1].getSize1(), 3);
  ASSERT_EQ(errors[1].getSize2(), 8);
  for (int l = 0; l < 3; ++l)
    for (int w = 0; w < 8; ++w) EXPECT_NEAR(errors[1][l][w], 0, 1e-14);
}

// Sets made from the target by a smooth field, with their curves turned and a contour naming
// the very slots of the mesh's first level (moved twice, the mesh would miss the target).
struct WarpedLeaves {
  LeafSets<double> sets;
  QuadMesh<double> target;
  // Holds the address of target, a member of the same object, so the object has to stay where it
  // was built.
  ShapeSet<double> targetSet;

  template <class Field>
  WarpedLeaves(int n, Field field) {
    LeafSets<double> base;
    randomLeaves(base, 1, 40, 21, {0, 0, 0, false});
    target = *dynamic_cast<QuadMesh<double>*>(base[0][1]);
    target.detach();
    targetSet.addShape(&target, true);
    for (int i = 0; i < n; ++i) {
      auto* mesh = new QuadMesh<double>(target);
      mesh->detach();
      for (int l = 0; l < 2; ++l)
        for (int w = 0; w < 40; ++w) field(i, (*mesh)[l][w]);
      // The curves start at vertices 3, 10 and 17 of 40, after the field was applied in the
      // target's order. A warp that paired vertices by index without turning the curves back would
      // fit the wrong points.
      for (int l = 0; l < 2; ++l) (*mesh)[l].setOrigin(7 * i + 3);
      auto* contour = new Curve<double>((*mesh)[0]);
      // The tests rely on contour and mesh sharing storage; with separate copies a double move
      // would go unseen.
      EXPECT_EQ(&(*contour)[0], &(*mesh)[0][0]);
      sets.add(contour, mesh);
    }
  }

  // Compares coordinates index by index, so a mesh that lies on the target but still starts at
  // another vertex fails too.
  void expectOnTarget(double tolerance) {
    for (std::size_t i = 0; i < sets.sets.size(); ++i) {
      const QuadMesh<double>& mesh = *dynamic_cast<QuadMesh<double>*>(sets[int(i)][1]);
      const std::vector<double> warped = coordinatesOf(mesh);
      const std::vector<double> goal = coordinatesOf(target);
      for (std::size_t k = 0; k < goal.size(); ++k) ASSERT_NEAR(warped[k], goal[k], tolerance);
    }
  }
};

TEST(FusionWarping, ThinPlateSplinesBringEverySetOntoTheTarget) {
  WarpedLeaves leaves(3, [](int i, Vector<double>& x) {
    x[0] += 2 * std::sin(0.05 * x[1] + i) + 1;
    x[1] += 1.5 * std::cos(0.04 * x[0]) - 0.1 * i;
    x[2] += 0.3 * std::sin(0.1 * x[0]);
  });
  Fusion<double> fusion;
  NotificationLog log;
  fusion.addMonitor(log);
  // Warping with no set registered has to pass without an error or a notification.
  fusion.tpsWarping(leaves.targetSet);
  for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves.sets[i]);
  fusion.tpsWarping(leaves.targetSet);
  // An interpolating thin plate spline meets its control points exactly, so the bound leaves room
  // for little more than rounding.
  leaves.expectOnTarget(1e-8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fusion.getOffsets()[std::size_t(i)][0], 0);
  EXPECT_TRUE(log.events.empty());
}

TEST(FusionWarping, PolynomialsBringEverySetOntoTheTarget) {
  WarpedLeaves leaves(3, [](int i, Vector<double>& x) {
    // Both old coordinates are kept because x[0] is overwritten before x[1] and x[2] are computed
    // from them.
    const double u = x[0];
    const double v = x[1];
    x[0] = 1.02 * u - 0.03 * v + 2 - 0.5 * i + 2e-4 * u * v;
    x[1] = 0.01 * u + 0.97 * v - 1 + 1e-4 * u * u;
    x[2] += 0.5 + 0.001 * u;
  });
  Fusion<double> fusion;
  NotificationLog log;
  fusion.addMonitor(log);
  fusion.polynomialWarping(leaves.targetSet, 2);
  // The total is one more than the number of sets: 1 with none and 4 with three.
  EXPECT_EQ(log.events, (std::vector<std::string>{"started", "1/1", "finished"}));
  for (int i = 0; i < 3; ++i) fusion.addShapeSet(&leaves.sets[i]);
  log.events.clear();
  testing::internal::CaptureStderr();  // the quadratic terms in z, which has two values only
  fusion.polynomialWarping(leaves.targetSet, 2);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
  // Far looser than for the splines: the inverse of a quadratic field is in general not quadratic,
  // so a polynomial of degree 2 only comes close to it.
  leaves.expectOnTarget(0.02);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fusion.getOffsets()[std::size_t(i)][0], 0);
}

}  // namespace
