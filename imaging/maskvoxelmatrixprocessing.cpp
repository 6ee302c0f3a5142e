/*
 * Checked access to the voxel mask, compiled here once per listed element type.
 */
#include "imaging/maskvoxelmatrixprocessing.h"

#include "core/throwerror.h"
#include "core/usageerror.h"

template <class T>
MaskVoxelMatrixProcessing<T>::~MaskVoxelMatrixProcessing() = default;

template <class T>
const VoxelMatrix<T>& MaskVoxelMatrixProcessing<T>::getMask() const {
  if (!mask)
    throwError<UsageError>("const VoxelMatrix<T>& MaskVoxelMatrixProcessing<T>::getMask() const",
                           "No mask is set");
  return *mask;
}

#define INSTANTIATE(T) template class MaskVoxelMatrixProcessing<T>;
// The type list comes from the pixel mask header, so extending it there instantiates both classes.
VELLORA_FOR_EACH_MASK_TYPE(INSTANTIATE)
