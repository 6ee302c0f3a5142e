/*
 * Sets up the shared spin box editor for a count of averages, passes the count in and out and
 * forwards the group box's clicks.
 */
#include "plugin/slidingaveragingeditor.h"

#include <QSpinBox>

SlidingAveragingEditor::SlidingAveragingEditor(QWidget* parent)
    : SpinBoxEditor(tr("Automatically calculated sampling"), tr("Number of averages (blades) :"),
                    tr(" average(s)"), 1, 500, tr("choice a number of averages (blades)"), false,
                    parent) {
  spinBox->setObjectName("averagesSpinBox");
  // clicked() comes from the user's action only; setChecked() in code does not raise this signal.
  connect(this, &QGroupBox::clicked, this, &SlidingAveragingEditor::groupBoxSlidingAveragingState);
}

// The spin box clamps to its range: 0 becomes 1 and 900 becomes 500.
void SlidingAveragingEditor::setClasses(int value) { spinBox->setValue(value); }

int SlidingAveragingEditor::getClasses() const { return spinBox->value(); }
