/*
 * Keeps one run of pixels as an origin and a length, and derives the last column from the two. The
 * edge setters move one end while the other stays, and the searches clamp a column into the run.
 * Positions passed in are checked for two elements before use; translate leaves that to the vector
 * sum.
 */
#include "imaging/rleitem.h"

#include "core/programerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"

void requirePixelPosition(const Vector<int>& p, const char* where) {
  if (p.getSize() != 2) throwError<SizeError>(where, "A pixel position holds two elements");
}

RLEItem::RLEItem() : origin(2), length(0) {
  setOrigin(0, 0);
}

void RLEItem::setOrigin(int row, int column) {
  origin[0] = row;
  origin[1] = column;
}

void RLEItem::setOrigin(const Vector<int>& o) {
  requirePixelPosition(o, "void RLEItem::setOrigin(const Vector<int>&)");
  origin = o;
}

void RLEItem::setBegin(int column) {
  // Computed before the origin changes, because end() depends on it. For columns 3 to 7, a new
  // begin of 5 gives 7 - 5 + 1 = 3 pixels.
  const long long n = (long long)end() - column + 1;
  if (n <= 0) throwError<ProgramError>("void RLEItem::setBegin(const int)", "Negative length");
  origin[1] = column;
  length = int(n);
}

void RLEItem::setEnd(int column) {
  const long long n = (long long)column - begin() + 1;
  if (n <= 0) throwError<ProgramError>("void RLEItem::setEnd(const int)", "Negative length");
  length = int(n);
}

Vector<int> RLEItem::vertex(int position) const {
  if (position < 0 || position >= length)
    throwError<SizeError>("Vector<int> RLEItem::vertex(const int) const", "This rleitem is shorter than the position.");
  Vector<int> p(2);
  p[0] = origin[0];
  p[1] = begin() + position;
  return p;
}

int RLEItem::findNearestVertex(const Vector<int>& p) const {
  requirePixelPosition(p, "int RLEItem::findNearestVertex(const Vector<int>&) const");
  const int c = p[1];
  if (c <= begin()) return 0;
  if (c < end()) return c - begin();
  return length - 1;
}

int RLEItem::findNearVertex(const Vector<int>& p, int radius) const {
  requirePixelPosition(p, "int RLEItem::findNearVertex(const Vector<int>&,const int) const");
  // findNearestVertex gives 0 or -1 for a run of length 0, neither of them a pixel of it.
  if (length <= 0) return -1;
  const int position = findNearestVertex(p);
  const long long dr = (long long)p[0] - origin[0], dc = (long long)p[1] - (begin() + position);
  return dr * dr + dc * dc <= (long long)radius * radius ? position : -1;
}

void RLEItem::translate(const Vector<int>& offset) {
  origin = origin + offset;
}

Vertices<int> RLEItem::vertices() const {
  // setLength stores negative lengths too; they count as no pixels here.
  const int n = length > 0 ? length : 0;
  Vertices<int> pixels(2, n, 0, 0);
  for (int k = 0; k < n; ++k) {
    pixels[k][0] = origin[0];
    pixels[k][1] = begin() + k;
  }
  return pixels;
}
