/*
 * Stores pixels as one contiguous block, with a row array pointing into it and a header that alone
 * records size and depth, so strides and lengths are computed from the header on each call.
 * Allocation runs through init and allocatePixels, and the pixel methods rely on header and block
 * agreeing. Depth conversions fill a second image made by derived and swap it in at the end, so an
 * exception thrown before the swap leaves the source untouched. Palette lookups are preceded by
 * checkIndexes, and file access is delegated to a temporary reader or writer.
 */
#include "imaging/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/maths.h"
#include "core/rangeerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "imaging/colormaperror.h"
#include "imaging/deptherror.h"
#include "imaging/imagereader.h"
#include "imaging/imagewriter.h"

namespace {

// The content of one pixel's three colour levels.
ImageColorContent pixelContent(int r, int g, int b) {
  // Black meets this test first and so counts as grey, not as a single colour. Further on, (5, 0,
  // 0) is red only, (0, 4, 0) green only, and (5, 3, 0) or (0, 4, 4) full colour.
  if (r == g && g == b) return GrayContent;
  if (r != 0) return g == 0 && b == 0 ? RedOnlyContent : FullColorContent;
  if (g == 0) return BlueOnlyContent;
  return b == 0 ? GreenOnlyContent : FullColorContent;
}

// The order of the tests decides for a palette that satisfies several of them: grey wins over the
// single colours, as it does for pixels.
ImageColorContent paletteContent(const Colormap& palette) {
  if (palette.isGrayscale()) return GrayContent;
  if (palette.isRedOnly()) return RedOnlyContent;
  if (palette.isGreenOnly()) return GreenOnlyContent;
  if (palette.isBlueOnly()) return BlueOnlyContent;
  return FullColorContent;
}

// The format value is the table index, so the entries must keep the order of the enumeration; a
// value outside the range gives "?" instead of a read past the table.
const char* formatName(ImageFormat format) {
  static const char* const names[] = {"None", "Unknwon", "IMG", "Tiff", "LSM"};
  return format >= NoFormat && format <= LsmFormat ? names[format] : "?";
}

}  // namespace

bool Image::isValidSize(long long width, long long height) {
  // The sides are bounded before the product is evaluated, which keeps it at 2^40 or less and free
  // of overflow. A 2^20 x 2^10 image just passes; one more row fails on the pixel count although
  // both sides are allowed.
  return width >= 0 && height >= 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

int Image::bytesPerPixel(int depth) {
  switch (depth) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      // Zero doubles as the mark of an unsupported depth, which init tests for.
      return 0;
  }
}

Image::Image() = default;

Image::Image(int width, int height, int depth) { init(width, height, depth); }

Image::Image(const std::string& name, const std::string& directory) { readFile(name, directory); }

Image::Image(const Image& other) { *this = other; }

Image& Image::operator=(const Image& other) {
  if (&other == this) return *this;
  // A source without pixels may still carry sizes in its header; only the header is copied then,
  // and this image ends without a block.
  if (other.data) {
    init(other.getWidth(), other.getHeight(), other.getDepth());
    std::copy_n(other.data.get(), other.dataLength(), data.get());
  } else {
    destroy();
  }
  header = other.header;
  // When init kept the existing block it also kept the old header with its palette, so a source
  // without palette has it removed explicitly, whatever the header assignment does with it.
  if (!other.header.hasColormap()) header.deleteColormap();
  return *this;
}

Image::~Image() = default;

void Image::init(int width, int height, int depth) {
  // On this path the old pixel values, palette and calibration all survive; a caller that wants a
  // blank image must clear it.
  if (data && width == getWidth() && height == getHeight() && depth == getDepth()) return;
  // The header is emptied before the checks and filled only after both have passed, so a rejected
  // depth or size never leaves sizes without pixels.
  destroy();
  if (bytesPerPixel(depth) == 0) throwError<DepthError>("void Image::init(...)", "Invalid depth value");
  if (!isValidSize(width, height)) throwError<SizeError>("void Image::init(...)", "Invalid image size");
  header.setWidth(width);
  header.setHeight(height);
  header.setDepth(depth);
  allocatePixels();
}

