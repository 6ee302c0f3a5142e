#include "imaging/voxelmatrix.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>
#include <utility>

#include "core/matherror.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/valueerror.h"

namespace {

bool hasVoxels(int size1, int size2, int size3) {
  return size1 > 0 && size2 > 0 && size3 > 0;
}

// A bin count that a vector can hold.
void requireBinCount(unsigned int bins, const char* where) {
  if (bins > unsigned(INT_MAX))
    throwError<SizeError>(where, "The number of bins must lie between 1 and 2147483647");
}

}  // namespace

// --- Storage and access ---

template <class T>
VoxelMatrix<T>::VoxelMatrix(int size1, int size2, int size3) {
  setSize(size1, size2, size3);
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix& m) {
  *this = m;
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(VoxelMatrix&& m) {
  swap(m);
}

template <class T>
VoxelMatrix<T>::~VoxelMatrix() {
  delete[] planes;
}

template <class T>
Vector<int> VoxelMatrix<T>::getSize() const {
  Vector<int> size(3);
  size[0] = size1;
  size[1] = size2;
  size[2] = size3;
  return size;
}

template <class T>
unsigned int VoxelMatrix<T>::getSize(int dimension) const {
  switch (dimension) {
    case 1: return unsigned(size1);
    case 2: return unsigned(size2);
    case 3: return unsigned(size3);
    default:
      throwError<ValueError>("unsigned int VoxelMatrix<T>::getSize(...) const",
                             "Invalid argument value (neither 1, 2 or 3)");
  }
}

template <class T>
bool VoxelMatrix<T>::sameSizeAs(const VoxelMatrix& m) const {
  return size1 == m.size1 && size2 == m.size2 && size3 == m.size3;
}

template <class T>
void VoxelMatrix<T>::setVoxelCalibration(const VoxelCalibration& calibration) {
  voxelCalibration.setLengthUnit(calibration.getLengthUnit());
  voxelCalibration.setVoxelSize(calibration.getVoxelSize());
}

// The old planes go first, so a large volume is never held twice; a failed allocation leaves the
// empty matrix.
template <class T>
void VoxelMatrix<T>::setSize(int s1, int s2, int s3) {
  if (s1 == size1 && s2 == size2 && s3 == size3 && (planes || s3 <= 0)) return;
  delete[] planes;
  planes = nullptr;
  size1 = size2 = size3 = 0;
  std::unique_ptr<PixelMatrix<T>[]> fresh(s3 > 0 ? new PixelMatrix<T>[s3] : nullptr);
  for (int k = 0; k < s3; ++k) fresh[k].setSize(s1, s2, false);
  planes = fresh.release();
  size1 = s1;
  size2 = s2;
  size3 = s3;
}

template <class T>
void VoxelMatrix<T>::setSize(const Vector<int>& size) {
  setSize(size[0], size[1], size[2]);
}

template <class T>
VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix& m) {
  if (&m == this) return *this;
  setSize(m.size1, m.size2, m.size3);
  if (m.planes)
    for (int k = 0; k < size3; ++k) planes[k] = m.planes[k];
  setVoxelCalibration(m.voxelCalibration);
  return *this;
}

template <class T>
void VoxelMatrix<T>::swap(VoxelMatrix& m) {
  std::swap(size1, m.size1);
  std::swap(size2, m.size2);
  std::swap(size3, m.size3);
  std::swap(planes, m.planes);
  std::swap(voxelCalibration, m.voxelCalibration);
}

template <class T>
bool VoxelMatrix<T>::operator==(const VoxelMatrix& m) const {
  if (&m == this) return true;
  if (!sameSizeAs(m)) return false;
  for (int k = 0; k < size3; ++k) {
    const PixelMatrix<T>& a = planes[k];
    const PixelMatrix<T>& b = m.planes[k];
    if (a.getSize1() != b.getSize1() || a.getSize2() != b.getSize2()) return false;
    for (int i = 0; i < a.getSize1(); ++i) {
      const int n = a[i].getSize();
      if (n != b[i].getSize() || !std::equal(a[i].data(), a[i].data() + std::max(n, 0), b[i].data()))
        return false;
    }
  }
  return true;
}

template <class T>
bool VoxelMatrix<T>::operator!=(const VoxelMatrix& m) const {
  return !(*this == m);
}

template <class T>
void VoxelMatrix<T>::reverse() {
  for (int k = 0; k < size3 - 1 - k; ++k) planes[k].Matrix<T>::swap(planes[size3 - 1 - k]);
}

template <class T>
void VoxelMatrix<T>::print(const std::string& title) const {
  std::ostream& out = std::cout;
  if (!title.empty()) out << title << std::endl;
  for (int k = 0; k < size3; ++k) {
    out << "-- Plane " << k << std::endl;
    const PixelMatrix<T>& plane = planes[k];
    if (plane.getSize1() <= 0) out << std::endl;
    for (int i = 0; i < plane.getSize1(); ++i) {
      for (int j = 0; j < plane[i].getSize(); ++j) out << (j ? " " : "") << plane[i][j];
      out << std::endl;
    }
  }
}

