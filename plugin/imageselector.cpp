/*
 * Builds a one-row group box and keeps the image type in the check box itself, so there is no
 * second copy to hold in step.
 */
#include "plugin/imageselector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

ImageSelector::ImageSelector(QWidget* parent)
    : QGroupBox(tr("Image type"), parent), imageTypeCheckBox(new QCheckBox(this)) {
  imageTypeCheckBox->setObjectName("imageTypeCheckBox");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(new QLabel(tr("Binary :"), this));
  layout->addWidget(imageTypeCheckBox);
}

bool ImageSelector::getImageType() const { return imageTypeCheckBox->isChecked(); }

// Emits toggled when the state changes, but not clicked.
void ImageSelector::setImageType(bool binary) { imageTypeCheckBox->setChecked(binary); }
