/*
 * Checks polynomials in several variables against references worked out independently: monomials
 * are enumerated by a plain recursion and values are summed term by term. The enumeration carries
 * most of the file, since the random polynomials are filled and the direct sums taken along it,
 * and its order must match the order of the coefficients. Monomials are named either by an array
 * of exponents or by a string such as "1,0". Random cases use fixed seeds, so runs repeat. The
 * later tests follow the steps of a least-squares fit, from inner products over points through the
 * monomial basis and its orthogonalisation to the fitted coefficients, and end with a comparison
 * to a stored solution.
 */
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "linalg/polynomial.h"
#include "tests/common/testing.h"

namespace {

// The values pass through double before they become T, so long double points carry the rounding of
// double.
template <class T>
Vector<T> pointOf(std::initializer_list<double> values) {
  Vector<T> v(int(values.size()));
  int i = 0;
  for (double x : values) v[i++] = T(x);
  return v;
}

// Every exponent tuple of n variables with total at most d, in decreasing lexicographic
// order: the coefficient order, enumerated independently of the polynomial's tree.
std::vector<std::vector<int>> exponentTuples(int d, int n) {
  std::vector<std::vector<int>> tuples;
  // One tuple is shared by all levels of the recursion. Each level overwrites its own entry, and a
  // finished tuple is stored as a copy.
  std::vector<int> tuple(n);
  // The lambda calls itself and so needs a named std::function, captured by reference.
  std::function<void(int, int)> fill = [&](int variable, int left) {
    if (variable == n) {
      tuples.push_back(tuple);
      return;
    }
    // Counting down from the degree still available yields the decreasing order and keeps the
    // total within d. For d = 2 and n = 2 the tuples are (2,0), (1,1), (1,0), (0,2), (0,1), (0,0).
    for (int e = left; e >= 0; --e) {
      tuple[variable] = e;
      fill(variable + 1, left - e);
    }
  };
  // Without variables the list stays empty; the recursion would otherwise store one tuple of
  // length zero. This agrees with the polynomial, which has no terms in dimension 0.
  if (n > 0) fill(0, d);
  return tuples;
}

// Evaluates by the definition, one power per variable and term, and accumulates in long double so
// that the reference is at least as precise as T. The constant term comes out right even at zero
// coordinates, since std::pow(0, 0) is 1. The point needs at least as many coordinates as there
// are variables.
template <class T>
T directSum(const Polynomial<T>& p, const Vector<T>& x) {
  long double sum = 0;
  for (const std::vector<int>& tuple : exponentTuples(p.getDegree(), p.getDimension())) {
    long double term = p.getCoeff(tuple.data());
    for (int l = 0; l < p.getDimension(); ++l) term *= std::pow((long double)x[l], tuple[l]);
    sum += term;
  }
  return T(sum);
}

// Gives every coefficient a value between -2 and 2. The engine is passed by reference, so
// successive calls continue one sequence and yield different polynomials.
template <class T>
Polynomial<T> randomPolynomial(int d, int n, std::mt19937& engine) {
  std::uniform_real_distribution<double> coefficient(-2, 2);
  Polynomial<T> p(d, n);
  for (const std::vector<int>& tuple : exponentTuples(d, n))
    p.setCoeff(tuple.data(), T(coefficient(engine)));
  return p;
}

// An absolute bound, which callers scale to the size of their values. Double and long double share
// it.
template <class T>
double tolerance() {
  return std::is_same_v<T, float> ? 1e-4 : 1e-12;
}

template <class T>
class Polynomials : public ::testing::Test {};
TYPED_TEST_SUITE(Polynomials, RealTypes);

TYPED_TEST(Polynomials, CountTheMonomials) {
  struct Case {
    int degree, dimension, terms;
  };
  // The number of terms is the binomial coefficient of degree + dimension over dimension: 5 over 2
  // is 10 and 11 over 5 is 462. Dimension 0 is the exception, with 0 terms where the formula gives
  // 1.
  const Case cases[] = {{3, 2, 10}, {0, 1, 1}, {0, 4, 1}, {2, 0, 0}, {5, 1, 6}, {4, 3, 35}, {6, 5, 462}};
  for (const Case& c : cases) {
    const Polynomial<TypeParam> p(c.degree, c.dimension);
    EXPECT_EQ(p.numTerms(), c.terms) << c.degree << " " << c.dimension;
    EXPECT_EQ(int(exponentTuples(c.degree, c.dimension).size()), c.terms);
  }
  const Polynomial<TypeParam> none;
  EXPECT_EQ(none.getDegree(), 0);
  EXPECT_EQ(none.getDimension(), 0);
  EXPECT_EQ(none.numTerms(), 0);
}

TYPED_TEST(Polynomials, LocateInDecreasingLexicographicOrder) {
  for (int n = 1; n <= 4; ++n)
    for (int d = 0; d <= 4; ++d) {
      const Polynomial<TypeParam> p(d, n);
      const std::vector<std::vector<int>> tuples = exponentTuples(d, n);
      for (int index = 0; index < int(tuples.size()); ++index)
        EXPECT_EQ(p.locate(tuples[index].data()), index);
    }
  const Polynomial<TypeParam> p(2, 2);
  EXPECT_EQ(p.locate("0,1"), 4);
  // Empty fields between, before and after commas are skipped, so this reads as "1,0", the third
  // monomial after (2,0) and (1,1).
  EXPECT_EQ(p.locate(",1,,0,"), 2);
  EXPECT_EQ(p.locate("2,0"), 0);
}

TYPED_TEST(Polynomials, LocateRefusesMonomialsOutsideTheTree) {
  const Polynomial<TypeParam> p(2, 2);
  // The exponents sum to 0, so a check of the total alone would let the negative one pass.
  const int negative[] = {-1, 1};
  // Each exponent is within the degree, but their total 3 exceeds 2.
  const int tooHigh[] = {2, 1};
  for (const int* exponents : {negative, tooHigh})
    expectError<RangeError>([&] { p.locate(exponents); }, "Exponent out of range",
                            "int Polynomial<T>::locate(const int*) const");
  // Three exponents for two variables are a wrong count and not a wrong value, so the string form
  // reports a size error under its own name.
  expectError<SizeError>([&] { p.locate("1,0,0"); },
                         "Number of exponents differs from the number of variables",
                         "int Polynomial<T>::locate(const string&) const");
}

TYPED_TEST(Polynomials, EvalAgreesWithTheSumOfTerms) {
  using T = TypeParam;
  Polynomial<T> linear(1, 2);
  linear.setCoeff("1,0", T(3));
  linear.setCoeff("0,1", T(2));
  linear.setCoeff("0,0", T(1));
  // With 3x + 2y + 1 the point (5, -4) gives 15 - 8 + 1 = 8.
  EXPECT_EQ(linear.eval(pointOf<T>({5, -4})), T(8));
  // Surplus coordinates are ignored: 1.5 + 4 + 1 = 6.5 whatever the third one holds. Too few are
  // refused, as the end of this test checks.
  EXPECT_EQ(linear.eval(pointOf<T>({0.5, 2, 99})), T(6.5));

  std::mt19937 engine(7);
  std::uniform_real_distribution<double> coordinate(-1.5, 1.5);
  for (int n = 1; n <= 4; ++n)
    for (int d = 0; d <= 5; ++d) {
      const Polynomial<T> p = randomPolynomial<T>(d, n, engine);
      for (int trial = 0; trial < 5; ++trial) {
        Vector<T> x(n);
        for (int l = 0; l < n; ++l) x[l] = T(coordinate(engine));
        const T expected = directSum(p, x);
        // The terms are summed in another order and precision than in the reference, so the
        // results agree just to rounding. The factor 50 allows for up to 126 terms, at degree 5 in
        // four variables.
        EXPECT_NEAR(double(p.eval(x)), double(expected), tolerance<T>() * 50) << d << " " << n;
      }
    }
  expectError<SizeError>([&] { linear.eval(pointOf<T>({1})); },
                         "The point has fewer coordinates than the polynomial has variables",
                         "T Polynomial<T>::eval(const Vector<T>&) const");
}

TYPED_TEST(Polynomials, DerivativeLowersOneExponent) {
  using T = TypeParam;
  Polynomial<T> p(2, 2);
  for (int c = 0; c < 6; ++c) {
    const std::vector<int> tuple = exponentTuples(2, 2)[c];
    // The coefficients follow the enumeration, which makes p = x^2 + 2xy + 3x + 4y^2 + 5y + 6.
    // Hence the derivative by x is 2x + 2y + 3 and the one by y is 2x + 8y + 5.
    p.setCoeff(tuple.data(), T(c + 1));
  }
  const Polynomial<T> dx = p.derivative(0);
  EXPECT_EQ(dx.getDegree(), 1);
  EXPECT_EQ(dx.getCoeff("1,0"), T(2));
  EXPECT_EQ(dx.getCoeff("0,1"), T(2));
  EXPECT_EQ(dx.getCoeff("0,0"), T(3));
  const Polynomial<T> dy = p.derivative(1);
  EXPECT_EQ(dy.getCoeff("1,0"), T(2));
  EXPECT_EQ(dy.getCoeff("0,1"), T(8));
  EXPECT_EQ(dy.getCoeff("0,0"), T(5));

  std::mt19937 engine(11);
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 4; ++d) {
      const Polynomial<T> q = randomPolynomial<T>(d, n, engine);
      for (int k = 0; k < n; ++k) {
        const Polynomial<T> dq = q.derivative(k);
        ASSERT_EQ(dq.getDegree(), d - 1);
        ASSERT_EQ(dq.getDimension(), n);
        // The tuple is taken by value because it is changed below.
        for (std::vector<int> tuple : exponentTuples(d - 1, n)) {
          const T lowered = dq.getCoeff(tuple.data());
          // Raising exponent k leads back to the monomial the term came from, and the raised
          // exponent is the factor: 4y^2 contributes 4 * 2 = 8 to y. A single product in T allows
          // exact comparison.
          ++tuple[k];
          EXPECT_EQ(lowered, q.getCoeff(tuple.data()) * T(tuple[k]));
        }
      }
    }

