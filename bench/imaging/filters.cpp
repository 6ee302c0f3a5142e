// The filters of the contour road on a 4000 x 3000 plane beside OpenCV on the same data (one
// thread each): Otsu, the 21 x 21 minimum filter (also at other radii), 4-connected labelling,
// the Gaussian gradient magnitude at sigma 2 and outline tracing; and the 256-bin histogram of
// Otsu beside a plain index loop. In-place filters work on a fresh copy made outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/imaging/inplace.h"
#include "geometry/curve.h"
#include "imaging/componentlabelling.h"
#include "imaging/gaussiangradient.h"
#include "imaging/minfilter.h"
#include "imaging/otsuthresholding.h"

#ifdef VELLORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int rows = 3000, columns = 4000;

// A grey photograph-like plane: a dark toothed leaf with bright spots on a bright, noisy
// background.
PixelMatrix<int> photograph() {
  PixelMatrix<int> m(rows, columns);
  std::uint32_t state = 12345u;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      state = state * 1664525u + 1013904223u;
      const double y = (i - rows / 2.0) / (rows * 0.4), x = (j - columns / 2.0) / (columns * 0.3);
      const double radius = std::sqrt(x * x + y * y), angle = std::atan2(y, x);
      const bool leaf = radius < 0.8 + 0.1 * std::sin(12 * angle) + 0.02 * std::sin(90 * angle);
      const bool spot = std::fmod(i * 0.013 + j * 0.007, 1.0) < 0.01 && (i / 97 + j / 89) % 5 == 0;
      m(i, j) = (leaf && !spot ? 70 : 190) + int(state >> 27);
    }
  return m;
}

const PixelMatrix<int>& plane() {
  static const PixelMatrix<int> m = photograph();
  return m;
}

// The marker mask of the contour road: the plane below its Otsu threshold as 255, else 0.
const PixelMatrix<int>& mask() {
  static const PixelMatrix<int> m = [] {
    PixelMatrix<int> binary(plane());
    OtsuThresholding<int> otsu;
    otsu.setForeground(0);
    otsu.setBackground(255);
    otsu.apply(binary);
    return binary;
  }();
  return m;
}

// Half the pixels at 255 at random: hundreds of thousands of small components.
const PixelMatrix<int>& speckles() {
  static const PixelMatrix<int> m = [] {
    PixelMatrix<int> binary(rows, columns);
    std::uint32_t state = 777u;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        state = state * 1664525u + 1013904223u;
        binary(i, j) = state >> 31 ? 255 : 0;
      }
    return binary;
  }();
  return m;
}

template <class T>
const PixelMatrix<T>& planeAs() {
  static const PixelMatrix<T> m = [] {
    PixelMatrix<T> converted(rows, columns);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) converted(i, j) = T(plane()(i, j));
    return converted;
  }();
  return m;
}

void otsuOurs(benchmark::State& state) {
  OtsuThresholding<int> otsu;
  inPlace(state, plane(), [&](PixelMatrix<int>& m) { otsu.apply(m); });
}

void minimumOurs(benchmark::State& state) {
  MinFilter<int> filter;
  filter.setRadius(int(state.range(0)));
  inPlace(state, mask(), [&](PixelMatrix<int>& m) { filter.apply(m); });
}

void labellingOurs(benchmark::State& state, const PixelMatrix<int>& (*source)()) {
  ComponentLabelling<int> labelling;
  inPlace(state, source(), [&](PixelMatrix<int>& m) { labelling.apply(m); });
  state.counters["components"] = labelling.getNumLabels();
}

void gradientOurs(benchmark::State& state) {
  GaussianGradient<float> gradient(2);
  inPlace(state, planeAs<float>(), [&](PixelMatrix<float>& m) { gradient.apply(m); });
}

// The largest region's outline: interiors cleared, the lowest row's leftmost foreground pixel,
// then the trace.
void outlineOurs(benchmark::State& state) {
  Thresholding<int> thresholding;
  int vertices = 0;
  inPlace(state, mask(), [&](PixelMatrix<int>& m) {
    thresholding.contours(m);
    int r = m.getSize1() - 1, c = 0;
    for (bool found = false; r >= 0 && !found; found || --r)
      for (c = 0; c < m.getSize2() && !found; found || ++c) found = m(r, c) == 255;
    Curve<int> curve(2, 0, 0, 0, false);
    thresholding.extractCurve(curve, r, c, m, 0);
    vertices = curve.getSize();
  });
  state.counters["vertices"] = vertices;
}

void histogramOurs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plane().histogram(0, 1, 256));
}

void histogramPlainLoop(benchmark::State& state) {
  const PixelMatrix<int>& m = plane();
  for (auto _ : state) {
    std::vector<unsigned> counts(256, 0);
    for (int i = 0; i < rows; ++i) {
      const int* x = m[i].data();
      for (int j = 0; j < columns; ++j) ++counts[x[j]];
    }
    benchmark::DoNotOptimize(counts.data());
  }
}

#ifdef VELLORA_HAVE_OPENCV
// OpenCV on one thread, like ours.
const bool singleThreaded = [] {
  cv::setNumThreads(1);
  return true;
}();

template <class T>
cv::Mat matOf(const PixelMatrix<T>& m, int type) {
  cv::Mat mat(rows, columns, type);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      if (type == CV_8U) mat.at<unsigned char>(i, j) = (unsigned char)m(i, j);
      else mat.at<float>(i, j) = float(m(i, j));
    }
  return mat;
}

