// The "Extract Contour" page: the colour channel in which the stack is read, the background
// (light or dark), the image type (binary or photographs) and the fidelity ratio of the traced
// outline. Its process button emits processExtractContourClicked().
#pragma once

#include "imaging/imageheader.h"
#include "plugin/backgroundvalue.h"
#include "plugin/moduleconfigpage.h"

class ImageSelector;
class VelloraBackgroundSelector;
class VelloraFidelityEditor;
class ZRNChannelEditor;

class ExtractContourConfigPage : public ModuleConfigPage {
  Q_OBJECT

 public:
  explicit ExtractContourConfigPage(QWidget* parent = nullptr);

  // Shown in the channel editor: grey or one channel checks its button and disables the
  // editor; colour (or no content) enables it with intensity.
  void setChannel(const ImageColorContent& content);
  // 1 red, 2 green, 3 blue, otherwise 0 (intensity).
  ImageColorContent getChannel() const;
  void setBackground(const BackgroundValue& value);
  BackgroundValue getBackground() const;
  // Percent, 10 to 100.
  int getFidelityValue() const;
  void setFidelity(int percentage);
  // True when the "Binary :" box is ticked.
  bool getImageType() const;
  void setImageType(bool binary);
  void enableChannelSelector(bool enabled);

 Q_SIGNALS:
  void processExtractContourClicked();

 private:
  VelloraBackgroundSelector* backgroundSelector;
  VelloraFidelityEditor* fidelityEditor;
  ZRNChannelEditor* channelEditor;
  ImageSelector* imageSelector;
};
