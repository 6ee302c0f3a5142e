/*
 * Recognises an image file by its first bytes, fills an ImageHeader from it, and then reads the
 * pixels into an Image sized from that header. IMG pixels come from a plain stream and TIFF pixels
 * from libtiff, one scanline at a time with progress and cancellation. Other overloads accept
 * image sources and lead to a file name, a mosaic or a single page or plane. Helpers throw errors
 * naming the file, and the file-name overload for images adds its own call to the trail.
 */
#include "imaging/imagereader.h"

#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/fileformaterror.h"
#include "core/fileinfo.h"
#include "core/filereaderror.h"
#include "core/numberformat.h"
#include "core/rangeerror.h"
#include "core/throwerror.h"
#include "core/usageerror.h"
#include "imaging/imagesourcefile.h"
#include "imaging/imagesourcefilemosaic.h"
#include "imaging/imagesourcelsmstackplane.h"
#include "imaging/imagesourcetiffstackplane.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/imagesourcevoxelmatrixplane.h"
#include "imaging/tifffile.h"
#include "imaging/tifflayout.h"

namespace {

const char* const headerWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* const formatWhere = "void ImageReader::readHeader(ImageHeader&,const string&) const";
const char* const tiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const tiffPixelsWhere = "void ImageReader::readTiffPixels(Image&, TIFF*)";
const char* const pageWhere = "void ImageReader::read(Image&, const ImageSourceTiffStackPlane&)";

const int imgSide = 512;
// Pixel data is read from this byte offset onwards.
const int imgOffset = 12;

[[noreturn]] void refuseTiff(TIFF* tif, const char* where, const std::string& what) {
  throwFileError<FileFormatError>(where, what, TIFFFileName(tif));
}

// Accepts 8 or 16 bits with 1, 3 or 4 samples. Callers run it before using the layout's sizes, so
// an empty or oversized image is refused before its dimensions reach a header or a scanline read.
void checkLayout(const TiffLayout& layout, TIFF* tif, const char* where) {
  if (layout.bits != 8 && layout.bits != 16)
    refuseTiff(tif, where, "Cannot read TIFF with " + std::to_string(layout.bits) + " bits per sample");
  if (layout.samples != 1 && layout.samples != 3 && layout.samples != 4)
    refuseTiff(tif, where, "Cannot read TIFF with " + std::to_string(layout.samples) + " samples per pixel");
  if (layout.width == 0 || layout.length == 0 || !Image::isValidSize(layout.width, layout.length))
    refuseTiff(tif, where, "Invalid image size");
}

// The unit and Z spacing keys of an ImageJ-style description.
void readDescription(const std::string& description, LengthUnit& unit, ImageHeader& header) {
  static const struct {
    const char* key;
    int scale;
  } units[] = {{"unit=cm", -2},        {"unit=mm", -3}, {"unit=micron", -6},
               {"unit=\xC2\xB5m", -6}, {"unit=um", -6}, {"unit=nm", -9}};
  // The loop does not stop at a match, so the last matching entry wins: a text with both "unit=cm"
  // and "unit=nm" ends at scale -9. Without a match the unit stays as the caller set it.
  for (const auto& u : units)
    if (description.find(u.key) != std::string::npos) unit.setScale(u.scale);
  // The spacing is taken only for files of two or more pages, so the header's planes must be set
  // before this runs.
  if (header.getPlanes() < 2) return;
  const size_t key = description.find("spacing=");
  if (key == std::string::npos) return;
  float spacing = 0;
  bool inRange = false;
  // The 8 skips the length of "spacing=", so "spacing=0.5" gives a voxel Z size of 0.5. Text that
  // is no number, or one that is out of range or not finite, leaves the voxel size alone.
  const size_t read = parseNumber<float>(description.c_str() + key + 8, spacing, inRange);
  if (read > 0 && inRange && std::isfinite(spacing)) header.setVoxelSizeZ(spacing);
}

}  // namespace

