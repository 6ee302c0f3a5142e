/*
 * Bridges split real and imaginary containers to the interleaved complex arrays of FFTW.
 * computeForward and computeBackward check the shapes and hand over to compute, which builds a
 * Transform that allocates and plans, copies the parts in, executes, and copies the result back
 * over the inputs. The shifts need no FFTW: they permute both parts by the same exchanges, along
 * rows and then columns for a matrix. Phase and power share one element-wise mapper that takes the
 * formula as an argument. No buffer or plan outlives its call.
 */
#include "linalg/fouriertransform.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include <fftw3.h>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// FFTW's interface in the precision of T.
template <class T>
struct Fftw;

// Token pasting forms the FFTW names of one precision: prefix fftwf turns prefix##_malloc into
// fftwf_malloc. Both plan overloads pass the same buffer as input and output, which makes the
// transform in place. FFTW_ESTIMATE chooses a plan by heuristics instead of timing trial runs.
#define VELLORA_FFTW(T, prefix)                                                            \
  template <>                                                                              \
  struct Fftw<T> {                                                                         \
    using Complex = prefix##_complex;                                                      \
    using Plan = prefix##_plan;                                                            \
    static Complex* allocate(std::size_t n) {                                              \
      return static_cast<Complex*>(prefix##_malloc(sizeof(Complex) * n));                  \
    }                                                                                      \
    static void release(Complex* buffer) { prefix##_free(buffer); }                        \
    static Plan plan(int n, Complex* buffer, int sign) {                                   \
      return prefix##_plan_dft_1d(n, buffer, buffer, sign, FFTW_ESTIMATE);                 \
    }                                                                                      \
    static Plan plan(int rows, int columns, Complex* buffer, int sign) {                   \
      return prefix##_plan_dft_2d(rows, columns, buffer, buffer, sign, FFTW_ESTIMATE);     \
    }                                                                                      \
    static void execute(Plan plan) { prefix##_execute(plan); }                             \
    static void destroy(Plan plan) { prefix##_destroy_plan(plan); }                        \
  };
// FFTW builds each precision as its own library, so the float and long double versions must be
// linked beside the double one.
VELLORA_FFTW(float, fftwf)
VELLORA_FFTW(double, fftw)
VELLORA_FFTW(long double, fftwl)
#undef VELLORA_FFTW

// One in-place transform: the buffer and plan of one call, released on the way out.
template <class T>
class Transform {
 public:
  using Complex = typename Fftw<T>::Complex;

  // Members initialise in declaration order, and each one uses the one before: count sizes the
  // buffer, and the plan is made for that buffer. Reordering the fields would read an
  // uninitialised value. The factors are widened before multiplying, so the product is not limited
  // to int. The one-dimensional case passes 1 for rows, so count equals columns.
  Transform(int rows, int columns, bool twoDimensional, int sign)
      : count(std::size_t(rows) * std::size_t(columns)), buffer(Fftw<T>::allocate(count)),
        plan(twoDimensional ? Fftw<T>::plan(rows, columns, buffer, sign)
                            : Fftw<T>::plan(columns, buffer, sign)) {}
  ~Transform() {
    // The plan refers to the buffer, so it is destroyed first.
    Fftw<T>::destroy(plan);
    Fftw<T>::release(buffer);
  }
  // A copy would hold the same buffer and plan, and both would be released twice.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Interleaves the two parts from element offset on, in FFTW's layout of real, then imaginary.
  // The loop bound comes from the real part alone, so the imaginary part must be at least as long,
  // and offset plus that length must not exceed count.
  void load(std::size_t offset, const Vector<T>& real, const Vector<T>& imaginary) {
    Complex* z = buffer + offset;
    for (int j = 0; j < real.getSize(); ++j) {
      z[j][0] = real[j];
      z[j][1] = imaginary[j];
    }
  }
  // The reverse of load under the same bounds; the vectors keep their size and only their elements
  // are overwritten.
  void store(std::size_t offset, Vector<T>& real, Vector<T>& imaginary) const {
    const Complex* z = buffer + offset;
    for (int j = 0; j < real.getSize(); ++j) {
      real[j] = z[j][0];
      imaginary[j] = z[j][1];
    }
  }
  // Replaces the buffer's contents by their transform, so it belongs between load and store.
  void execute() { Fftw<T>::execute(plan); }

 private:
  std::size_t count;
  Complex* buffer;
  typename Fftw<T>::Plan plan;
};

template <class T>
void checkSizes(const Vector<T>& real, const Vector<T>& imaginary, const char* where) {
  if (real.getSize() != imaginary.getSize())
    throwError<SizeError>(where, "Real and imaginary parts have different sizes");
}

// Both extents have to agree, not just the element count: 2 by 6 against 3 by 4 is rejected
// although each holds 12 elements.
template <class T>
void checkSizes(const Matrix<T>& real, const Matrix<T>& imaginary, const char* where) {
  if (real.getSize1() != imaginary.getSize1() || real.getSize2() != imaginary.getSize2())
    throwError<SizeError>(where, "Real and imaginary parts have different sizes");
}

// Reorders n places by exchanges so that out[k] = in[(k + ceil(n/2)) mod n] (forward) or
// in[(k + floor(n/2)) mod n]: the halves are exchanged, then for odd n the middle element
// is carried to the end or to the front.
template <class Exchange>
void exchangeHalves(int n, bool forward, Exchange exchange) {
  // For n = 5, half is 2 and upper is 3, so a b c d e becomes d e c a b after the first loop. For
  // even n no middle element remains, and both directions give the same result.
  const int half = n / 2;
  const int upper = n - half;
  for (int j = 0; j < half; ++j) exchange(j, j + upper);
  if (n % 2 == 0) return;
  // Continuing with n = 5, forward gives d e a c b, then d e a b c; the other direction gives d c
  // e a b, then c d e a b. Stepping through neighbours keeps the order of the elements passed
  // over, which one long exchange would not.
  if (forward)
    for (int i = half + 1; i < n; ++i) exchange(i - 1, i);
  else
    for (int i = half; i > 0; --i) exchange(i, i - 1);
}

// Both parts undergo identical exchanges, so the two components of a complex element stay at the
// same index.
template <class T>
void shiftVector(Vector<T>& real, Vector<T>& imaginary, bool forward) {
  exchangeHalves(real.getSize(), forward, [&](int i, int k) {
    std::swap(real[i], real[k]);
    std::swap(imaginary[i], imaginary[k]);
  });
}

// Whole rows trade places first, then the elements within each row. With rows a b and c d, the
// first step gives c d and a b, the second d c and b a.
template <class T>
void shiftMatrix(Matrix<T>& real, Matrix<T>& imaginary, bool forward) {
  exchangeHalves(real.getSize1(), forward, [&](int i, int k) {
    real[i].swap(real[k]);
    imaginary[i].swap(imaginary[k]);
  });
  for (int i = 0; i < real.getSize1(); ++i) shiftVector(real[i], imaginary[i], forward);
}

// result[k] = f(real[k], imaginary[k]); result may be one of the parts.
template <class T, class F>
void mapVector(Vector<T>& result, const Vector<T>& real, const Vector<T>& imaginary, F f) {
  result.setSize(real.getSize());
  // Both inputs at k are read before result[k] is written, and no later step reads index k again;
  // this is what lets result overwrite one of its inputs.
  for (int k = 0; k < real.getSize(); ++k) result[k] = f(real[k], imaginary[k]);
}

template <class T, class F>
void mapMatrix(Matrix<T>& result, const Matrix<T>& real, const Matrix<T>& imaginary, F f) {
  // The matrix takes its shape before the loop because result[i] must exist when mapVector
  // receives it.
  result.setSize(real.getSize1(), real.getSize2(), false);
  for (int i = 0; i < real.getSize1(); ++i) mapVector(result[i], real[i], imaginary[i], f);
}

// The signs of both arguments select the quadrant, so the angle lies between -pi and pi: real -1
// with imaginary 1 gives 3 pi / 4, where the arctangent of the quotient would give -pi / 4.
template <class T>
T phase(T real, T imaginary) {
  return std::atan2(imaginary, real);
}

// The squared magnitude, with no root and no division by the element count: 3 and 4 give 25.
template <class T>
T power(T real, T imaginary) {
  return real * real + imaginary * imaginary;
}

// Function names reported with a size error; the vector and matrix overloads share one text.
const char* const forwardWhere = "void FourierTransform<T>::computeForward(...) const";
const char* const backwardWhere = "void FourierTransform<T>::computeBackward(...) const";
const char* const shiftWhere = "void FourierTransform<T>::shift(...) const";
const char* const ishiftWhere = "void FourierTransform<T>::ishift(...) const";
const char* const phaseWhere = "void FourierTransform<T>::phaseAngle(...) const";
const char* const powerWhere = "void FourierTransform<T>::powerSpectrum(...) const";

}  // namespace

template <class T>
void FourierTransform<T>::compute(Vector<T>& real, Vector<T>& imaginary, int sign) const {
  // FFTW needs positive lengths, so an empty signal returns before a plan is requested.
  if (real.getSize() <= 0) return;
  Transform<T> transform(1, real.getSize(), false, sign);
  transform.load(0, real, imaginary);
  transform.execute();
  transform.store(0, real, imaginary);
}

template <class T>
void FourierTransform<T>::compute(Matrix<T>& real, Matrix<T>& imaginary, int sign) const {
  const int rows = real.getSize1();
  const int columns = real.getSize2();
  if (rows <= 0 || columns <= 0) return;
  Transform<T> transform(rows, columns, true, sign);
  // Rows are packed end to end because FFTW's two-dimensional plan expects row-major order:
  // element (i, j) lands at i * columns + j, so with 3 columns row 2 starts at 6. The store loop
  // must use the same offsets.
  for (int i = 0; i < rows; ++i) transform.load(std::size_t(i) * columns, real[i], imaginary[i]);
  transform.execute();
  for (int i = 0; i < rows; ++i) transform.store(std::size_t(i) * columns, real[i], imaginary[i]);
}

template <class T>
void FourierTransform<T>::computeForward(Vector<T>& real, Vector<T>& imaginary) const {
  checkSizes(real, imaginary, forwardWhere);
  compute(real, imaginary, FFTW_FORWARD);
}

template <class T>
void FourierTransform<T>::computeForward(Matrix<T>& real, Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, forwardWhere);
  compute(real, imaginary, FFTW_FORWARD);
}

// Restores the input of computeForward only up to the element count: 1 0 0 0 goes forward to 1 1 1
// 1 and comes back as 4 0 0 0, so a caller wanting the original divides by 4.
template <class T>
void FourierTransform<T>::computeBackward(Vector<T>& real, Vector<T>& imaginary) const {
  checkSizes(real, imaginary, backwardWhere);
  compute(real, imaginary, FFTW_BACKWARD);
}

template <class T>
void FourierTransform<T>::computeBackward(Matrix<T>& real, Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, backwardWhere);
  compute(real, imaginary, FFTW_BACKWARD);
}

// For 4 elements, the frequency order 0 1 -2 -1 becomes -2 -1 0 1.
template <class T>
void FourierTransform<T>::shift(Vector<T>& real, Vector<T>& imaginary) const {
  checkSizes(real, imaginary, shiftWhere);
  shiftVector(real, imaginary, true);
}

template <class T>
void FourierTransform<T>::shift(Matrix<T>& real, Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, shiftWhere);
  shiftMatrix(real, imaginary, true);
}

