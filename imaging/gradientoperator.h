// The base of the gradient estimators of pixel and voxel matrices: a derived class supplies the
// partial derivative along each axis, and this class combines them into the magnitude, which
// apply leaves in the matrix, or into the direction. gx (hGradient) grows with the column
// index, gy (vGradient) with the row index; angles are atan2(gy, gx) in radians. Arithmetic in
// the element type. Also the static steps of edge detection that follow the gradient:
// non-maximum suppression and hysteresis. Sends no progress of its own. For float, double and
// long double.
#pragma once

#include "imaging/pixelmatrixprocessing.h"
#include "imaging/voxelmatrixprocessing.h"

template <class T>
class GradientOperator : public virtual PixelMatrixProcessing<T>, public virtual VoxelMatrixProcessing<T> {
 public:
  ~GradientOperator() override;

  // m becomes sqrt(gx^2 + gy^2), both derivatives taken from its values on entry; size and
  // calibration stay. One full copy is made.
  void apply(PixelMatrix<T>& m) override;
  // v becomes the magnitude over its three axes; two full copies are made.
  void apply(VoxelMatrix<T>& v) override;

  // The derivatives, in place: along axis 1 (down each column), along axis 2 (along each row),
  // horizontal (gx) and vertical (gy); and along the three axes of a voxel matrix.
  virtual void gradient1(PixelMatrix<T>& m) = 0;
  virtual void gradient2(PixelMatrix<T>& m) = 0;
  virtual void hGradient(PixelMatrix<T>& m) = 0;
  virtual void vGradient(PixelMatrix<T>& m) = 0;
  virtual void gradient1(VoxelMatrix<T>& v) = 0;
  virtual void gradient2(VoxelMatrix<T>& v) = 0;
  virtual void gradient3(VoxelMatrix<T>& v) = 0;

  // The same as the virtual apply.
  void norm(PixelMatrix<T>& m) { apply(m); }
  // m becomes atan2(gy, gx), in [-pi, pi].
  void angle(PixelMatrix<T>& m);

  // out takes the sizes of gx and receives sqrt(gx^2 + gy^2), or atan2(gy, gx); out may be gx or
  // gy. gx and gy must have the same sizes.
  static void norm(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  static void angle(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // g1 becomes sqrt((g1^2 + g2^2) + g3^2); the three have the same sizes.
  static void norm(VoxelMatrix<T>& g1, const VoxelMatrix<T>& g2, const VoxelMatrix<T>& g3);

  // Edge thinning of the magnitude m by its derivatives gx and gy, which must have m's sizes
  // (SizeError): an interior pixel becomes 0 when the magnitude along its gradient is larger on
  // either side; the first and last rows and columns stay, and every comparison reads the input
  // magnitudes. Matrices of fewer than 3 rows or columns stay whole. The neighbours on each
  // side are interpolated between the axial and the diagonal pixel, and a tie keeps the pixel.
  static void nonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // The two pixels along the nearer axis of the gradient folded onto gx >= 0: a larger pixel
  // behind or an equal or larger one ahead suppresses, so of two equal pixels the one ahead stays.
  static void nonmaxSuppressionN4(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // The two pixels of one of the four directions, the sectors bounded by component ratios of 2;
  // a larger one suppresses.
  static void nonmaxSuppressionN8(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // The bilinear values one gradient step of length |g| / m ahead and behind: an equal or larger
  // value ahead or a larger one behind suppresses; pixels of magnitude 0 stay.
  static void fineNonmaxSuppression(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // The same with the magnitude sqrt(gx^2 + gy^2), written into gx three rows of magnitudes at
  // a time: every row ends as its magnitude with its suppressed interior pixels 0. gy must have
  // gx's sizes (SizeError).
  static void fineNonmaxSuppression(PixelMatrix<T>& gx, const PixelMatrix<T>& gy);
  // Interior values below low become 0 and those of high or more 1; the others become 1 when
  // 8-connected to a 1 through interior values of low or more, 0 otherwise. The first and last
  // rows and columns keep their values; a matrix of fewer than 3 rows stays whole.
  static void hysteresisThresholding(PixelMatrix<T>& m, T low, T high);

 private:
  // m becomes gy, and the returned copy holds gx.
  PixelMatrix<T> derivatives(PixelMatrix<T>& m);
  // out[i][j] = f(gx[i][j], gy[i][j]) over the sizes of gx.
  template <class F>
  static void combine(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy, F f);
  // Sets every interior pixel of m for which suppressed(block, gx, gy) holds to 0, block being
  // the input magnitudes around it; SizeError, in the signature of the member of that name,
  // unless gx and gy have m's sizes.
  template <class Test>
  static void suppress(PixelMatrix<T>& m, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy, const char* name,
                       Test suppressed);
};
