/*
 * Stores a polynomial in several variables as a flat coefficient vector, indexed through a
 * level-by-level tree of exponents. reset validates a shape and create derives the tree from it;
 * locate, eval and derivative walk these tables, which must therefore match the current degree and
 * dimension. Sums and differences work on the coefficients alone and need equal shapes. Fitting
 * runs buildBasis, gramSchmidt and the projecting approximate in that order, the last relying on a
 * basis that is orthogonal over the same points.
 */
#include "linalg/polynomial.h"

#include <cmath>
#include <iostream>
#include <type_traits>

#include "core/numberformat.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

const char* const gramSchmidtWhere = "void Polynomial<T>::gramSchmidt(...)";
const char* const approximateWhere =
    "void Polynomial<T>::approximate(const vector<Polynomial>&,const vector<Vector<T> >&,const "
    "Vector<T>&)";

// Coefficients are printed widened to at least double.
template <class T>
auto printable(T value) {
  // The branch not taken is discarded at compile time, so auto deduces one return type per T:
  // double for float and double, long double for long double.
  if constexpr (std::is_same_v<T, float>)
    return double(value);
  else
    return value;
}

// The comma-separated exponents of the text form, empty pieces dropped.
std::vector<int> exponentsOf(const std::string& text) {
  std::vector<int> exponents;
  std::size_t start = 0;
  // After the last piece start lies one past the size, which ends the loop: "2,0" has pieces at 0
  // and 2, then start is 4 against a size of 3. A text such as "2,,1" yields two exponents, not
  // three.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      int value = 0;
      bool inRange = true;
      parseNumber(text.substr(start, end - start).c_str(), value, inRange);
      exponents.push_back(value);
    }
    start = end + 1;
  }
  return exponents;
}

}  // namespace

template <class T>
Polynomial<T>::Polynomial() : degree(0), dimension(0) {}

// Delegating first gives degree and dimension their values, which reset compares with the
// requested shape.
template <class T>
Polynomial<T>::Polynomial(int degree, int dimension) : Polynomial() {
  reset(degree, dimension);
}

template <class T>
int Polynomial<T>::numTerms() const {
  // nodeCount is empty without variables, so the test must come before the lookup.
  return dimension > 0 ? nodeCount[dimension] : 0;
}

template <class T>
void Polynomial<T>::reset(int newDegree, int newDimension) {
  // Checked before anything changes, so a rejected shape leaves the polynomial as it was.
  if (newDegree < 0 || newDimension < 0)
    throwError<SizeError>("void Polynomial<T>::reset(const int, const int)",
                          "Negative degree or number of variables");
  // The tables depend on the shape alone, so an unchanged shape only needs its coefficients
  // cleared.
  if (newDegree == degree && newDimension == dimension) {
    coefficients.fill(T(0));
    return;
  }
  // destroy sets the stored shape to 0 and 0, so the new one is assigned after it and before
  // create reads it.
  destroy();
  degree = newDegree;
  dimension = newDimension;
  create();
}

template <class T>
void Polynomial<T>::setDegree(int newDegree) {
  reset(newDegree, dimension);
}

template <class T>
void Polynomial<T>::setDimension(int newDimension) {
  reset(degree, newDimension);
}

