/*
 * Exercises findMatch, which returns the cyclic shift of a mesh's levels that scores highest
 * against another mesh, along with match, which also turns the levels by that shift, and mean.
 * Expected shifts come either from the exhaustive search in bruteForceShift or from a mesh that
 * turned has rotated by a known amount. Further cases pin down ties, degenerate sizes and integer
 * range, and which error is reported when several conditions fail. The random meshes come from
 * fixed seeds, so the order of the draws decides the data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <typeinfo>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/quadmesh.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

// Every shift scored in long double, the first largest score kept.
template <class T>
unsigned int bruteForceShift(const QuadMesh<T>& mesh, const QuadMesh<T>& other) {
  // The score of shift s pairs vertex j of the other mesh with vertex (j + s) % width of this one
  // and adds the scalar products over all levels. With width 0 the loop does not run and the
  // result is 0.
  const int width = mesh.getWidth();
  unsigned int best = 0;
  long double bestScore = 0;
  for (int s = 0; s < width; ++s) {
    long double score = 0;
    for (int l = 0; l < mesh.getHeight(); ++l)
      for (int j = 0; j < width; ++j)
        for (int k = 0; k < mesh.getSpace(); ++k)
          score += (long double)mesh[l][(j + s) % width][k] * other[l][j][k];
    // Shift 0 is taken unconditionally because every score may be negative, which the initial 0
    // would otherwise beat. The strict comparison leaves an equal later score aside, so the
    // smallest shift wins a tie.
    if (s == 0 || score > bestScore) {
      best = unsigned(s);
      bestScore = score;
    }
  }
  return best;
}

// A copy on a private pool with every level turned by k.
template <class T>
QuadMesh<T> turned(const QuadMesh<T>& mesh, int k) {
  QuadMesh<T> copy(mesh);
  copy.detach();
  // After setOrigin(k), vertex j of a level is the former vertex (j + k) % width. One k for all
  // levels keeps them aligned with each other.
  for (int l = 0; l < copy.getHeight(); ++l) copy[l].setOrigin(k);
  return copy;
}

template <class T>
class QuadMeshMatching : public ::testing::Test {};
using CoordinateTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(QuadMeshMatching, CoordinateTypes);

TYPED_TEST(QuadMeshMatching, FindsTheBruteForceShiftOfRandomMeshes) {
  using T = TypeParam;
  std::mt19937 random(121);
  for (int trial = 0; trial < 12; ++trial) {
    // The sizes vary together: trial 0 is one level of 2 vertices in the plane, trial 11 is four
    // levels of 101 vertices in space.
    const int height = 1 + trial % 4;
    const int width = 2 + trial * 9;
    const int space = 2 + trial % 2;
    const QuadMesh<T> mesh = randomMesh<T>(random, height, width, 1000.0, space);
    const QuadMesh<T> other = randomMesh<T>(random, height, width, 1000.0, space);
    EXPECT_EQ(mesh.findMatch(other), bruteForceShift(mesh, other)) << trial;
  }
}

TYPED_TEST(QuadMeshMatching, ATurnedCopyMatchesByTheTurn) {
  using T = TypeParam;
  std::mt19937 random(7);
  const QuadMesh<T> mesh = randomMesh<T>(random, 3, 40, 100.0, 3);
  EXPECT_EQ(mesh.findMatch(mesh), 0u);
  const QuadMesh<T> copy = turned(mesh, 13);
  // Vertex j of the copy is vertex j + 13 of the mesh, so shift 13 multiplies every vertex by
  // itself, which gives the largest possible sum. In the other direction the turn has to be
  // completed to a full circle: 40 - 13 = 27.
  EXPECT_EQ(mesh.findMatch(copy), 13u);
  EXPECT_EQ(copy.findMatch(mesh), 27u);
}

TEST(QuadMeshMatchingTies, EqualScoresKeepTheSmallestShift) {
  // A square outline twice round: the shifts 1 and 5 score alike.
  const QuadMesh<float> square = meshOf<float>(
      {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}});
  // This is the square outline started one vertex later. At shifts 1 and 5 all eight unit vectors
  // meet themselves, for a score of 8, while shift 0 pairs perpendicular vectors and scores 0.
  const QuadMesh<float> start = meshOf<float>(
      {{{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}}});
  EXPECT_EQ(square.findMatch(start), 1u);
  EXPECT_EQ(bruteForceShift(square, start), 1u);
  // All vertices are equal, so each of the three shifts scores 3 * (4 + 4) = 24 and shift 0 has to
  // stand.
  const QuadMesh<int> flat = meshOf<int>({{{2, 2}, {2, 2}, {2, 2}}});
  EXPECT_EQ(flat.findMatch(flat), 0u);
}

TEST(QuadMeshMatchingTies, NarrowMeshesMatchWithoutShift) {
  // With one vertex per level, 0 is the sole candidate. The empty mesh and the mesh of three
  // levels without vertices have no candidate at all and still return 0 without an error.
  EXPECT_EQ(meshOf<double>({{{1, 2}}, {{3, 4}}}).findMatch(meshOf<double>({{{5, 6}}, {{7, 8}}})),
            0u);
  EXPECT_EQ(QuadMesh<double>().findMatch(QuadMesh<double>()), 0u);
  EXPECT_EQ(QuadMesh<double>(2, 3, 0, 0, 0, false).findMatch(QuadMesh<double>(2, 3, 0, 0, 0, false)),
            0u);
}

TEST(QuadMeshMatchingTies, IntScoresAreExactBeyondIntRange) {
  // Scores near 2^40: an int sum would wrap, a float one lose the unit difference.
  const int big = 1 << 20;
  // With B = 2^20, shift 2 brings the two B + 1 entries together and scores 6B^2 + 2B + 1. Shifts
  // 0 and 1 keep them apart and score 6B^2 + 2B, exactly one less.
  const QuadMesh<int> mesh = meshOf<int>({{{big, big}, {big, big + 1}, {big, big}}});
  const QuadMesh<int> other = meshOf<int>({{{big, big}, {big, big}, {big, big + 1}}});
  EXPECT_EQ(mesh.findMatch(other), 2u);
}

TEST(QuadMeshMatchingErrors, SizesFirstThenClosure) {
  const QuadMesh<float> three(2, 3, 4, 0, 0, true);
  const QuadMesh<float> four(2, 4, 4, 0, 0, true);
  // Both meshes are open as well as of different height, so getting the SizeError shows that the
  // dimensions are tested before the closure. The next case differs in width alone.
  expectError<SizeError>([&] { three.findMatch(four); }, "Incompatible mesh dimensions",
                         "unsigned int QuadMesh::findMatch(const QuadMesh&) const");
  expectError<SizeError>(
      [&] { QuadMesh<float>(2, 3, 5, 0, 0, false).findMatch(QuadMesh<float>(2, 3, 4, 0, 0, false)); },
      "Incompatible mesh dimensions", "unsigned int QuadMesh::findMatch(const QuadMesh&) const");
  QuadMesh<float> closed(2, 3, 4, 0, 0, false);
  // The error names findMatch although match was called, because match finds its shift through it.
  // An open mesh is refused on either side of the call.
  expectError<TypeError>([&] { closed.match(three); }, "Cannot match open meshes",
                         "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const");
  expectError<TypeError>([&] { three.findMatch(closed); }, "Cannot match open meshes",
                         "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const");
}

TEST(QuadMeshMatchingErrors, LevelsOfAnotherWidthOrDimensionAreRefused) {
  QuadMesh<float> ragged(2, 2, 4, 0, 0, false);
  // The qualified call goes to the base class append and so bypasses the width check of QuadMesh.
  // The result has levels of 4, 4 and 3 vertices, yet its height of 3 and its width, read from the
  // first level, agree with the other mesh, so the mismatch has to be found level by level.
  ragged.CurveStack<float>::append(Curve<float>(2, 3, 0, 0, false));
  QuadMesh<float> other(2, 3, 4, 0, 0, false);
  expectError<SizeError>([&] { ragged.findMatch(other); },
                         "Curve size is not constant along the curve stack",
                         "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const");
  // Height and width agree here and the vertices differ in dimension, 3 against 2. That surfaces
  // from the scalar product of two vertices, not from the dimension check.
  const QuadMesh<float> spatial(3, 3, 4, 0, 0, false);
  expectError<SizeError>([&] { spatial.findMatch(other); }, "The two vectors have different sizes",
                         "T Vector<T>::scalarProduct(const Vector&) const");
}

TEST(QuadMeshMatch, TurnsTheLevelsAndTheColorsButNoCoordinate) {
  std::mt19937 random(12);
  QuadMesh<float> mesh = randomMesh<float>(random, 2, 6, 10.0);
  const QuadMesh<float> target = turned(mesh, 4);
  auto* colors = new QuadMesh<int>(3, 2, 6, 0, 0, false);
  for (int l = 0; l < 2; ++l)
    for (int j = 0; j < 6; ++j) (*colors)[l][j][0] = 10 * l + j;
  mesh.setVertexColors(colors);
  // The first level's coordinates are saved before the match, to show afterwards that slot 0 of
  // the pool still holds the same value.
  const std::vector<float> pool = coordinatesOf(Vertices<float>(mesh[0]));
  EXPECT_EQ(mesh.match(target), 4u);
  for (int l = 0; l < 2; ++l) {
    EXPECT_EQ(verticesOf(mesh[l]), verticesOf(target[l]));
    // A match renumbers slots instead of moving coordinates: level l starts at slot 6 * l, and
    // turned by 4 its first vertex is slot 6 * l + 4. The colours turn by the same amount, so each
    // vertex keeps its own.
    EXPECT_EQ(slotsOf(mesh[l]).front(), 6 * l + 4);
    EXPECT_EQ((*colors)[l][0][0], 10 * l + 4);
  }
  EXPECT_EQ(mesh.getServer()->getSize(), 12);
  EXPECT_EQ((*mesh.getServer())[0][0], pool[0]);
}

TEST(QuadMeshMatch, ColorsFromAnAssignedMeshStayInRange) {
  QuadMesh<double> mesh(2, 4, 8, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(3, 4, 8, 0, 0, false));
  std::mt19937 random(5);
  const QuadMesh<double> small = randomMesh<double>(random, 2, 3, 1.0);
  // The source has no colours, so this assignment drops the 4 by 8 colour mesh, which would no
  // longer fit the 2 by 3 levels.
  mesh = small;
  EXPECT_EQ(mesh.match(turned(small, 1)), 1u);
  EXPECT_FALSE(mesh.hasVertexColors());
  // The shape assignment takes the levels only and leaves larger colours in place.
  QuadMesh<double> viaShape(2, 4, 8, 0, 0, false);
  viaShape.setVertexColors(new QuadMesh<int>(3, 4, 8, 0, 0, false));
  Shape<double>& asShape = viaShape;
  asShape = small;
  EXPECT_EQ(viaShape.match(turned(small, 2)), 2u);
  // The colour mesh still has four levels of 8, so its level 3 starts at slot 24 and the turn by 2
  // gives 26. Colour levels beyond the mesh's own two are turned as well.
  EXPECT_EQ(slotsOf((*viaShape.getVertexColors())[3]).front(), 26);
}

TEST(QuadMeshMean, EmptyAndSingleLists) {
  EXPECT_EQ(QuadMesh<float>::mean({}).getHeight(), 0);
  std::mt19937 random(3);
  const QuadMesh<float> mesh = randomMesh<float>(random, 2, 5, 10.0);
  QuadMesh<float> colored(mesh);
  colored.setVertexColors(new QuadMesh<int>(3, 2, 5, 0, 0, false));
  // Even the mean of a single mesh is a new mesh on its own pool, and the colours of the input are
  // not carried over.
  const QuadMesh<float> single = QuadMesh<float>::mean({&colored});
  EXPECT_EQ(coordinatesOf(single), coordinatesOf(mesh));
  EXPECT_NE(single[0].getServer(), mesh[0].getServer());
  EXPECT_FALSE(single.hasVertexColors());
}

TEST(QuadMeshMean, TheVertexByVertexAverageLeavesTheInputsAlone) {
  std::mt19937 random(4);
  const QuadMesh<double> a = randomMesh<double>(random, 3, 4, 10.0, 3);
  const QuadMesh<double> b = randomMesh<double>(random, 3, 4, 10.0, 3);
  const QuadMesh<double> c = randomMesh<double>(random, 3, 4, 10.0, 3);
  const std::vector<double> before = coordinatesOf(a);
  const QuadMesh<double> mean = QuadMesh<double>::mean({&a, &b, &c});
  const std::vector<double> va = coordinatesOf(a), vb = coordinatesOf(b), vc = coordinatesOf(c);
  const std::vector<double> vm = coordinatesOf(mean);
  ASSERT_EQ(vm.size(), va.size());
  for (std::size_t i = 0; i < vm.size(); ++i)
    EXPECT_NEAR(vm[i], (va[i] + vb[i] + vc[i]) / 3, 1e-12);
  EXPECT_EQ(coordinatesOf(a), before);
  EXPECT_EQ(QuadMesh<int>::mean({}).getWidth(), 0);
  const QuadMesh<int> ones = meshOf<int>({{{1, 1}, {1, 1}}});
  const QuadMesh<int> twos = meshOf<int>({{{2, 2}, {2, -2}}});
  // The division follows the sum and truncates toward zero: (1 + 2) / 2 = 1 and (1 - 2) / 2 = 0.
  // Halving each term first would give 0 - 1 = -1 in the last place.
  EXPECT_EQ(verticesOf(QuadMesh<int>::mean({&ones, &twos})[0]), (Rows<int>{{1, 1}, {1, 0}}));
}

TEST(QuadMeshMean, AnAdditionErrorComesOutPlainWithTheMeanInItsTrail) {
  const QuadMesh<float> three(2, 3, 4, 0, 0, false);
  const QuadMesh<float> four(2, 4, 4, 0, 0, false);
  try {
    QuadMesh<float>::mean({&three, &four});
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    // The handler would also accept a derived error, so typeid checks the dynamic type. A height
    // mismatch raised directly by += is a SizeError, but through mean it arrives as a plain
    // Exception, with the text and origin of += kept and mean added to the trail.
    EXPECT_EQ(typeid(error), typeid(Exception));
    EXPECT_EQ(error.getWhat(), "Incompatible mesh heights");
    EXPECT_EQ(error.getWhere(), "void QuadMesh<T>::operator+=(const QuadMesh&)");
    EXPECT_NE(error.callStack().find("[1] QuadMesh<T> QuadMesh<T>::mean(...)"), std::string::npos);
  }
}

}  // namespace
