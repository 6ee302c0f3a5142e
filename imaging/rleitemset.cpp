/*
 * Keeps a set of pixels as a map from row to column spans that are sorted, disjoint and never
 * adjacent, and answers queries from a flat index of those spans. Single edits go through addSpan
 * and removeSpan, which keep that form; bulk replacements build a new map and swap it in. Each
 * edit of an existing set's rows is followed by changed(), on which the rebuilding of the index in
 * runs() depends. Every index entry carries the number of pixels before it, so binary searches
 * lead from a pixel number to its run.
 */
#include "imaging/rleitemset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>

#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "imaging/neighbourhood.h"

namespace {

// Both ends are inclusive, so 3 to 7 is 5 pixels. The sum is widened first because a span over the
// whole int range holds 2^32.
long long pixelsOf(int begin, int end) {
  return (long long)end - begin + 1;
}

// The largest w with w^2 <= n, for n >= 0.
long long squareRootFloor(long long n) {
  // The double root of a large n can be off after rounding; the two loops correct it in either
  // direction.
  long long w = (long long)std::sqrt((double)n);
  while (w * w > n) --w;
  while ((w + 1) * (w + 1) <= n) ++w;
  return w;
}

// A pixel count as an int; RangeError beyond the int range (merged runs may span more).
int countable(long long pixels, const char* where) {
  if (pixels > INT_MAX) throwError<RangeError>(where, "The set holds more pixels than an int counts");
  return int(pixels);
}

}  // namespace

// Only the rows are copied; the index with its lock and flag belongs to one object, and the copy
// builds its own.
RLEItemSet::RLEItemSet(const RLEItemSet& other) : rows(other.rows) {}

RLEItemSet& RLEItemSet::operator=(const RLEItemSet& other) {
  if (&other == this) return *this;
  rows = other.rows;
  changed();
  return *this;
}

const std::vector<RLEItemSet::IndexEntry>& RLEItemSet::runs() const {
  // The acquire pairs with the release store below: a thread that sees the flag set also sees the
  // finished index and needs no lock.
  if (indexed.load(std::memory_order_acquire)) return index;
  std::lock_guard<std::mutex> guard(indexLock);
  // Another thread may have built the index while this one waited for the lock.
  if (!indexed.load(std::memory_order_relaxed)) {
    index.clear();
    long long before = 0;
    // Map order and sorted spans put the entries in order of row, then column, which the binary
    // searches rely on. Spans 2 to 4 and 6 to 6 in one row and 0 to 1 in the next get before = 0,
    // 3 and 4.
    for (const auto& [row, spans] : rows)
      for (const Span& s : spans) {
        index.push_back({row, s, before});
        before += pixelsOf(s.begin, s.end);
      }
    indexed.store(true, std::memory_order_release);
  }
  // The reference is used after the lock is released, so no edit may run while a query still reads
  // it.
  return index;
}

int RLEItemSet::numItems() const {
  return int(runs().size());
}

int RLEItemSet::numVertices() const {
  const std::vector<IndexEntry>& all = runs();
  if (all.empty()) return 0;
  // The last entry knows all pixels before it, so adding its own gives the total without a loop.
  return countable(all.back().before + pixelsOf(all.back().span.begin, all.back().span.end),
                   "int RLEItemSet::numVertices() const");
}

RLEItem RLEItemSet::getItem(int n) const {
  const std::vector<IndexEntry>& all = runs();
  if (n < 0 || n >= int(all.size()))
    throwError<RangeError>("RLEItem RLEItemSet::getItem(const int) const", "Requested item index is out of range");
  RLEItem run;
  run.setOrigin(all[n].row, all[n].span.begin);
  run.setLength(countable(pixelsOf(all[n].span.begin, all[n].span.end),
                          "RLEItem RLEItemSet::getItem(const int) const"));
  return run;
}

Vector<int> RLEItemSet::vertex(int n) const {
  if (n < 0 || n >= numVertices())
    throwError<SizeError>("Vector<int> RLEItemSet::vertex(const int) const", "This rleItemSet is shorter than the value.");
  const std::vector<IndexEntry>& all = runs();
  // Finds the first run that starts after pixel n; the one before it holds n. With before = 0, 3,
  // 4 and n = 3 that is the second run. The first entry has before = 0 and n is not negative, so
  // there is always a run to step back to.
  const auto after = std::upper_bound(all.begin(), all.end(), (long long)n,
                                      [](long long k, const IndexEntry& e) { return k < e.before; });
  const IndexEntry& e = *(after - 1);
  Vector<int> p(2);
  p[0] = e.row;
  p[1] = int(e.span.begin + (n - e.before));
  return p;
}

