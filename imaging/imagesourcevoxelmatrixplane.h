// The image source of kind 2: one plane of a VoxelMatrix<float> in memory, which the source
// and its clones refer to without owning; the matrix must outlive them. Read as a 16-bit image
// of the plane's levels with the plane's calibration.
#pragma once

#include "imaging/imagesourcevoxelmatrixbase.h"
#include "imaging/voxelmatrix.h"

class ImageSourceVoxelMatrixPlane : public ImageSourceVoxelMatrixBase {
 public:
  ImageSource* clone() const override { return new ImageSourceVoxelMatrixPlane(*this); }
  int getType() const override { return 2; }
  bool isDefined() const override { return matrix && getPlane() >= 0; }

  // Refers to the matrix and takes its three sizes; the plane index stays.
  void setVoxelMatrix(VoxelMatrix<float>& volume);
  // Null until a matrix is given.
  VoxelMatrix<float>* getVoxelMatrix() const { return matrix; }

 private:
  VoxelMatrix<float>* matrix = nullptr;
};