// Differs from shift only along axes of odd length, where applying shift twice would not restore
// the input.
template <class T>
void FourierTransform<T>::ishift(Vector<T>& real, Vector<T>& imaginary) const {
  checkSizes(real, imaginary, ishiftWhere);
  shiftVector(real, imaginary, false);
}

template <class T>
void FourierTransform<T>::ishift(Matrix<T>& real, Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, ishiftWhere);
  shiftMatrix(real, imaginary, false);
}

template <class T>
void FourierTransform<T>::phaseAngle(Vector<T>& result, const Vector<T>& real,
                                 const Vector<T>& imaginary) const {
  checkSizes(real, imaginary, phaseWhere);
  mapVector(result, real, imaginary, phase<T>);
}

template <class T>
void FourierTransform<T>::phaseAngle(Matrix<T>& result, const Matrix<T>& real,
                                 const Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, phaseWhere);
  mapMatrix(result, real, imaginary, phase<T>);
}

template <class T>
void FourierTransform<T>::powerSpectrum(Vector<T>& result, const Vector<T>& real,
                                 const Vector<T>& imaginary) const {
  checkSizes(real, imaginary, powerWhere);
  mapVector(result, real, imaginary, power<T>);
}

template <class T>
void FourierTransform<T>::powerSpectrum(Matrix<T>& result, const Matrix<T>& real,
                                 const Matrix<T>& imaginary) const {
  checkSizes(real, imaginary, powerWhere);
  mapMatrix(result, real, imaginary, power<T>);
}

// The member definitions live in this source file, so other translation units can link only
// against the types instantiated here. A further type would also need its own Fftw specialisation.
template class FourierTransform<float>;
template class FourierTransform<double>;
template class FourierTransform<long double>;
