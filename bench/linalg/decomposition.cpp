// Decompositions side by side with Eigen on the same inputs: the small SVD and Jacobi
// eigen-decomposition of the shape registration and principal axes, a 100 x 100 SVD, and
// LU inversion.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <random>

#include "linalg/qavelmatrix.h"
#include "linalg/qavelsquarematrix.h"

namespace {

// The draws are made in double and filled row by row, so a given n and seed yield the same
// sequence for float and for double, and the two sides of a comparison get equal inputs by passing
// equal arguments.
template <class T>
SquareMatrix<T> randomSquare(int n, unsigned seed, bool symmetric = false, T diagonal = T(0)) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  SquareMatrix<T> m(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = T(uniform(engine));
  for (int i = 0; i < n; ++i) {
    // Adding a constant d to the diagonal shifts each eigenvalue by d. With the 4.0 used for the
    // inversions, diagonal entries lie around 3 to 5 while the others stay within -1 to 1.
    m(i, i) += diagonal;
    if (symmetric)
      for (int j = 0; j < i; ++j) m(i, j) = m(j, i);
  }
  return m;
}

// A SquareMatrix argument binds through its Matrix base. Copying by index pair keeps the result
// independent of how either side lays out its storage; Eigen's default here is column-major.
template <class T>
Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> toEigen(const Matrix<T>& m) {
  Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic> e(m.getSize1(), m.getSize2());
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) e(i, j) = m(i, j);
  return e;
}

void BM_Svd3x3Float_ours(benchmark::State& state) {
  const SquareMatrix<float> a = randomSquare<float>(3, 1);
  // The factors are declared outside the loop, so any storage they keep is set up only once.
  SquareMatrix<float> U, V;
  for (auto _ : state) benchmark::DoNotOptimize(a.svd(&U, &V));
}
void BM_Svd3x3Float_eigen(benchmark::State& state) {
  // The dynamic result is assigned to a fixed 3 x 3 type, so the size passed to randomSquare must
  // stay 3.
  const Eigen::Matrix3f a = toEigen(randomSquare<float>(3, 1));
  for (auto _ : state) {
    // Constructing the solver performs the decomposition, hence its place inside the loop. Both
    // full factors are requested because our svd also fills U and V.
    Eigen::JacobiSVD<Eigen::Matrix3f> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    benchmark::DoNotOptimize(svd.singularValues());
  }
}
BENCHMARK(BM_Svd3x3Float_ours)->Name("BM_Svd3x3Float/ours");
BENCHMARK(BM_Svd3x3Float_eigen)->Name("BM_Svd3x3Float/eigen");

void BM_Jacobi3x3_ours(benchmark::State& state) {
  // The symmetric flag copies the upper triangle onto the lower one, for example (2, 0) takes the
  // value of (0, 2).
  const SquareMatrix<double> a = randomSquare<double>(3, 2, true);
  Vector<double> values;
  SquareMatrix<double> vectors;
  for (auto _ : state) {
    a.eigenJacobi(values, vectors, true);
    benchmark::DoNotOptimize(values.data());
  }
}
void BM_Jacobi3x3_eigen(benchmark::State& state) {
  const Eigen::Matrix3d a = toEigen(randomSquare<double>(3, 2, true));
  for (auto _ : state) {
    // This solver reads only the lower triangle, so the input has to be truly symmetric for both
    // sides to decompose the same matrix.
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(a);
    benchmark::DoNotOptimize(solver.eigenvalues());
  }
}
BENCHMARK(BM_Jacobi3x3_ours)->Name("BM_Jacobi3x3/ours");
BENCHMARK(BM_Jacobi3x3_eigen)->Name("BM_Jacobi3x3/eigen");

void BM_Svd100_ours(benchmark::State& state) {
  const SquareMatrix<double> a = randomSquare<double>(100, 3);
  SquareMatrix<double> U, V;
  for (auto _ : state) benchmark::DoNotOptimize(a.svd(&U, &V));
}
void BM_Svd100_jacobi(benchmark::State& state) {
  const Eigen::MatrixXd a = toEigen(randomSquare<double>(100, 3));
  for (auto _ : state) {
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}
void BM_Svd100_bdc(benchmark::State& state) {
  const Eigen::MatrixXd a = toEigen(randomSquare<double>(100, 3));
  for (auto _ : state) {
    // Divide and conquer on a bidiagonal form, the Eigen method meant for larger matrices, where
    // the one-matrix Jacobi sweeps above become slow.
    Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}
BENCHMARK(BM_Svd100_ours)->Name("BM_Svd100/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Svd100_jacobi)->Name("BM_Svd100/eigen_jacobi")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Svd100_bdc)->Name("BM_Svd100/eigen_bdc")->Unit(benchmark::kMicrosecond);

void BM_Inverse_ours(benchmark::State& state) {
  const SquareMatrix<double> a = randomSquare<double>(int(state.range(0)), 4, false, 4.0);
  for (auto _ : state) benchmark::DoNotOptimize(a.inverse());
}
void BM_Inverse_eigen(benchmark::State& state) {
  const Eigen::MatrixXd a = toEigen(randomSquare<double>(int(state.range(0)), 4, false, 4.0));
  for (auto _ : state) {
    // Assigning to a MatrixXd forces the evaluation, since inverse() on the factorisation only
    // returns an expression.
    Eigen::MatrixXd inverse = Eigen::PartialPivLU<Eigen::MatrixXd>(a).inverse();
    benchmark::DoNotOptimize(inverse.data());
  }
}
// Inversion work grows with the cube of the size, so expect about 125 times the work at 500
// compared with 100.
BENCHMARK(BM_Inverse_ours)->Name("BM_Inverse/ours")->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Inverse_eigen)->Name("BM_Inverse/eigen")->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_Det3x3_ours(benchmark::State& state) {
  const SquareMatrix<double> a = randomSquare<double>(3, 5);
  for (auto _ : state) benchmark::DoNotOptimize(a.det());
}
void BM_Det3x3_eigen(benchmark::State& state) {
  const Eigen::MatrixXd a = toEigen(randomSquare<double>(3, 5));
  // The matrix type is dynamic, so even at 3 x 3 this goes through a pivoted LU and multiplies the
  // pivots.
  for (auto _ : state) benchmark::DoNotOptimize(Eigen::PartialPivLU<Eigen::MatrixXd>(a).determinant());
}
BENCHMARK(BM_Det3x3_ours)->Name("BM_Det3x3/ours");
BENCHMARK(BM_Det3x3_eigen)->Name("BM_Det3x3/eigen");

}  // namespace
