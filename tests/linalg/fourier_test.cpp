/*
 * Checks the discrete Fourier transform of vectors and matrices, held as separate real and
 * imaginary parts, against spectra stored in text files and against small results worked out by
 * hand. The stored cases hold only the spectra: the input signals are recomputed from integer
 * formulas, which must match those the fixtures were made with. Each spectrum is then compared in
 * double, relative to its largest element. The transforms and shifts overwrite their arguments, so
 * tests that need the input again copy it first. The remaining tests cover scaling, shift order,
 * phase, power and the refusal of unsuitable sizes.
 */
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <vector>

#include "core/sizeerror.h"
#include "core/usageerror.h"
#include "linalg/fouriertransform.h"
#include "tests/common/testing.h"
#include "tests/common/vector_testing.h"

namespace {

// A signal and numpy's forward spectrum of it, from fourier_make.py.
struct Reference {
  int rows;
  int columns;
  std::vector<std::complex<double>> spectrum;
};

// Each record is a row count, a column count and then rows * columns pairs of real and imaginary
// part in row-major order. Reading ends when no further header can be read, so a file that cannot
// be opened yields an empty list; the callers' case counts turn that into a failure.
std::vector<Reference> references(const char* name) {
  std::ifstream file(std::string(VELLORA_TEST_DATA) + "/" + name);
  std::vector<Reference> result;
  Reference reference;
  while (file >> reference.rows >> reference.columns) {
    // One object serves all records: resize fits it to the next case, the loop overwrites the
    // elements, and push_back stores a copy.
    reference.spectrum.resize(std::size_t(reference.rows) * reference.columns);
    for (auto& z : reference.spectrum) {
      double re = 0, im = 0;
      file >> re >> im;
      z = {re, im};
    }
    result.push_back(reference);
  }
  return result;
}

// Element k of the fixture signals: exact in every precision.
double signalReal(long k) { return double((7919 * k + 13) % 1001 - 500) / 128.0; }
// The remainder lies in 0 to 996, so the numerator is an integer from -498 to 498 and dividing by
// 64 loses nothing. For k = 1, 104736 % 997 = 51 gives -447 / 64 = -6.984375.
double signalImaginary(long k) { return double((104729 * k + 7) % 997 - 498) / 64.0; }

// Types wider than double get the bound of double, since the references are read and compared as
// double.
template <class T>
double tolerance() {
  return std::is_same_v<T, float> ? 1e-5 : 1e-12;
}

// max |ours - reference| / max |reference| over the elements, with ours given per index.
template <class Element>
double relativeError(const Reference& reference, Element ours) {
  double error = 0, scale = 0;
  for (std::size_t k = 0; k < reference.spectrum.size(); ++k) {
    error = std::max(error, std::abs(ours(k) - reference.spectrum[k]));
    scale = std::max(scale, std::abs(reference.spectrum[k]));
  }
  // An all-zero reference has no scale to divide by, so the absolute error is returned instead.
  return scale > 0 ? error / scale : error;
}

template <class T>
std::vector<double> doublesOf(const Vector<T>& v) {
  std::vector<double> result;
  for (int i = 0; i < v.getSize(); ++i) result.push_back(double(v[i]));
  return result;
}

template <class T>
Matrix<T> matrixOf(int rows, int columns, std::function<double(int, int)> element,
                   bool contiguous = false) {
  Matrix<T> m(rows, columns, contiguous);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m[i][j] = T(element(i, j));
  return m;
}

template <class T>
class FourierTransforms : public ::testing::Test {};
TYPED_TEST_SUITE(FourierTransforms, RealTypes);

TYPED_TEST(FourierTransforms, MatchNumpyInOneDimension) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  const std::vector<Reference> cases = references("fourier_1d.txt");
  // Without this count a missing or shortened file would let the loop pass with fewer cases or
  // none.
  ASSERT_EQ(cases.size(), 40u);
  for (const Reference& reference : cases) {
    const int n = reference.columns;
    Vector<T> re(n), im(n), conjugateRe(n), conjugateIm(n);
    for (int k = 0; k < n; ++k) {
      re[k] = conjugateRe[k] = T(signalReal(k));
      im[k] = T(signalImaginary(k));
      conjugateIm[k] = -im[k];
    }
    fourier.computeForward(re, im);
    EXPECT_LT(relativeError(reference, [&](std::size_t k) {
                return std::complex<double>(double(re[k]), double(im[k]));
              }),
              tolerance<T>())
        << "forward, n = " << n;
    // The backward transform of the conjugate signal is the conjugate spectrum.
    fourier.computeBackward(conjugateRe, conjugateIm);
    EXPECT_LT(relativeError(reference, [&](std::size_t k) {
                return std::complex<double>(double(conjugateRe[k]), -double(conjugateIm[k]));
              }),
              tolerance<T>())
        << "backward, n = " << n;
  }
}