template <class T>
void Polynomial<T>::create() {
  if (dimension == 0) return;
  // nodeCount[l] is the number of exponent tuples of the first l variables with sum at most
  // degree, C(degree + l, l). Each follows from the one before, and the division is exact when it
  // comes after the multiplication: degree 2 in 3 variables gives 1, 3, 6, 10.
  nodeCount.assign(dimension + 1, 1);
  for (int l = 0; l < dimension; ++l)
    nodeCount[l + 1] = int((long long)(degree + l + 1) * nodeCount[l] / (l + 1));
  coefficients.setSize(nodeCount[dimension]);
  coefficients.fill(T(0));
  nodeExponent.assign(dimension + 1, {});
  nodeIndex.assign(dimension + 1, {});
  nodeExponent[0] = {0};
  nodeIndex[0] = {0};
  // The exponent sum of each node's prefix on the current level.
  std::vector<int> sums{0}, childSums;
  // For degree 2 in 2 variables, level 1 holds exponents 2 1 0 and level 2 holds 0, 1 0, 2 1 0
  // under them. nodeIndex[1] is then 0 1 3, and the coefficients belong to x^2, xy, x, y^2, y, 1.
  for (int l = 1; l <= dimension; ++l) {
    nodeExponent[l].resize(nodeCount[l]);
    nodeIndex[l].resize(nodeCount[l]);
    childSums.resize(nodeCount[l]);
    int child = 0;
    for (int p = 0; p < nodeCount[l - 1]; ++p) {
      nodeIndex[l - 1][p] = child;
      // Each node gets at least one child, and its children's exponents fall by one down to 0. The
      // scans in eval and locate depend on both properties.
      for (int e = degree - sums[p]; e >= 0; --e, ++child) {
        nodeExponent[l][child] = e;
        childSums[child] = sums[p] + e;
      }
    }
    sums.swap(childSums);
  }
  for (int p = 0; p < nodeCount[dimension]; ++p) nodeIndex[dimension][p] = p;
}

template <class T>
void Polynomial<T>::destroy() {
  coefficients.setSize(0);
  work.setSize(0);
  nodeCount.clear();
  nodeExponent.clear();
  nodeIndex.clear();
  degree = 0;
  dimension = 0;
}

template <class T>
int Polynomial<T>::locate(const int* exponents) const {
  int total = 0;
  // The whole tuple is validated before the walk, because the search below stops only at a match.
  // Comparing with the remaining degree, instead of adding first, keeps a huge exponent from
  // overflowing the sum.
  for (int l = 0; l < dimension; ++l) {
    if (exponents[l] < 0 || exponents[l] > degree - total)
      throwError<RangeError>("int Polynomial<T>::locate(const int*) const",
                             "Exponent out of range");
    total += exponents[l];
  }
  int p = 0;
  // Goes to the first child, then along the siblings to the wanted exponent. With degree 2 and
  // exponents 0,1, level 1 ends at node 2, whose children start at 3; one step on reaches exponent
  // 1 at index 4, the coefficient of y.
  for (int l = 0; l < dimension; ++l) {
    p = nodeIndex[l][p];
    while (nodeExponent[l + 1][p] != exponents[l]) ++p;
  }
  return p;
}

template <class T>
int Polynomial<T>::locate(const std::string& text) const {
  const std::vector<int> exponents = exponentsOf(text);
  // The pointer overload reads exactly dimension entries, so the count must agree before the array
  // is passed on.
  if (int(exponents.size()) != dimension)
    throwError<SizeError>("int Polynomial<T>::locate(const string&) const",
                          "Number of exponents differs from the number of variables");
  return locate(exponents.data());
}

template <class T>
void Polynomial<T>::setCoeff(const int* exponents, T value) {
  // Without variables locate would return 0, but the coefficient vector is empty, so the write is
  // refused beforehand.
  if (dimension == 0)
    throwError<RangeError>("void Polynomial<T>::setCoeff(const int*, const T)",
                           "A polynomial without variables has no coefficients");
  coefficients[locate(exponents)] = value;
}

template <class T>
void Polynomial<T>::setCoeff(const std::string& exponents, T value) {
  if (dimension == 0)
    throwError<RangeError>("void Polynomial<T>::setCoeff(const string&, const T)",
                           "A polynomial without variables has no coefficients");
  coefficients[locate(exponents)] = value;
}

template <class T>
T Polynomial<T>::getCoeff(const int* exponents) const {
  // Without variables the answer is 0 and the exponents are not examined.
  return dimension == 0 ? T(0) : coefficients[locate(exponents)];
}

template <class T>
T Polynomial<T>::getCoeff(const std::string& exponents) const {
  return dimension == 0 ? T(0) : coefficients[locate(exponents)];
}

