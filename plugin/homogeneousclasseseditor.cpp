/*
 * Configures the shared spin box group for a count of bins and passes values straight to the spin
 * box, which clamps a number outside its range instead of refusing it.
 */
#include "plugin/homogeneousclasseseditor.h"

#include <QSpinBox>

HomogeneousClassesEditor::HomogeneousClassesEditor(QWidget* parent)
    : SpinBoxEditor(tr("Automatically-defined bins"), tr("Number of bins :"), tr(" classe(s)"), 1,
                    99, tr("choice a number of classes for registration"), true, parent) {
  spinBox->setObjectName("binsSpinBox");
  connect(this, &QGroupBox::clicked, this,
          &HomogeneousClassesEditor::groupBoxhomogeneousClassesState);
}

void HomogeneousClassesEditor::setHomogeneousClasses(int value) { spinBox->setValue(value); }

int HomogeneousClassesEditor::getHomogeneousClasses() const { return spinBox->value(); }

// Lowering the maximum below the current value lowers that value too.
void HomogeneousClassesEditor::setRangeMax(int value) { spinBox->setMaximum(value); }
