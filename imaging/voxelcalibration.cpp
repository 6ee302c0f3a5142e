/*
 * Holds a voxel's size and unit, and derives from them the calibration of a single plane.
 */
#include "imaging/voxelcalibration.h"

#include "core/sizeerror.h"
#include "core/throwerror.h"

VoxelCalibration::VoxelCalibration() : voxelSize(3) { voxelSize.fill(1.0f); }

// The scale is what is taken over from the argument.
void VoxelCalibration::setLengthUnit(const LengthUnit& unit) { lengthUnit.setScale(unit.getScale()); }

void VoxelCalibration::setVoxelSize(const Vector<float>& size) {
  if (size.getSize() != 3)
    throwError<SizeError>("void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                          "Size vector does not contain three values as expected");
  voxelSize = size;
}

PixelCalibration VoxelCalibration::pixelCalibration() const {
  PixelCalibration calibration;
  calibration.setLengthUnit(lengthUnit);
  calibration.setPixelWidth(voxelSize[1]);
  calibration.setPixelHeight(voxelSize[0]);
  // Runs after width and height are set, because the aspect ratio is derived from them.
  calibration.compute();
  return calibration;
}
