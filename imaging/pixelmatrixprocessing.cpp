/*
 * Defines the interface's destructor and instantiates the class for the listed element types.
 */
#include "imaging/pixelmatrixprocessing.h"

#include "core/typename.h"

template <class T>
PixelMatrixProcessing<T>::~PixelMatrixProcessing() = default;

#define INSTANTIATE(T) template class PixelMatrixProcessing<T>;
VELLORA_FOR_EACH_ELEMENT_TYPE(INSTANTIATE)
