// The conversion of a stack of 20 grey 4000 x 3000 TIFF slices into one float volume, beside a
// plain libtiff scanline loop filling the same volume from the same files. Argument 1: each run
// fills a new volume (as a contour extraction does), its first touch of every page included;
// argument 0: the volume of the last run is filled again. peak_MB is the process's resident
// high-water mark after the run: run one benchmark per process (--benchmark_filter) to read
// what each needs beside the volume.
#include "stack/stack.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/imagesourcefile.h"
#include "imaging/imagewriter.h"
#include "stack/stackslice.h"
#include "stack/stacktovolume.h"

namespace {

constexpr int numSlices = 20, width = 4000, height = 3000;
constexpr std::size_t planeSize = std::size_t(width) * height;

// The slice files, written once into a temporary folder that is removed at exit.
const std::vector<std::string>& sliceFiles() {
  static std::vector<std::string> files;
  static std::string folder;
  if (!files.empty()) return files;
  std::string pattern = (std::filesystem::temp_directory_path() / "stack_bench_XXXXXX").string();
  folder = std::string(mkdtemp(pattern.data())) + "/";
  std::atexit([] { std::filesystem::remove_all(folder); });
  Image image(width, height, 8);
  for (int i = 0; i < numSlices; ++i) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.getPixels()[y][x] = (unsigned char)(x ^ y ^ i);
    files.push_back(folder + "slice_" + std::to_string(i) + ".tif");
    ImageWriter().write(image, files.back(), true);
  }
  return files;
}

void reportMemory(benchmark::State& state) {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
  state.counters["volume_MB"] = double(numSlices * planeSize * sizeof(float)) / (1 << 20);
}

void BM_StackToVolume_ours(benchmark::State& state) {
  Stack stack;
  for (const std::string& file : sliceFiles()) {
    StackSlice* slice = new StackSlice;
    slice->setStack(&stack);
    ImageSourceFile source;
    source.setFilename(file);
    slice->setImageSource(source);
    stack.addSlice(slice);
  }
  const bool fresh = state.range(0) == 1;
  VoxelMatrix<float> reused;
  if (!fresh) stackToVolume(stack, reused, GrayContent);
  for (auto _ : state) {
    VoxelMatrix<float> volume;
    VoxelMatrix<float>& target = fresh ? volume : reused;
    stackToVolume(stack, target, GrayContent);
    benchmark::DoNotOptimize(target(1, 1, 1));
  }
  reportMemory(state);
}
BENCHMARK(BM_StackToVolume_ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void fillWithLibtiff(float* volume) {
  const std::vector<std::string>& files = sliceFiles();
  std::vector<unsigned char> row(width);
  for (int k = 0; k < numSlices; ++k) {
    TIFF* tif = TIFFOpen(files[k].c_str(), "r");
    float* plane = volume + k * planeSize;
    for (int y = 0; y < height; ++y) {
      TIFFReadScanline(tif, row.data(), uint32_t(y), 0);
      for (int x = 0; x < width; ++x) plane[std::size_t(y) * width + x] = row[x];
    }
    TIFFClose(tif);
  }
}

void BM_StackToVolume_libtiff(benchmark::State& state) {
  const bool fresh = state.range(0) == 1;
  std::unique_ptr<float[]> reused;
  if (!fresh) {
    reused.reset(new float[numSlices * planeSize]);
    fillWithLibtiff(reused.get());
  }
  for (auto _ : state) {
    std::unique_ptr<float[]> volume(fresh ? new float[numSlices * planeSize] : nullptr);
    float* target = fresh ? volume.get() : reused.get();
    fillWithLibtiff(target);
    benchmark::DoNotOptimize(target[1]);
  }
  reportMemory(state);
}
BENCHMARK(BM_StackToVolume_libtiff)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
