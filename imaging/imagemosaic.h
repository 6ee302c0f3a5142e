// A stand-alone grid of image files, each tile an ImageMosaicItem with its own directory,
// checked against the grid when it is placed and pasted into one picture when loaded. Tiles
// are never replaced: a placed cell refuses another tile until clear().
#pragma once

#include <string>

#include "geometry/boundingbox.h"
#include "imaging/imagemosaicgrid.h"
#include "imaging/imagemosaicitem.h"

class ImageMosaic {
 public:
  // All cells empty, heights and widths 0; ValueError for a negative count.
  ImageMosaic(int rows, int cols) : cells(rows, cols) {}

  void clear() { cells.clear(); }
  // Places a tile, with the errors of ImageMosaicGrid::place at
  // "void ImageMosaic::setItemFileName(...)" and the trail call
  // "void ImageMosaic::setItemFilename(...)".
  void setItemFilename(int row, int col, const std::string& filename, const std::string& pathname);
  // Empty for an empty cell or a cell outside the grid.
  std::string getItemFilename(int row, int col) const;
  std::string getItemPathname(int row, int col) const;

  int getRows() const { return cells.getRows(); }
  int getCols() const { return cells.getCols(); }
  Vector<int> rowHeights() const { return cells.rowHeights(); }
  Vector<int> colWidths() const { return cells.colWidths(); }
  int getHeight() const { return cells.getHeight(); }
  int getWidth() const { return cells.getWidth(); }
  // From (0, 0) to (width - 1, height - 1), x first.
  BoundingBox<int> boundingBox() const;
  bool isEmpty() const { return cells.isEmpty(); }
  int getDepth() const { return cells.getDepth(); }
  const Colormap* getColormap() const { return cells.getColormap(); }
  // The path name of the first tile in row-major order with a file name, or empty.
  std::string getImageDirName() const;
  const ImageMosaicGrid<ImageMosaicItem>& grid() const { return cells; }

  // A one-by-one grid with its tile is read straight from the tile (an error then gets the call
  // "void ImageMosaic::load(Image&)"); any other grid is assembled, each tile read by its load.
  void load(Image& image) const;

 private:
  ImageMosaicGrid<ImageMosaicItem> cells;
};
