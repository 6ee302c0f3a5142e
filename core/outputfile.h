// A file written through a descriptor of its own: every write puts all its bytes or fails, and
// the first failure is kept as the system's text for it (strerror). The destructor closes a
// file that close() has not.
#pragma once

#include <cstddef>
#include <string>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file with these open(2) flags and the creation mode 0666 less the umask; false
  // when it cannot be opened. With O_EXCL a name that exists is no failure: false, errno
  // EEXIST, nothing kept.
  bool open(const std::string& name, int flags);
  bool isOpen() const { return descriptor >= 0; }
  int getDescriptor() const { return descriptor; }

  // Every byte, resuming after partial and interrupted writes.
  bool write(const void* data, std::size_t size);
  // False when closing fails, or when the file was not open.
  bool close();
  // Keeps the reason, by default the text of errno's current value, unless a failure is kept
  // already; returns false.
  bool fail();
  bool fail(const std::string& reason);
  // Why the first operation failed, empty while none has.
  const std::string& getError() const { return error; }

 private:
  int descriptor = -1;
  std::string error;
};
