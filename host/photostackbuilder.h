// Builds an observable stack from a folder of leaf photographs: one slice per TIFF, JPEG or
// PNG file, sorted by file name, named by the file's base name. TIFF files are read where they
// are; JPEG and PNG files are converted once into TIFF files of a cache folder (again only
// when the photograph is newer than its copy), since slices read TIFF. Each slice takes the
// pixel size that its photograph records (PhotoCalibration; none when it records none, so
// lengths in pixels), or the one given.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "imaging/pixelcalibration.h"

class ZRNStack;

class PhotoStackBuilder {
 public:
  // The cache folder defaults to ".vellora-cache" inside the photographs' folder.
  explicit PhotoStackBuilder(const QString& folder, const QString& cacheFolder = QString());

  // Every slice gets this calibration instead of its file's.
  void setPixelCalibration(const PixelCalibration& calibration) { fixedCalibration = calibration; }

  // The photographs' paths, sorted by file name.
  QStringList photographs() const;
  // The TIFF file a slice reads for the photograph, converted when needed; FileReadError when
  // a JPEG or PNG file cannot be read, FileWriteError when its copy cannot be written.
  std::string tiffFor(const QString& photograph) const;
  // Names the stack after the folder and appends a slice per photograph, the first slice's
  // calibration as the stack's default and a spacing of 1. FileFormatError when the folder
  // holds no photograph.
  void build(ZRNStack& stack) const;

 private:
  QString folder;
  QString cacheFolder;
  std::optional<PixelCalibration> fixedCalibration;
};
