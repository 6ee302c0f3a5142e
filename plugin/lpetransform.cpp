#include "plugin/lpetransform.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// Values of the label image besides the region labels 2k - 1 (queued) and 2k (processed).
const int markerPixel = 6000;
const int queuedMarkerPixel = 59000;
const int watershedPixel = -1;
const int outside = INT_MIN;

const int levels = 256;

}  // namespace

void LPETransform::Queues::reset(int pixels) {
  std::fill(head, head + extra + 1, -1);
  std::fill(tail, tail + extra + 1, -1);
  next.resize(std::size_t(pixels));
}

void LPETransform::Queues::push(int q, int p) {
  next[p] = -1;
  if (tail[q] < 0)
    head[q] = p;
  else
    next[tail[q]] = p;
  tail[q] = p;
}

int LPETransform::Queues::pop(int q) {
  const int p = head[q];
  head[q] = next[p];
  if (head[q] < 0) tail[q] = -1;
  return p;
}

LPETransform::LPETransform() = default;

LPETransform::~LPETransform() = default;

void LPETransform::setMarker(const PixelMatrix<int>& image) { marker = image; }

void LPETransform::apply(PixelMatrix<int>& image) {
  const char* where = "void LPETransform::apply(PixelMatrix<int>&)";
  const int rows = image.getSize1(), columns = image.getSize2();
  if (marker.getSize1() != rows || marker.getSize2() != columns)
    throwError<SizeError>(where, "The marker and the relief differ in size");
  const long long framed = (long long)(rows + 2) * (columns + 2);
  if (framed > INT_MAX) throwError<SizeError>(where, "The image is too large for the watershed");
  width = columns + 2;
  labels.assign(std::size_t(framed), outside);
  relief.assign(std::size_t(framed), 0);
  for (int r = 0; r < rows; ++r) {
    const int* m = marker[r].data();
    const int* g = image[r].data();
    int* l = &labels[std::size_t(r + 1) * width + 1];
    int* h = &relief[std::size_t(r + 1) * width + 1];
    for (int c = 0; c < columns; ++c) {
      l[c] = m[c] > 0 ? markerPixel : 0;
      h[c] = std::clamp(g[c], 0, levels - 1);
    }
  }
  marker.clear();
  fah.reset(int(framed));
  collisions.clear();

  LPE2DInit();
  InitQueue();
  LpeApply();
  PixelCollision();

  for (int r = 0; r < rows; ++r) std::copy_n(&labels[std::size_t(r + 1) * width + 1], columns, image[r].data());
  std::vector<int>().swap(labels);
  std::vector<int>().swap(relief);
  std::vector<int>().swap(collisions);
  fah.reset(0);
}

void LPETransform::LPE2DInit() {
  int label = 1;
  for (int p = 0; p < int(labels.size()); ++p)
    if (labels[p] == markerPixel) {
      labelProcessing2D(p, label);
      label += 2;
    }
}

void LPETransform::labelProcessing2D(int p, int label) {
  fah.push(0, p);
  while (!fah.isEmpty(0)) {
    const int q = fah.pop(0);
    labels[q] = label;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int n = q + dr * width + dc;
        if (labels[n] != markerPixel) continue;
        fah.push(0, n);
        labels[n] = queuedMarkerPixel;
      }
  }
}

void LPETransform::InitQueue() {
  for (int p = 0; p < int(labels.size()); ++p)
    if (labels[p] != 0 && labels[p] != outside) fah.push(relief[p], p);
}

int LPETransform::SelectNextQueue() const {
  for (int q = std::max(level, 0); q < levels; ++q)
    if (!fah.isEmpty(q)) return q;
  return -1;
}

int LPETransform::LpeApply() {
  int pass = 1;
  int b = SelectNextQueue();
  level = b;
  if (b < 0) {
    std::cout << "fonction LPE : pas de pixel empiler lors de l'initialisation" << std::endl;
    return 0;
  }
  for (;;) {
    // Past the last level only the extra queue is left; it is emptied in order.
    if (level >= levels && fah.isEmpty(Queues::extra)) return 1;
    PixelProcess(fah.pop(b), pass);
    if (!fah.isEmpty(b)) continue;
    if (b != Queues::extra && !fah.isEmpty(Queues::extra)) {
      // What was met at or below this level is flooded at the next one, before its own queue.
      ++pass;
      b = Queues::extra;
      ++level;
      continue;
    }
    pass = 1;
    b = SelectNextQueue();
    level = b;
    if (b < 0) {
      level = levels;
      return 1;
    }
  }
}

void LPETransform::PixelProcess(int p, int pass) {
  const int v = labels[p];
  if (v == watershedPixel) {
    relief[p] = level;
    return;
  }
  labels[p] = v + 1;
  NeighborProcess(p, p - width, pass);
  NeighborProcess(p, p - 1, pass);
  NeighborProcess(p, p + 1, pass);
  NeighborProcess(p, p + width, pass);
  if (pass > 1) relief[p] = level;
}

void LPETransform::NeighborProcess(int p, int n, int pass) {
  const int v = labels[n];
  if (v == outside) return;
  const int own = labels[p];
  if (v == 0) {
    labels[n] = own - 1;
    const int g = relief[n];
    if (level >= g) {
      fah.push(Queues::extra, n);
      relief[n] = pass + levels;
    } else {
      fah.push(g, n);
    }
    return;
  }
  // Processed and watershed pixels, pixels queued by the same flood and pixels of the same
  // relief are left alone; a pixel queued by another flood becomes a watershed pixel.
  if (relief[p] == relief[n] || v == watershedPixel || v % 2 == 0 || v == own - 1) return;
  labels[n] = watershedPixel;
  collisions.push_back(n);
}

void LPETransform::PixelCollision() {
  for (std::size_t k = 0; k < collisions.size(); ++k) {
    const int p = collisions[k];
    bool labelled = false;
    // The eight neighbours column by column, from the upper left one.
    for (int i = 0; i < 9 && !labelled; ++i) {
      const int dr = i % 3 - 1, dc = i / 3 - 1;
      if (dr == 0 && dc == 0) continue;
      const int v = labels[p + dr * width + dc];
      if (v == outside || v == watershedPixel) continue;
      labels[p] = v;
      labelled = true;
    }
    if (!labelled) collisions.push_back(p);
  }
}
