// The iterative hierarchy's settings on the hierarchy page: its group box, on while it is the
// chosen method, with the stringency factor (0.05 to 1, two decimals).
#pragma once

#include "plugin/hierarchyiterativeconfig.h"
#include "plugin/hierarchymethodeditor.h"

class QDoubleSpinBox;

class HierarchyIterativeConfigEditor : public HierarchyMethodEditor {
  Q_OBJECT

 public:
  explicit HierarchyIterativeConfigEditor(QWidget* parent = nullptr);

  HierarchyIterativeConfig getConfig() const;
  void setConfig(const HierarchyIterativeConfig& config);

 Q_SIGNALS:
  void groupBoxHierarchyIterativeState(bool state);

 public Q_SLOTS:
  // Shows the value with the spin box's signals blocked.
  void toleranceChanged(double value);

 private:
  QDoubleSpinBox* toleranceSpinBox;
};
