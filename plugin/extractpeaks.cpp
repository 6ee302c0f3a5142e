#include "plugin/extractpeaks.h"

#include <QMessageBox>
#include <QProgressBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnmodelitemevent.h"
#include "stack/framework/zrnstack.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

const float curvatureStart = 3.1415927f;
const float symmetryStart = 10000;

// The curvature method's half-width for the stretch from a to b at divisor c: at least one
// vertex to each side.
int halfWidth(int a, int b, int c) { return std::max(1, int(double(std::abs(b - a)) / double(c))); }

// The tip of a curvature-scored stretch from a to b in which no vertex scored below the
// initial value (every chord pair bends inwards): its examined vertex of the smallest score,
// the first on ties, so that the stretch keeps a tip between its sinuses; -1 when it has no
// examined vertex.
int flattestVertex(const Vector<float>& scores, int a, int b, int c) {
  const int k = halfWidth(a, b, c);
  int best = -1;
  for (int i = a + k; i <= b - k; ++i)
    if (best < 0 || scores[i] < scores[best]) best = i;
  return best;
}

// The polygons of the local symmetry method: a stretch of the contour closed through one more
// point, their areas taken on one reused curve.
class StretchPolygons {
 public:
  explicit StretchPolygons(const Curve<float>& contour)
      : p(contour), polygon(2, contour.getNumVertices() + 2, 0, 0, false) {}

  // Half the signed shoelace area of p[first], ..., p[last], m, p[first].
  float area(int first, int last, const Vector<float>& m) {
    const int count = last - first + 1;
    polygon.setSize(count + 2, true);
    for (int k = 0; k < count; ++k) polygon[k] = p[first + k];
    polygon[count] = m;
    polygon[count + 1] = p[first];
    return 0.5f * polygon.twiceArea(0, 1);
  }

  // The first j in first .. last - 1 whose segment p[j], p[j + 1] (ends included) meets the
  // perpendicular bisector of the chord from q to r, or -1; m receives the chord's midpoint.
  int crossing(const Vector<float>& q, const Vector<float>& r, int first, int last,
               Vector<float>& m) const {
    Edge<float> chord(2);
    chord[0] = q;
    chord[1] = r;
    m = chord.cog();
    const Edge<float> bisector = ExtractPeaks::findMediatrice(q, r, m);
    const auto line = Edge<float>::project(bisector[0], bisector[1], 0, 1);
    for (int j = first; j < last; ++j)
      if (Edge<float>::crosses(Edge<float>::project(p[j], p[j + 1], 0, 1), line, true, nullptr))
        return j;
    return -1;
  }

 private:
  const Curve<float>& p;
  Curve<float> polygon;
};

}  // namespace

ExtractPeaks::ExtractPeaks() = default;

ExtractPeaks::~ExtractPeaks() = default;

void ExtractPeaks::run() {
  if (progressBar) progressBar->reset();
  const int n = document().getNumSlices();
  if (!checktemporarySinus()) return;
  createModels();
  for (int i = 0; i < n; ++i) {
    currentSlice = i;
    advanceProgress(i, n);
    process(i);
  }
  QMessageBox done;
  done.setText("Peaks extraction is complete");
  done.exec();
  if (progressBar) progressBar->reset();
}

void ExtractPeaks::createModels() {
  deleteModels("Primary Peak", true);
  createModelPrimaryPeaks();
}

void ExtractPeaks::createModelsItems(int z) {
  primaryPeaksItem = new ModelItem;
  primaryPeaksItem->setModel(primaryPeaksModel);
  primaryPeaksItem->setSlice(document().getSlice(z));
}

void ExtractPeaks::process(int z) {
  getModels(z);
  if (!contourPoints || contourPoints->getNumVertices() == 0 || !petiolePoints ||
      petiolePoints->getNumVertices() != 2)
    throwError<ValueError>("void ExtractPeaks::process(int)",
                           "The slice has no contour or not two blade-petiole junctions");
  putPetiolesOnCurve();
  const int apex = getApexIndex();
  createModelsItems(z);
  // Owned here until its first tip attaches it.
  std::unique_ptr<ModelItem> unattached(primaryPeaksItem);
  if (!primarySinusPoints || primarySinusPoints->getNumVertices() == 0) {
    primaryPeaksItem = nullptr;
    return;
  }
  putSinusOnCurve();
  Vector<int> sinuses = getPrimarySinusIndexes();
  sinuses.sort();
  const bool curvature = method != LocalSymmetryMethod;
  for (int j = 0; j + 1 < sinuses.getSize(); ++j) {
    const Vector<float> scores =
        curvature ? findTeethCurvature(sinuses[j], sinuses[j + 1], excludeNeighbourhood)
                  : findTeethDiffArea(sinuses[j], sinuses[j + 1]);
    int t = scores.minPos();
    if (!(scores[t] < (curvature ? curvatureStart : symmetryStart)))
      t = curvature && excludeNeighbourhood >= 1
              ? flattestVertex(scores, sinuses[j], sinuses[j + 1], excludeNeighbourhood)
              : -1;
    // A stretch without an inner vertex to score gets no tip.
    if (t < 0) continue;
    addTip(t);
    unattached.release();
  }
  if (unattached) {
    primaryPeaksItem = nullptr;
    return;
  }
  ZRNModelItemCreateEvent event(*primaryPeaksItem);
  ZRNEventServer::notifyEvent(event);
  primaryPeaksPoints = std::make_unique<Vertices<float>>(getModelItem(*primaryPeaksItem));
  dropApexTip(apex);
}

