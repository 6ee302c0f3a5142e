/*
 * Delegates to ImageSourceHeader, handing it the signature to add to an error's trail.
 */
#include "imaging/imagesourcefile.h"

void ImageSourceFile::setFilename(const std::string& name) {
  file.setFilename(name, "void ImageSourceFile::setFilename(const string&)");
}
