// Data tables: filling and saving a 10,000 x 20 table, against writing the same cells through
// an output stream. Fourier transforms: the float transform of 4096 points, planned per call,
// against FFTW with one plan reused.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "linalg/dataset.h"
#include "linalg/fouriertransform.h"

namespace {

// The save benchmarks share this one path, so they must not run at the same time; each removes the
// file after its timed loop.
const std::string tableFile = "/tmp/bench_tables_dataset.txt";
constexpr int columnCount = 20;

std::vector<std::string> columnNames() {
  std::vector<std::string> names;
  for (int c = 0; c < columnCount; ++c) names.push_back("column" + std::to_string(c));
  return names;
}

// Row r: a text cell, then int and float cells in turn.
void fillTable(DataSet& table, int rows, const std::vector<std::string>& names) {
  for (int r = 0; r < rows; ++r) {
    // The text cells repeat with a period of 97 rows, so row 100 holds "leaf3".
    table.setValue<std::string>(names[0], r, "leaf" + std::to_string(r % 97));
    // Starting at 1 skips the text column and avoids dividing by zero. Odd columns are int and
    // even ones float: row 10 holds 30 in column 3 and 2.5 in column 4. The argument's type
    // selects the cell type, and the stream version must read the cells back with the same types.
    for (int c = 1; c < columnCount; ++c)
      if (c % 2)
        table.setValue(names[c], r, r * c);
      else
        table.setValue(names[c], r, float(r) / float(c));
  }
}

void BM_DataSetFillSave_ours(benchmark::State& state) {
  const int rows = int(state.range(0));
  const std::vector<std::string> names = columnNames();
  for (auto _ : state) {
    // A new table in each pass makes the time cover creation, filling, saving and destruction.
    DataSet table;
    fillTable(table, rows, names);
    table.save(tableFile, true);
  }
  // Items are cells, 200,000 per pass for 10,000 rows.
  state.SetItemsProcessed(state.iterations() * rows * columnCount);
  std::remove(tableFile.c_str());
}
BENCHMARK(BM_DataSetFillSave_ours)->Name("BM_DataSetFillSave/ours")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DataSetFill_ours(benchmark::State& state) {
  const int rows = int(state.range(0));
  const std::vector<std::string> names = columnNames();
  for (auto _ : state) {
    DataSet table;
    fillTable(table, rows, names);
    // Using the row count keeps the filled table observable without adding the cost of a save.
    benchmark::DoNotOptimize(table.numRows());
  }
}
BENCHMARK(BM_DataSetFill_ours)->Name("BM_DataSetFill/ours")->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DataSetSave_ours(benchmark::State& state) {
  const int rows = int(state.range(0));
  DataSet table;
  // Filled once before timing, so the loop measures saving alone.
  fillTable(table, rows, columnNames());
  for (auto _ : state) table.save(tableFile, true);
  std::remove(tableFile.c_str());
}
BENCHMARK(BM_DataSetSave_ours)->Name("BM_DataSetSave/ours")->Arg(10000)->Unit(benchmark::kMillisecond);

// The same cells through std::ostream formatting (showpoint, default precision).
void BM_DataSetSave_stream(benchmark::State& state) {
  const int rows = int(state.range(0));
  DataSet table;
  fillTable(table, rows, columnNames());
  // The parity of c decides the type read below, so this relies on the names coming in the order
  // in which fillTable added the columns.
  const std::vector<std::string>& names = table.variableNames();
  for (auto _ : state) {
    // The stream is opened and destroyed within the pass, so flushing and closing count towards
    // the time.
    std::ofstream file(tableFile, std::ios_base::trunc);
    // With showpoint and six significant digits, 2.5 is written as 2.50000.
    file.setf(std::ios_base::showpoint);
    for (int c = 0; c < columnCount; ++c) file << names[c] << (c + 1 < columnCount ? '\t' : '\n');
    for (int r = 0; r < rows; ++r) {
      file << table.getValue<std::string>(names[0], r);
      for (int c = 1; c < columnCount; ++c) {
        file << '\t';
        if (c % 2)
          file << table.getValue<int>(names[c], r);
        else
          file << double(table.getValue<float>(names[c], r));
      }
      file << '\n';
    }
  }
  std::remove(tableFile.c_str());
}
BENCHMARK(BM_DataSetSave_stream)->Name("BM_DataSetSave/stream")->Arg(10000)->Unit(benchmark::kMillisecond);

void signal(int n, std::vector<float>& re, std::vector<float>& im) {
  re.resize(n);
  im.resize(n);
  // Both parts are fixed functions of k, so both transforms see the same samples; k = 100 gives
  // sin(1) and cos(3).
  for (int k = 0; k < n; ++k) {
    re[k] = std::sin(0.01f * float(k));
    im[k] = std::cos(0.03f * float(k));
  }
}

void BM_Fft_ours(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<float> re0, im0;
  signal(n, re0, im0);
  Vector<float> re(n), im(n);
  const FourierTransform<float> fourier;
  for (auto _ : state) {
    // The transform overwrites re and im, so each pass restores them first; otherwise it would
    // transform the previous output. The copying is timed.
    std::copy(re0.begin(), re0.end(), re.data());
    std::copy(im0.begin(), im0.end(), im.data());
    fourier.computeForward(re, im);
    benchmark::DoNotOptimize(re.data());
  }
}
BENCHMARK(BM_Fft_ours)->Name("BM_FftFloat/ours")->Arg(4096);

// Raw FFTW: one plan and buffer for every run; the split parts are copied in and out alike.
void BM_Fft_fftw(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<float> re0, im0;
  signal(n, re0, im0);
  std::vector<float> re(n), im(n);
  fftwf_complex* buffer = fftwf_alloc_complex(n);
  // The plan is in place and tied to this buffer. FFTW_ESTIMATE chooses it without trial runs, and
  // planning stays outside the timed loop.
  fftwf_plan plan = fftwf_plan_dft_1d(n, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : state) {
    // FFTW wants interleaved real and imaginary parts, so the separate arrays are packed here and
    // unpacked after the transform.
    for (int k = 0; k < n; ++k) {
      buffer[k][0] = re0[k];
      buffer[k][1] = im0[k];
    }
    fftwf_execute(plan);
    for (int k = 0; k < n; ++k) {
      re[k] = buffer[k][0];
      im[k] = buffer[k][1];
    }
    benchmark::DoNotOptimize(re.data());
  }
  // The plan refers to the buffer and is destroyed first. Memory from fftwf_alloc_complex must go
  // back through fftwf_free.
  fftwf_destroy_plan(plan);
  fftwf_free(buffer);
}
BENCHMARK(BM_Fft_fftw)->Name("BM_FftFloat/fftw_reused_plan")->Arg(4096);

}  // namespace
