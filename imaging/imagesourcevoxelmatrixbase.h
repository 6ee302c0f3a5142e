// The common part of the image sources that show one plane of a voxel volume: the volume's
// sizes (height, width, planes once a volume is given; two zeros before) and the plane index,
// -1 at first. Both kinds answer depth 32 and no palette, whatever depth their reading gives.
#pragma once

#include "imaging/imagesource.h"

class ImageSourceVoxelMatrixBase : public ImageSource {
 public:
  ImageSourceVoxelMatrixBase();

  int getSize1() const override { return sizes[0]; }
  int getSize2() const override { return sizes[1]; }
  int getDepth() const override { return 32; }
  const Colormap* getColormap() const override { return nullptr; }

  void setPlane(int k) { plane = k; }
  int getPlane() const { return plane; }
  // The number of planes of the volume; 0 before a volume is given.
  int getNumPlanes() const { return sizes.getSize() > 2 ? sizes[2] : 0; }

 protected:
  void setSizes(const Vector<int>& volumeSizes) { sizes = volumeSizes; }

 private:
  Vector<int> sizes;
  int plane = -1;
};
