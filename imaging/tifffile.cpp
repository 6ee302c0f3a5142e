#include "imaging/tifffile.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "core/filewriteerror.h"
#include "core/throwerror.h"

namespace {

int dropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

// On the replacement's descriptor; the handle's client data is the TiffFile.
struct TiffFile::Client {
  static FileReplacement& output(thandle_t file) { return *static_cast<TiffFile*>(file)->output; }
  static tmsize_t read(thandle_t file, void* data, tmsize_t size) {
    return ::read(output(file).getDescriptor(), data, size_t(size));
  }
  static tmsize_t write(thandle_t file, void* data, tmsize_t size) {
    return output(file).write(data, size_t(size)) ? size : -1;
  }
  static toff_t seek(thandle_t file, toff_t offset, int whence) {
    return toff_t(::lseek(output(file).getDescriptor(), off_t(offset), whence));
  }
  static toff_t size(thandle_t file) {
    struct stat status;
    return ::fstat(output(file).getDescriptor(), &status) == 0 ? toff_t(status.st_size) : 0;
  }
  // The replacement closes the file.
  static int close(thandle_t) { return 0; }
  static int map(thandle_t, void**, toff_t*) { return 0; }
  static void unmap(thandle_t, void*, toff_t) {}
  // Keeps the first message, instead of printing it.
  static int keepError(TIFF*, void* file, const char*, const char* format, va_list arguments) {
    std::string& kept = static_cast<TiffFile*>(file)->libraryError;
    if (kept.empty()) {
      char text[512];
      std::vsnprintf(text, sizeof text, format, arguments);
      kept = text;
    }
    return 1;
  }
};

TiffFile::TiffFile(const std::string& name, Mode mode) : name(name) {
  if (mode == Write) {
    openForWriting();
    return;
  }
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, nullptr);
  tif = TIFFOpenExt(name.c_str(), "r", options);
  TIFFOpenOptionsFree(options);
}

void TiffFile::openForWriting() {
  output = std::make_unique<FileReplacement>(name);
  if (!output->isOpen()) return;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, Client::keepError, this);
  tif = TIFFClientOpenExt(name.c_str(), "w", this, Client::read, Client::write, Client::seek,
                          Client::close, Client::size, Client::map, Client::unmap, options);
  TIFFOpenOptionsFree(options);
}

TiffFile::~TiffFile() {
  if (!tif) return;
  if (output)
    TIFFCleanup(tif);
  else
    TIFFClose(tif);
}

bool TiffFile::close() {
  if (!output) {
    if (tif) TIFFClose(tif);
    tif = nullptr;
    return true;
  }
  const bool flushed = tif && TIFFFlush(tif);
  if (tif) TIFFCleanup(tif);
  tif = nullptr;
  return flushed && output->commit();
}

TiffFile& TiffFile::of(TIFF* tif) { return *static_cast<TiffFile*>(TIFFClientdata(tif)); }

void TiffFile::failWrite(const std::string& where, const std::string& what) const {
  const std::string& reason =
      output && !output->getError().empty() ? output->getError() : libraryError;
  throwFileError<FileWriteError>(where, reason.empty() ? what : what + ": " + reason, name);
}
