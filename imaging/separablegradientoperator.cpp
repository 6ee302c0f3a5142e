/*
 * Runs each derivative as one separable filter pass. setKernels loads the three filters, and
 * derive then copies the operator's current mask setting into the chosen filter before applying
 * it, so a mask changed between calls takes effect at the next derivative.
 */
#include "imaging/separablegradientoperator.h"

namespace {

// The filter's mask of one kind becomes the owner's.
template <class Base>
void shareMask(const Base& owner, Base& filter) {
  // The filter keeps its mask setting between calls, so without the else branch an earlier mask
  // would still act after the operator's was unset.
  if (owner.hasMask()) filter.setMask(owner.getMask());
  else filter.unsetMask();
}

}  // namespace

template <class T>
SeparableGradientOperator<T>::SeparableGradientOperator() = default;

template <class T>
SeparableGradientOperator<T>::~SeparableGradientOperator() = default;

template <class T>
void SeparableGradientOperator<T>::setKernels(const Vector<T>& derivative, const Vector<T>& smoothing) {
  filter1.setKernel1(derivative);
  filter1.setKernel2(smoothing);
  filter1.setKernel3(smoothing);
  filter2.setKernel1(smoothing);
  filter2.setKernel2(derivative);
  filter2.setKernel3(smoothing);
  filter3.setKernel1(smoothing);
  filter3.setKernel2(smoothing);
  filter3.setKernel3(derivative);
}

template <class T>
void SeparableGradientOperator<T>::derive(SeparableFilter<T>& filter, PixelMatrix<T>& m) {
  // Naming the base selects the pixel mask, as operator and filter both inherit a voxel mask as
  // well.
  shareMask<MaskPixelMatrixProcessing<T>>(*this, filter);
  filter.apply(m);
}

template <class T>
void SeparableGradientOperator<T>::derive(SeparableFilter<T>& filter, VoxelMatrix<T>& v) {
  shareMask<MaskVoxelMatrixProcessing<T>>(*this, filter);
  filter.apply(v);
}

template class SeparableGradientOperator<float>;
template class SeparableGradientOperator<double>;
template class SeparableGradientOperator<long double>;
