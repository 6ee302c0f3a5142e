// Matrix element-wise arithmetic, comparison, products and scalar arithmetic.
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "linalg/qavelsquarematrix.h"
#include "tests/common/testing.h"
#include "tests/linalg/matrix_testing.h"

using namespace matrixtest;

namespace {

// Small pseudo-random values in [-range, range], the same on every run.
template <class T>
Matrix<T> randomMatrix(int n, int p, bool contiguous, std::uint32_t seed, int range = 50) {
  // Elements are drawn row by row from one sequence, so the same size, range and seed give the
  // same values in either storage mode, and a test can vary the mode without changing its data.
  Matrix<T> m(n, p, contiguous);
  std::uint32_t state = seed;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < p; ++j) {
      // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence well defined and identical
      // between runs.
      state = state * 1664525u + 1013904223u;
      // The shift leaves a 24-bit number, which fits a non-negative int, so the remainder cannot
      // be negative. With range 50 the remainder runs from 0 to 100 and the value from -50 to 50.
      const int value = int(state >> 8) % (2 * range + 1) - range;
      // Dividing by 7 gives the floating types fractions that mostly have no exact binary form, so
      // a result computed in another order or precision is likely to show up as a difference.
      m(i, j) = std::is_floating_point_v<T> ? T(value) / T(7) : as<T>(value);
    }
  return m;
}

// The product by the definition: the integers exactly in 64 bits, then reduced to T; bool as the
// "or" of "and"s; the floating types summing each element from zero in increasing k, in T.
template <class T>
Matrix<T> naiveProduct(const Matrix<T>& a, const Matrix<T>& b) {
  // The inner sizes must already agree, since nothing here checks them. When they are zero the
  // loops over k do not run and each element is false or zero, the value of an empty sum.
  Matrix<T> r(a.getSize1(), b.getSize2());
  for (int i = 0; i < a.getSize1(); ++i)
    for (int j = 0; j < b.getSize2(); ++j) {
      if constexpr (std::is_same_v<T, bool>) {
        bool any = false;
        for (int k = 0; k < a.getSize2(); ++k) any = any || (a(i, k) && b(k, j));
        r(i, j) = any;
      } else if constexpr (std::is_integral_v<T>) {
        // Converting a negative element to unsigned 64 bits keeps its value modulo 2^64, and sums
        // and products wrap there without undefined behaviour. The low bits are therefore right
        // for a narrower T: 200 * 1 + 100 * 1 = 300 becomes 44 in an unsigned char.
        unsigned long long sum = 0;
        for (int k = 0; k < a.getSize2(); ++k) sum += (unsigned long long)a(i, k) * (unsigned long long)b(k, j);
        r(i, j) = T(sum);
      } else {
        // The running sum stays in T and not in a wider type, because the tests compare floating
        // products for exact equality and extra precision would change the last bits.
        T sum = T(0);
        for (int k = 0; k < a.getSize2(); ++k) sum = sum + a(i, k) * b(k, j);
        r(i, j) = sum;
      }
    }
  return r;
}

// One element operation by its definition: wrapped through 64 bits for the integers, "or",
// "exclusive or" and "and" for bool.
template <class T>
T plus(T x, T y) {
  // For bool the sum is an int of 0, 1 or 2, and both 1 and 2 convert to true, which gives the
  // "or".
  return T(x + y);
}
template <class T>
T minus(T x, T y) {
  // On bool, inequality is the exclusive or: true minus true is false, and false minus true is
  // true.
  if constexpr (std::is_same_v<T, bool>)
    return x != y;
  else
    return T(x - y);
}
template <class T>
T times(T x, T y) {
  // The integer branch multiplies as unsigned 64-bit values, so a large product wraps instead of
  // overflowing a signed int. For short, 300 * 300 = 90000 comes back as 90000 - 65536 = 24464.
  if constexpr (std::is_floating_point_v<T>)
    return x * y;
  else
    return T((unsigned long long)x * (unsigned long long)y);
}

// The fixture holds no state. It exists to carry the element type, so that each typed test below
// is instantiated once per entry of ElementTypes.
template <class T>
class MatrixArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixArithmetic, ElementTypes);

const char* const dimensionsDiffer = "The dimensions of the two matrices differ";

