// The interface of an operation applied in place to a VoxelMatrix<T>; the voxel counterpart of
// PixelMatrixProcessing<T>, sharing its virtual ProgressSubject base. For every element type of
// the voxel matrices (not bool).
#pragma once

#include "core/progresssubject.h"
#include "imaging/voxelmatrix.h"

template <class T>
class VoxelMatrixProcessing : public virtual ProgressSubject {
 public:
  ~VoxelMatrixProcessing() override;

  virtual void apply(VoxelMatrix<T>& m) = 0;
};
