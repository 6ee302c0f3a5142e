/*
 * Wraps the POSIX calls so that callers test a bool and read one message afterwards. System errors
 * pass through fail(), which keeps the earliest text, so a follow-up error does not hide the
 * cause.
 */
#include "core/outputfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputFile::~OutputFile() {
  if (descriptor >= 0) ::close(descriptor);
}

bool OutputFile::open(const std::string& name, int flags) {
  descriptor = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  if (descriptor >= 0) return true;
  if (!(flags & O_EXCL) || errno != EEXIST) fail();
  return false;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (descriptor < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(descriptor, bytes, size);
    // Nothing was written when a signal interrupts the call, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail();
    bytes += n;
    size -= std::size_t(n);
  }
  return true;
}

bool OutputFile::close() {
  if (descriptor < 0) return false;
  const int closed = ::close(descriptor);
  // Cleared even when closing failed, so the destructor cannot close a number that may by then
  // belong to another file.
  descriptor = -1;
  return closed == 0 || fail();
}

bool OutputFile::fail() { return fail(std::strerror(errno)); }

bool OutputFile::fail(const std::string& reason) {
  if (error.empty()) error = reason;
  return false;
}
