/*
 * Floods a relief from labelled markers until the regions meet. apply copies marker and relief
 * into framed cells, then runs LPE2DInit, InitQueue, LpeApply and PixelCollision in that order,
 * each relying on the labels or queues left by the one before. A region's label also tells a
 * pixel's state: odd while queued, raised by one to even when PixelProcess pops it. LpeApply picks
 * the queue, and NeighborProcess spreads the labels and collects the collisions that
 * PixelCollision settles.
 */
#include "plugin/lpetransform.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

// Values of the label image besides the region labels 2k - 1 (queued) and 2k (processed).
const int markerPixel = 6000;
// Keeps a marker pixel already queued from being queued again by another neighbour, until its own
// turn gives it the region's label. It is even, as markerPixel is, so the odd labels given
// meanwhile never equal either.
const int queuedMarkerPixel = 59000;
const int watershedPixel = -1;
const int outside = INT_MIN;

const int levels = 256;

}  // namespace

void LPETransform::Queues::reset() {
  for (int q = 0; q <= extra; ++q) {
    std::vector<int>().swap(items[q]);
    front[q] = 0;
  }
}

int LPETransform::Queues::pop(int q) {
  const int p = items[q][front[q]++];
  if (front[q] == items[q].size()) {
    if (q == extra)
      items[q].clear();
    else
      std::vector<int>().swap(items[q]);
    front[q] = 0;
  }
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
  cells.assign(std::size_t(framed), Cell{outside, 0});
  for (int r = 0; r < rows; ++r) {
    const int* m = marker[r].data();
    const int* g = image[r].data();
    // Skips the frame's first row and column: with 3 image columns width is 5 and the first pixel
    // is cell 6.
    Cell* cell = &cells[std::size_t(r + 1) * width + 1];
    for (int c = 0; c < columns; ++c) cell[c] = Cell{m[c] > 0 ? markerPixel : 0, std::clamp(g[c], 0, levels - 1)};
  }
  marker.clear();
  fah.reset();
  collisions.clear();

  LPE2DInit();
  InitQueue();
  LpeApply();
  PixelCollision();

  for (int r = 0; r < rows; ++r) {
    const Cell* cell = &cells[std::size_t(r + 1) * width + 1];
    int* out = image[r].data();
    for (int c = 0; c < columns; ++c) out[c] = cell[c].label;
  }
  std::vector<Cell>().swap(cells);
  std::vector<int>().swap(collisions);
  fah.reset();
}

void LPETransform::LPE2DInit() {
  int label = 1;
  for (int p = 0; p < int(cells.size()); ++p)
    if (cells[p].label == markerPixel) {
      labelProcessing2D(p, label);
      label += 2;
    }
}

// Borrows level queue 0, which is empty again on return and so free for InitQueue. A pixel's label
// is set before its neighbours are looked at, so it does not queue itself.
void LPETransform::labelProcessing2D(int p, int label) {
  fah.push(0, p);
  while (!fah.isEmpty(0)) {
    const int q = fah.pop(0);
    cells[q].label = label;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int n = q + dr * width + dc;
        if (cells[n].label != markerPixel) continue;
        fah.push(0, n);
        cells[n].label = queuedMarkerPixel;
      }
  }
}

void LPETransform::InitQueue() {
  for (int p = 0; p < int(cells.size()); ++p)
    if (cells[p].label != 0 && cells[p].label != outside) fah.push(cells[p].relief, p);
}

int LPETransform::SelectNextQueue() const {
  // An empty marker leaves level at -1, which must not become an index.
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
    processNext(b, pass);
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

void LPETransform::processNext(int b, int pass) {
  const int later = fah.ahead(b, 16);
  if (later >= 0) {
    __builtin_prefetch(&cells[later - width], 1);
    __builtin_prefetch(&cells[later], 1);
    __builtin_prefetch(&cells[later + width], 1);
  }
  PixelProcess(fah.pop(b), pass);
}

void LPETransform::PixelProcess(int p, int pass) {
  Cell& cell = cells[p];
  if (cell.label == watershedPixel) {
    cell.relief = level;
    return;
  }
  const int own = ++cell.label;
  NeighborProcess(p, own, p - width, pass);
  NeighborProcess(p, own, p - 1, pass);
  NeighborProcess(p, own, p + 1, pass);
  NeighborProcess(p, own, p + width, pass);
  // Set after the neighbours: until then the relief still holds the mark from queuing, which
  // NeighborProcess compares.
  if (pass > 1) cell.relief = level;
}

void LPETransform::NeighborProcess(int p, int own, int n, int pass) {
  Cell& neighbour = cells[n];
  const int v = neighbour.label;
  if (v == outside) return;
  if (v == 0) {
    neighbour.label = own - 1;
    if (level >= neighbour.relief) {
      fah.push(Queues::extra, n);
      // A mark above the 256 levels, 257 or 258, for the pass that queued the pixel; two pixels
      // with the same mark do not collide. At level 40 a neighbour of relief 35 met in pass 1
      // becomes 257, while one of relief 60 waits in queue 60.
      neighbour.relief = pass + levels;
    } else {
      fah.push(neighbour.relief, n);
    }
    return;
  }
  // Processed and watershed pixels, pixels queued by the same flood and pixels of the same
  // relief are left alone; a pixel queued by another flood becomes a watershed pixel.
  if (cells[p].relief == neighbour.relief || v == watershedPixel || v % 2 == 0 || v == own - 1) return;
  // With own = 2, a neighbour labelled 3 is queued by the second region and lies between both
  // floods. It stays in its queue, and PixelProcess stops at this label when it is popped.
  neighbour.label = watershedPixel;
  collisions.push_back(n);
}

void LPETransform::PixelCollision() {
  // The size is read again each time, as a pixel without a labelled neighbour goes to the back and
  // is tried again after the others.
  for (std::size_t k = 0; k < collisions.size(); ++k) {
    const int p = collisions[k];
    bool labelled = false;
    // The eight neighbours column by column, from the upper left one.
    for (int i = 0; i < 9 && !labelled; ++i) {
      const int dr = i % 3 - 1, dc = i / 3 - 1;
      if (dr == 0 && dc == 0) continue;
      const int v = cells[p + dr * width + dc].label;
      if (v == outside || v == watershedPixel) continue;
      cells[p].label = v;
      labelled = true;
    }
    if (!labelled) collisions.push_back(p);
  }
}
