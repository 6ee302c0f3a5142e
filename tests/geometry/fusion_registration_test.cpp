#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/fusion.h"
#include "tests/geometry/fusion_testing.h"

namespace {

// The registration written out directly: for every set, the mean of the others computed afresh,
// the cyclic match, the rigid fit, and every shape of the set moved by it; then the error summed
// over every pair of sets.
template <class T>
struct DirectFusion {
  std::vector<ShapeSet<T>*> sets;
  std::vector<ShapeSet<T>> references;
  std::vector<Vector<int>> offsets;
  std::vector<SquareMatrix<T>> transforms;
  std::vector<T> distances;

  void add(ShapeSet<T>& set) {
    sets.push_back(&set);
    references.push_back(set.referenceShapeSet());
    offsets.emplace_back(references.back().getSize());
    offsets.back().setZeros();
    transforms.emplace_back();
    transforms.back().setIdentity(4);
  }

  void run(int iterations, bool useICP) {
    const int n = int(sets.size());
    for (int t = 0; t < iterations; ++t) {
      for (int i = 0; i < n; ++i) {
        std::vector<const ShapeSet<T>*> others;
        for (int j = 0; j < n; ++j)
          if (j != i) others.push_back(&references[j]);
        ShapeSet<T> mean = ShapeSet<T>::computeMean(others);
        offsets[i] += references[i].matchSurfaces(mean);
        Vector<T> translation;
        SquareMatrix<T> rotation;
        if (useICP)
          references[i].computeICPLSRegistration(mean, translation, rotation);
        else
          references[i].computeLSRegistration(mean, translation, rotation);
        transforms[i] = SquareMatrix<T>(homogeneous(rotation, translation) * transforms[i]);
        mean.clear();
        for (int k = 0; k < sets[i]->getSize(); ++k)
          if (Shape<T>* shape = (*sets[i])[k]) {
            shape->multiply(rotation);
            shape->translate(translation);
          }
      }
      distances.push_back(error());
    }
  }

  T error() const {
    return pairwiseError(std::vector<const ShapeSet<T>*>(sets.begin(), sets.end()));
  }
};

void expectNear(const Matrix<double>& a, const Matrix<double>& b, double tolerance) {
  ASSERT_EQ(a.getSize1(), b.getSize1());
  ASSERT_EQ(a.getSize2(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance);
}

void expectSameShapes(LeafSets<double>& a, LeafSets<double>& b, double tolerance) {
  ASSERT_EQ(a.shapes.size(), b.shapes.size());
  for (std::size_t s = 0; s < a.shapes.size(); ++s) {
    const std::vector<double> x = coordinatesOf(*a.shapes[s]);
    const std::vector<double> y = coordinatesOf(*b.shapes[s]);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(x[k], y[k], tolerance) << s << " " << k;
  }
}

struct Case {
  const char* name;
  int sets;
  bool useICP;
  bool registerTwice;
};

// The running sums give what the fresh means give: the same shifts, motions, positions and
// errors, also when one set is registered twice (its meshes then enter two sums).
TEST(FusionRegistration, MatchesTheDirectComputation) {
  const Case cases[] = {{"plain", 7, false, false},
                        {"closest points", 5, true, false},
                        {"a set registered twice", 5, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LeafSets<double> ours, theirs;
    randomLeaves(ours, c.sets, 60, 17);
    randomLeaves(theirs, c.sets, 60, 17);
    Fusion<double> fusion;
    DirectFusion<double> direct;
    for (int i = 0; i < c.sets; ++i) {
      fusion.addShapeSet(&ours[i]);
      direct.add(theirs[i]);
    }
    if (c.registerTwice) {
      fusion.addShapeSet(&ours[1]);
      direct.add(theirs[1]);
    }
    fusion.vornRegistration(4, false, c.useICP);
    direct.run(4, c.useICP);
    for (std::size_t i = 0; i < direct.sets.size(); ++i) {
      EXPECT_EQ(fusion.getOffsets()[i], direct.offsets[i]);
      expectNear(fusion.getTransformMatrices()[i], direct.transforms[i], 1e-9);
    }
    expectSameShapes(ours, theirs, 1e-8);
    ASSERT_EQ(fusion.getDistances().size(), 4u);
    for (int t = 0; t < 4; ++t)
      EXPECT_NEAR(fusion.getDistances()[t], direct.distances[t], 1e-9 * direct.distances[t]);
  }
}

// Leaves moved by known motions, with noise, are brought back into register: the cumulated
// motions undo the known ones up to one common motion, every shape of a set moved by exactly its
// cumulated motion, and the error never grows. The turns stay below what half a vertex spacing
// along the outline allows: larger ones the cyclic matching takes partly for a shift.
TEST(FusionRegistration, RecoversTheRelativeMotionsOfNoisyLeaves) {
  const int n = 12;
  const int width = 100;
  LeafSets<float> leaves;
  std::vector<SquareMatrix<float>> motions;
  randomLeaves(leaves, n, width, 5, {0.02, 10, 0.1, false}, &motions);
  std::vector<std::vector<float>> registered;
  for (int i = 0; i < n; ++i) registered.push_back(coordinatesOf(*leaves[i][0]));
  Fusion<float> fusion;
  for (int i = 0; i < n; ++i) fusion.addShapeSet(&leaves[i]);
  fusion.vornRegistration(15, false, false);

  const std::vector<float> errors = fusion.getDistances();
  ASSERT_EQ(errors.size(), 15u);
  for (int t = 1; t < 15; ++t) EXPECT_LE(errors[t], errors[t - 1] * (1 + 1e-5f)) << t;
  // Noise of 0.1 in x and y on both leaves of a pair: a distance of about 0.2.
  EXPECT_LT(errors.back(), 0.22f);
  EXPECT_GT(errors.back(), 0.17f);

  const SquareMatrix<float> common(fusion.getTransformMatrices()[0] * motions[0]);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fusion.getOffsets()[i][0], 0);
    const Matrix<float> recovered = fusion.getTransformMatrices()[i] * motions[i];
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(recovered[r][k], common[r][k], 2e-3);
      EXPECT_NEAR(recovered[r][3], common[r][3], 0.06);
    }
    const Matrix<float>& m = fusion.getTransformMatrices()[i];
    const std::vector<float> now = coordinatesOf(*leaves[i][0]);
    for (std::size_t v = 0; v < now.size(); v += 3)
      for (int r = 0; r < 3; ++r) {
        float x = m[r][3];
        for (int k = 0; k < 3; ++k) x += m[r][k] * registered[i][v + k];
        ASSERT_NEAR(now[v + r], x, 2e-3) << v;
      }
  }
}

}  // namespace
