// The bins of the vector and matrix histograms against their definition: the largest bin whose
// lower edge origin + b step, computed in T, is at most the value (bin 0 below the origin, the
// last bin beyond, NaN last), on the edges, one step of rounding either side and far outside.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "linalg/qavelmatrix.h"
#include "tests/common/testing.h"

namespace {

template <class T>
T edgeOf(T origin, T step, int b) {
  if constexpr (std::is_floating_point_v<T>) return T(b) * step + origin;
  else return T(std::int64_t(origin) + std::int64_t(b) * std::int64_t(step));
}

template <class T>
int definedBin(T x, T origin, T step, int nbins) {
  int bin = 0;
  for (int b = 1; b < nbins; ++b)
    if (!(edgeOf(origin, step, b) > x)) bin = b;
  return bin;
}

// The edges, their neighbours and values around and outside the bins.
template <class T>
std::vector<T> probes(T origin, T step, int nbins) {
  std::vector<T> values;
  for (int b = -2; b <= nbins + 2; ++b) {
    const T e = edgeOf(origin, step, std::max(0, std::min(b, nbins + 2)));
    values.push_back(e);
    if constexpr (std::is_floating_point_v<T>) {
      T below = e, above = e;
      for (int k = 0; k < 3; ++k) {
        below = std::nextafter(below, -std::numeric_limits<T>::infinity());
        above = std::nextafter(above, std::numeric_limits<T>::infinity());
        values.push_back(below);
        values.push_back(above);
      }
      values.push_back(e + step / T(2));
    } else {
      if (e > std::numeric_limits<T>::lowest()) values.push_back(T(e - 1));
      if (e < std::numeric_limits<T>::max()) values.push_back(T(e + 1));
    }
  }
  values.push_back(std::numeric_limits<T>::lowest());
  values.push_back(std::numeric_limits<T>::max());
  if constexpr (std::is_floating_point_v<T>) {
    values.push_back(std::numeric_limits<T>::infinity());
    values.push_back(-std::numeric_limits<T>::infinity());
    values.push_back(std::numeric_limits<T>::quiet_NaN());
    values.push_back(-T(0));
  }
  return values;
}

template <class T>
void expectDefinedBins(T origin, T step, int nbins) {
  const std::vector<T> values = probes(origin, step, nbins);
  Vector<T> v(int(values.size()));
  std::vector<unsigned> expected(nbins, 0u);
  for (int i = 0; i < v.getSize(); ++i) {
    v[i] = values[i];
    ++expected[definedBin(values[i], origin, step, nbins)];
  }
  const Vectorui counts = v.histogram(origin, step, nbins);
  EXPECT_EQ(std::vector<unsigned>(counts.data(), counts.data() + nbins), expected)
      << "origin " << origin << " step " << step << " bins " << nbins;
  Matrix<T> rows(3, v.getSize(), false), block(3, v.getSize(), true);
  for (int i = 0; i < 3; ++i) {
    rows.setRow(i, v);
    block.setRow(i, v);
  }
  for (unsigned& c : expected) c *= 3;
  for (const Matrix<T>* m : {&rows, &block}) {
    const Vectorui all = m->histogram(origin, step, unsigned(nbins));
    EXPECT_EQ(std::vector<unsigned>(all.data(), all.data() + nbins), expected);
  }
}

template <class T>
class HistogramBins : public ::testing::Test {};
using HistogramTypes =
    ::testing::Types<char, unsigned char, short, int, unsigned int, float, double, long double>;
TYPED_TEST_SUITE(HistogramBins, HistogramTypes);

TYPED_TEST(HistogramBins, FollowTheRoundedEdges) {
  using T = TypeParam;
  if constexpr (std::is_floating_point_v<T>) {
    expectDefinedBins<T>(T(-0.5), T(1), 256);
    expectDefinedBins<T>(T(0.1), T(0.3), 97);
    expectDefinedBins<T>(T(-1000.7), T(0.013), 300);
    expectDefinedBins<T>(T(1e6), T(1e-3), 50);
  } else {
    expectDefinedBins<T>(T(0), T(1), 256);
    expectDefinedBins<T>(T(std::is_signed_v<T> ? -7 : 7), T(3), 30);
    expectDefinedBins<T>(T(5), T(11), 11);
    expectDefinedBins<T>(T(0), T(std::numeric_limits<T>::max() / 4), 4);
  }
  // More bins than the spare table of the counting holds.
  if constexpr (sizeof(T) > 1) expectDefinedBins<T>(T(std::is_signed_v<T> ? -3 : 3), T(1), 1500);
}

}  // namespace
