// The image-type box of the contour page: one check box, ticked for two-level (black and
// white) images, clear for photographs.
#pragma once

#include <QGroupBox>

class QCheckBox;

class ImageSelector : public QGroupBox {
  Q_OBJECT

 public:
  // "Image type", not ticked.
  explicit ImageSelector(QWidget* parent = nullptr);

  bool getImageType() const;
  void setImageType(bool binary);

 private:
  QCheckBox* imageTypeCheckBox;
};