  Polynomial<T> constant(0, 3);
  constant.setCoeff("0,0,0", T(4));
  // The degree stops at 0: the derivative of a constant is the zero polynomial in the same
  // variables, not one of degree -1.
  const Polynomial<T> zero = constant.derivative(2);
  EXPECT_EQ(zero.getDegree(), 0);
  EXPECT_EQ(zero.getDimension(), 3);
  EXPECT_EQ(zero.getCoeff("0,0,0"), T(0));
  // The variables of p are 0 and 1, so these are the nearest indices outside on either side.
  for (int k : {-1, 2})
    expectError<RangeError>([&] { p.derivative(k); }, "Index of derivation out of range",
                            "Polynomial<T> Polynomial<T>::derivative(const int) const");
}

TYPED_TEST(Polynomials, ArithmeticIsCoefficientWise) {
  using T = TypeParam;
  std::mt19937 engine(3);
  const Polynomial<T> a = randomPolynomial<T>(3, 2, engine);
  const Polynomial<T> b = randomPolynomial<T>(3, 2, engine);
  const Vector<T> x = pointOf<T>({0.25, -1.5});
  const double scale = tolerance<T>() * 10;
  EXPECT_NEAR(double((a + b).eval(x)), double(a.eval(x) + b.eval(x)), scale);
  EXPECT_NEAR(double((a - b).eval(x)), double(a.eval(x) - b.eval(x)), scale);
  EXPECT_NEAR(double((a * T(3)).eval(x)), double(3 * a.eval(x)), scale);
  EXPECT_NEAR(double((a / T(4)).eval(x)), double(a.eval(x) / 4), scale);
  // Each compound step is undone by a later one, so c returns to the values of a up to rounding.
  Polynomial<T> c = a;
  c += b;
  c -= b;
  c *= T(2);
  c /= T(2);
  EXPECT_NEAR(double(c.eval(x)), double(a.eval(x)), scale);
  c.setCoeff("3,0", T(100));
  // c began as a copy of a. The coefficients of a lie between -2 and 2, so 100 could appear in a
  // just through shared storage.
  EXPECT_NE(a.getCoeff("3,0"), T(100));

  // The first operand differs from a in degree and in dimension and must be reported by its
  // degree, which fixes the order of the checks. The second differs in dimension alone.
  const Polynomial<T> degree2(2, 3), dimension3(3, 3);
  Polynomial<T> d = a;
  struct Case {
    const char* where;
    std::function<void(const Polynomial<T>&)> call;
  };
  const Case cases[] = {
      {"void Polynomial<T>::operator+=(const Polynomial&)", [&](const Polynomial<T>& o) { d += o; }},
      {"void Polynomial<T>::operator-=(const Polynomial&)", [&](const Polynomial<T>& o) { d -= o; }},
      {"Polynomial<T> Polynomial<T>::operator+(const Polynomial&) const",
       [&](const Polynomial<T>& o) { a + o; }},
      {"Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const",
       [&](const Polynomial<T>& o) { a - o; }},
  };
  for (const Case& k : cases) {
    expectError<SizeError>([&] { k.call(degree2); }, "Degree mismatch", k.where);
    expectError<SizeError>([&] { k.call(dimension3); }, "Dimension mismatch", k.where);
  }
  // Refused operations must not have changed the left operand halfway; one coefficient is sampled
  // for this.
  EXPECT_EQ(d.getCoeff("1,1"), a.getCoeff("1,1"));
}

