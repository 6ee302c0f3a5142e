/*
 * Turns a slice's image into at most one outline and files it as a model item, sharing the work
 * between threads. run checks the slices, replaces the models, then lets inSliceOrder call outline
 * on any thread and finish on the calling thread alone. An image passes through loadPlane and, on
 * a light background, an inversion; photographs also go through marker, gradient and watershed
 * before extractContour and the two resamplings. The threads read the settings and the stack
 * without a lock, so neither may change while they compute. Their errors travel inside the Outline
 * and surface at that slice's turn.
 */
#include "plugin/extractcontourprocess.h"

#include <omp.h>

#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "core/exception.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "geometry/curveresampling.h"
#include "imaging/componentlabelling.h"
#include "imaging/gaussiangradient.h"
#include "imaging/image.h"
#include "imaging/minfilter.h"
#include "imaging/otsuthresholding.h"
#include "plugin/lpetransform.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

// The frame of the watershed marker lies one pixel inside the border and is four pixels wide.
const int frameMargin = 1;
const int frameWidth = 4;
const int smallestPhotograph = frameMargin + frameWidth;

// Runs compute(z) for the n slices on every thread, at most two slices per thread ahead of the
// caller, while the calling thread, which also computes, calls begin(z), waits for slice z and
// hands its result to end(z, result), in slice order; end returns false to stop. compute must
// not throw; an error of begin or end stops the run and passes on once every thread is done.
template <class Result, class Compute, class Begin, class End>
void inSliceOrder(int n, const Compute& compute, const Begin& begin, const End& end) {
  // At least 1 even for n = 0, because num_threads needs a positive count; 8 available threads and
  // 3 slices give 3.
  const int threads = std::max(1, std::min(omp_get_max_threads(), n));
  // Bounds how many finished results wait in memory: with 4 threads the window is 8, so slice 8
  // cannot start before slice 0 is consumed.
  const int window = 2 * threads;
  std::vector<std::optional<Result>> results(std::size_t(std::max(n, 0)));
  std::mutex mutex;
  std::condition_variable changed;
  int claimed = 0, consumed = 0;
  bool stopped = false;
  std::exception_ptr failure;
  // Under the lock: the next slice to compute, or -1 when none may start now.
  const auto claim = [&]() { return stopped || claimed >= n || claimed >= consumed + window ? -1 : claimed++; };
  // Computes slice z with the lock released, and files the result under it.
  const auto work = [&](std::unique_lock<std::mutex>& lock, int z) {
    // compute is the long part; holding the lock here would make the threads run one after
    // another.
    lock.unlock();
    Result result = compute(z);
    lock.lock();
    results[z] = std::move(result);
    changed.notify_all();
  };
#pragma omp parallel num_threads(threads)
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Thread 0 of the team is the thread that called, so begin and end, which touch widgets and
    // models, stay on it.
    if (omp_get_thread_num() == 0) {
      try {
        for (int z = 0; z < n; ++z) {
          lock.unlock();
          begin(z);
          lock.lock();
          // The caller computes instead of idling. It cannot wait forever: consumed equals z here,
          // so slice z is inside the window and is either claimed already or claimable now.
          while (!results[z]) {
            const int k = claim();
            if (k >= 0)
              work(lock, k);
            else
              changed.wait(lock);
          }
          Result result = std::move(*results[z]);
          // A moved-from optional still holds a value; the reset frees what is left of it.
          results[z].reset();
          lock.unlock();
          const bool goOn = end(z, result);
          lock.lock();
          // The window advances only after end has returned, so a slow end also holds the other
          // threads back.
          consumed = z + 1;
          changed.notify_all();
          if (!goOn) break;
        }
      } catch (...) {
        // begin and end throw with the lock released, other statements may throw with it held;
        // failure and stopped must be written under it in both cases.
        if (!lock.owns_lock()) lock.lock();
        failure = std::current_exception();
      }
      // Reached after the last slice, a stop and an error alike, and wakes the threads still
      // waiting so that they can leave the region.
      stopped = true;
      changed.notify_all();
    } else {
      for (;;) {
        // The lock stays held from this test to claim, so a refused claim means that no work is
        // left, not that the window is full.
        changed.wait(lock, [&] { return stopped || claimed >= n || claimed < consumed + window; });
        const int k = claim();
        if (k < 0) break;
        work(lock, k);
      }
    }
  }
  // An exception may not leave an OpenMP region, so it is kept until the threads have joined.
  if (failure) std::rethrow_exception(failure);
}

void showFailure() {
  QMessageBox box;
  box.setText("Extraction of contours failed");
  box.exec();
}

}  // namespace

ExtractContourProcess::ExtractContourProcess() = default;

ExtractContourProcess::~ExtractContourProcess() = default;

