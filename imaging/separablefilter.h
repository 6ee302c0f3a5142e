// The public separable convolution filter: SeparableFilterBase<T> with its kernel and factor
// setters made public; everything else is the base's. For float, double and long double.
#pragma once

#include "imaging/separablefilterbase.h"

template <class T>
class SeparableFilter : public SeparableFilterBase<T> {
 public:
  SeparableFilter();
  ~SeparableFilter() override;

  using SeparableFilterBase<T>::setKernel1;
  using SeparableFilterBase<T>::setKernel2;
  using SeparableFilterBase<T>::setKernel3;
  using SeparableFilterBase<T>::setVMask;
  using SeparableFilterBase<T>::setHMask;
  using SeparableFilterBase<T>::setDivideBy;
  using SeparableFilterBase<T>::setMultiplyBy;
};
