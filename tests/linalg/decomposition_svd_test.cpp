// Singular value decomposition, pseudo-inverse and least-squares solving, checked by the
// identities A = U^T S V^T, orthogonality and the Penrose conditions, and against numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/matherror.h"
#include "core/sizeerror.h"
#include "core/typeerror.h"
#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/decomposition_testing.h"

using namespace decomposition;

namespace {

// One reference case from the data file: an n by p matrix and its p singular values.
struct SvdCase {
  std::string name;
  Matrix<double> a;
  std::vector<double> sigma;  // decreasing, from numpy
};

std::vector<SvdCase> readSvdCases() {
  // The macro must expand to a string literal, as it is joined to the file name at compile time. A
  // file that cannot be opened gives no cases, which the count in the fixture test reports.
  std::ifstream in(VELLORA_TEST_DATA "/decomposition_svd.txt");
  // Fixes the decimal point, whatever the global locale is.
  in.imbue(std::locale::classic());
  std::vector<SvdCase> cases;
  std::string name;
  int n, p;
  // A case is its name, n and p, then n * p elements row by row, then p values. Reading stops at
  // the first header that is incomplete, normally at the end of the file.
  while (in >> name >> n >> p) {
    SvdCase c{name, Matrix<double>(n, p), std::vector<double>(p)};
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < p; ++j) in >> c.a(i, j);
    for (double& s : c.sigma) in >> s;
    cases.push_back(std::move(c));
  }
  return cases;
}

// U^T diag(sigma) V^T, in long double.
template <class T>
Matrix<long double> recompose(const SquareMatrix<T>& U, const Vector<T>& sigma,
                              const SquareMatrix<T>& V) {
  // The left vectors are the rows of U and the right vectors the columns of V, hence U(k, i) but
  // V(j, k). Only the first p rows of U contribute, since there are p values. For the column {3,
  // 0, -4}, row 0 of U is {0.6, 0, -0.8}, and with the value 5 and V = 1 the column comes back.
  const int n = U.getSize1();
  const int p = V.getSize1();
  Matrix<long double> a(n, p);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < p; ++j) {
      long double sum = 0;
      for (int k = 0; k < p; ++k) sum += (long double)U(k, i) * sigma[k] * V(j, k);
      a(i, j) = sum;
    }
  return a;
}

// Checks the factorisation identities of one decomposition.
template <class T>
void expectDecomposes(const Matrix<T>& a, const std::string& name) {
  SCOPED_TRACE(name);
  SquareMatrix<T> U, V;
  const Vector<T> sigma = a.svd(&U, &V);
  // These three stop the check on failure, because recompose takes its loop bounds from U and V
  // and indexes sigma with them.
  ASSERT_EQ(sigma.getSize(), a.getSize2());
  ASSERT_EQ(U.getSize(), a.getSize1());
  ASSERT_EQ(V.getSize(), a.getSize2());
  // The floor of 1 keeps the bound from shrinking to nothing for a matrix of small norm.
  const long double scale = std::max(frobenius(a), 1.0L);
  EXPECT_LE(maxDifference(a, recompose(U, sigma, V)), tolerance<T>() * scale);
  EXPECT_LE(orthogonalityError(U), tolerance<T>());
  EXPECT_LE(orthogonalityError(V), tolerance<T>());
  for (int i = 0; i < sigma.getSize(); ++i) EXPECT_GE(sigma[i], T(0));
  // The values do not depend on whether the factors are accumulated.
  const Vector<T> alone = a.svd(nullptr, nullptr);
  EXPECT_TRUE(alone == sigma);
}

TEST(SvdFixtures, FactorsReproduceTheMatrixAndValuesAgreeWithNumpy) {
  const std::vector<SvdCase> cases = readSvdCases();
  // Guards against a missing or truncated data file, with which the loop would pass while testing
  // less.
  ASSERT_EQ(cases.size(), 12u);
  for (const SvdCase& c : cases) {
    expectDecomposes(c.a, c.name);
    Vector<double> sigma = c.a.svd(nullptr, nullptr);
    // svd does not order its values, so they are sorted increasingly and read from the back to
    // meet the decreasing reference: with three values, i = 0 reads index 2.
    sigma.sort();
    // The error is measured against the largest value, because rounding in the whole matrix sets
    // the absolute accuracy of the small ones too. front() needs a case with at least one column.
    const double largest = c.sigma.front();
    for (int i = 0; i < sigma.getSize(); ++i)
      EXPECT_NEAR(sigma[sigma.getSize() - 1 - i], c.sigma[i], 1e-12 * largest) << c.name;
  }
}

template <class T>
class SvdReal : public ::testing::Test {};
TYPED_TEST_SUITE(SvdReal, RealTypes);