void ExtractContourProcess::checkSlices() {
  const char* where = "void ExtractContourProcess::run()";
  const Stack& stack = document();
  if (stack.getNumSlices() == 0) throwError<UsageError>(where, "The stack has no slice");
  // Binary images get no watershed marker, so their size is not restricted here.
  if (imageType) return;
  for (int z = 0; z < stack.getNumSlices(); ++z) {
    const StackSlice& slice = *stack.getSlice(z);
    if (slice.width() >= unsigned(smallestPhotograph) && slice.height() >= unsigned(smallestPhotograph)) continue;
    currentSlice = z;
    throwError<SizeError>(where, "Slice \"" + slice.getName() + "\" is smaller than the 5 by 5 pixels of the watershed marker frame");
  }
}

void ExtractContourProcess::run() {
  // Must come before createModels, which deletes the contours of an earlier run.
  checkSlices();
  const int n = document().getNumSlices();
  if (progressBar) progressBar->reset();
  createModels();
  inSliceOrder<Outline>(
      n, [&](int z) { return outline(z); },
      [&](int z) {
        currentSlice = z;
        advanceProgress(z, n);
      },
      [&](int z, Outline& result) {
        finish(z, result);
        return true;
      });
  QMessageBox box;
  box.setText("Contour extraction is complete.\n Don't forget to add the blade-petiole junctions on each picture");
  box.exec();
}

void ExtractContourProcess::createModels() {
  deleteModels("Contour", true);
  deleteModels("Petiole", true);
  createModelContour();
  createModelPetiole();
}

ExtractContourProcess::Outline ExtractContourProcess::outline(int z) const {
  Outline result;
  try {
    PixelMatrix<int> m;
    loadPlane(*document().getSlice(z), m);
    // The later steps take the bright side as the leaf, so a dark leaf on a light background is
    // turned bright first.
    if (background == LightBackground) invertPixelMatrix(m);
    // Integer division: with 512 rows the limit is 102, so 102 vertices are dropped and 103 kept.
    // The limit is never negative, so an empty curve is dropped too.
    const int shortest = m.getSize1() / 5;
    const auto keep = [&](Curve<int>&& c) {
      if (c.getNumVertices() <= shortest) return;
      // Both resamplings apply in turn: at fidelity 0.5, 1000 vertices become 500 and then 225, if
      // no repeated ones are dropped between.
      curveResampling(c);
      curveResamplingInverse(c);
      result.curve = std::move(c);
    };
    if (imageType) {
      keep(extractContour(m));
      return result;
    }
    // The marker is built from brightness, so it needs its copy before gradient overwrites m.
    PixelMatrix<int> marker(m);
    makeMarkerLPE(marker);
    gradient(m);
    try {
      LPETransform watershed;
      watershed.setMarker(marker);
      marker.clear();
      watershed.apply(m);
      keep(extractContour(m));
    } catch (const Exception&) {
      result.failed = true;
    }
  } catch (...) {
    // An exception escaping on a thread of the team would end the program; finish rethrows it once
    // the earlier slices are stored.
    result.error = std::current_exception();
  }
  return result;
}

void ExtractContourProcess::finish(int z, Outline& result) {
  if (result.error) std::rethrow_exception(result.error);
  if (result.failed) return showFailure();
  // A missing or too short outline is passed over without a message.
  if (result.curve.getNumVertices() == 0) return;
  if (imageType) return store(result.curve, z);
  try {
    store(result.curve, z);
  } catch (const Exception&) {
    showFailure();
  }
}

void ExtractContourProcess::store(const Curve<int>& c, int z) {
  auto* item = new ModelItem;
  contourItem = item;
  item->setModel(contourModel);
  item->setSlice(document().getSlice(z));
  item->setVertices(c);
  item->setClockwise(false);
  item->attach();
  // Announced after attach, so that receivers meet an item that already has its vertices and its
  // place.
  ZRNModelItemCreateEvent event(*item);
  ZRNEventServer::notifyEvent(event);
}

void ExtractContourProcess::loadPlane(const StackSlice& slice, PixelMatrix<int>& plane) const {
  Image image;
  slice.load(image);
  if (channel == GrayContent) {
    image.make8bitsGrayscale();
    plane.convertFromImage(image);
  } else if (channel >= RedOnlyContent && channel <= BlueOnlyContent) {
    // Relies on the three single-channel contents being consecutive; red becomes channel 0, green
    // 1 and blue 2.
    plane.convertFromImage(image, ImageChannel(channel - RedOnlyContent));
  } else {
    plane.setSize(image.getHeight(), image.getWidth());
    plane.setZeros();
  }
}

void ExtractContourProcess::invertPixelMatrix(PixelMatrix<int>& m) {
  for (int r = 0; r < m.getSize1(); ++r) {
    int* row = m[r].data();
    // Presumes levels from 0 to 255: 200 becomes 55, while anything above 255 would turn negative.
    for (int c = 0; c < m.getSize2(); ++c) row[c] = 255 - row[c];
  }
}

PixelMatrix<int> ExtractContourProcess::threshoding(const PixelMatrix<int>& m) {
  const int otsu = OtsuThresholding<int>().computeThreshold(m);
  Thresholding<int> threshold;
  threshold.setForeground(0);
  threshold.setBackground(255);
  // A threshold of 120 becomes 108, so slightly dimmer pixels still count as bright.
  threshold.setThreshold(int(float(otsu) - float(otsu) / 10.0f));
  threshold.setForegroundIsAbove(false);
  PixelMatrix<int> binary(m);
  threshold.apply(binary);
  MinFilter<int> erosion;
  // Bright regions shrink by 10 pixels on each side, which keeps the core clear of the leaf's
  // edge; parts narrower than 21 pixels vanish.
  erosion.setRadius(10);
  erosion.apply(binary);
  return binary;
}

