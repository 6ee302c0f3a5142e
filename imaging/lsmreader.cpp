// The LSM members of ImageReader: the header from the information block of tag 34412 of the
// first directory, and one channel of one plane read scanline by scanline.
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <iostream>

#include "core/fileformaterror.h"
#include "core/filereaderror.h"
#include "core/rangeerror.h"
#include "core/throwerror.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcelsmstackplane.h"
#include "imaging/tifffile.h"
#include "imaging/tifflayout.h"

namespace {

const char* const headerWhere = "void LSMReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* const planeWhere = "void ImageReader::read(Image&, const ImageSourceLSMStackPlane&)";
const char* const pixelsWhere = "void ImageReader::readLSMPixels(Image&, TIFF*, int)";
const uint32_t lsmTag = 34412;
// The fields read lie in the first 64 bytes of the block.
const uint64_t blockBytes = 64;

[[noreturn]] void refuse(TIFF* tif, const char* where, const std::string& what) {
  throwFileError<FileFormatError>(where, what, TIFFFileName(tif));
}

// The information block as libtiff holds it, with its length in bytes; false without one.
// libtiff gives an unknown tag with a count of 16 or 32 bits.
bool lsmBlock(TIFF* tif, const unsigned char*& block, uint64_t& bytes) {
  const TIFFField* field = TIFFFindField(tif, lsmTag, TIFF_ANY);
  if (!field || !TIFFFieldPassCount(field)) return false;
  void* data = nullptr;
  uint64_t count = 0;
  bool present;
  if (TIFFFieldSetGetCountSize(field) == 2) {
    uint16_t n = 0;
    present = TIFFGetField(tif, lsmTag, &n, &data);
    count = n;
  } else {
    uint32_t n = 0;
    present = TIFFGetField(tif, lsmTag, &n, &data);
    count = n;
  }
  block = static_cast<const unsigned char*>(data);
  bytes = block ? count * uint64_t(TIFFFieldSetGetSize(field)) : 0;
  return present;
}

uint32_t little32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t littleInt(const unsigned char* p) { return int32_t(little32(p)); }

double littleDouble(const unsigned char* p) {
  const uint64_t bits = uint64_t(little32(p)) | uint64_t(little32(p + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The first word of the information block of an LSM file.
bool isLsmMagic(uint32_t word) { return word == 0x0300494C || word == 0x0400494C; }

}  // namespace

bool ImageReader::hasLSMTag(TIFF* tif, bool& magic) {
  const unsigned char* block = nullptr;
  uint64_t bytes = 0;
  const bool present = lsmBlock(tif, block, bytes);
  magic = bytes >= 4 && isLsmMagic(little32(block));
  return present;
}

// The sizes are checked against the image limits before anything is filled; a depth other
// than 8 or 16 is refused after the header is filled.
void ImageReader::readLSMHeader(ImageHeader& header, TIFF* tif) {
  uint32_t subfileType = 0;
  uint16_t bits = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SUBFILETYPE, &subfileType);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  const unsigned char* block = nullptr;
  uint64_t bytes = 0;
  if (!lsmBlock(tif, block, bytes) || bytes < blockBytes) refuse(tif, headerWhere, "Truncated LSM information block");
  const uint32_t magic = little32(block);
  std::cout << "S32MagicNumber :" << magic << std::endl;
  if (!isLsmMagic(magic)) return;
  const int32_t width = littleInt(block + 8), height = littleInt(block + 12);
  const int32_t depthZ = littleInt(block + 16), channels = littleInt(block + 20);
  if (width <= 0 || height <= 0 || !Image::isValidSize(width, height))
    refuse(tif, headerWhere, "Invalid image size");
  if (channels <= 0 || channels > UINT16_MAX) refuse(tif, headerWhere, "Invalid LSM channel count");
  const int directories = int(uint16_t(TIFFNumberOfDirectories(tif)));
  header.setHeight(height);
  header.setWidth(width);
  header.setDepth(bits);
  header.setPlanes(directories);
  header.setChannels(channels);
  header.setNewSubFileType(int(subfileType));
  const double sizeX = littleDouble(block + 40) * 1e6, sizeY = littleDouble(block + 48) * 1e6;
  header.setVoxelSizeX(float(sizeX));
  header.setVoxelSizeY(float(sizeY));
  header.setVoxelSizeZ(depthZ > 1 && directories > 1 ? float(littleDouble(block + 56) * 1e6) : 1.0f);
  PixelCalibration calibration;
  LengthUnit micrometre;
  micrometre.setScale(-6);
  calibration.setLengthUnit(micrometre);
  calibration.setPixelWidth(float(sizeX));
  calibration.setPixelHeight(float(sizeY));
  calibration.compute();
  header.setPixelCalibration(calibration);
  if (bits != 8 && bits != 16)
    refuse(tif, headerWhere, "Cannot read TIFF with " + std::to_string(bits) + " bits per sample");
}

void ImageReader::readLSMColormap(ImageHeader& header, TIFF* tif) { readTiffColormap(header, tif); }

void ImageReader::readLSMPixels(Image& image, TIFF* tif, int sample) {
  const int depth = image.getDepth();
  if (depth == 24 || depth == 32) return readTiffPixels(image, tif);
  notifyStarted("");
  if (depth == 8 || depth == 16) readScanlines(image, tif, sample, pixelsWhere, "LSM");
  notifyEnd();
}

// Real files put a thumbnail directory after each plane: a directory whose size or layout
// differs from the header is refused, and so is a channel the directory does not hold.
void ImageReader::read(Image& image, const ImageSourceLSMStackPlane& source) {
  const int plane = source.getPlane(), frame = source.getFrame();
  if (plane < 0 || plane >= source.getNumImages()) throwError<RangeError>(planeWhere, "LSM plane index out of range");
  if (frame < 0 || frame >= source.getChannel()) throwError<RangeError>(planeWhere, "LSM channel index out of range");
  notifyStarted("");
  image.init(source.getSize2(), source.getSize1(), source.getDepth());
  const std::string& name = source.getLsmStackFilename();
  const TiffFile file(name, TiffFile::Read);
  TIFF* tif = file.handle();
  if (!tif) throwFileError<FileReadError>(planeWhere, "Cannot open file for reading", name);
  if (!TIFFSetDirectory(tif, tdir_t(uint16_t(plane))))
    refuse(tif, planeWhere, "Cannot select LSM plane " + std::to_string(plane));
  const TiffLayout page(tif);
  if (int64_t(page.width) != image.getWidth() || int64_t(page.length) != image.getHeight() ||
      page.bits != image.getDepth())
    refuse(tif, planeWhere, "LSM plane " + std::to_string(plane) + " differs from the header");
  if (frame >= page.samples) refuse(tif, planeWhere, "LSM plane " + std::to_string(plane) + " lacks the channel");
  if (page.samples > 1 && page.planar != PLANARCONFIG_SEPARATE)
    refuse(tif, planeWhere, "Cannot read LSM planes with contiguous channels");
  readLSMPixels(image, tif, frame);
  notifyEnd();
}
