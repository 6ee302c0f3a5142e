// The flat hierarchy's settings on the hierarchy page: only its group box, on while it is the
// chosen method.
#pragma once

#include "plugin/hierarchymethodeditor.h"
#include "plugin/nohierarchyconfig.h"

class NoHierarchyConfigEditor : public HierarchyMethodEditor {
  Q_OBJECT

 public:
  explicit NoHierarchyConfigEditor(QWidget* parent = nullptr);

  NoHierarchyConfig getConfig() const;
  void setConfig(const NoHierarchyConfig& config);

 Q_SIGNALS:
  // The user clicked the group box's check into that state.
  void groupBoxNoHierarchyState(bool state);
};