TYPED_TEST(MatrixArithmetic, ElementWiseSizeMismatchNamesTheOperation) {
  using T = TypeParam;
  // The 3 by 2 operand has as many elements as the 2 by 3 matrix, so comparing element counts
  // would miss it. The 2 by 4 operand agrees in rows and differs only in columns.
  for (const Matrix<T>& other : {Matrix<T>(3, 2), Matrix<T>(2, 4)}) {
    Matrix<T> m = matrixOf<T>(2, 3, {1, 0, 1, 1, 1, 0});
    const Matrix<T> before = m;
    struct Case {
      std::function<void()> call;
      const char* where;
    };
    // The lambdas hold m and other by reference and run later, inside expectError, so they act on
    // the very matrix that is compared with its earlier copy afterwards.
    const Case cases[] = {
        {[&] { m + other; }, "Matrix<T> Matrix<T>::operator+(const Matrix&) const"},
        {[&] { m - other; }, "Matrix<T> Matrix<T>::operator-(const Matrix&) const"},
        {[&] { m += other; }, "void Matrix<T>::operator+=(const Matrix&)"},
        {[&] { m -= other; }, "void Matrix<T>::operator-=(const Matrix&)"},
        {[&] { m.pointwiseProduct(other); }, "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const"},
    };
    for (const Case& c : cases) expectError<SizeError>(c.call, dimensionsDiffer, c.where);
    // The in-place forms have to reject the operand before they write to any element.
    EXPECT_EQ(m, before);
  }
}

// A row resized on its own through operator[] no longer matches the other operand's row: the
// row operations report it, after the matrix-level check has passed.
TYPED_TEST(MatrixArithmetic, ARowResizedOnItsOwnMeetsTheRowCheck) {
  using T = TypeParam;
  Matrix<T> a = matrixOf<T>(2, 3, {1, 0, 1, 1, 1, 0});
  const Matrix<T> b = matrixOf<T>(2, 3, {0, 1, 1, 0, 0, 1});
  // Row 0 still has three elements on both sides, so the mismatch first appears at row 1, and the
  // expected message is the one about vectors, not the one about matrices.
  a[1].setSize(4);
  const char* what = "The two vectors have different sizes";
  struct Case {
    std::function<void()> call;
    const char* where;
  };
  const Case cases[] = {
      {[&] { a + b; }, "Vector Vector<T>::operator+(const Vector&) const"},
      {[&] { a - b; }, "Vector<T> Vector<T>::operator-(const Vector&) const"},
      {[&] { a += b; }, "void Vector<T>::operator+=(const Vector&)"},
      {[&] { a -= b; }, "void Vector<T>::operator-=(const Vector&)"},
  };
  for (const Case& c : cases) expectError<SizeError>(c.call, what, c.where);
}

// A row result of another length cannot be stored into a row view of a contiguous result.
TYPED_TEST(MatrixArithmetic, ALongerRowResultDoesNotFitAContiguousResult) {
  using T = TypeParam;
  Matrix<T> a = matrixOf<T>(2, 3, {1, 0, 1, 1, 1, 0}, true);
  T foreign[4] = {as<T>(1), as<T>(1), as<T>(0), as<T>(1)};
  // The row now refers to four elements in the local array, outside the matrix's own block, while
  // the matrix still counts three columns.
  a[1].setSize(4, foreign);
  Matrix<T> b = matrixOf<T>(2, 3, {0, 1, 1, 0, 0, 1});
  // b uses separate rows, so its second row can take a four-element copy. Both operands then agree
  // row by row, and the error can come only from storing four elements in a three-element row of
  // the contiguous result.
  b[1] = Vector<T>(a[1]);
  const char* what = "This is a shallow vector, cannot be resized without data";
  const char* where = "void Vector<T>::setSize(const int,T*)";
  // The list type is spelled out because the three lambdas have different types, from which a
  // plain braced list could not be deduced.
  for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
           [&] { a + b; }, [&] { a - b; }, [&] { -a; }})
    expectError<UsageError>(call, what, where);
}

