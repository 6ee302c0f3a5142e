#include "imaging/tifffile.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>

namespace {

int dropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TiffFile::TiffFile(const std::string& name, Mode mode) {
  if (mode == Read) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, nullptr);
    tif = TIFFOpenExt(name.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return;
  }
  fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd >= 0) tif = TIFFFdOpen(fd, name.c_str(), "w");
}

TiffFile::~TiffFile() {
  if (fd < 0) {
    if (tif) TIFFClose(tif);
    return;
  }
  if (tif) TIFFCleanup(tif);
  ::close(fd);
}

bool TiffFile::close() {
  if (fd < 0) {
    if (tif) TIFFClose(tif);
    tif = nullptr;
    return true;
  }
  const bool flushed = tif && TIFFFlush(tif);
  if (tif) TIFFCleanup(tif);
  tif = nullptr;
  const bool closed = ::close(fd) == 0;
  fd = -1;
  return flushed && closed;
}
