// The settings of the sinus detection by local curvature, copied by value: the half
// neighbourhood k in contour vertices and the largest curvature angle of a sinus candidate in
// degrees, with the switch of the method's group.
#pragma once

class ExtractSinusLocalCurvatureConfig {
 public:
  // 25 vertices, 145 degrees, switched off.
  ExtractSinusLocalCurvatureConfig() = default;

  void setNeighbourhood(int value) { neighbourhood = value; }
  int getNeigbourhood() const { return neighbourhood; }
  void setCurvatureAngle(float degrees) { curvatureAngle = degrees; }
  float getCurvatureAngle() const { return curvatureAngle; }
  void setSettingsEnabled(bool enabled) { settingsEnabled = enabled; }
  bool isSettingsEnabled() const { return settingsEnabled; }

 private:
  int neighbourhood = 25;
  float curvatureAngle = 145;
  bool settingsEnabled = false;
};
