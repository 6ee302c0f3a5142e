// The contour extraction of one 4000 x 3000 leaf photograph, stage by stage, beside the same
// stages through OpenCV on one thread; and the whole module on a stack of 50 such photographs
// on one thread and on every thread.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <memory>
#include <random>

#include "imaging/componentlabelling.h"
#include "imaging/image.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"
#include "imaging/minfilter.h"
#include "imaging/otsuthresholding.h"
#include "plugin/extractcontourprocess.h"
#include "plugin/lpetransform.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

#ifdef VELLORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

const int width = 4000, height = 3000;

// A serrated leaf with its petiole, green on a dark background, lit unevenly, with noise.
const Image& photograph() {
  // The lambda runs once, on the first call, and later calls return the same picture. The fixed
  // noise seed repeats it from run to run.
  static const Image image = [] {
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(QColor(26, 28, 32));
    QPainterPath leaf;
    const double cx = width / 2.0, cy = height / 2.0;
    // The last step, k = 2000, brings t to a full turn, so the outline ends where it began.
    for (int k = 0; k <= 2000; ++k) {
      const double t = 2 * M_PI * k / 2000;
      // The absolute sine of 9t has 18 arches per turn, giving 18 teeth that raise the radius by
      // up to 6 percent. The exponent below 1 broadens the arches and keeps sharp notches between
      // them.
      const double teeth = 1 + 0.06 * std::pow(std::fabs(std::sin(9 * t)), 0.6);
      // At t = 0 the point is the tip, (2000, 200). The cosine factor makes the half with the tip
      // wider than the opposite half.
      const QPointF p(cx + 900 * teeth * std::sin(t) * (0.8 + 0.2 * std::cos(t)), cy - 1300 * teeth * std::cos(t));
      k == 0 ? leaf.moveTo(p) : leaf.lineTo(p);
    }
    // The stalk spans rows 2750 to 3050 and is therefore cut off by the lower edge at 3000.
    leaf.addRect(cx - 40, cy + 1250, 80, 300);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(leaf, QColor(92, 150, 60));
    // Painting has to be finished before the pixels of the picture are read.
    painter.end();
    Image result(width, height, 24);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0, 6);
    for (int y = 0; y < height; ++y) {
      const uchar* in = picture.constScanLine(y);
      unsigned char* out = result.getPixels()[y];
      for (int x = 0; x < 3 * width; ++x) {
        // x counts bytes, three per pixel, so x / 3 is the column. The factor rises from 0.9 at
        // the left edge to almost 1.1 at the right, taking a green value of 150 from 135 to about
        // 165.
        const double light = 0.9 + 0.2 * (x / 3) / width;
        // Noise can push dark values below 0, and without the clamp the narrowing would wrap: -3
        // would become 253.
        out[x] = (unsigned char)std::clamp(int(in[x] * light + noise(random)), 0, 255);
      }
    }
    return result;
  }();
  return image;
}

// The inputs of each stage, computed once by our own earlier stages.
struct Stages {
  PixelMatrix<int> plane;
  PixelMatrix<int> marker;
  PixelMatrix<int> relief;
  PixelMatrix<int> labels;
  Curve<int> traced;
  ExtractContourProcess process;

  // Each step works in place on a copy of an earlier result, so every intermediate matrix survives
  // as the untouched input of one benchmark. Marker and relief both start from the plain green
  // plane, not from each other.
  Stages() {
    plane.convertFromImage(photograph(), GreenChannel);
    marker = plane;
    ExtractContourProcess::makeMarkerLPE(marker);
    relief = plane;
    process.gradient(relief);
    labels = relief;
    LPETransform watershed;
    // The marker must be set before apply, which takes the relief in labels and leaves the regions
    // there.
    watershed.setMarker(marker);
    watershed.apply(labels);
    // The contour is traced on a copy, so labels stays as the watershed left it for the outline
    // benchmark.
    PixelMatrix<int> outline = labels;
    traced = ExtractContourProcess::extractContour(outline);
  }
};

