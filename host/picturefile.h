// Saves a picture whole or not at all: the image is encoded in memory and written through a
// FileReplacement, so the file named is replaced by the whole picture or left as it was.
#pragma once

#include <QString>

class QImage;

class PictureFile {
 public:
  // The reason the picture cannot be saved in the format ("No space left on device"); empty
  // once it is in place.
  static QString save(const QImage& image, const QString& file, const char* format);
};
