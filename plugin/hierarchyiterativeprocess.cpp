/*
 * Demotes primary sinuses slice by slice and then sorts the tips between the remaining ones.
 * process smooths the cached contour, computeToothHierarchy repeats angle and demotion rounds on
 * the sinus matrix, and the items are rewritten only if a sinus was demoted. The sinuses are
 * rewritten before the tips, because updatePeaks builds its landmark matrix from the rewritten
 * sinus items. Both stages rely on contour order: columns and rows are sorted by contour index, so
 * neighbours in a matrix are neighbours on the margin.
 */
#include "plugin/hierarchyiterativeprocess.h"

#include <algorithm>
#include <cmath>

#include "geometry/fourierdescriptors.h"
#include "stack/modelitem.h"

namespace {

bool hasPoints(const std::unique_ptr<Vertices<float>>& points) {
  return points && points->getNumVertices() > 0;
}

// Whether the landmark row is of that kind (column 1).
bool kindIs(const Matrix<int>& landmarks, int row, int kind) { return landmarks(row, 1) == kind; }

enum Kind { PrimarySinusKind = 0, TipKind = 1, SecondarySinusKind = 2, ApexKind = 3 };

}  // namespace

HierarchyIterativeProcess::HierarchyIterativeProcess()
    : HierarchyProcess("Hierarchy process is complete") {}

void HierarchyIterativeProcess::process(int i) {
  getModels(i);
  if (!verifyModels()) return;
  Curve<float> smoothBlade = createSmoothBlade();
  const float length = contourPoints->length();
  // The step is 1.3 times the mean spacing of the contour vertices, so the smoothed blade gets
  // fewer vertices than the contour. The half window is one percent of the contour length counted
  // in such steps: 2000 vertices over a length of 2600 give a step of 1.69 and a half window of
  // int(26 / 1.69) = 15.
  const float step = float(double(length / float(contourPoints->getNumVertices())) * 1.3);
  // A contour of one repeated point has no length to resample along.
  if (!(step > 0)) return;
  smoothBlade = smoothBlade.resample(int(smoothBlade.length() / step));
  const int halfWindow = int(double(length) * 0.01 / double(step));
  if (!hasPoints(primarySinusPoints)) return;
  const Vertices<float> demoted = computeToothHierarchy(smoothBlade, halfWindow);
  if (demoted.getNumVertices() == 0) return;
  // The secondary items must exist before the two updates, which append to them. With nothing
  // demoted this point isn't reached and the slice's primary items stay as they were.
  createModelsItemsSecondary(i);
  updateSecondaryStructure(demoted);
  updatePeaks();
}

Curve<float> HierarchyIterativeProcess::createSmoothBlade() const {
  Curve<float> blade(*contourPoints);
  // The copy is detached before the filter rewrites its vertices, so that the cached contour,
  // still needed for indexes and lengths, keeps its own.
  blade.detach();
  Vector<float> real, imaginary;
  FourierDescriptors<float>::computeForward(blade, real, imaginary);
  const int pairs = FourierDescriptors<float>::numDescriptorsFromFidelity(real, imaginary, 0.5f);
  FourierDescriptors<float>::filter(blade, std::max(pairs, 2));
  return blade;
}

// With sinuses at 40, 10, 90 and 60 and the apex at 50, first gets 10 and 40, second gets 60 and
// 90, and the result is 1. A sinus at the apex index itself goes to the second half, and an empty
// first half gives -1.
int HierarchyIterativeProcess::split(Vertices<float>& first, Vertices<float>& second) const {
  Vector<int> sinuses = getPrimarySinusIndexes();
  sinuses.sort();
  const int apex = getApexIndex();
  for (int k = 0; k < sinuses.getSize(); ++k)
    (sinuses[k] < apex ? first : second).append((*contourPoints)[sinuses[k]]);
  return first.getNumVertices() - 1;
}