template <class T>
T Polynomial<T>::eval(const Vector<T>& point) const {
  if (point.getSize() < dimension)
    throwError<SizeError>("T Polynomial<T>::eval(const Vector<T>&) const",
                          "The point has fewer coordinates than the polynomial has variables");
  if (dimension == 0) return T(0);
  // The folding below overwrites entries, so it runs on a copy that leaves the coefficients
  // intact.
  work = coefficients;
  // Horner's rule in variable l for each group of siblings on level l, whose exponents run
  // from the largest down to 0; the group's value replaces its parent's entry.
  for (int l = dimension; l >= 1; --l) {
    const T v = point[l - 1];
    const std::vector<int>& exponent = nodeExponent[l];
    int i = 0;
    for (int g = 0; g < nodeCount[l - 1]; ++g, ++i) {
      T w = work[i];
      while (exponent[i] != 0) w = w * v + work[++i];
      // Groups are never empty, so g does not exceed i and the write cannot destroy an entry still
      // to be read.
      work[g] = w;
    }
  }
  return work[0];
}

template <class T>
Polynomial<T> Polynomial<T>::derivative(int k) const {
  if (k < 0 || k >= dimension)
    throwError<RangeError>("Polynomial<T> Polynomial<T>::derivative(const int) const",
                           "Index of derivation out of range");
  // A constant needs its own case, since degree - 1 would be negative and reset would throw.
  if (degree == 0) return Polynomial(0, dimension);
  Polynomial result(degree - 1, dimension);
  int q = 0;
  // The monomials below a node of level k + 1 with exponent e > 0 are consecutive; in
  // coefficient order, they lowered by one in variable k + 1 are the monomials of degree d - 1.
  for (int p = 0; p < nodeCount[k + 1]; ++p) {
    const int e = nodeExponent[k + 1][p];
    // Monomials without this variable vanish. Skipping them also ensures that node p + 1 exists
    // below, because a sibling with exponent e - 1 follows every node with e > 0.
    if (e == 0) continue;
    int first = p, last = p + 1;
    if (k + 1 < dimension) {
      first = nodeIndex[k + 1][p];
      // The range from first to last is half-open, and following first children down the levels
      // turns it into a range of coefficients. For degree 2 in x and y with k = 0, node 1
      // (exponent 1) covers indices 1 and 2: xy and x become y and 1.
      last = nodeIndex[k + 1][p + 1];
      for (int m = k + 2; m <= dimension; ++m) {
        first = nodeIndex[m][first];
        last = nodeIndex[m][last];
      }
    }
    for (int c = first; c < last; ++c) result.coefficients[q++] = coefficients[c] * T(e);
  }
  return result;
}

template <class T>
void Polynomial<T>::operator*=(T factor) {
  for (int c = 0; c < coefficients.getSize(); ++c) coefficients[c] *= factor;
}

template <class T>
void Polynomial<T>::operator/=(T divisor) {
  for (int c = 0; c < coefficients.getSize(); ++c) coefficients[c] /= divisor;
}

template <class T>
Polynomial<T> Polynomial<T>::operator*(T factor) const {
  Polynomial result(*this);
  result *= factor;
  return result;
}

template <class T>
Polynomial<T> Polynomial<T>::operator/(T divisor) const {
  Polynomial result(*this);
  result /= divisor;
  return result;
}

// The caller passes its own name as where, so a shape error reports the public operator. Passing
// the polynomial itself as other works too, since each coefficient is read before it is updated.
template <class T>
void Polynomial<T>::addScaled(const Polynomial& other, T factor, const char* where) {
  if (other.degree != degree) throwError<SizeError>(where, "Degree mismatch");
  if (other.dimension != dimension) throwError<SizeError>(where, "Dimension mismatch");
  for (int c = 0; c < coefficients.getSize(); ++c)
    coefficients[c] += factor * other.coefficients[c];
}

template <class T>
void Polynomial<T>::operator+=(const Polynomial& other) {
  addScaled(other, T(1), "void Polynomial<T>::operator+=(const Polynomial&)");
}

