// The grey-level erosion: every sample of a line, pixel matrix or voxel matrix becomes the
// minimum of the samples around it within the radius, the window clipped at the borders (a
// square on pixel matrices whatever the ball mode, a cube or in ball mode a ball on voxel
// matrices). Unmasked lines, squares and cubes take the same time for every radius. With a
// mask, samples where it is zero keep their value and are never used; the mask is referred to,
// not owned; ball mode ignores it. Reports progress on cubes only. The ball runs its planes on
// the OpenMP team, with the same result for any number of threads. For short, unsigned short,
// int, unsigned int, float, double and long double.
#pragma once

#include "imaging/maskvoxelmatrixprocessing.h"
#include "imaging/neighbourhoodfilter.h"

template <class T>
class MinFilter : public MaskPixelMatrixProcessing<T>,
                  public MaskVoxelMatrixProcessing<T>,
                  public NeighbourhoodFilter {
 public:
  // Radius 1, ball mode accepted and off, no masks.
  MinFilter();
  ~MinFilter() override;

  using MaskPixelMatrixProcessing<T>::setMask;
  using MaskVoxelMatrixProcessing<T>::setMask;

  // out[p] becomes the minimum of in[p - r ... p + r] within the line; out must hold at least as
  // many elements as in (SizeError otherwise) and is not resized. A radius of 0 or less copies.
  void apply(const Vector<T>& in, Vector<T>& out) const;
  // The same over the samples whose mask element is not zero; where it is zero the input is
  // copied. The mask must be at least as long as in (SizeError).
  void apply(const Vector<T>& in, Vector<T>& out, const Vector<T>& mask) const;

  // In place over the clipped (2r + 1) x (2r + 1) square; nothing for a radius of 0 or less;
  // through the pixel mask when one is set.
  void apply(PixelMatrix<T>& m) override;
  // Rows then columns, each through the masked line minimum with the mask's row or column: a
  // masked pixel (i, j) becomes the minimum over the pixels (a, b) of its square with (a, b) and
  // (a, j) both in the mask. SizeError unless the mask has the matrix's sizes.
  void apply(PixelMatrix<T>& m, const PixelMatrix<T>& mask) const;

  // The ball case in ball mode, the cube case otherwise.
  void apply(VoxelMatrix<T>& v) override;
  // In place over the clipped cube, plane by plane and then across the planes; nothing for a
  // radius of 0 or less; through the voxel mask when one is set. R + 2 P steps: 2 after each
  // plane, 1 after each row of the pass across the planes.
  void applyCubicCase(VoxelMatrix<T>& v);
  // The same passes through the masked minima with the mask's planes and lines, for any radius,
  // with the same progress: a masked voxel (i, j, k) becomes the minimum over the voxels (a, b,
  // c) of its cube with (a, b, c), (a, j, c) and (i, j, c) in the mask. SizeError unless the
  // mask has the volume's sizes.
  void apply(VoxelMatrix<T>& v, const VoxelMatrix<T>& mask);
  // The minimum over the voxels of the ball inside the volume, computed for every voxel from a
  // copy, in parallel over blocks of planes; the volume keeps its calibrations. No progress, no
  // mask, nothing for a negative radius.
  void applySphericalCase(VoxelMatrix<T>& v);
};
