// Scalar and vector products, norms, distances, angles and the closest axis.
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "linalg/qavelvector.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// An empty fixture for the tests that run for each type in ElementTypes. The plain TEST cases
// below share its name but fix their own types.
template <class T>
class VectorGeometry : public ::testing::Test {};
TYPED_TEST_SUITE(VectorGeometry, ElementTypes);

const char* const differentSizes = "The two vectors have different sizes";

TYPED_TEST(VectorGeometry, EmptyVectorsHaveZeroProductsAndDistances) {
  using T = TypeParam;
  Vector<T> a;
  // Sums over no elements are 0. The 0 from closestAxis on an empty vector is not a valid index,
  // so a caller has to check the size itself.
  EXPECT_EQ(a.scalarProduct(a), T(0));
  EXPECT_EQ(a.snorm(), T(0));
  EXPECT_EQ(a.sdistance(a), T(0));
  EXPECT_EQ(a.manhattanDistance(a), T(0));
  EXPECT_EQ(a.closestAxis(), 0);
  EXPECT_EQ(vectorOf<T>({1}).closestAxis(), 0);
}

TYPED_TEST(VectorGeometry, SizeErrorsNameTheMember) {
  using T = TypeParam;
  const Vector<T> a(2);
  const Vector<T> b(3);
  // One row holds a call and the error it must raise. The lambdas capture a and b by reference and
  // run only in the loop below, so both vectors must outlive the table.
  struct Case {
    std::function<void()> call;
    const char* what;
    const char* where;
  };
  // The cross product demands size 3 of both operands, so b fails with a partner of size 2 as well
  // as with one of size 4.
  const char* const notThree = "At least one vector have a size different from 3";
  const char* const crossWhere = "Vector vectorProduct(const Vector&) const";
  const Case cases[] = {
      {[&] { a.scalarProduct(b); }, differentSizes,
       "T Vector<T>::scalarProduct(const Vector&) const"},
      {[&] { a.sdistance(b); }, differentSizes, "T Vector<T>::sdistance(const Vector&) const"},
      {[&] { a.manhattanDistance(b); }, differentSizes,
       "T Vector<T>::manhattanDistance(const Vector&) const"},
      {[&] { a.vectorProduct(b); }, notThree, crossWhere},
      {[&] { b.vectorProduct(a); }, notThree, crossWhere},
      {[&] { b.vectorProduct(Vector<T>(4)); }, notThree, crossWhere},
  };
  for (const Case& c : cases) expectError<SizeError>(c.call, c.what, c.where);
}

// The members each type refuses, and the type's name in the texts.
struct Refusals {
  // True if norm() throws a TypeError, which then also covers normalize() and angle().
  bool norm;
  // True if distance() throws a TypeError before it compares the sizes.
  bool distance;
  // True if both forms of householderVector() throw a TypeError.
  bool householder;
};

// Chooses the row at compile time. Bool and the floating-point types refuse nothing, and char
// refuses only the norm. The remaining types refuse all three groups; unsigned char is among them,
// since it is a different type from char.
template <class T>
Refusals refusalsOf() {
  if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>)
    return {false, false, false};
  else if constexpr (std::is_same_v<T, char>)
    return {true, false, false};
  else
    return {true, true, true};
}

// Turns a generic location into that of one type: "T Vector<T>::norm() const" with "int" becomes
// "int Vector<int>::norm() const". The search restarts from the beginning after each replacement,
// so a name of "T" itself would loop forever.
std::string replaceT(std::string text, const std::string& name) {
  for (std::string::size_type at; (at = text.find("<T>")) != std::string::npos;)
    text.replace(at, 3, "<" + name + ">");
  // Only a return type T at the very start is replaced. Texts that begin with "void " stay as they
  // are.
  if (text.compare(0, 2, "T ") == 0) text.replace(0, 1, name);
  return text;
}

