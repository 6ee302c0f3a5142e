// The complex discrete Fourier transform of a signal held as split real and imaginary parts
// (two vectors, or two matrices of rows by columns), computed in place by FFTW in the
// precision of T (float, double, long double), without normalisation: forward then backward
// multiplies by the element count. Every call plans afresh with the estimate flag and frees
// its plan, so calls must not run on several threads at once. The object holds no state.
#pragma once

#include "linalg/qavelmatrix.h"
#include "linalg/qavelvector.h"

template <class T>
class FourierTransform {
 public:
  // X[k] = sum_j x[j] e^(sign 2 pi i jk / N) with the sign handed to FFTW unchanged; the two
  // parts must have the same shape (not checked here). Empty signals are left alone.
  void compute(Vector<T>& real, Vector<T>& imaginary, int sign) const;
  void compute(Matrix<T>& real, Matrix<T>& imaginary, int sign) const;

  // Sign -1, then +1; SizeError when the parts differ in shape.
  void computeForward(Vector<T>& real, Vector<T>& imaginary) const;
  void computeForward(Matrix<T>& real, Matrix<T>& imaginary) const;
  void computeBackward(Vector<T>& real, Vector<T>& imaginary) const;
  void computeBackward(Matrix<T>& real, Matrix<T>& imaginary) const;

  // Moves the zero frequency from the first element to the centre: out[k] = in[(k + ceil(N/2))
  // mod N] along each axis; ishift is the exact inverse. In place, by exchanges.
  void shift(Vector<T>& real, Vector<T>& imaginary) const;
  void shift(Matrix<T>& real, Matrix<T>& imaginary) const;
  void ishift(Vector<T>& real, Vector<T>& imaginary) const;
  void ishift(Matrix<T>& real, Matrix<T>& imaginary) const;

  // result = atan2(imaginary, real), and real^2 + imaginary^2, per element; the result is
  // resized to the parts' shape and may be one of them.
  void phaseAngle(Vector<T>& result, const Vector<T>& real, const Vector<T>& imaginary) const;
  void phaseAngle(Matrix<T>& result, const Matrix<T>& real, const Matrix<T>& imaginary) const;
  void powerSpectrum(Vector<T>& result, const Vector<T>& real, const Vector<T>& imaginary) const;
  void powerSpectrum(Matrix<T>& result, const Matrix<T>& real, const Matrix<T>& imaginary) const;
};