// Every element-wise result against the element operation applied one element at a time.
TYPED_TEST(MatrixArithmetic, ElementWiseResultsTakeTheLeftOperandsMode) {
  using T = TypeParam;
  for (bool left : storageModes)
    for (bool right : storageModes) {
      // A range of 100 lets sums and differences reach 200 in size, beyond what a signed 8-bit
      // element holds, so wrapping is exercised for narrow types. The two seeds keep the operands
      // different.
      const Matrix<T> a = randomMatrix<T>(3, 4, left, 1, 100);
      const Matrix<T> b = randomMatrix<T>(3, 4, right, 2, 100);
      struct Case {
        Matrix<T> result;
        std::function<T(T, T)> element;
      };
      // The in-place operators need a target of their own. Both start as copies of a, so the
      // storage check below also requires that the copy keeps the mode of a.
      Matrix<T> sum = a, difference = a;
      sum += b;
      difference -= b;
      // Each result is paired with the scalar operation that defines it. Negation has one operand,
      // so its lambda ignores the second argument to fit the common signature.
      const Case cases[] = {
          {a + b, plus<T>},
          {a - b, minus<T>},
          {a.pointwiseProduct(b), times<T>},
          {-a, [](T x, T) { return T(-x); }},
          {sum, plus<T>},
          {difference, minus<T>},
      };
      for (const Case& c : cases) {
        EXPECT_TRUE(hasStorage(c.result, left));
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 4; ++j) EXPECT_EQ(c.result(i, j), c.element(a(i, j), b(i, j)));
      }
    }
}

// With the same object on both sides, an in-place operation reads elements it is also overwriting.
// The results must match those computed from an unchanged matrix.
TYPED_TEST(MatrixArithmetic, AnOperandMayBeTheMatrixItself) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(2, 3, true, 3);
  Matrix<T> m = a;
  m += m;
  EXPECT_EQ(m, a + a);
  // The addition has changed m, so it is restored before the subtraction is tried.
  m = a;
  m -= m;
  EXPECT_EQ(m, Matrix<T>(a - a));
  EXPECT_EQ(a - a, matrixOf<T>(2, 3, {0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.pointwiseProduct(a), a.pointwiseProduct(Matrix<T>(a)));
}

// Results without elements must still carry the right shape and storage mode. A 3 by 0 sum stays 3
// by 0 and does not collapse to 0 by 0.
TYPED_TEST(MatrixArithmetic, EmptyOperands) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> empty(0, 0, contiguous);
    for (const Matrix<T>& r : {empty + empty, empty - empty, empty.pointwiseProduct(empty), -empty}) {
      EXPECT_EQ(r.getSize(), sizes(0, 0));
      EXPECT_EQ(r.isOwner(), contiguous);
    }
    Matrix<T> m = empty;
    m += empty;
    m -= empty;
    EXPECT_EQ(m, empty);
  }
  EXPECT_EQ((Matrix<T>(3, 0) + Matrix<T>(3, 0)).getSize(), sizes(3, 0));
  EXPECT_EQ((Matrix<T>(0, 3) + Matrix<T>(0, 3)).getSize(), sizes(0, 3));
}

TYPED_TEST(MatrixArithmetic, EqualityComparesSizesAndElementsNotModes) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(3, 2, false, 4);
  Matrix<T> b(3, 2, true);
  b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  // Logical negation turns zero into one and anything else into zero, so the element changes for
  // every type. It is the last element, so a comparison that stops early would miss it.
  b(2, 1) = T(!b(2, 1));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  // There are no elements to compare here, so the sizes alone must decide.
  EXPECT_FALSE(Matrix<T>(0, 3) == Matrix<T>(0, 4));
  EXPECT_TRUE(Matrix<T>(0, 3) == Matrix<T>(0, 3, true));
  EXPECT_TRUE(Matrix<T>(0, 3) != Matrix<T>(3, 0));
}

