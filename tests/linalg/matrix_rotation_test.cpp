// Rotation matrices of quaternions, angles and axes, their decomposition, and vector rounding.
#include <cmath>

#include "core/maths.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

// The long double literal is rounded to T once, so float tests use the nearest float. Some tests
// below compare an angle with this constant exactly.
template <class T>
const T pi = T(3.141592653589793238462643383279502884L);

template <class T>
T tolerance() {
  // The bounds allow several rounding steps: the machine epsilon is about 1.2e-7 for float and
  // 2.2e-16 for double.
  return std::is_same_v<T, float> ? T(1e-6) : T(1e-14);
}

template <class T>
void expectNear(const Matrix<T>& a, const Matrix<T>& b, T tol) {
  // The size check is fatal, so the loops never index b with the dimensions of a different shape.
  // It ends this helper only, and the calling test carries on.
  ASSERT_EQ(a.getSize(), b.getSize());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < a.getSize2(); ++j) EXPECT_NEAR(double(a(i, j)), double(b(i, j)), double(tol)) << i << "," << j;
}

template <class T>
class QuaternionRotation : public ::testing::Test {};
// The suite includes an integer type, so these tests use whole-number quaternions whose matrices
// are exact.
TYPED_TEST_SUITE(QuaternionRotation, SquareTypes);