// A function-local static is built on first use, whatever the order in which other globals are
// initialised.
const Stages& stages() {
  static const Stages s;
  return s;
}

// The picture and the stage inputs are made before any timing starts.
[[maybe_unused]] const bool prepared = (stages(), true);

void BM_Plane_ours(benchmark::State& state) {
  // The same matrix receives the plane in each pass, so storage it keeps is not set up again.
  PixelMatrix<int> plane;
  for (auto _ : state) plane.convertFromImage(photograph(), GreenChannel);
}

void BM_Threshold_ours(benchmark::State& state) {
  const PixelMatrix<int>& plane = stages().plane;
  for (auto _ : state) {
    const int otsu = OtsuThresholding<int>().computeThreshold(plane);
    Thresholding<int> threshold;
    threshold.setForeground(0);
    threshold.setBackground(255);
    // The Otsu value is lowered by a tenth and truncated: 100 becomes 90, and 57 becomes 51.
    // cvThreshold repeats the same arithmetic.
    threshold.setThreshold(int(float(otsu) - float(otsu) / 10.0f));
    threshold.setForegroundIsAbove(false);
    // The thresholding works in place, so it gets a copy, and the copying is part of the time.
    PixelMatrix<int> binary(plane);
    threshold.apply(binary);
    benchmark::DoNotOptimize(binary[0][0]);
  }
}

void BM_Erosion_ours(benchmark::State& state) {
  PixelMatrix<int> binary = stages().plane;
  MinFilter<int> erosion;
  // A radius of 10 corresponds to the 21 x 21 window of cvErode.
  erosion.setRadius(10);
  for (auto _ : state) {
    state.PauseTiming();
    // Restored with the clock stopped, because the filter overwrites its input; otherwise later
    // passes would erode an already eroded picture.
    binary = stages().plane;
    state.ResumeTiming();
    erosion.apply(binary);
  }
}

void BM_Marker_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PixelMatrix<int> marker = stages().plane;
    state.ResumeTiming();
    // Covers the whole way from grey plane to marker in one call; its counterpart chains
    // cvThreshold, cvErode and cvMarker.
    ExtractContourProcess::makeMarkerLPE(marker);
  }
}

void BM_Labelling_ours(benchmark::State& state) {
  // Thresholded once before the loop, so only the labelling and the search for the most frequent
  // label are timed.
  const PixelMatrix<int> binary = ExtractContourProcess::threshoding(stages().plane);
  for (auto _ : state) {
    state.PauseTiming();
    PixelMatrix<int> labels = binary;
    state.ResumeTiming();
    ComponentLabelling<int> labelling;
    labelling.apply(labels);
    // One bin per value from 0 to getNumLabels() inclusive, hence the + 1: three labels need four
    // bins.
    benchmark::DoNotOptimize(labels.histogram(0, 1, unsigned(labelling.getNumLabels() + 1), labels).maxPos());
  }
}

void BM_Gradient_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PixelMatrix<int> relief = stages().plane;
    state.ResumeTiming();
    // The gradient replaces the plane with its relief, so the copy above is renewed in each pass.
    stages().process.gradient(relief);
  }
}

void BM_Watershed_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PixelMatrix<int> relief = stages().relief;
    state.ResumeTiming();
    // A new transform for each pass, so its setup and the handing over of the marker are timed
    // along with the flooding.
    LPETransform watershed;
    watershed.setMarker(stages().marker);
    watershed.apply(relief);
  }
}

void BM_Outline_ours(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PixelMatrix<int> labels = stages().labels;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ExtractContourProcess::extractContour(labels).getNumVertices());
  }
}

void BM_Resampling_ours(benchmark::State& state) {
  for (auto _ : state) {
    // Both resampling calls change the curve, so each pass starts from the traced one. This copy
    // is inside the timed part.
    Curve<int> c(stages().traced);
    stages().process.curveResampling(c);
    stages().process.curveResamplingInverse(c);
    benchmark::DoNotOptimize(c.getNumVertices());
  }
}