void ExtractContourProcess::makeMarkerLPE(PixelMatrix<int>& m) {
  PixelMatrix<int> labels = threshoding(m);
  ComponentLabelling<int> labelling;
  labelling.apply(labels);
  const int n = labelling.getNumLabels();
  // The largest region, the first label among equal ones; label 0 counts nothing.
  const int kept = labels.histogram(0, 1, unsigned(n + 1), labels).maxPos();
  const int rows = m.getSize1(), columns = m.getSize2();
  for (int r = 0; r < rows; ++r) {
    const int* label = labels[r].data();
    int* row = m[r].data();
    for (int c = 0; c < columns; ++c) row[c] = label[c] == kept ? 255 : 0;
  }
  // With 100 rows this fills rows 1 to 4 and 98 down to 95. With 5 rows the last step reaches row
  // 0; fewer would index outside the matrix, hence the check in checkSlices.
  for (int k = 0; k < frameWidth; ++k) {
    std::fill_n(m[frameMargin + k].data(), columns, 255);
    std::fill_n(m[rows - 1 - frameMargin - k].data(), columns, 255);
  }
  for (int r = 0; r < rows; ++r) {
    int* row = m[r].data();
    std::fill_n(row + columns - frameMargin - frameWidth, frameWidth, 255);
    std::fill_n(row + frameMargin, frameWidth, 255);
  }
}

void ExtractContourProcess::gradient(PixelMatrix<int>& m) const {
  GaussianGradient<float> operation(1.0f);
  // Only a percentage of 100 or more gives the fine gradient; 99 already selects the wider
  // smoothing.
  operation.setSigma(fidelity < 1.0f ? 3.5f : 1.0f);
  const int rows = m.getSize1(), columns = m.getSize2();
  PixelMatrix<float> magnitude(rows, columns);
  for (int r = 0; r < rows; ++r) std::copy_n(m[r].data(), columns, magnitude[r].data());
  operation.apply(magnitude);
  for (int r = 0; r < rows; ++r) {
    const float* in = magnitude[r].data();
    int* out = m[r].data();
    for (int c = 0; c < columns; ++c) out[c] = convertElement<int>(in[c]);
  }
}

Curve<int> ExtractContourProcess::extractContour(PixelMatrix<int>& m) {
  OtsuThresholding<int> otsu;
  otsu.apply(m);
  otsu.contours(m);
  // The leftmost outline pixel of the lowest row that has one; (0, 0) without any.
  int startRow = 0, startColumn = 0;
  for (int r = m.getSize1() - 1; r >= 0; --r) {
    const int* row = m[r].data();
    const int* found = std::find(row, row + m.getSize2(), 255);
    if (found == row + m.getSize2()) continue;
    startRow = r;
    startColumn = int(found - row);
    break;
  }
  Curve<int> curve(2, 0, 0, 0, false);
  otsu.extractCurve(curve, startRow, startColumn, m, 0);
  // The trace yields (row, column) while model items take x first: (40, 12) becomes (12, 40).
  for (int i = 0; i < curve.getNumVertices(); ++i) std::swap(curve[i][0], curve[i][1]);
  return curve;
}

void ExtractContourProcess::curveResampling(Curve<int>& c) const {
  const int s = c.getNumVertices();
  // Outlines of up to 150 vertices skip this step and are thinned only by curveResamplingInverse:
  // 100 at fidelity 0.5 end as 45.
  if (s > 150) resample(c, int(float(s) * fidelity));
}

void ExtractContourProcess::curveResamplingInverse(Curve<int>& c) const {
  const int s = c.getNumVertices();
  resample(c, int(double(float(s) * fidelity) * 0.9));
}

void ExtractContourProcess::resample(Curve<int>& c, int n) {
  const int s = c.getNumVertices();
  // A count below one vertex leaves the curve as it is.
  if (n < 1 || s == 0) return;
  Curve<float> source(2, s, 0, 0, false);
  for (int i = 0; i < s; ++i) {
    source[i][0] = float(c[i][0]);
    source[i][1] = float(c[i][1]);
  }
  Curve<float> resampled;
  CurveResampling<float>().apply(source, resampled, n);
  Curve<int> kept(2, 0, 0, 0, false);
  Vector<int> vertex(2);
  for (int i = 0; i < resampled.getNumVertices(); ++i) {
    const Vector<float>& v = resampled[i];
    // Compared before truncation, so (10.2, 5.0) and (10.7, 5.0) both stay and both become (10,
    // 5). Dropped repeats leave fewer than n vertices.
    if (i > 0 && v[0] == resampled[i - 1][0] && v[1] == resampled[i - 1][1]) continue;
    vertex[0] = int(v[0]);
    vertex[1] = int(v[1]);
    kept.append(vertex);
  }
  c = kept;
}
