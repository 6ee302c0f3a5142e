/*
 * Stores a tile's two names before opening anything, because completeFileName() joins the stored
 * members, and reads the pixels on demand with a temporary reader.
 */
#include "imaging/imagemosaicitem.h"

#include "core/exception.h"
#include "imaging/imagereader.h"

void ImageMosaicItem::setFilename(const std::string& name, const std::string& path) {
  filename = name;
  pathname = path;
  file.setFilename(completeFileName(), "void ImageMosaicItem::setFilename(...)");
}

void ImageMosaicItem::load(Image& image) const {
  try {
    ImageReader().read(image, completeFileName());
  } catch (Exception& error) {
    error.addWhere("void ImageMosaicItem::load(Image&)");
    throw;
  }
}