void Image::allocatePixels() {
  // Checked here as well as in init because setHeader can change the sizes without going through
  // init.
  if (!isValidSize(getWidth(), getHeight()))
    throwError<SizeError>("void Image::allocatePixels()", "Invalid image size");
  const int height = getHeight();
  data.reset(new unsigned char[dataLength()]);
  rows.reset(new unsigned char*[height]);
  const int line = bytesPerLine();
  // The offset is widened before the product: 2^30 pixels of 4 bytes make 2^32 bytes, beyond an
  // int, while a single row stays at 2^22 bytes or less.
  for (int r = 0; r < height; ++r) rows[r] = data.get() + std::size_t(r) * line;
}

void Image::destroy() {
  // Both arrays are freed first, so the release calls in reset find null pointers and nothing
  // leaks.
  data.reset();
  rows.reset();
  reset();
}

void Image::reset() {
  // Release gives up ownership without deleting, so whoever calls reset directly must already hold
  // the pointers and free them.
  data.release();
  rows.release();
  header.clear();
}

Vector<int> Image::getSize() const {
  Vector<int> size(2);
  size[0] = getHeight();
  size[1] = getWidth();
  return size;
}

BoundingBox<int> Image::boundingBox() const {
  Vector<int> first(2), last(2);
  first.fill(0);
  // An image of width or height 0 gets -1 here, a last corner before the first.
  last[0] = getWidth() - 1;
  last[1] = getHeight() - 1;
  return BoundingBox<int>(first, last);
}

void Image::setHeader(const ImageHeader& other) {
  if (header != other) header = other;
}

void Image::clear() {
  if (data) std::memset(data.get(), 0, dataLength());
}

bool Image::isIndexed() const { return getDepth() == 8 && header.hasColormap(); }

void Image::setGrayscale(int n) {
  if (getDepth() != 8) return;
  if (n <= 0) {
    header.deleteColormap();
    return;
  }
  Colormap ramp(n);
  ramp.makeGrayscale();
  header.setColormap(ramp);
}

void Image::swap(Image& other) {
  header.swap(other.header);
  data.swap(other.data);
  rows.swap(other.rows);
}

void Image::paste(const Image& source, int x, int y) {
  const char* where = "void Image::paste(...)";
  if (source.getDepth() != getDepth()) throwError<DepthError>(where, "Incompatible image depths");
  if (isIndexed() && (!source.isIndexed() || *source.getColormap() != *getColormap()))
    throwError<ColormapError>(where, "Incompatible image colormaps");
  if (x < 0 || y < 0) throwError<RangeError>(where, "Negative paste position");
  // The sums are taken in 64 bits, since a position near the largest int plus the source width
  // would wrap and pass the test.
  if ((long long)x + source.getWidth() > getWidth() || (long long)y + source.getHeight() > getHeight())
    throwError<SizeError>(where, "Incompatible size and position");
  // Computed after the checks, when x is at most the width, so the byte offset fits an int.
  const int offset = x * bytesPerPixel();
  const int line = source.bytesPerLine();
  for (int r = 0; r < source.getHeight(); ++r) std::memcpy(rows[y + r] + offset, source.rows[r], line);
}

// Reads three bytes per pixel and so must be called only at depth 24 or 32; a fourth byte is
// skipped by the step and never tested. The scan stops at the first failure, and an image of no
// pixels passes every test.
template <class Content>
bool Image::everyColorPixel(Content content) const {
  const int step = bytesPerPixel();
  const unsigned char* p = data.get();
  const unsigned char* end = p + dataLength();
  for (; p != end; p += step)
    if (!content(p[0], p[1], p[2])) return false;
  return true;
}

ImageColorContent Image::colorContent() const {
  if (isIndexed()) return paletteContent(*getColormap());
  if (getDepth() != 24 && getDepth() != 32) return GrayContent;
  // Pixel 0 is read below, so an image without any has to leave here.
  if (!data || dataLength() == 0) return GrayContent;
  const ImageColorContent first = pixelContent(data[0], data[1], data[2]);
  // Every pixel must have the class of the first, which is stricter than isRedOnly and its
  // siblings: a red image with one black pixel is full colour here, because black classes as grey,
  // yet isRedOnly holds for it.
  const bool uniform =
      everyColorPixel([first](int r, int g, int b) { return pixelContent(r, g, b) == first; });
  return uniform ? first : FullColorContent;
}

bool Image::isGrayscale() const {
  if (isIndexed()) return getColormap()->isGrayscale();
  if (getDepth() != 24 && getDepth() != 32) return true;
  return everyColorPixel([](int r, int g, int b) { return r == g && g == b; });
}

bool Image::isRedOnly() const {
  if (isIndexed()) return getColormap()->isRedOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyColorPixel([](int, int g, int b) { return g == 0 && b == 0; });
}

