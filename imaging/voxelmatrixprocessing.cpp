/*
 * Instantiates the template for every listed voxel type, so users just link.
 */
#include "imaging/voxelmatrixprocessing.h"

template <class T>
VoxelMatrixProcessing<T>::~VoxelMatrixProcessing() = default;

#define INSTANTIATE(T) template class VoxelMatrixProcessing<T>;
VELLORA_FOR_EACH_VOXEL_TYPE(INSTANTIATE)