TYPED_TEST(SvdReal, FactorsReproduceRandomMatrices) {
  using T = TypeParam;
  // No size has more columns than rows, as svd refuses such matrices.
  const int sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {3, 2}, {4, 4}, {9, 6}, {16, 16}};
  unsigned seed = 1;
  for (const auto& s : sizes) expectDecomposes(randomMatrix<T>(s[0], s[1], seed++), "random");
}

TYPED_TEST(SvdReal, DiagonalValuesComeInDiagonalOrderMadePositive) {
  using T = TypeParam;
  const Matrix<T> a = matrixOf<T>({{1, 0, 0}, {0, -3, 0}, {0, 0, 2}});
  SquareMatrix<T> U, V;
  const Vector<T> sigma = a.svd(&U, &V);
  // The values stay in diagonal order, unsorted, and the sign of -3 goes into a factor.
  EXPECT_TRUE(sigma == vectorOf<T>({1, 3, 2}));
  // With orthogonal factors A = U^T S V^T turns into U A V = S, which also checks that each vector
  // stands at the place of its value.
  EXPECT_LE(maxDifference(product(product(U, a), V),
                          matrixOf<long double>({{1, 0, 0}, {0, 3, 0}, {0, 0, 2}})),
            tolerance<T>());
}

TYPED_TEST(SvdReal, ZeroMatrixGivesZerosAndIdentities) {
  using T = TypeParam;
  Matrix<T> a(4, 3);
  a.fill(T(0));
  SquareMatrix<T> U, V;
  const Vector<T> sigma = a.svd(&U, &V);
  EXPECT_TRUE(sigma == vectorOf<T>({0, 0, 0}));
  // Exactly the identity: with nothing to eliminate, no reflection or rotation may leave rounding
  // behind.
  EXPECT_EQ(distanceFromIdentity(U), 0);
  EXPECT_EQ(distanceFromIdentity(V), 0);
}

TYPED_TEST(SvdReal, SingleColumnGivesItsNorm) {
  using T = TypeParam;
  const Matrix<T> a = matrixOf<T>({{3}, {0}, {-4}});
  SquareMatrix<T> U, V;
  const Vector<T> sigma = a.svd(&U, &V);
  ASSERT_EQ(sigma.getSize(), 1);
  // The norm is sqrt(9 + 16) = 5.
  EXPECT_NEAR(sigma[0], T(5), 5 * tolerance<T>());
  // V is exactly 1, not -1, which settles the sign of U: its first row is the column divided by 5.
  EXPECT_EQ(distanceFromIdentity(V), 0);
  EXPECT_NEAR(U(0, 0), T(0.6), tolerance<T>());
  EXPECT_NEAR(U(0, 1), T(0), tolerance<T>());
  EXPECT_NEAR(U(0, 2), T(-0.8), tolerance<T>());
}

TYPED_TEST(SvdReal, MatrixWithoutColumnsGivesNoValues) {
  using T = TypeParam;
  const Matrix<T> a(3, 0);
  SquareMatrix<T> U, V;
  EXPECT_EQ(a.svd(&U, &V).getSize(), 0);
  // U keeps its full order of 3 even though there is no value to go with it.
  EXPECT_EQ(U.getSize(), 3);
  EXPECT_EQ(distanceFromIdentity(U), 0);
  EXPECT_EQ(V.getSize(), 0);
}

TYPED_TEST(SvdReal, WideMatrixIsRefusedAndFactorsKept) {
  using T = TypeParam;
  const Matrix<T> a = matrixOf<T>({{1, 2, 3}, {4, 5, 6}});
  // The 7 is a marker: if the refused call resized or wrote U before checking the shape, the last
  // two checks would show it.
  SquareMatrix<T> U = squareOf<T>({{7}}), V;
  expectError<SizeError>([&] { a.svd(&U, &V); }, "Cannot perform svd of (n,p) matrix with p > n",
                         "Vector<T> Matrix<T>::svd(...) const");
  EXPECT_EQ(U.getSize(), 1);
  EXPECT_EQ(U(0, 0), T(7));
}

// Without the finiteness test the passes never end on such entries.
TYPED_TEST(SvdReal, NonFiniteElementsAreRefused) {
  using T = TypeParam;
  for (T bad : {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()}) {
    const Matrix<T> a = matrixOf<T>({{1, 2}, {3, (long double)bad}, {5, 6}});
    // The marker again shows that the factor is untouched by the refusal; only U is requested, so
    // V may be null.
    SquareMatrix<T> U = squareOf<T>({{7}});
    expectError<MathError>([&] { a.svd(&U, nullptr); }, "The matrix has non-finite elements",
                           "Vector<T> Matrix<T>::svd(...) const");
    EXPECT_EQ(U.getSize(), 1);
  }
}

