// A libtiff handle owned by this object: a file opened for reading, whose warnings are dropped
// for this handle alone, or a file created for writing on a descriptor of its own, so that the
// final close can be checked. The handle is null when the file could not be opened.
#pragma once

#include <string>

typedef struct tiff TIFF;

class TiffFile {
 public:
  enum Mode { Read, Write };

  TiffFile(const std::string& name, Mode mode);
  ~TiffFile();
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* handle() const { return tif; }
  // Writes what libtiff still holds, frees the handle and closes the file; false when any of
  // it fails. Reading handles simply close.
  bool close();

 private:
  TIFF* tif = nullptr;
  int fd = -1;
};
