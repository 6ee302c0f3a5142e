// The settings of the iterative hierarchy: the stringency factor (0.05 to 1 from the page) and
// whether it is the hierarchy page's chosen method.
#pragma once

class HierarchyIterativeConfig {
 public:
  void setTolerance(float value) { tolerance = value; }
  float getTolerance() const { return tolerance; }
  void setSettingsEnabled(bool value) { enabled = value; }
  bool isSettingsEnabled() const { return enabled; }

 private:
  float tolerance = 0.3f;
  bool enabled = false;
};
