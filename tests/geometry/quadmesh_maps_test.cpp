/*
 * Checks the maps computed over a quad mesh: colours from a matrix of values, the variance of
 * several meshes about a mean, and the closest vertex of another mesh. In all three, rows stand
 * for levels and columns for the vertices along a level. Colour and closest-point maps come back
 * as integer meshes, whose vertices hold a colour or a pair of level and index, and variance comes
 * back as a matrix. Expected values are worked by hand or read from fixtures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "geometry/quadmesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"
#include "tests/geometry/surfaces_testing.h"

namespace {

// A colour table in the form of the images layer's colormap: entry k is (k, 255 - k, k / 2) or,
// for a grey table, (k, k, k).
struct Table {
  // The red level equals the entry number, which lets indexesOf read an index back from a colour.
  // Entry 200 is (200, 55, 100). Levels are stored in an unsigned char, so this holds for tables
  // of up to 256 entries.
  explicit Table(int n, bool grey = false) : red(n), green(n), blue(n) {
    for (int k = 0; k < n; ++k) {
      red[k] = (unsigned char)k;
      green[k] = (unsigned char)(grey ? k : 255 - k);
      blue[k] = (unsigned char)(grey ? k : k / 2);
    }
  }
  int getSize() const { return int(red.size()); }
  // The three pointers lead into the table's own vectors and are valid while it lives.
  const unsigned char* getRed() const { return red.data(); }
  const unsigned char* getGreen() const { return green.data(); }
  const unsigned char* getBlue() const { return blue.data(); }

  std::vector<unsigned char> red, green, blue;
};

// Values are given row by row, and there must be at least rows * columns of them.
template <class T>
Matrix<T> matrixOf(int rows, int columns, const std::vector<T>& values) {
  Matrix<T> m(rows, columns);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) m(r, c) = values[std::size_t(r * columns + c)];
  return m;
}

// The colour index that vertex (r, c) carries, from its red level.
std::vector<int> indexesOf(const QuadMesh<int>& colors) {
  // Works for colours made from Table, where red is the entry number. The order is level by level,
  // matching the layout of matrixOf.
  std::vector<int> indexes;
  for (int r = 0; r < colors.getHeight(); ++r)
    for (int c = 0; c < colors.getWidth(); ++c) indexes.push_back(colors[r][c][0]);
  return indexes;
}

template <class T>
class QuadMeshMaps : public ::testing::Test {};
using CoordinateTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(QuadMeshMaps, CoordinateTypes);

TYPED_TEST(QuadMeshMaps, ColoursSpanTheValuesOverTheTable) {
  using T = TypeParam;
  const QuadMesh<int> colors =
      QuadMesh<T>::buildVertexColors(matrixOf<T>(2, 3, {0, 1, 2, 3, 4, 5}), Table(256, true));
  EXPECT_EQ(colors.getHeight(), 2);
  EXPECT_EQ(colors.getWidth(), 3);
  EXPECT_EQ(colors.getSpace(), 3);
  EXPECT_FALSE(colors.isOpen());
  // An index is the value's share of the range times 255, truncated. Of the range 5, the value 1
  // gives 1/5 * 255 = 51. In int the share itself is truncated first, so it is 0 for all but the
  // largest value, which gets 255.
  const std::vector<int> expected = std::is_integral_v<T>
                                        ? std::vector<int>{0, 0, 0, 0, 0, 255}
                                        : std::vector<int>{0, 51, 102, 153, 204, 255};
  EXPECT_EQ(indexesOf(colors), expected);
  // With the grey table, all three coordinates of a vertex equal the index.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(verticesOf(colors[r])[c], std::vector<int>(3, colors[r][c][0]));
  // A colour mesh fits a mesh of as many levels as rows and vertices as columns.
  QuadMesh<T> mesh(3, 2, 3, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(colors));
  EXPECT_TRUE(mesh.hasVertexColors());
  // Three levels of two against a mesh of two levels of three: the total matches but the shape
  // does not. The refused mesh is a local, so the refusal must leave it with the test.
  QuadMesh<int> transposed =
      QuadMesh<T>::buildVertexColors(matrixOf<T>(3, 2, {0, 1, 2, 3, 4, 5}), Table(256));
  EXPECT_THROW(mesh.setVertexColors(&transposed), SizeError);
}

TYPED_TEST(QuadMeshMaps, EqualValuesAndShortTablesAndEmptyMatrices) {
  using T = TypeParam;
  const char* where =
      "QuadMesh<int> QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)";
  // Equal values leave a range of 0, which must not be divided by. All vertices take entry 0, the
  // colour (0, 255, 0).
  const QuadMesh<int> flat =
      QuadMesh<T>::buildVertexColors(matrixOf<T>(2, 2, {7, 7, 7, 7}), Table(256));
  EXPECT_EQ(indexesOf(flat), std::vector<int>(4, 0));
  EXPECT_EQ(verticesOf(flat[1])[1], (std::vector<int>{0, 255, 0}));
  expectError<SizeError>(
      [] {
        QuadMesh<T>::buildVertexColors(matrixOf<T>(1, 2, {0, 1}), Table(255));
      },
      "The colormap holds fewer than 256 entries", where);
  // A matrix without rows and one with rows but no columns are both empty.
  expectError<SizeError>([] { QuadMesh<T>::buildVertexColors(Matrix<T>(0, 0), Table(256)); },
                         "The value matrix is empty", where);
  expectError<SizeError>([] { QuadMesh<T>::buildVertexColors(Matrix<T>(2, 0), Table(256)); },
                         "The value matrix is empty", where);
}

// NaN entries take entry 0 and are left out of the extremes, wherever they stand.
TYPED_TEST(QuadMeshMaps, NotANumberTakesTheFirstEntry) {
  using T = TypeParam;
  // An int has no NaN, so the body is left out for that type.
  if constexpr (!std::is_integral_v<T>) {
    const T nan = std::numeric_limits<T>::quiet_NaN();
    // NaN stands first, where a search for the extremes that simply started from the first entry
    // would be stuck with it. The others span 1 to 5: the value 2 gives 1/4 * 255 = 63.75,
    // truncated to 63.
    const QuadMesh<int> colors =
        QuadMesh<T>::buildVertexColors(matrixOf<T>(2, 3, {nan, 1, 2, 3, 4, 5}), Table(256));
    EXPECT_EQ(indexesOf(colors), (std::vector<int>{0, 0, 63, 127, 191, 255}));
    // With no number at all there are no extremes, and the entries still take index 0.
    EXPECT_EQ(indexesOf(QuadMesh<T>::buildVertexColors(matrixOf<T>(1, 2, {nan, nan}), Table(256))),
              (std::vector<int>{0, 0}));
  }
}

TEST(QuadMeshMaps, ColourIndexesMatchTheOracle) {
  const std::vector<double> numbers = fixtureNumbers("map_values.txt");
  // The fixture holds the two sizes, then the values row by row, then as many expected indexes.
  const int rows = int(numbers[0]), columns = int(numbers[1]);
  const std::vector<double> values(numbers.begin() + 2, numbers.begin() + 2 + rows * columns);
  const std::vector<double> indexes(numbers.begin() + 2 + rows * columns, numbers.end());
  ASSERT_EQ(indexes.size(), values.size());
  const QuadMesh<int> colors =
      QuadMesh<double>::buildVertexColors(matrixOf<double>(rows, columns, values), Table(256));
  const std::vector<int> found = indexesOf(colors);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(found[i], int(indexes[i])) << i;
    // The green level is 255 minus the index, so a mix-up of channels would show here even where
    // the red one agrees.
    EXPECT_EQ(colors[int(i) / columns][int(i) % columns][1], 255 - int(indexes[i]));
  }
}

TEST(QuadMeshMaps, VarianceIsTheMeanSquaredDistanceOfTheOracle) {
  const QuadMesh<double> mean(surfacesFixture("variance_mean.qm"));
  std::vector<QuadMesh<double>> meshes;
  for (int k = 0; k < 3; ++k)
    meshes.emplace_back(surfacesFixture("variance_" + std::to_string(k) + ".qm"));
  // The addresses are taken after the last mesh is in, since growth of the vector would move the
  // meshes.
  const std::vector<const QuadMesh<double>*> listed = {&meshes[0], &meshes[1], &meshes[2]};
  const Matrix<double> variance = QuadMesh<double>::varianceMap(mean, listed);
  const std::vector<double> expected = fixtureNumbers("variance_expected.txt");
  ASSERT_EQ(variance.getSize1(), 3);
  ASSERT_EQ(variance.getSize2(), 4);
  for (int l = 0; l < 3; ++l)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(variance(l, j), expected[l * 4 + j], 1e-12);
}

TYPED_TEST(QuadMeshMaps, VarianceAboutTheMean) {
  using T = TypeParam;
  const QuadMesh<T> mean = meshOf<T>({{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}});
  QuadMesh<T> above(mean), below(mean);
  // Both copies are detached before they move, so that the mean keeps its coordinates.
  above.detach();
  below.detach();
  above.translate(point<T>({0, 1}));
  below.translate(point<T>({0, -1}));
  const Matrix<T> zero = QuadMesh<T>::varianceMap(mean, {&mean});
  // The copies lie 1 above and 1 below the mean, so each vertex gives (1 + 1) / 2 = 1. The sum is
  // divided by the number of meshes, not by one less.
  const Matrix<T> one = QuadMesh<T>::varianceMap(mean, {&above, &below});
  ASSERT_EQ(one.getSize1(), 2);
  ASSERT_EQ(one.getSize2(), 3);
  for (int l = 0; l < 2; ++l)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(zero(l, j), T(0));
      EXPECT_EQ(one(l, j), T(1));
    }
  // A larger mesh serves: only the mean's levels and vertices count.
  const QuadMesh<T> larger = meshOf<T>({{{0, 3}, {1, 3}, {2, 3}, {5, 5}},
                                        {{0, 1}, {1, 1}, {2, 1}, {5, 5}},
                                        {{9, 9}, {9, 9}, {9, 9}, {9, 9}}});
  // The first level lies 3 away from the mean's, giving 9, and the second coincides, giving 0. The
  // fourth column and the third level play no part.
  const Matrix<T> nine = QuadMesh<T>::varianceMap(mean, {&larger});
  EXPECT_EQ(nine(0, 2), T(9));
  EXPECT_EQ(nine(1, 2), T(0));
}

TYPED_TEST(QuadMeshMaps, VarianceRefusals) {
  using T = TypeParam;
  const char* where =
      "Matrix<T> QuadMesh<T>::varianceMap(const QuadMesh&, const std::vector<const QuadMesh*>&)";
  const QuadMesh<T> mean(2, 2, 3, 0, 0, false);
  const QuadMesh<T> lower(2, 1, 3, 0, 0, false);
  const QuadMesh<T> narrower(2, 2, 2, 0, 0, false);
  // A null entry is refused like a mesh that is too small. The cast gives the braced list a single
  // element type. A fitting mesh comes first in the list, so the check has to look past the first
  // entry.
  for (const QuadMesh<T>* mesh : {&lower, &narrower, static_cast<const QuadMesh<T>*>(nullptr)})
    expectError<SizeError>(
        [&] {
          QuadMesh<T>::varianceMap(mean, {&mean, mesh});
        },
        "A listed mesh is smaller than the mean mesh", where);
  QuadMesh<T> ragged(2, 2, 3, 0, 0, false);
  // The second level drops to two vertices, so the mean itself no longer has one width.
  ragged[1].remove(2);
  expectError<SizeError>([&] { QuadMesh<T>::varianceMap(ragged, {&mean}); },
                         "Curve size is not constant along the curve stack", where);
  // Large enough in levels and vertices but with three coordinates, so it passes the size check
  // and fails in the distance between vectors.
  const QuadMesh<T> solid(3, 2, 3, 0, 0, false);
  expectError<SizeError>([&] { QuadMesh<T>::varianceMap(mean, {&solid}); },
                         "The two vectors have different sizes",
                         "T Vector<T>::sdistance(const Vector&) const");
  // An empty list: NaN everywhere for the floating types, a division by zero for int.
  if constexpr (std::is_integral_v<T>) {
    expectError<MathError>([&] { QuadMesh<T>::varianceMap(mean, {}); },
                           "Division by zero: the list of meshes is empty", where);
  } else {
    const Matrix<T> none = QuadMesh<T>::varianceMap(mean, {});
    ASSERT_EQ(none.getSize1(), 2);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isnan(none(1, j)));
    // An empty mean with an empty list is no error for floating types and gives a matrix without
    // rows.
    EXPECT_EQ(QuadMesh<T>::varianceMap(QuadMesh<T>(), {}).getSize1(), 0);
  }
}

// Integer vertices on a coarse grid, so that many distances tie: the map names the first
// nearest vertex in level order, as the brute-force oracle does; both forms of coordinates.
template <class T>
void expectOracleClosestPoints() {
  const QuadMesh<T> a(surfacesFixture("closest_a.qm"));
  const QuadMesh<T> b(surfacesFixture("closest_b.qm"));
  const std::vector<double> expected = fixtureNumbers("closest_expected.txt");
  // Each vertex of the map holds the level and the index of the nearest vertex in b, hence a space
  // of 2, while its layout follows a.
  const QuadMesh<int> map = a.closestPointMap(b);
  ASSERT_EQ(map.getHeight(), a.getHeight());
  ASSERT_EQ(map.getWidth(), a.getWidth());
  EXPECT_FALSE(map.isOpen());
  EXPECT_EQ(map.getSpace(), 2);
  ASSERT_EQ(expected.size(), std::size_t(2 * a.getNumVertices()));
  // The counter k advances by two per vertex, because the expected file lists level and index as
  // pairs in the same order.
  for (int l = 0, k = 0; l < a.getHeight(); ++l)
    for (int j = 0; j < a.getWidth(); ++j, k += 2)
      EXPECT_EQ(verticesOf(map[l])[j], (std::vector<int>{int(expected[k]), int(expected[k + 1])}))
          << l << " " << j;
}

TEST(QuadMeshMaps, ClosestPointsMatchTheOracle) {
  expectOracleClosestPoints<int>();
  expectOracleClosestPoints<double>();
}

TYPED_TEST(QuadMeshMaps, ClosestPointsOfAMeshToItselfAreItsOwnVertices) {
  using T = TypeParam;
  // All six vertices differ, so each is at distance 0 from itself alone and the map must give back
  // its own level and index.
  const QuadMesh<T> mesh = meshOf<T>({{{0, 0}, {4, 0}, {8, 1}}, {{0, 5}, {4, 6}, {8, 5}}});
  const QuadMesh<int> map = mesh.closestPointMap(mesh);
  for (int l = 0; l < 2; ++l)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(verticesOf(map[l])[j], (std::vector<int>{l, j}));
}

}  // namespace
