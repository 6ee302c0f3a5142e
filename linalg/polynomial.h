// A polynomial in n variables of total degree at most d, for float, double and long double:
// the coefficients of every monomial up to degree d in one vector, ordered by exponent tuple in
// decreasing lexicographic order (x1^d first, the constant last), and a prefix tree of the
// exponent tuples that locates a monomial and drives a nested Horner evaluation. With the
// least-squares fit over sample points through a Gram-Schmidt orthogonalised monomial basis.
// Copies are deep. eval writes scratch storage inside the polynomial: one thread at a time.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "linalg/qavelvector.h"

template <class T>
class Polynomial {
 public:
  // Degree 0 without variables: no coefficients.
  Polynomial();
  // The zero polynomial.
  Polynomial(int degree, int dimension);

  int getDegree() const { return degree; }
  int getDimension() const { return dimension; }
  // C(degree + dimension, dimension); 0 without variables.
  int numTerms() const;
  // Every change of shape rebuilds the tables; all three zero every coefficient.
  void reset(int degree, int dimension);
  void setDegree(int degree);
  void setDimension(int dimension);

  // The coefficient index of the monomial with these n exponents (0 without variables);
  // RangeError for a negative exponent or a total above the degree. The text form is the
  // exponents separated by commas, such as "2,0,1" (SizeError for another count).
  int locate(const int* exponents) const;
  int locate(const std::string& exponents) const;
  void setCoeff(const int* exponents, T value);
  void setCoeff(const std::string& exponents, T value);
  T getCoeff(const int* exponents) const;
  T getCoeff(const std::string& exponents) const;

  // The value at a point whose first n coordinates are the variables (SizeError for fewer).
  T eval(const Vector<T>& point) const;
  // The partial derivative in variable k + 1: degree d - 1 (0 stays 0), same variables.
  Polynomial derivative(int k) const;

  void operator*=(T factor);
  void operator/=(T divisor);
  Polynomial operator*(T factor) const;
  Polynomial operator/(T divisor) const;
  // Coefficient-wise; SizeError "Degree mismatch", then "Dimension mismatch".
  void operator+=(const Polynomial& other);
  void operator-=(const Polynomial& other);
  Polynomial operator+(const Polynomial& other) const;
  Polynomial operator-(const Polynomial& other) const;

  // The sum over the points of the product of the two values.
  T innerProduct(const Polynomial& other, const std::vector<Vector<T>>& points) const;
  // Title (or "Polynomial "), dimension, degree, number of terms and coefficients, a line each.
  void print(const std::string& title, std::ostream& stream) const;

  // The monomials of that degree and dimension, the constant first (basis[j] is the monomial
  // of coefficient index numTerms - 1 - j).
  static void buildBasis(int degree, int dimension, std::vector<Polynomial>& basis);
  // Modified Gram-Schmidt under the inner product over the points. Polynomials whose squared
  // norm is at most numTerms * epsilon stay in the result but are reported on standard error
  // and not projected on.
  static void gramSchmidt(const std::vector<Polynomial>& basis,
                          const std::vector<Vector<T>>& points, std::vector<Polynomial>& result);
  // This becomes the sum of the projections of the values on the orthogonal basis.
  void approximate(const std::vector<Polynomial>& basis, const std::vector<Vector<T>>& points,
                   const Vector<T>& values);
  // The least-squares fit of that degree: basis, orthogonalisation, projection.
  void approximate(const std::vector<Vector<T>>& points, const Vector<T>& values, int degree);

  // The table building and releasing steps of reset: create builds the tables of the current
  // shape with every coefficient 0; destroy empties them and makes the shape degree 0 without
  // variables.
  void create();
  void destroy();

 private:
  // Adds factor times other, coefficient by coefficient, after the shape checks.
  void addScaled(const Polynomial& other, T factor, const char* where);

  int degree;
  int dimension;
  Vector<T> coefficients;
  mutable Vector<T> work;
  // Per level l of the exponent tree (0 to n): the node count, each node's exponent of
  // variable l, and each node's first child on level l + 1 (on level n, its coefficient index).
  std::vector<int> nodeCount;
  std::vector<std::vector<int>> nodeExponent;
  std::vector<std::vector<int>> nodeIndex;
};