TYPED_TEST(VectorGeometry, RefusedMembersNameTheTypeWhateverTheSizes) {
  using T = TypeParam;
  const std::string name = typeName<T>;
  const std::string what = "Method not available for type '" + name + "'";
  const Refusals refused = refusalsOf<T>();
  Vector<T> empty;
  // The sizes 2 and 3 do not match, so a size check made too early would raise a SizeError instead
  // of the expected TypeError.
  const Vector<T> two(2);
  const Vector<T> three(3);
  const std::string normWhere = replaceT("T Vector<T>::norm() const", name);
  if (refused.norm) {
    expectError<TypeError>([&] { empty.norm(); }, what, normWhere);
    expectError<TypeError>([&] { empty.normalize(); }, what,
                           replaceT("void Vector<T>::normalize()", name));
    // angle() has no refusal of its own: the error comes from the norm it computes first, and so
    // it carries the location of norm().
    expectError<TypeError>([&] { two.angle(three); }, what, normWhere);
  } else {
    // Where the norm exists, an empty vector has norm 0 and normalize() accepts it.
    EXPECT_EQ(empty.norm(), T(0));
    empty.normalize();
  }
  if (refused.distance) {
    expectError<TypeError>([&] { two.distance(three); }, what,
                           replaceT("T Vector<T>::distance(const Vector&) const", name));
  } else {
    // The size error comes out of sdistance(), which distance() relies on. Its location keeps the
    // literal T, whereas the type refusals spell the type out.
    expectError<SizeError>([&] { two.distance(three); }, differentSizes,
                           "T Vector<T>::sdistance(const Vector&) const");
  }
  if (refused.householder) {
    const std::string where = replaceT("void Vector<T>::houseHolderVector(...)", name);
    Vector<T> x = vectorOf<T>({1, 2});
    // The value 7 serves as a marker: a refusal must leave both beta and x untouched.
    T beta = T(7);
    expectError<TypeError>([&] { x.householderVector(beta); }, what, where);
    EXPECT_EQ(x, vectorOf<T>({1, 2}));
    Vector<T> v(5);
    // The form with a target copies x into v before the refusal, so v has changed from size 5 to
    // the content of x although the call threw.
    expectError<TypeError>([&] { x.householderVector(v, beta); }, what, where);
    EXPECT_EQ(v, x);
    EXPECT_EQ(beta, T(7));
  }
}

TEST(VectorGeometry, RefusalTextsWriteTheTypeOut) {
  // These texts are written out in full, so they check the messages without relying on replaceT or
  // typeName.
  expectError<TypeError>([] { Vector<int>().norm(); }, "Method not available for type 'int'",
                         "int Vector<int>::norm() const");
  expectError<TypeError>([] { Vector<char>().normalize(); }, "Method not available for type 'char'",
                         "void Vector<char>::normalize()");
  expectError<TypeError>([] { Vector<unsigned char>().distance(Vector<unsigned char>(4)); },
                         "Method not available for type 'unsigned char'",
                         "unsigned char Vector<unsigned char>::distance(const Vector&) const");
  expectError<TypeError>([] { Vector<unsigned short>(2).angle(Vector<unsigned short>(2)); },
                         "Method not available for type 'unsigned short'",
                         "unsigned short Vector<unsigned short>::norm() const");
  short beta = 0;
  // The refusal comes before the test for an empty vector.
  expectError<TypeError>([&] { Vector<short>().householderVector(beta); },
                         "Method not available for type 'short'",
                         "void Vector<short>::houseHolderVector(...)");
}

TEST(VectorGeometry, IntegerProductsWrapAround) {
  // 16 * 16 = 256 wraps to 0 in 8 bits.
  EXPECT_EQ(vectorOf<unsigned char>({16}).snorm(), 0);
  // 100 + 100 = 200 wraps to 200 - 256 = -56.
  EXPECT_EQ(vectorOf<char>({100, 100}).scalarProduct(vectorOf<char>({1, 1})), -56);
  EXPECT_EQ(vectorOf<int>({65536}).snorm(), 0);
  // 300 * 300 = 90000, and 90000 - 65536 = 24464.
  EXPECT_EQ(vectorOf<unsigned short>({300}).sdistance(vectorOf<unsigned short>({0})), 24464);
  // The difference wraps before its magnitude is taken: 200 becomes -56 and then 56. In the next
  // check the magnitude of the smallest int wraps back to that same int.
  EXPECT_EQ(vectorOf<char>({100}).manhattanDistance(vectorOf<char>({-100})), 56);
  EXPECT_EQ(vectorOf<int>({-2147483648.0}).manhattanDistance(vectorOf<int>({0})), -2147483647 - 1);
}

TEST(VectorGeometry, ManhattanDistanceIsSymmetric) {
  EXPECT_EQ(vectorOf<float>({1, 3}).manhattanDistance(vectorOf<float>({4, -1})), 7.0f);
  EXPECT_EQ(vectorOf<int>({1, 3}).manhattanDistance(vectorOf<int>({4, -1})), 7);
  // With unsigned elements 1 - 3 would wrap to 254, so the smaller value has to be subtracted from
  // the larger one, whichever operand holds it.
  EXPECT_EQ(vectorOf<unsigned char>({1}).manhattanDistance(vectorOf<unsigned char>({3})), 2);
  EXPECT_EQ(vectorOf<unsigned char>({3}).manhattanDistance(vectorOf<unsigned char>({1})), 2);
  EXPECT_EQ(vectorOf<unsigned int>({3}).manhattanDistance(vectorOf<unsigned int>({1})), 2u);
}