TYPED_TEST(Polynomials, ShapeChangesZeroTheCoefficients) {
  using T = TypeParam;
  Polynomial<T> p(2, 2);
  p.setCoeff("1,1", T(5));
  // Setting the degree it already has still zeroes the coefficients, so this is no shortcut for
  // equal shapes, unlike the resizing of a matrix.
  p.setDegree(2);
  EXPECT_EQ(p.getCoeff("1,1"), T(0));
  p.setCoeff("1,1", T(5));
  p.setDimension(3);
  EXPECT_EQ(p.numTerms(), 10);
  EXPECT_EQ(p.getCoeff("1,1,0"), T(0));
  p.reset(1, 1);
  EXPECT_EQ(p.numTerms(), 2);
  // Assignment takes over the shape of the right side, here from 2 terms to 10.
  p = Polynomial<T>(3, 2);
  EXPECT_EQ(p.numTerms(), 10);
}

TYPED_TEST(Polynomials, CreateRebuildsAndDestroyEmpties) {
  using T = TypeParam;
  Polynomial<T> p(2, 2);
  p.setCoeff("1,1", T(5));
  p.setCoeff("0,0", T(-3));
  // Rebuilding keeps degree and dimension, so there are 6 terms again and positions are found as
  // before, but all coefficients are zero.
  p.create();
  EXPECT_EQ(p.numTerms(), 6);
  EXPECT_EQ(p.getCoeff("1,1"), T(0));
  EXPECT_EQ(p.getCoeff("0,0"), T(0));
  EXPECT_EQ(p.locate("0,1"), 4);
  p.destroy();
  EXPECT_EQ(p.getDegree(), 0);
  EXPECT_EQ(p.getDimension(), 0);
  EXPECT_EQ(p.numTerms(), 0);
  // A destroyed polynomial can be given a new shape. With 3x the first coordinate 2 gives 6.
  p.reset(1, 2);
  p.setCoeff("1,0", T(3));
  EXPECT_EQ(p.eval(pointOf<T>({2, 7})), T(6));
}

