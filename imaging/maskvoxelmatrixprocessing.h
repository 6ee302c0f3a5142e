// A voxel matrix operation that may be restricted to a region of interest: the voxel
// counterpart of MaskPixelMatrixProcessing<T>, with a VoxelMatrix<T> mask referred to, never
// owned. Its plain base is virtual as well.
#pragma once

#include "imaging/maskpixelmatrixprocessing.h"
#include "imaging/voxelmatrixprocessing.h"

template <class T>
class MaskVoxelMatrixProcessing : public virtual VoxelMatrixProcessing<T> {
 public:
  ~MaskVoxelMatrixProcessing() override;

  virtual void setMask(const VoxelMatrix<T>& m) { mask = &m; }
  // UsageError when no mask is set.
  virtual const VoxelMatrix<T>& getMask() const;
  virtual void unsetMask() { mask = nullptr; }
  bool hasMask() const { return mask != nullptr; }

 private:
  const VoxelMatrix<T>* mask = nullptr;
};
