// Scalar helpers shared by every layer: rounding to whole numbers and to multiples of a step,
// squares, machine epsilon, powers of two, factorials, angle conversion, Poisson probability.
// A scope for static functions only; all are pure and thread-safe.
#pragma once

template <class T>
class Vector;
template <class T>
class Matrix;
template <class T>
class SquareMatrix;

class Maths {
 public:
  Maths() = delete;

  static bool isPowerOfTwo(int n);
  // The smallest power of two not less than n (1 for n <= 1); RangeError above 2^30.
  static int nextPowerOfTwo(int n);

  // ln(n!) summed in single precision; 0 for n <= 1.
  static float logFactorial(int n);
  // n! exactly, 1 for n <= 1; RangeError beyond 12, where it leaves the int range.
  static int factorial(int n);

  static float toRadians(float degrees);
  static float toDegrees(float radians);

  // The probability of count events at the given mean (> 0), in single precision.
  static float pdfPoisson(float mean, unsigned int count);

  // 0 for int, the distance from 1 to the next value otherwise.
  template <class T>
  static T epsilon();

  template <class T>
  static T sqr(T x);

  // floor(x + 0.5) as int: halves go towards plus infinity. x must lie within the int range.
  template <class T>
  static int fround(T x);

  // x rounded to the nearest multiple of step (not 0), halves towards plus infinity.
  template <class T>
  static T fround(T x, T step);

  // Rotation matrices and rounding of vectors: defined in the linalg library.
  // For float, double and long double; angles in radians, matrices with per-row storage.
  // The 2-D counter-clockwise rotation of column vectors, and the angle of such a matrix
  // (atan2 of its elements (1, 0) and (0, 0)).
  template <class T>
  static Matrix<T> rotationMatrix(T angle);
  template <class T>
  static T rotationAngle(const Matrix<T>& m);
  // The 3-D rotations about the x, y and z axes.
  template <class T>
  static Matrix<T> xRotationMatrix3D(T angle);
  template <class T>
  static Matrix<T> yRotationMatrix3D(T angle);
  template <class T>
  static Matrix<T> zRotationMatrix3D(T angle);
  // The angles with m = Rx(ax) Ry(ay) Rz(az); m is at least 3 x 3 and not tested.
  static void decomposeRotationMatrix3D(const Matrix<float>& m, float& ax, float& ay, float& az);
  // Every element rounded as the scalar fround does.
  template <class T>
  static Vector<int> fround(const Vector<T>& v);
  template <class T>
  static Vector<T> fround(const Vector<T>& v, T step);
  // (end of rotation helpers)
};
