/*
 * Keeps a file name together with the header read from it. Setting a name replaces both, copying
 * duplicates the header, and getHeader answers one shared cleared header when none is held.
 */
#include "imaging/imagesourceheader.h"

#include "core/exception.h"
#include "imaging/imagereader.h"

ImageSourceHeader::ImageSourceHeader(const ImageSourceHeader& other) { *this = other; }

ImageSourceHeader& ImageSourceHeader::operator=(const ImageSourceHeader& other) {
  // Without this check a self-assignment would reset the header it is about to copy.
  if (&other == this) return *this;
  filename = other.filename;
  header.reset();
  if (filename.empty() || !other.header) return *this;
  // Header assignment leaves the microscope fields out; a copied source keeps them.
  const ImageHeader& source = *other.header;
  header = std::make_unique<ImageHeader>(source);
  header->setChannels(source.getChannels());
  header->setNewSubFileType(source.getNewSubFileType());
  header->setVoxelSizeX(source.getVoxelSizeX());
  header->setVoxelSizeY(source.getVoxelSizeY());
  header->setVoxelSizeZ(source.getVoxelSizeZ());
  return *this;
}

void ImageSourceHeader::setFilename(const std::string& name, const char* call) {
  // Replaced before reading, so a failure leaves nothing of the previous file's header.
  header = std::make_unique<ImageHeader>();
  filename = name;
  try {
    ImageReader().read(*header, name);
  } catch (Exception& error) {
    error.addWhere(call);
    throw;
  }
}

const ImageHeader& ImageSourceHeader::getHeader() const {
  static const ImageHeader cleared;
  return header ? *header : cleared;
}
