// The base of the sinus detection: the landmark models it re-creates ("Apex", "Primary Sinus"
// and "Temporary Sinus", after deleting those and the older "Sinus" and "Primary Peak", each
// deletion announced), the three items it builds per slice, the curvature measure along the
// contour and the rule that turns runs of concave vertices into sinus candidates.
#pragma once

#include <vector>

#include "plugin/modelsmanager.h"

class ExtractSinus : public ModelsManager {
 public:
  ExtractSinus();
  ~ExtractSinus() override;

  // The half neighbourhood k, in contour vertices.
  void setNeigbourhood(int k) { neighbourhood = k; }
  // The curvature angle, in degrees, below which a vertex is a sinus candidate.
  void setThresholds4Sinus(float degrees) { thresholds4Sinus = degrees; }

  void createModels();
  // New apex, primary sinus and temporary sinus items of slice z, given their model and slice
  // but in no list: an item joins its model and slice with its first point. The ones that get
  // none are deleted by dropEmptyItems.
  void createModelsItems(int z);
  void dropEmptyItems();

  // At every vertex i with k <= i < n - k, the angle in degrees between the chords to the
  // vertices k before and k after it, taken as 360 minus the angle where the vertex bulges;
  // 180 elsewhere (no vertex for a negative k).
  static Vector<float> computeCurvature(const Curve<float>& curve, int k);
  // The candidates among the vertices first .. end - 1, in order: every run of vertices below
  // the threshold that a vertex above 180 closes once it holds more than k / 5 vertices gives
  // its sharpest vertex (the first among equal ones). A shorter run carries over to the next.
  std::vector<int> findSinusCandidates(const Vector<float>& angles, const Vector<int>& unused, int first,
                                       int end) const;

 protected:
  float thresholds4Sinus = 0;
  int neighbourhood = 0;
};