void ImageReader::notifyEnd() {
  if (isCanceled())
    notifyCanceled("");
  else
    notifyFinished("");
}

// Reads only the description. A file that cannot be opened leaves the header untouched, but a
// later failure leaves it cleared or partly filled, since the fields are set as they are found.
void ImageReader::read(ImageHeader& header, const std::string& name) {
  char b[4] = {};
  {
    std::ifstream stream(name, std::ios::binary);
    if (!stream) throwFileError<FileReadError>(headerWhere, "Cannot open file for reading", name);
    stream.read(b, 4);
    // A file shorter than four bytes is treated as four zero bytes. These match neither the
    // character string "0000" nor a TIFF mark, so it ends as an unrecognised format.
    if (stream.gcount() != 4) std::memset(b, 0, 4);
  }
  header.clear();
  header.setImageFormat(UnknownFormat);
  const std::string suffix = FileInfo::suffixName(name);
  // The mark is four '0' characters, not zero bytes, and counts only together with the suffix.
  // Sizes and depth are then fixed rather than read, and planes stays 0 from clear().
  if (std::memcmp(b, "0000", 4) == 0 && (suffix == "img" || suffix == "IMG")) {
    header.setImageFormat(ImgFormat);
    header.setHeight(imgSide);
    header.setWidth(imgSide);
    header.setDepth(8);
    return;
  }
  // The asterisk is the TIFF number 42 in the file's byte order: third byte after "II" (low byte
  // first), fourth after "MM" (high byte first).
  const bool tiff =
      (b[0] == 'I' && b[1] == 'I' && b[2] == '*') || (b[0] == 'M' && b[1] == 'M' && b[3] == '*');
  if (!tiff) throwFileError<FileFormatError>(formatWhere, "Unrecognized image file format", name);
  const TiffFile input(name, TiffFile::Read);
  if (!input.handle()) throwFileError<FileFormatError>(formatWhere, "Cannot read TIFF file", name);
  bool magic = false;
  if (!hasLSMTag(input.handle(), magic)) {
    header.setImageFormat(TiffFormat);
    readTiffHeader(header, input.handle());
    return;
  }
  // A file that has the LSM tag but whose magic check fails is refused, not read as an ordinary
  // TIFF.
  if (!magic) throwFileError<FileFormatError>(formatWhere, "Unrecognized image file format", name);
  header.setImageFormat(LsmFormat);
  readLSMHeader(header, input.handle());
}

// The order matters: planes must be known before the calibration, which looks for a Z spacing only
// in multi-page files, and depth before the palette, which is kept only at depth 8.
void ImageReader::readTiffHeader(ImageHeader& header, TIFF* tif) {
  const TiffLayout layout(tif);
  checkLayout(layout, tif, tiffHeaderWhere);
  header.setHeight(int(layout.length));
  header.setWidth(int(layout.width));
  header.setPlanes(readTiffNumPlanes(tif));
  header.setDepth(layout.depth());
  readTiffCalibration(header, tif);
  if (layout.photometric == PHOTOMETRIC_PALETTE) readTiffColormap(header, tif);
}

// Resolutions are pixels per unit, so a pixel's size is the inverse. Inches are turned into
// centimetres: 300 pixels per inch gives 2.54 / 300, about 0.00847 cm, with unit scale -2.
void ImageReader::readTiffCalibration(ImageHeader& header, TIFF* tif) {
  PixelCalibration calibration;
  LengthUnit unit;
  float factor = 1.0f;
  uint16_t resolutionUnit = RESUNIT_NONE;
  if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &resolutionUnit)) {
    unit.setScale(resolutionUnit == RESUNIT_NONE ? 0 : -2);
    if (resolutionUnit == RESUNIT_INCH) factor = 2.54f;
  }
  char* description = nullptr;
  // The description is searched only when the tags name no physical unit. A file without the unit
  // tag counts as such, because resolutionUnit keeps its initial value.
  if (resolutionUnit == RESUNIT_NONE && TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &description) &&
      description)
    readDescription(description, unit, header);
  float resolution = 0;
  // A missing, zero, negative or non-finite resolution leaves the calibration's own default width,
  // and avoids a division by zero.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution) && resolution > 0 && std::isfinite(resolution))
    calibration.setPixelWidth(factor / resolution);
  if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution) && resolution > 0 && std::isfinite(resolution))
    calibration.setPixelHeight(factor / resolution);
  calibration.setLengthUnit(unit);
  calibration.compute();
  header.setPixelCalibration(calibration);
}

