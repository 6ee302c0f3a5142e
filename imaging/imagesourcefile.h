// The image source of kind 0: one image file, whose header is read when the name is set.
// Without a name there is no header: sizes and depth 0, no palette, the default calibration.
#pragma once

#include <string>

#include "imaging/imagesource.h"
#include "imaging/imagesourceheader.h"

class ImageSourceFile : public ImageSource {
 public:
  ImageSource* clone() const override { return new ImageSourceFile(*this); }
  int getType() const override { return 0; }
  bool isDefined() const override { return !getFilename().empty(); }
  int getSize1() const override { return file.getHeader().getHeight(); }
  int getSize2() const override { return file.getHeader().getWidth(); }
  int getDepth() const override { return file.getHeader().getDepth(); }
  const Colormap* getColormap() const override { return file.getHeader().getColormap(); }

  // Reads the file's header; a failure passes on with the call
  // "void ImageSourceFile::setFilename(const string&)", the name set.
  void setFilename(const std::string& name);
  const std::string& getFilename() const { return file.getFilename(); }
  const PixelCalibration& getPixelCalibration() const { return file.getHeader().getPixelCalibration(); }

 private:
  ImageSourceHeader file;
};
