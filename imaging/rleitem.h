// One run of consecutive pixels of one row: its origin (row, first column) and its length. A
// run of length n covers columns begin() to end() = begin() + n - 1. A plain value.
#pragma once

#include "geometry/vertices.h"
#include "linalg/qavelvector.h"

// Refuses a pixel position or offset that does not hold exactly two elements (row, column) with
// SizeError at the caller's signature.
void requirePixelPosition(const Vector<int>& p, const char* where);

class RLEItem {
 public:
  // Origin (0, 0), length 0.
  RLEItem();

  void setOrigin(int row, int column);
  // SizeError unless the origin holds two elements.
  void setOrigin(const Vector<int>& origin);
  const Vector<int>& getOrigin() const { return origin; }
  // Any length is stored.
  void setLength(int n) { length = n; }
  int getLength() const { return length; }
  int begin() const { return origin[1]; }
  int end() const { return origin[1] + length - 1; }
  // Move the first (last) pixel and keep the other end; ProgramError "Negative length" when no
  // pixel would be left, the run unchanged.
  void setBegin(int column);
  void setEnd(int column);

  // (row, begin + position); SizeError for a position outside 0 .. length - 1.
  Vector<int> operator[](int position) const { return vertex(position); }
  Vector<int> vertex(int position) const;
  // The position of the pixel nearest to p (only its column matters).
  int findNearestVertex(const Vector<int>& p) const;
  // That position when its pixel lies within the radius (squared Euclidean distance at most
  // radius^2), else -1.
  int findNearVertex(const Vector<int>& p, int radius) const;
  // origin += offset; SizeError (the vector sum's) unless offset holds two elements.
  void translate(const Vector<int>& offset);
  // The pixels as 2-D vertices in a new pool, in order.
  Vertices<int> vertices() const;

 private:
  Vector<int> origin;
  int length;
};
