/*
 * Thins a plane curve by marking the vertices to keep and then rebuilding it from them. Both ends
 * are marked first, then the vertices found by splitting ranges at their farthest vertex; for a
 * closed curve the two vertices at the seam are judged again. The curve is replaced only at the
 * end, so the distances are measured on the original vertices, through lineDistance.
 */
#include "geometry/douglaspeuckercurvedecimation.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/sizeerror.h"
#include "core/throwerror.h"

namespace {

struct PlanePoint {
  float x, y;
};

template <class T>
PlanePoint planar(const Vector<T>& v) {
  return {float(v[0]), float(v[1])};
}

// |A + t d - P| with d = B - A and t = ((P - A) . d) / |d| / |d|: the distance from P to the line
// through A and B; |P - A| when A and B coincide.
float lineDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float ux = p.x - a.x;
  const float uy = p.y - a.y;
  // Without this exit the division by length below would be 0 / 0.
  if (dx == 0.0f && dy == 0.0f) return std::sqrt(ux * ux + uy * uy);
  const float length = std::sqrt(dx * dx + dy * dy);
  // P = (3, 4) against A = (0, 0) and B = (10, 0) gives t = 30 / 10 / 10 = 0.3 and the distance 4.
  // t is not clamped, so P = (13, 4), past the end of the chord, is also at 4.
  const float t = (ux * dx + uy * dy) / length / length;
  const float ex = a.x + t * dx - p.x;
  const float ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

template <class T>
float DouglasPeuckerCurveDecimation<T>::distance(const Curve<T>& curve, int i, int u, int v) {
  return lineDistance(planar(curve[i]), planar(curve[u]), planar(curve[v]));
}

template <class T>
float DouglasPeuckerCurveDecimation<T>::findVertexDistance(const Vector<T>& p,
                                                           const Edge<T>& edge) const {
  return lineDistance(planar(p), planar(edge[0]), planar(edge[1]));
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::findVerticesDistances(const Curve<T>& curve, int first,
                                                             int last) {
  distances.setSize(curve.getNumVertices());
  distances.setZeros();
  for (int i = first + 1; i < last; ++i) distances[i] = distance(curve, i, first, last);
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::apply(const Curve<T>& curve, Vector<bool>& kept, int first,
                                             int last) {
  // The ranges still to split, worked through without recursion; the order of the splits does
  // not change which vertices are marked.
  std::vector<std::pair<int, int>> ranges{{first, last}};
  const float limit = float(tolerance);
  while (!ranges.empty()) {
    // Copied, not bound by reference, because pop_back destroys the element.
    const auto [low, high] = ranges.back();
    ranges.pop_back();
    int farthest = -1;
    float best = -1.0f;
    for (int i = low + 1; i < high; ++i) {
      const float d = distance(curve, i, low, high);
      if (d > best) {
        best = d;
        farthest = i;
      }
    }
    // farthest stays -1 for a range without inner vertices. With tolerance 1, the points (0, 0),
    // (1, 3), (2, 0), (3, 0) keep index 1 at distance 3; index 2 then lies about 0.83 from the
    // line through 1 and 3 and goes.
    if (farthest < 0 || !(best > limit)) continue;
    kept[farthest] = true;
    ranges.emplace_back(farthest, high);
    ranges.emplace_back(low, farthest);
  }
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::postProcess(const Curve<T>& curve,
                                                   Vector<bool>& kept) const {
  const int n = curve.getNumVertices();
  if (curve.isOpen() || n < 2) return;
  const float limit = float(tolerance);
  // The neighbours are those of the full curve, kept or not. The first vertex is tested only if
  // the last one stays, so this step drops at most one of the two.
  kept[n - 1] = distance(curve, n - 1, 0, n - 2) > limit;
  if (kept[n - 1]) kept[0] = distance(curve, 0, 1, n - 1) > limit;
}

template <class T>
void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>& curve) {
  const int n = curve.getNumVertices();
  const int space = curve.getSpace();
  if (n > 0 && space < 2)
    throwError<SizeError>("void DouglasPeuckerCurveDecimation<T>::apply(Curve<T>&)",
                          "The curve has fewer than two coordinates");
  Vector<bool> kept(n);
  kept.fill(false);
  distances.setSize(n);
  distances.setZeros();
  if (n > 0) {
    kept[0] = kept[n - 1] = true;
    apply(curve, kept, 0, n - 1);
  }
  postProcess(curve, kept);
  int count = 0;
  for (int i = 0; i < n; ++i) count += kept[i] ? 1 : 0;
  Curve<T> result(space, count, 0, 0, curve.isOpen());
  for (int i = 0, k = 0; i < n; ++i)
    if (kept[i]) result[k++] = curve[i];
  curve = result;
}

#define VELLORA_DOUGLAS_PEUCKER(T) template class DouglasPeuckerCurveDecimation<T>;
VELLORA_FOR_EACH_COORDINATE_TYPE(VELLORA_DOUGLAS_PEUCKER)
#undef VELLORA_DOUGLAS_PEUCKER
