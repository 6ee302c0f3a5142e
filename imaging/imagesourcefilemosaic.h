// The image source of kind 1: a grid of image files, each tile an ImageSourceFile checked
// against the grid when it is placed; the picture is the tiles pasted side by side, empty cells
// left at zero. Tiles are never replaced: a placed cell refuses another tile until clear().
// Copies and clones are deep.
#pragma once

#include <string>

#include "imaging/imagemosaicgrid.h"
#include "imaging/imagesource.h"
#include "imaging/imagesourcefile.h"

class ImageSourceFileMosaic : public ImageSource {
 public:
  // All cells empty, heights and widths 0; ValueError for a negative count.
  ImageSourceFileMosaic(int rows, int cols) : cells(rows, cols) {}

  ImageSource* clone() const override { return new ImageSourceFileMosaic(*this); }
  int getType() const override { return 1; }
  bool isDefined() const override { return !cells.isEmpty(); }
  // Sums of the row heights and column widths.
  int getSize1() const override { return cells.getHeight(); }
  int getSize2() const override { return cells.getWidth(); }
  int getDepth() const override { return cells.getDepth(); }
  const Colormap* getColormap() const override { return cells.getColormap(); }

  void clear() { cells.clear(); }
  // Places a tile, with the errors of ImageMosaicGrid::place and the trail call both at
  // "void ImageSourceFileMosaic::setFilename(...)".
  void setFilename(int row, int col, const std::string& name);
  // Empty for an empty cell or a cell outside the grid.
  std::string getFilename(int row, int col) const;

  int getRows() const { return cells.getRows(); }
  int getCols() const { return cells.getCols(); }
  Vector<int> rowHeights() const { return cells.rowHeights(); }
  Vector<int> colWidths() const { return cells.colWidths(); }
  const ImageMosaicGrid<ImageSourceFile>& grid() const { return cells; }

 private:
  ImageMosaicGrid<ImageSourceFile> cells;
};
