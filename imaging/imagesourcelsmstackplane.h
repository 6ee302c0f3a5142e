// The image source of kind 5: one plane and one channel of an LSM microscope file. The header
// (sizes, depth per channel, channels, directory count, voxel sizes in micrometres) is read when
// the name is set; the plane index selects a directory, the frame index a sample of it. Plane
// -1 and frame 0 at first.
#pragma once

#include <string>

#include "imaging/imagesource.h"
#include "imaging/imagesourceheader.h"

class ImageSourceLSMStackPlane : public ImageSource {
 public:
  ImageSource* clone() const override { return new ImageSourceLSMStackPlane(*this); }
  int getType() const override { return 5; }
  bool isDefined() const override { return !getLsmStackFilename().empty() && plane >= 0; }
  int getSize1() const override { return file.getHeader().getHeight(); }
  int getSize2() const override { return file.getHeader().getWidth(); }
  int getDepth() const override { return file.getHeader().getDepth(); }
  const Colormap* getColormap() const override { return file.getHeader().getColormap(); }

  // Reads the file's header; a failure passes on with the call
  // "void ImageSourceFile::setFilename(const string&)", the name set.
  void setLSMStackFilename(const std::string& name);
  const std::string& getLsmStackFilename() const { return file.getFilename(); }
  void setPlane(int k) { plane = k; }
  int getPlane() const { return plane; }
  void setFrame(int channel) { frame = channel; }
  int getFrame() const { return frame; }

  // The header's channel count and directory count; 0 without a header.
  int getChannel() const { return file.getHeader().getChannels(); }
  int getNumImages() const { return file.getHeader().getPlanes(); }
  int getNewSubFileType() const { return file.getHeader().getNewSubFileType(); }
  float getVoxelSizeZ() const { return file.getHeader().getVoxelSizeZ(); }
  const PixelCalibration& getPixelCalibration() const { return file.getHeader().getPixelCalibration(); }

 private:
  ImageSourceHeader file;
  int plane = -1;
  int frame = 0;
};
