#include "host/photostackbuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/filewriteerror.h"
#include "core/throwerror.h"
#include "host/photocalibration.h"
#include "imaging/image.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"

namespace {

bool isTiff(const QFileInfo& file) {
  const QString suffix = file.suffix().toLower();
  return suffix == "tif" || suffix == "tiff";
}

// The picture as an 8-bit grey or a 24-bit colour image with the calibration.
Image toImage(const QImage& picture, const PixelCalibration& calibration) {
  const bool grey = picture.allGray();
  const QImage converted = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  Image image(converted.width(), converted.height(), grey ? 8 : 24);
  for (int y = 0; y < converted.height(); ++y)
    std::copy_n(converted.constScanLine(y), image.bytesPerLine(), image.getPixels()[y]);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(calibration);
  image.setHeader(header);
  return image;
}

}  // namespace

PhotoStackBuilder::PhotoStackBuilder(const QString& folder, const QString& cacheFolder)
    : folder(folder),
      cacheFolder(cacheFolder.isEmpty() ? QDir(folder).filePath(".vellora-cache") : cacheFolder) {}

QStringList PhotoStackBuilder::photographs() const {
  const QStringList patterns = {"*.tif", "*.tiff", "*.jpg", "*.jpeg", "*.png"};
  QDir dir(folder);
  QStringList paths;
  for (const QFileInfo& file :
       dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
    paths << file.absoluteFilePath();
  return paths;
}

std::string PhotoStackBuilder::tiffFor(const QString& photograph) const {
  const QFileInfo source(photograph);
  if (isTiff(source)) return source.absoluteFilePath().toStdString();
  const QString copy = QDir(cacheFolder).absoluteFilePath(source.completeBaseName() + "_" +
                                                           source.suffix().toLower() + ".tif");
  const QFileInfo cached(copy);
  if (cached.exists() && cached.lastModified() >= source.lastModified()) return copy.toStdString();
  const char* where = "std::string PhotoStackBuilder::tiffFor(const QString&) const";
  const QImage picture(photograph);
  if (picture.isNull())
    throwFileError<FileReadError>(where, "Cannot read the photograph", photograph.toStdString());
  if (!QDir().mkpath(cacheFolder))
    throwFileError<FileWriteError>(where, "Cannot make the cache folder", cacheFolder.toStdString());
  ImageWriter().write(toImage(picture, PhotoCalibration::read(photograph)), copy.toStdString(), true);
  return copy.toStdString();
}

void PhotoStackBuilder::build(ZRNStack& stack) const {
  const QStringList paths = photographs();
  if (paths.isEmpty())
    throwFileError<FileFormatError>("void PhotoStackBuilder::build(ZRNStack&) const",
                                    "No TIFF, JPEG or PNG photograph in the folder",
                                    folder.toStdString());
  stack.setName(QFileInfo(folder).absoluteFilePath().section('/', -1).toStdString());
  stack.setDefaultRelativePosition(1.0f);
  for (const QString& path : paths) {
    ImageSourceFile source;
    source.setFilename(tiffFor(path));
    const PixelCalibration calibration =
        fixedCalibration        ? *fixedCalibration
        : isTiff(QFileInfo(path)) ? PhotoCalibration::fromTiff(source.getPixelCalibration())
                                  : PhotoCalibration::read(path);
    if (stack.getNumSlices() == 0) stack.setDefaultPixelCalibration(calibration);
    auto* slice = new StackSlice;
    slice->setName(QFileInfo(path).completeBaseName().toStdString());
    slice->setImageSource(source);
    slice->setPixelCalibration(calibration);
    slice->setStack(&stack);
    stack.addSlice(slice);
  }
}
