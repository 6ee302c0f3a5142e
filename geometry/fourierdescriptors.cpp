/*
 * Smooths plane curves in the frequency domain: vertices become descriptors, the high frequencies
 * are zeroed and the rest is transformed back. Both filter overloads run through smooth, which
 * calls computeForward, asks a callable for the number of pairs, then calls cut and
 * computeBackward. Pair counts and fidelities both come from Amplitudes, so the two conversions
 * weigh a pair alike. No state outlives a call.
 */
#include "geometry/fourierdescriptors.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "linalg/fouriertransform.h"

namespace {

template <class T>
void requirePlanar(const Curve<T>& curve, const char* where) {
  // An empty curve passes whatever its space, since it has no vertex whose second coordinate would
  // be read.
  if (curve.getNumVertices() > 0 && curve.getSpace() < 2)
    throwError<SizeError>(where, "The curve has fewer than two coordinates");
}

// The amplitudes of the descriptors and A, the sum of all but the centroid's; the sum refuses
// descriptors of fewer than two entries ("This vector is empty.").
struct Amplitudes {
  Amplitudes(const Vector<float>& real, const Vector<float>& imaginary) {
    FourierTransform<float>().powerSpectrum(values, real, imaginary);
    for (int i = 0; i < values.getSize(); ++i) values[i] = std::sqrt(values[i]);
    total = values.copyFrom(1).sum();
  }
  // The amplitudes of pair k, k from 1 to n - 1.
  float pair(int k) const { return values[k] + values[values.getSize() - k]; }
  int size() const { return values.getSize(); }

  Vector<float> values;
  float total;
};

// A descriptor value as a coordinate: truncated toward zero for int (0 where no int holds it).
template <class T>
T toCoordinate(float value) {
  // NaN fails this comparison too and becomes 0; converting it, or a value outside int's range,
  // directly would be undefined behaviour.
  if constexpr (std::is_integral_v<T>)
    return std::fabs(value) < 2147483648.0f ? T(value) : T(0);
  else
    return T(value);
}

}  // namespace

template <class T>
void FourierDescriptors<T>::computeForward(const Curve<T>& curve, Vector<float>& real,
                                           Vector<float>& imaginary) {
  requirePlanar(curve, "void FourierDescriptors<T>::computeForward(...)");
  const int n = curve.getNumVertices();
  real.setSize(n);
  imaginary.setSize(n);
  // Dividing before the transform makes descriptor 0 the mean: x values 0 and 4 become 0 and 2,
  // which add up to 2. Without vertices the loop never divides by the zero count.
  const float count = float(n);
  for (int j = 0; j < n; ++j) {
    real[j] = float(curve[j][0]) / count;
    imaginary[j] = float(curve[j][1]) / count;
  }
  FourierTransform<float>().computeForward(real, imaginary);
}

template <class T>
void FourierDescriptors<T>::computeBackward(Vector<float>& real, Vector<float>& imaginary,
                                            Curve<T>& curve) {
  const int n = real.getSize();
  // Tested before the transform, so a refused curve leaves the descriptors as they were. A curve
  // of another vertex count needs no test, as a 2-D one replaces it.
  if (curve.getNumVertices() == n)
    requirePlanar(curve, "void FourierDescriptors<T>::computeBackward(...)");
  FourierTransform<float>().computeBackward(real, imaginary);
  if (curve.getNumVertices() != n) curve = Curve<T>(2, n, 0, 0, false);
  for (int j = 0; j < n; ++j) {
    Vector<T>& v = curve[j];
    v[0] = toCoordinate<T>(real[j]);
    v[1] = toCoordinate<T>(imaginary[j]);
  }
}

template <class T>
void FourierDescriptors<T>::cut(Vector<float>& real, Vector<float>& imaginary, int k) {
  const int n = real.getSize();
  if (imaginary.getSize() != n)
    throwError<SizeError>("void FourierDescriptors<T>::cut(...)",
                          "Real and imaginary parts have different sizes");
  k = k > 0 ? k : 0;
  // With n = 8 and k = 1 this clears 2 to 6 and keeps 0, 1 and 7. Once 2k reaches n - 1 the range
  // is empty and nothing is cut.
  for (int i = k + 1; i < n - k; ++i) real[i] = imaginary[i] = 0.0f;
}

template <class T>
int FourierDescriptors<T>::numDescriptorsFromFidelity(const Vector<float>& real,
                                                      const Vector<float>& imaginary,
                                                      float fidelity) {
  const Amplitudes amplitudes(real, imaginary);
  const float target = amplitudes.total * fidelity;
  // The negated form also sends a NaN target here.
  if (!(target > 0.0f)) return 0;
  float sum = 0.0f;
  // For amplitudes 5, 3, 1, 1, 3 the total is 8; fidelity 0.8 asks for 6.4, pair 1 gives 6 and
  // pair 2 brings 8, so the result is 2.
  for (int k = 1; k < amplitudes.size(); ++k) {
    sum += amplitudes.pair(k);
    if (sum >= target) return k;
  }
  throwError<SizeError>("int FourierDescriptors<T>::numDescriptorsFromFidelity(...)",
                        "The fidelity is out of reach of the descriptors");
}

template <class T>
float FourierDescriptors<T>::fidelityFromNumDescriptors(const Vector<float>& real,
                                                        const Vector<float>& imaginary, int k) {
  const Amplitudes amplitudes(real, imaginary);
  if (k >= amplitudes.size())
    throwError<SizeError>("float FourierDescriptors<T>::fidelityFromNumDescriptors(...)",
                          "More descriptor pairs than descriptors");
  float sum = 0.0f;
  for (int i = 1; i <= k; ++i) sum += amplitudes.pair(i);
  return sum / amplitudes.total;
}

namespace {

// The descriptors of the curve, cut to the pairs that `choose` picks from them, transformed back
// into the curve; returns what `choose` measured beside the number of pairs.
template <class T, class Choose>
auto smooth(Curve<T>& curve, Choose choose) {
  Vector<float> real, imaginary;
  FourierDescriptors<T>::computeForward(curve, real, imaginary);
  // Must see the uncut descriptors, since after cut the total would cover the kept pairs alone. If
  // it throws, the curve has not been written yet.
  const auto [pairs, measure] = choose(real, imaginary);
  FourierDescriptors<T>::cut(real, imaginary, pairs);
  FourierDescriptors<T>::computeBackward(real, imaginary, curve);
  return measure;
}

}  // namespace

// The type of the second argument selects the overload: an int is a pair count, a float a
// fidelity, and a double is ambiguous between the two.
template <class T>
float FourierDescriptors<T>::filter(Curve<T>& curve, int k) {
  return smooth(curve, [k](const Vector<float>& real, const Vector<float>& imaginary) {
    return std::pair<int, float>(k, fidelityFromNumDescriptors(real, imaginary, k));
  });
}

template <class T>
int FourierDescriptors<T>::filter(Curve<T>& curve, float fidelity) {
  return smooth(curve, [fidelity](const Vector<float>& real, const Vector<float>& imaginary) {
    const int k = numDescriptorsFromFidelity(real, imaginary, fidelity);
    return std::pair<int, int>(k, k);
  });
}

#define VELLORA_FOURIER_DESCRIPTORS(T) template class FourierDescriptors<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_FOURIER_DESCRIPTORS)
#undef VELLORA_FOURIER_DESCRIPTORS