template <class T>
void VoxelMatrix<T>::requireUniformPlanes(const char* where) const {
  if (size3 > 0 && !planes) throwError<SizeError>(where, "This matrix holds no voxel data");
  for (int k = 0; k < size3; ++k)
    if (planes[k].getSize1() != size1 || planes[k].getSize2() != size2)
      throwError<SizeError>(where, "A plane differs in size from the matrix");
}

// --- Arithmetic and conversion ---

template <class T>
void VoxelMatrix<T>::setZeros() {
  for (int k = 0; k < size3; ++k) planes[k].setZeros();
}

template <class T>
void VoxelMatrix<T>::setOnes() {
  for (int k = 0; k < size3; ++k) planes[k].setOnes();
}

template <class T>
void VoxelMatrix<T>::fill(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k].fill(value);
}

template <class T>
void VoxelMatrix<T>::apply(T (*f)(T)) {
  for (int k = 0; k < size3; ++k) planes[k].apply(f);
}

template <class T>
void VoxelMatrix<T>::operator+=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] += value;
}

template <class T>
void VoxelMatrix<T>::operator-=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] -= value;
}

template <class T>
void VoxelMatrix<T>::operator*=(const T& value) {
  for (int k = 0; k < size3; ++k) planes[k] *= value;
}

// An integer division by -1 is the wrapping negation, so the smallest int stays itself instead of
// trapping.
template <class T>
void VoxelMatrix<T>::operator/=(const T& value) {
  if constexpr (std::is_integral_v<T>) {
    if (value == T(0)) throwError<MathError>("void VoxelMatrix<T>::operator/=(const T&)", "Division by zero");
    if constexpr (std::is_signed_v<T>)
      if (value == T(-1)) return *this *= value;
  }
  for (int k = 0; k < size3; ++k) planes[k] /= value;
}

template <class T>
void VoxelMatrix<T>::operator+=(const VoxelMatrix& m) {
  if (!sameSizeAs(m))
    throwError<SizeError>("void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
                          "This matrix and matrix argument differ in size");
  for (int k = 0; k < size3; ++k) planes[k] += m.planes[k];
}

template <class T>
void VoxelMatrix<T>::operator-=(const VoxelMatrix& m) {
  if (!sameSizeAs(m))
    throwError<SizeError>("void VoxelMatrix<T>::operator-=(const VoxelMatrix&)",
                          "This matrix and matrix argument differ in size");
  for (int k = 0; k < size3; ++k) planes[k] -= m.planes[k];
}

template <class T>
void VoxelMatrix<T>::operator*=(const VoxelMatrix& m) {
  const char* where = "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)";
  if (!(getSize() == m.getSize())) throwError<SizeError>(where, "This matrix and matrix argument differ in size");
  requireUniformPlanes(where);
  m.requireUniformPlanes(where);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      T* a = planes[k][i].data();
      const T* b = m.planes[k][i].data();
      for (int j = 0; j < size2; ++j) a[j] = ElementArithmetic<T>::mul(a[j], b[j]);
    }
}

template <class T>
void VoxelMatrix<T>::paste(int i, int j, int k, const VoxelMatrix& m) {
  if (m.size3 <= 0) return;
  const char* where = "void VoxelMatrix<T>::paste(...)";
  if (i < 0 || j < 0 || k < 0) throwError<RangeError>(where, "Negative paste offset");
  if ((long long)k + m.size3 > size3) throwError<SizeError>(where, "Cannot paste matrix at specified position");
  for (int p = 0; p < m.size3; ++p) planes[k + p].paste(i, j, m.planes[p]);
}

template <class T>
template <class U>
VoxelMatrix<U> VoxelMatrix<T>::toType() const {
  requireUniformPlanes("VoxelMatrix<U> VoxelMatrix<T>::toType() const");
  VoxelMatrix<U> result;
  result.setSize(getSize());
  result.setVoxelCalibration(voxelCalibration);
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      const T* in = planes[k][i].data();
      U* out = result[k][i].data();
      for (int j = 0; j < size2; ++j) out[j] = convertElement<U>(in[j]);
    }
  return result;
}

// --- Sub-volumes, projections and statistics ---

template <class T>
Vector<T> VoxelMatrix<T>::cat() const {
  const char* where = "Vector<T> VoxelMatrix<T>::cat() const";
  if (!hasVoxels(size1, size2, size3)) return Vector<T>(0);
  if ((long long)size1 * size2 * size3 > INT_MAX) throwError<SizeError>(where, "Too many voxels for one vector");
  requireUniformPlanes(where);
  Vector<T> all(size1 * size2 * size3);
  T* out = all.data();
  for (int k = 0; k < size3; ++k)
    for (int i = 0; i < size1; ++i, out += size2) std::copy_n(planes[k][i].data(), size2, out);
  return all;
}