TYPED_TEST(Polynomials, InnerProductSumsOverPoints) {
  using T = TypeParam;
  Polynomial<T> x(1, 1), one(0, 1);
  x.setCoeff("1", T(1));
  one.setCoeff("0", T(1));
  const std::vector<Vector<T>> points = {pointOf<T>({1}), pointOf<T>({2}), pointOf<T>({-4})};
  // The inner product sums the products of both values over the points: 1 + 4 + 16 = 21. With the
  // constant 1 it is 1 + 2 - 4 = -1, so the two degrees may differ, and over no points it is 0.
  EXPECT_EQ(x.innerProduct(x, points), T(21));
  EXPECT_EQ(x.innerProduct(one, points), T(-1));
  EXPECT_EQ(x.innerProduct(one, {}), T(0));
}

TEST(PolynomialPrint, WritesFiveLines) {
  Polynomial<float> p(1, 2);
  p.setCoeff("1,0", 1);
  p.setCoeff("0,1", 2);
  p.setCoeff("0,0", 3.5f);
  std::ostringstream stream;
  p.print("", stream);
  // An empty title is replaced by "Polynomial " with its trailing blank, and every coefficient is
  // followed by a blank, the last one too. The coefficients appear in storage order, so the
  // constant comes last.
  EXPECT_EQ(stream.str(),
            "Polynomial \n  Dimension 2\n  Degree    1\n  Terms     3\n  Coeffs    1 2 3.5 \n");
  std::ostringstream titled;
  Polynomial<double>(0, 1).print("Warp x", titled);
  EXPECT_EQ(titled.str(), "Warp x\n  Dimension 1\n  Degree    0\n  Terms     1\n  Coeffs    0 \n");
}

