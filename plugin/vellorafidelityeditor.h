// The "Fidelity" box of the contour page: the fidelity ratio of the traced outline, in percent
// from 10 to 100 in steps of 10.
#pragma once

#include <QGroupBox>

class QSpinBox;

class VelloraFidelityEditor : public QGroupBox {
  Q_OBJECT

 public:
  // 100 %.
  explicit VelloraFidelityEditor(QWidget* parent = nullptr);

  int getFidelity() const;
  // Held within 10 to 100 by the spin box.
  void setFidelity(int percentage);

 private:
  QSpinBox* fidelitySpinBox;
};
