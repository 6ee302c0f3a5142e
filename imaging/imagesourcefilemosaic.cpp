/*
 * Fills the grid with named files and later assembles the picture by reading each tile's file by
 * name.
 */
#include "imaging/imagesourcefilemosaic.h"

#include "imaging/imagereader.h"

void ImageSourceFileMosaic::setFilename(int row, int col, const std::string& name) {
  const char* where = "void ImageSourceFileMosaic::setFilename(...)";
  cells.place(row, col, [&](ImageSourceFile& tile) { tile.setFilename(name); }, where, where);
}

std::string ImageSourceFileMosaic::getFilename(int row, int col) const {
  const ImageSourceFile* tile = cells.tile(row, col);
  return tile ? tile->getFilename() : std::string();
}

void ImageReader::read(Image& image, const ImageSourceFileMosaic& source) {
  notifyStarted("");
  // The tiles are read by this same reader, so a cancellation it receives is what the last
  // callback reports to assemble.
  source.grid().assemble(
      image, [this](const ImageSourceFile& tile, Image& work) { read(work, tile.getFilename()); },
      [this] { return isCanceled(); });
  notifyEnd();
}