// The photograph road of one slice, from the decoded picture to the resampled outline.
void BM_Road_ours(benchmark::State& state) {
  const ExtractContourProcess& process = stages().process;
  for (auto _ : state) {
    PixelMatrix<int> m;
    m.convertFromImage(photograph(), GreenChannel);
    // The marker has to be derived before gradient replaces the grey values in m.
    PixelMatrix<int> marker(m);
    ExtractContourProcess::makeMarkerLPE(marker);
    process.gradient(m);
    LPETransform watershed;
    watershed.setMarker(marker);
    // Clearing at this point is valid only as long as the transform does not depend on the
    // caller's matrix after setMarker.
    marker.clear();
    watershed.apply(m);
    Curve<int> c = ExtractContourProcess::extractContour(m);
    process.curveResampling(c);
    process.curveResamplingInverse(c);
    benchmark::DoNotOptimize(c.getNumVertices());
  }
}

// Nine of these ten have an _opencv partner when VELLORA_HAVE_OPENCV is defined; the resampling is
// timed on our side alone.
BENCHMARK(BM_Plane_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threshold_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erosion_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Marker_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Labelling_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Watershed_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outline_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resampling_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Road_ours)->Unit(benchmark::kMillisecond);

#ifdef VELLORA_HAVE_OPENCV

cv::Mat colourMat() {
  const Image& image = photograph();
  // The Mat header only borrows the pixels and assumes rows packed at 3 * width bytes. The clone
  // gives the result its own memory, so nothing writes through the const_cast.
  return cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(image.getData())).clone();
}

const cv::Mat& cvColour() {
  static const cv::Mat m = colourMat();
  return m;
}

const cv::Mat& cvPlane() {
  static const cv::Mat m = [] {
    cv::Mat plane;
    // Channel 1 is green in RGB as well as in BGR order, so the colour order of the picture does
    // not matter here.
    cv::extractChannel(cvColour(), plane, 1);
    return plane;
  }();
  return m;
}

// The Gaussian and derivative-of-Gaussian kernels of sigma 1, half size 2.
void gaussianKernels(cv::Mat& smoothing, cv::Mat& derivative) {
  smoothing = cv::getGaussianKernel(5, 1.0, CV_32F);
  derivative = cv::Mat(5, 1, CV_32F);
  float positive = 0;
  for (int i = 0; i < 5; ++i) {
    const float x = float(i - 2);
    // Before scaling the five weights are 0.271, 0.607, 0, -0.607 and -0.271.
    derivative.at<float>(i) = -x * std::exp(-x * x / 2);
    if (derivative.at<float>(i) > 0) positive += derivative.at<float>(i);
  }
  // Dividing by the positive sum, 0.877, makes each side add up to 1 in size: 0.309 and 0.691. A
  // straight step from 30 to 150 then answers with 120, its true height.
  derivative /= positive;
}

cv::Mat cvThreshold(const cv::Mat& plane) {
  cv::Mat binary;
  // Run only for its return value: with THRESH_OTSU the given threshold of 0 is ignored and the
  // computed one returned. The binary image is overwritten below.
  const double otsu = cv::threshold(plane, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  // Ours keeps the values at or above the lowered threshold; OpenCV those above its argument.
  const int lowered = int(float(otsu) - float(otsu) / 10.0f);
  // On integer pixels, above lowered - 1 means at or above lowered: an Otsu value of 100 gives 90,
  // the argument is 89, and a pixel of 90 becomes white.
  cv::threshold(plane, binary, lowered - 1, 255, cv::THRESH_BINARY);
  return binary;
}

cv::Mat cvErode(const cv::Mat& binary) {
  cv::Mat eroded;
  cv::erode(binary, eroded, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(21, 21)));
  return eroded;
}

