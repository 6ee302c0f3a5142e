/*
 * Builds the row of label and spin box inside a checkable group box; derived editors reach the
 * number through the protected spinBox.
 */
#include "plugin/spinboxeditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

SpinBoxEditor::SpinBoxEditor(const QString& title, const QString& label, const QString& suffix,
                             int minimum, int maximum, const QString& statusTip, bool stretch,
                             QWidget* parent)
    : QGroupBox(title, parent), spinBox(new QSpinBox(this)) {
  setCheckable(true);
  // A group box becomes checked when it is made checkable, so this must follow; while unchecked,
  // its label and spin box are disabled.
  setChecked(false);
  spinBox->setRange(minimum, maximum);
  spinBox->setSingleStep(1);
  spinBox->setSuffix(suffix);
  spinBox->setAlignment(Qt::AlignRight);
  spinBox->setStatusTip(statusTip);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(1);
  row->addWidget(new QLabel(label, this));
  row->addWidget(spinBox);
  if (stretch) row->addStretch(1);
}
