// Resizes a pixel matrix in place to a target (rows, columns) by nearest or bilinear resampling,
// optionally smoothing a reduction first by the (2h + 1)^2 box mean of the sum filter, h the
// larger reduction ratio. Positions and fractions are computed in single precision whatever T.
// An enlargement maps the first and last samples of each axis onto each other and keeps the
// calibration; a reduction samples from the start of each axis and resets the calibration to
// the default, and so does a mixed resize. Only an enlargement reports progress. Also halves
// 8-bit matrices by 2 x 2 means. For float, double and long double.
#pragma once

#include "imaging/interpolationmode.h"
#include "imaging/pixelmatrixprocessing.h"

template <class T>
class MatrixResize : public virtual PixelMatrixProcessing<T> {
 public:
  // Target 0 x 0, nearest, no low-pass filtering.
  MatrixResize();
  ~MatrixResize() override;

  // (rows, columns).
  const Vector<int>& getSize() const { return size; }
  // SizeError unless the vector holds two elements.
  void setSize(const Vector<int>& rowsAndColumns);
  // ValueError for a mode other than nearest or bilinear.
  void setInterpolationMode(InterpolationMode mode);
  InterpolationMode getInterpolationMode() const { return interpolationMode; }
  void setLowPassFilteringEnabled(bool on) { lowPassFilteringEnabled = on; }
  bool isLowPassFilteringEnabled() const { return lowPassFilteringEnabled; }

  // Nothing when m has the target size; otherwise an enlargement when no side shrinks, a
  // reduction when none grows, a mixed resize else. SizeError for a target side of 0 or less
  // or a matrix without elements.
  void apply(PixelMatrix<T>& m) override;

  // Every element of the top-left (R / 2) x (C / 2) block becomes the mean of its 2 x 2 block,
  // rounded down, until the cancel flag is seen before a row; then m is cut to that block with
  // the default calibration. Started, then finished or canceled, no steps.
  void halve(PixelMatrix<unsigned char>& m);

  // The strategies of apply from the size of m (from) to the target (to), each (rows,
  // columns). SizeError when m does not have the sizes from, or the target does not suit the
  // strategy (an enlargement's target smaller than m: "Cannot paste matrix at specified
  // position").
  void enlargement(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void reduction(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  // A reduction to the smaller of each side, then an enlargement, by two resizers of this one's
  // settings that report to no monitor.
  void mixedResize(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);

  // The kernels. An enlargement kernel works on m already of the sizes to, the old samples in
  // its top-left corner, each line swept from its end: R0 + C1 steps, one after each old row
  // and each new column. A reduction kernel works on m of the sizes from and leaves the result
  // in its top-left corner, each line swept from its start; the bilinear one passes over an
  // axis only when it shrinks. SizeError when the sizes do not fit m.
  void enlargementUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void enlargementUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void reductionUsingNearestInterpolation(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);
  void reductionUsingBilinearInterpolation(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to);

 private:
  // The shared frame of the two enlargement kernels.
  template <class Line, class Block>
  void enlarge(PixelMatrix<T>& m, const Vector<int>& from, const Vector<int>& to, const char* where, Line line,
               Block block);

  Vector<int> size;
  InterpolationMode interpolationMode = NearestInterpolation;
  bool lowPassFilteringEnabled = false;
};