TEST(VectorGeometry, NormsAndNormalisation) {
  Vector<float> v = vectorOf<float>({3, 4});
  EXPECT_EQ(v.snorm(), 25.0f);
  EXPECT_EQ(v.norm(), 5.0f);
  v.normalize();
  EXPECT_EQ(v, vectorOf<float>({3.0f / 5.0f, 4.0f / 5.0f}));
  Vector<double> zero = vectorOf<double>({0, 0, 0});
  // A norm of 0 must not be divided by, so a zero vector stays as it is.
  zero.normalize();
  EXPECT_EQ(zero, vectorOf<double>({0, 0, 0}));
  double memory[2] = {0, 2};
  Vector<double> view(2, memory);
  view.normalize();
  EXPECT_EQ(memory[1], 1.0);
  Vector<bool> flags = vectorOf<bool>({0, 1});
  // The norm of a bool vector is true as soon as one element is set.
  EXPECT_TRUE(flags.norm());
  flags.normalize();
  EXPECT_EQ(flags, vectorOf<bool>({0, 1}));
  EXPECT_FALSE(vectorOf<bool>({0, 0}).norm());
}

TEST(VectorGeometry, DistancesOfCharAndBool) {
  // 9 + 16 = 25 still fits a char, so the root is the true distance 5.
  EXPECT_EQ(vectorOf<char>({3, 4}).distance(vectorOf<char>({0, 0})), 5);
  // 12 * 12 wraps to -112 in char: a negative squared distance has no root.
  EXPECT_EQ(vectorOf<char>({0}).distance(vectorOf<char>({12})), 0);
  const Vector<bool> a = vectorOf<bool>({1, 0});
  const Vector<bool> b = vectorOf<bool>({0, 1});
  // Products act as "and" and sums as "or": no position is set in both vectors, which gives false.
  // The distances are true because the vectors differ somewhere.
  EXPECT_FALSE(a.scalarProduct(b));
  EXPECT_TRUE(a.sdistance(b));
  EXPECT_TRUE(a.distance(b));
  EXPECT_TRUE(a.manhattanDistance(b));
  EXPECT_FALSE(a.distance(a));
  EXPECT_EQ(vectorOf<double>({1, 2}).distance(vectorOf<double>({4, 6})), 5.0);
}

TEST(VectorGeometry, AnglesOfParallelVectorsAreExact) {
  const double pi = std::acos(-1.0);
  EXPECT_DOUBLE_EQ(vectorOf<double>({1, 0}).angle(vectorOf<double>({0, 1})), pi / 2);
  // The rounded cosine of these lies just above 1.
  Vector<float> f = vectorOf<float>({1, 1});
  // acos returns NaN for an argument above 1, so the cosine has to be limited to 1 for the angle
  // to be exactly 0.
  EXPECT_EQ(f.angle(f), 0.0f);
  Vector<double> d = vectorOf<double>({1, 1, 1});
  EXPECT_EQ(d.angle(d), 0.0);
  // The lower limit matters in the same way: a cosine held at -1 gives exactly pi.
  EXPECT_EQ(d.angle(-d), pi);
  Vector<long double> l = vectorOf<long double>({0.1L, 0.7L, 0.3L});
  EXPECT_EQ(l.angle(l * 3.0L), 0.0L);
  // A zero vector makes the cosine 0 / 0. Limiting the cosine must let this NaN pass and not turn
  // it into a bound.
  EXPECT_TRUE(std::isnan(vectorOf<float>({0, 0}).angle(vectorOf<float>({1, 2}))));
  EXPECT_TRUE(std::isnan(vectorOf<float>({1, 2}).angle(vectorOf<float>({0, 0}))));
  // Both norms come first; the sizes are compared by the scalar product.
  expectError<SizeError>([] { vectorOf<double>({1, 2}).angle(vectorOf<double>({1, 2, 3})); },
                         differentSizes, "T Vector<T>::scalarProduct(const Vector&) const");
}

TEST(VectorGeometry, AnglesOfBoolVectors) {
  // Vectors without a common set element give true and overlapping ones give false. A zero vector
  // gives false as well, so false alone does not prove an overlap.
  EXPECT_TRUE(vectorOf<bool>({1, 0}).angle(vectorOf<bool>({0, 1})));
  EXPECT_FALSE(vectorOf<bool>({1, 1}).angle(vectorOf<bool>({0, 1})));
  EXPECT_FALSE(vectorOf<bool>({0, 0}).angle(vectorOf<bool>({0, 1})));
  EXPECT_FALSE(vectorOf<bool>({1, 0}).angle(vectorOf<bool>({0, 0})));
}

