// Binarises a pixel or voxel matrix in place by comparison with a threshold: an element below it
// is on the low side, every other element (NaN included) on the high side; the foreground value
// goes to the high side unless foregroundIsAbove() is false. Also builds level-set masks and, on
// a matrix binarised with the foreground value, clears region interiors and follows outlines.
// For char, unsigned char, int, float, double and long double. Setters store without checks.
#pragma once

#include "imaging/pixelmatrixprocessing.h"
#include "imaging/voxelmatrixprocessing.h"

template <class T>
class Curve;

template <class T>
class Thresholding : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
 public:
  // Threshold 0, foreground 255 (the byte 0xFF for char), background 0, foreground above.
  Thresholding();
  ~Thresholding() override;

  void setThreshold(const T& value) { threshold = value; }
  const T& getThreshold() const { return threshold; }
  void setForeground(const T& value) { foreground = value; }
  const T& getForeground() const { return foreground; }
  void setBackground(const T& value) { background = value; }
  const T& getBackground() const { return background; }
  void setForegroundIsAbove(bool above) { foregroundAbove = above; }
  bool foregroundIsAbove() const { return foregroundAbove; }

  // Binarise in place; started, one progress step per row (per row index over all planes for a
  // voxel matrix), finished. The cancel flag is not polled.
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

  // Elements equal to level become the foreground, all others the background; no progress.
  void levelSetMask(PixelMatrix<T>& m, T level);
  void levelSetMask(VoxelMatrix<T>& v, T level);

  // Every foreground pixel off the matrix border whose 3 x 3 window is all foreground becomes
  // the background, decided on the values before the call: what stays is each region's outline.
  void contours(PixelMatrix<T>& m) const;
  // Appends to the curve, as (row, column) vertices, the outline of the foreground region that
  // holds the start pixel, followed through its 8-connected border pixels; each straight run of
  // steps is one vertex, and with a positive tolerance a turn whose triangle with the last two
  // vertices has a twice-area of at most the tolerance is merged into the run. The trace ends on
  // its return to the start pixel, or at the first pixel and heading that come round again (from
  // a start other than the leftmost foreground pixel of the lowest foreground row). Moves the
  // curve's last vertex in its pool slot; never changes the vertices it held before. SizeError
  // for a curve of fewer than two dimensions, RangeError for a start outside the matrix.
  void extractCurve(Curve<int>& curve, int row, int column, const PixelMatrix<T>& m, int tolerance) const;

 private:
  T highValue() const { return foregroundAbove ? foreground : background; }
  T lowValue() const { return foregroundAbove ? background : foreground; }
  // Binarises n elements in place.
  void binarise(T* x, int n) const;

  T threshold;
  T foreground;
  T background;
  bool foregroundAbove = true;
};
