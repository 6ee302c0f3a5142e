// Writes a picture of the sample leaves: TIFF through libtiff (8-bit grey for Grayscale8
// images, 8-bit RGB otherwise, uncompressed, one file per picture), any other suffix through
// QImage (for instance PNG).
#pragma once

#include <QImage>
#include <QString>

class SampleImageFile {
 public:
  // Replaces an existing file. Throws std::runtime_error naming the file when it cannot be
  // written.
  static void write(const QImage& image, const QString& path);

 private:
  static void writeTiff(const QImage& image, const QString& path);
};
