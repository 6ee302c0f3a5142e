/*
 * Adds the angle and the distal teeth switch to the group box and form that the base class
 * provides, and converts them to and from a configuration. The on/off state goes through the base
 * class's methods, while the other two values are read from the widgets. Clicks on the group box
 * are passed on as this editor's own signal.
 */
#include "plugin/hierarchyarabidoconfigeditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>

HierarchyArabidoConfigEditor::HierarchyArabidoConfigEditor(QWidget* parent)
    : HierarchyMethodEditor("Hierarchy Recursive Method (Arabodipsis)", "hierarchyArabidoGroupBox",
                            parent),
      angleLimitSpinBox(new QSpinBox(groupBox)),
      distalTeethCheckBox(new QCheckBox(groupBox)) {
  angleLimitSpinBox->setObjectName("angleLimitSpinBox");
  angleLimitSpinBox->setRange(1, 179);
  angleLimitSpinBox->setSingleStep(2);
  angleLimitSpinBox->setAlignment(Qt::AlignRight);
  distalTeethCheckBox->setObjectName("distalTeethCheckBox");
  form->addRow("Limit angle (degres):", angleLimitSpinBox);
  form->addRow("Enable distal teeth detection", distalTeethCheckBox);
  connect(groupBox, &QGroupBox::clicked, this,
          &HierarchyArabidoConfigEditor::groupBoxHierarchyArabidoState);
  connect(angleLimitSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
          &HierarchyArabidoConfigEditor::angleLimitChanged);
  connect(distalTeethCheckBox, &QCheckBox::toggled, this,
          &HierarchyArabidoConfigEditor::checkEnableDistalTeeth);
}

HierarchyArabidoConfig HierarchyArabidoConfigEditor::getConfig() const {
  HierarchyArabidoConfig config;
  config.setAngleLimit(angleLimitSpinBox->value());
  config.setSettingsEnabled(isGroupChecked());
  config.setEnableDistalTeeth(distalTeethCheckBox->isChecked());
  return config;
}

void HierarchyArabidoConfigEditor::setConfig(const HierarchyArabidoConfig& config) {
  // A limit outside 1 to 179 is clamped here, so 200 is read back as 179 by getConfig.
  angleLimitSpinBox->setValue(config.getAngleLimit());
  changedStateGroupBox(config.isSettingsEnabled());
  distalTeethCheckBox->setChecked(config.getEnabledDistalTeeth());
}

void HierarchyArabidoConfigEditor::angleLimitChanged(int value) {
  const QSignalBlocker blocker(angleLimitSpinBox);
  angleLimitSpinBox->setValue(value);
}

void HierarchyArabidoConfigEditor::checkEnableDistalTeeth(bool state) {
  // No blocker is needed: setChecked with the state the box already has emits nothing, so the
  // toggled signal doesn't loop.
  distalTeethCheckBox->setChecked(state);
}
