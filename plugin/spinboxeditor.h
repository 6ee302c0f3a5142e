// A checkable group box that asks for one whole number: a label and a right-aligned spin box
// in one row. The base of the normalisation page's two count editors.
#pragma once

#include <QGroupBox>

class QSpinBox;

class SpinBoxEditor : public QGroupBox {
  Q_OBJECT

 public:
  // Unchecked; the spin box from minimum to maximum in steps of 1, with the suffix and the
  // status tip; stretch closes the row.
  SpinBoxEditor(const QString& title, const QString& label, const QString& suffix, int minimum,
                int maximum, const QString& statusTip, bool stretch, QWidget* parent);

 protected:
  QSpinBox* spinBox;
};
