// Vector<double> against the same loop over std::vector and against Eigen's VectorXd, on the
// same inputs: scalar product, squared distance and element-wise addition.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <vector>

#include "bench/linalg/randominputs.h"
#include "linalg/qavelvector.h"

namespace {

// One pair of operands held in three representations. The fixed seeds 1 and 2 give each benchmark
// of a given size the same numbers, and building them in the constructor keeps that work out of
// the timed loops.
struct Inputs {
  explicit Inputs(int n)
      : a(randomValues<double>(n, 1)),
        b(randomValues<double>(n, 2)),
        ours(a),
        oursOther(b),
        eigen(Eigen::Map<const Eigen::VectorXd>(a.data(), n)),
        eigenOther(Eigen::Map<const Eigen::VectorXd>(b.data(), n)) {}
  // Members are initialised in declaration order, and the others are built from a and b, so these
  // two must stay first.
  std::vector<double> a, b;
  Vector<double> ours, oursOther;
  Eigen::VectorXd eigen, eigenOther;
};

void dotOurs(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(in.ours.scalarProduct(in.oursOther));
}

void dotStd(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    // The terms are added strictly from left to right; a compiler may regroup a floating-point sum
    // only when relaxed math is enabled.
    for (std::size_t i = 0; i < in.a.size(); ++i) sum += in.a[i] * in.b[i];
    benchmark::DoNotOptimize(sum);
  }
}

void dotEigen(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(in.eigen.dot(in.eigenOther));
}

void sdistanceOurs(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(in.ours.sdistance(in.oursOther));
}

void sdistanceStd(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < in.a.size(); ++i) {
      // The operand order follows the Eigen version; squaring removes the sign in any case.
      double d = in.b[i] - in.a[i];
      sum += d * d;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void sdistanceEigen(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  // The difference is an unevaluated expression that squaredNorm reads element by element, so no
  // temporary vector is created.
  for (auto _ : state) benchmark::DoNotOptimize((in.eigenOther - in.eigen).squaredNorm());
}

void addOurs(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) {
    // The sum is constructed anew in each pass, so its allocation is measured here and in the two
    // versions below.
    Vector<double> sum = in.ours + in.oursOther;
    benchmark::DoNotOptimize(sum.data());
  }
}

void addStd(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) {
    // This constructor also writes zeros to the elements before the loop fills them.
    std::vector<double> sum(in.a.size());
    for (std::size_t i = 0; i < in.a.size(); ++i) sum[i] = in.a[i] + in.b[i];
    benchmark::DoNotOptimize(sum.data());
  }
}

void addEigen(benchmark::State& state) {
  Inputs in(int(state.range(0)));
  for (auto _ : state) {
    // Naming the type VectorXd forces the addition; auto would keep only an expression.
    Eigen::VectorXd sum = in.eigen + in.eigenOther;
    benchmark::DoNotOptimize(sum.data());
  }
}

// Registers nine functions at two sizes, 18 runs in total. Length 3 shows mostly the fixed cost
// per call, length 4000 the cost per element.
void registerAll() {
  struct Entry {
    const char* name;
    void (*function)(benchmark::State&);
  };
  const Entry entries[] = {
      {"BM_Dot/ours", dotOurs},           {"BM_Dot/std", dotStd},
      {"BM_Dot/eigen", dotEigen},         {"BM_SDistance/ours", sdistanceOurs},
      {"BM_SDistance/std", sdistanceStd}, {"BM_SDistance/eigen", sdistanceEigen},
      {"BM_Add/ours", addOurs},           {"BM_Add/std", addStd},
      {"BM_Add/eigen", addEigen},
  };
  for (const Entry& e : entries)
    benchmark::RegisterBenchmark(e.name, e.function)->Arg(3)->Arg(4000);
}

// Initialising this constant runs registerAll before main, so the entries exist when the library
// collects its benchmarks. The comma operator discards the void call and yields true.
const bool registered = (registerAll(), true);

}  // namespace
