/*
 * A spin box in a titled frame holds the percentage; both accessors go straight to it, so there is
 * no second copy to keep in step.
 */
#include "plugin/vellorafidelityeditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

VelloraFidelityEditor::VelloraFidelityEditor(QWidget* parent)
    : QGroupBox(tr("Fidelity"), parent), fidelitySpinBox(new QSpinBox(this)) {
  setEnabled(true);
  fidelitySpinBox->setObjectName("fidelitySpinBox");
  // The range comes before the value, because a new spin box ends at 99 and would cut 100 down.
  fidelitySpinBox->setRange(10, 100);
  fidelitySpinBox->setSingleStep(10);
  fidelitySpinBox->setValue(100);
  fidelitySpinBox->setSuffix("%");
  fidelitySpinBox->setFixedWidth(100);
  fidelitySpinBox->setAlignment(Qt::AlignRight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(new QLabel(tr(" Fidelity ratio :"), this));
  layout->addWidget(fidelitySpinBox);
}

int VelloraFidelityEditor::getFidelity() const { return fidelitySpinBox->value(); }

void VelloraFidelityEditor::setFidelity(int percentage) { fidelitySpinBox->setValue(percentage); }
