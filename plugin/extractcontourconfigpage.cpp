/*
 * Lays out the settings for contour extraction and passes their values to and from four child
 * editors. The page keeps no copy of a setting: its getters and setters forward to the widget
 * concerned, so a getter reports that widget's state at the moment of the call. A click on the
 * process button is only relayed as a signal.
 */
#include "plugin/extractcontourconfigpage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "plugin/imageselector.h"
#include "plugin/vellorabackgroundselector.h"
#include "plugin/vellorafidelityeditor.h"
#include "stack/framework/zrnchanneleditor.h"

// The editors are children of frame(), so Qt's parent ownership deletes them together with it.
ExtractContourConfigPage::ExtractContourConfigPage(QWidget* parent)
    : ModuleConfigPage("qrc:/html/extractContour.html", "qrc:/html/index.html#extractcontour", parent),
      backgroundSelector(new VelloraBackgroundSelector(frame())),
      fidelityEditor(new VelloraFidelityEditor(frame())),
      channelEditor(new ZRNChannelEditor(frame())),
      imageSelector(new ImageSelector(frame())) {
  // The two rows start without a parent; addLayout below hands them to the column layout that
  // belongs to frame().
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(backgroundSelector);
  pictures->addWidget(channelEditor);
  auto* outline = new QHBoxLayout;
  outline->addWidget(imageSelector);
  outline->addWidget(fidelityEditor);
  auto* layout = new QVBoxLayout(frame());
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addLayout(helpColumn());
  layout->addLayout(pictures);
  layout->addLayout(outline);
  connect(processButton(), &QPushButton::clicked, this, &ExtractContourConfigPage::processExtractContourClicked);
}

void ExtractContourConfigPage::setChannel(const ImageColorContent& content) { channelEditor->setChannel(content); }

ImageColorContent ExtractContourConfigPage::getChannel() const { return channelEditor->getChannel(); }

void ExtractContourConfigPage::setBackground(const BackgroundValue& value) { backgroundSelector->setBackground(value); }

BackgroundValue ExtractContourConfigPage::getBackground() const { return backgroundSelector->getBackground(); }

int ExtractContourConfigPage::getFidelityValue() const { return fidelityEditor->getFidelity(); }

void ExtractContourConfigPage::setFidelity(int percentage) { fidelityEditor->setFidelity(percentage); }

bool ExtractContourConfigPage::getImageType() const { return imageSelector->getImageType(); }

void ExtractContourConfigPage::setImageType(bool binary) { imageSelector->setImageType(binary); }

// setChannel also switches the editor on or off, so the state set here lasts only until the next
// setChannel.
void ExtractContourConfigPage::enableChannelSelector(bool enabled) { channelEditor->setEnabled(enabled); }
