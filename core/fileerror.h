// The common base of the file error kinds: an error that also names the file concerned.
#pragma once

#include "core/exception.h"

class FileError : public Exception {
 public:
  FileError();

  void setFilename(const std::string& name);
  const std::string& getFilename() const;

  // The base layout, then "  Filename: " and the file name.
  void print(std::ostream& stream) const override;

 private:
  std::string filename;
};
