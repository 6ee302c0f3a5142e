// The settings of the recursive hierarchy: the limit angle in whole degrees (1 to 179 from the
// page), whether it is the hierarchy page's chosen method, and whether distal teeth are sought.
#pragma once

class HierarchyArabidoConfig {
 public:
  void setAngleLimit(int degrees) { angleLimit = degrees; }
  int getAngleLimit() const { return angleLimit; }
  void setSettingsEnabled(bool value) { settingsEnabled = value; }
  bool isSettingsEnabled() const { return settingsEnabled; }
  void setEnableDistalTeeth(bool value) { enableDistalTeeth = value; }
  bool getEnabledDistalTeeth() const { return enableDistalTeeth; }

 private:
  int angleLimit = 45;
  bool settingsEnabled = false;
  bool enableDistalTeeth = false;
};
