// The layout of the current directory of a libtiff handle: its sizes, bits and samples per
// pixel, photometric interpretation and planar configuration. Absent fields read as libtiff
// defaults them; an absent size or photometric interpretation as 0 and minimum-is-black.
#pragma once

#include <cstdint>

typedef struct tiff TIFF;

struct TiffLayout {
  explicit TiffLayout(TIFF* tif);
  int depth() const { return bits * samples; }
  // Sizes, bits, samples and planar configuration alike.
  bool operator==(const TiffLayout& other) const;

  uint32_t width, length;
  uint16_t bits, samples, photometric, planar;
};
