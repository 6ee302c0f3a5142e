// The iterative hierarchy: on each slice the contour is smoothed by Fourier descriptors, and
// the primary sinus whose angle with its neighbouring primary sinuses falls furthest below the
// smoothed blade's angle there (by more than the stringency factor times that angle) is
// demoted, one per round, until a round demotes none. The demoted sinuses move to "Secondary
// Sinus"; between two primary sinuses one tip stays primary, the others move to "Secondary
// Peak". The first and last sinus and the two beside the apex always stay primary.
//
// Sinus matrix: 4 rows (polygon angle, smooth angle, their difference, in degrees; status 1
// primary or 0 demoted) and one column per primary sinus in contour order. Landmark matrix:
// one row per landmark (contour index, kind 0 primary sinus, 1 tip, 2 secondary sinus, 3 apex,
// score, primary flag), sorted by contour index.
#pragma once

#include "geometry/curve.h"
#include "linalg/qavelmatrix.h"
#include "plugin/hierarchyprocess.h"

class HierarchyIterativeProcess : public HierarchyProcess {
 public:
  HierarchyIterativeProcess();

  // The stringency factor.
  void setTolerance(float value) { tolerance = value; }
  float getTolerance() const { return tolerance; }

  void process(int i) override;

  // The cached contour smoothed to half its Fourier fidelity (at least two descriptor pairs),
  // on a pool of its own.
  Curve<float> createSmoothBlade() const;
  // The contour vertices of the sinuses demoted on the cached slice, first half first.
  Vertices<float> computeToothHierarchy(const Curve<float>& smoothBlade, int halfWindow);
  // The contour vertices of the primary sinuses before the apex index and from it on, in
  // contour order; the position of the first half's last sinus.
  int split(Vertices<float>& first, Vertices<float>& second) const;
  // Row 1: the smoothed blade's angle at each sinus's nearest vertex between the vertices
  // halfWindow before and after it, round the blade.
  void calculateSmoothCurvature(const Vertices<float>& smoothBlade, Matrix<float>& sinuses,
                                int halfWindow) const;
  // Rows 0 and 2 of one half's positions, last being the first half's last position.
  void calculatHalfLeafCurvature1(const Vertices<float>& half, int last,
                                  Matrix<float>& sinuses) const;
  void calculatHalfLeafCurvature2(const Vertices<float>& half, int last,
                                  Matrix<float>& sinuses) const;
  // The angle at p from q (before it) to r (after it) in degrees, above 180 where the margin
  // turns inward.
  static float calculCurvature(const Vector<float>& p, const Vector<float>& q,
                               const Vector<float>& r);
  // The nearest primary position below or above the position; -1 without one.
  static int previousSinus(const Matrix<float>& sinuses, int position);
  static int nextSinus(const Matrix<float>& sinuses, int position);
  // Demotes the candidate of smallest difference, if any.
  void removeSecondarySinus(Matrix<float>& sinuses, int last) const;
  // New "Secondary Peak" and "Secondary Sinus" items of slice i.
  void createModelsItemsSecondary(int i);
  // Moves the demoted sinuses from the primary to the secondary sinus item.
  void updateSecondaryStructure(const Vertices<float>& demoted);
  Matrix<int> buildMatrix() const;
  // The scores of the tips between consecutive primary sinuses.
  void computeProjectionOnMatrix(Matrix<int>& landmarks) const;
  // The distance from contour vertex tip to the middle of contour vertices firstSinus and
  // secondSinus.
  float computeDistanceTips(int firstSinus, int tip, int secondSinus) const;
  // Keeps one tip primary between two primary sinuses and moves the others to the secondary
  // tip item.
  void updatePeaks();

 private:
  // Sets rows 0 and 2 at the position from the angle between q and r.
  static void setPolygonAngle(Matrix<float>& sinuses, int position, const Vector<float>& p,
                              const Vector<float>& q, const Vector<float>& r);

  float tolerance = 0.3f;
};
