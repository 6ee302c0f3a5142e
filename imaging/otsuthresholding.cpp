/*
 * Reduces an image to a histogram, scores every split of its bins in one sweep, and maps the best
 * bin index back to a grey level. The apply methods store that level in the base class and then
 * let it binarise the same data. The bin settings serve both the histogram and the mapping back,
 * so they must not change between the two.
 */
#include "imaging/otsuthresholding.h"

#include <cstdint>
#include <type_traits>

#include "core/maths.h"

// With origin -0.5 and width 1, bin 7 covers 6.5 to 7.5, so a floating sample near 7 falls in the
// bin centred on it.
template <class T>
OtsuThresholding<T>::OtsuThresholding() : binOrigin(std::is_integral_v<T> ? T(0) : T(-0.5)), binWidth(T(1)) {}

template <class T>
OtsuThresholding<T>::~OtsuThresholding() = default;

template <class T>
void OtsuThresholding<T>::setBins(const T& origin, const T& width, int bins) {
  binOrigin = origin;
  binWidth = width;
  numBins = bins;
}

template <class T>
Vector<double> OtsuThresholding<T>::computeCriterion(const Vector<unsigned int>& histogram) const {
  const int n = histogram.getSize();
  Vector<double> c(n);
  c.setZeros();
  std::int64_t total = 0, moment = 0;
  for (int i = 0; i < n; ++i) {
    total += histogram[i];
    // The index is widened before the product, which could overflow 32 bits for large counts.
    moment += std::int64_t(i) * histogram[i];
  }
  std::int64_t lowCount = 0, lowMoment = 0;
  // Stops before the last bin, which would leave the upper class empty; the upper sums follow by
  // subtraction from the totals.
  for (int j = 0; j + 1 < n; ++j) {
    lowCount += histogram[j];
    lowMoment += std::int64_t(j) * histogram[j];
    const std::int64_t highCount = total - lowCount, highMoment = moment - lowMoment;
    // An empty class has no mean, and skipping it avoids a division by zero.
    if (lowCount == 0 || highCount == 0) continue;
    const double all = double(lowCount + highCount);
    const double separation = double(lowMoment) / double(lowCount) - double(highMoment) / double(highCount);
    // For counts 2, 0, 2 both splits have means 0 and 2 and weights one half, so c is 0, 1, 1 and
    // the first maximum gives index 1.
    c[j + 1] = Maths::sqr(separation) * ((double(lowCount) / all) * (double(highCount) / all));
  }
  return c;
}

template <class T>
int OtsuThresholding<T>::computeThreshold(const Vector<unsigned int>& histogram) const {
  return computeCriterion(histogram).maxPos();
}

template <class T>
T OtsuThresholding<T>::thresholdOf(const Vector<unsigned int>& histogram) const {
  using Op = ElementArithmetic<T>;
  return Op::add(Op::mul(T(computeThreshold(histogram)), binWidth), binOrigin);
}

template <class T>
T OtsuThresholding<T>::computeThreshold(const PixelMatrix<T>& m) const {
  return thresholdOf(m.histogram(binOrigin, binWidth, unsigned(numBins)));
}

template <class T>
T OtsuThresholding<T>::computeThreshold(const VoxelMatrix<T>& v) const {
  return thresholdOf(v.histogram(binOrigin, binWidth, unsigned(numBins)));
}

template <class T>
void OtsuThresholding<T>::apply(PixelMatrix<T>& m) {
  this->setThreshold(computeThreshold(m));
  Thresholding<T>::apply(m);
}

template <class T>
void OtsuThresholding<T>::apply(VoxelMatrix<T>& v) {
  this->setThreshold(computeThreshold(v));
  Thresholding<T>::apply(v);
}

template class OtsuThresholding<int>;
template class OtsuThresholding<float>;
template class OtsuThresholding<double>;
template class OtsuThresholding<long double>;
