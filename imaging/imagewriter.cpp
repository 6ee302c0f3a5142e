/*
 * Writes an image as a TIFF file through libtiff. The public write checks the request, opens the
 * output, sets the layout tags, writes the rows, then adds palette and calibration, and finally
 * writes the directory and closes the file. The TIFF handle is the state shared by these steps,
 * and a failing libtiff call ends the writing by an exception.
 */
#include "imaging/imagewriter.h"

#include <tiffio.h>

#include <vector>

#include "core/fileinfo.h"
#include "core/filewriteerror.h"
#include "core/sizeerror.h"
#include "core/throwerror.h"
#include "imaging/tifffile.h"

namespace {

const char* const writeWhere = "void ImageWriter::write(...)";

[[noreturn]] void failWrite(TIFF* tif, const char* what) {
  TiffFile::of(tif).failWrite(writeWhere, what);
}

template <class... Values>
void setField(TIFF* tif, uint32_t tag, Values... values) {
  // The values go through C variable arguments without conversion to the tag's type, so callers
  // must pass the type libtiff expects, hence their explicit casts.
  if (!TIFFSetField(tif, tag, values...)) failWrite(tif, "Cannot write TIFF tag");
}

}  // namespace

void ImageWriter::write(const Image& image, const std::string& filename, bool overwrite) {
  if (!overwrite && FileInfo::fileExists(filename))
    throwFileError<FileWriteError>(writeWhere, "File already exists", filename);
  if (!image.getData() || image.getWidth() == 0 || image.getHeight() == 0)
    throwError<SizeError>(writeWhere, "Cannot write an image without pixels");
  TiffFile output(filename, TiffFile::Write);
  if (!output.handle()) output.failWrite(writeWhere, "Cannot open file for writing");
  writeTIFF(output.handle(), image);
  // Comes after all tags are set, since it is what puts them into the file.
  if (!TIFFWriteDirectory(output.handle()))
    output.failWrite(writeWhere, "Cannot write TIFF directory");
  // Closing is checked too, because output still pending can fail to be written at this point.
  if (!output.close()) output.failWrite(writeWhere, "Cannot close file");
}

void ImageWriter::writeTIFF(TIFF* tif, const Image& image) {
  // libtiff needs the layout tags before the first scanline and refuses to change them afterwards;
  // palette and calibration may still follow the pixels, as they only enter the directory.
  writeTIFFHeader(tif, image.getHeader());
  writeTIFFPixels(tif, image);
  if (image.isIndexed()) writeTIFFColormap(tif, image.getHeader());
  writeTiffCalibration(tif, image.getHeader());
}

void ImageWriter::writeTIFFHeader(TIFF* tif, const ImageHeader& header) {
  const int depth = header.getDepth();
  const bool colour = depth == 24 || depth == 32;
  // A palette counts only at depth 8; a 16-bit image with one is still written as grey.
  const uint16_t photometric = colour                               ? PHOTOMETRIC_RGB
                               : header.hasColormap() && depth == 8 ? PHOTOMETRIC_PALETTE
                                                                    : PHOTOMETRIC_MINISBLACK;
  setField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  // Depth 24 gives 3 samples of 8 bits, depth 32 gives 4, and depth 16 a single sample of 16 bits.
  setField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(colour ? depth / 8 : 1));
  setField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(depth == 16 ? 16 : 8));
  setField(tif, TIFFTAG_IMAGELENGTH, uint32_t(header.getHeight()));
  setField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(header.getWidth()));
  setField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  // The fourth byte is declared, without a meaning, so that other readers take it in.
  const uint16_t extra = EXTRASAMPLE_UNSPECIFIED;
  if (depth == 32) setField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
}

void ImageWriter::writeTIFFPixels(TIFF* tif, const Image& image) {
  // Uncompressed rows in the machine's byte order are copied, not altered, by libtiff.
  auto* const* rows = const_cast<unsigned char* const*>(image.getPixels());
  for (int r = 0; r < image.getHeight(); ++r)
    if (TIFFWriteScanline(tif, rows[r], uint32_t(r), 0) < 0) failWrite(tif, "Cannot write TIFF scanline");
}

void ImageWriter::writeTIFFColormap(TIFF* tif, const ImageHeader& header) {
  const Colormap& palette = *header.getColormap();
  const int n = palette.getSize() < 256 ? palette.getSize() : 256;
  // Three runs of 256 entries, red from 0, green from 256 and blue from 512; entries from n on
  // stay 0.
  std::vector<uint16_t> levels(3 * 256, 0);
  for (int i = 0; i < n; ++i) {
    // TIFF palettes hold 16-bit levels: 200 becomes 51200, whose high byte is 200 again.
    levels[i] = uint16_t(palette.getRed()[i] * 256);
    levels[256 + i] = uint16_t(palette.getGreen()[i] * 256);
    levels[512 + i] = uint16_t(palette.getBlue()[i] * 256);
  }
  setField(tif, TIFFTAG_COLORMAP, levels.data(), levels.data() + 256, levels.data() + 512);
}

void ImageWriter::writeTiffCalibration(TIFF* tif, const ImageHeader& header) {
  const PixelCalibration& calibration = header.getPixelCalibration();
  // A resolution is pixels per unit, the inverse of the pixel size: a width of 0.5 gives 2.
  setField(tif, TIFFTAG_XRESOLUTION, 1.0 / calibration.getPixelWidth());
  setField(tif, TIFFTAG_YRESOLUTION, 1.0 / calibration.getPixelHeight());
  // The scale is a power of ten of the metre, so -2 is the centimetre, which TIFF can name itself
  // without a description.
  if (calibration.getLengthUnit().getScale() == -2) {
    setField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_CENTIMETER));
    return;
  }
  setField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_NONE));
  const std::string description = "unit=" + calibration.getLengthUnit().symbol();
  setField(tif, TIFFTAG_IMAGEDESCRIPTION, description.c_str());
}
