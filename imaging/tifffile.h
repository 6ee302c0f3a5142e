// A libtiff handle owned by this object: a file opened for reading, whose warnings are dropped
// for this handle alone, or a file written through a FileReplacement, which takes the target's
// place only when close() succeeds: an existing file is replaced whole or not at all, and a
// write that fails leaves no file behind. Either keeps libtiff's first error message instead of
// printing it, and a handle made for writing the system's reason for the first failed write.
// The handle is null when the file could not be opened.
#pragma once

#include <memory>
#include <string>

#include "core/filereplacement.h"

typedef struct tiff TIFF;

class TiffFile {
 public:
  enum Mode { Read, Write };

  TiffFile(const std::string& name, Mode mode);
  ~TiffFile();
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* handle() const { return tif; }
  // Writes what libtiff still holds, frees the handle, closes the file and puts it in place;
  // false when any of it fails. Reading handles simply close.
  bool close();

  // The object that made the handle.
  static TiffFile& of(TIFF* tif);
  // Throws FileWriteError at where, naming the file, with the message what followed by ": "
  // and the reason when one is known (the system's, else libtiff's).
  [[noreturn]] void failWrite(const std::string& where, const std::string& what) const;

 private:
  // libtiff's client procedures and error handler.
  struct Client;

  std::string name;
  TIFF* tif = nullptr;
  std::unique_ptr<FileReplacement> output;
  int input = -1;
  std::string libraryError;
};
