/*
 * Shows the stringency factor in a spin box inside the checkable frame of the base class and
 * converts between the widgets and a config record. Nothing is stored beside the widgets, so
 * getConfig returns what is on screen.
 */
#include "plugin/hierarchyiterativeconfigeditor.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>

HierarchyIterativeConfigEditor::HierarchyIterativeConfigEditor(QWidget* parent)
    : HierarchyMethodEditor("Hierarchy Iterative Method", "hierarchyIterativeGroupBox", parent),
      toleranceSpinBox(new QDoubleSpinBox(groupBox)) {
  toleranceSpinBox->setObjectName("toleranceSpinBox");
  toleranceSpinBox->setRange(0.05, 1.0);
  toleranceSpinBox->setSingleStep(0.02);
  toleranceSpinBox->setDecimals(2);
  toleranceSpinBox->setAlignment(Qt::AlignRight);
  form->addRow("Stringency factor :", toleranceSpinBox);
  connect(groupBox, &QGroupBox::clicked, this,
          &HierarchyIterativeConfigEditor::groupBoxHierarchyIterativeState);
  connect(toleranceSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &HierarchyIterativeConfigEditor::toleranceChanged);
}

HierarchyIterativeConfig HierarchyIterativeConfigEditor::getConfig() const {
  HierarchyIterativeConfig config;
  config.setTolerance(float(toleranceSpinBox->value()));
  config.setSettingsEnabled(isGroupChecked());
  return config;
}

void HierarchyIterativeConfigEditor::setConfig(const HierarchyIterativeConfig& config) {
  // The spin box holds the value to its range and two decimals, so a record with 0.01 shows, and
  // reads back, as 0.05.
  toleranceSpinBox->setValue(config.getTolerance());
  changedStateGroupBox(config.isSettingsEnabled());
}

void HierarchyIterativeConfigEditor::toleranceChanged(double value) {
  // A call from valueChanged finds the value already shown; for a direct call the blocker keeps
  // setValue from coming back through that connection.
  const QSignalBlocker blocker(toleranceSpinBox);
  toleranceSpinBox->setValue(value);
}
