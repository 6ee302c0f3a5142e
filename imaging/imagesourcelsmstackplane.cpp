/*
 * Changes name and header only; plane and frame keep their earlier values.
 */
#include "imaging/imagesourcelsmstackplane.h"

void ImageSourceLSMStackPlane::setLSMStackFilename(const std::string& name) {
  file.setFilename(name, "void ImageSourceFile::setFilename(const string&)");
}
