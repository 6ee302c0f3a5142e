// The leaf measures and the normalisation on leaves the size of 12-megapixel photographs
// (4000 x 3000 pixels, blades 2,400 pixels long, outlines of about 6,500 pixels with six
// teeth a side): the two tables, and automatic bins and moving averages of blades cut at their
// primary sinuses, for ten leaves; items are leaves. There is no peer library for these modules.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "plugin/analysisleaf.h"
#include "plugin/normalizationprocess.h"
#include "stack/framework/zrnstack.h"
#include "stack/stackslice.h"
#include "tests/plugin/landmark_testing.h"

namespace {

// The application, offscreen, closing every message box the processes show.
QApplication& application() {
  // QApplication keeps a reference to argc and uses argv for its whole life, so all three are
  // static and outlast the call that builds it.
  static int argc = 1;
  static char name[] = "bench_plugin";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto made = std::make_unique<QApplication>(argc, argv);
    // A modal box runs its own event loop, in which this timer still fires; closing the box lets
    // the blocked call return, so a run goes on without a user. The application owns the timer.
    auto* closer = new QTimer(made.get());
    QObject::connect(closer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer->start(1);
    return made;
  }();
  return *app;
}

// A serrated leaf of blade length 2400 pixels scaled by `scale`, its outline in whole-pixel steps
// from the petiole's end, with its junctions, apex, sinuses and tips.
void placeLeaf(Stack& stack, int slice, double scale) {
  // Lengths derive from the blade length, so scale changes the whole shape: at scale 1 the
  // petiole's half width is 0.015 * 2400 = 36 pixels. The base stays at y = 2700 and the apex lies
  // above it, as y grows downwards.
  const double length = 2400 * scale, petiole = 0.015 * length;
  const int teeth = 6;
  auto halfWidth = [&](double t) {
    // Both powers make the second term vanish at t = 0 and t = 1, leaving the petiole's half width
    // at the base and at the apex.
    return petiole + 0.32 * length * std::pow(t, 0.65) * std::pow(1 - t, 1.15) / 0.52;
  };
  auto tooth = [&](double t) {
    if (t < 0.15 || t > 0.9) return 0.0;
    // The whole part of f counts teeth and its fraction is the position within one: t = 0.2125
    // gives f = 0.5, half of the full height of 0.03 * length. Each tooth rises linearly and drops
    // back at the next whole f.
    const double f = (t - 0.15) / 0.75 * teeth;
    return 0.03 * length * (f - std::floor(f));
  };
  std::vector<std::pair<double, double>> corners{{2000, 2900}};
  Points sinuses, tips;
  auto side = [&](double sign, bool up) {
    for (int k = 0; k <= 4000; ++k) {
      // The left side is walked from base to apex and the right side back down, so the corners
      // form one continuous loop from the petiole's end.
      const double t = (up ? k : 4000 - k) / 4000.0;
      const double x = 2000 + sign * (halfWidth(t) + tooth(t)), y = 2700 - t * length;
      corners.emplace_back(x, y);
      const double f = (t - 0.15) / 0.75 * teeth;
      // Neighbouring samples differ by 0.002 in f and the tolerance is half of that, 0.001, so one
      // sample matches each whole f from 0 to 6: seven sinuses a side. They are placed on the
      // blade without the tooth's height.
      if (t >= 0.15 && t <= 0.9 && std::fabs(f - std::round(f)) < 0.5 / 4000 * teeth / 0.75)
        sinuses.emplace_back(int(std::lround(2000 + sign * halfWidth(t))), int(std::lround(y)));
    }
  };
  side(-1, true);
  side(1, false);
  Points outline;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto [x0, y0] = corners[k];
    // The modulo joins the last corner to the first, which closes the outline.
    const auto [x1, y1] = corners[(k + 1) % corners.size()];
    // The longer axis sets the number of steps, so no step moves more than one pixel along either
    // axis before rounding.
    const int steps = int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    // The segment's end is left out because the next segment starts with it. The minimum of one
    // step keeps coinciding corners from dividing by zero.
    for (int s = 0; s < std::max(steps, 1); ++s) {
      const std::pair<int, int> p{int(std::lround(x0 + (x1 - x0) * s / std::max(steps, 1))),
                    int(std::lround(y0 + (y1 - y0) * s / std::max(steps, 1)))};
      // Samples lie closer together than pixels in places, so points that round to the same pixel
      // as the previous one are dropped.
      if (outline.empty() || outline.back() != p) outline.push_back(p);
    }
  }
  addLandmarkItem(stack, slice, "Contour", outline);
  addLandmarkItem(stack, slice, "Petiole",
                  {{int(2000 - petiole), 2700}, {int(2000 + petiole), 2700}});
  addLandmarkItem(stack, slice, "Apex", {{2000, int(2700 - length)}});
  addLandmarkItem(stack, slice, "Primary Sinus", sinuses);
  // Each tip is the midpoint of two consecutive sinuses, so 14 sinuses give 13 tips, one of them
  // from the pair on either side of the apex.
  for (std::size_t k = 0; k + 1 < sinuses.size(); ++k)
    tips.emplace_back((sinuses[k].first + sinuses[k + 1].first) / 2,
                      (sinuses[k].second + sinuses[k + 1].second) / 2);
  addLandmarkItem(stack, slice, "Primary Peak", tips);
}

// Builds a stack of leaves of graded size, one per slice, as input for both benchmarks.
std::unique_ptr<ZRNStack> leaves(int count) {
  auto stack = std::make_unique<ZRNStack>();
  stack->setName("leaves");
  for (int i = 0; i < count; ++i) {
    auto* slice = new StackSlice;
    slice->setName("leaf_" + std::to_string(i + 1));
    slice->setStack(stack.get());
    stack->addSlice(slice);
    // Scales run evenly from 0.8 to 1.2, so ten leaves have blades of 1920 to 2880 pixels. A
    // single leaf gets 0.8, the max avoiding a division by zero.
    placeLeaf(*stack, i, 0.8 + 0.4 * i / std::max(count - 1, 1));
  }
  return stack;
}

// The stack and the output folder are made before the loop and stay out of the timing;
// constructing and configuring the process counts. Each iteration writes to the same folder, which
// is removed on return.
void BM_LeafMeasures(benchmark::State& state) {
  application();
  const int count = int(state.range(0));
  const std::unique_ptr<ZRNStack> stack = leaves(count);
  QTemporaryDir folder;
  for (auto _ : state) {
    AnalysisLeaf process;
    process.setStack(*stack);
    process.setOutputPath(folder.path());
    process.setPrefix("bench");
    process.run();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LeafMeasures)->Name("BM_LeafMeasures/ours")->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Normalization(benchmark::State& state) {
  application();
  const int count = int(state.range(0));
  const std::unique_ptr<ZRNStack> stack = leaves(count);
  QTemporaryDir folder;
  NormalizationProcess::Settings settings;
  settings.sinuses = true;
  // The second benchmark argument carries the enum value, so one function times both methods with
  // otherwise equal settings.
  settings.method = ClassifyingMethod(state.range(1));
  settings.bins = 2;
  settings.averages = 5;
  settings.rank = 3;
  settings.outputPath = folder.path().toStdString();
  for (auto _ : state) {
    NormalizationProcess process;
    process.setStack(*stack);
    process.run(settings);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Normalization)
    ->Name("BM_Normalization/ours")
    ->Args({10, AutomaticBins})
    ->Args({10, MovingAverages})
    ->Unit(benchmark::kMillisecond);

}  // namespace
