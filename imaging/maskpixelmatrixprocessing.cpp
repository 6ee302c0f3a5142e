/*
 * Compiles the out-of-line members for the listed element types; any other type lacks these
 * definitions when linking.
 */
#include "imaging/maskpixelmatrixprocessing.h"

#include "core/throwerror.h"
#include "core/usageerror.h"

template <class T>
MaskPixelMatrixProcessing<T>::~MaskPixelMatrixProcessing() = default;

template <class T>
const PixelMatrix<T>& MaskPixelMatrixProcessing<T>::getMask() const {
  // Callers test hasMask() first, as MinFilter does, to avoid this throw.
  if (!mask)
    throwError<UsageError>("const PixelMatrix<T>& MaskPixelMatrixProcessing<T>::getMask() const",
                           "No mask is set");
  return *mask;
}

#define INSTANTIATE(T) template class MaskPixelMatrixProcessing<T>;
VELLORA_FOR_EACH_MASK_TYPE(INSTANTIATE)
