// A file whose content is in a format that is not recognised or not supported.
#pragma once

#include "core/fileerror.h"

class FileFormatError : public FileError {
 public:
  FileFormatError();
};
