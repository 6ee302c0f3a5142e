/*
 * Ranks the teeth by cutting the margin into two halves at the apex and splitting each half
 * recursively. updateHierarchy walks both ways from the apex and hands each half to
 * updateHierarchyLoop between its outermost sinuses. A stretch without an inner sinus ends the
 * recursion and gives its first tip the current order. Otherwise the sinus with the widest angle
 * splits it, either into two parts of the same order or into one that keeps the order and one that
 * goes a level deeper. Curve and segmentation must be set first; column 2 of a half leads back to
 * the segmentation rows and to status.
 */
#include "plugin/leafhierarchybuilding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "core/throwerror.h"
#include "core/valueerror.h"

namespace {

// Counts an open call for as long as it lives.
class Nesting {
 public:
  // The parameter hides the member here, so this increments the caller's counter and binds the
  // reference to it. The destructor also runs when a nested call throws, which restores the count.
  explicit Nesting(int& count) : count(++count) {}
  ~Nesting() { --count; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& count;
};

// A closed 2-D curve of copies of v's vertices at the indices, on a pool of its own.
Curve<float> copyOf(const Vertices<float>& v, const std::vector<int>& indices) {
  Curve<float> arc(2, int(indices.size()), 0, 0, false);
  for (int k = 0; k < int(indices.size()); ++k) {
    arc[k][0] = v[indices[k]][0];
    arc[k][1] = v[indices[k]][1];
  }
  return arc;
}

float halfArea(const Curve<float>& polygon) {
  return polygon.getNumVertices() > 2 ? 0.5f * polygon.twiceArea(0, 1) : 0.0f;
}

}  // namespace

template <class T>
void LeafHierarchyBuilding<T>::setLeafSegmentation(const Matrix<int>& value) {
  leafSegmentation = value;
  // The half matrices and the tree nodes refer to landmarks by row number, and those numbers mean
  // this sorted order, not the caller's.
  leafSegmentation.sortRows(0);
}

template <class T>
int LeafHierarchyBuilding<T>::findApexIdx() const {
  for (int r = 0; r < leafSegmentation.getSize1(); ++r)
    if (leafSegmentation(r, 1) == ApexType) return leafSegmentation(r, 0);
  return 0;
}

template <class T>
std::vector<int> LeafHierarchyBuilding<T>::findExtremeSinusesIds(const Matrix<int>& half) const {
  const int n = half.getSize1();
  int first = 0, last = n - 1;
  while (first < n && half(first, 1) != SinusType) ++first;
  // Past this test a sinus exists, so the search from the end needs no bound.
  if (first == n) return {};
  while (half(last, 1) != SinusType) --last;
  return {first, last};
}

template <class T>
void LeafHierarchyBuilding<T>::walk(int step, Matrix<int>& half) const {
  const int n = curve.getNumVertices();
  std::vector<std::array<int, 3>> met;
  int position = findApexIdx();
  for (int steps = 0;; ++steps) {
    // After n steps the walk is back at the apex, a full turn. An empty curve throws here at once,
    // before the modulo by zero below.
    if (steps == n)
      throwError<ValueError>(
          concreteSignature(
              "void LeafHierarchyBuilding<T>::separateHalfLeaves(Matrix<int>&, Matrix<int>&) const",
              typeName<T>),
          "The leaf segmentation has no petiole junction to end the walk from the apex");
    // Adding n keeps the index non-negative: with n = 100, a step back from 0 gives -1, then 99.
    position = ((position + step) % n + n) % n;
    bool petiole = false;
    for (int r = 0; r < leafSegmentation.getSize1() && !petiole; ++r) {
      if (leafSegmentation(r, 0) != position) continue;
      petiole = leafSegmentation(r, 1) == PetioleType;
      // Of several rows at one position the first is kept, but the scan goes on, because a petiole
      // row among the later ones must still end the walk.
      if (!petiole && (met.empty() || met.back()[0] != position))
        met.push_back({position, leafSegmentation(r, 1), r});
    }
    if (petiole) break;
  }
  half.setSize(int(met.size()), 3);
  for (int k = 0; k < int(met.size()); ++k)
    for (int c = 0; c < 3; ++c) half(k, c) = met[k][c];
}

template <class T>
void LeafHierarchyBuilding<T>::separateHalfLeaves(Matrix<int>& backward,
                                                  Matrix<int>& forward) const {
  walk(-1, backward);
  walk(1, forward);
}

template <class T>
Curve<float> LeafHierarchyBuilding<T>::computeSubCurve(const Vertices<float>& v, int a,
                                                       int b) const {
  const int n = v.getNumVertices(), low = std::min(a, b), high = std::max(a, b);
  // Both arcs include both ends and follow increasing contour indices: with n = 10, a = 7 and b =
  // 2, direct is 2 to 7 and complement is 7, 8, 9, 0, 1, 2.
  std::vector<int> direct, complement;
  for (int k = low; k <= high; ++k) direct.push_back(k);
  for (int k = high; k < n; ++k) complement.push_back(k);
  for (int k = 0; k <= low; ++k) complement.push_back(k);
  Curve<float> directArc = copyOf(v, direct), complementArc = copyOf(v, complement);
  return directArc.length() <= complementArc.length() ? directArc : complementArc;
}

template <class T>
std::pair<float, float> LeafHierarchyBuilding<T>::computeMotherTeethArea(const Vertices<float>& v,
                                                                         int a, int b,
                                                                         int c) const {
  Curve<float> first = computeSubCurve(v, a, b), second = computeSubCurve(v, b, c);
  // With the third landmark added, both areas take in the same triangle, so comparing them turns
  // on what each arc encloses beyond its chord.
  first.append(v[c]);
  second.append(v[a]);
  return {halfArea(first), halfArea(second)};
}

template <class T>
void LeafHierarchyBuilding<T>::updateHierarchy(HierarchyTreeNode<T>& rootA,
                                               HierarchyTreeNode<T>& rootB) {
  status.resize(leafSegmentation.getSize1());
  Matrix<int> halves[2];
  separateHalfLeaves(halves[0], halves[1]);
  rootA.setDepth(0);
  rootB.setDepth(0);
  HierarchyTreeNode<T>* roots[2] = {&rootA, &rootB};
  for (int side = 0; side < 2; ++side) {
    Matrix<int>& half = halves[side];
    const std::vector<int> extremes = findExtremeSinusesIds(half);
    // A half without a sinus is left unranked. With a single sinus both extremes are the same row,
    // so it records order 1 twice and the loop returns at once.
    if (extremes.size() != 2) continue;
    for (int row : extremes) status[half(row, 2)].push_back(1);
    updateHierarchyLoop(half, 1, extremes[0], extremes[1], *roots[side], side == 1);
  }
}

template <class T>
float LeafHierarchyBuilding<T>::angleAt(const Matrix<int>& half, int row, int first, int last,
                                        bool side) const {
  const Vector<float>& s = curve[half(row, 0)];
  // The two halves are walked in opposite directions; swapping the ends for one of them lets the
  // sign of the cross product mean the same in both.
  Vector<float> u = curve[half(side ? last : first, 0)] - s;
  Vector<float> v = curve[half(side ? first : last, 0)] - s;
  // The -1 cannot beat the caller's starting best of 0, so such a sinus is not chosen.
  if (!(u.norm() > 0 && v.norm() > 0)) return -1;
  u.normalize();
  v.normalize();
  // Rounding may take the cosine of a sinus on the chord just beyond -1.
  const float alpha = std::acos(std::clamp(u.scalarProduct(v), -1.0f, 1.0f));
  // acos stops at pi, so a negative cross product selects the reflex angle: u = (1, 0) and v = (0,
  // -1) give -1, hence 3 pi / 2 instead of pi / 2.
  return u[0] * v[1] - u[1] * v[0] < 0 ? float(6.283185307179586 - double(alpha)) : alpha;
}

template <class T>
void LeafHierarchyBuilding<T>::markTip(Matrix<int>& half, int depth, int first, int last,
                                       HierarchyTreeNode<T>& node) {
  for (int r = first + 1; r < last; ++r)
    if (half(r, 1) == TipType) {
      // Order 1 gives type 3, the same value as an unranked tip, and order 2 gives 4. The half
      // matrix keeps its old type.
      leafSegmentation(half(r, 2), 1) = depth + 2;
      node.addChild(half(r, 2));
      return;
    }
}

template <class T>
void LeafHierarchyBuilding<T>::updateHierarchyLoop(Matrix<int>& half, int depth, int first,
                                                   int last, HierarchyTreeNode<T>& node,
                                                   bool side) {
  if (last <= first + 1) return;
  // Each nested step works on a shorter stretch, so no more can be open than the half has rows.
  const Nesting open(nesting);
  if (nesting > half.getSize1())
    throwError<ValueError>(
        concreteSignature(
            "void LeafHierarchyBuilding<T>::updateHierarchyLoop(Matrix<int>&, int, int, int, "
            "HierarchyTreeNode<T>&, bool)",
            typeName<T>),
        "The teeth between contour indices " + std::to_string(half(first, 0)) + " and " +
            std::to_string(half(last, 0)) +
            " cannot be ranked: no sinus between them stands apart from both ends");
  // The winner stays at first when no inner sinus has an angle above 0. One part is then the whole
  // stretch again, and the nesting test above ends the repetition.
  int winner = first;
  float best = 0;
  bool sinus = false;
  for (int r = first + 1; r < last; ++r) {
    if (half(r, 1) != SinusType) continue;
    sinus = true;
    const float alpha = angleAt(half, r, first, last, side);
    // On equal angles the sinus met first wins.
    if (alpha > best) best = alpha, winner = r;
  }
  if (!sinus) return markTip(half, depth, first, last, node);
  // The recursion does not resize status, so this reference stays valid.
  std::vector<int>& winnerStatus = status[half(winner, 2)];
  // A wide angle separates teeth of equal rank: both parts keep the depth and the parent node.
  if (best > limitAngle) {
    winnerStatus.push_back(depth);
    if (winner != first) updateHierarchyLoop(half, depth, first, winner, node, side);
    if (winner != last) updateHierarchyLoop(half, depth, winner, last, node, side);
    return;
  }
  std::cout << "############### pointe secondaire ###############" << std::endl;
  HierarchyTreeNode<T>& split = *node.addChild(-1);
  const auto [a, b] = computeMotherTeethArea(curve, half(first, 0), half(winner, 0), half(last, 0));
  winnerStatus.push_back(depth + 1);
  // The part with the larger area keeps the depth and the node; the other goes under split, and
  // its outer sinus records the deeper order as well. At depth 1, areas 40 and 25 leave first to
  // winner at order 1 and put winner to last at order 2. Equal areas favour the second part.
  if (a > b) {
    updateHierarchyLoop(half, depth, first, winner, node, side);
    status[half(last, 2)].push_back(depth + 1);
    updateHierarchyLoop(half, depth + 1, winner, last, split, side);
  } else {
    status[half(first, 2)].push_back(depth + 1);
    updateHierarchyLoop(half, depth + 1, first, winner, split, side);
    updateHierarchyLoop(half, depth, winner, last, node, side);
  }
}

template class LeafHierarchyBuilding<int>;
template class LeafHierarchyBuilding<float>;
template class LeafHierarchyBuilding<double>;
template class LeafHierarchyBuilding<long double>;
