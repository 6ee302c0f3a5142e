// "Automatically-defined bins": the number of bins of equal leaf counts (1 to 99).
#pragma once

#include "plugin/spinboxeditor.h"

class HomogeneousClassesEditor : public SpinBoxEditor {
  Q_OBJECT

 public:
  explicit HomogeneousClassesEditor(QWidget* parent = nullptr);

  void setHomogeneousClasses(int value);
  int getHomogeneousClasses() const;
  // The spin box's maximum.
  void setRangeMax(int value);

 Q_SIGNALS:
  // The box's clicked(bool), passed on.
  void groupBoxhomogeneousClassesState(bool checked);
};