// Results are reduced modulo the width of the type: 200 + 100 = 300 gives 44 in 8 bits, 5 - 10 =
// -5 gives 251, and 30000 + 30000 = 60000 gives 60000 - 65536 = -5536 in 16 bits.
TEST(MatrixArithmeticByType, ElementSemanticsWrapAndFollowTheType) {
  const Matrix<bool> t = matrixOf<bool>(1, 1, {1}), f = matrixOf<bool>(1, 1, {0});
  EXPECT_EQ(t + t, t);
  EXPECT_EQ(t - t, f);
  EXPECT_EQ(f - t, t);
  EXPECT_EQ(-t, t);
  EXPECT_EQ(t.pointwiseProduct(f), f);
  EXPECT_EQ(matrixOf<unsigned char>(1, 1, {200}) + matrixOf<unsigned char>(1, 1, {100}),
            matrixOf<unsigned char>(1, 1, {44}));
  EXPECT_EQ(matrixOf<unsigned char>(1, 1, {5}) - matrixOf<unsigned char>(1, 1, {10}),
            matrixOf<unsigned char>(1, 1, {251}));
  EXPECT_EQ(matrixOf<unsigned char>(1, 1, {16}).pointwiseProduct(matrixOf<unsigned char>(1, 1, {16})),
            matrixOf<unsigned char>(1, 1, {0}));
  EXPECT_EQ(-matrixOf<unsigned char>(1, 1, {1}), matrixOf<unsigned char>(1, 1, {255}));
  EXPECT_EQ(matrixOf<short>(1, 1, {30000}) + matrixOf<short>(1, 1, {30000}), matrixOf<short>(1, 1, {-5536}));
  EXPECT_EQ(matrixOf<short>(1, 1, {300}).pointwiseProduct(matrixOf<short>(1, 1, {300})),
            matrixOf<short>(1, 1, {24464}));
  // The value 32768 does not fit a 16-bit short and wraps back to -32768, so the smallest value is
  // its own negation.
  EXPECT_EQ(-matrixOf<short>(1, 1, {-32768}), matrixOf<short>(1, 1, {-32768}));
  EXPECT_EQ(matrixOf<int>(1, 1, {2147483647}) + matrixOf<int>(1, 1, {1}), matrixOf<int>(1, 1, {-2147483648.0L}));
  EXPECT_EQ(matrixOf<unsigned int>(1, 1, {0}) - matrixOf<unsigned int>(1, 1, {1}),
            matrixOf<unsigned int>(1, 1, {4294967295.0L}));
}

TEST(MatrixArithmeticByType, FloatingEqualityAndNegationFollowIeee) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Matrix<float> withNan = matrixOf<float>(1, 2, {1, 0});
  withNan(0, 0) = nan;
  // A NaN is unequal to itself, so comparing a matrix with itself must look at the elements and
  // may not answer true because the addresses match.
  EXPECT_FALSE(withNan == withNan);
  EXPECT_TRUE(withNan != withNan);
  EXPECT_TRUE(matrixOf<float>(1, 1, {0}) == matrixOf<float>(1, 1, {-0.0L}));
  // Negating positive zero gives negative zero. Computing 0 - x would give positive zero and fail
  // this check, although the two zeros compare equal.
  EXPECT_TRUE(std::signbit((-matrixOf<float>(1, 1, {0}))(0, 0)));
}

// Products.

const char* const notCompatible = "The dimensions of the two matrices are not compatible";

TYPED_TEST(MatrixArithmetic, ProductAgreesWithTheDefinitionInTheLeftOperandsMode) {
  using T = TypeParam;
  struct Shape {
    int n, m, p;
  };
  // The shapes cover a change of column count, a square, an inner size of one, a single-element
  // result and a larger product of 17 by 20 with 33 terms per element.
  for (const Shape& s : {Shape{2, 3, 4}, Shape{3, 3, 3}, Shape{7, 1, 5}, Shape{1, 9, 1}, Shape{17, 33, 20}})
    for (bool left : storageModes)
      for (bool right : storageModes) {
        const Matrix<T> a = randomMatrix<T>(s.n, s.m, left, 10 + s.n);
        const Matrix<T> b = randomMatrix<T>(s.m, s.p, right, 20 + s.p);
        const Matrix<T> r = a * b;
        // The equality is exact for the floating types too, so the product has to add its terms in
        // the same order and type as naiveProduct.
        EXPECT_EQ(r, naiveProduct(a, b));
        EXPECT_TRUE(hasStorage(r, left));
        Matrix<T> inPlace = a;
        // Where the column counts differ, the in-place product must also resize: a 2 by 3 matrix
        // times a 3 by 4 one becomes 2 by 4 and still keeps its storage mode.
        inPlace *= b;
        EXPECT_EQ(inPlace, r);
        EXPECT_TRUE(hasStorage(inPlace, left));
      }
}

// (A B)^T = B^T A^T term by term, in the same order of k.
TYPED_TEST(MatrixArithmetic, TransposeOfAProductIsTheProductOfTheTransposes) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    // The operands have opposite modes. Both sides add the same products in the same order, and
    // multiplication commutes, so the floating results can be compared exactly.
    const Matrix<T> a = randomMatrix<T>(6, 4, contiguous, 31), b = randomMatrix<T>(4, 5, !contiguous, 32);
    EXPECT_EQ((a * b).transpose(), b.transpose() * a.transpose());
  }
}