Vertices<float> HierarchyIterativeProcess::computeToothHierarchy(const Curve<float>& smoothBlade,
                                                                 int halfWindow) {
  Vertices<float> first(2, 0, 0, 0), second(2, 0, 0, 0), demoted(2, 0, 0, 0);
  const int last = split(first, second);
  // The half-leaf calculations read the first sinus of each half unconditionally, so a slice with
  // an empty half demotes nothing.
  if (first.getNumVertices() == 0 || second.getNumVertices() == 0) return demoted;
  const int m = first.getNumVertices() + second.getNumVertices();
  // Columns 0 to last belong to the first half and the rest to the second. Filling with 1 makes
  // every sinus primary at the start; the three angle rows are overwritten before they are read.
  Matrix<float> sinuses(4, m);
  sinuses.fill(1.0f);
  calculateSmoothCurvature(smoothBlade, sinuses, halfWindow);
  // Each round demotes at most one sinus, so the rounds end once one demotes none.
  for (int previous = 0;;) {
    // The polygon angles are computed anew in each round, because a demotion gives the sinuses
    // beside it new primary neighbours.
    calculatHalfLeafCurvature1(first, last, sinuses);
    calculatHalfLeafCurvature2(second, last, sinuses);
    if (m >= 3) removeSecondarySinus(sinuses, last);
    // Row 3 holds ones and zeros, so its sum is the number of primaries. With 8 sinuses and two
    // demotions the rounds count 7, 6 and 6, and the repeated 6 ends the loop.
    const int primaries = int(sinuses[3].sum());
    if (primaries == previous) break;
    previous = primaries;
  }
  // Column t maps back to its half by subtracting last + 1: with last = 1, column 2 is second[0].
  for (int t = 0; t < m; ++t)
    if (sinuses(3, t) == 0) demoted.append(t <= last ? first[t] : second[t - last - 1]);
  return demoted;
}

// The sign of the cross product picks the side. With q - p = (1, 0) and r - p = (0, 1) it is 1 and
// 90 degrees becomes 270; with q and r exchanged it is -1 and the angle stays 90.
float HierarchyIterativeProcess::calculCurvature(const Vector<float>& p, const Vector<float>& q,
                                                 const Vector<float>& r) {
  const Vector<float> u = q - p, v = r - p;
  const float degrees = float(double(u.angle(v) * 180.0f) / M_PI);
  return u[0] * v[1] - u[1] * v[0] > 0 ? 360.0f - degrees : degrees;
}

void HierarchyIterativeProcess::calculateSmoothCurvature(const Vertices<float>& smoothBlade,
                                                         Matrix<float>& sinuses,
                                                         int halfWindow) const {
  Vector<int> nearest = primarySinusPoints->closestPointMap(smoothBlade);
  // Sorting brings the nearest vertices into contour order, the order split gives the columns, so
  // that column t speaks of the same sinus in every row.
  nearest.sort();
  const int n = smoothBlade.getNumVertices();
  for (int t = 0; t < nearest.getSize(); ++t) {
    const int c = nearest[t];
    // The remainder of a negative number is negative in C++, hence the added n: with n = 1000, c =
    // 5 and a half window of 15, lo is 990 and hi is 20.
    const int lo = ((c - halfWindow) % n + n) % n, hi = (c + halfWindow) % n;
    sinuses(1, t) = calculCurvature(smoothBlade[c], smoothBlade[lo], smoothBlade[hi]);
  }
}

// Row 1 must be filled before this runs. The difference is negative where the polygon angle is
// smaller than the smoothed blade's.
void HierarchyIterativeProcess::setPolygonAngle(Matrix<float>& sinuses, int position,
                                                const Vector<float>& p, const Vector<float>& q,
                                                const Vector<float>& r) {
  sinuses(0, position) = calculCurvature(p, q, r);
  sinuses(2, position) = sinuses(0, position) - sinuses(1, position);
}

// The junction stands in for the neighbour before the first sinus and the apex for the one after
// the last. Inner positions look for the nearest sinus still primary; the search succeeds because
// the ends of a half are never demoted. The ends use their direct neighbours whatever their
// status, and removeSecondarySinus doesn't read their differences.
void HierarchyIterativeProcess::calculatHalfLeafCurvature1(const Vertices<float>& half, int last,
                                                           Matrix<float>& sinuses) const {
  const Vector<float>& junction = (*petiolePoints)[0];
  const Vector<float>& apex = (*apexPoints)[0];
  if (last == 0) return setPolygonAngle(sinuses, 0, half[0], junction, apex);
  setPolygonAngle(sinuses, 0, half[0], junction, half[1]);
  for (int t = 1; t < last; ++t)
    setPolygonAngle(sinuses, t, half[t], half[previousSinus(sinuses, t)],
                    half[nextSinus(sinuses, t)]);
  setPolygonAngle(sinuses, last, half[last], half[last - 1], apex);
}