void ImageReader::readTiffColormap(ImageHeader& header, TIFF* tif) {
  // A header keeps a palette only at depth 8, whose palette has 256 entries.
  if (header.getDepth() != 8) return;
  // libtiff points these at arrays it owns, so they must not be freed and are valid only while the
  // file stays open; the values are copied out below.
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return;
  Colormap palette(256);
  for (int i = 0; i < 256; ++i) {
    // TIFF palette entries have 16 bits and the high byte is kept: 65535 becomes 255 and 32768
    // becomes 128.
    palette.getRed()[i] = static_cast<unsigned char>(red[i] >> 8);
    palette.getGreen()[i] = static_cast<unsigned char>(green[i] >> 8);
    palette.getBlue()[i] = static_cast<unsigned char>(blue[i] >> 8);
  }
  header.setColormap(palette);
}

int ImageReader::readTiffNumPlanes(TIFF* tif) { return int(TIFFNumberOfDirectories(tif)); }

// Expects the image to be sized already and the wanted directory to be current in the handle. The
// row loop takes its dimensions from the image, not from the file.
void ImageReader::readTiffPixels(Image& image, TIFF* tif) {
  notifyStarted("");
  const int depth = image.getDepth();
  // Colour rows must hold their samples interleaved. With separate planes one scanline would carry
  // a single sample of each pixel. A missing tag yields libtiff's default, interleaved.
  if (depth == 24 || depth == 32) {
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (planar != PLANARCONFIG_CONTIG)
      refuseTiff(tif, "void Image::readTiffPixels(Image&, TIFF*)", "Cannot read TIFF with separate planes");
  }
  readScanlines(image, tif, 0, tiffPixelsWhere, "TIFF");
  notifyEnd();
}

// Rows are read in place unless libtiff's scanline is longer than the image's row.
void ImageReader::readScanlines(Image& image, TIFF* tif, int sample, const char* where, const std::string& kind) {
  const int line = image.bytesPerLine();
  const tmsize_t scanline = TIFFScanlineSize(tif);
  // A scanline shorter than the row would leave the row's end unfilled.
  if (scanline < line) refuseTiff(tif, where, "Cannot read " + kind + " scanlines of this layout");
  // An empty buffer means reading in place. With a scanline of 1002 bytes and a row of 1000,
  // reading in place would write 2 bytes past the row, so the scanline goes to the buffer and 1000
  // bytes are copied.
  std::vector<unsigned char> buffer(scanline > line ? size_t(scanline) : 0);
  const int height = image.getHeight();
  unsigned char** rows = image.getPixels();
  // Cancellation is checked before each row and ends the loop without an error; the rows not yet
  // read keep what they held.
  for (int r = 0; r < height && !isCanceled(); ++r) {
    unsigned char* target = buffer.empty() ? rows[r] : buffer.data();
    if (TIFFReadScanline(tif, target, uint32_t(r), uint16_t(sample)) < 0)
      throwFileError<FileReadError>(where, "Cannot read " + kind + " scanline " + std::to_string(r),
                                    TIFFFileName(tif));
    if (!buffer.empty()) std::memcpy(rows[r], target, size_t(line));
    notifyProgressed(r + 1, height);
  }
}