TYPED_TEST(FourierTransforms, MatchNumpyInTwoDimensions) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  const std::vector<Reference> cases = references("fourier_2d.txt");
  ASSERT_EQ(cases.size(), 6u);
  for (const Reference& reference : cases) {
    const int columns = reference.columns;
    for (bool contiguous : {false, true}) {
      auto index = [&](int i, int j) { return long(i) * columns + j; };
      Matrix<T> re = matrixOf<T>(reference.rows, columns, [&](int i, int j) {
        return signalReal(index(i, j));
      }, contiguous);
      Matrix<T> im = matrixOf<T>(reference.rows, columns, [&](int i, int j) {
        return signalImaginary(index(i, j));
      }, contiguous);
      // Both conjugate parts must be taken before computeForward, which replaces re and im by the
      // spectrum.
      Matrix<T> conjugateRe = re;
      Matrix<T> conjugateIm = -im;
      fourier.computeForward(re, im);
      EXPECT_LT(relativeError(reference, [&](std::size_t k) {
                  return std::complex<double>(double(re[k / columns][k % columns]),
                                              double(im[k / columns][k % columns]));
                }),
                tolerance<T>())
          << reference.rows << " x " << columns;
      fourier.computeBackward(conjugateRe, conjugateIm);
      EXPECT_LT(relativeError(reference, [&](std::size_t k) {
                  return std::complex<double>(double(conjugateRe[k / columns][k % columns]),
                                              -double(conjugateIm[k / columns][k % columns]));
                }),
                tolerance<T>())
          << reference.rows << " x " << columns;
    }
  }
}

TYPED_TEST(FourierTransforms, AreNotNormalised) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  // The forward sum of four ones is 4 at frequency 0 and 0 elsewhere. Going back spreads that 4
  // over all elements without dividing by n, so the round trip returns 4 times the input.
  Vector<T> re = vectorOf<T>({1, 1, 1, 1});
  Vector<T> im = vectorOf<T>({0, 0, 0, 0});
  fourier.computeForward(re, im);
  EXPECT_EQ(doublesOf(re), (std::vector<double>{4, 0, 0, 0}));
  EXPECT_EQ(doublesOf(im), (std::vector<double>{0, 0, 0, 0}));
  fourier.computeBackward(re, im);
  EXPECT_EQ(doublesOf(re), (std::vector<double>{4, 4, 4, 4}));

  Vector<T> one = vectorOf<T>({2.5});
  Vector<T> oneIm = vectorOf<T>({-1});
  fourier.computeForward(one, oneIm);
  EXPECT_EQ(one[0], T(2.5));
  EXPECT_EQ(oneIm[0], T(-1));

  Vector<T> empty, emptyIm;
  fourier.computeForward(empty, emptyIm);
  EXPECT_EQ(empty.getSize(), 0);

  const auto element = [](int i, int j) { return double(3 * i - 2 * j) / 8; };
  Matrix<T> mre = matrixOf<T>(3, 5, element);
  Matrix<T> mim = matrixOf<T>(3, 5, [&](int i, int j) { return element(j, i); });
  fourier.computeForward(mre, mim);
  fourier.computeBackward(mre, mim);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) {
      // Both directions together multiply by 3 * 5 = 15. The largest expected magnitude is 15 *
      // 1.5 = 22.5, so the absolute bound also leaves room for the rounding of float.
      EXPECT_NEAR(double(mre[i][j]), 15 * element(i, j), 1e-4);
      EXPECT_NEAR(double(mim[i][j]), 15 * element(j, i), 1e-4);
    }
}

