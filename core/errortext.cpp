/*
 * Chooses the form by the error's runtime type; a file error with an empty name gives its message
 * alone.
 */
#include "core/errortext.h"

#include "core/fileerror.h"

std::string errorText(const Exception& error) {
  const auto* file = dynamic_cast<const FileError*>(&error);
  return file && !file->getFilename().empty() ? file->getFilename() + ": " + error.getWhat()
                                              : error.getWhat();
}
