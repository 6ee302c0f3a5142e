/*
 * Takes the volume's sizes from the file's header when it is named, and loads a single plane when
 * the picture is read.
 */
#include "imaging/imagesourcevoxelmatrixfileplane.h"

#include "core/rangeerror.h"
#include "core/throwerror.h"
#include "imaging/imagereader.h"
#include "imaging/voxelmatrix.h"

void ImageSourceVoxelMatrixFilePlane::setVoxelMatrixFilename(const std::string& name) {
  filename = name;
  VoxelMatrix<float> header;
  header.loadHeader(name);
  setSizes(header.getSize());
}

void ImageReader::read(Image& image, const ImageSourceVoxelMatrixFilePlane& source) {
  const int plane = source.getPlane();
  // The count dates from when the name was set; it is 0 before that, so any index is refused,
  // before a start is notified.
  if (plane < 0 || plane >= source.getNumPlanes())
    throwError<RangeError>("void ImageReader::read(Image&, const ImageSourceVoxelMatrixFilePlane&)",
                           "Voxel matrix plane out of range");
  notifyStarted("");
  VoxelMatrix<float>::loadPlane(source.getVoxelMatrixFilename(), plane).convertToImage(image, 8);
  notifyFinished("");
}