TYPED_TEST(FourierTransforms, ShiftMovesTheZeroFrequencyToTheCentre) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  struct Case {
    std::vector<double> shifted;
    std::vector<double> ishifted;
  };
  // The input is 0 to n - 1, so each expected entry names the index it came from. For n = 5 shift
  // starts at index 3 and ishift at index 2, while for even n both start at n / 2; only odd
  // lengths above 1 tell the two apart.
  const Case cases[] = {
      {{}, {}},
      {{0}, {0}},
      {{3, 4, 0, 1, 2}, {2, 3, 4, 0, 1}},
      {{2, 3, 0, 1}, {2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    const int n = int(c.shifted.size());
    Vector<T> re(n), im(n);
    for (int k = 0; k < n; ++k) re[k] = im[k] = T(k);
    Vector<T> re2 = re, im2 = im;
    fourier.shift(re, im);
    EXPECT_EQ(doublesOf(re), c.shifted);
    EXPECT_EQ(doublesOf(im), c.shifted);
    fourier.ishift(re2, im2);
    EXPECT_EQ(doublesOf(re2), c.ishifted);
    fourier.ishift(re, im);
    std::vector<double> identity(n);
    for (int k = 0; k < n; ++k) identity[k] = k;
    EXPECT_EQ(doublesOf(re), identity);
  }
}

TYPED_TEST(FourierTransforms, ShiftReordersMatrixRowsAndColumns) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  const auto element = [](int r, int c) { return 10.0 * r + c; };
  Matrix<T> re = matrixOf<T>(3, 2, element);
  Matrix<T> im = matrixOf<T>(3, 2, element);
  fourier.shift(re, im);
  // Rows are taken in the order 2, 0, 1 and columns in the order 1, 0, so the element 21 from row
  // 2, column 1 comes first.
  const double expected[3][2] = {{21, 20}, {1, 0}, {11, 10}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(double(re[r][c]), expected[r][c]);
      EXPECT_EQ(double(im[r][c]), expected[r][c]);
    }

  // With rows = 0 the element loops do not run, so the % rows below never divides by zero; that
  // case checks that the calls accept an empty matrix.
  for (int rows : {0, 1, 4, 5})
    for (int columns : {1, 6, 7})
      for (bool contiguous : {false, true}) {
        Matrix<T> sre = matrixOf<T>(rows, columns, element, contiguous);
        Matrix<T> sim = matrixOf<T>(rows, columns, element, contiguous);
        Matrix<T> ire = sre, iim = sim;
        fourier.shift(sre, sim);
        fourier.ishift(ire, iim);
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < columns; ++c) {
            // shift reads from (n + 1) / 2 onwards and ishift from n / 2, both wrapping around.
            // For n = 5 the offsets are 3 and 2, and as they add up to n, one call undoes the
            // other.
            EXPECT_EQ(double(sre[r][c]),
                      element((r + (rows + 1) / 2) % rows, (c + (columns + 1) / 2) % columns));
            EXPECT_EQ(double(sim[r][c]), double(sre[r][c]));
            EXPECT_EQ(double(ire[r][c]), element((r + rows / 2) % rows, (c + columns / 2) % columns));
          }
        fourier.ishift(sre, sim);
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < columns; ++c) EXPECT_EQ(double(sre[r][c]), element(r, c));
      }
}

TYPED_TEST(FourierTransforms, PhaseAndPowerPerElement) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  const Vector<T> re = vectorOf<T>({-1, 0, 0, 0, 3});
  const Vector<T> im = vectorOf<T>({0, 1, -1, 0, 4});
  Vector<T> phase;
  fourier.phaseAngle(phase, re, im);
  // Computed in T, because the angles below are compared with it for exact equality in T.
  const T pi = std::acos(T(-1));
  EXPECT_EQ(phase[0], pi);
  EXPECT_EQ(phase[1], pi / 2);
  EXPECT_EQ(phase[2], -pi / 2);
  EXPECT_EQ(phase[3], T(0));
  EXPECT_EQ(phase[4], std::atan2(T(4), T(3)));

  Vector<T> power(5);
  // An output that already has the right size must be filled where it is; a changed pointer would
  // reveal a reallocation.
  const T* storage = power.data();
  fourier.powerSpectrum(power, re, im);
  EXPECT_EQ(power.data(), storage);
  EXPECT_EQ(doublesOf(power), (std::vector<double>{1, 1, 1, 0, 25}));

  // The output may be the same vector as an input, which works only if an element is read before
  // it is overwritten.
  Vector<T> inPlace = re;
  fourier.powerSpectrum(inPlace, inPlace, im);
  EXPECT_EQ(doublesOf(inPlace), (std::vector<double>{1, 1, 1, 0, 25}));

  const Matrix<T> mre = matrixOf<T>(2, 3, [](int i, int j) { return i - j; });
  const Matrix<T> mim = matrixOf<T>(2, 3, [](int i, int j) { return i + j; });
  Matrix<T> mpower, mphase;
  fourier.powerSpectrum(mpower, mre, mim);
  fourier.phaseAngle(mphase, mre, mim);
  ASSERT_EQ(mpower.getSize1(), 2);
  ASSERT_EQ(mpower.getSize2(), 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      // The operands are small integers, so exact equality can be asked in each precision: i = 1,
      // j = 2 gives 1 + 9 = 10.
      EXPECT_EQ(mpower[i][j], T((i - j) * (i - j) + (i + j) * (i + j)));
      EXPECT_EQ(mphase[i][j], std::atan2(T(i + j), T(i - j)));
    }
}