template <class T>
class SvdRefused : public ::testing::Test {};
using NonRealTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int>;
TYPED_TEST_SUITE(SvdRefused, NonRealTypes);

TYPED_TEST(SvdRefused, DecompositionRefusesTheType) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  // The shape is one that svd refuses as well, so a TypeError here shows that the type is tested
  // before the size.
  const Matrix<T> wide(2, 3);
  expectError<TypeError>([&] { wide.svd(nullptr, nullptr); },
                         "Method not available for type '" + type + "'",
                         "Matrix<" + type + "> Matrix<" + type + ">::svd(...) const");
  Matrix<T> a(3, 2);
  expectError<TypeError>([&] { a.householderBidiag(nullptr, nullptr); },
                         "Method not available for type '" + type + "'",
                         "Matrix<" + type + "> Matrix<" + type + ">::householderBidiag(...) const");
}

// The error texts of a wrapped decomposition failure, which comes out as a plain Exception.
void expectWrapped(const std::function<void()>& call, const std::string& what,
                   const std::string& where, const std::string& caller) {
  try {
    call();
    ADD_FAILURE() << "no error thrown";
  } catch (const Exception& error) {
    // The handler would also accept a derived class, so the dynamic type is compared to make sure
    // that the error really comes out as the base class.
    EXPECT_EQ(typeid(error), typeid(Exception));
    EXPECT_EQ(error.getWhat(), what);
    EXPECT_EQ(error.getWhere(), where);
    // Frame 0 is the place where the error arose and frame 1 the method that wrapped it.
    EXPECT_EQ(error.callStack(), "[0] " + where + "\n[1] " + caller);
  }
}

TYPED_TEST(SvdRefused, PseudoInverseAndSolveRefuseTheType) {
  using T = TypeParam;
  const std::string type = typeName<T>;
  const Matrix<T> a(2, 2);
  const Vector<T> b(2);
  // For these two types pinverse() runs into the refusal of svd and wraps it; for the others it
  // refuses by itself, with a TypeError naming pinverse(). solve() wraps the svd refusal for all
  // of them.
  const bool wrapped = std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;
  const std::string what = "Method not available for type '" + type + "'";
  const std::string svdWhere = "Matrix<" + type + "> Matrix<" + type + ">::svd(...) const";
  if (wrapped)
    expectWrapped([&] { a.pinverse(); }, what, svdWhere, "Matrix<T> Matrix<T>::pinverse() const");
  else
    expectError<TypeError>([&] { a.pinverse(); }, what,
                           "Matrix<" + type + "> Matrix<" + type + ">::pinverse() const");
  expectWrapped([&] { a.solve(b); }, what, svdWhere, "Vector<T> Matrix<T>::solve(...) const");
}

// ---- pseudo-inverse and solving

TEST(PseudoInverse, SatisfiesThePenroseConditions) {
  const std::vector<SvdCase> cases = readSvdCases();
  for (const SvdCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix<double>& a = c.a;
    const Matrix<double> x = a.pinverse();
    ASSERT_EQ(x.getSize1(), a.getSize2());
    ASSERT_EQ(x.getSize2(), a.getSize1());
    // The error of A X grows with both norms, so their product is the scale. The triple products
    // below take one more norm, of the factor they are multiplied by.
    const long double scale = frobenius(a) * frobenius(x);
    const Matrix<long double> ax = product(a, x);
    const Matrix<long double> xa = product(x, a);
    // The four conditions in turn: A X A = A, X A X = X, and A X and X A both symmetric.
    EXPECT_LE(maxDifference(product(ax, a), a), 1e-11 * scale * frobenius(a));
    EXPECT_LE(maxDifference(product(xa, x), x), 1e-11 * scale * frobenius(x));
    EXPECT_LE(maxDifference(ax, transposed(ax)), 1e-11 * scale);
    EXPECT_LE(maxDifference(xa, transposed(xa)), 1e-11 * scale);
  }
}

TYPED_TEST(SvdReal, PseudoInverseOfARegularMatrixIsItsInverse) {
  using T = TypeParam;
  // The determinant is 4 * 5 - 1 * 2 = 18, so an ordinary inverse exists.
  const Matrix<T> a = matrixOf<T>({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});
  EXPECT_LE(distanceFromIdentity(product(a.pinverse(), a)), 10 * tolerance<T>());
  const Matrix<T> tall = randomMatrix<T>(7, 4, 11);
  // With more rows than columns only X A is the identity, of order 4; A X is merely a projection,
  // so the order of the factors matters.
  EXPECT_LE(distanceFromIdentity(product(tall.pinverse(), tall)), 10 * tolerance<T>());
}