// Reads 512 * 512 = 262144 bytes in one block into the image's data, so the image must already
// have the size and depth that the header reading gives to IMG files. A shorter file is an error.
void ImageReader::readImgPixels(Image& image, const std::string& name) {
  const char* where = "void ImageReader::readImgPixels(Image&, const string&)";
  std::ifstream stream(name, std::ios::binary);
  if (!stream) throwFileError<FileReadError>(where, "Cannot open file for reading", name);
  const std::streamsize length = std::streamsize(imgSide) * imgSide;
  stream.seekg(imgOffset);
  stream.read(reinterpret_cast<char*>(image.getData()), length);
  if (stream.gcount() != length) throwFileError<FileReadError>(where, "Truncated IMG file", name);
}

// Opens the file afresh for the pixels after the header has been read. The image is initialised
// before any pixel is read, so a failure in the pixels leaves it already resized.
void ImageReader::read(Image& image, const std::string& name) {
  try {
    ImageHeader header;
    read(header, name);
    image.init(header.getWidth(), header.getHeight(), header.getDepth());
    image.setHeader(header);
    if (header.hasColormap())
      image.setColormap(*header.getColormap());
    else
      image.setGrayscale(0);
    if (header.getImageFormat() == ImgFormat) {
      readImgPixels(image, name);
    } else if (header.getImageFormat() == TiffFormat) {
      const TiffFile input(name, TiffFile::Read);
      if (!input.handle()) throwFileError<FileReadError>(headerWhere, "Cannot open file for reading", name);
      readTiffPixels(image, input.handle());
    }
  } catch (Exception& error) {
    error.addWhere("void ImageReader::read(...)");
    throw;
  }
}

// Dispatches on the source's dynamic type. Each cast gives a pointer of the concrete type, so
// overload resolution picks the matching read(); passing the source itself would call this
// function again. An unmatched kind is a UsageError.
void ImageReader::read(Image& image, const ImageSource& source) {
  if (const auto* file = dynamic_cast<const ImageSourceFile*>(&source)) return read(image, *file);
  if (const auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(&source)) return read(image, *mosaic);
  if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(&source)) return read(image, *plane);
  if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixFilePlane*>(&source)) return read(image, *plane);
  if (const auto* page = dynamic_cast<const ImageSourceTiffStackPlane*>(&source)) return read(image, *page);
  if (const auto* plane = dynamic_cast<const ImageSourceLSMStackPlane*>(&source)) return read(image, *plane);
  throwError<UsageError>("void ImageReader::read(Image&, const ImageSource&)",
                         "Cannot read image sources of kind " + std::to_string(source.getType()));
}

void ImageReader::read(Image& image, const ImageSourceFile& source) { read(image, source.getFilename()); }

// Sizes the image from the source's description and then demands that the page agree with it. The
// image has already been initialised when one of the checks below throws.
void ImageReader::read(Image& image, const ImageSourceTiffStackPlane& source) {
  notifyStarted("");
  image.init(source.getSize2(), source.getSize1(), source.getDepth());
  const int page = source.getPlane();
  // Pages count from 0. The check also comes before the cast to the unsigned tdir_t, where -1
  // would wrap to a large page number.
  if (page < 0 || page >= source.getNumImages())
    throwError<RangeError>(pageWhere, "TIFF page index out of range");
  const std::string& name = source.getTiffStackFilename();
  const TiffFile input(name, TiffFile::Read);
  TIFF* tif = input.handle();
  if (!tif) throwFileError<FileReadError>(pageWhere, "Cannot open file for reading", name);
  if (!TIFFSetDirectory(tif, tdir_t(page)))
    refuseTiff(tif, pageWhere, "Cannot select TIFF page " + std::to_string(page));
  // Tags belong to the current directory, so the layout must be read after the page is selected.
  const TiffLayout layout(tif);
  checkLayout(layout, tif, pageWhere);
  // The row loop trusts the image's dimensions, so a page of another size or depth has to be
  // refused here; a smaller page, for instance, would run out of scanlines.
  if (int(layout.width) != image.getWidth() || int(layout.length) != image.getHeight() ||
      layout.depth() != image.getDepth())
    refuseTiff(tif, pageWhere, "TIFF page " + std::to_string(page) + " differs from the first page");
  readTiffPixels(image, tif);
  notifyEnd();
}
