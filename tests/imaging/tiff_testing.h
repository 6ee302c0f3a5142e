// Small TIFF files made with libtiff for the reader and writer tests, and reading back the
// tags of a written file.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One page; unset fields are not written.
struct TiffPage {
  // The defaults describe a valid grey page of 3 x 2 bytes, so a test sets just the fields it
  // cares about.
  uint32_t width = 3;
  uint32_t height = 2;
  uint16_t bits = 8;
  uint16_t samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t planar = PLANARCONFIG_CONTIG;
  // Rows of the page, height x scanline bytes; a pattern when empty.
  std::vector<uint8_t> pixels;
  // 3 x 2^bits levels: red, green, blue.
  std::vector<uint16_t> colormap;
  std::optional<uint16_t> resolutionUnit;
  std::optional<float> xResolution;
  std::optional<float> yResolution;
  std::optional<std::string> description;
  // The private LSM tag, as bytes.
  std::vector<uint8_t> lsmBlock;
  // A private tag that libtiff does not know (it warns when reading it).
  bool unknownTag = false;

  // Bytes of one row over all samples, rounded up to a whole byte: 3 pixels of 1 bit take (3 + 7)
  // / 8 = 1 byte, and 3 RGB pixels of 16 bits take 18. For separate planes it still counts all of
  // them together.
  size_t scanline() const { return (size_t(width) * samples * bits + 7) / 8; }
};

// Bytes run 3, 10, 17 and so on, wrapping at 256, so index 37 gives 262 - 256 = 6. Neighbouring
// bytes differ, which exposes shifted or swapped samples.
inline std::vector<uint8_t> patternOf(const TiffPage& page) {
  std::vector<uint8_t> bytes(page.scanline() * page.height);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  return bytes;
}

// Creates or replaces the file and writes one directory per page, throwing if it cannot be
// created. Caller-supplied pixels must hold height * scanline() bytes, because the copy below does
// not check their length.
inline void writeTiff(const std::string& path, const std::vector<TiffPage>& pages) {
  static const TIFFFieldInfo privateTags[] = {
      {34412, -1, -1, TIFF_BYTE, FIELD_CUSTOM, 1, 1, const_cast<char*>("LsmInfo")},
      {40001, 1, 1, TIFF_LONG, FIELD_CUSTOM, 1, 0, const_cast<char*>("Private")}};
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot create " + path);
  // libtiff rejects tags it has no definition for, so these are registered before they are set.
  // The first takes a count and a pointer, the second a single value, and the TIFFSetField calls
  // below must match that.
  TIFFMergeFieldInfo(tif, privateTags, 2);
  for (const TiffPage& page : pages) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, page.planar);
    const uint16_t extra = EXTRASAMPLE_UNSPECIFIED;
    // Grey uses one sample and RGB three, so a page of 2 or 4 samples carries one more than its
    // photometric meaning explains. That one is declared as an extra sample.
    if (page.samples == 2 || page.samples == 4) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    if (pages.size() > 1) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    if (!page.colormap.empty()) {
      // The three colours lie one after another. For 8 bits, 768 entries give n = 256 and the
      // pointers start at 0, 256 and 512. libtiff reads 2^bits levels from each, so a shorter map
      // would be overrun.
      const size_t n = page.colormap.size() / 3;
      TIFFSetField(tif, TIFFTAG_COLORMAP, page.colormap.data(), page.colormap.data() + n,
                   page.colormap.data() + 2 * n);
    }
    if (page.resolutionUnit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, *page.resolutionUnit);
    if (page.xResolution) TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(*page.xResolution));
    if (page.yResolution) TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(*page.yResolution));
    if (page.description) TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, page.description->c_str());
    if (!page.lsmBlock.empty())
      TIFFSetField(tif, 34412, uint32_t(page.lsmBlock.size()), page.lsmBlock.data());
    if (page.unknownTag) TIFFSetField(tif, 40001, uint32_t(7));
    const std::vector<uint8_t> pixels = page.pixels.empty() ? patternOf(page) : page.pixels;
    std::vector<uint8_t> line(page.scanline());
    const int planes = page.planar == PLANARCONFIG_SEPARATE ? page.samples : 1;
    // With separate planes each stored row holds the planes side by side. For 4 pixels of three
    // 8-bit samples, scanline() is 12 and planeLine 4, so plane 1 of row 2 starts at byte 2 * 12 +
    // 4 = 28.
    const size_t planeLine =
        page.planar == PLANARCONFIG_SEPARATE ? page.scanline() / page.samples : page.scanline();
    for (int s = 0; s < planes; ++s)
      for (uint32_t r = 0; r < page.height; ++r) {
        std::copy_n(pixels.data() + r * page.scanline() + s * planeLine, planeLine, line.data());
        TIFFWriteScanline(tif, line.data(), r, uint16_t(s));
      }
    // Ends this page and begins an empty directory, so tags of one page do not carry over to the
    // next.
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

inline void writeTiff(const std::string& path, const TiffPage& page) {
  writeTiff(path, std::vector<TiffPage>{page});
}

// The tags of the first page of a file, as libtiff reads them.
struct TiffTags {
  // Reads everything while the file is open and keeps copies, so the object outlives the handle.
  // Tags that are absent leave the zero initialisers in place.
  explicit TiffTags(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) throw std::runtime_error("cannot open " + path);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    hasUnit = TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &resolutionUnit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yResolution);
    char* text = nullptr;
    // The text belongs to libtiff and goes away with the handle, so it is copied here. The same
    // holds for the colour arrays below.
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text)) description = text;
    uint16_t *r, *g, *b;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
      // The length of the colour arrays follows from the bit depth, which must have been read
      // already: 8 bits give 256 levels per colour and 768 entries in all.
      const size_t n = size_t(1) << bits;
      colormap.assign(r, r + n);
      colormap.insert(colormap.end(), g, g + n);
      colormap.insert(colormap.end(), b, b + n);
    }
    pages = TIFFNumberOfDirectories(tif);
    std::vector<uint8_t> line(TIFFScanlineSize(tif));
    for (uint32_t row = 0; row < height; ++row) {
      // Rows are appended without gaps, so row r starts at r times the scanline size. Sample index
      // 0 means that a file with separate planes yields its first plane only.
      TIFFReadScanline(tif, line.data(), row, 0);
      pixels.insert(pixels.end(), line.begin(), line.end());
    }
    TIFFClose(tif);
  }

  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, resolutionUnit = 0;
  bool hasUnit = false;
  float xResolution = 0, yResolution = 0;
  std::optional<std::string> description;
  std::vector<uint16_t> colormap;
  tdir_t pages = 0;
  std::vector<uint8_t> pixels;
};