bool Image::isGreenOnly() const {
  if (isIndexed()) return getColormap()->isGreenOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyColorPixel([](int r, int, int b) { return r == 0 && b == 0; });
}

bool Image::isBlueOnly() const {
  if (isIndexed()) return getColormap()->isBlueOnly();
  if (getDepth() != 24 && getDepth() != 32) return false;
  return everyColorPixel([](int r, int g, int) { return r == 0 && g == 0; });
}

void Image::checkIndexes(const char* where) const {
  // A palette of 256 or more entries covers every byte value, so the scan would find nothing.
  if (!isIndexed() || getColormap()->getSize() >= 256 || !data) return;
  const unsigned char* p = data.get();
  const unsigned char largest = dataLength() == 0 ? 0 : *std::max_element(p, p + dataLength());
  // With 16 entries, a largest index of 15 passes and 16 throws.
  if (dataLength() != 0 && largest >= getColormap()->getSize())
    throwError<RangeError>(where, "Pixel value beyond the colormap size");
}

// The palette is not carried over and the pixels are unspecified, so the caller must write every
// one of them.
Image Image::derived(int depth) const {
  Image result(getWidth(), getHeight(), depth);
  result.header.setImageFormat(header.getImageFormat());
  result.header.setPlanes(header.getPlanes());
  result.header.setPixelCalibration(header.getPixelCalibration());
  return result;
}

void Image::make8bitsGrayscale() {
  const int depth = getDepth();
  if (depth == 8) {
    // The index bytes stay as they are; only the colours they refer to change.
    if (isIndexed()) getColormap()->convertToGrayscale();
    return;
  }
  if (depth != 16 && depth != 24 && depth != 32) return;
  Image grey = derived(8);
  const std::size_t n = std::size_t(getWidth()) * getHeight();
  unsigned char* out = grey.getData();
  if (depth == 16) {
    const auto* in = reinterpret_cast<const unsigned short*>(data.get());
    const unsigned short largest = n == 0 ? 0 : *std::max_element(in, in + n);
    // Values that already fit a byte are kept exactly, and an all-zero image ends here too, which
    // keeps the division below away from zero.
    if (largest <= 255) {
      std::copy_n(in, n, out);
    } else {
      // The largest value maps to 255 and zero stays zero: with a largest value of 1000 the scale
      // is 0.255, and 200 becomes 51.
      const double scale = 255.0 / largest;
      for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(Maths::fround<double>(in[i] * scale));
    }
  } else {
    const int step = bytesPerPixel();
    const unsigned char* in = data.get();
    for (std::size_t i = 0; i < n; ++i, in += step)
      out[i] = static_cast<unsigned char>((in[0] + in[1] + in[2]) / 3);
  }
  // The old block moves into the local image and is freed with it on return.
  swap(grey);
}

void Image::make24bits() {
  const int depth = getDepth();
  if (depth == 16 || depth == 32)
    throwError<DepthError>("void Image::make24bits()", "Cannot convert non-8 bits images");
  if (depth != 8) return;
  // Must come before the palette lookups, which use the pixel bytes as unchecked table indexes.
  checkIndexes("void Image::make24bits()");
  Image colour = derived(24);
  const std::size_t n = std::size_t(getWidth()) * getHeight();
  const unsigned char* in = data.get();
  unsigned char* out = colour.getData();
  if (isIndexed()) {
    const Colormap& palette = *getColormap();
    for (std::size_t i = 0; i < n; ++i, out += 3) {
      out[0] = palette.getRed()[in[i]];
      out[1] = palette.getGreen()[in[i]];
      out[2] = palette.getBlue()[in[i]];
    }
  } else {
    for (std::size_t i = 0; i < n; ++i, out += 3) out[0] = out[1] = out[2] = in[i];
  }
  swap(colour);
}

void Image::make32bits() {
  if (getDepth() != 24) return;
  Image colour = derived(32);
  const std::size_t n = std::size_t(getWidth()) * getHeight();
  const unsigned char* in = data.get();
  unsigned char* out = colour.getData();
  for (std::size_t i = 0; i < n; ++i, in += 3, out += 4) {
    std::memcpy(out, in, 3);
    out[3] = 0;
  }
  swap(colour);
}

