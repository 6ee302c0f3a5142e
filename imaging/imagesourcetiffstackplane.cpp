/*
 * Changes name and header only; the page index keeps its earlier value.
 */
#include "imaging/imagesourcetiffstackplane.h"

void ImageSourceTiffStackPlane::setTiffStackFilename(const std::string& name) {
  file.setFilename(name, "void ImageSourceFile::setFilename(const string&)");
}
