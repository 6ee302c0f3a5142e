/*
 * Checks the colour meshes that Fusion computes from matrices of errors. Error matrices, read from
 * a fixture or built as a ramp, go through computeColorMaps, and the resulting vertices are
 * compared with entries of a 256-colour cold-to-hot table. The fixture pairs each error matrix
 * with the table indexes expected for it, so the tests compare colours without repeating the
 * clipping and scaling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/fusion.h"
#include "imaging/colormap.h"
#include "tests/common/testing.h"
#include "tests/geometry/fusion_testing.h"

namespace {

// The file is read on the first call only; later calls share the same fixture by reference.
const Fixture& colourMaps() {
  static const Fixture fixture = readFixtureFile(std::string(VELLORA_TEST_DATA) +
                                                 "/../../geometry/data/fusion/colour_maps.txt");
  return fixture;
}

template <class T>
Matrix<T> matrixFrom(const std::vector<std::vector<double>>& rows) {
  // The width comes from the first row, so there must be at least one row and none may be shorter
  // than the first.
  Matrix<T> m(int(rows.size()), int(rows[0].size()));
  for (std::size_t l = 0; l < rows.size(); ++l)
    for (std::size_t k = 0; k < rows[0].size(); ++k) m[int(l)][int(k)] = T(rows[l][k]);
  return m;
}

// The colour mesh holds, vertex by vertex, the cold-to-hot colours of these table indexes.
void expectColours(const QuadMesh<int>& mesh, const std::vector<std::vector<double>>& indexes) {
  const Colormap table = Colormap::cold2Hot(256);
  // The sizes are asserted first because the loops run over the mesh and index into the expected
  // rows. A failed ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(mesh.getHeight(), int(indexes.size()));
  ASSERT_EQ(mesh.getWidth(), int(indexes[0].size()));
  EXPECT_EQ(mesh.getSpace(), 3);
  EXPECT_FALSE(mesh.isOpen());
  for (int l = 0; l < mesh.getHeight(); ++l)
    for (int k = 0; k < mesh.getWidth(); ++k) {
      const int c = int(indexes[std::size_t(l)][std::size_t(k)]);
      EXPECT_EQ(mesh[l][k], table.getColor(c)) << l << " " << k;
    }
}

// Against the numpy reference: a ramp, uniform and skewed errors, a few outliers (the clipping
// bin is then 0), NaN errors and equal errors.
TEST(FusionColourMaps, MatchTheNumpyReference) {
  const Fusion<double> fusion;
  for (const char* name : {"ramp", "random", "skewed", "outliers", "holes", "equal"}) {
    // Adds the case name to failures, which are otherwise reported at lines of the shared helper.
    SCOPED_TRACE(name);
    const std::vector<QuadMesh<int>> meshes =
        fusion.computeColorMaps({matrixFrom<double>(colourMaps().at(name))});
    ASSERT_EQ(meshes.size(), 1u);
    expectColours(meshes[0], colourMaps().at(std::string(name) + ".indexes"));
  }
}

template <class T>
class FusionColourMapsTyped : public ::testing::Test {};
TYPED_TEST_SUITE(FusionColourMapsTyped, RealTypes);

// 0, 1, ..., 99: clipping bin 245, a clipping value of about 95.1; indexes 0, 3, 5, 8, ... and
// 255 from 95 on.
TYPED_TEST(FusionColourMapsTyped, ARampOfAHundredErrors) {
  using T = TypeParam;
  Matrix<T> ramp(1, 100);
  for (int k = 0; k < 100; ++k) ramp[0][k] = T(k);
  // An empty matrix keeps its place in the result, so the ramp's mesh is at index 1.
  const Matrix<T> empty;
  const Fusion<T> fusion;
  EXPECT_TRUE(fusion.computeColorMaps({}).empty());
  const std::vector<QuadMesh<int>> meshes = fusion.computeColorMaps({empty, ramp});
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].getHeight(), 0);
  EXPECT_EQ(meshes[0].getSize(), 0);
  const Colormap table = Colormap::cold2Hot(256);
  // These fit error * 255 / 95.1, rounded: 2.68 gives 3, 5.36 gives 5 and 8.04 gives 8.
  const int expected[] = {0, 3, 5, 8};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(meshes[1][0][k], table.getColor(expected[k]));
  for (int k = 95; k < 100; ++k) EXPECT_EQ(meshes[1][0][k], table.getColor(255));
  // Error 94 lies just below the clipping value, at about index 252, so it must not saturate yet.
  EXPECT_NE(meshes[1][0][94], table.getColor(255));
}

}  // namespace