TYPED_TEST(FourierTransforms, AShallowResultOfAnotherSizeIsRefused) {
  using T = TypeParam;
  // The view covers memory it does not own and has three elements, while four inputs need four
  // results.
  T storage[3] = {7, 7, 7};
  Vector<T> view(3, storage);
  const Vector<T> re = vectorOf<T>({1, 2, 3, 4});
  expectError<UsageError>([&] { FourierTransform<T>().powerSpectrum(view, re, re); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
  expectError<UsageError>([&] { FourierTransform<T>().phaseAngle(view, re, re); },
                          "This is a shallow vector, cannot be resized without data",
                          "void Vector<T>::setSize(const int,T*)");
  EXPECT_EQ(storage[0], T(7));
}

TYPED_TEST(FourierTransforms, PartsOfDifferentSizesAreRefusedUntouched) {
  using T = TypeParam;
  const FourierTransform<T> fourier;
  const char* what = "Real and imaginary parts have different sizes";
  Vector<T> re = vectorOf<T>({1, 2, 3, 4});
  Vector<T> im = vectorOf<T>({5, 6, 7, 8, 9});
  Vector<T> out;
  // 2 x 3 and 3 x 2 both hold six elements, so comparing element counts would not be enough; rows
  // and columns have to agree separately.
  Matrix<T> mre = matrixOf<T>(2, 3, [](int i, int j) { return i + j; });
  Matrix<T> mim = matrixOf<T>(3, 2, [](int i, int j) { return i * j; });
  Matrix<T> mout;
  struct Case {
    const char* where;
    std::function<void()> vectors;
    std::function<void()> matrices;
  };
  const Case cases[] = {
      {"void FourierTransform<T>::computeForward(...) const", [&] { fourier.computeForward(re, im); },
       [&] { fourier.computeForward(mre, mim); }},
      {"void FourierTransform<T>::computeBackward(...) const", [&] { fourier.computeBackward(re, im); },
       [&] { fourier.computeBackward(mre, mim); }},
      {"void FourierTransform<T>::shift(...) const", [&] { fourier.shift(re, im); },
       [&] { fourier.shift(mre, mim); }},
      {"void FourierTransform<T>::ishift(...) const", [&] { fourier.ishift(re, im); },
       [&] { fourier.ishift(mre, mim); }},
      {"void FourierTransform<T>::phaseAngle(...) const", [&] { fourier.phaseAngle(out, re, im); },
       [&] { fourier.phaseAngle(mout, mre, mim); }},
      {"void FourierTransform<T>::powerSpectrum(...) const",
       [&] { fourier.powerSpectrum(out, re, im); }, [&] { fourier.powerSpectrum(mout, mre, mim); }},
  };
  for (const Case& c : cases) {
    expectError<SizeError>(c.vectors, what, c.where);
    expectError<SizeError>(c.matrices, what, c.where);
  }
  // Checked once after all twelve calls: mre[1][2] is still 1 + 2 = 3, mim[2][1] still 2 * 1 = 2,
  // and neither output has been resized.
  EXPECT_EQ(doublesOf(re), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(doublesOf(im), (std::vector<double>{5, 6, 7, 8, 9}));
  EXPECT_EQ(double(mre[1][2]), 3.0);
  EXPECT_EQ(double(mim[2][1]), 2.0);
  EXPECT_EQ(out.getSize(), 0);
  EXPECT_EQ(mout.getSize1(), 0);
}

}  // namespace
