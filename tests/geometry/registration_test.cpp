/*
 * Tests the rigid fit of one shape to another, which finds the rotation and translation with the
 * least squared distance, and the principal axes transform with the inertia matrix behind it. The
 * fits are compared with stored solutions for three real types, then with small cases worked out
 * by hand, including mirrored data where a plain solution would be a reflection. Other cases
 * require the same result for every kind of shape, down to the last bit. The error tests also
 * record which outputs have been written by the time a call fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <vector>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "geometry/vertexstack.h"
#include "tests/common/testing.h"
#include "tests/geometry/geometry_testing.h"

namespace {

// One case of kabsch_cases.txt (made by kabsch_oracle.py): source and target rows, and the
// closed-form least-squares rotation and translation.
struct KabschCase {
  // The dimension of the case: source and target have d coordinates per row, the rotation is d by
  // d and the translation has d entries.
  int d = 0;
  std::vector<std::vector<double>> source, target, rotation;
  std::vector<double> translation;
};

std::vector<KabschCase> kabschCases() {
  std::ifstream in(std::string(VELLORA_TEST_DATA) + "/shapes/kabsch_cases.txt");
  // The file uses a decimal point, and the classic locale keeps the parsing independent of the
  // global one.
  in.imbue(std::locale::classic());
  // If the file cannot be opened, the extraction leaves this 0 in place and no case is built. The
  // callers' loops then do nothing, and it is the stream check at the end that makes the test
  // fail.
  int count = 0;
  in >> count;
  std::vector<KabschCase> cases(count);
  // The block is filled row by row from the shared stream, so the calls below have to follow the
  // order in the file: source, target, rotation, translation.
  const auto rows = [&](int n, int d) {
    std::vector<std::vector<double>> block(n, std::vector<double>(d));
    for (auto& row : block)
      for (double& x : row) in >> x;
    return block;
  };
  for (KabschCase& c : cases) {
    int n = 0;
    in >> c.d >> n;
    c.source = rows(n, c.d);
    c.target = rows(n, c.d);
    c.rotation = rows(c.d, c.d);
    // The translation is read as a block of one row, and that row is kept.
    c.translation = rows(1, c.d)[0];
  }
  // A failed stream stays failed, so one check after the loop covers every extraction before it.
  EXPECT_TRUE(in) << "kabsch_cases.txt unreadable";
  return cases;
}

template <class T>
Vertices<T> setOf(const std::vector<std::vector<double>>& rows, int d) {
  // The set starts without vertices but with dimension d, so that the appended vectors fit.
  Vertices<T> set(d, 0, 0, 0);
  for (const auto& row : rows) {
    Vector<T> v(d);
    for (int k = 0; k < d; ++k) v[k] = T(row[k]);
    set.append(v);
  }
  return set;
}

template <class T>
void expectMotion(const Vector<T>& t, const SquareMatrix<T>& R, const KabschCase& c,
                  double tolerance) {
  // Sizes are asserted before any element is read, because an output that was never filled would
  // otherwise be indexed out of range.
  ASSERT_EQ(t.getSize(), c.d);
  ASSERT_EQ(R.getSize(), c.d);
  for (int i = 0; i < c.d; ++i) {
    // The translation is the target centre minus the rotated source centre, so an error in the
    // rotation is multiplied by the size of the coordinates. It is therefore allowed ten times the
    // tolerance.
    EXPECT_NEAR(double(t[i]), c.translation[i], tolerance * 10);
    for (int j = 0; j < c.d; ++j) EXPECT_NEAR(double(R[i][j]), c.rotation[i][j], tolerance);
  }
  // An orthogonal matrix may also be a reflection, with determinant -1, and this rules that out.
  EXPECT_NEAR(double(R.det()), 1.0, tolerance);
}

template <class T>
class RigidFit : public ::testing::Test {};
using RealCoordinates = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(RigidFit, RealCoordinates);

TYPED_TEST(RigidFit, MatchesTheClosedFormWithAndWithoutReflections) {
  using T = TypeParam;
  // Float cases lose precision already when the double data are converted in setOf, so they get a
  // much wider tolerance than the other two types.
  const double tolerance = std::is_same_v<T, float> ? 2e-3 : 1e-9;
  for (const KabschCase& c : kabschCases()) {
    SCOPED_TRACE(testing::Message() << c.d << "-D, " << c.source.size() << " vertices");
    const Vertices<T> source = setOf<T>(c.source, c.d);
    const Vertices<T> target = setOf<T>(c.target, c.d);
    // Both outputs start empty, and the fit has to give them their size.
    Vector<T> t;
    SquareMatrix<T> R;
    source.computeLSRegistration(t, R, target);
    expectMotion(t, R, c, tolerance);
  }
}

TYPED_TEST(RigidFit, CorrespondencesPairAnyOrderAndAnyKind) {
  using T = TypeParam;
  const double tolerance = std::is_same_v<T, float> ? 2e-3 : 1e-9;
  std::mt19937 random(3);
  for (const KabschCase& c : kabschCases()) {
    const int n = int(c.source.size());
    // order[p] is the source vertex whose image ends up at place p of the shuffled target.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // The target shuffled into two levels of a stack; vertex i pairs with its image's place.
    std::vector<std::vector<double>> shuffled(n);
    // The target is a stack, so a correspondence has two entries, the level and the index within
    // that level.
    std::vector<Vector<unsigned int>> correspondences(n, Vector<unsigned int>(2));
    const int split = n / 3;
    for (int p = 0; p < n; ++p) {
      shuffled[p] = c.target[order[p]];
      // The list is indexed by source vertex, hence the write at order[p]. With n = 9 the split is
      // 3, and a vertex whose image is at place 5 gets level 1 and index 5 - 3 = 2.
      correspondences[order[p]][0] = p < split ? 0 : 1;
      correspondences[order[p]][1] = unsigned(p < split ? p : p - split);
    }
    VertexStack<T> target;
    target.append(setOf<T>({shuffled.begin(), shuffled.begin() + split}, c.d));
    target.append(setOf<T>({shuffled.begin() + split, shuffled.end()}, c.d));
    Vector<T> t;
    SquareMatrix<T> R;
    setOf<T>(c.source, c.d).computeLSRegistration(t, R, target, correspondences);
    expectMotion(t, R, c, tolerance);
  }
}

TEST(RigidFit, RecoversAQuarterTurnAndAShift) {
  // The quarter turn maps (x, y) to (-y, x) and the shift adds (5, 0). The vertex (2, 0) becomes
  // (0, 2) and then (5, 2), the second vertex of the image.
  const Vertices<double> triangle = vertexSet<double>({{0, 0}, {2, 0}, {0, 1}});
  const Vertices<double> image = vertexSet<double>({{5, 0}, {5, 2}, {4, 0}});
  Vector<double> t;
  SquareMatrix<double> R;
  triangle.computeLSRegistration(t, R, image);
  const double expected[2][2] = {{0, -1}, {1, 0}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(R[i][j], expected[i][j], 1e-12);
  EXPECT_NEAR(t[0], 5, 1e-12);
  EXPECT_NEAR(t[1], 0, 1e-12);
  // The outputs still hold the quarter turn and must be overwritten, not accumulated: a shape
  // fitted to itself gives the identity and no shift.
  triangle.computeLSRegistration(t, R, Vertices<double>(triangle));
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(t[i], 0, 1e-12);
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(R[i][j], i == j, 1e-12);
  }
}

TEST(RigidFit, AMirrorImageStillGivesARotation) {
  // The second set has its x coordinates negated, and no rotation maps the first onto it exactly.
  // The test therefore asks for a proper rotation, with determinant 1 and a first column of unit
  // length, and not for particular entries.
  const Vertices<double> shape = vertexSet<double>({{0, 0}, {4, 0}, {0, 1}, {1, 1}});
  const Vertices<double> mirror = vertexSet<double>({{0, 0}, {-4, 0}, {0, 1}, {-1, 1}});
  Vector<double> t;
  SquareMatrix<double> R;
  shape.computeLSRegistration(t, R, mirror);
  EXPECT_NEAR(R.det(), 1, 1e-12);
  EXPECT_NEAR(R[0][0] * R[0][0] + R[1][0] * R[1][0], 1, 1e-12);
}

TEST(RigidFit, AReflectionIsRemovedAlongTheSmallestSingularValue) {
  // The cross-covariance is diag(-1, 5): the best rotation is the identity (trace 4), while
  // flipping the direction of the larger singular value gives the half turn (trace -4).
  const Vertices<double> source = vertexSet<double>({{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
  const Vertices<double> target = vertexSet<double>({{-0.5, 0}, {0.5, 0}, {0, 2.5}, {0, -2.5}});
  std::vector<Vector<unsigned int>> pairs;
  // A plain vertex set needs one index per correspondence. Pairing i with i makes the list
  // equivalent to the call without one, so both overloads must remove the reflection in the same
  // way.
  for (unsigned i = 0; i < 4; ++i) pairs.push_back(point<unsigned>({i}));
  for (bool listed : {false, true}) {
    Vector<double> t;
    SquareMatrix<double> R;
    if (listed)
      source.computeLSRegistration(t, R, target, pairs);
    else
      source.computeLSRegistration(t, R, target);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_NEAR(R[i][j], i == j, 1e-12) << listed;
  }
}

TEST(RigidFit, APartialListStillCentresTheWholeTarget) {
  const Vertices<double> source = vertexSet<double>({{0, 0}, {1, 0}});
  // The third vertex is in no pair, yet it moves the target centre to (11/3, 10/3). The rotation
  // is unaffected, since the source deviations -0.5 and 0.5 cancel any constant in the target:
  // -0.5 * 0 + 0.5 * 1 = 0.5.
  const Vertices<double> target = vertexSet<double>({{0, 0}, {1, 0}, {10, 10}});
  const std::vector<Vector<unsigned int>> pairs = {point<unsigned>({0}), point<unsigned>({1})};
  Vector<double> t;
  SquareMatrix<double> R;
  source.computeLSRegistration(t, R, target, pairs);
  // H = [[0.5, 0], [0, 0]] about the centres (0.5, 0) and (11/3, 10/3): R = I, t = b - a.
  EXPECT_NEAR(R[0][0], 1, 1e-12);
  EXPECT_NEAR(R[1][1], 1, 1e-12);
  // The unpaired vertex does show in the translation, because the source centre (0.5, 0) is sent
  // to the centre of all three target vertices.
  EXPECT_NEAR(t[0], 11.0 / 3 - 0.5, 1e-12);
  EXPECT_NEAR(t[1], 10.0 / 3, 1e-12);
}

// A kind of its own that only its iterator walks: the vertices of another shape.
class WalkedShape : public CodedShape<double> {
 public:
  explicit WalkedShape(const Vertices<double>& inner) : CodedShape<double>(6), inner(inner) {}
  int getNumVertices() const override { return inner.getNumVertices(); }
  int getSpace() const override { return inner.getSpace(); }
  ConcreteVertexIterator<double>* vertexIterator() override { return inner.vertexIterator(); }
  ConcreteVertexIterator<double>* vertexIterator() const override {
    return inner.vertexIterator();
  }

 private:
  // Held by reference, so the wrapped set has to outlive this shape.
  const Vertices<double>& inner;
};

// A set, a stack of the same vertices in two levels on two pools with an empty level between
// them, and a kind walked only by its iterator add the same coordinates in the same order: the
// centres are the plain sums in walk order over the count, and the fits agree to the bit.
TEST(RigidFit, EveryKindSumsItsWalkInOrder) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-50, 50);
  std::vector<std::vector<double>> rows(9, std::vector<double>(2)), images = rows;
  for (int i = 0; i < 9; ++i)
    for (int k = 0; k < 2; ++k) {
      rows[i][k] = uniform(random);
      // The images are a shrunken copy plus noise of up to 50 / 7, so no exact rotation exists and
      // a different order of summation could show in the last bits.
      images[i][k] = 0.3 * rows[i][k] + uniform(random) / 7;
    }
  const Vertices<double> set = setOf<double>(rows, 2);
  const Vertices<double> target = setOf<double>(images, 2);
  VertexStack<double> stack;
  stack.append(setOf<double>({rows.begin(), rows.begin() + 4}, 2));
  // The empty level has to be stepped over by the walk without adding a vertex or ending it early.
  stack.append(Vertices<double>(2, 0, 0, 0));
  stack.append(setOf<double>({rows.begin() + 4, rows.end()}, 2));
  ASSERT_NE(stack[0].getServer(), stack[2].getServer());
  const WalkedShape walked(set);
  const Shape<double>* kinds[] = {&set, &stack, &walked};
  // The reference sums are taken in row order, since floating-point addition depends on the order.
  // The comparison with cog is exact, with no tolerance.
  double sum[2] = {0, 0};
  for (const auto& row : rows)
    for (int k = 0; k < 2; ++k) sum[k] += row[k];
  Vector<double> t0, t;
  SquareMatrix<double> R0, R;
  set.computeLSRegistration(t0, R0, target);
  const std::vector<Vector<unsigned int>> pairs = [] {
    std::vector<Vector<unsigned int>> list;
    // Vertex i is paired with target vertex 8 - i, so a fit that ignored the list would give
    // another result.
    for (unsigned i = 0; i < 9; ++i) list.push_back(point<unsigned>({8 - i}));
    return list;
  }();
  Vector<double> u0;
  SquareMatrix<double> Q0;
  set.computeLSRegistration(u0, Q0, target, pairs);
  for (const Shape<double>* kind : kinds) {
    const Vector<double> c = kind->cog();
    for (int k = 0; k < 2; ++k) EXPECT_EQ(c[k], sum[k] / 9);
    const auto expectSame = [](const Vector<double>& t, const SquareMatrix<double>& R,
                               const Vector<double>& t0, const SquareMatrix<double>& R0) {
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t[i], t0[i]);
        for (int j = 0; j < 2; ++j) EXPECT_EQ(R[i][j], R0[i][j]);
      }
    };
    kind->computeLSRegistration(t, R, target);
    expectSame(t, R, t0, R0);
    // Here the kind under test is the target, so the walk over the target is compared with the
    // plain set too.
    target.computeLSRegistration(t, R, *kind);
    Vector<double> back;
    SquareMatrix<double> turn;
    target.computeLSRegistration(back, turn, set);
    expectSame(t, R, back, turn);
    kind->computeLSRegistration(t, R, target, pairs);
    expectSame(t, R, u0, Q0);
  }
}

TEST(RigidFitErrors, EmptyShortOrMismatchedShapesAreRefusedBeforeAnyOutput) {
  const Vertices<double> empty(2, 0, 0, 0);
  const Vertices<double> plane = vertexSet<double>({{0, 0}, {1, 0}, {0, 1}});
  const Vertices<double> space = vertexSet<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
  const Vertices<double> pair = vertexSet<double>({{0, 0}, {1, 0}});
  // The size of 1 serves as a marker. If any failing call below had written its translation, the
  // size check at the end would see 2 or 3 instead.
  Vector<double> t = point<double>({7});
  SquareMatrix<double> R;
  const std::vector<Vector<unsigned int>> two = {point<unsigned>({0}), point<unsigned>({1})};
  const char* cogWhere = "Vector<T> Shape<T>::cog() const";
  expectError<SizeError>([&] { empty.computeLSRegistration(t, R, plane); },
                         "This shape contains no vertex", cogWhere);
  expectError<SizeError>([&] { plane.computeLSRegistration(t, R, empty, two); },
                         "This shape contains no vertex", cogWhere);
  // No separate check for the dimension reports this: the mismatch surfaces when matrices of
  // different size are added.
  expectError<SizeError>([&] { plane.computeLSRegistration(t, R, space); },
                         "The dimensions of the two matrices differ",
                         "void Matrix<T>::operator+=(const Matrix&)");
  expectError<SizeError>(
      [&] { plane.computeLSRegistration(t, R, pair); },
      "The target shape has fewer vertices than this shape",
      "void Shape<T>::computeLSRegistration(Vector<T>&,SquareMatrix<T>&,const Shape<T>&) const");
  // The list has two entries for three vertices. Source and target are the same set, so the length
  // of the list is the sole mismatch.
  expectError<SizeError>([&] { plane.computeLSRegistration(t, R, plane, two); },
                         "The correspondence list is shorter than this shape",
                         "void Shape<T>::computeLSRegistration(Vector<T>&,SquareMatrix<T>&,const "
                         "Shape<T>&,const vector<Vector<unsigned int> >&) const");
  EXPECT_EQ(t.getSize(), 1);
  EXPECT_EQ(R.getSize(), 0);
}

TEST(PrincipalAxes, InertiaIsASumAboutTheCentre) {
  Vector<double> c;
  // The deviations from the centre (1, 0) are -1 and 1 along x, and their squares add up to 2. The
  // matrix is not divided by the number of vertices.
  const SquareMatrix<double> M = vertexSet<double>({{0, 0}, {2, 0}}).inertia(c);
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(M[0][0], 2);
  EXPECT_EQ(M[0][1], 0);
  EXPECT_EQ(M[1][0], 0);
  EXPECT_EQ(M[1][1], 0);
  // The products of the deviations give 4 + 0 + 4 = 8, 4 + 0 + 6 = 10 and 4 + 1 + 9 = 14.
  const SquareMatrix<int> I = vertexSet<int>({{0, 0}, {2, 1}, {4, 5}}).inertia();
  // Integer centre (2, 2): deviations (-2, -2), (0, -1), (2, 3).
  EXPECT_EQ(I[0][0], 8);
  EXPECT_EQ(I[0][1], 10);
  EXPECT_EQ(I[1][0], 10);
  EXPECT_EQ(I[1][1], 14);
}

TEST(PrincipalAxes, SortedAxesKeepADeterminantOfOne) {
  Vector<double> variances;
  SquareMatrix<double> axes = vertexSet<double>({{0, 0}, {2, 0}}).principalAxes(variances);
  // Unlike the inertia matrix, the variances are divided by the number of vertices: 2 / 2 = 1.
  EXPECT_NEAR(variances[0], 1, 1e-15);
  EXPECT_NEAR(variances[1], 0, 1e-15);
  EXPECT_NEAR(axes[0][0], 1, 1e-15);
  EXPECT_NEAR(axes[1][1], 1, 1e-15);
  // The spread is now along y, so sorting puts the axis (0, 1) first. Merely exchanging the two
  // columns would give determinant -1, so one of them changes sign: 0 * 0 - (-1) * 1 = 1.
  axes = vertexSet<double>({{0, 0}, {0, 2}}).principalAxes(variances);
  EXPECT_NEAR(variances[0], 1, 1e-15);
  EXPECT_NEAR(variances[1], 0, 1e-15);
  // Columns (0, 1) and (-1, 0).
  EXPECT_NEAR(axes[0][0], 0, 1e-15);
  EXPECT_NEAR(axes[1][0], 1, 1e-15);
  EXPECT_NEAR(axes[0][1], -1, 1e-15);
  EXPECT_NEAR(axes[1][1], 0, 1e-15);
}

TEST(PrincipalAxes, TheTransformCentresAndAlignsTheShape) {
  Vertices<double> pair = vertexSet<double>({{0, 0}, {0, 2}});
  Vector<double> t;
  SquareMatrix<double> R;
  // The rotation is the transpose of the axes, and t is the negated centre, to be added before
  // rotating. The vertex (0, 2) becomes (0, 1) and then (1, 0). The rigid fit uses the opposite
  // order and rotates first.
  pair.computePAT(t, R);
  EXPECT_NEAR(t[0], 0, 1e-15);
  EXPECT_NEAR(t[1], -1, 1e-15);
  EXPECT_NEAR(R[0][0], 0, 1e-15);
  EXPECT_NEAR(R[0][1], 1, 1e-15);
  EXPECT_NEAR(R[1][0], -1, 1e-15);
  EXPECT_NEAR(R[1][1], 0, 1e-15);
  pair.applyPAT();
  const std::vector<double> moved = coordinatesOf(pair);
  const double expected[] = {-1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(moved[i], expected[i], 1e-15);

  // A random 3-D cloud: afterwards centred, its inertia diagonal and decreasing.
  std::mt19937 random(11);
  std::normal_distribution<double> normal;
  Vertices<double> cloud(3, 0, 0, 0);
  // The spreads are 3, 1 and 2, so the second and third axes have to change places for the
  // variances to decrease.
  for (int i = 0; i < 300; ++i)
    cloud.append(point<double>({3 * normal(random) + 1, normal(random) - 2, 2 * normal(random)}));
  Vertices<double> rotated(cloud);
  rotated.detach();
  rotated.applyPAT();
  Vector<double> c;
  const SquareMatrix<double> M = rotated.inertia(c);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c[i], 0, 1e-12);
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        // The tolerance scales with the largest entry, which is a sum over 300 vertices and so in
        // the thousands.
        EXPECT_NEAR(M[i][j], 0, 1e-9 * M[0][0]);
      }
  }
  EXPECT_GT(M[0][0], M[1][1]);
  EXPECT_GT(M[1][1], M[2][2]);
}

TEST(PrincipalAxes, IntegersComputeInertiaThenRefuseTheDecomposition) {
  Vertices<int> set = vertexSet<int>({{0, 0}, {0, 2}});
  const char* notAvailable = "Method not available for type 'int'";
  const char* jacobi = "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const";
  expectError<TypeError>([&] { set.principalAxes(); }, notAvailable, jacobi);
  Vector<int> t;
  SquareMatrix<int> R;
  expectError<TypeError>([&] { set.computePAT(t, R); }, notAvailable, jacobi);
  // The centre is computed before the decomposition throws, so t already holds (0, 1), not yet
  // negated, while R is still empty.
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 1);
  EXPECT_EQ(R.getSize(), 0);
  expectError<TypeError>([&] { set.applyPAT(); }, notAvailable, jacobi);
  // applyPAT fails before it moves any vertex.
  EXPECT_EQ(coordinatesOf(set), (std::vector<int>{0, 0, 0, 2}));
  Vector<int> u;
  expectError<TypeError>([&] { set.computeLSRegistration(u, R, Vertices<int>(set)); }, notAvailable,
                         "Matrix<int> Matrix<int>::svd(...) const");
  // The fit, unlike computePAT, leaves its translation untouched when the decomposition refuses
  // integers.
  EXPECT_EQ(u.getSize(), 0);
  expectError<SizeError>([&] { Vertices<int>(2, 0, 0, 0).inertia(); },
                         "This shape contains no vertex", "Vector<T> Shape<T>::cog() const");
}

}  // namespace
