// Replaces one file whole. What is written goes to a new file beside the file that the name
// resolves to (symbolic links followed to the end of their chain, so a dangling link's target
// is created), and commit() renames it over that file, keeping the replaced file's permission
// bits; a FileTransaction living on the thread records the replacement. A name that resolves
// to anything but a regular file (a directory, FIFO, device or socket) is refused. A new file
// that is not committed is removed when the object goes.
#pragma once

#include <cstddef>
#include <string>

#include "core/outputfile.h"

class FileReplacement {
 public:
  // Creates the new file, open for reading and writing; isOpen() tells whether it could.
  explicit FileReplacement(const std::string& name);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool isOpen() const { return file.isOpen(); }
  int getDescriptor() const { return file.getDescriptor(); }
  // Every byte, or false.
  bool write(const void* data, std::size_t size) { return file.write(data, size); }
  // Closes the new file and renames it over the target; false, the new file removed, when
  // that fails or any write has failed.
  bool commit();
  // Why the first step failed: the system's text for it, or "Not a regular file"; empty while
  // nothing has failed.
  const std::string& getError() const { return file.getError(); }

 private:
  bool resolve(std::string& name);
  bool create();

  OutputFile file;
  std::string target;
  std::string temporary;
  int mode = -1;
  bool committed = false;
};