int RLEItemSet::findNearestVertex(const Vector<int>& p) const {
  requirePixelPosition(p, "int RLEItemSet::findNearestVertex(const Vector<int>&) const");
  const std::vector<IndexEntry>& all = runs();
  const long long r0 = p[0], c = p[1];
  // The maximal distance lets the first row through, and -1 is the answer for an empty set.
  long long bestDistance = LLONG_MAX, bestPixel = -1;
  const auto consider = [&](const IndexEntry& e) {
    const long long column = std::clamp(c, (long long)e.span.begin, (long long)e.span.end);
    const long long dr = e.row - r0, dc = column - c, d = dr * dr + dc * dc;
    const long long pixel = e.before + (column - e.span.begin);
    // Equal distances go to the lower pixel number, so the result does not depend on the order in
    // which the rows are visited.
    if (d < bestDistance || (d == bestDistance && pixel < bestPixel)) {
      bestDistance = d;
      bestPixel = pixel;
    }
  };
  // The runs of one row nearest to column c: the last one beginning at c or before, the next.
  const auto considerRow = [&](std::size_t first, std::size_t last) {
    const std::size_t k = std::upper_bound(all.begin() + first, all.begin() + last, c,
                                           [](long long x, const IndexEntry& e) { return x < e.span.begin; }) -
                          all.begin();
    if (k > first) consider(all[k - 1]);
    if (k < last) consider(all[k]);
  };
  const auto rowEnd = [&](std::size_t first) {
    return std::size_t(std::upper_bound(all.begin() + first, all.end(), all[first].row,
                                        [](int row, const IndexEntry& e) { return row < e.row; }) -
                       all.begin());
  };
  const auto rowStart = [&](std::size_t last) {
    return std::size_t(std::lower_bound(all.begin(), all.begin() + last, all[last - 1].row,
                                        [](const IndexEntry& e, int row) { return e.row < row; }) -
                       all.begin());
  };
  const auto rowDistance = [&](std::size_t k) { return (all[k].row - r0) * (all[k].row - r0); };
  // The first run in row r0 or a later one; the two loops walk away from it in both directions.
  const std::size_t split = std::lower_bound(all.begin(), all.end(), r0, [](const IndexEntry& e, long long row) {
                              return e.row < row;
                            }) - all.begin();
  // Stops once the row distance alone exceeds the best distance. Rows at exactly that distance are
  // still visited, because they may win a tie.
  for (std::size_t first = split; first < all.size() && rowDistance(first) <= bestDistance;) {
    const std::size_t last = rowEnd(first);
    considerRow(first, last);
    first = last;
  }
  // For p = (5, 0) and pixels (4, 0) and (6, 0), the first loop finds row 6 at distance 1; row 4
  // is still tried here and wins with the lower number.
  for (std::size_t last = split; last > 0 && rowDistance(last - 1) <= bestDistance;) {
    const std::size_t first = rowStart(last);
    considerRow(first, last);
    last = first;
  }
  return int(bestPixel);
}

int RLEItemSet::findNearVertex(const Vector<int>& p, int radius) const {
  requirePixelPosition(p, "int RLEItemSet::findNearVertex(const Vector<int>&,const int) const");
  const std::vector<IndexEntry>& all = runs();
  // The radius enters by its square and its absolute value, so its sign does not matter.
  const long long r0 = p[0], c = p[1], r2 = (long long)radius * radius, reach = std::llabs(radius);
  auto k = std::lower_bound(all.begin(), all.end(), r0 - reach,
                            [](const IndexEntry& e, long long row) { return e.row < row; });
  while (k != all.end() && k->row <= r0 + reach) {
    const int row = k->row;
    const auto last = std::upper_bound(k, all.end(), row, [](int r, const IndexEntry& e) { return r < e.row; });
    // Half the width of the disc in this row: radius 5 and 3 rows off give sqrt(25 - 9) = 4. The
    // loop bounds keep the argument from going negative.
    const long long w = squareRootFloor(r2 - (row - r0) * (row - r0));
    // The first run of the row that ends at c - w or later is the only one that may lie near.
    const auto near = std::lower_bound(k, last, c - w, [](const IndexEntry& e, long long x) { return e.span.end < x; });
    if (near != last && near->span.begin <= c + w) {
      const long long column = std::clamp(c, (long long)near->span.begin, (long long)near->span.end);
      // The search ends at the first hit in row order, so the pixel lies within the radius but
      // need not be the nearest one.
      return int(near->before + (column - near->span.begin));
    }
    k = last;
  }
  return -1;
}

