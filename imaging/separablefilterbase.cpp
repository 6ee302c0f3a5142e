/*
 * Convolves matrices in place, one axis after another, with the factor applied last. Both apply
 * overloads hand over to maskedApply when a mask of their kind is set; otherwise they check the
 * kernels, run filterPlane on the matrix or on each plane, and scale the result. The plain column
 * and plane passes share convolveAcross, which works on whole rows through row pointers, while the
 * masked ones copy each line out, convolve it and write it back. The checks come first, so a
 * rejected kernel or mask size leaves the samples as they were.
 */
#include "imaging/separablefilterbase.h"

#include <algorithm>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/vectorclones.h"
#include "imaging/rowaddresses.h"

namespace {

// A kernel must be odd and no longer than the n-sample lines it runs along.
template <class T>
void requireKernel(const Vector<T>& kernel, int n, const char* where) {
  // An empty kernel fails here too, since 0 % 2 is 0, so the middle element k[h] that
  // convolveAcross reads exists.
  if (kernel.getSize() % 2 != 1)
    throwError<SizeError>(where, "The kernel must have an odd number of elements");
  if (kernel.getSize() > n) throwError<SizeError>(where, "The kernel is longer than the lines it runs along");
}

template <class T>
void requirePlaneKernels(const Vector<T>& kernel1, const Vector<T>& kernel2, int rows, int columns,
                         const char* where) {
  // A plane without samples has no lines to measure against, so even unset kernels pass;
  // filterPlane and filterMaskedPlane return early on the same condition.
  if (rows <= 0 || columns <= 0) return;
  requireKernel(kernel2, columns, where);
  requireKernel(kernel1, rows, where);
}

template <class T>
void requireSameSizes(const PixelMatrix<T>& mask, const PixelMatrix<T>& m, const char* where) {
  if (mask.getSize1() != m.getSize1() || mask.getSize2() != m.getSize2())
    throwError<SizeError>(where, "The mask and the matrix have different sizes");
}

// The n lines, lines[p] pointing at the count samples of line p, convolved across: sample j of
// line p becomes the convolution at p of the samples j of all lines, summed in the order of
// Vector<T>::conv, missing lines counting as zero. In place: the h original lines before the
// current one wait in a ring, the later ones are still unchanged.
template <class T>
VELLORA_VECTOR_CLONES void convolveAcross(T* const* lines, int n, int count, const Vector<T>& kernel) {
  Vector<T> k(kernel);
  // Once reversed, k[h + t] weighs the line t after p and k[h - t] the line t before it. Kernel
  // {1, 2, 3} becomes {3, 2, 1} and gives 2 x[p] + 1 x[p + 1] + 3 x[p - 1].
  k.reverse();
  const int h = k.getSize() / 2;
  std::vector<T> ring(std::size_t(h + 1) * std::size_t(count));
  const auto saved = [&](int p) { return ring.data() + std::size_t(p % (h + 1)) * count; };
  for (int p = 0; p < n; ++p) {
    T* __restrict out = lines[p];
    const T* __restrict x = saved(p);
    // Must precede the first write to out: the originals of this line are read just below and
    // again for the next h lines.
    std::copy_n(out, count, saved(p));
    for (int j = 0; j < count; ++j) out[j] = k[h] * x[j];
    for (int t = 1; t <= h; ++t) {
      const T kr = k[h + t], kl = k[h - t];
      const T* __restrict right = p + t < n ? lines[p + t] : nullptr;
      const T* __restrict left = p - t >= 0 ? saved(p - t) : nullptr;
      // The two products are added to each other before they join the sum; regrouping them would
      // change the floating-point rounding.
      if (left && right)
        for (int j = 0; j < count; ++j) out[j] = out[j] + (right[j] * kr + kl * left[j]);
      else if (right)
        for (int j = 0; j < count; ++j) out[j] = out[j] + right[j] * kr;
      else if (left)
        for (int j = 0; j < count; ++j) out[j] = out[j] + left[j] * kl;
    }
  }
}

}  // namespace

template <class T>
SeparableFilterBase<T>::SeparableFilterBase() : factor(T(1)) {}

template <class T>
SeparableFilterBase<T>::~SeparableFilterBase() = default;

template <class T>
Matrix<T> SeparableFilterBase<T>::kernel2D() const {
  return kernel1.outerProduct(kernel2);
}

template <class T>
void SeparableFilterBase<T>::setDivideBy(const T& value) {
  // Kept as a divisor, not turned into a reciprocal, so scale rounds once per sample.
  factor = value;
  divide = true;
}

template <class T>
void SeparableFilterBase<T>::setMultiplyBy(const T& value) {
  factor = value;
  divide = false;
}

template <class T>
void SeparableFilterBase<T>::scale(T* x, int n, const T* mask) const {
  const T f = factor;
  for (int j = 0; j < n; ++j)
    if (!mask || mask[j] != T(0)) x[j] = divide ? x[j] / f : x[j] * f;
}

template <class T>
void SeparableFilterBase<T>::filterPlane(PixelMatrix<T>& m) const {
  if (m.getSize1() <= 0 || m.getSize2() <= 0) return;
  for (int i = 0; i < m.getSize1(); ++i) {
    Vector<T> row = m[i].conv(kernel2);
    m[i].swap(row);
  }
  // The addresses are taken after the row loop because swapping may have changed the storage of
  // the rows; the temporary vector lives until the call returns.
  convolveAcross(rowAddresses(m).data(), m.getSize1(), m.getSize2(), kernel1);
}