TYPED_TEST(MatrixArithmetic, ProductsOfEmptyShapes) {
  using T = TypeParam;
  // With an inner size of zero each element is an empty sum, so the 3 by 2 result must be filled
  // with zeros and not left unset.
  EXPECT_EQ(Matrix<T>(3, 0) * Matrix<T>(0, 2), matrixOf<T>(3, 2, {0, 0, 0, 0, 0, 0}));
  EXPECT_EQ((Matrix<T>(0, 4) * Matrix<T>(4, 2)).getSize(), sizes(0, 2));
  EXPECT_EQ((randomMatrix<T>(3, 4, false, 1) * Matrix<T>(4, 0)).getSize(), sizes(3, 0));
  EXPECT_EQ((Matrix<T>(0, 4) * Vector<T>(4)).getSize(), 0);
  EXPECT_EQ(Vector<T>().outerProduct(Vector<T>(4)).getSize(), sizes(0, 4));
  EXPECT_EQ(Vector<T>(3).outerProduct(Vector<T>()).getSize(), sizes(3, 0));
}

TYPED_TEST(MatrixArithmetic, ProductSizeErrorsLeaveTheOperandsUnchanged) {
  using T = TypeParam;
  Matrix<T> a = randomMatrix<T>(2, 3, false, 5);
  const Matrix<T> before = a;
  expectError<SizeError>([&] { a * a; }, notCompatible, "Matrix<T> Matrix<T>::operator*(const Matrix&) const");
  expectError<SizeError>([&] { a *= a; }, notCompatible, "void Matrix<T>::operator*=(const Matrix&)");
  // The matrix has three columns, so a vector of two elements cannot be multiplied by it.
  expectError<SizeError>([&] { a * Vector<T>(2); }, "Incompatible vector and matrix dimensions",
                         "Vector<T> Matrix<T>::operator*(const Vector<T>&)");
  EXPECT_EQ(a, before);
}

TYPED_TEST(MatrixArithmetic, InPlaceSquareProductKeepsTheBlock) {
  using T = TypeParam;
  Matrix<T> a = randomMatrix<T>(4, 4, true, 6);
  // The expected square is computed first, because the product below overwrites a, which is both
  // of its operands.
  const Matrix<T> square = naiveProduct(a, a);
  const T* block = a[0].data();
  a *= a;
  EXPECT_EQ(a, square);
  // The size does not change, so the result must end up in the original block, and pointers taken
  // to the elements before the product stay valid.
  EXPECT_EQ(a[0].data(), block);
  EXPECT_TRUE(hasStorage(a, true));
}

TYPED_TEST(MatrixArithmetic, MatrixTimesVectorAndOuterProductAgreeWithTheMatrixProduct) {
  using T = TypeParam;
  for (bool contiguous : storageModes) {
    const Matrix<T> a = randomMatrix<T>(5, 3, contiguous, 7);
    const Matrix<T> column = randomMatrix<T>(3, 1, false, 8);
    // The 3 by 1 column becomes a vector by way of its transpose, whose single row holds the same
    // three values. The expected matrix product is flattened the same way.
    const Vector<T> v = column.transpose().getRow(0);
    EXPECT_EQ(a * v, naiveProduct(a, column).transpose().getRow(0));
    const Vector<T> u = a.getColumn(1);
    const Matrix<T> outer = u.outerProduct(v);
    // The flag makes u a 5 by 1 column and v a 1 by 3 row, so the inner size is one and the
    // general product is the 5 by 3 outer product.
    EXPECT_EQ(outer, naiveProduct(Matrix<T>(u, false), Matrix<T>(v, true)));
    EXPECT_TRUE(hasStorage(outer, false));
  }
}

