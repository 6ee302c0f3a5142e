// Resamples the leaves of one class of the normalisation so that their contours can be
// averaged: each leaf's blade (its contour from the first to the second blade-petiole junction,
// in the slice's length unit) is cut at the apex and, when chosen, at its primary sinuses and
// primary tips, and each piece is resampled by arc length to the number of points that the
// reference leaf's relative landmark positions give it. Landmarks are matched counting outward
// from the apex; a leaf with fewer landmarks than the reference has its outermost pieces
// merged. Every result is an open 3-D curve (z = 0) named after its slice, whose vertex i sits
// at the same relative place on every leaf; each landmark occurs as two equal vertices in a row.
// GUI thread only.
#pragma once

#include <vector>

#include "geometry/curve.h"
#include "linalg/qavelmatrix.h"
#include "plugin/modelsmanager.h"

class LeafResampling : public ModelsManager {
 public:
  LeafResampling() = default;
  ~LeafResampling() override = default;

  // The leaves of the class (row 3 of the class matrix equal to classNumber; row 0 their slice),
  // in column order. positions: the reference's relative landmark positions from the first
  // junction (0) to the apex (0.5); landmarks: the landmark count of the whole blade. counts
  // receives the points of each of the landmarks - 1 segments (UsageError for a shallow vector
  // of another size). A piece with no point adds none. ValueError for a leaf without an apex.
  // A result whose vertex count is not n is reported on standard output.
  std::vector<Curve<float>> leafResampling(const Matrix<float>& classes,
                                           const Vector<float>& positions, Vector<int>& counts,
                                           int n, int landmarks, int classNumber, bool sinuses,
                                           bool tips);

  // Vertices first .. last of the curve when first <= last, else first .. end followed by
  // 0 .. last; open, of the curve's dimension.
  static Curve<float> extractSubCurve(const Curve<float>& curve, const unsigned int& first,
                                      const unsigned int& last);
  // The values sorted ascending, each once.
  static Vector<int> removeRepetitions(const Vector<int>& values);
  // The tips t, in order, with t < apex and t < o, or t >= apex, u >= 0 and t > u: o the last
  // sinus before the apex, u the first at or after it (-1 for none).
  static Vector<int> cleanTipIds(const Vector<int>& tips, int apex, int o, int u);
  // The curve in three dimensions (missing coordinates 0) with the given closure.
  static Curve<float> shape2Dto3D(const Curve<float>& curve, bool open);
};