TYPED_TEST(Polynomials, BasisRunsThroughTheMonomialsConstantFirst) {
  using T = TypeParam;
  // The vector starts with nine polynomials of another shape, so the function has to replace the
  // contents and not append to them.
  std::vector<Polynomial<T>> basis(9, Polynomial<T>(5, 5));
  Polynomial<T>::buildBasis(2, 2, basis);
  ASSERT_EQ(basis.size(), 6u);
  // The last exponent runs fastest, so "0,2" precedes "1,0" although its total degree is higher.
  // This is the coefficient order reversed: basis[0] is the constant, stored at position 5.
  const char* monomials[] = {"0,0", "0,1", "0,2", "1,0", "1,1", "2,0"};
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(basis[j].getDegree(), 2);
    for (const std::vector<int>& tuple : exponentTuples(2, 2))
      EXPECT_EQ(basis[j].getCoeff(tuple.data()),
                T(basis[j].locate(tuple.data()) == basis[j].locate(monomials[j]) ? 1 : 0));
  }
}

TYPED_TEST(Polynomials, FitsLowDegreesExactly) {
  using T = TypeParam;
  const std::vector<Vector<T>> line = {pointOf<T>({0}), pointOf<T>({1}), pointOf<T>({2})};
  Polynomial<T> fit;
  // The values 1, 4, 7 at 0, 1, 2 lie on 3x + 1, so the fit leaves no residual.
  fit.approximate(line, pointOf<T>({1, 4, 7}), 1);
  EXPECT_EQ(fit.getDegree(), 1);
  EXPECT_NEAR(double(fit.getCoeff("1")), 3, tolerance<T>());
  EXPECT_NEAR(double(fit.getCoeff("0")), 1, tolerance<T>());

  const std::vector<Vector<T>> plane = {pointOf<T>({0, 1}), pointOf<T>({3, -1}),
                                        pointOf<T>({2, 2}), pointOf<T>({-1, 0.5})};
  // The best constant is the mean of the values, 16 / 4 = 4. The same object is used again and has
  // to change from one variable to two.
  fit.approximate(plane, pointOf<T>({1, 2, 4, 9}), 0);
  EXPECT_NEAR(double(fit.getCoeff("0,0")), 4, tolerance<T>());

  // A degree-2 basis over the points is orthogonal.
  std::vector<Polynomial<T>> basis, orthogonal;
  Polynomial<T>::buildBasis(2, 2, basis);
  // Seven points for six basis polynomials; with fewer than six points some polynomial would have
  // to depend on the others.
  const std::vector<Vector<T>> points = {pointOf<T>({0, 1}),    pointOf<T>({3, -1}),
                                         pointOf<T>({2, 2}),    pointOf<T>({-1, 0.5}),
                                         pointOf<T>({1, 1}),    pointOf<T>({0.5, -2}),
                                         pointOf<T>({-2, -1.5})};
  Polynomial<T>::gramSchmidt(basis, points, orthogonal);
  ASSERT_EQ(orthogonal.size(), 6u);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < i; ++j) {
      // The root of the product of both squared norms scales the bound, so the test limits the
      // cosine of the angle between the two polynomials and does not depend on their lengths.
      const double norms = std::sqrt(double(orthogonal[i].innerProduct(orthogonal[i], points) *
                                            orthogonal[j].innerProduct(orthogonal[j], points)));
      EXPECT_LT(std::abs(double(orthogonal[i].innerProduct(orthogonal[j], points))),
                tolerance<T>() * norms);
    }
}

TYPED_TEST(Polynomials, DependentPolynomialsAreReportedAndPassedOver) {
  using T = TypeParam;
  const std::vector<Vector<T>> points = {pointOf<T>({0}), pointOf<T>({1})};
  Polynomial<T> fit;
  // Capturing has to begin before the call that writes the warning.
  testing::internal::CaptureStderr();
  // At the points 0 and 1 the polynomials x^2 and x take the same values, so x^2, which comes last
  // in the basis, is discarded. The fit is left with 3x + 2 through the values 2 and 5, and the
  // coefficient of x^2 stays 0.
  fit.approximate(points, pointOf<T>({2, 5}), 2);
  const std::string warning = testing::internal::GetCapturedStderr();
  const char* epsilon = std::is_same_v<T, float> ? "3e-06" : std::is_same_v<T, double> ? "3e-15" : "3e-18";
  EXPECT_EQ(warning, std::string("Polynomial<T>::gramSchmidt(...): warning: 1 polynomial(s) "
                                 "discarded.\nepsilon = ") + epsilon + "\n");
  EXPECT_NEAR(double(fit.getCoeff("2")), 0, tolerance<T>());
  EXPECT_NEAR(double(fit.getCoeff("1")), 3, tolerance<T>());
  EXPECT_NEAR(double(fit.getCoeff("0")), 2, tolerance<T>());
}

