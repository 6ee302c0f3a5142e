#include "samples/sampleimagefile.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <stdexcept>
#include <tiffio.h>

namespace {

[[noreturn]] void fail(const QString& path) {
  throw std::runtime_error("Cannot write the picture " + path.toStdString());
}

}  // namespace

void SampleImageFile::write(const QImage& image, const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "tif" || suffix == "tiff") {
    writeTiff(image, path);
  } else if (!image.save(path)) {
    fail(path);
  }
}

void SampleImageFile::writeTiff(const QImage& image, const QString& path) {
  const bool grey = image.format() == QImage::Format_Grayscale8;
  const QImage pixels = grey ? image : image.convertToFormat(QImage::Format_RGB888);
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(QFile::encodeName(path).constData(), "w"),
                                              TIFFClose);
  if (!tiff) fail(path);
  TIFF* file = tiff.get();
  TIFFSetField(file, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pixels.width()));
  TIFFSetField(file, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pixels.height()));
  TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
  TIFFSetField(file, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(file, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(file, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(file, 0));
  for (int y = 0; y < pixels.height(); ++y)
    if (TIFFWriteScanline(file, const_cast<uchar*>(pixels.constScanLine(y)), y, 0) < 0) fail(path);
  if (!TIFFFlush(file)) fail(path);
}
