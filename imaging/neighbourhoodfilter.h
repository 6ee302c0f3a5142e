// The settings shared by the filters that combine each sample with its neighbours within a
// radius: the radius (the square or cube spans 2r + 1 samples per axis) and the ball mode, which
// swaps the square or cube for a disc or ball in the filters that accept it. Also builds the
// offset lists of discs and balls. Knows nothing of matrices and is no progress subject.
#pragma once

#include "linalg/qavelvector.h"

class NeighbourhoodFilter {
 public:
  NeighbourhoodFilter() = default;
  virtual ~NeighbourhoodFilter();

  // Obsolete names of the radius accessors: each prints the obsolete-call warning first.
  virtual void setHalfSize(int halfSize);
  int getHalfSize() const;

  // Any value is stored; the filters do nothing for a radius of 0 or less unless they say so.
  virtual void setRadius(int r) { radius = r; }
  int getRadius() const { return radius; }

  // ProgramError for true unless ball mode is accepted; false is always taken.
  void setBallMode(bool on);
  bool ballMode() const { return ball; }
  // Whether the deriving filter can work in ball mode; leaves the ball mode itself alone.
  void setAcceptBallMode(bool accept) { ballAccepted = accept; }
  bool acceptBallMode() const { return ballAccepted; }

  // The offsets within the radius (border included) as parallel lists, in lexicographic order
  // of (row, column) or (row, column, plane); empty lists for a negative radius. The lists are
  // resized, so a view must already have the right size.
  static void initCircularNeighborhood(int radius, Vector<int>& rows, Vector<int>& columns);
  static void initSphericalNeighborhood(int radius, Vector<int>& rows, Vector<int>& columns,
                                        Vector<int>& planes);

 private:
  int radius = 1;
  bool ball = false;
  bool ballAccepted = false;
};
