// Fourier descriptors of a plane curve: the discrete Fourier transform of its vertices taken as
// complex numbers x + i y (the first two coordinates; the closure is ignored), divided by the
// vertex count, so that descriptor 0 is the centroid and descriptors k and n - k are the k-th
// positive and negative frequencies. Descriptors are single-precision real and imaginary parts
// whatever the curve's element type. Keeping the centroid and the k lowest pairs and
// transforming back smooths the curve; the fidelity of k pairs is the share of the amplitudes
// (all but the centroid's) that they hold, pairs past n / 2 counting amplitudes twice. All
// members are static.
#pragma once

#include "geometry/curve.h"
#include "linalg/qavelvector.h"

template <class T>
class FourierDescriptors {
 public:
  // The descriptors of the curve; SizeError for vertices of fewer than two coordinates.
  static void computeForward(const Curve<T>& curve, Vector<float>& real, Vector<float>& imaginary);
  // Transforms the descriptors back in place and writes the two coordinates into the curve's
  // pool (int coordinates truncated toward zero); a curve of another vertex count is first
  // replaced by a closed 2-D curve of one vertex per descriptor on a pool of its own.
  static void computeBackward(Vector<float>& real, Vector<float>& imaginary, Curve<T>& curve);
  // Zeroes every descriptor but the centroid and the k lowest pairs (k below 0 counts as 0).
  static void cut(Vector<float>& real, Vector<float>& imaginary, int k);
  // The smallest number of pairs whose amplitudes reach the fidelity (0 when the target is not
  // positive); SizeError when even all n - 1 pairs fall short.
  static int numDescriptorsFromFidelity(const Vector<float>& real, const Vector<float>& imaginary,
                                        float fidelity);
  // The fidelity of k pairs (0 pairs for k below 1), not clamped; SizeError beyond n - 1 pairs.
  static float fidelityFromNumDescriptors(const Vector<float>& real,
                                          const Vector<float>& imaginary, int k);
  // Smooths the curve in place with k pairs and returns the fidelity they keep.
  static float filter(Curve<T>& curve, int k);
  // Smooths the curve in place to the fidelity and returns the number of pairs used.
  static int filter(Curve<T>& curve, float fidelity);
};