// Threshold and binarisation, on 8-bit levels and on 16-bit ones (OpenCV's widest for Otsu).
void otsuOpenCV(benchmark::State& state, int type) {
  cv::Mat source = matOf(plane(), CV_8U);
  if (type == CV_16U) source.convertTo(source, CV_16U);
  cv::Mat binary;
  for (auto _ : state)
    benchmark::DoNotOptimize(cv::threshold(source, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
}

void minimumOpenCV(benchmark::State& state, int type) {
  const cv::Mat source = matOf(mask(), type), result;
  const int side = 2 * int(state.range(0)) + 1;
  const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side));
  cv::Mat eroded;
  for (auto _ : state) {
    cv::erode(source, eroded, square, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
  }
}

void labellingOpenCV(benchmark::State& state, const PixelMatrix<int>& (*binary)()) {
  const cv::Mat source = matOf(binary(), CV_8U);
  cv::Mat labels;
  int components = 0;
  for (auto _ : state) components = cv::connectedComponents(source, labels, 4, CV_32S);
  state.counters["components"] = components - 1;
}

// The same kernels as ours: derivative across one axis, smoothing along the other, zeros
// beyond the borders, then the magnitude.
void gradientOpenCV(benchmark::State& state) {
  const cv::Mat source = matOf(planeAs<float>(), CV_32F);
  const int h = 4;
  cv::Mat g(1, 2 * h + 1, CV_32F), d(1, 2 * h + 1, CV_32F);
  float sg = 1, sd = 0;
  for (int k = -h; k <= h; ++k) {
    const float e = std::exp(-float(k * k) / 8.0f);
    g.at<float>(k + h) = e;
    d.at<float>(k + h) = -float(k) * e;
    if (k > 0) {
      sg += 2 * e;
      sd += k * e;
    }
  }
  g /= sg;
  d /= sd;
  cv::Mat gx, gy, magnitude;
  for (auto _ : state) {
    cv::sepFilter2D(source, gx, CV_32F, d, g, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::sepFilter2D(source, gy, CV_32F, g, d, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
    cv::magnitude(gx, gy, magnitude);
    benchmark::ClobberMemory();
  }
}

// Outer contours of the 8-bit mask; and of the 32-bit mask, as wide as ours, which OpenCV
// follows with the holes too.
void outlineOpenCV(benchmark::State& state, int type) {
  cv::Mat source = matOf(mask(), CV_8U);
  if (type == CV_32S) source.convertTo(source, CV_32S);
  std::vector<std::vector<cv::Point>> contours;
  std::size_t largest = 0;
  for (auto _ : state) {
    if (type == CV_32S) cv::findContours(source, contours, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    else cv::findContours(source, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    for (const auto& contour : contours) largest = std::max(largest, contour.size());
  }
  state.counters["vertices"] = double(largest);
}
#endif

}  // namespace

#define FILTER_BENCHMARK(function, name) BENCHMARK(function)->Name(name)->Unit(benchmark::kMillisecond)

FILTER_BENCHMARK(otsuOurs, "BM_Otsu/ours");
FILTER_BENCHMARK(minimumOurs, "BM_MinFilter/ours")->Arg(10)->Arg(2)->Arg(40);
BENCHMARK_CAPTURE(labellingOurs, leaf, mask)->Name("BM_Labelling4/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labellingOurs, speckles, speckles)
    ->Name("BM_Labelling4Speckles/ours")
    ->Unit(benchmark::kMillisecond);
FILTER_BENCHMARK(gradientOurs, "BM_GaussianGradient2/ours");
FILTER_BENCHMARK(outlineOurs, "BM_Outline/ours");
FILTER_BENCHMARK(histogramOurs, "BM_Histogram256/ours");
FILTER_BENCHMARK(histogramPlainLoop, "BM_Histogram256/plainloop");
#ifdef VELLORA_HAVE_OPENCV
BENCHMARK_CAPTURE(otsuOpenCV, byte, CV_8U)->Name("BM_Otsu/opencv8u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(otsuOpenCV, half, CV_16U)->Name("BM_Otsu/opencv16u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(minimumOpenCV, float, CV_32F)
    ->Name("BM_MinFilter/opencv32f")
    ->Unit(benchmark::kMillisecond)
    ->Arg(10)
    ->Arg(2)
    ->Arg(40);
BENCHMARK_CAPTURE(minimumOpenCV, byte, CV_8U)
    ->Name("BM_MinFilter/opencv8u")
    ->Unit(benchmark::kMillisecond)
    ->Arg(10);
BENCHMARK_CAPTURE(labellingOpenCV, leaf, mask)->Name("BM_Labelling4/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labellingOpenCV, speckles, speckles)
    ->Name("BM_Labelling4Speckles/opencv")
    ->Unit(benchmark::kMillisecond);
FILTER_BENCHMARK(gradientOpenCV, "BM_GaussianGradient2/opencv");
BENCHMARK_CAPTURE(outlineOpenCV, byte, CV_8U)->Name("BM_Outline/opencv8u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(outlineOpenCV, word, CV_32S)->Name("BM_Outline/opencv32s")->Unit(benchmark::kMillisecond);
#endif
