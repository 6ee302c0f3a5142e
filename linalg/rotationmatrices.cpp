// The rotation helpers and vector rounding of Maths: they build matrices and vectors, so they
// live in the linalg library while the rest of Maths stays in core.
#include <cmath>

#include "core/maths.h"
#include "linalg/qavelmatrix.h"

namespace {

// A zero n x n matrix in per-row storage.
template <class T>
Matrix<T> zeros(int n) {
  Matrix<T> m(n, n, false);
  m.setZeros();
  return m;
}

// The 3 x 3 rotation about one axis: the plane of the two other axes (first, second) turns by
// the angle, the axis itself stays.
template <class T>
Matrix<T> axisRotation(int axis, int first, int second, T angle) {
  const T c = std::cos(angle);
  const T s = std::sin(angle);
  Matrix<T> m = zeros<T>(3);
  m(axis, axis) = T(1);
  m(first, first) = c;
  m(first, second) = -s;
  m(second, first) = s;
  m(second, second) = c;
  return m;
}

// 1 / sqrt(1 + x^2), the square formed in float and the rest in double.
float inverseHypot(float x) {
  return float(std::sqrt(1.0 / (1.0 + double(x * x))));
}

}  // namespace

template <class T>
Matrix<T> Maths::rotationMatrix(T angle) {
  const T c = std::cos(angle);
  const T s = std::sin(angle);
  Matrix<T> m(2, 2, false);
  m(0, 0) = c;
  m(0, 1) = -s;
  m(1, 0) = s;
  m(1, 1) = c;
  return m;
}

template <class T>
T Maths::rotationAngle(const Matrix<T>& m) {
  return std::atan2(m(1, 0), m(0, 0));
}

template <class T>
Matrix<T> Maths::xRotationMatrix3D(T angle) {
  return axisRotation<T>(0, 1, 2, angle);
}

template <class T>
Matrix<T> Maths::yRotationMatrix3D(T angle) {
  return axisRotation<T>(1, 2, 0, angle);
}

template <class T>
Matrix<T> Maths::zRotationMatrix3D(T angle) {
  return axisRotation<T>(2, 0, 1, angle);
}

// The x angle brings element (1, 2) of Rx(ax)^T m to zero; the y and z angles follow from the
// remaining rows. When (1, 2) is negligible the rotation about x is carried by the z angle.
void Maths::decomposeRotationMatrix3D(const Matrix<float>& m, float& ax, float& ay, float& az) {
  const float epsilon = Vector<float>::epsilon();
  float c = 1.0f;
  float s = 0.0f;
  if (!(epsilon > std::fabs(m(1, 2)))) {
    if (std::fabs(m(2, 2)) > std::fabs(m(1, 2))) {
      const float t = -m(1, 2) / m(2, 2);
      c = inverseHypot(t);
      s = t * c;
    } else {
      const float u = -m(2, 2) / m(1, 2);
      s = inverseHypot(u);
      c = u * s;
    }
  }
  const float x = std::atan2(s, c);
  const float y = std::atan2(m(0, 2), c * m(2, 2) - s * m(1, 2));
  const float z = std::atan2(c * m(1, 0) + s * m(2, 0), c * m(1, 1) + s * m(2, 1));
  ax = x;
  ay = y;
  az = z;
}

template <class T>
Vector<int> Maths::fround(const Vector<T>& v) {
  Vector<int> rounded(v.getSize());
  for (int i = 0; i < v.getSize(); ++i) rounded[i] = fround(v[i]);
  return rounded;
}

template <class T>
Vector<T> Maths::fround(const Vector<T>& v, T step) {
  Vector<T> rounded(v.getSize());
  for (int i = 0; i < v.getSize(); ++i) rounded[i] = fround(v[i], step);
  return rounded;
}

#define VELLORA_ROTATIONS(T)                                       \
  template Matrix<T> Maths::rotationMatrix<T>(T);                  \
  template T Maths::rotationAngle<T>(const Matrix<T>&);            \
  template Matrix<T> Maths::xRotationMatrix3D<T>(T);               \
  template Matrix<T> Maths::yRotationMatrix3D<T>(T);               \
  template Matrix<T> Maths::zRotationMatrix3D<T>(T);               \
  template Vector<int> Maths::fround<T>(const Vector<T>&);         \
  template Vector<T> Maths::fround<T>(const Vector<T>&, T);
VELLORA_ROTATIONS(float)
VELLORA_ROTATIONS(double)
VELLORA_ROTATIONS(long double)
#undef VELLORA_ROTATIONS
