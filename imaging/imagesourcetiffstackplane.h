// The image source of kind 4: one page of a multi-page TIFF file. The file's header (from its
// first page) is read when the name is set; every page read must match it. The page index
// starts at -1, which designates nothing.
#pragma once

#include <string>

#include "imaging/imagesource.h"
#include "imaging/imagesourceheader.h"

class ImageSourceTiffStackPlane : public ImageSource {
 public:
  ImageSource* clone() const override { return new ImageSourceTiffStackPlane(*this); }
  int getType() const override { return 4; }
  bool isDefined() const override { return !getTiffStackFilename().empty() && plane >= 0; }
  int getSize1() const override { return file.getHeader().getHeight(); }
  int getSize2() const override { return file.getHeader().getWidth(); }
  int getDepth() const override { return file.getHeader().getDepth(); }
  const Colormap* getColormap() const override { return file.getHeader().getColormap(); }

  // Reads the file's header; a failure passes on with the call
  // "void ImageSourceFile::setFilename(const string&)", the name set.
  void setTiffStackFilename(const std::string& name);
  const std::string& getTiffStackFilename() const { return file.getFilename(); }
  void setPlane(int page) { plane = page; }
  int getPlane() const { return plane; }

  // The file's page count; 0 without a header.
  int getNumImages() const { return file.getHeader().getPlanes(); }
  // The Z size is the spacing of an ImageJ-style description of a file of several pages, 1
  // when the file gives none; no X or Y size is read from a TIFF file.
  float getVoxelSizeX() const { return file.getHeader().getVoxelSizeX(); }
  float getVoxelSizeY() const { return file.getHeader().getVoxelSizeY(); }
  float getVoxelSizeZ() const { return file.getHeader().getVoxelSizeZ(); }
  const PixelCalibration& getPixelCalibration() const { return file.getHeader().getPixelCalibration(); }

 private:
  ImageSourceHeader file;
  int plane = -1;
};
