/*
 * Two zeros keep height and width readable while getNumPlanes still answers 0.
 */
#include "imaging/imagesourcevoxelmatrixbase.h"

ImageSourceVoxelMatrixBase::ImageSourceVoxelMatrixBase() : sizes(2) { sizes.fill(0); }
