// "Automatically calculated sampling": the number of moving averages (1 to 500).
#pragma once

#include "plugin/spinboxeditor.h"

class SlidingAveragingEditor : public SpinBoxEditor {
  Q_OBJECT

 public:
  explicit SlidingAveragingEditor(QWidget* parent = nullptr);

  void setClasses(int value);
  int getClasses() const;

 Q_SIGNALS:
  // The box's clicked(bool), passed on.
  void groupBoxSlidingAveragingState(bool checked);
};
