/*
 * Checks Fourier descriptors of planar curves, where x and y of a vertex form one complex number.
 * The forward transform yields float real and imaginary parts, cut zeroes the higher frequencies,
 * and the backward transform rebuilds the vertices; filter smooths a curve in place. Descriptor 0
 * is the centroid, and pair k joins descriptors k and n - k. Fidelity is the share of the summed
 * magnitudes, centroid left out, that the first pairs hold, and two functions convert between it
 * and a number of pairs.
 */
#include "geometry/fourierdescriptors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "core/sizeerror.h"
#include "tests/common/testing.h"
#include "tests/geometry/curves_testing.h"

namespace {

using Descriptors = FourierDescriptors<double>;

std::complex<float> descriptor(const Vector<float>& real, const Vector<float>& imaginary, int k) {
  return {real[k], imaginary[k]};
}

TEST(FourierDescriptorsForward, TheSquareHasItsCentroidAndOnePair) {
  Vector<float> real, imaginary;
  FourierDescriptors<float>::computeForward(unitSquare<float>(), real, imaginary);
  ASSERT_EQ(real.getSize(), 4);
  // Vertex 0 is the plain sum of the descriptors: 0.5 + 0.5i and -0.5 - 0.5i add up to the origin.
  // The division by n thus belongs to the forward transform.
  EXPECT_EQ(descriptor(real, imaginary, 0), std::complex<float>(0.5f, 0.5f));
  EXPECT_EQ(descriptor(real, imaginary, 1), std::complex<float>(-0.5f, -0.5f));
  EXPECT_EQ(std::abs(descriptor(real, imaginary, 2)), 0.0f);
  EXPECT_EQ(std::abs(descriptor(real, imaginary, 3)), 0.0f);
  EXPECT_EQ(FourierDescriptors<float>::numDescriptorsFromFidelity(real, imaginary, 0.5f), 1);
  // Descriptor 1 carries the whole magnitude outside the centroid, so one pair already gives
  // exactly 1.
  EXPECT_EQ(FourierDescriptors<float>::fidelityFromNumDescriptors(real, imaginary, 1), 1.0f);
  Curve<float> back(2, 4, 0, 0, false);
  FourierDescriptors<float>::computeBackward(real, imaginary, back);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(back[i][k], unitSquare<float>()[i][k], 1e-6f);
}

TEST(FourierDescriptorsForward, TwoHarmonicsGiveTwoDescriptors) {
  // z_j = c + 3 e^(i t) + 0.5 e^(-2 i t): descriptor 0 is c, 1 is 3, n - 2 is 0.5.
  const int n = 64;
  Curve<double> curve(2, n, 0, 0, false);
  for (int j = 0; j < n; ++j) {
    const std::complex<double> z = std::complex<double>(1, -2) +
                                   3.0 * std::polar(1.0, 2 * M_PI * j / n) +
                                   0.5 * std::polar(1.0, -4 * M_PI * j / n);
    curve[j][0] = z.real();
    curve[j][1] = z.imag();
  }
  Vector<float> real, imaginary;
  Descriptors::computeForward(curve, real, imaginary);
  for (int k = 0; k < n; ++k) {
    // The harmonic that turns backwards twice has frequency -2, which is stored at n - 2 = 62.
    const std::complex<float> expected = k == 0 ? std::complex<float>(1, -2)
                                         : k == 1 ? 3.0f : k == n - 2 ? 0.5f : 0.0f;
    EXPECT_NEAR(std::abs(descriptor(real, imaginary, k) - expected), 0, 2e-6) << k;
  }
  // Pair 1 holds 3 of the total 3 + 0.5, about 0.857. A target of 0.8 is therefore met by one
  // pair, while 0.9 needs the second.
  EXPECT_NEAR(Descriptors::fidelityFromNumDescriptors(real, imaginary, 1), 3.0 / 3.5, 1e-5);
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, 0.8f), 1);
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, 0.9f), 2);
}

