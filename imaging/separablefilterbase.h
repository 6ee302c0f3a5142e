// Separable convolution in place: kernel 1 runs down every column (the row index), kernel 2
// along every row (the column index) and kernel 3 through the planes of a voxel matrix; samples
// beyond the ends of a line count as zero. The result is then divided or multiplied by one
// factor unless it is exactly 1. With a mask set, only samples inside the mask change, computed
// from samples inside it (the masked convolution of Vector<T>), and the factor applies to them
// alone. Kernels are odd, at least one element and no longer than the lines they run along;
// masks have the matrix's sizes (SizeError otherwise, before anything changes). Masks are
// referred to, not owned. The setters are public in SeparableFilter<T>. For float, double and
// long double.
#pragma once

#include "imaging/maskvoxelmatrixprocessing.h"

template <class T>
class SeparableFilterBase : public virtual MaskPixelMatrixProcessing<T>,
                            public virtual MaskVoxelMatrixProcessing<T> {
 public:
  // Empty kernels, factor 1, multiplying, no masks.
  SeparableFilterBase();
  ~SeparableFilterBase() override;

  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  const Vector<T>& getKernel1() const { return kernel1; }
  const Vector<T>& getKernel2() const { return kernel2; }
  const Vector<T>& getKernel3() const { return kernel3; }
  // Kernels 1 (vertical) and 2 (horizontal); mask here means a convolution kernel.
  const Vector<T>& getVMask() const { return kernel1; }
  const Vector<T>& getHMask() const { return kernel2; }
  // Element (i, j) is kernel1[i] x kernel2[j].
  Matrix<T> kernel2D() const;

  // Rows with kernel 2, then columns with kernel 1, then the factor; no progress. The masked
  // pass instead when a pixel mask is set.
  void apply(PixelMatrix<T>& m) override;
  // Each plane as above without the factor, then every line through the planes with kernel 3,
  // then the factor; started, one step per plane (rows + columns) and per row of lines through
  // the planes (columns), finished. The masked pass instead when a voxel mask is set.
  void apply(VoxelMatrix<T>& v) override;
  // The masked passes, which need the matching mask (UsageError without); no progress.
  void maskedApply(PixelMatrix<T>& m);
  void maskedApply(VoxelMatrix<T>& v);

 protected:
  // Each kernel setter copies its argument; passing the kernel itself changes nothing.
  void setKernel1(const Vector<T>& kernel) { kernel1 = kernel; }
  void setKernel2(const Vector<T>& kernel) { kernel2 = kernel; }
  void setKernel3(const Vector<T>& kernel) { kernel3 = kernel; }
  void setVMask(const Vector<T>& kernel) { setKernel1(kernel); }
  void setHMask(const Vector<T>& kernel) { setKernel2(kernel); }
  // The two share one factor and one mode: the last call decides both.
  void setDivideBy(const T& value);
  void setMultiplyBy(const T& value);

 private:
  // The plain convolutions of rows and columns of a matrix, without the factor.
  void filterPlane(PixelMatrix<T>& m) const;
  // The masked convolutions of rows and columns through the mask's rows and columns.
  void filterMaskedPlane(PixelMatrix<T>& m, const PixelMatrix<T>& mask) const;
  // Multiplies or divides the n elements at x by the factor, where mask (if any) is not zero.
  void scale(T* x, int n, const T* mask) const;
  // Whether the factor changes anything.
  bool scales() const { return !(factor == T(1)); }

  Vector<T> kernel1;
  Vector<T> kernel2;
  Vector<T> kernel3;
  T factor;
  bool divide = false;
};
