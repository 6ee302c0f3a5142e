// The box sum: every sample of a pixel or voxel matrix becomes the sum of its neighbourhood, a
// square or cube of side 2r + 1 by running sums along one axis at a time, or in ball mode the
// disc or ball of radius r summed directly, neighbours outside the matrix skipped. In the square
// and cube cases each line keeps the border rule: its first and last r samples become 2r + 1
// times their own value. Sums are taken in T; integer sums wrap. Square and cube report
// progress; every case keeps the calibrations. For short, unsigned short, int, unsigned int,
// float, double and long double.
#pragma once

#include "imaging/neighbourhoodfilter.h"
#include "imaging/pixelmatrixprocessing.h"
#include "imaging/voxelmatrixprocessing.h"

template <class T>
class SumFilter : public NeighbourhoodFilter, public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  // Radius 1, ball mode accepted and off.
  SumFilter();
  ~SumFilter() override;

  // The disc case in ball mode, the square case otherwise.
  void apply(PixelMatrix<T>& m) override;
  // The ball case in ball mode, the cube case otherwise.
  void apply(VoxelMatrix<T>& v) override;

  // Rows, then columns, in place; nothing for a radius of 0 or less. 2 R C steps: C after each
  // row, R after each column.
  void applySquareCase(PixelMatrix<T>& m);
  // The sum over the disc offsets inside the matrix (none for a negative radius); no progress.
  void applyCircularCase(PixelMatrix<T>& m);
  // Every plane by the square case, then the lines through the planes; nothing for a radius of
  // 0 or less. R + 2 P steps: 2 after each plane, 1 after each row of the last pass.
  void applyCubicCase(VoxelMatrix<T>& v);
  // The sum over the ball offsets inside the volume; no progress.
  void applySphericalCase(VoxelMatrix<T>& v);
};