TEST(FourierDescriptorsFilter, AllDescriptorsReproduceTheCurveToFloatPrecision) {
  std::mt19937 random(112);
  // Odd and even sizes differ in the last pair: for 7 vertices, 3 pairs and the centroid cover the
  // 7 descriptors, while for 100 vertices pair 50 is descriptor 50 matched with itself.
  for (int n : {2, 7, 100, 101}) {
    Curve<double> curve = randomCurve<double>(random, n, 50.0);
    const Rows<double> before = verticesOf(curve);
    const float fidelity = Descriptors::filter(curve, n / 2);
    EXPECT_GE(fidelity, 0.999f);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(curve[i][k], before[i][k], 50 * 2e-6) << n;
  }
}

TEST(FourierDescriptorsFilter, NoPairLeavesTheCentroid) {
  Curve<float> square = unitSquare<float>();
  // With no pair kept, just the centroid remains and the vertices collapse onto it.
  EXPECT_EQ(FourierDescriptors<float>::filter(square, 0), 0.0f);
  EXPECT_EQ(verticesOf(square), (Rows<float>(4, {0.5f, 0.5f})));
  Curve<float> still = curveOf<float>({{2, 3}, {2, 3}, {2, 3}});
  // Coinciding vertices have no magnitude outside the centroid, so the fidelity is 0 / 0. The
  // curve is still written correctly.
  EXPECT_TRUE(std::isnan(FourierDescriptors<float>::filter(still, 0)));
  EXPECT_EQ(verticesOf(still), (Rows<float>(3, {2, 3})));
}

TEST(FourierDescriptorsFilter, MorePairsThanHalfCountTwice) {
  std::mt19937 random(3);
  Curve<float> curve = randomCurve<float>(random, 9, 1.0);
  Curve<float> smoothed(curve);
  // The copy needs vertices of its own before filter overwrites them, because the untouched curve
  // is transformed again below.
  smoothed.detach();
  // Nine vertices have four distinct pairs. Pair 5 joins descriptors 5 and 4, and pair 6 joins 6
  // and 3, so both repeat earlier pairs and push the sum past 1.
  EXPECT_GT(FourierDescriptors<float>::filter(smoothed, 6), 1.0f);
  Vector<float> real, imaginary;
  FourierDescriptors<float>::computeForward(curve, real, imaginary);
  const int k = FourierDescriptors<float>::numDescriptorsFromFidelity(real, imaginary, 1.5f);
  // Together the two checks say that k is the smallest count reaching the target: k gets there and
  // k - 1 does not.
  EXPECT_GE(FourierDescriptors<float>::fidelityFromNumDescriptors(real, imaginary, k), 1.5f);
  EXPECT_LT(FourierDescriptors<float>::fidelityFromNumDescriptors(real, imaginary, k - 1), 1.5f);
}

TEST(FourierDescriptorsFilter, IntCoordinatesAreTruncatedTowardZero) {
  Curve<int> square = curveOf<int>({{-1, -1}, {0, -1}, {0, 0}, {-1, 0}});
  // The centroid is (-0.5, -0.5); truncation gives 0 where rounding down would give -1.
  EXPECT_EQ(FourierDescriptors<int>::filter(square, 0), 0.0f);
  EXPECT_EQ(verticesOf(square), (Rows<int>(4, {0, 0})));
}

TEST(FourierDescriptorsFilter, FurtherCoordinatesAndTheClosureStay) {
  Curve<double> spatial =
      curveOf<double>({{0, 0, 7}, {1, 0, 8}, {1, 1, 9}, {0, 1, 10}}, true, 3);
  // The float literal selects the overload that takes a fidelity and returns the number of pairs;
  // an int argument would be a pair count, with the fidelity returned.
  EXPECT_EQ(Descriptors::filter(spatial, 0.0f), 0);
  EXPECT_TRUE(spatial.isOpen());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(spatial[i][0], 0.5, 1e-7);
    // The transform covers the first two coordinates; the third must keep its value for each
    // vertex.
    EXPECT_EQ(spatial[i][2], 7.0 + i);
  }
}

TEST(FourierDescriptorsBackward, ACurveOfAnotherSizeIsReplaced) {
  Vector<float> real, imaginary;
  Descriptors::computeForward(curveOf<double>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), real, imaginary);
  Curve<double> target = curveOf<double>({{9, 9, 9}}, true, 3);
  // The copy holds on to the old pool. The target has the wrong vertex count and dimension, so it
  // must move to a new pool, and the witness shows that the old vertices were not overwritten.
  const Curve<double> witness(target);
  Descriptors::computeBackward(real, imaginary, target);
  EXPECT_TRUE(target.isClosed());
  EXPECT_EQ(target.getSpace(), 2);
  EXPECT_EQ(target.getNumVertices(), 4);
  EXPECT_NE(target.getServer(), witness.getServer());
  EXPECT_NEAR(target[2][0], 2.0, 1e-6);
  EXPECT_EQ(witness[0][0], 9.0);
}

