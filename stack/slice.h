// One image of a stack: a name, an annotation, the source its image is read from (owned, one
// clone per slice) and its pixel calibration. The image is read on demand and resized to the
// corrected size, which squares non-square pixels by shrinking the longer pixel side. Copies
// get their own clone of the source.
#pragma once

#include <memory>
#include <string>

#include "geometry/boundingbox.h"
#include "imaging/image.h"
#include "imaging/imagesource.h"
#include "imaging/pixelcalibration.h"

class Slice {
 public:
  // Named "<slice>", no source, the calibration's defaults.
  Slice();
  Slice(const Slice& other);
  Slice& operator=(const Slice& other);
  virtual ~Slice();

  void setName(const std::string& text) { name = text; }
  const std::string& getName() const { return name; }
  void setAnnotation(const std::string& text) { annotation = text; }
  const std::string& getAnnotation() const { return annotation; }

  // Keeps a clone of the source (the slice's own source may be passed).
  void setImageSource(const ImageSource& source);
  // ProgramError "This slice has no image source" without one.
  const ImageSource& getImageSource() const;
  // No source, or a source that designates no image.
  bool isEmpty() const;

  void setPixelCalibration(const PixelCalibration& calibration) { pixelCalibration = calibration; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration; }

  // The corrected size: with aspect ratio a (pixel height over width), the width is the
  // source's columns divided by a when a > 1, the height its rows times a when a <= 1, each
  // rounded to the nearest integer; a size that is not a number or negative counts as 0.
  unsigned int width() const;
  unsigned int height() const;
  // (0, 0) to (width - 1, height - 1).
  BoundingBox<int> boundingBox() const;
  // Shrinks the width or the height so that the pair has the corrected proportions.
  void sizeForSize(unsigned int& w, unsigned int& h) const;
  // Reads the source's image and resizes it by nearest neighbour to the corrected size.
  void load(Image& image) const;

 private:
  std::string name;
  std::string annotation;
  std::unique_ptr<ImageSource> imageSource;
  PixelCalibration pixelCalibration;
};
