// The base of the gradient estimators of pixel and voxel matrices: a derived class supplies the
// partial derivative along each axis, and this class combines them into the magnitude, which
// apply leaves in the matrix, or into the direction. gx (hGradient) grows with the column
// index, gy (vGradient) with the row index; angles are atan2(gy, gx) in radians. Arithmetic in
// the element type. Sends no progress of its own. For float, double and long double.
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

 private:
  // m becomes gy, and the returned copy holds gx.
  PixelMatrix<T> derivatives(PixelMatrix<T>& m);
  // out[i][j] = f(gx[i][j], gy[i][j]) over the sizes of gx.
  template <class F>
  static void combine(PixelMatrix<T>& out, const PixelMatrix<T>& gx, const PixelMatrix<T>& gy, F f);
};