// Here the apex comes before the half and the second petiole point after it. Positions are matrix
// columns, so first is subtracted to index the half: with last = 3 and four sinuses, first is 4,
// end is 7 and column 5 is half[1].
void HierarchyIterativeProcess::calculatHalfLeafCurvature2(const Vertices<float>& half, int last,
                                                           Matrix<float>& sinuses) const {
  const Vector<float>& junction = (*petiolePoints)[1];
  const Vector<float>& apex = (*apexPoints)[0];
  const int count = half.getNumVertices(), first = last + 1, end = first + count - 1;
  if (count == 1) return setPolygonAngle(sinuses, first, half[0], apex, junction);
  setPolygonAngle(sinuses, first, half[0], apex, half[1]);
  for (int t = first + 1; t < end; ++t)
    setPolygonAngle(sinuses, t, half[t - first], half[previousSinus(sinuses, t) - first],
                    half[nextSinus(sinuses, t) - first]);
  setPolygonAngle(sinuses, end, half[count - 1], half[count - 2], junction);
}

int HierarchyIterativeProcess::previousSinus(const Matrix<float>& sinuses, int position) {
  for (int t = position - 1; t >= 0; --t)
    if (sinuses(3, t) == 1) return t;
  return -1;
}

int HierarchyIterativeProcess::nextSinus(const Matrix<float>& sinuses, int position) {
  for (int t = position + 1; t < sinuses.getSize2(); ++t)
    if (sinuses(3, t) == 1) return t;
  return -1;
}

// At a smooth angle of 180 and a tolerance of 0.3 the difference must be below -54: a polygon
// angle of 110 (-70) qualifies, one of 130 (-50) doesn't. Columns 0, last, last + 1 and the final
// one are passed over, which keeps a primary neighbour on both sides of each inner sinus. On a tie
// the earlier column is demoted.
void HierarchyIterativeProcess::removeSecondarySinus(Matrix<float>& sinuses, int last) const {
  int demoted = -1;
  float best = 1000;
  for (int t = 1; t <= sinuses.getSize2() - 2; ++t) {
    if (t == last || t == last + 1 || sinuses(3, t) != 1) continue;
    if (sinuses(2, t) < -(sinuses(1, t) * tolerance) && sinuses(2, t) < best)
      best = sinuses(2, t), demoted = t;
  }
  if (demoted >= 0) sinuses(3, demoted) = 0;
}

void HierarchyIterativeProcess::createModelsItemsSecondary(int i) {
  secondaryPeaksItem = newItem(secondaryPeaksModel, i);
  secondarySinusItem = newItem(secondarySinusModel, i);
}

void HierarchyIterativeProcess::updateSecondaryStructure(const Vertices<float>& demoted) {
  const Vertices<float> points = *primarySinusPoints;
  const Vector<int> indexes = getIndexes(points);
  primarySinusItem->detach();
  // Vertices are removed from the back so that the remaining positions stay valid; points and
  // indexes were taken beforehand, as the item is refilled from them.
  for (int k = std::min(points.getNumVertices(), primarySinusItem->getSize()) - 1; k >= 0; --k)
    primarySinusItem->removeVertex(k);
  auto isDemoted = [&](const Vector<float>& vertex) {
    for (int d = 0; d < demoted.getNumVertices(); ++d)
      if (demoted[d] == vertex) return true;
    return false;
  };
  // The demoted points are contour vertices, so a sinus is compared through the contour vertex at
  // its index and not by its own coordinates, which may differ. A sinus that stays is written back
  // with its own point.
  for (int k = 0; k < points.getNumVertices(); ++k)
    if (!isDemoted((*contourPoints)[indexes[k]])) append(*primarySinusItem, points[k]);
  for (int d = 0; d < demoted.getNumVertices(); ++d) append(*secondarySinusItem, demoted[d]);
}

