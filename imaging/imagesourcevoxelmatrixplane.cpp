#include "imaging/imagesourcevoxelmatrixplane.h"

#include "core/rangeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "imaging/imagereader.h"

void ImageSourceVoxelMatrixPlane::setVoxelMatrix(VoxelMatrix<float>& volume) {
  matrix = &volume;
  setSizes(volume.getSize());
}

// The matrix may have changed since it was given: the plane is checked against it as it is now.
void ImageReader::read(Image& image, const ImageSourceVoxelMatrixPlane& source) {
  const char* where = "void ImageReader::read(Image&, const ImageSourceVoxelMatrixPlane&)";
  const VoxelMatrix<float>* matrix = source.getVoxelMatrix();
  if (!matrix) throwError<UsageError>(where, "The source refers to no voxel matrix");
  const int plane = source.getPlane();
  if (plane < 0 || plane >= matrix->getSize3()) throwError<RangeError>(where, "Voxel matrix plane out of range");
  notifyStarted("");
  (*matrix)[plane].convertToImage(image, 16);
  notifyFinished("");
}
