// A file that cannot be opened for writing, or that exists where overwriting is off.
#pragma once

#include "core/fileerror.h"

class FileWriteError : public FileError {
 public:
  FileWriteError();
};
