// Uniform arc-length resampling of a curve into another: n vertices at equal distances along the
// chain of segments, source vertex 0 first. A closed source gives the samples at arc lengths
// k P / n (P the perimeter); an open one keeps both ends and spaces the others by L / (n - 1).
// The destination is replaced by a new curve on a pool of its own unless it already has the
// source's space dimension and n vertices, in which case its pool slots are written in place
// (seen by every shape naming them). The source may be the destination or share its pool. Holds
// nothing; for float, double and long double.
#pragma once

#include "geometry/curve.h"

template <class T>
class CurveResampling {
 public:
  CurveResampling() = default;

  // The destination takes the source's closure and n samples; SizeError for n below 1 or an
  // empty source.
  void apply(const Curve<T>& source, Curve<T>& destination, int n) const;
  // Closed resampling; a replaced destination is closed.
  void resamplePolygon(const Curve<T>& source, Curve<T>& destination, int n) const;
  // Open resampling; a replaced destination is open.
  void resamplePolyline(const Curve<T>& source, Curve<T>& destination, int n) const;

 private:
  friend class Curve<T>;

  // Open resampling into the destination's own vertices, whatever their number (at least one).
  static void fillPolyline(const Curve<T>& source, Curve<T>& destination);
};
