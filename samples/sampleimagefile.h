// Writes a picture of the sample leaves: TIFF through libtiff (8-bit grey for Grayscale8
// images, 8-bit RGB otherwise, uncompressed, one file per picture), any other suffix through
// QImage (for instance PNG). The file is replaced whole or left as it was (FileReplacement).
#pragma once

#include <QImage>
#include <QString>

class FileReplacement;

class SampleImageFile {
 public:
  // Replaces an existing file. Throws std::runtime_error "Cannot write the picture ", the
  // file, ": " and the reason ("No space left on device") when it cannot be written.
  static void write(const QImage& image, const QString& path);

 private:
  static void writeTiff(const QImage& image, FileReplacement& output, const QString& path);
  static void writeEncoded(const QImage& image, FileReplacement& output, const QString& path,
                           const QString& format);
};