template <class T>
void Polynomial<T>::operator-=(const Polynomial& other) {
  addScaled(other, T(-1), "void Polynomial<T>::operator-=(const Polynomial&)");
}

template <class T>
Polynomial<T> Polynomial<T>::operator+(const Polynomial& other) const {
  Polynomial result(*this);
  result.addScaled(other, T(1), "Polynomial<T> Polynomial<T>::operator+(const Polynomial&) const");
  return result;
}

template <class T>
Polynomial<T> Polynomial<T>::operator-(const Polynomial& other) const {
  Polynomial result(*this);
  result.addScaled(other, T(-1), "Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const");
  return result;
}

template <class T>
T Polynomial<T>::innerProduct(const Polynomial& other, const std::vector<Vector<T>>& points) const {
  T sum = 0;
  for (const Vector<T>& point : points) {
    const T value = eval(point);
    // For the product of a polynomial with itself, the value already computed is reused instead of
    // evaluating twice.
    sum += value * (&other == this ? value : other.eval(point));
  }
  return sum;
}

template <class T>
void Polynomial<T>::print(const std::string& title, std::ostream& stream) const {
  stream << (title.empty() ? "Polynomial " : title) << std::endl;
  stream << "  Dimension " << dimension << std::endl;
  stream << "  Degree    " << degree << std::endl;
  stream << "  Terms     " << numTerms() << std::endl;
  stream << "  Coeffs    ";
  for (int c = 0; c < coefficients.getSize(); ++c) stream << printable(coefficients[c]) << ' ';
  stream << std::endl;
}

template <class T>
void Polynomial<T>::buildBasis(int degree, int dimension, std::vector<Polynomial>& basis) {
  const Polynomial zero(degree, dimension);
  const int m = zero.numTerms();
  basis.resize(m);
  for (int j = 0; j < m; ++j) {
    basis[j] = zero;
    // The constant has the last coefficient index, so counting down puts it first. For degree 2 in
    // x and y the basis is 1, y, y^2, x, xy, x^2; without variables it is empty.
    basis[j].coefficients[m - 1 - j] = T(1);
  }
}

template <class T>
void Polynomial<T>::gramSchmidt(const std::vector<Polynomial>& basis,
                                const std::vector<Vector<T>>& points,
                                std::vector<Polynomial>& result) {
  if (basis.empty()) {
    result.clear();
    return;
  }
  // Shapes are compared before result is touched, because the reduction below subtracts
  // coefficients index by index.
  for (std::size_t j = 1; j < basis.size(); ++j) {
    if (basis[j].degree != basis[0].degree) throwError<SizeError>(gramSchmidtWhere, "Degree mismatch");
    if (basis[j].dimension != basis[0].dimension)
      throwError<SizeError>(gramSchmidtWhere, "Dimension mismatch");
  }
  if (!points.empty()) {
    for (std::size_t k = 1; k < points.size(); ++k)
      if (points[k].getSize() != points[0].getSize())
        throwError<SizeError>(gramSchmidtWhere, "Size mismatch");
    if (basis[0].dimension != points[0].getSize())
      throwError<SizeError>(gramSchmidtWhere, "Dimension mismatch");
  }

  const int m = int(basis.size());
  const std::size_t n = points.size();
  // An absolute threshold for squared norms, growing with the number of basis polynomials.
  const T tolerance = T(m) * Vector<T>::epsilon();
  std::vector<T> norms(m, T(0));
  // values[r * n + k]: result polynomial r at point k, reduced along with its coefficients.
  std::vector<T> values(std::size_t(m) * n);
  result.resize(m);
  int discarded = 0;
  try {
    for (int r = 0; r < m; ++r) {
      result[r] = basis[r];
      T* valuesR = values.data() + r * n;
      for (std::size_t k = 0; k < n; ++k) valuesR[k] = result[r].eval(points[k]);
      for (int i = 0; i < r; ++i) {
        // A direction with a negligible norm is skipped, as dividing by it would blow up rounding
        // errors. The negated comparison skips a NaN norm as well.
        if (!(norms[i] > tolerance)) continue;
        const T* valuesI = values.data() + i * n;
        T s = 0;
        // The product uses the values already reduced by earlier directions, which is what makes
        // this the modified variant. Over the points 0, 1, 2 with basis 1 and x, s is 3 and
        // norms[0] is 3, so x becomes x - 1 with values -1, 0, 1.
        for (std::size_t k = 0; k < n; ++k) s += valuesR[k] * valuesI[k];
        const T c = s / norms[i];
        for (int t = 0; t < result[r].coefficients.getSize(); ++t)
          result[r].coefficients[t] -= c * result[i].coefficients[t];
        // Applying the same combination to the cached values keeps them in step with the
        // coefficients and avoids evaluating the polynomial again.
        for (std::size_t k = 0; k < n; ++k) valuesR[k] -= c * valuesI[k];
      }
      for (std::size_t k = 0; k < n; ++k) norms[r] += valuesR[k] * valuesR[k];
      // A polynomial that depends on earlier ones over these points ends up here with a norm near
      // 0. With no points at all, every norm is 0 and the whole basis is counted.
      if (norms[r] <= tolerance) ++discarded;
    }
  } catch (Exception& error) {
    error.addCall(gramSchmidtWhere);
    throw Exception(error);
  }
  if (discarded > 0) {
    std::cerr << "Polynomial<T>::gramSchmidt(...): warning: " << discarded
              << " polynomial(s) discarded." << std::endl;
    std::cerr << "epsilon = " << printable(tolerance) << std::endl;
  }
}