TEST(VectorGeometry, ClosestAxisKeepsTheFirstLargestMagnitude) {
  // -5 and 5 have the same magnitude, and a tie keeps the earlier index.
  EXPECT_EQ(vectorOf<double>({-5, 3, 5}).closestAxis(), 0);
  EXPECT_EQ(vectorOf<double>({1, -7, 2}).closestAxis(), 1);
  EXPECT_EQ(vectorOf<int>({1, -7, 7}).closestAxis(), 1);
  // Comparisons with NaN are false, so a NaN in front is never displaced, while one further back
  // is passed over: 2 still beats 1 in the next check.
  EXPECT_EQ(vectorOf<float>({std::nanf(""), 9}).closestAxis(), 0);
  EXPECT_EQ(vectorOf<float>({1, std::nanf(""), 2}).closestAxis(), 2);
  EXPECT_EQ(vectorOf<bool>({0, 0}).closestAxis(), 0);
  EXPECT_EQ(vectorOf<bool>({0, 1, 1}).closestAxis(), 1);
  EXPECT_EQ(vectorOf<bool>({1, 1}).closestAxis(), 0);
  // Read as signed bytes these would be -56 and -6, and index 0 would win.
  EXPECT_EQ(vectorOf<unsigned char>({200, 250, 3}).closestAxis(), 1);
  // |-128| does not fit a char, yet stays the largest magnitude.
  EXPECT_EQ(vectorOf<char>({-128, 1}).closestAxis(), 0);
  EXPECT_EQ(vectorOf<char>({1, -128, 127}).closestAxis(), 1);
  EXPECT_EQ(vectorOf<short>({1, -32768, 32767}).closestAxis(), 1);
  EXPECT_EQ(vectorOf<int>({-2147483648.0, 2147483647}).closestAxis(), 0);
}

TEST(VectorGeometry, CrossProductsOfAxes) {
  EXPECT_EQ(vectorOf<double>({1, 0, 0}).vectorProduct(vectorOf<double>({0, 1, 0})),
            vectorOf<double>({0, 0, 1}));
  Vector<int> v = vectorOf<int>({1, 2, 3});
  EXPECT_EQ(v.vectorProduct(v), vectorOf<int>({0, 0, 0}));
  // The differences are 1 - 0, 0 - 1 and 1 - 0, and each nonzero result counts as true. For two
  // equal vectors each difference is 1 - 1 = 0.
  EXPECT_EQ(vectorOf<bool>({1, 1, 0}).vectorProduct(vectorOf<bool>({0, 1, 1})),
            vectorOf<bool>({1, 1, 1}));
  EXPECT_EQ(vectorOf<bool>({1, 1, 1}).vectorProduct(vectorOf<bool>({1, 1, 1})),
            vectorOf<bool>({0, 0, 0}));
}

// This fixture runs over RealTypes, where the identities hold up to rounding and do not wrap
// around.
template <class T>
class VectorCrossProduct : public ::testing::Test {};
TYPED_TEST_SUITE(VectorCrossProduct, RealTypes);

// The cross product is perpendicular to both factors and meets Lagrange's identity
// |a x b|^2 = |a|^2 |b|^2 - (a . b)^2.
TYPED_TEST(VectorCrossProduct, IsPerpendicularAndMeetsLagrangesIdentity) {
  using T = TypeParam;
  // The fixed seed repeats the same draws in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-10, 10);
  // The tolerance follows the precision of T. It is multiplied by the magnitudes involved below,
  // because absolute rounding errors grow with the lengths of the factors.
  const long double tolerance = 64 * std::numeric_limits<T>::epsilon();
  for (int trial = 0; trial < 200; ++trial) {
    Vector<T> a(3), b(3);
    for (int i = 0; i < 3; ++i) {
      a[i] = T(uniform(random));
      b[i] = T(uniform(random));
    }
    Vector<T> c = a.vectorProduct(b);
    long double scale = (long double)a.norm() * b.norm();
    EXPECT_LE(std::fabs((long double)c.scalarProduct(a)), tolerance * scale * a.norm());
    EXPECT_LE(std::fabs((long double)c.scalarProduct(b)), tolerance * scale * b.norm());
    long double dot = a.scalarProduct(b);
    long double lagrange = (long double)a.snorm() * b.snorm() - dot * dot;
    // Both sides have the magnitude |a|^2 |b|^2, which is scale * scale. Near-parallel factors
    // cancel in lagrange, so a bound relative to the result would be too strict.
    EXPECT_NEAR((long double)c.snorm(), lagrange, tolerance * scale * scale);
  }
}

}  // namespace
