// The recursive hierarchy's settings on the hierarchy page: its group box, on while it is the
// chosen method, with the limit angle (1 to 179 degrees) and the distal teeth switch.
#pragma once

#include "plugin/hierarchyarabidoconfig.h"
#include "plugin/hierarchymethodeditor.h"

class QCheckBox;
class QSpinBox;

class HierarchyArabidoConfigEditor : public HierarchyMethodEditor {
  Q_OBJECT

 public:
  explicit HierarchyArabidoConfigEditor(QWidget* parent = nullptr);

  HierarchyArabidoConfig getConfig() const;
  void setConfig(const HierarchyArabidoConfig& config);

 Q_SIGNALS:
  void groupBoxHierarchyArabidoState(bool state);

 public Q_SLOTS:
  // Shows the angle with the spin box's signals blocked.
  void angleLimitChanged(int value);
  void checkEnableDistalTeeth(bool state);

 private:
  QSpinBox* angleLimitSpinBox;
  QCheckBox* distalTeethCheckBox;
};
