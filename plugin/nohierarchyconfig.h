// The settings of the flat hierarchy: only whether it is the hierarchy page's chosen method.
#pragma once

class NoHierarchyConfig {
 public:
  void setSettingsEnabled(bool value) { enabled = value; }
  bool isSettingsEnabled() const { return enabled; }

 private:
  bool enabled = false;
};