TYPED_TEST(QuaternionRotation, IdentityAndScaledIdentity) {
  using T = TypeParam;
  EXPECT_EQ(SquareMatrix<T>(Quaternion<T>{1, 0, 0, 0}, false), matrixOf<T>(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
  const SquareMatrix<T> four(Quaternion<T>{1, 0, 0, 0}, true);
  EXPECT_EQ(four, matrixOf<T>(4, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(hasStorage(four, false));
  // The quaternion is not normalised first. The matrix is scaled by the squared norm, here 2 * 2 =
  // 4.
  EXPECT_EQ(SquareMatrix<T>(Quaternion<T>{2, 0, 0, 0}, false), matrixOf<T>(3, 3, {4, 0, 0, 0, 4, 0, 0, 0, 4}));
  // The scalar part comes first. This quaternion is a quarter turn about the first axis with
  // squared norm 1 + 1 = 2, which gives 2 on the axis and -2 and 2 for the sines.
  EXPECT_EQ(SquareMatrix<T>(Quaternion<T>{1, 1, 0, 0}, false), matrixOf<T>(3, 3, {2, 0, 0, 0, 0, -2, 0, 2, 0}));
}

TYPED_TEST(QuaternionRotation, HomogeneousFormHasAUnitCorner) {
  using T = TypeParam;
  const SquareMatrix<T> three(Quaternion<T>{1, 2, 3, 4}, false);
  // The quaternion has squared norm 30 and scales the upper 3 by 3 block, yet the corner must stay
  // 1 and the rest of the last row and column 0.
  const SquareMatrix<T> four(Quaternion<T>{1, 2, 3, 4}, true);
  EXPECT_EQ(four.copy(0, 2, 0, 2), three);
  EXPECT_EQ(four.getRow(3), vectorOf<T>({0, 0, 0, 1}));
  EXPECT_EQ(four.getColumn(3), vectorOf<T>({0, 0, 0, 1}));
}

template <class T>
class RotationMatrices : public ::testing::Test {};
TYPED_TEST_SUITE(RotationMatrices, RealTypes);

// The unit quaternion of a half angle about one axis is the rotation about that axis.
TYPED_TEST(RotationMatrices, QuaternionAgreesWithTheAxisRotations) {
  using T = TypeParam;
  const T theta = T(0.7);
  // The squares and products of the half-angle values give the full angle, as in c * c - s * s =
  // cos(theta). That route rounds differently from taking cos(theta) directly, hence the
  // tolerance.
  const T c = std::cos(theta / 2), s = std::sin(theta / 2);
  expectNear<T>(SquareMatrix<T>(Quaternion<T>{c, s, 0, 0}, false), Maths::xRotationMatrix3D(theta), tolerance<T>());
  expectNear<T>(SquareMatrix<T>(Quaternion<T>{c, 0, s, 0}, false), Maths::yRotationMatrix3D(theta), tolerance<T>());
  expectNear<T>(SquareMatrix<T>(Quaternion<T>{c, 0, 0, s}, false), Maths::zRotationMatrix3D(theta), tolerance<T>());
}

TYPED_TEST(RotationMatrices, AxisRotationsPlaceTheSines) {
  using T = TypeParam;
  // The expected elements come from the same functions in the same type, so the comparison below
  // can be exact.
  const T theta = T(0.3), c = std::cos(theta), s = std::sin(theta);
  const Matrix<T> x = Maths::xRotationMatrix3D(theta), y = Maths::yRotationMatrix3D(theta),
                  z = Maths::zRotationMatrix3D(theta);
  Matrix<T> ex = matrixOf<T>(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0});
  ex(1, 1) = c, ex(1, 2) = -s, ex(2, 1) = s, ex(2, 2) = c;
  Matrix<T> ey = matrixOf<T>(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
  // The y rotation has its negative sine below the diagonal, whereas x and z have theirs above it.
  // That keeps all three turning in the same sense about their axes.
  ey(0, 0) = c, ey(0, 2) = s, ey(2, 0) = -s, ey(2, 2) = c;
  Matrix<T> ez = matrixOf<T>(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 1});
  ez(0, 0) = c, ez(0, 1) = -s, ez(1, 0) = s, ez(1, 1) = c;
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_EQ(z, ez);
  for (const Matrix<T>* m : {&x, &y, &z}) EXPECT_TRUE(hasStorage(*m, false));
}

TYPED_TEST(RotationMatrices, PlaneRotationAndItsAngle) {
  using T = TypeParam;
  const Matrix<T> quarter = Maths::rotationMatrix(pi<T> / 2);
  Matrix<T> expected = matrixOf<T>(2, 2, {0, -1, 1, 0});
  // The rounded constant is not exactly half of pi, so its cosine is a tiny non-zero number. It
  // must be copied into the expected matrix for the exact comparison to hold.
  expected(0, 0) = expected(1, 1) = std::cos(pi<T> / 2);
  EXPECT_EQ(quarter, expected);
  EXPECT_TRUE(hasStorage(quarter, false));
  EXPECT_EQ(Maths::rotationAngle(quarter), pi<T> / 2);
  EXPECT_EQ(Maths::rotationAngle(matrixOf<T>(2, 2, {1, 0, 0, 1})), T(0));
  EXPECT_EQ(Maths::rotationAngle(matrixOf<T>(2, 2, {-1, 0, 0, -1})), pi<T>);
  // The sign of the zero in the lower left element selects the branch: positive zero gives pi
  // above, and negative zero gives -pi here.
  EXPECT_EQ(Maths::rotationAngle(matrixOf<T>(2, 2, {-1, 0, -0.0L, -1})), -pi<T>);
  // The angles lie strictly between -pi and pi, so the round trip returns the same angle and not
  // one a full turn away.
  for (T theta : {T(-3), T(-1), T(0.5), T(2.5), T(3)})
    EXPECT_NEAR(double(Maths::rotationAngle(Maths::rotationMatrix(theta))), double(theta), double(tolerance<T>()) * 4);
}

// Rx(ax) Ry(ay) Rz(az).
Matrix<float> composed(float ax, float ay, float az) {
  // The order of the factors matters, since rotations about different axes do not commute. In this
  // order the upper right element is the sine of ay.
  return Maths::xRotationMatrix3D(ax) * Maths::yRotationMatrix3D(ay) * Maths::zRotationMatrix3D(az);
}

TEST(RotationDecomposition, RecoversTheThreeAngles) {
  struct Case {
    float ax, ay, az;
  };
  for (const Case& c : {Case{0.3f, 0.2f, 0.1f}, Case{-1.2f, 0.7f, 2.5f}, Case{2.0f, -0.4f, -3.0f}, Case{0, 0, 0}}) {
    // The value 9 matches none of the expected angles, so an output that is never assigned would
    // build a different rotation.
    float ax = 9, ay = 9, az = 9;
    Maths::decomposeRotationMatrix3D(composed(c.ax, c.ay, c.az), ax, ay, az);
    // The angles are unique up to the branch: compare the rotations they build.
    expectNear(composed(ax, ay, az), composed(c.ax, c.ay, c.az), 1e-5f);
  }
  float ax, ay, az;
  // These small angles lie on the principal branch, so the angles themselves can be compared.
  Maths::decomposeRotationMatrix3D(composed(0.3f, 0.2f, 0.1f), ax, ay, az);
  EXPECT_NEAR(ax, 0.3f, 1e-5f);
  EXPECT_NEAR(ay, 0.2f, 1e-5f);
  EXPECT_NEAR(az, 0.1f, 1e-5f);
}

TEST(RotationDecomposition, DegenerateAndThirdBranchCases) {
  const float halfPi = pi<float> / 2;
  float ax, ay, az;
  // With ay at a quarter turn the outer rotations act about the same line, and only their sum can
  // be recovered. The convention is ax = 0, with az taking 0.4 + 0.5 = 0.9.
  Maths::decomposeRotationMatrix3D(composed(0.4f, halfPi, 0.5f), ax, ay, az);
  EXPECT_EQ(ax, 0.0f);
  EXPECT_NEAR(ay, halfPi, 1e-5f);
  EXPECT_NEAR(az, 0.9f, 1e-5f);
  Maths::decomposeRotationMatrix3D(composed(1.5f, halfPi, 2.0f), ax, ay, az);
  // The sum 1.5 + 2.0 = 3.5 exceeds pi, so the angle comes back one full turn lower, about -2.783.
  EXPECT_NEAR(az, 3.5f - 2 * pi<float>, 1e-5f);
  // Here the cosine of ax is nearly zero while ay is zero, so ax is still determined and must not
  // be folded into az as above.
  Maths::decomposeRotationMatrix3D(Maths::xRotationMatrix3D(halfPi), ax, ay, az);
  EXPECT_NEAR(ax, halfPi, 1e-6f);
  EXPECT_NEAR(ay, 0.0f, 1e-6f);
  EXPECT_NEAR(az, 0.0f, 1e-6f);
}

template <class T>
class VectorRounding : public ::testing::Test {};
TYPED_TEST_SUITE(VectorRounding, RealTypes);

TYPED_TEST(VectorRounding, HalvesGoUpward) {
  using T = TypeParam;
  // Ties go toward plus infinity, as floor(x + 0.5) does: -0.5 gives 0 and -1.5 gives -1.
  // std::round would give -1 and -2, since it moves ties away from zero.
  EXPECT_EQ(Maths::fround(vectorOf<T>({0.5, 1.5, -0.5, -1.5, 2.4})), vectorOf<int>({1, 2, 0, -1, 2}));
  EXPECT_EQ(Maths::fround(Vector<T>()).getSize(), 0);
  // With a step of 0.5 the value is rounded in units of the step: 0.26 is 0.52 steps and 0.74 is
  // 1.48 steps, both giving one step, while -0.25 is minus half a step and goes up to 0.
  const Vector<T> stepped = Maths::fround(vectorOf<T>({0.26, 0.74, -0.25}), T(0.5));
  EXPECT_EQ(stepped, vectorOf<T>({0.5, 0.5, 0}));
  EXPECT_EQ(Maths::fround(Vector<T>(), T(0.5)).getSize(), 0);
}

}  // namespace