template <class T>
void SeparableFilterBase<T>::filterMaskedPlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask) const {
  if (m.getSize1() <= 0 || m.getSize2() <= 0) return;
  for (int i = 0; i < m.getSize1(); ++i) {
    Vector<T> row = m[i].conv(kernel2, mask[i]);
    m[i].swap(row);
  }
  // The column pass uses the same mask as the row pass. Each column is convolved from a copy, so
  // writing it back cannot feed new values into its own sums.
  Vector<T> column, maskColumn;
  for (int j = 0; j < m.getSize2(); ++j) {
    m.getColumn(column, j);
    mask.getColumn(maskColumn, j);
    m.setColumn(j, column.conv(kernel1, maskColumn));
  }
}

template <class T>
void SeparableFilterBase<T>::apply(PixelMatrix<T>& m) {
  if (MaskPixelMatrixProcessing<T>::hasMask()) {
    maskedApply(m);
    return;
  }
  requirePlaneKernels(kernel1, kernel2, m.getSize1(), m.getSize2(),
                      "void SeparableFilterBase<T>::apply(PixelMatrix<T>&)");
  filterPlane(m);
  if (scales())
    for (int i = 0; i < m.getSize1(); ++i) scale(m[i].data(), m.getSize2(), nullptr);
}

template <class T>
void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>& m) {
  const char* where = "void SeparableFilterBase<T>::maskedApply(PixelMatrix<T>&)";
  const PixelMatrix<T>& mask = MaskPixelMatrixProcessing<T>::getMask();
  requireSameSizes(mask, m, where);
  requirePlaneKernels(kernel1, kernel2, m.getSize1(), m.getSize2(), where);
  filterMaskedPlane(m, mask);
  if (scales())
    for (int i = 0; i < m.getSize1(); ++i) scale(m[i].data(), m.getSize2(), mask[i].data());
}

template <class T>
void SeparableFilterBase<T>::apply(VoxelMatrix<T>& v) {
  if (MaskVoxelMatrixProcessing<T>::hasMask()) {
    maskedApply(v);
    return;
  }
  const char* where = "void SeparableFilterBase<T>::apply(VoxelMatrix<T>&)";
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3();
  requirePlaneKernels(kernel1, kernel2, rows, columns, where);
  if (rows > 0 && columns > 0) requireKernel(kernel3, planes, where);
  // Equals planes * (rows + columns) + rows * columns, the sum of the steps below. For 2 rows, 3
  // columns and 4 planes it is 12 + 2 * 7 = 26, reached as 4 * 5 + 2 * 3.
  const int total = columns * planes + rows * (columns + planes);
  int step = 0;
  this->notifyStarted("");
  for (int k = 0; k < planes; ++k) {
    // Not apply(v[k]), which would obey a pixel mask and scale the plane before the third pass.
    filterPlane(v[k]);
    step += rows + columns;
    this->notifyProgressed(step, total);
  }
  std::vector<T*> lines(std::size_t(std::max(planes, 0)));
  for (int i = 0; i < rows; ++i) {
    // Row i of plane k serves as line k, so one call filters all columns of this row through the
    // planes.
    for (int k = 0; k < planes; ++k) lines[k] = v[k][i].data();
    if (planes > 0 && columns > 0) convolveAcross(lines.data(), planes, columns, kernel3);
    step += columns;
    this->notifyProgressed(step, total);
  }
  if (scales())
    for (int k = 0; k < planes; ++k)
      for (int i = 0; i < rows; ++i) scale(v[k][i].data(), columns, nullptr);
  this->notifyFinished("");
}

template <class T>
void SeparableFilterBase<T>::maskedApply(VoxelMatrix<T>& v) {
  const char* where = "void SeparableFilterBase<T>::maskedApply(VoxelMatrix<T>&)";
  const VoxelMatrix<T>& mask = MaskVoxelMatrixProcessing<T>::getMask();
  if (!mask.sameSizeAs(v)) throwError<SizeError>(where, "The mask and the matrix have different sizes");
  const int rows = v.getSize1(), columns = v.getSize2(), planes = v.getSize3();
  requirePlaneKernels(kernel1, kernel2, rows, columns, where);
  if (rows > 0 && columns > 0) requireKernel(kernel3, planes, where);
  for (int k = 0; k < planes; ++k) filterMaskedPlane(v[k], mask[k]);
  Vector<T> line(planes), maskLine(planes);
  for (int i = 0; i < rows && planes > 0; ++i)
    for (int j = 0; j < columns; ++j) {
      // Both lines are refilled for each (i, j), and the result is a separate vector, so v is
      // written only after its line has been read.
      for (int k = 0; k < planes; ++k) {
        line[k] = v(i, j, k);
        maskLine[k] = mask(i, j, k);
      }
      const Vector<T> result = line.conv(kernel3, maskLine);
      for (int k = 0; k < planes; ++k) v(i, j, k) = result[k];
    }
  // Passing the mask rows keeps the factor off samples outside the mask, which must keep their
  // values.
  if (scales())
    for (int k = 0; k < planes; ++k)
      for (int i = 0; i < rows; ++i) scale(v[k][i].data(), columns, mask[k][i].data());
}

template class SeparableFilterBase<float>;
template class SeparableFilterBase<double>;
template class SeparableFilterBase<long double>;
