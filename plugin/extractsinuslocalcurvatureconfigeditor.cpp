/*
 * Shows the two curvature settings and turns them into a configuration and back, with the spin
 * boxes as the store. Each box reports its changes to a slot that writes the value back, and the
 * angle box also drives the pie chart through a connection of its own. setConfig goes through the
 * same signals, so the chart follows a loaded angle as it follows a typed one.
 */
#include "plugin/extractsinuslocalcurvatureconfigeditor.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "plugin/piechart.h"

namespace {

QSpinBox* spinBox(const char* name, int low, int high, const QString& suffix, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // QSpinBox starts at 0, so the range lifts it to the low bound.
  box->setRange(low, high);
  box->setSingleStep(1);
  box->setSuffix(suffix);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

// The members are built in declaration order, so the group doesn't exist yet when the chart and
// the boxes are made; they start as children of the editor, and the group's form layout then takes
// them over.
ExtractSinusLocalCurvatureConfigEditor::ExtractSinusLocalCurvatureConfigEditor(QWidget* parent)
    : QWidget(parent),
      angleChart(new PieChart(this)),
      neighbourhoodSpinBox(spinBox("neighbourhoodSpinBox", 1, 200, tr(" neighbourdhood size"), this)),
      angleSpinBox(spinBox("curvatureAngleSpinBox", 1, 179, tr(" degrees"), this)),
      group(new QGroupBox(tr("Local Curvature Method"), this)) {
  group->setCheckable(false);
  auto* angleRow = new QGridLayout;
  angleRow->addWidget(angleSpinBox, 0, 0);
  angleRow->addWidget(angleChart, 0, 1);
  auto* form = new QFormLayout(group);
  form->addRow(new QLabel(tr("Half Neighbourhood:"), group), neighbourhoodSpinBox);
  form->addRow(new QLabel(tr("Maximum Negative Curvature (angle):"), group), angleRow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);

  connect(group, &QGroupBox::clicked, this, &ExtractSinusLocalCurvatureConfigEditor::groupBoxLCState);
  connect(neighbourhoodSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &ExtractSinusLocalCurvatureConfigEditor::neighbourhoudChange);
  connect(angleSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &ExtractSinusLocalCurvatureConfigEditor::curvatureAngleChange);
  connect(angleSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), angleChart, &PieChart::setSpanAngle);
}

void ExtractSinusLocalCurvatureConfigEditor::setConfig(const ExtractSinusLocalCurvatureConfig& config) {
  neighbourhoodSpinBox->setValue(config.getNeigbourhood());
  // 145.9 becomes 145, while 0.5 becomes 0 and is then raised to 1 by the box's range.
  angleSpinBox->setValue(int(config.getCurvatureAngle()));
  group->setChecked(config.isSettingsEnabled());
}

ExtractSinusLocalCurvatureConfig ExtractSinusLocalCurvatureConfigEditor::getConfig() const {
  ExtractSinusLocalCurvatureConfig config;
  config.setCurvatureAngle(float(angleSpinBox->value()));
  config.setNeighbourhood(neighbourhoodSpinBox->value());
  config.setSettingsEnabled(group->isChecked());
  return config;
}

void ExtractSinusLocalCurvatureConfigEditor::neighbourhoudChange(int value) {
  // Without the blocker, a direct call with a new value would come back here through valueChanged.
  const QSignalBlocker blocker(neighbourhoodSpinBox);
  neighbourhoodSpinBox->setValue(value);
}

void ExtractSinusLocalCurvatureConfigEditor::curvatureAngleChange(int value) {
  const QSignalBlocker blocker(angleSpinBox);
  angleSpinBox->setValue(value);
}