BoundingBox<int> RLEItemSet::boundingBox() const {
  const std::vector<IndexEntry>& all = runs();
  if (all.empty()) return BoundingBox<int>();
  Vector<int> low(2), high(2);
  // The index is sorted by row, so its ends give the row limits; the column limits need a pass
  // over all runs.
  low[0] = all.front().row;
  high[0] = all.back().row;
  low[1] = INT_MAX;
  high[1] = INT_MIN;
  for (const IndexEntry& e : all) {
    low[1] = std::min(low[1], e.span.begin);
    high[1] = std::max(high[1], e.span.end);
  }
  return BoundingBox<int>(low, high);
}

Vertices<int> RLEItemSet::vertices() const {
  Vertices<int> pixels(2, numVertices(), 0, 0);
  int k = 0;
  // Follows the index order, so element k is the pixel that vertex(k) returns.
  for (const IndexEntry& e : runs())
    for (int column = e.span.begin; column <= e.span.end; ++column, ++k) {
      pixels[k][0] = e.row;
      pixels[k][1] = column;
    }
  return pixels;
}

void RLEItemSet::toMask(PixelMatrix<int>& mask, int value, bool add) const {
  // An empty set has no box to compare with the mask.
  if (rows.empty()) return;
  const BoundingBox<int> box = boundingBox();
  // The whole set is checked before the first write, so a refused mask is left unchanged and the
  // loops below need no bounds tests.
  if (box.getVertex1()[0] < 0 || box.getVertex1()[1] < 0 || box.getVertex2()[0] >= mask.getSize1() ||
      box.getVertex2()[1] >= mask.getSize2())
    throwError<RangeError>("void RLEItemSet::toMask(PixelMatrix<int>&,const int,const bool) const",
                           "A pixel of the set lies outside the mask");
  for (const auto& [row, spans] : rows) {
    int* out = mask[row].data();
    for (const Span& s : spans)
      for (int column = s.begin; column <= s.end; ++column)
        out[column] = add ? ElementArithmetic<int>::add(out[column], value) : value;
  }
}

void RLEItemSet::fromMask(const PixelMatrix<int>& mask, int value) {
  std::map<int, std::vector<Span>> found;
  for (int i = 0; i < mask.getSize1(); ++i) {
    const int* row = mask[i].data();
    const int columns = mask[i].getSize();
    for (int j = 0; j < columns;) {
      if (row[j] != value) {
        ++j;
        continue;
      }
      const int begin = j;
      while (j < columns && row[j] == value) ++j;
      // Each run is taken at full length, so the spans come out sorted and separated without
      // merging. The row entry is created only on a hit, so rows without the value get none.
      found[i].push_back({begin, j - 1});
    }
  }
  rows.swap(found);
  changed();
}

void RLEItemSet::addSpan(int row, int begin, int end) {
  // Creates the row when it is new.
  std::vector<Span>& spans = rows[row];
  // From the first run that ends at begin - 1 or later to the last that begins by end + 1.
  const auto first = std::lower_bound(spans.begin(), spans.end(), (long long)begin - 1,
                                      [](const Span& s, long long x) { return s.end < x; });
  // Reaching one column further on each side also catches adjacent runs; the bounds are widened so
  // that this cannot overflow at the ends of the int range.
  const auto last = std::upper_bound(first, spans.end(), (long long)end + 1,
                                     [](long long x, const Span& s) { return x < s.begin; });
  // Nothing overlaps or touches the new span, and first is the place that keeps the order.
  if (first == last) {
    spans.insert(first, Span{begin, end});
  } else {
    // The runs from first up to last become one. Adding 5 to 9 to 2 to 4, 6 to 8 and 12 to 15
    // joins the first two into 2 to 9 and leaves the third.
    first->begin = std::min(first->begin, begin);
    first->end = std::max(end, (last - 1)->end);
    spans.erase(first + 1, last);
  }
  changed();
}

