// Douglas-Peucker thinning of a plane curve: between two retained vertices, the vertex farthest
// from the line through them stays when it lies farther than the tolerance, and the two halves
// are thinned in turn (the lowest index wins a tie); a closed curve then tests its last and its
// first vertex against the line through their neighbours. Distances are measured in single
// precision in the plane of the first two coordinates; a chord whose ends coincide measures the
// distance to that point. The result replaces the curve on a pool of its own, with its closure,
// its dimension and the retained vertices in order.
#pragma once

#include "geometry/curve.h"
#include "geometry/edge.h"
#include "linalg/qavelvector.h"

template <class T>
class DouglasPeuckerCurveDecimation {
 public:
  DouglasPeuckerCurveDecimation() : tolerance(0) {}

  // The largest distance that lets a vertex go.
  void setTolerance(int value) { tolerance = value; }
  int getTolerance() const { return tolerance; }

  // Decimates the curve in place; SizeError for vertices of fewer than two coordinates.
  void apply(Curve<T>& curve);
  // Marks the vertices kept strictly between first and last.
  void apply(const Curve<T>& curve, Vector<bool>& kept, int first, int last);
  // The distances of the vertices strictly between first and last to the line through those
  // two, into the working list (one entry per vertex, the others 0).
  void findVerticesDistances(const Curve<T>& curve, int first, int last);
  // The distance of a point to the line through the edge's two vertices.
  float findVertexDistance(const Vector<T>& p, const Edge<T>& edge) const;
  // The end test of a closed curve of two vertices or more.
  void postProcess(const Curve<T>& curve, Vector<bool>& kept) const;

 private:
  // The distance of vertex i of the curve to the line through vertices u and v.
  static float distance(const Curve<T>& curve, int i, int u, int v);

  int tolerance;
  Vector<float> distances;
};
