/*
 * Cuts the leaves of one class at their landmarks and resamples the pieces so that equal vertex
 * indices mean equal places on the blade. leafResampling first turns the reference positions into
 * a point count per segment, then loads the slices of the class one by one and copies blade and
 * landmarks, since the next load replaces the cached sets. resampleLeaf then numbers a leaf's
 * landmarks outward from the apex and gives each piece the points of its segment. The finished
 * curves are raised to three dimensions and named.
 */
#include "plugin/leafresampling.h"

#include <algorithm>
#include <iostream>

#include "core/throwerror.h"
#include "core/valueerror.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// One leaf of the class, as collected before its resampling.
struct Leaf {
  std::string name;
  Curve<float> blade;
  Vertices<float> apex;
  Vertices<float> sinuses;
  Vertices<float> tips;
};

// A set that was not chosen, is missing or is empty comes back as an empty set, so resampleLeaf
// has one case to test.
Vertices<float> chosenPoints(bool chosen, const std::unique_ptr<Vertices<float>>& points) {
  if (chosen && points && points->getNumVertices() > 0) return *points;
  return Vertices<float>(2, 0, 0, 0);
}

// The sum of the counts of segments first .. last; segments outside the blade count 0.
int countOf(const Vector<int>& counts, int first, int last) {
  int sum = 0;
  for (int k = std::max(first, 0); k <= std::min(last, counts.getSize() - 1); ++k) sum += counts[k];
  return sum;
}

// Appends the piece first .. last of the blade resampled to that many points, both ends kept.
void appendPiece(Curve<float>& out, const Curve<float>& blade, int first, int last, int points) {
  if (points < 1) return;
  out.append(
      LeafResampling::extractSubCurve(blade, unsigned(first), unsigned(last)).resample(points));
}

// The apex is landmark number half, so s[m] below it is number half - below + m and the first one
// above it is half + 1. With half = 4 and one sinus below, the piece from the junction to the
// sinus takes segments 0 to 2 and the piece on to the apex segment 3. Landmarks beyond the
// reference's fall on segments outside the counts and get 0 points.
Curve<float> resampleLeaf(const Leaf& leaf, const Vector<int>& counts, int half, bool tips) {
  const Curve<float>& blade = leaf.blade;
  const int last = blade.getNumVertices() - 1;
  Vertices<float> apex(leaf.apex);
  apex.removeOutside(0, 0);
  const int a = apex.closestPointMap(blade)[0];
  Vector<int> s;
  if (leaf.sinuses.getNumVertices() > 0) {
    // Two sinuses nearest to the same vertex would otherwise give a piece from that vertex to
    // itself.
    s = LeafResampling::removeRepetitions(leaf.sinuses.closestPointMap(blade));
    int o = -1, u = -1;
    for (int k = 0; k < s.getSize(); ++k) {
      if (s[k] < a) o = s[k];
      if (s[k] >= a && u < 0) u = s[k];
    }
    if (tips && leaf.tips.getNumVertices() > 0) {
      const Vector<int> kept = LeafResampling::cleanTipIds(
          LeafResampling::removeRepetitions(leaf.tips.closestPointMap(blade)), a, o, u);
      Vector<int> all(s.getSize() + kept.getSize());
      for (int k = 0; k < s.getSize(); ++k) all[k] = s[k];
      for (int k = 0; k < kept.getSize(); ++k) all[s.getSize() + k] = kept[k];
      // The count below the apex and the pieces both need the sinuses and tips in one ascending
      // order.
      all.sort();
      s = all;
    }
  }
  int below = 0;
  while (below < s.getSize() && s[below] < a) ++below;
  const int above = s.getSize() - below;
  const int lastSegment = counts.getSize() - 1;

  Curve<float> out(blade.getSpace(), 0, blade.getNumVertices() + 1, 0, true);
  if (below > 0) {
    appendPiece(out, blade, 0, s[0], countOf(counts, 0, half - below - 1));
    for (int m = 0; m + 1 < below; ++m)
      appendPiece(out, blade, s[m], s[m + 1], countOf(counts, half - below + m, half - below + m));
    appendPiece(out, blade, s[below - 1], a, countOf(counts, half - 1, half - 1));
  } else {
    appendPiece(out, blade, 0, a, countOf(counts, 0, half - 1));
  }
  if (above > 0) {
    appendPiece(out, blade, a, s[below], countOf(counts, half, half));
    for (int m = 0; m + 1 < above; ++m)
      appendPiece(out, blade, s[below + m], s[below + m + 1],
                  countOf(counts, half + 1 + m, half + 1 + m));
    appendPiece(out, blade, s[s.getSize() - 1], last, countOf(counts, half + above, lastSegment));
  } else {
    appendPiece(out, blade, a, last, countOf(counts, half, lastSegment));
  }
  return out;
}

}  // namespace