template <class T>
void Polynomial<T>::approximate(const std::vector<Polynomial>& basis,
                                const std::vector<Vector<T>>& points, const Vector<T>& values) {
  if (values.getSize() != int(points.size()))
    throwError<SizeError>(approximateWhere, "Sizes of input vectors x and y differ.");
  if (basis.empty()) throwError<SizeError>(approximateWhere, "The basis is empty");
  // Takes over the shape of the basis and starts from the zero polynomial, to which the
  // projections are added.
  reset(basis[0].degree, basis[0].dimension);
  const T tolerance = T(numTerms()) * Vector<T>::epsilon();
  // In an orthogonal basis each factor py / pp is independent of the others. For values 1, 3, 5 at
  // 0, 1, 2 with basis 1 and x - 1, the factors are 9 / 3 = 3 and 4 / 2 = 2, and the sum is 2x +
  // 1.
  for (int c = int(basis.size()) - 1; c >= 0; --c) {
    T pp = 0, py = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const T b = basis[c].eval(points[k]);
      pp += b * b;
      py += values[int(k)] * b;
    }
    // Leaves out the members whose squared norm is negligible, which gramSchmidt keeps in its
    // result; dividing by such a norm would swamp the fit.
    if (std::abs(pp) > tolerance)
      addScaled(basis[c], py / pp, "void Polynomial<T>::operator+=(const Polynomial&)");
  }
}

// The first point fixes the number of variables, and gramSchmidt rejects points of another size.
// With fewer distinct points than monomials, the surplus basis members reduce to almost nothing
// over the points and are left out of the projection. The number of values is compared with the
// number of points only in the last step.
template <class T>
void Polynomial<T>::approximate(const std::vector<Vector<T>>& points, const Vector<T>& values,
                                int fitDegree) {
  if (points.empty())
    throwError<SizeError>(
        "void Polynomial<T>::approximate(const vector<Vector<T> >&,const Vector<T>&,const int)",
        "No points to fit");
  std::vector<Polynomial> basis, orthogonal;
  buildBasis(fitDegree, points[0].getSize(), basis);
  gramSchmidt(basis, points, orthogonal);
  approximate(orthogonal, points, values);
}

// The definitions are in this source file, so only these instantiations are available to other
// translation units.
template class Polynomial<float>;
template class Polynomial<double>;
template class Polynomial<long double>;
