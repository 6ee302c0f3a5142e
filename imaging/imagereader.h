// The one reader of image files and image sources. Recognises a file by its first bytes (TIFF,
// LSM, and IMG: "0000" and the suffix "img" or "IMG"), fills an ImageHeader and reads the
// pixels into an Image scanline by scanline, reporting start, one step per row and finished or
// canceled (always with an empty text). Once canceled, a reader stays canceled.
//
// TIFF: 8 or 16 bits per sample, 1, 3 or 4 samples per pixel (contiguous), at most 2^20 per
// side and 2^30 pixels; rows are taken as stored, without photometric conversion. The
// calibration comes from the resolutions; an absent ResolutionUnit means "no unit", as in
// the files this system writes, and then a description key "unit=" names the unit and, for a
// file of several pages, "spacing=" the Z size. libtiff's warnings are dropped for the
// reader's own handles only; libtiff's process-wide handlers are never changed.
#pragma once

#include <string>

#include "core/progresssubject.h"
#include "imaging/image.h"

typedef struct tiff TIFF;
class ImageMosaic;
class ImageSource;
class ImageSourceFile;
class ImageSourceFileMosaic;
class ImageSourceLSMStackPlane;
class ImageSourceTiffStackPlane;
class ImageSourceVoxelMatrixFilePlane;
class ImageSourceVoxelMatrixPlane;

class ImageReader : public virtual ProgressSubject {
 public:
  ImageReader() = default;
  ~ImageReader() override = default;

  // Recognises the file and fills the header; FileReadError when it cannot be opened,
  // FileFormatError when it is no image file this reader accepts.
  void read(ImageHeader& header, const std::string& name);
  // The header, then the image sized from it and its pixels. Errors get the call
  // "void ImageReader::read(...)" on their trail.
  void read(Image& image, const std::string& name);

  // By the source's kind; UsageError for a kind this build does not read.
  void read(Image& image, const ImageSource& source);
  // As the file by name: the header is read again.
  void read(Image& image, const ImageSourceFile& source);
  // The indexes of the page, without palette or calibration. RangeError for a page outside
  // the file, FileFormatError when the page cannot be selected or differs from the first.
  void read(Image& image, const ImageSourceTiffStackPlane& source);
  // The tiles pasted at their places, without notifications of its own; a one-by-one grid with
  // its tile is read as that file (an error then gets the call
  // "void ImageReader::read(Image&, const ImageMosaic&)"). Stops once canceled.
  void read(Image& image, const ImageMosaic& mosaic);
  // The tiles pasted at their places between its own start and end; stops once canceled.
  void read(Image& image, const ImageSourceFileMosaic& source);
  // The plane as a 16-bit image with its calibration; RangeError for a plane outside the
  // matrix, UsageError without a matrix.
  void read(Image& image, const ImageSourceVoxelMatrixPlane& source);
  // The plane of the file as an 8-bit image, only that plane read; RangeError for a plane
  // outside the volume.
  void read(Image& image, const ImageSourceVoxelMatrixFilePlane& source);
  // One channel of one plane, without palette or calibration. RangeError for a plane or channel
  // outside the header, FileFormatError for a directory that differs from the header, lacks
  // the channel or holds the channels contiguously.
  void read(Image& image, const ImageSourceLSMStackPlane& source);

  // The steps of TIFF and IMG reading, on a handle opened for reading.
  void readTiffHeader(ImageHeader& header, TIFF* tif);
  void readTiffCalibration(ImageHeader& header, TIFF* tif);
  void readTiffColormap(ImageHeader& header, TIFF* tif);
  int readTiffNumPlanes(TIFF* tif);
  // Into the sized image; FileReadError when a scanline cannot be read.
  void readTiffPixels(Image& image, TIFF* tif);
  // FileReadError when the file cannot be read or is short.
  void readImgPixels(Image& image, const std::string& name);

  // The steps of LSM reading. The header: sizes, depth per channel, directory count, channels
  // and voxel sizes in micrometres from the information block of tag 34412, which must hold
  // its 64 bytes, sizes within the image limits and at least one channel (FileFormatError);
  // a depth other than 8 or 16 is refused after the header is filled.
  void readLSMHeader(ImageHeader& header, TIFF* tif);
  void readLSMColormap(ImageHeader& header, TIFF* tif);
  // One sample of the current directory into the sized image; FileReadError when a scanline
  // cannot be read.
  void readLSMPixels(Image& image, TIFF* tif, int sample);

 private:
  // Whether the current directory holds the LSM information block (tag 34412); magic tells
  // whether the block begins with the word of an LSM file.
  static bool hasLSMTag(TIFF* tif, bool& magic);
  // The rows of the sized image from the given sample of the current directory, one
  // notification per row, until done or canceled; FileFormatError when libtiff's scanline is
  // shorter than a row, FileReadError when one cannot be read. kind names the format in messages.
  void readScanlines(Image& image, TIFF* tif, int sample, const char* where, const std::string& kind);
  // Ends a row loop with the matching notification.
  void notifyEnd();
};
