// The "Background Selector" box of the contour page: whether the leaves lie on a light or a
// dark background. Neither button is on at first, which reads as a dark background.
#pragma once

#include <QWidget>

#include "plugin/backgroundvalue.h"

class QGroupBox;
class QRadioButton;

class VelloraBackgroundSelector : public QWidget {
  Q_OBJECT

 public:
  explicit VelloraBackgroundSelector(QWidget* parent = nullptr);

  // Dark turns the dark button on, light the light one; any other value changes nothing.
  void setBackground(const BackgroundValue& value);
  // Light when the light button is on, dark otherwise.
  BackgroundValue getBackground() const;

 private:
  QGroupBox* group;
  QRadioButton* lightButton;
  QRadioButton* darkButton;
};
