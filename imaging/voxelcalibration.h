// The physical size of one voxel in one length unit, held as three sizes in the order of a voxel
// matrix's sizes: [0] height (along a column), [1] width (along a row), [2] depth (the spacing
// between planes). Copies are deep.
#pragma once

#include "core/lengthunit.h"
#include "imaging/pixelcalibration.h"
#include "linalg/qavelvector.h"

class VoxelCalibration {
 public:
  // 1 x 1 x 1 metre.
  VoxelCalibration();

  void setLengthUnit(const LengthUnit& unit);
  const LengthUnit& getLengthUnit() const { return lengthUnit; }

  // SizeError unless size has exactly three elements; the calibration is then unchanged.
  void setVoxelSize(const Vector<float>& size);
  const Vector<float>& getVoxelSize() const { return voxelSize; }

  void setVoxelHeight(float height) { voxelSize[0] = height; }
  void setVoxelWidth(float width) { voxelSize[1] = width; }
  void setVoxelDepth(float depth) { voxelSize[2] = depth; }
  float getVoxelHeight() const { return voxelSize[0]; }
  float getVoxelWidth() const { return voxelSize[1]; }
  float getVoxelDepth() const { return voxelSize[2]; }

  // The calibration of one plane: width and height set from the voxel's, the aspect ratio
  // derived (and left unset), the same unit.
  PixelCalibration pixelCalibration() const;

 private:
  LengthUnit lengthUnit;
  Vector<float> voxelSize;
};
