// A Thresholding<T> that chooses its threshold from the data before it binarises: the lower
// edge of the first bin of the upper class of the histogram split that maximises Otsu's
// between-class criterion. The histogram has a fixed origin, bin width and number of bins;
// class sums are exact 64-bit integers. For int, float, double and long double.
#pragma once

#include "imaging/thresholding.h"

template <class T>
class OtsuThresholding : public Thresholding<T> {
 public:
  // 256 bins of width 1 from 0 for int, centred on 0 ... 255 (origin -0.5) for the floating
  // types.
  OtsuThresholding();
  ~OtsuThresholding() override;

  // Not checked; the histogram refuses a bin count below 1.
  void setBins(const T& origin, const T& width, int bins);

  // c[j + 1] is the criterion of the split into bins 0 ... j and j + 1 ... n - 1, 0 when a class
  // is empty; c[0] is 0. Class means are in bin units.
  Vector<double> computeCriterion(const Vector<unsigned int>& histogram) const;
  // The index of the first largest criterion; SizeError for an empty histogram.
  int computeThreshold(const Vector<unsigned int>& histogram) const;
  // index x bin width + origin, in T.
  T computeThreshold(const PixelMatrix<T>& m) const;
  T computeThreshold(const VoxelMatrix<T>& v) const;

  // The threshold becomes that of the matrix, then Thresholding<T>::apply binarises it.
  void apply(PixelMatrix<T>& m) override;
  void apply(VoxelMatrix<T>& v) override;

 private:
  T thresholdOf(const Vector<unsigned int>& histogram) const;

  T binOrigin;
  T binWidth;
  int numBins = 256;
};
