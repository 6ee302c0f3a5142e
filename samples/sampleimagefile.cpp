/*
 * Encodes a picture by its file suffix, row by row through libtiff or in memory through QImage,
 * into a FileReplacement that is committed as the last step. Both encoders report failure by
 * throwing, so the commit is reached only after the whole picture has been handed over.
 */
#include "samples/sampleimagefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <tiffio.h>

#include "core/filereplacement.h"

namespace {

[[noreturn]] void fail(const QString& path, const std::string& reason) {
  throw std::runtime_error("Cannot write the picture " + path.toStdString() + ": " + reason);
}

// The system's reason for the failure that libtiff reported.
std::string libraryFailure() {
  // Meaningful only because writeTiff clears errno before its first system call; some libtiff
  // failures leave it at 0, and those get the general text.
  return errno != 0 ? std::strerror(errno) : std::string("libtiff cannot write it");
}

}  // namespace

void SampleImageFile::write(const QImage& image, const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  FileReplacement file(QFile::encodeName(path).toStdString());
  if (!file.isOpen()) fail(path, file.getError());
  if (suffix == "tif" || suffix == "tiff")
    writeTiff(image, file, path);
  else
    writeEncoded(image, file, path, suffix);
  if (!file.commit()) fail(path, file.getError());
}

void SampleImageFile::writeTiff(const QImage& image, FileReplacement& output, const QString& path) {
  const bool grey = image.format() == QImage::Format_Grayscale8;
  // The conversion drops any alpha channel and gives three bytes per pixel in the order red,
  // green, blue, which the tags below promise to readers.
  const QImage pixels = grey ? image : image.convertToFormat(QImage::Format_RGB888);
  // libtiff closes a descriptor of its own; the replacement keeps the file's.
  errno = 0;
  const int descriptor = ::dup(output.getDescriptor());
  TIFF* opened =
      descriptor >= 0 ? TIFFFdOpen(descriptor, QFile::encodeName(path).constData(), "w") : nullptr;
  if (!opened) {
    // Read before close(), which may itself overwrite errno.
    const std::string reason = libraryFailure();
    // TIFFFdOpen takes over the descriptor only when it succeeds, so after a failure the duplicate
    // has to be closed here.
    if (descriptor >= 0) ::close(descriptor);
    fail(path, reason);
  }
  // Closes the TIFF and its duplicate descriptor on every way out, including the exceptions thrown
  // by fail() below, and before write() commits the file.
  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(opened, TIFFClose);
  TIFF* file = tiff.get();
  TIFFSetField(file, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pixels.width()));
  TIFFSetField(file, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pixels.height()));
  TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, grey ? 1 : 3);
  TIFFSetField(file, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(file, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(file, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // libtiff derives the default strip height from the bytes in a row, so width, sample count and
  // bit depth must be set before this call.
  TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(file, 0));
  for (int y = 0; y < pixels.height(); ++y)
    if (TIFFWriteScanline(file, const_cast<uchar*>(pixels.constScanLine(y)), y, 0) < 0)
      fail(path, libraryFailure());
  // Forces out the last strip and the directory while an error can still be reported; TIFFClose
  // returns nothing, so a full disk would go unnoticed there.
  if (!TIFFFlush(file)) fail(path, libraryFailure());
}

void SampleImageFile::writeEncoded(const QImage& image, FileReplacement& output,
                                   const QString& path, const QString& format) {
  // QImage needs a QIODevice and the replacement takes plain bytes, so the picture is encoded in
  // memory first; disk errors can then only come from output.write.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format.toLatin1().constData()))
    fail(path, "no " + format.toStdString() + " encoder");
  if (!output.write(bytes.constData(), std::size_t(bytes.size()))) fail(path, output.getError());
}
