// The grid of a mosaic: rows by columns cells, each empty or owning one tile, with one height
// per row and one width per column (0 until a tile fixes it). Every tile placed has its row's
// height, its column's width and the depth and palette of the first tile in row-major order;
// the picture pastes each tile at the widths of the columns before it and the heights of the
// rows before it. Copies are deep. For the tiles ImageMosaicItem and ImageSourceFile.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "imaging/image.h"
#include "linalg/qavelvector.h"

template <class Tile>
class ImageMosaicGrid {
 public:
  // ValueError for a negative count.
  ImageMosaicGrid(int rows, int cols);
  ImageMosaicGrid(const ImageMosaicGrid& other);
  ImageMosaicGrid& operator=(const ImageMosaicGrid& other);

  // Every cell empty, every height and width 0; the grid keeps its size.
  void clear();

  int getRows() const { return heights.getSize(); }
  int getCols() const { return widths.getSize(); }
  const Vector<int>& rowHeights() const { return heights; }
  const Vector<int>& colWidths() const { return widths; }
  // Sums of the heights and widths: SizeError "This vector is empty." without rows or columns.
  int getHeight() const { return heights.sum(); }
  int getWidth() const { return widths.sum(); }
  bool isEmpty() const { return firstTile() == nullptr; }

  // Null for an empty cell or a cell outside the grid.
  const Tile* tile(int row, int col) const;
  // The first tile in row-major order, or null.
  const Tile* firstTile() const;
  // Those of the first tile; 0 and null for an empty grid.
  int getDepth() const;
  const Colormap* getColormap() const;

  // Places a new tile named by setName, which reads its header. RangeError for a cell outside
  // the grid and ValueError "Mosaic position already set", both at where; an Exception of the
  // naming passes on with call on its trail; then at where DepthError "Incompatible image
  // depths", ColormapError "Incompatible colormaps" and SizeError "Incompatible image
  // dimensions". A refused tile changes nothing.
  void place(int row, int col, const std::function<void(Tile&)>& setName, const char* where, const char* call);

  // The picture: sized and zeroed with the grid's depth and palette (grey without one), then
  // each tile that read fills into a work image pasted at its place. Stops, leaving the rest
  // of the picture as it is, as soon as stopped() says so after a tile's reading.
  void assemble(Image& image, const std::function<void(const Tile&, Image&)>& read,
                const std::function<bool()>& stopped) const;

 private:
  std::vector<std::unique_ptr<Tile>> cells;
  Vector<int> heights;
  Vector<int> widths;
};