Image Image::channel(ImageChannel ch) const {
  const char* where = "Image Image::channel(ImageChannel) const";
  const int depth = getDepth();
  if (depth == 16) throwError<DepthError>(where, "Cannot extract a channel of a 16 bits image");
  // A plain grey image is its own red, green and blue channel, so a full copy is returned, header
  // included.
  if (depth == 8 && !isIndexed() && ch != FourthChannel) return *this;
  checkIndexes(where);
  Image result = derived(8);
  const std::size_t n = std::size_t(getWidth()) * getHeight();
  unsigned char* out = result.getData();
  const int step = bytesPerPixel();
  // Depth 8 gets this far with a colour channel only when the image is indexed, so the palette
  // exists.
  if (depth == 8 && ch != FourthChannel) {
    const Colormap& palette = *getColormap();
    const unsigned char* table = ch == RedChannel     ? palette.getRed()
                                 : ch == GreenChannel ? palette.getGreen()
                                                      : palette.getBlue();
    for (std::size_t i = 0; i < n; ++i) out[i] = table[data[i]];
  } else if ((depth == 24 || depth == 32) && ch < step) {
    const unsigned char* in = data.get() + ch;
    for (std::size_t i = 0; i < n; ++i, in += step) out[i] = *in;
  } else {
    std::memset(out, 0, n);
  }
  return result;
}

void Image::readFile(const std::string& name, const std::string& directory) {
  ImageReader().read(*this, joinPath(directory, name));
}

void Image::writeFile(const std::string& name, const std::string& directory, bool overwrite) const {
  ImageWriter().write(*this, joinPath(directory, name), overwrite);
}

std::string Image::joinPath(const std::string& directory, const std::string& name) {
  // The empty test must come first, since back() is undefined on an empty string. "a" and "b" give
  // "a/b", "a/" and "b" the same, and an empty directory just "b".
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

void Image::print(const std::string& title, bool hideData) const {
  std::ostream& out = std::cout;
  if (!title.empty()) out << title << std::endl;
  out << "Rows:     " << getHeight() << std::endl;
  out << "Cols:     " << getWidth() << std::endl;
  out << "Depth:    " << getDepth() << std::endl;
  out << "Colormap: ";
  if (isIndexed())
    out << getColormap()->getSize() << " cells" << std::endl;
  else
    out << " none" << std::endl;
  out << "Size:     " << dataLength() << " octets" << std::endl;
  out << "Format:   " << formatName(header.getImageFormat()) << std::endl;
  out << "Pixel width:  " << header.getPixelCalibration().getPixelWidth() << std::endl;
  out << "Pixel height: " << header.getPixelCalibration().getPixelHeight() << std::endl;
  out << "Length unit:  " << header.getPixelCalibration().getLengthUnit().name() << std::endl;
  if (!data) {
    out << "[No data allocated yet.]" << std::endl;
    return;
  }
  if (hideData) {
    out << "Data: (not shown)." << std::endl;
    return;
  }
  // Runs after the header lines, so they are already printed when a bad index throws.
  checkIndexes("void Image::print(const string&,bool) const");
  const int depth = getDepth();
  if (depth == 16) {
    out << '\n';
    for (int r = 0; r < getHeight(); ++r) {
      const auto* row = reinterpret_cast<const unsigned short*>(rows[r]);
      for (int c = 0; c < getWidth(); ++c) out << (c ? " " : "") << row[c];
      out << '\n';
    }
    out << std::flush;
    return;
  }
  const Colormap* palette = isIndexed() ? getColormap() : nullptr;
  const bool greyPalette = palette && palette->isGrayscale();
  // The longest cell, four levels with dots, brackets and a space, takes 18 characters plus the
  // terminator.
  char cell[32];
  for (int r = 0; r < getHeight(); ++r) {
    std::string line;
    const unsigned char* p = rows[r];
    for (int c = 0; c < getWidth(); ++c, p += bytesPerPixel()) {
      if (depth == 8 && !palette)
        std::snprintf(cell, sizeof cell, "%4d", p[0]);
      else if (depth == 8 && greyPalette)
        std::snprintf(cell, sizeof cell, "%4d", palette->getRed()[p[0]]);
      else if (depth == 8)
        std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ", palette->getRed()[p[0]], palette->getGreen()[p[0]],
                      palette->getBlue()[p[0]]);
      else if (depth == 24)
        std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ", p[0], p[1], p[2]);
      else
        std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d.%3d) ", p[0], p[1], p[2], p[3]);
      line += cell;
    }
    out << line << '\n';
  }
  out << std::flush;
}