void RLEItemSet::removeSpan(int row, int begin, int end) {
  const auto found = rows.find(row);
  // Looked up with find, since indexing the map would create an empty row.
  if (found == rows.end()) return;
  std::vector<Span>& spans = found->second;
  // From the first run that ends at begin or later to the last that begins by end.
  auto first = std::lower_bound(spans.begin(), spans.end(), begin, [](const Span& s, int x) { return s.end < x; });
  auto last = std::upper_bound(first, spans.end(), end, [](int x, const Span& s) { return x < s.begin; });
  if (first == last) return;
  // The hole lies strictly inside one run, which splits: 2 to 9 without 5 to 6 leaves 2 to 4 and 7
  // to 9. The right part is saved before the old end is overwritten.
  if (last - first == 1 && first->begin < begin && end < first->end) {
    const Span right{end + 1, first->end};
    first->end = begin - 1;
    spans.insert(first + 1, right);
  } else {
    // Stepping past the trimmed run keeps it out of the erase below. Removing 4 to 11 from 2 to 5,
    // 7 to 8 and 10 to 14 leaves 2 to 3 and 12 to 14, and only the middle run is erased.
    if (first->begin < begin) (first++)->end = begin - 1;
    // When the only run hit was trimmed just above, first equals last and nothing remains to cut.
    if (first != last && end < (last - 1)->end) (--last)->begin = end + 1;
    spans.erase(first, last);
  }
  // No row stays without spans, so an empty map means an empty set, as toMask assumes.
  if (spans.empty()) rows.erase(found);
  changed();
}

void RLEItemSet::add(const RLEItem& run) {
  // A run without pixels would give a span that ends before it begins.
  if (run.getLength() > 0) addSpan(run.getOrigin()[0], run.begin(), run.end());
}

void RLEItemSet::add(const Vector<int>& point) {
  requirePixelPosition(point, "void RLEItemSet::add(const Vector<int>&)");
  addSpan(point[0], point[1], point[1]);
}

void RLEItemSet::add(int row, int column) {
  addSpan(row, column, column);
}

void RLEItemSet::add(const RLEItemSet& other) {
  // The union with itself changes nothing, and addSpan must not edit the vectors this loop walks.
  if (&other == this) return;
  for (const auto& [row, spans] : other.rows)
    for (const Span& s : spans) addSpan(row, s.begin, s.end);
}

void RLEItemSet::remove(const RLEItem& run) {
  if (run.getLength() > 0) removeSpan(run.getOrigin()[0], run.begin(), run.end());
}

void RLEItemSet::remove(const Vector<int>& point) {
  requirePixelPosition(point, "void RLEItemSet::remove(const Vector<int>&)");
  removeSpan(point[0], point[1], point[1]);
}

void RLEItemSet::remove(const RLEItemSet& other) {
  // Removing row by row would erase the map entries under the loop.
  if (&other == this) return clear();
  for (const auto& [row, spans] : other.rows)
    for (const Span& s : spans) removeSpan(row, s.begin, s.end);
}

void RLEItemSet::setBall(const Vector<int>& centre, int radius) {
  const Matrix<int> offsets = Neighbourhood::circularNeighbourhood(radius);
  // Built aside and swapped in last, so an exception on the way leaves this set as it was.
  RLEItemSet disc;
  for (int i = 0; i < offsets.getSize1(); ++i) disc.add(centre + offsets[i]);
  swap(disc);
}

void RLEItemSet::translate(const Vector<int>& offset) {
  // RLEItem::translate does the size check on the offset, once per run, so an empty set accepts
  // any offset.
  RLEItemSet moved;
  for (const auto& [row, spans] : rows)
    for (const Span& s : spans) {
      RLEItem run;
      run.setOrigin(row, s.begin);
      run.setLength(countable(pixelsOf(s.begin, s.end), "void RLEItemSet::translate(const Vector<int>&)"));
      run.translate(offset);
      moved.add(run);
    }
  swap(moved);
}

void RLEItemSet::clear() {
  rows.clear();
  changed();
}

void RLEItemSet::swap(RLEItemSet& other) {
  // Only the rows change places; each object keeps its own index, so both must be marked as
  // changed.
  rows.swap(other.rows);
  changed();
  other.changed();
}

void RLEItemSet::print() const {
  for (const auto& [row, spans] : rows)
    for (const Span& s : spans) std::cout << row << '\t' << s.begin << '\t' << s.end << std::endl;
}