cv::Mat cvMarker(const cv::Mat& eroded) {
  cv::Mat labels, stats, centroids;
  // Uses 4-connectivity, so regions touching only at a corner stay separate. The count n includes
  // label 0, the background.
  const int n = cv::connectedComponentsWithStats(eroded, labels, stats, centroids, 4, CV_32S);
  int kept = 0, largest = 0;
  // Starts at 1 to leave out the background. On equal areas the lower label wins. With no
  // foreground at all kept would stay 0, the background label, so the input needs at least one
  // white region.
  for (int l = 1; l < n; ++l)
    if (stats.at<int>(l, cv::CC_STAT_AREA) > largest) largest = stats.at<int>(l, cv::CC_STAT_AREA), kept = l;
  // watershed expects 32-bit signed markers in which 0 means undecided; 2 is the leaf and 1 the
  // surroundings.
  cv::Mat marker = cv::Mat::zeros(labels.size(), CV_32S);
  marker.setTo(2, labels == kept);
  // The frame is drawn last, so it overrides the leaf marker wherever the two meet near the
  // border.
  cv::rectangle(marker, cv::Rect(1, 1, width - 2, height - 2), cv::Scalar(1), 4);
  return marker;
}

cv::Mat cvGradient(const cv::Mat& plane) {
  cv::Mat smoothing, derivative, f, gx, gy, magnitude, relief;
  gaussianKernels(smoothing, derivative);
  // Float keeps the negative and fractional responses that 8-bit pixels would lose.
  plane.convertTo(f, CV_32F);
  // The first kernel runs along the rows and the second down the columns, so gx differentiates
  // across x while smoothing over y; gy swaps them.
  cv::sepFilter2D(f, gx, CV_32F, derivative, smoothing);
  cv::sepFilter2D(f, gy, CV_32F, smoothing, derivative);
  cv::magnitude(gx, gy, magnitude);
  // Rounds and saturates, so a magnitude above 255 becomes 255 instead of wrapping.
  magnitude.convertTo(relief, CV_8U);
  return relief;
}

// The setting applies to the whole process, so each OpenCV benchmark sets it itself and does not
// depend on which others were selected.
void opencvOnOneThread() { cv::setNumThreads(1); }

void BM_Plane_opencv(benchmark::State& state) {
  opencvOnOneThread();
  cv::Mat plane;
  for (auto _ : state) cv::extractChannel(cvColour(), plane, 1);
}

void BM_Threshold_opencv(benchmark::State& state) {
  opencvOnOneThread();
  for (auto _ : state) benchmark::DoNotOptimize(cvThreshold(cvPlane()).data);
}

void BM_Erosion_opencv(benchmark::State& state) {
  opencvOnOneThread();
  const cv::Mat binary = cvThreshold(cvPlane());
  for (auto _ : state) benchmark::DoNotOptimize(cvErode(binary).data);
}

void BM_Marker_opencv(benchmark::State& state) {
  opencvOnOneThread();
  // The stages are nested to match makeMarkerLPE, which also starts from the grey plane.
  for (auto _ : state) benchmark::DoNotOptimize(cvMarker(cvErode(cvThreshold(cvPlane()))).data);
}

void BM_Labelling_opencv(benchmark::State& state) {
  opencvOnOneThread();
  const cv::Mat eroded = cvErode(cvThreshold(cvPlane()));
  for (auto _ : state) benchmark::DoNotOptimize(cvMarker(eroded).data);
}

void BM_Gradient_opencv(benchmark::State& state) {
  opencvOnOneThread();
  for (auto _ : state) benchmark::DoNotOptimize(cvGradient(cvPlane()).data);
}

void BM_Watershed_opencv(benchmark::State& state) {
  opencvOnOneThread();
  const cv::Mat marker = cvMarker(cvErode(cvThreshold(cvPlane())));
  cv::Mat relief;
  // cv::watershed accepts only 8-bit three-channel images, so the grey relief is repeated in three
  // channels, here outside the timed loop.
  cv::cvtColor(cvGradient(cvPlane()), relief, cv::COLOR_GRAY2BGR);
  for (auto _ : state) {
    state.PauseTiming();
    // The watershed writes its regions into the marker matrix, so each pass floods a new clone,
    // made with the clock stopped.
    cv::Mat labels = marker.clone();
    state.ResumeTiming();
    cv::watershed(relief, labels);
  }
}

