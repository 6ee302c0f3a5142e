// Writing and reading a 4000 x 3000 RGB photograph as an uncompressed TIFF file, beside a plain
// libtiff scanline loop over the same pixels. The files live in /dev/shm when it exists, so
// that the figures are those of the code rather than of the disk.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagewriter.h"

namespace {

const int width = 4000;
const int height = 3000;

std::string scratchFile(const char* name) {
  const std::string directory = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  return directory + "vellora-bench-" + std::to_string(getpid()) + "-" + name;
}

const Image& photograph() {
  static const Image image = [] {
    Image made(width, height, 24);
    for (size_t i = 0; i < made.dataLength(); ++i)
      made.getData()[i] = static_cast<unsigned char>(i * 31 + (i >> 12));
    return made;
  }();
  return image;
}

// The plain libtiff form of what the writer does: the same tags, one scanline per row.
void plainWrite(const std::string& path, const unsigned char* pixels) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 1.0);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 1.0);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
  for (int r = 0; r < height; ++r)
    TIFFWriteScanline(tif, const_cast<unsigned char*>(pixels) + size_t(r) * width * 3, uint32_t(r), 0);
  TIFFClose(tif);
}

// The plain libtiff read into one uninitialised block: one open, one scanline per row.
std::unique_ptr<unsigned char[]> plainRead(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  const size_t line = size_t(TIFFScanlineSize(tif));
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[line * h]);
  for (uint32_t r = 0; r < h; ++r) TIFFReadScanline(tif, pixels.get() + r * line, r, 0);
  TIFFClose(tif);
  return pixels;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height * 3);
}

void BM_TiffWrite_ours(benchmark::State& state) {
  const std::string path = scratchFile("ours-write.tif");
  for (auto _ : state) ImageWriter().write(photograph(), path, true);
  std::remove(path.c_str());
  setBytes(state);
}

void BM_TiffWrite_libtiff(benchmark::State& state) {
  const std::string path = scratchFile("plain-write.tif");
  for (auto _ : state) plainWrite(path, photograph().getData());
  std::remove(path.c_str());
  setBytes(state);
}

void BM_TiffRead_ours(benchmark::State& state) {
  const std::string path = scratchFile("ours-read.tif");
  ImageWriter().write(photograph(), path, true);
  for (auto _ : state) {
    Image image;
    ImageReader().read(image, path);
    benchmark::DoNotOptimize(image.getData());
  }
  std::remove(path.c_str());
  setBytes(state);
}

void BM_TiffRead_libtiff(benchmark::State& state) {
  const std::string path = scratchFile("plain-read.tif");
  ImageWriter().write(photograph(), path, true);
  for (auto _ : state) {
    const std::unique_ptr<unsigned char[]> pixels = plainRead(path);
    benchmark::DoNotOptimize(pixels.get());
  }
  std::remove(path.c_str());
  setBytes(state);
}

}  // namespace

BENCHMARK(BM_TiffWrite_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffWrite_libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead_libtiff)->Unit(benchmark::kMillisecond);
