// A raster image of 8-bit (grey level or palette index), 16-bit (grey, machine byte order),
// 24-bit (red, green, blue) or 32-bit (red, green, blue, fourth byte) pixels, rows stored top
// to bottom back to back, with its header. Copies are deep and keep the whole header; depth
// conversions keep format, pages and calibration. Sizes are limited to 2^20 per side and 2^30
// pixels, so a row's byte count fits an int and the data length is counted in 64 bits.
// Pixel access through the row array is unchecked. A freshly sized image holds unspecified
// values until it is filled.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geometry/boundingbox.h"
#include "imaging/imageheader.h"
#include "linalg/qavelvector.h"

template <class T>
class PixelMatrix;

class Image {
 public:
  static constexpr long long maxSide = 1LL << 20;
  static constexpr long long maxPixels = 1LL << 30;
  // Whether width x height lies within the limits (both 0 or more).
  static bool isValidSize(long long width, long long height);
  // Bytes of one pixel: 1, 2, 3 or 4 for the depths 8, 16, 24 and 32, 0 for any other.
  static int bytesPerPixel(int depth);

  Image();
  Image(int width, int height, int depth);
  // readFile(name, directory).
  Image(const std::string& name, const std::string& directory);
  Image(const Image& other);
  Image& operator=(const Image& other);
  virtual ~Image();

  // Keeps the pixel block when width, height and depth are unchanged; otherwise clears the
  // header and allocates a new block. DepthError for a depth other than 8, 16, 24 or 32 and
  // SizeError for a size beyond the limits, both leaving the image empty.
  void init(int width, int height, int depth);
  // A new block and row array for the header's sizes and depth; SizeError for sizes beyond
  // the limits.
  void allocatePixels();
  // Frees pixels and rows, then reset().
  void destroy();
  // Forgets pixels and rows without freeing them and clears the header.
  void reset();

  int getWidth() const { return header.getWidth(); }
  int getHeight() const { return header.getHeight(); }
  int getDepth() const { return header.getDepth(); }
  // [height, width].
  Vector<int> getSize() const;
  // From (0, 0) to (width - 1, height - 1), x first.
  BoundingBox<int> boundingBox() const;

  const ImageHeader& getHeader() const { return header; }
  // Assigns the header unless it already compares equal (palette and microscope fields are not
  // compared); the pixel block is not touched, so the caller keeps sizes and depth consistent.
  void setHeader(const ImageHeader& other);
  void setPixelCalibration(const PixelCalibration& calibration) {
    header.setPixelCalibration(calibration);
  }

  unsigned char* getData() { return data.get(); }
  const unsigned char* getData() const { return data.get(); }
  // Row r starts at getData() + r x bytesPerLine(); null while nothing is allocated.
  unsigned char** getPixels() { return rows.get(); }
  const unsigned char* const* getPixels() const { return rows.get(); }
  int bytesPerPixel() const { return bytesPerPixel(getDepth()); }
  int bytesPerLine() const { return getWidth() * bytesPerPixel(); }
  std::size_t dataLength() const { return std::size_t(getHeight()) * std::size_t(bytesPerLine()); }
  // Every byte of the pixel block to 0.
  void clear();

  // Depth 8 with a palette.
  bool isIndexed() const;
  // Ignored unless the depth is 8.
  void setColormap(const Colormap& palette) { header.setColormap(palette); }
  Colormap* getColormap() { return header.getColormap(); }
  const Colormap* getColormap() const { return header.getColormap(); }
  // Depth 8 only: n <= 0 removes the palette, n > 0 gives a grey ramp of n entries.
  void setGrayscale(int n);

  // Exchanges headers (as ImageHeader::swap), pixel blocks and row arrays.
  void swap(Image& other);

  // Copies source with its top-left pixel at column x, row y. DepthError for another depth,
  // ColormapError when this image is indexed and source is not or has another palette,
  // RangeError for a negative position, SizeError when source does not fit.
  void paste(const Image& source, int x, int y);

  // An indexed image answers from its palette; depth 8 without palette and depth 16 are grey;
  // at 24 and 32 bits, the content of pixel 0 unless some pixel differs (FullColorContent).
  // An image without pixels is grey.
  ImageColorContent colorContent() const;
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;

  // Depth conversions. An indexed pixel must lie within its palette (RangeError).
  // To 8 bits: an indexed image only greys its palette; 16 bits are scaled to 255 when the
  // largest value exceeds 255; colour pixels become the truncated mean of the three colours.
  void make8bitsGrayscale();
  // From depth 8 (through the palette) or 24; DepthError at 16 and 32 bits.
  void make24bits();
  // From depth 24, with a fourth byte 0; nothing at other depths.
  void make32bits();
  // One channel as an 8-bit image of the same size and calibration: a byte of each colour pixel,
  // a table of the palette, or the grey image itself (FourthChannel gives zeros wherever the
  // image has no fourth byte). DepthError at 16 bits.
  Image channel(ImageChannel ch) const;
  // Writes the matrix into one channel; defined with the pixel matrix conversions.
  void setChannel(ImageChannel ch, const PixelMatrix<unsigned char>& matrix);

  // The file joinPath(directory, name), read with a new ImageReader or written with a new
  // ImageWriter; their errors pass on.
  void readFile(const std::string& name, const std::string& directory);
  void writeFile(const std::string& name, const std::string& directory, bool overwrite) const;
  // The one rule that joins a directory and a file name: a "/" between them unless the
  // directory is empty or already ends with one.
  static std::string joinPath(const std::string& directory, const std::string& name);

  // Header lines and, unless hideData, the pixels on standard output.
  void print(const std::string& title, bool hideData) const;

 private:
  template <class Content>
  bool everyColorPixel(Content content) const;
  // RangeError when an indexed pixel lies beyond the palette.
  void checkIndexes(const char* where) const;
  // An image of this one's sizes at the depth, with its format, pages and calibration.
  Image derived(int depth) const;

  ImageHeader header;
  std::unique_ptr<unsigned char[]> data;
  std::unique_ptr<unsigned char*[]> rows;
};
