/*
 * Places named files in a grid, answers questions about its cells and turns it into one picture,
 * either with a reader per tile or through the caller's ImageReader. Placement checks and pasting
 * are left to the grid. The mosaic overload of ImageReader::read is defined here too, and branches
 * the same way as load().
 */
#include "imaging/imagemosaic.h"

#include "core/exception.h"
#include "imaging/imagereader.h"

void ImageMosaic::setItemFilename(int row, int col, const std::string& filename, const std::string& pathname) {
  cells.place(
      row, col, [&](ImageMosaicItem& item) { item.setFilename(filename, pathname); },
      "void ImageMosaic::setItemFileName(...)", "void ImageMosaic::setItemFilename(...)");
}

std::string ImageMosaic::getItemFilename(int row, int col) const {
  const ImageMosaicItem* item = cells.tile(row, col);
  return item ? item->getFilename() : std::string();
}

std::string ImageMosaic::getItemPathname(int row, int col) const {
  const ImageMosaicItem* item = cells.tile(row, col);
  return item ? item->getPathname() : std::string();
}

// Both corners are inclusive: columns 100 and 50 wide give a high x of 149, not 150.
BoundingBox<int> ImageMosaic::boundingBox() const {
  Vector<int> low(2), high(2);
  low.fill(0);
  high[0] = getWidth() - 1;
  high[1] = getHeight() - 1;
  return BoundingBox<int>(low, high);
}

std::string ImageMosaic::getImageDirName() const {
  for (int i = 0; i < getRows(); ++i)
    for (int j = 0; j < getCols(); ++j)
      if (const ImageMosaicItem* item = cells.tile(i, j))
        if (!item->getFilename().empty()) return item->getPathname();
  return std::string();
}

void ImageMosaic::load(Image& image) const {
  // Null also for a one-by-one grid whose cell is empty, which therefore goes to assemble() and
  // not through a null pointer.
  const ImageMosaicItem* only = getRows() == 1 && getCols() == 1 ? cells.tile(0, 0) : nullptr;
  if (!only) {
    cells.assemble(image, [](const ImageMosaicItem& item, Image& work) { item.load(work); }, [] { return false; });
    return;
  }
  try {
    only->load(image);
  } catch (Exception& error) {
    error.addWhere("void ImageMosaic::load(Image&)");
    throw;
  }
}

void ImageReader::read(Image& image, const ImageMosaic& mosaic) {
  const ImageMosaicGrid<ImageMosaicItem>& cells = mosaic.grid();
  const ImageMosaicItem* only = cells.getRows() == 1 && cells.getCols() == 1 ? cells.tile(0, 0) : nullptr;
  if (!only) {
    // Reads with this reader, so its cancellation is seen between tiles.
    cells.assemble(
        image,
        [this](const ImageMosaicItem& item, Image& work) { read(work, item.completeFileName()); },
        [this] { return isCanceled(); });
    return;
  }
  try {
    read(image, only->completeFileName());
  } catch (Exception& error) {
    error.addWhere("void ImageReader::read(Image&, const ImageMosaic&)");
    throw;
  }
}