TEST(FourierDescriptorsCut, KeepsTheCentroidAndTheLowestPairs) {
  // Each entry names k and the indices that must become zero out of six. For k = 2, indices 0, 1,
  // 2, 4 and 5 stay and 3 goes; a negative k acts like 0, and k = 3 keeps everything.
  for (auto [k, zeroed] : {std::pair<int, std::vector<int>>{2, {3}}, {1, {2, 3, 4}},
                           {0, {1, 2, 3, 4, 5}}, {-3, {1, 2, 3, 4, 5}}, {3, {}}}) {
    Vector<float> real(6), imaginary(6);
    real.setOnes();
    imaginary.setOnes();
    Descriptors::cut(real, imaginary, k);
    for (int i = 0; i < 6; ++i) {
      const bool zero = std::find(zeroed.begin(), zeroed.end(), i) != zeroed.end();
      EXPECT_EQ(real[i], zero ? 0.0f : 1.0f) << k << " " << i;
      EXPECT_EQ(imaginary[i], real[i]);
    }
  }
}

TEST(FourierDescriptorsFidelity, ATargetThatIsNotPositiveNeedsNoPair) {
  Vector<float> real, imaginary;
  Descriptors::computeForward(curveOf<double>({{0, 0}, {3, 1}, {1, 4}}), real, imaginary);
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, 0.0f), 0);
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, -1.0f), 0);
  // NaN compares false with any number, so it needs a defined outcome: it counts as not positive
  // and asks for no pair.
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, std::nanf("")), 0);
  EXPECT_EQ(Descriptors::fidelityFromNumDescriptors(real, imaginary, -2), 0.0f);
}

TEST(FourierDescriptorsErrors, OutOfRangeCountsAndShortCurvesAreRefused) {
  Vector<float> real, imaginary;
  Descriptors::computeForward(curveOf<double>({{0, 0}, {3, 1}, {1, 4}}), real, imaginary);
  // Three vertices allow two pairs, (1, 2) and (2, 1), which hold the same magnitudes. Fidelity
  // thus ends at 2, so 2.5 is refused and 2.0 below is just reached.
  expectError<SizeError>([&] { Descriptors::numDescriptorsFromFidelity(real, imaginary, 2.5f); },
                         "The fidelity is out of reach of the descriptors",
                         "int FourierDescriptors<T>::numDescriptorsFromFidelity(...)");
  EXPECT_EQ(Descriptors::numDescriptorsFromFidelity(real, imaginary, 2.0f), 2);
  // Pair 3 would need descriptor 3, but the indices end at 2.
  expectError<SizeError>([&] { Descriptors::fidelityFromNumDescriptors(real, imaginary, 3); },
                         "More descriptor pairs than descriptors",
                         "float FourierDescriptors<T>::fidelityFromNumDescriptors(...)");
  Curve<double> single = curveOf<double>({{1, 2}});
  // One vertex gives just the centroid, which leaves an empty vector of magnitudes to sum. Both
  // overloads of filter fail at that same place.
  expectError<SizeError>([&] { Descriptors::filter(single, 1); }, "This vector is empty.",
                         "T Vector<T>::sum() const");
  expectError<SizeError>([&] { Descriptors::filter(single, 0.5f); }, "This vector is empty.",
                         "T Vector<T>::sum() const");
  // With one coordinate per vertex there is no imaginary part to build the complex number from.
  Curve<double> line = curveOf<double>({{1}, {2}}, false, 1);
  expectError<SizeError>([&] { Descriptors::computeForward(line, real, imaginary); },
                         "The curve has fewer than two coordinates",
                         "void FourierDescriptors<T>::computeForward(...)");
  Vector<float> shortImaginary(2);
  expectError<SizeError>([&] { Descriptors::cut(real, shortImaginary, 0); },
                         "Real and imaginary parts have different sizes",
                         "void FourierDescriptors<T>::cut(...)");
}

}  // namespace
