// The image source of kind 3: one plane of a voxel matrix file of floats, whose header is read
// when the name is set. Read as an 8-bit image of the plane's levels: only that plane is read
// from the file, after the checks of loading the whole file.
#pragma once

#include <string>

#include "imaging/imagesourcevoxelmatrixbase.h"

class ImageSourceVoxelMatrixFilePlane : public ImageSourceVoxelMatrixBase {
 public:
  ImageSource* clone() const override { return new ImageSourceVoxelMatrixFilePlane(*this); }
  int getType() const override { return 3; }
  bool isDefined() const override { return !filename.empty() && getPlane() >= 0; }

  // Stores the name and takes the sizes from VoxelMatrix<float>::loadHeader; its errors pass on
  // unchanged, the name then set and the sizes as they were.
  void setVoxelMatrixFilename(const std::string& name);
  const std::string& getVoxelMatrixFilename() const { return filename; }

 private:
  std::string filename;
};