std::vector<Curve<float>> LeafResampling::leafResampling(const Matrix<float>& classes,
                                                         const Vector<float>& positions,
                                                         Vector<int>& counts, int n, int landmarks,
                                                         int classNumber, bool sinuses, bool tips) {
  const int half = (landmarks - 1) / 2;
  std::vector<float> place(std::size_t(std::max(landmarks, 0)), 0.0f);
  // The half up to the apex is mirrored onto the other side; the apex sits at index half when the
  // number of landmarks is odd. positions needs at least half + 1 values.
  for (int k = 0; k <= half; ++k) {
    place[std::size_t(k)] = positions[k];
    place[std::size_t(landmarks - 1 - k)] = 1 - positions[k];
  }
  const int segments = std::max(landmarks - 1, 0);
  if (counts.getSize() != segments) counts.setSize(segments);
  // Differences of truncated running totals lose no point to rounding. Places 0, 0.2, 0.5, 0.8 and
  // 1 with n = 101 truncate to 0, 20, 50, 80 and 101 and give counts 20, 30, 30 and 21, together
  // 101.
  for (int k = 0; k < segments; ++k)
    counts[k] = int(place[std::size_t(k + 1)] * float(n)) - int(place[std::size_t(k)] * float(n));

  std::vector<Leaf> leaves;
  for (int c = 0; c < classes.getSize2(); ++c) {
    if (classes[3][c] != float(classNumber)) continue;
    const int slice = int(classes[0][c]);
    getModelsForResampling(slice);
    const std::string& name = document().getSlice(slice)->getName();
    const char* where = "std::vector<Curve<float>> LeafResampling::leafResampling(...)";
    if (!contourPoints || contourPoints->getNumVertices() == 0)
      throwError<ValueError>(where, "The slice " + name + " has no contour");
    if (!apexPoints || apexPoints->getNumVertices() == 0)
      throwError<ValueError>(where, "The slice " + name + " has no apex point");
    // The pair is ascending, so the blade is read forward and has at least one vertex;
    // findIndexPetiole throws for fewer than two junctions.
    const Vector<int> junctions = findIndexPetiole(*contourPoints);
    Curve<float> blade(2, 0, junctions[1] - junctions[0] + 1, 0, true);
    for (int k = junctions[0]; k <= junctions[1]; ++k) blade.append((*contourPoints)[k]);
    leaves.push_back({name, blade, *apexPoints, chosenPoints(sinuses, primarySinusPoints),
                      chosenPoints(tips, primaryPeaksPoints)});
  }

  std::vector<Curve<float>> result;
  result.reserve(leaves.size());
  for (const Leaf& leaf : leaves) {
    // Named in place: a copy of a shape does not take its name.
    result.push_back(shape2Dto3D(resampleLeaf(leaf, counts, half, tips), true));
    result.back().setName(leaf.name);
    if (result.back().getNumVertices() != n)
      std::cout << "\n&& ERROR : " << result.back().getNumVertices() << "\n";
  }
  return result;
}

Curve<float> LeafResampling::extractSubCurve(const Curve<float>& curve, const unsigned int& first,
                                             const unsigned int& last) {
  const int n = curve.getNumVertices(), f = int(first), l = int(last);
  // A range past the end wraps: 8 to 1 on ten vertices holds 8, 9, 0 and 1, that is 1 + 10 - 8 + 1
  // = 4.
  Curve<float> part(curve.getSpace(), 0, f <= l ? l - f + 1 : l + n - f + 1, 0, true);
  if (f <= l) {
    for (int k = f; k <= l; ++k) part.append(curve[k]);
  } else {
    for (int k = f; k < n; ++k) part.append(curve[k]);
    for (int k = 0; k <= l; ++k) part.append(curve[k]);
  }
  return part;
}

Vector<int> LeafResampling::removeRepetitions(const Vector<int>& values) {
  std::vector<int> sorted(values.getSize());
  for (int k = 0; k < values.getSize(); ++k) sorted[std::size_t(k)] = values[k];
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return Vector<int>(sorted);
}

Vector<int> LeafResampling::cleanTipIds(const Vector<int>& tips, int apex, int o, int u) {
  std::vector<int> kept;
  for (int k = 0; k < tips.getSize(); ++k) {
    const int t = tips[k];
    // o = -1 needs no test of its own, as no index lies below it; u = -1 does, as every index lies
    // above it.
    if ((t < apex && t < o) || (t >= apex && u >= 0 && t > u)) kept.push_back(t);
  }
  return Vector<int>(kept);
}

Curve<float> LeafResampling::shape2Dto3D(const Curve<float>& curve, bool open) {
  Curve<float> result(3, curve.getNumVertices(), 0, 0, open);
  for (int k = 0; k < curve.getNumVertices(); ++k) {
    // paste writes the curve's own coordinates alone, so the third one gets its 0 here.
    result[k].setZeros();
    result[k].paste(0, curve[k]);
  }
  return result;
}
