// The chooser of the colour channel that a process reads: grey intensity, red, green or blue.
// Given the colour content of a stack it switches on the matching button and opens the choice
// only for colour images (or a stack without slices). The buttons are named intensityButton,
// redButton, greenButton and blueButton.
#pragma once

#include <QWidget>

#include "imaging/imageheader.h"

class QGroupBox;
class QRadioButton;

class ZRNChannelEditor : public QWidget {
  Q_OBJECT

 public:
  // The group "Channel selector " disabled, no button on.
  explicit ZRNChannelEditor(QWidget* parent);

  // Grey or one channel: that button, the group disabled; colour or no content: intensity,
  // the group enabled; any other value changes nothing.
  void setChannel(const ImageColorContent& content);
  // The channel on: 1 red, 2 green, 3 blue, otherwise 0.
  ImageColorContent getChannel() const;
  // Enables or disables the group only.
  void setEnabled(bool enabled);

 private:
  QGroupBox* group;
  // Intensity, red, green, blue.
  QRadioButton* buttons[4];
};
