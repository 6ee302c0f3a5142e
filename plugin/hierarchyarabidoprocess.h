// The recursive hierarchy: on each slice the leaf hierarchy builder ranks the teeth from the
// slice's landmarks, and the sinus and tip items are rewritten by order: primary and secondary
// sinuses and tips and, with distal teeth on, the teeth beside the terminal tooth whose area
// exceeds that of the next tooth out. Higher orders are stored in no model.
#pragma once

#include "linalg/qavelmatrix.h"
#include "plugin/hierarchyprocess.h"

class HierarchyArabidoProcess : public HierarchyProcess {
 public:
  HierarchyArabidoProcess();

  // Takes degrees; the builder compares its angles with this limit in radians.
  void setLimitAngle(int degrees);
  double getLimitAngle() const { return limitAngle; }
  void setEnableDistalTeeth(bool value) { enableDistalTeeth = value; }

  void process(int i) override;
  // The new secondary items of slice i, and the distal ones with distal teeth on.
  void createModelsItems(int i);
  // The cached slice's leaf segmentation: (contour index, type) of every tip (3), sinus (2),
  // petiole junction (0) and the apex (1), sorted by contour index.
  Matrix<int> initialize() const;
  // The signed area of the polygon of contour vertices start .. end - 1; 0 for fewer than
  // three of them.
  float computeArea(int start, int end) const;

 protected:
  void prepareModels() override;

 private:
  // Moves the distal teeth beside the terminal tooth out of the primary items.
  void findDistalTeeth(const std::vector<int>& sinuses, const std::vector<int>& tips, int apex);

  double limitAngle = 0;
  bool enableDistalTeeth = false;
};
