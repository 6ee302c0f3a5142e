// Ranks the teeth of one leaf blade into orders (1 primary, 2 secondary, ...) by splitting each
// stretch of margin between two sinuses, recursively, at the sinus that makes the widest angle
// with the stretch's ends. It is given the blade's closed contour (positive signed area) and
// the leaf segmentation: one row per landmark, its contour index and its type (0 petiole
// junction, 1 apex, 2 sinus, 3 tooth tip), kept sorted by contour index. It records for every
// landmark the orders it was given (its status), retypes the tips as order + 2 and grows a tree
// of teeth with one root per half of the blade. It touches no stack.
//
// The walks from the apex end at a petiole junction, at the latest after one turn of the
// contour, and the recursion at the number of landmarks of a half; a segmentation that would go
// further throws ValueError. The element type takes no part: the contour is always float.
#pragma once

#include <utility>
#include <vector>

#include "geometry/curve.h"
#include "linalg/qavelmatrix.h"
#include "plugin/hierarchytreenode.h"

template <class T>
class LeafHierarchyBuilding {
 public:
  enum LandmarkType { PetioleType = 0, ApexType = 1, SinusType = 2, TipType = 3 };

  LeafHierarchyBuilding() = default;

  // The contour shares the given set's pool.
  void setCurve(const Vertices<float>& value) { curve = value; }
  Vertices<float> getCurve() const { return curve; }
  // In radians; 3 pi / 4 until set.
  void setLimitAngle(float value) { limitAngle = value; }
  float getLimitAngle() const { return limitAngle; }
  // A copy, sorted by contour index.
  void setLeafSegmentation(const Matrix<int>& value);
  // With the tip types of the last updateHierarchy.
  Matrix<int> getLeafSegmentation() const { return leafSegmentation; }
  // One list per segmentation row: the orders recorded for that landmark, in order.
  std::vector<std::vector<int>> getStatus() const { return status; }

  // Ranks the teeth; rootA becomes the root of the half walked towards decreasing contour
  // indices from the apex, rootB of the other.
  void updateHierarchy(HierarchyTreeNode<T>& rootA, HierarchyTreeNode<T>& rootB);

  // The contour index of the first apex row; 0 without one.
  int findApexIdx() const;
  // Of a half-leaf matrix: the row positions of its first and last sinus (the same twice for
  // one sinus); empty without a sinus.
  std::vector<int> findExtremeSinusesIds(const Matrix<int>& half) const;
  // The two half-leaf matrices (contour index, type, segmentation row), each in the order met
  // walking from the apex to a petiole junction, the backward walk first. A position gives at
  // most its first row; the apex position is not visited.
  void separateHalfLeaves(Matrix<int>& backward, Matrix<int>& forward) const;
  // The shorter of the two arcs of v between indices a and b, as a closed curve running from
  // the smaller index, on a pool of its own; the direct arc on equal lengths.
  Curve<float> computeSubCurve(const Vertices<float>& v, int a, int b) const;
  // The signed areas of the arc a..b closed through vertex c and of the arc b..c closed through
  // vertex a (0 for fewer than three vertices).
  std::pair<float, float> computeMotherTeethArea(const Vertices<float>& v, int a, int b,
                                                 int c) const;
  // The recursive step on the stretch between row positions first and last of a half at that
  // depth, its teeth hung under node; side is false for the backward half.
  void updateHierarchyLoop(Matrix<int>& half, int depth, int first, int last,
                           HierarchyTreeNode<T>& node, bool side);

 private:
  // The rows met walking from the apex one step at a time (-1 or 1) up to a petiole junction.
  void walk(int step, Matrix<int>& half) const;
  // Marks the first tip strictly between the rows as a tooth of that depth.
  void markTip(Matrix<int>& half, int depth, int first, int last, HierarchyTreeNode<T>& node);
  // The angle at the row's sinus between the stretch's ends, 0 to 2 pi; -1 when the sinus
  // coincides with an end.
  float angleAt(const Matrix<int>& half, int row, int first, int last, bool side) const;

  Vertices<float> curve;
  Matrix<int> leafSegmentation;
  std::vector<std::vector<int>> status;
  float limitAngle = 2.3561945f;
  // The updateHierarchyLoop calls open at a time.
  int nesting = 0;
};
