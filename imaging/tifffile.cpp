/*
 * Connects libtiff to a descriptor held by a TiffFile, so that reading, writing and error messages
 * stay with that object. The constructor opens the input or the replacement, then hands libtiff
 * the Client procedures with the object as client data, and the procedures get back to it through
 * of(). close() flushes, frees the handle and commits, in that order; the destructor frees without
 * flushing, so an unclosed write is not committed here.
 */
#include "imaging/tifffile.h"

#include <fcntl.h>
#include <sys/mman.h>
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

// On the file's descriptor (the replacement's when writing); the handle's client data is the
// TiffFile.
struct TiffFile::Client {
  static TiffFile& of(thandle_t file) { return *static_cast<TiffFile*>(file); }
  static int descriptor(thandle_t file) {
    return of(file).output ? of(file).output->getDescriptor() : of(file).input;
  }
  static tmsize_t read(thandle_t file, void* data, tmsize_t size) {
    return ::read(descriptor(file), data, size_t(size));
  }
  static tmsize_t write(thandle_t file, void* data, tmsize_t size) {
    // libtiff takes a count other than size as an error; a handle opened for reading gets -1 as
    // well.
    return of(file).output && of(file).output->write(data, size_t(size)) ? size : -1;
  }
  static toff_t seek(thandle_t file, toff_t offset, int whence) {
    return toff_t(::lseek(descriptor(file), off_t(offset), whence));
  }
  static toff_t size(thandle_t file) {
    struct stat status;
    return ::fstat(descriptor(file), &status) == 0 ? toff_t(status.st_size) : 0;
  }
  // The object closes the file.
  static int close(thandle_t) { return 0; }
  // A file read is mapped, as libtiff maps the files it opens itself.
  static int map(thandle_t file, void** base, toff_t* length) {
    if (of(file).output) return 0;
    *length = size(file);
    void* mapped = ::mmap(nullptr, size_t(*length), PROT_READ, MAP_SHARED, descriptor(file), 0);
    // Returning 0 makes libtiff fall back on read(). An empty file ends here, since mmap() refuses
    // a length of 0.
    if (*length == 0 || mapped == MAP_FAILED) return 0;
    *base = mapped;
    return 1;
  }
  static void unmap(thandle_t, void* base, toff_t length) { ::munmap(base, size_t(length)); }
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
    output = std::make_unique<FileReplacement>(name);
    // Returning early leaves tif null, which is how the caller learns that opening failed.
    if (!output->isOpen()) return;
  } else {
    input = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) return;
  }
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // Set in the options, the handlers bind to this handle and leave libtiff's global ones alone.
  TIFFOpenOptionsSetErrorHandlerExtR(options, Client::keepError, this);
  if (mode == Read) TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, nullptr);
  tif = TIFFClientOpenExt(name.c_str(), mode == Write ? "w" : "r", this, Client::read,
                          Client::write, Client::seek, Client::close, Client::size, Client::map,
                          Client::unmap, options);
  TIFFOpenOptionsFree(options);
}

TiffFile::~TiffFile() {
  if (tif) TIFFCleanup(tif);
  if (input >= 0) ::close(input);
}

bool TiffFile::close() {
  // Must precede TIFFCleanup(), which drops unwritten data. A write handle that could not be
  // opened has a null tif and counts as not flushed, so commit() is skipped.
  const bool flushed = !output || (tif && TIFFFlush(tif));
  if (tif) TIFFCleanup(tif);
  tif = nullptr;
  if (!output) {
    if (input >= 0) ::close(input);
    // Keeps the destructor from closing the same descriptor number again.
    input = -1;
    return true;
  }
  return flushed && output->commit();
}

TiffFile& TiffFile::of(TIFF* tif) { return *static_cast<TiffFile*>(TIFFClientdata(tif)); }

void TiffFile::failWrite(const std::string& where, const std::string& what) const {
  const std::string& reason =
      output && !output->getError().empty() ? output->getError() : libraryError;
  throwFileError<FileWriteError>(where, reason.empty() ? what : what + ": " + reason, name);
}