Matrix<int> HierarchyIterativeProcess::buildMatrix() const {
  const std::pair<const ModelItem*, int> items[] = {{primarySinusItem, PrimarySinusKind},
                                                    {primaryPeaksItem, TipKind},
                                                    {secondarySinusItem, SecondarySinusKind}};
  std::vector<std::pair<int, int>> rows;
  for (const auto& [item, kind] : items) {
    // An item the slice doesn't have adds no rows. The others are read as they stand now, so the
    // demoted sinuses already count as secondary.
    if (!item) continue;
    const Vector<int> indexes = getIndexes(getModelItem(*item));
    for (int k = 0; k < indexes.getSize(); ++k) rows.emplace_back(indexes[k], kind);
  }
  rows.emplace_back(getApexIndex(), ApexKind);
  Matrix<int> landmarks(int(rows.size()), 4);
  landmarks.fill(0);
  for (int r = 0; r < int(rows.size()); ++r) {
    landmarks(r, 0) = rows[r].first;
    landmarks(r, 1) = rows[r].second;
  }
  landmarks.sortRows(0);
  return landmarks;
}

// For sinuses at (0, 0) and (10, 0) and a tip at (5, 8) the middle is (5, 0) and the distance 8.
float HierarchyIterativeProcess::computeDistanceTips(int firstSinus, int tip,
                                                     int secondSinus) const {
  const Vector<float>& a = (*contourPoints)[firstSinus];
  const Vector<float>& b = (*contourPoints)[secondSinus];
  Vector<float> middle(2);
  for (int c = 0; c < 2; ++c) middle[c] = (a[c] + b[c]) / 2;
  return (*contourPoints)[tip].distance(middle);
}

void HierarchyIterativeProcess::computeProjectionOnMatrix(Matrix<int>& landmarks) const {
  const int n = landmarks.getSize1();
  // Each primary sinus closes an interval opened by the one before it. Tips before the first or
  // after the last primary sinus keep score 0, and a distance is cut to a whole number, so 8.9
  // scores 8.
  for (int previous = -1, r = 0; r < n; ++r) {
    if (!kindIs(landmarks, r, PrimarySinusKind)) continue;
    if (previous >= 0) {
      const int s1 = landmarks(previous, 0), s2 = landmarks(r, 0);
      for (int t = 0; t < n; ++t)
        if (kindIs(landmarks, t, TipKind) && s1 < landmarks(t, 0) && landmarks(t, 0) < s2)
          landmarks(t, 2) = int(std::fabs(computeDistanceTips(s1, landmarks(t, 0), s2)));
    }
    previous = r;
  }
}

void HierarchyIterativeProcess::updatePeaks() {
  Matrix<int> landmarks = buildMatrix();
  computeProjectionOnMatrix(landmarks);
  const int n = landmarks.getSize1();
  auto kinds = [&](int i, int a, int b, int c) {
    return kindIs(landmarks, i, a) && kindIs(landmarks, i + 1, b) && kindIs(landmarks, i + 2, c);
  };
  // A lone tip directly between two primary sinuses is kept whatever its score.
  for (int i = 0; i + 2 < n; ++i)
    if (kinds(i, PrimarySinusKind, TipKind, PrimarySinusKind)) landmarks(i + 1, 3) = 1;
  // A tip followed by a secondary sinus opens a run up to the next primary sinus, and the highest
  // score in it wins. For primary sinus, tip 12, secondary sinus, tip 20, primary sinus, the
  // scores are 0, 12, 0, 20, so the row at i + 3 is flagged and the tip with 12 moves to the
  // secondary item.
  for (int i = 0; i + 2 < n; ++i) {
    if (!kinds(i, PrimarySinusKind, TipKind, SecondarySinusKind)) continue;
    int end = i + 1;
    while (end < n && !kindIs(landmarks, end, PrimarySinusKind)) ++end;
    Vector<float> scores(end - i);
    for (int r = i; r < end; ++r) scores[r - i] = float(landmarks(r, 2));
    landmarks(i + scores.maxPos(), 3) = 1;
  }
  // The matrix already holds the tips' contour indexes, so the item can be emptied here and
  // refilled below in contour order, from contour vertices.
  const int cached = primaryPeaksPoints->getNumVertices();
  for (int k = std::min(cached, primaryPeaksItem->getSize()) - 1; k >= 0; --k)
    primaryPeaksItem->removeVertex(k);
  for (int r = 0; r < n; ++r)
    if (kindIs(landmarks, r, TipKind))
      append(landmarks(r, 3) == 1 ? *primaryPeaksItem : *secondaryPeaksItem,
             (*contourPoints)[landmarks(r, 0)]);
}
