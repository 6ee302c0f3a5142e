/*
 * Builds four radio buttons in one group and translates between the checked button and a colour
 * content value. The button's index is the channel number in both directions, so the order of the
 * two tables in the constructor must not change.
 */
#include "stack/framework/zrnchanneleditor.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

ZRNChannelEditor::ZRNChannelEditor(QWidget* parent) : QWidget(parent) {
  group = new QGroupBox(QStringLiteral("Channel selector "), this);
  group->setEnabled(false);
  auto* buttonLayout = new QVBoxLayout(group);
  buttonLayout->setContentsMargins(5, 5, 5, 5);
  buttonLayout->setSpacing(5);
  const char* const titles[4] = {"Intensity", "Red channel", "Green channel", "Blue channel"};
  const char* const names[4] = {"intensityButton", "redButton", "greenButton", "blueButton"};
  for (int i = 0; i < 4; ++i) {
    buttons[i] = new QRadioButton(QString::fromLatin1(titles[i]), group);
    buttons[i]->setObjectName(QString::fromLatin1(names[i]));
    buttonLayout->addWidget(buttons[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

// Each call with colour content returns the choice to intensity, dropping a channel picked before.
// A single channel indexes its button directly: 2 checks the green one.
void ZRNChannelEditor::setChannel(const ImageColorContent& content) {
  if (content < GrayContent || content > NoContent) return;
  const bool colour = content == FullColorContent || content == NoContent;
  group->setEnabled(colour);
  buttons[colour ? 0 : int(content)]->setChecked(true);
}

ImageColorContent ZRNChannelEditor::getChannel() const {
  // Starts at 1, so that intensity and no checked button both end in GrayContent.
  for (int channel = 1; channel < 4; ++channel)
    if (buttons[channel]->isChecked()) return ImageColorContent(channel);
  return GrayContent;
}

void ZRNChannelEditor::setEnabled(bool enabled) { group->setEnabled(enabled); }
