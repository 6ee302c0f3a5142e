/*
 * Keeps tiles of matching size, depth and palette in a row-major array and pastes them into one
 * picture. place() does the checking, so assemble() can take offsets and depth from the stored
 * heights, widths and first tile. Callers pass the naming and reading of a tile as functions,
 * which lets one grid serve both tile types.
 */
#include "imaging/imagemosaicgrid.h"

#include "core/exception.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "core/valueerror.h"
#include "imaging/colormaperror.h"
#include "imaging/deptherror.h"
#include "imaging/imagemosaicitem.h"
#include "imaging/imagesourcefile.h"

namespace {

int tileWidth(const ImageMosaicItem& tile) { return tile.getWidth(); }
int tileHeight(const ImageMosaicItem& tile) { return tile.getHeight(); }
// For a source file, size 2 is the width and size 1 the height.
int tileWidth(const ImageSourceFile& tile) { return tile.getSize2(); }
int tileHeight(const ImageSourceFile& tile) { return tile.getSize1(); }

bool samePalette(const Colormap* a, const Colormap* b) {
  // Two missing palettes match; a missing one never matches a present one.
  if (!a || !b) return a == b;
  return !(*a != *b);
}

// Runs inside the constructor's initialiser, before the counts become size_t, where -1 would turn
// into a huge cell count.
int checkedCount(int n) {
  if (n < 0) throwError<ValueError>("ImageMosaicGrid::ImageMosaicGrid(int, int)", "A mosaic cannot have a negative size");
  return n;
}

}  // namespace

template <class Tile>
ImageMosaicGrid<Tile>::ImageMosaicGrid(int rows, int cols)
    : cells(size_t(checkedCount(rows)) * size_t(checkedCount(cols))), heights(rows), widths(cols) {
  heights.fill(0);
  widths.fill(0);
}

template <class Tile>
ImageMosaicGrid<Tile>::ImageMosaicGrid(const ImageMosaicGrid& other) : ImageMosaicGrid(0, 0) {
  *this = other;
}

template <class Tile>
ImageMosaicGrid<Tile>& ImageMosaicGrid<Tile>::operator=(const ImageMosaicGrid& other) {
  if (&other == this) return *this;
  // The tiles are cloned aside first, so an exception while copying one leaves this grid's cells
  // as they were.
  std::vector<std::unique_ptr<Tile>> copies(other.cells.size());
  for (size_t c = 0; c < copies.size(); ++c)
    if (other.cells[c]) copies[c] = std::make_unique<Tile>(*other.cells[c]);
  cells.swap(copies);
  heights = other.heights;
  widths = other.widths;
  return *this;
}

template <class Tile>
void ImageMosaicGrid<Tile>::clear() {
  for (auto& cell : cells) cell.reset();
  heights.fill(0);
  widths.fill(0);
}

template <class Tile>
const Tile* ImageMosaicGrid<Tile>::tile(int row, int col) const {
  if (row < 0 || row >= getRows() || col < 0 || col >= getCols()) return nullptr;
  return cells[size_t(row) * size_t(getCols()) + size_t(col)].get();
}

template <class Tile>
const Tile* ImageMosaicGrid<Tile>::firstTile() const {
  for (const auto& cell : cells)
    if (cell) return cell.get();
  return nullptr;
}

template <class Tile>
int ImageMosaicGrid<Tile>::getDepth() const {
  const Tile* first = firstTile();
  return first ? first->getDepth() : 0;
}

template <class Tile>
const Colormap* ImageMosaicGrid<Tile>::getColormap() const {
  const Tile* first = firstTile();
  return first ? first->getColormap() : nullptr;
}

template <class Tile>
void ImageMosaicGrid<Tile>::place(int row, int col, const std::function<void(Tile&)>& setName, const char* where,
                                  const char* call) {
  if (row < 0 || row >= getRows() || col < 0 || col >= getCols())
    throwError<RangeError>(where, "Mosaic position out of range");
  std::unique_ptr<Tile>& cell = cells[size_t(row) * size_t(getCols()) + size_t(col)];
  if (cell) throwError<ValueError>(where, "Mosaic position already set");
  // The tile stays outside the grid until every check has passed, so a throw simply discards it.
  // Its cell is still empty, hence firstTile() below finds another tile or none.
  auto fresh = std::make_unique<Tile>();
  try {
    setName(*fresh);
  } catch (Exception& error) {
    error.addWhere(call);
    throw;
  }
  if (const Tile* first = firstTile()) {
    if (fresh->getDepth() != first->getDepth()) throwError<DepthError>(where, "Incompatible image depths");
    if (!samePalette(fresh->getColormap(), first->getColormap()))
      throwError<ColormapError>(where, "Incompatible colormaps");
  }
  const int height = tileHeight(*fresh), width = tileWidth(*fresh);
  // An entry of 0 accepts any size; once a row is 512 high, a tile 256 high is refused.
  if ((heights[row] != 0 && heights[row] != height) || (widths[col] != 0 && widths[col] != width))
    throwError<SizeError>(where, "Incompatible image dimensions");
  heights[row] = height;
  widths[col] = width;
  cell = std::move(fresh);
}

template <class Tile>
void ImageMosaicGrid<Tile>::assemble(Image& image, const std::function<void(const Tile&, Image&)>& read,
                                     const std::function<bool()>& stopped) const {
  image.init(getWidth(), getHeight(), getDepth());
  if (const Colormap* palette = getColormap())
    image.setColormap(*palette);
  else
    image.setGrayscale(0);
  image.clear();
  Image work;
  // Each step adds the size of the row or column just finished: widths 100 and 50 put the columns
  // at x 0 and 100. Empty cells advance x too, leaving a cleared gap.
  for (int i = 0, y = 0; i < getRows(); y += heights[i++])
    for (int j = 0, x = 0; j < getCols(); x += widths[j++])
      if (const Tile* t = tile(i, j)) {
        read(*t, work);
        if (stopped()) return;
        image.paste(work, x, y);
      }
}

// The member templates are defined in this source file, so both tile types must be instantiated
// here to link.
template class ImageMosaicGrid<ImageMosaicItem>;
template class ImageMosaicGrid<ImageSourceFile>;