void BM_Outline_opencv(benchmark::State& state) {
  opencvOnOneThread();
  cv::Mat labels = cvMarker(cvErode(cvThreshold(cvPlane())));
  cv::Mat relief;
  cv::cvtColor(cvGradient(cvPlane()), relief, cv::COLOR_GRAY2BGR);
  cv::watershed(relief, labels);
  for (auto _ : state) {
    // Selects the leaf region; the boundary pixels, which watershed sets to -1, are left out.
    // Building this mask is timed as part of the outline.
    const cv::Mat leaf = labels == 2;
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(leaf, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    benchmark::DoNotOptimize(contours.size());
  }
}

void BM_Road_opencv(benchmark::State& state) {
  opencvOnOneThread();
  for (auto _ : state) {
    cv::Mat plane;
    cv::extractChannel(cvColour(), plane, 1);
    cv::Mat labels = cvMarker(cvErode(cvThreshold(plane)));
    cv::Mat relief;
    // Here the conversion to three channels is timed, since this road needs it on every picture.
    cv::cvtColor(cvGradient(plane), relief, cv::COLOR_GRAY2BGR);
    cv::watershed(relief, labels);
    const cv::Mat leaf = labels == 2;
    std::vector<std::vector<cv::Point>> contours;
    // The road ends with the traced contours, whereas BM_Road_ours goes on to resample the curve;
    // allow for that when comparing the two.
    cv::findContours(leaf, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    benchmark::DoNotOptimize(contours.size());
  }
}

BENCHMARK(BM_Plane_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threshold_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Erosion_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Marker_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Labelling_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Watershed_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outline_opencv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Road_opencv)->Unit(benchmark::kMillisecond);

#endif

// The module on 50 slices of the photograph written once as a TIFF file; its messages are
// closed as they open.
void BM_Study50(benchmark::State& state) {
  static char name[] = "bench_plugin";
  // QApplication keeps references to argc and argv, so they must live as long as it does. All of
  // these are static because this function is entered more than once, while a process may hold
  // only one application.
  static int argc = 1;
  static char* argv[] = {name, nullptr};
  // The platform is chosen while the application is constructed, so the variable has to be set
  // first. The offscreen platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  const std::string file = "/tmp/vellora_bench_contour_leaf.tif";
  ImageWriter().write(photograph(), file, true);
  ZRNStack stack;
  for (int i = 0; i < 50; ++i) {
    auto* slice = new StackSlice;
    slice->setName("leaf_" + std::to_string(i + 1));
    ImageSourceFile source;
    // All 50 slices name the same picture on disk and differ only in the slice name.
    source.setFilename(file);
    slice->setImageSource(source);
    slice->setStack(&stack);
    stack.addSlice(slice);
  }
  // Read before the limit is changed, both to serve as the thread count for argument 0 and to be
  // restored at the end; otherwise the one-thread run would also limit the run after it.
  const int threads = omp_get_max_threads();
  omp_set_num_threads(int(state.range(0)) > 0 ? int(state.range(0)) : threads);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    // A modal dialog runs its own event loop, in which this timer keeps firing, so the dialog
    // closes after about a millisecond and run() can go on unattended.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  closer.start(1);
  for (auto _ : state) {
    // A new process object for each pass, so no settings or results carry over.
    ExtractContourProcess process;
    process.setStack(stack);
    process.setChannel(GreenOnlyContent);
    process.setImageType(false);
    process.run();
  }
  omp_set_num_threads(threads);
  // Reports the actual number of threads, so the run with argument 0 shows the machine's count
  // instead of 0.
  state.counters["threads"] = state.range(0) > 0 ? double(state.range(0)) : double(threads);
}

// 1: one thread; 0: every thread.
BENCHMARK(BM_Study50)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