void ExtractPeaks::addTip(int t) {
  const Vector<float>& p = (*contourPoints)[t];
  Vector<int> point(2);
  point[0] = int(p[0]);
  point[1] = int(p[1]);
  primaryPeaksItem->detach();
  primaryPeaksItem->appendVertex(point);
  primaryPeaksItem->attach();
}

void ExtractPeaks::dropApexTip(int apex) {
  if (venation != VenationPinnate) return;
  Vector<int> sinuses = primarySinusPoints->closestPointMap(*contourPoints);
  sinuses.sort();
  // The greatest sinus below the apex and the smallest above it.
  int below = sinuses[0], above = sinuses[sinuses.getSize() - 1];
  for (int k = 0; k < sinuses.getSize(); ++k) {
    const int e = sinuses[k];
    if (e < apex && e > below) below = e;
    if (e > apex && e < above) above = e;
  }
  if (below == above) return;
  const Vector<int> tips = primaryPeaksPoints->closestPointMap(*contourPoints);
  for (int k = tips.getSize() - 1; k >= 0; --k)
    if (tips[k] > below && tips[k] < above) primaryPeaksItem->removeVertex(k);
}

Vector<float> ExtractPeaks::findTeethCurvature(int a, int b, int c) const {
  const Curve<float>& p = *contourPoints;
  Vector<float> scores(p.getNumVertices());
  scores.fill(curvatureStart);
  if (c < 1) return scores;
  // At least one vertex to each side, and every vertex whose chords stay within the stretch, at
  // either end alike: every stretch with an inner vertex is scored.
  const int k = halfWidth(a, b, c);
  for (int i = a + k; i <= b - k; ++i) {
    const Vector<float> u = p[i + k] - p[i];
    const Vector<float> v = p[i - k] - p[i];
    const float angle = u.angle(v);
    scores[i] = u[0] * v[1] - u[1] * v[0] < 0 ? float(2 * M_PI - double(angle)) : angle;
  }
  return scores;
}

Vector<float> ExtractPeaks::findTeethDiffArea(int a, int b) const {
  const Curve<float>& p = *contourPoints;
  Vector<float> scores(p.getNumVertices());
  scores.fill(symmetryStart);
  const int r = aireRef(a, b);
  const int m = distanceSegment(a, b).maxPos();
  StretchPolygons polygons(p);
  Vector<float> middle;
  // The chord keeps the end on the side of the larger half and slides along the other flank;
  // each candidate scores at the vertex where its bisector crosses the contour.
  // A crossing on the segment that leaves the first sinus scores at its inner end, off the sinus.
  const auto score = [&](int j, float value) { scores[std::max(j, a + 1)] = value; };
  // A stretch with an inner vertex whose chord has no room to slide (its farthest vertex next
  // to the sinus it would slide from) is scored by its whole chord.
  const bool fixed = b - a >= 2 && (r <= 0 ? m <= a : m + 1 > b - 1);
  if (r <= 0) {
    for (int i = a; i < (fixed ? a + 1 : m); ++i) {
      const int j = polygons.crossing(p[i], p[b], i, b, middle);
      if (j >= 0) score(j, std::fabs(polygons.area(i, j, middle) - polygons.area(j, b, middle)));
    }
  } else {
    for (int i = fixed ? b : b - 1; i > m; --i) {
      const int j = polygons.crossing(p[a], p[i], a, i, middle);
      if (j >= 0) score(j, std::fabs(polygons.area(j, i, middle) - polygons.area(a, j, middle)));
    }
  }
  return scores;
}

int ExtractPeaks::aireRef(int a, int b) const {
  const Curve<float>& p = *contourPoints;
  StretchPolygons polygons(p);
  Vector<float> middle;
  const int j = polygons.crossing(p[a], p[b], a, b, middle);
  return j < 0 ? 0 : int(polygons.area(a, j, middle) - polygons.area(j, b, middle));
}

Vector<float> ExtractPeaks::distanceSegment(int a, int b) const {
  const Curve<float>& p = *contourPoints;
  Vector<float> distances(p.getNumVertices());
  distances.setZeros();
  Edge<float> chord(2);
  chord[0] = p[a];
  chord[1] = p[b];
  for (int k = a + 1; k < b; ++k) distances[k] = findVertexDistance(p[k], chord);
  return distances;
}

float ExtractPeaks::findVertexDistance(const Vector<float>& p, const Edge<float>& edge) {
  const Vector<float> e = edge[1] - edge[0];
  const float length = e.norm();
  const float t = (p - edge[0]).scalarProduct(e) / length / length;
  return (edge[0] + e * t - p).norm();
}

Edge<float> ExtractPeaks::findMediatrice(const Vector<float>& q, const Vector<float>& r,
                                         const Vector<float>& m) {
  Edge<float> bisector(2);
  bisector[0] = m;
  bisector[1] = m;
  bisector[1][0] -= r[1] - q[1];
  bisector[1][1] += r[0] - q[0];
  return bisector;
}
