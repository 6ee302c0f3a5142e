// A gradient operator whose derivatives are separable filters, one per axis: filter n carries
// the derivative kernel on axis n and the smoothing kernel on the other axes (factor 1). The
// derived class chooses the kernels. The masks are the operator's own (referred to, not owned):
// each derivative runs its filter with the operator's mask of that kind at that moment, so a
// set mask makes the filters take their masked passes and unsetMask ends them. A voxel
// derivative reports its progress to the filter that runs it, which is not exposed. For float,
// double and long double.
#pragma once

#include "imaging/gradientoperator.h"
#include "imaging/separablefilter.h"

template <class T>
class SeparableGradientOperator : public GradientOperator<T>,
                                  public virtual MaskPixelMatrixProcessing<T>,
                                  public virtual MaskVoxelMatrixProcessing<T> {
 public:
  ~SeparableGradientOperator() override;

  using GradientOperator<T>::apply;
  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  void gradient1(PixelMatrix<T>& m) override { derive(filter1, m); }
  void gradient2(PixelMatrix<T>& m) override { derive(filter2, m); }
  void hGradient(PixelMatrix<T>& m) override { derive(filter2, m); }
  void vGradient(PixelMatrix<T>& m) override { derive(filter1, m); }
  void gradient1(VoxelMatrix<T>& v) override { derive(filter1, v); }
  void gradient2(VoxelMatrix<T>& v) override { derive(filter2, v); }
  void gradient3(VoxelMatrix<T>& v) override { derive(filter3, v); }

 protected:
  // Filters with empty kernels until setKernels.
  SeparableGradientOperator();
  // Filter n gets derivative as kernel n and smoothing as its two other kernels.
  void setKernels(const Vector<T>& derivative, const Vector<T>& smoothing);

 private:
  // Gives the filter this operator's mask of the matrix's kind (or none), then applies it.
  void derive(SeparableFilter<T>& filter, PixelMatrix<T>& m);
  void derive(SeparableFilter<T>& filter, VoxelMatrix<T>& v);

  SeparableFilter<T> filter1;
  SeparableFilter<T> filter2;
  SeparableFilter<T> filter3;
};