TYPED_TEST(SvdReal, PseudoInverseDiscardsNullValues) {
  using T = TypeParam;
  // This matrix is its own pseudo-inverse: the value 1 is inverted, and the value 0 is dropped
  // where a division would give infinity.
  const Matrix<T> a = matrixOf<T>({{1, 0}, {0, 0}});
  EXPECT_LE(maxDifference(a.pinverse(), a), tolerance<T>());
  Matrix<T> zero(3, 2);
  zero.fill(T(0));
  const Matrix<T> x = zero.pinverse();
  EXPECT_EQ(x.getSize1(), 2);
  EXPECT_EQ(x.getSize2(), 3);
  EXPECT_EQ(maxDifference(x, transposed(zero)), 0);
  // With every value dropped, the solution is zero whatever the right-hand side.
  EXPECT_TRUE(zero.solve(vectorOf<T>({1, 2, 3})) == vectorOf<T>({0, 0}));
}

TYPED_TEST(SvdReal, SolveGivesTheLeastSquaresSolution) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(9, 4, 5);
  Vector<T> b(9);
  // Repeats -0.5, 0.5, 1.5. Nine equations in four unknowns generally leave a residual, so the
  // test looks at its direction, not its size.
  for (int i = 0; i < 9; ++i) b[i] = T(i % 3) - T(0.5);
  const Vector<T> x = a.solve(b);
  ASSERT_EQ(x.getSize(), 4);
  // The residual is orthogonal to the columns: A^T (A x - b) = 0.
  for (int j = 0; j < 4; ++j) {
    long double normal = 0;
    for (int i = 0; i < 9; ++i) {
      long double r = -(long double)b[i];
      for (int k = 0; k < 4; ++k) r += (long double)a(i, k) * x[k];
      normal += a(i, j) * r;
    }
    EXPECT_NEAR(double(normal), 0.0, double(100 * tolerance<T>()));
  }
}

TEST(Solve, RankDeficientSystemGivesTheMinimumNormSolution) {
  // Two equal columns: the minimum-norm solution splits the weight evenly.
  const Matrix<double> a = matrixOf<double>({{1, 1, 0}, {2, 2, 1}, {0, 0, 1}, {1, 1, 1}});
  // Every x with x0 + x1 = 2 and x2 = 1 solves the system exactly. {2, 0, 1} has norm sqrt(5),
  // while {1, 1, 1} has the smallest, sqrt(3).
  const Vector<double> x = a.solve(vectorOf<double>({2, 5, 1, 3}));
  EXPECT_NEAR(x[0], 1.0, 1e-12);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  EXPECT_NEAR(x[2], 1.0, 1e-12);
}

TEST(Solve, WrongRightHandSideSizeIsRefusedAlsoForAZeroMatrix) {
  Matrix<double> zero(3, 2);
  zero.fill(0.0);
  const Matrix<double> a = matrixOf<double>({{1, 2}, {3, 4}, {5, 7}});
  // The cast gives both pointers the same type, without which the list has no deducible element
  // type. The zero matrix matters because a solve that skipped null values before forming the
  // scalar product would miss the wrong size.
  for (const Matrix<double>* m : {&a, static_cast<const Matrix<double>*>(&zero)})
    expectError<SizeError>([&] { m->solve(Vector<double>(4)); },
                           "The two vectors have different sizes",
                           "T Vector<T>::scalarProduct(const Vector&) const");
}

TEST(PseudoInverse, WideMatrixFailureIsWrappedWithTheCaller) {
  const Matrix<double> a = matrixOf<double>({{1, 2, 3}, {4, 5, 6}});
  const std::string what = "Cannot perform svd of (n,p) matrix with p > n";
  const std::string where = "Vector<T> Matrix<T>::svd(...) const";
  expectWrapped([&] { a.pinverse(); }, what, where, "Matrix<T> Matrix<T>::pinverse() const");
  // The right-hand side matches the two rows, so the shape of the matrix is the only cause. Called
  // directly, svd reports this as a SizeError; through these callers it is a plain Exception.
  expectWrapped([&] { a.solve(vectorOf<double>({1, 2})); }, what, where,
                "Vector<T> Matrix<T>::solve(...) const");
}

}  // namespace

namespace {

TEST(PseudoInverse, MatrixWithoutColumns) {
  const Matrix<double> a(3, 0);
  const Matrix<double> x = a.pinverse();
  // The dimensions are exchanged even without elements, and solving gives one unknown per column,
  // so none.
  EXPECT_EQ(x.getSize1(), 0);
  EXPECT_EQ(x.getSize2(), 3);
  EXPECT_EQ(a.solve(Vector<double>(3)).getSize(), 0);
}

}  // namespace
