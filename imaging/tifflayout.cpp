/*
 * Reads the layout tags of a handle's current directory and compares two layouts, so that pages
 * can be checked for the same shape.
 */
#include "imaging/tifflayout.h"

#include <tiffio.h>

TiffLayout::TiffLayout(TIFF* tif)
    : width(0), length(0), bits(0), samples(1), photometric(PHOTOMETRIC_MINISBLACK),
      planar(PLANARCONFIG_CONTIG) {
  // TIFFGetField() leaves its target untouched when the tag is absent, so the initial values above
  // stand.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
}

bool TiffLayout::operator==(const TiffLayout& other) const {
  return width == other.width && length == other.length && bits == other.bits &&
         samples == other.samples && planar == other.planar;
}