template <class T>
VoxelMatrix<T> VoxelMatrix<T>::copy(int r1, int r2, int c1, int c2, int p1, int p2) const {
  const char* where = "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const";
  const auto within = [](int first, int last, int size) { return 0 <= first && first <= last && last < size; };
  if (!within(r1, r2, size1) || !within(c1, c2, size2) || !within(p1, p2, size3))
    throwError<RangeError>(where, "Requested sub-volume is out of range");
  requireUniformPlanes(where);
  VoxelMatrix block(r2 - r1 + 1, c2 - c1 + 1, p2 - p1 + 1);
  for (int k = 0; k < block.size3; ++k)
    for (int i = 0; i < block.size1; ++i)
      std::copy_n(planes[p1 + k][r1 + i].data() + c1, block.size2, block.planes[k][i].data());
  block.setVoxelCalibration(voxelCalibration);
  return block;
}

template <class T>
template <class Step>
PixelMatrix<T> VoxelMatrix<T>::project(const char* where, Step step) const {
  if (!hasVoxels(size1, size2, size3)) throwError<SizeError>(where, "This matrix is empty");
  requireUniformPlanes(where);
  PixelMatrix<T> result(size1, size2);
  for (int i = 0; i < size1; ++i) std::copy_n(planes[0][i].data(), size2, result[i].data());
  for (int k = 1; k < size3; ++k)
    for (int i = 0; i < size1; ++i) {
      T* acc = result[i].data();
      const T* in = planes[k][i].data();
      for (int j = 0; j < size2; ++j) acc[j] = step(acc[j], in[j]);
    }
  return result;
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::sum() const {
  return project("PixelMatrix<T> VoxelMatrix<T>::sum() const", ElementArithmetic<T>::add);
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::min() const {
  PixelMatrix<T> result =
      project("PixelMatrix<T> VoxelMatrix<T>::min() const", [](T acc, T v) { return v < acc ? v : acc; });
  result.setPixelCalibration(voxelCalibration.pixelCalibration());
  return result;
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::max() const {
  PixelMatrix<T> result =
      project("PixelMatrix<T> VoxelMatrix<T>::max() const", [](T acc, T v) { return v > acc ? v : acc; });
  result.setPixelCalibration(voxelCalibration.pixelCalibration());
  return result;
}

template <class T>
Vector<T> VoxelMatrix<T>::range() const {
  if (!hasVoxels(size1, size2, size3))
    throwError<SizeError>("Vector<T> VoxelMatrix<T>::range() const", "This matrix is empty.");
  Vector<T> r = planes[0].range();
  for (int k = 1; k < size3; ++k) {
    const Vector<T> q = planes[k].range();
    if (q[1] > r[1]) r[1] = q[1];
    if (q[0] < r[0]) r[0] = q[0];
  }
  return r;
}

template <class T>
Vectorui VoxelMatrix<T>::histogram(T origin, T width, unsigned int bins) const {
  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  requireBinCount(bins, where);
  Vectorui counts(static_cast<int>(bins));
  counts.fill(0u);
  for (int k = 0; k < size3; ++k) {
    if (planes[k].getSize1() <= 0 || planes[k].getSize2() <= 0) continue;
    if (bins == 0) throwError<SizeError>(where, "At least one bin is needed");
    counts += planes[k].histogram(origin, width, bins);
  }
  return counts;
}

template <class T>
Vectorui VoxelMatrix<T>::histogram(T origin, T width, unsigned int bins, const VoxelMatrix& mask) const {
  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  if (!sameSizeAs(mask)) throwError<SizeError>(where, "Incompatible mask size");
  requireBinCount(bins, where);
  Vectorui counts(static_cast<int>(bins));
  counts.fill(0u);
  for (int k = 0; k < size3; ++k) counts += planes[k].histogram(origin, width, bins, mask.planes[k]);
  return counts;
}

#define VELLORA_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VELLORA_VOXEL_MATRIX(char)
VELLORA_VOXEL_MATRIX(unsigned char)
VELLORA_VOXEL_MATRIX(short)
VELLORA_VOXEL_MATRIX(unsigned short)
VELLORA_VOXEL_MATRIX(int)
VELLORA_VOXEL_MATRIX(unsigned int)
VELLORA_VOXEL_MATRIX(float)
VELLORA_VOXEL_MATRIX(double)
VELLORA_VOXEL_MATRIX(long double)
#undef VELLORA_VOXEL_MATRIX

#define VELLORA_VOXEL_CONVERSION(T, U) template VoxelMatrix<U> VoxelMatrix<T>::toType<U>() const;
#define VELLORA_VOXEL_CONVERSIONS(T, A, B, C, D) \
  VELLORA_VOXEL_CONVERSION(T, A) VELLORA_VOXEL_CONVERSION(T, B) VELLORA_VOXEL_CONVERSION(T, C) \
  VELLORA_VOXEL_CONVERSION(T, D)
VELLORA_VOXEL_CONVERSIONS(unsigned char, int, float, double, long double)
VELLORA_VOXEL_CONVERSIONS(int, unsigned char, float, double, long double)
VELLORA_VOXEL_CONVERSIONS(float, unsigned char, int, double, long double)
VELLORA_VOXEL_CONVERSIONS(double, unsigned char, int, float, long double)
VELLORA_VOXEL_CONVERSIONS(long double, unsigned char, int, float, double)
#undef VELLORA_VOXEL_CONVERSIONS
#undef VELLORA_VOXEL_CONVERSION
