// What is known of an image without its pixels: sizes, depth (8, 16, 24 or 32 bits per
// pixel), the number of pages of the file it was read from, an optional palette (kept only at
// depth 8), the pixel calibration, and the file readers' microscope fields (channels, subfile
// type, voxel sizes). The header owns its palette. clear() and assignment leave the microscope
// fields alone; they start at 0 channels, subfile type 0 and voxel sizes 1.
#pragma once

#include <memory>

#include "imaging/colormap.h"
#include "imaging/pixelcalibration.h"

enum ImageFormat { NoFormat = 0, UnknownFormat = 1, ImgFormat = 2, TiffFormat = 3, LsmFormat = 4 };

// A byte of a true-colour pixel, or a table of the palette of an indexed image.
enum ImageChannel { RedChannel = 0, GreenChannel = 1, BlueChannel = 2, FourthChannel = 3 };

// NoContent is the content of no image; as a channel choice 0 asks for grey levels.
enum ImageColorContent {
  GrayContent = 0,
  RedOnlyContent = 1,
  GreenOnlyContent = 2,
  BlueOnlyContent = 3,
  FullColorContent = 4,
  NoContent = 5
};

class ImageHeader {
 public:
  ImageHeader();
  // Starts empty and assigns.
  ImageHeader(const ImageHeader& other);
  // Format, sizes, planes, depth and calibration; the palette when the source has one (at
  // depth 8), otherwise this header keeps its own.
  ImageHeader& operator=(const ImageHeader& other);
  ~ImageHeader() = default;

  // Format NoFormat, sizes, planes and depth 0, default calibration, no palette.
  void clear();
  // Exchanges everything but the microscope fields; no palette is copied.
  void swap(ImageHeader& other);

  ImageFormat getImageFormat() const { return imageFormat; }
  void setImageFormat(ImageFormat format) { imageFormat = format; }
  int getHeight() const { return height; }
  void setHeight(int rows) { height = rows; }
  int getWidth() const { return width; }
  void setWidth(int columns) { width = columns; }
  int getPlanes() const { return planes; }
  void setPlanes(int pages) { planes = pages; }
  // Setting the depth leaves the palette alone.
  int getDepth() const { return depth; }
  void setDepth(int bits) { depth = bits; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration; }
  void setPixelCalibration(const PixelCalibration& calibration) { pixelCalibration = calibration; }

  int getChannels() const { return channels; }
  void setChannels(int count) { channels = count; }
  int getNewSubFileType() const { return newSubFileType; }
  void setNewSubFileType(int type) { newSubFileType = type; }
  float getVoxelSizeX() const { return voxelSizeX; }
  void setVoxelSizeX(float size) { voxelSizeX = size; }
  float getVoxelSizeY() const { return voxelSizeY; }
  void setVoxelSizeY(float size) { voxelSizeY = size; }
  float getVoxelSizeZ() const { return voxelSizeZ; }
  void setVoxelSizeZ(float size) { voxelSizeZ = size; }

  // Stores a copy at depth 8; ignored at any other depth.
  void setColormap(const Colormap& palette);
  Colormap* getColormap() { return colormap.get(); }
  const Colormap* getColormap() const { return colormap.get(); }
  bool hasColormap() const { return colormap != nullptr; }
  void deleteColormap() { colormap.reset(); }

  // Sizes, planes, depth, calibration sizes and format; not the palette.
  bool operator==(const ImageHeader& other) const;
  bool operator!=(const ImageHeader& other) const { return !(*this == other); }

 private:
  ImageFormat imageFormat;
  int height;
  int width;
  int planes;
  int depth;
  std::unique_ptr<Colormap> colormap;
  PixelCalibration pixelCalibration;
  int channels = 0;
  int newSubFileType = 0;
  float voxelSizeX = 1.0f;
  float voxelSizeY = 1.0f;
  float voxelSizeZ = 1.0f;
};
