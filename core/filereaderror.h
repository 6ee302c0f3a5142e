// A file that does not exist, cannot be opened for reading or holds data of another type than expected.
#pragma once

#include "core/fileerror.h"

class FileReadError : public FileError {
 public:
  FileReadError();
};
