// Volumes on disk: a 100 x 1000 x 1000 float voxel file saved and loaded beside plain
// fwrite / fread of the same bytes; a 200-page 8-bit TIFF stack loaded into a float volume
// beside a libtiff loop that opens the file once and steps through its directories; one plane of
// a 2 GB voxel file read through a file-plane source beside reading the plane's bytes at its
// offset (and the reading and the conversion each alone). Files live in a scratch directory
// under /tmp, removed at the end.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/imagereader.h"
#include "imaging/imagesourcevoxelmatrixfileplane.h"
#include "imaging/voxelmatrix.h"

namespace {

constexpr int rows = 1000, columns = 1000, planes = 100;
constexpr int pageSide = 512, pages = 200;
constexpr int bigPlanes = 500;  // 500 x 1000 x 1000 floats: 2 GB
constexpr int header = 48;

// Removed with its files when the program ends.
const std::string& scratch() {
  static const struct Scratch {
    Scratch() {
      std::string pattern = (std::filesystem::temp_directory_path() / "vellora-bench-XXXXXX").string();
      path = mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
  } dir;
  return dir.path;
}

VoxelMatrix<float> volume(int r, int c, int p) {
  VoxelMatrix<float> m(r, c, p);
  for (int k = 0; k < p; ++k)
    for (int i = 0; i < r; ++i)
      for (int j = 0; j < c; ++j) m(i, j, k) = float((i * 7 + j * 3 + k) % 251);
  return m;
}

std::vector<float> flat(int r, int c, int p) {
  std::vector<float> v(std::size_t(r) * c * p);
  for (std::size_t n = 0; n < v.size(); ++n) v[n] = float(n % 251);
  return v;
}

void BM_VoxelFileSave_ours(benchmark::State& state) {
  const VoxelMatrix<float> m = volume(rows, columns, planes);
  const std::string name = scratch() + "/save.vm";
  for (auto _ : state) m.save(name, true);
  state.SetBytesProcessed(int64_t(state.iterations()) * rows * columns * planes * 4);
}

void BM_VoxelFileSave_fwrite(benchmark::State& state) {
  const std::vector<float> v = flat(rows, columns, planes);
  const std::string name = scratch() + "/save.raw";
  const int32_t words[12] = {0, 0, 0, 1, 5, rows, columns, planes, 0, 0, 0, 0};
  for (auto _ : state) {
    FILE* file = std::fopen(name.c_str(), "wb");
    std::fwrite(words, 4, 12, file);
    std::fwrite(v.data(), sizeof(float), v.size(), file);
    std::fclose(file);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * rows * columns * planes * 4);
}

void BM_VoxelFileLoad_ours(benchmark::State& state) {
  const std::string name = scratch() + "/load.vm";
  volume(rows, columns, planes).save(name, true);
  VoxelMatrix<float> m;
  for (auto _ : state) {
    m.load(name);
    benchmark::DoNotOptimize(m(0, 0, 0));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * rows * columns * planes * 4);
}

void BM_VoxelFileLoad_fread(benchmark::State& state) {
  const std::string name = scratch() + "/load.vm";
  volume(rows, columns, planes).save(name, true);
  std::vector<float> v(std::size_t(rows) * columns * planes);
  for (auto _ : state) {
    FILE* file = std::fopen(name.c_str(), "rb");
    int32_t words[12];
    if (std::fread(words, 4, 12, file) != 12 || std::fread(v.data(), sizeof(float), v.size(), file) != v.size())
      state.SkipWithError("short read");
    std::fclose(file);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * rows * columns * planes * 4);
}

const std::string& stackFile() {
  static const std::string name = [] {
    const std::string path = scratch() + "/stack.tif";
    volume(pageSide, pageSide, pages).saveAsTiff(path, false, true);
    return path;
  }();
  return name;
}

void BM_TiffStackLoad_ours(benchmark::State& state) {
  VoxelMatrix<float> m;
  for (auto _ : state) {
    m.loadTiffStackFile(stackFile());
    benchmark::DoNotOptimize(m(0, 0, 0));
  }
}

// The same float volume, contiguous, from scanlines read on one open handle.
void BM_TiffStackLoad_libtiff(benchmark::State& state) {
  std::vector<float> v(std::size_t(pageSide) * pageSide * pages);
  std::vector<uint8_t> line(pageSide);
  for (auto _ : state) {
    TIFF* tif = TIFFOpen(stackFile().c_str(), "r");
    float* out = v.data();
    do {
      for (uint32_t r = 0; r < uint32_t(pageSide); ++r, out += pageSide) {
        TIFFReadScanline(tif, line.data(), r, 0);
        for (int j = 0; j < pageSide; ++j) out[j] = float(line[j]);
      }
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    benchmark::DoNotOptimize(v.data());
  }
}

// A sparse file: the header, then 2 GB that the file system gives as zeros.
const std::string& bigFile() {
  static const std::string name = [] {
    const std::string path = scratch() + "/big.vm";
    const int32_t words[9] = {0, 0, 0, 1, 5, rows, columns, bigPlanes, 0};
    const float sizes[3] = {1, 1, 1};
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(words, 4, 9, file);
    std::fwrite(sizes, 4, 3, file);
    std::fclose(file);
    std::filesystem::resize_file(path, header + std::uintmax_t(rows) * columns * bigPlanes * 4);
    return path;
  }();
  return name;
}

void BM_VoxelFilePlane_ours(benchmark::State& state) {
  ImageSourceVoxelMatrixFilePlane source;
  source.setVoxelMatrixFilename(bigFile());
  source.setPlane(bigPlanes / 2);
  Image image;
  for (auto _ : state) {
    ImageReader().read(image, source);
    benchmark::DoNotOptimize(image.getData());
  }
}

// The reading alone, without the conversion to an 8-bit image.
void BM_VoxelFilePlane_loadPlane(benchmark::State& state) {
  for (auto _ : state) {
    const PixelMatrix<float> plane = VoxelMatrix<float>::loadPlane(bigFile(), bigPlanes / 2);
    benchmark::DoNotOptimize(plane[0].data());
  }
}

// The conversion alone, of the plane read once.
void BM_VoxelFilePlane_convert(benchmark::State& state) {
  const PixelMatrix<float> plane = VoxelMatrix<float>::loadPlane(bigFile(), bigPlanes / 2);
  Image image;
  for (auto _ : state) {
    plane.convertToImage(image, 8);
    benchmark::DoNotOptimize(image.getData());
  }
}

void BM_VoxelFilePlane_pread(benchmark::State& state) {
  std::vector<float> plane(std::size_t(rows) * columns);
  const long offset = header + long(bigPlanes / 2) * rows * columns * 4;
  for (auto _ : state) {
    FILE* file = std::fopen(bigFile().c_str(), "rb");
    std::fseek(file, offset, SEEK_SET);
    if (std::fread(plane.data(), sizeof(float), plane.size(), file) != plane.size()) state.SkipWithError("short read");
    std::fclose(file);
    benchmark::DoNotOptimize(plane.data());
  }
}

}  // namespace

BENCHMARK(BM_VoxelFileSave_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFileSave_fwrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFileLoad_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFileLoad_fread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffStackLoad_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffStackLoad_libtiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFilePlane_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFilePlane_loadPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFilePlane_convert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxelFilePlane_pread)->Unit(benchmark::kMillisecond);