TYPED_TEST(Polynomials, FittingChecksItsInputsFirst) {
  using T = TypeParam;
  const char* gramSchmidt = "void Polynomial<T>::gramSchmidt(...)";
  std::vector<Polynomial<T>> basis, result;
  Polynomial<T>::buildBasis(1, 2, basis);
  const std::vector<Vector<T>> mixed = {pointOf<T>({1, 2}), pointOf<T>({1, 2, 3})};
  const std::vector<Vector<T>> three = {pointOf<T>({1, 2, 3}), pointOf<T>({4, 5, 6})};
  expectError<SizeError>([&] { Polynomial<T>::gramSchmidt(basis, mixed, result); },
                         "Size mismatch", gramSchmidt);
  // These points agree with each other but have three coordinates, while the basis has two
  // variables.
  expectError<SizeError>([&] { Polynomial<T>::gramSchmidt(basis, three, result); },
                         "Dimension mismatch", gramSchmidt);
  std::vector<Polynomial<T>> uneven = basis;
  // The added polynomial differs in degree and dimension, and the degree is reported. Replacing it
  // below by one of equal degree brings out the dimension.
  uneven.push_back(Polynomial<T>(2, 3));
  expectError<SizeError>([&] { Polynomial<T>::gramSchmidt(uneven, three, result); },
                         "Degree mismatch", gramSchmidt);
  uneven.back() = Polynomial<T>(1, 3);
  expectError<SizeError>([&] { Polynomial<T>::gramSchmidt(uneven, three, result); },
                         "Dimension mismatch", gramSchmidt);
  // None of the four refused calls has written to the output.
  EXPECT_TRUE(result.empty());

  Polynomial<T> fit(1, 1);
  // A known coefficient that must survive both failed fits: the inputs are checked before the
  // polynomial is reshaped.
  fit.setCoeff("1", T(9));
  const std::vector<Vector<T>> points = {pointOf<T>({0, 0}), pointOf<T>({1, 0}), pointOf<T>({0, 1})};
  expectError<SizeError>([&] { fit.approximate(basis, points, pointOf<T>({1, 2})); },
                         "Sizes of input vectors x and y differ.",
                         "void Polynomial<T>::approximate(const vector<Polynomial>&,const "
                         "vector<Vector<T> >&,const Vector<T>&)");
  expectError<SizeError>([&] { fit.approximate({}, pointOf<T>({}), 1); }, "No points to fit",
                         "void Polynomial<T>::approximate(const vector<Vector<T> >&,const "
                         "Vector<T>&,const int)");
  EXPECT_EQ(fit.getCoeff("1"), T(9));
}

// numpy's lstsq of a degree-3 polynomial on 500 noisy points (polynomial_make.py).
template <class T>
class PolynomialLeastSquares : public ::testing::Test {};
using PreciseTypes = ::testing::Types<double, long double>;
// Float is left out because its roughly seven digits cannot meet the bound of 1e-8 used below.
TYPED_TEST_SUITE(PolynomialLeastSquares, PreciseTypes);

TYPED_TEST(PolynomialLeastSquares, AgreesWithNumpy) {
  using T = TypeParam;
  std::ifstream file(std::string(VELLORA_TEST_DATA) + "/polynomial_fit.txt");
  int count = 0;
  // Stops at once if the file is missing or unreadable. It holds the number of points, then x, y
  // and value for each, then the number of coefficients and the coefficients.
  ASSERT_TRUE(file >> count);
  std::vector<Vector<T>> points;
  Vector<T> values(count);
  for (int k = 0; k < count; ++k) {
    double x = 0, y = 0, v = 0;
    file >> x >> y >> v;
    points.push_back(pointOf<T>({x, y}));
    values[k] = T(v);
  }
  int terms = 0;
  file >> terms;
  std::vector<double> expected(terms);
  for (double& c : expected) file >> c;
  ASSERT_EQ(count, 500);
  // Ten is the number of monomials of degree 3 in two variables. The comparison below indexes the
  // tuples by this count, so any other number must stop the test here.
  ASSERT_EQ(terms, 10);

  Polynomial<T> fit;
  fit.approximate(points, values, 3);
  // The stored coefficients are read in this order, from x^3 down to the constant.
  const std::vector<std::vector<int>> tuples = exponentTuples(3, 2);
  for (int c = 0; c < terms; ++c)
    EXPECT_NEAR(double(fit.getCoeff(tuples[c].data())), expected[c], 1e-8) << c;
}

}  // namespace