TEST(MatrixProductOrder, TermsAreAddedInIndexOrderInTheElementType) {
  const Matrix<float> row = matrixOf<float>(1, 3, {100000000, 1, -100000000});
  const Matrix<float> column = matrixOf<float>(3, 1, {1, 1, 1});
  // Neighbouring floats near 100000000 are 8 apart, so adding 1 is lost and subtracting 100000000
  // leaves 0. Summing in double, or adding the two large terms first, would give 1.
  EXPECT_EQ((row * column)(0, 0), 0.0f);
  EXPECT_EQ((row * vectorOf<float>({1, 1, 1}))[0], 0.0f);
  EXPECT_EQ((matrixOf<unsigned char>(1, 2, {200, 100}) * matrixOf<unsigned char>(2, 1, {1, 1}))(0, 0), 44);
  // Two true terms must combine by "or". An exclusive or would give false here.
  EXPECT_TRUE((matrixOf<bool>(1, 2, {1, 1}) * matrixOf<bool>(2, 1, {1, 1}))(0, 0));
}

TEST(MatrixProductOrder, InPlaceProductOfASquareMatrixMustStaySquare) {
  SquareMatrix<double> a(matrixOf<double>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 10}));
  const Matrix<double> before = a;
  // The product would be 3 by 2, a shape a square matrix refuses, and the refusal has to come
  // before any element is written.
  expectError<SizeError>([&] { a *= Matrix<double>(3, 2); }, "Arguments n and p have distinct values.",
                         "void SquareMatrix<T>::setSize(const int, const int)");
  EXPECT_EQ(a, before);
  a *= a;
  EXPECT_EQ(a, naiveProduct(before, before));
}

// Scalar arithmetic.

TYPED_TEST(MatrixArithmetic, ScalarOperatorsAgreeWithTheirInPlaceFormsAndKeepTheMode) {
  using T = TypeParam;
  // The scalar must not be zero, because the division case applies it to the integer types as
  // well.
  const T x = as<T>(3);
  for (bool contiguous : storageModes) {
    const Matrix<T> a = randomMatrix<T>(3, 2, contiguous, 9);
    struct Case {
      Matrix<T> result;
      std::function<void(Matrix<T>&)> inPlace;
      std::function<T(T)> element;
    };
    // Each row ties together the operator's result, the matching in-place form and the operation
    // on one element. The lambdas copy x, so they do not depend on its lifetime.
    const Case cases[] = {
        {a + x, [x](Matrix<T>& m) { m += x; }, [x](T e) { return plus(e, x); }},
        {a - x, [x](Matrix<T>& m) { m -= x; }, [x](T e) { return minus(e, x); }},
        {a * x, [x](Matrix<T>& m) { m *= x; }, [x](T e) { return times(e, x); }},
        {a / x, [x](Matrix<T>& m) { m /= x; }, [x](T e) { return T(e / x); }},
    };
    for (const Case& c : cases) {
      EXPECT_TRUE(hasStorage(c.result, contiguous));
      Matrix<T> m = a;
      const T* block = m[0].data();
      c.inPlace(m);
      EXPECT_EQ(m, c.result);
      // The in-place scalar forms must work on the existing elements, so the first row keeps its
      // address.
      EXPECT_EQ(m[0].data(), block);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(c.result(i, j), c.element(a(i, j)));
    }
  }
}

TEST(MatrixScalarArithmetic, ElementSemantics) {
  // 100 * 2 = 200 is reduced to 200 - 256 = -56.
  EXPECT_EQ(matrixOf<char>(1, 1, {100}) * char(2), matrixOf<char>(1, 1, {-56}));
  // Integer division truncates toward zero, so -3.5 becomes -3 and not -4.
  EXPECT_EQ(matrixOf<int>(1, 1, {-7}) / 2, matrixOf<int>(1, 1, {-3}));
  const Matrix<bool> m = matrixOf<bool>(1, 2, {1, 0});
  // Subtracting true flips a bool element, as an exclusive or with true does.
  EXPECT_EQ(m - true, matrixOf<bool>(1, 2, {0, 1}));
  EXPECT_EQ(m + true, matrixOf<bool>(1, 2, {1, 1}));
  EXPECT_EQ(m * false, matrixOf<bool>(1, 2, {0, 0}));
  EXPECT_EQ(m / true, m);
  // Floating division by zero is not an error: 2 gives plus infinity, -2 gives minus infinity, and
  // 0 gives NaN.
  const Matrix<float> q = matrixOf<float>(1, 3, {2, -2, 0}) / 0.0f;
  EXPECT_EQ(q(0, 0), std::numeric_limits<float>::infinity());
  EXPECT_EQ(q(0, 1), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(q(0, 2)));
}

}  // namespace
