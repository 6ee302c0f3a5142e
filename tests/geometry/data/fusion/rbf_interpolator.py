#!/usr/bin/python3
"""Times scipy's interpolator of the three-dimensional thin plate spline of the fusion
benchmark (bench/geometry/fusion.cpp): kernel 'linear' (the distance) with an affine term, fitted
to 1,000 and 2,000 centres in a 100-wide cube whose targets a smooth field moves, then applied
to 10,000 points. BLAS runs on one thread, as the benchmark does. Prints the median of `runs`
runs of each.

Usage: /usr/bin/python3 rbf_interpolator.py [runs]
"""
import os

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("MKL_NUM_THREADS", "1")

import statistics  # noqa: E402
import sys  # noqa: E402
import time  # noqa: E402

import numpy as np  # noqa: E402
from scipy.interpolate import RBFInterpolator  # noqa: E402


def field(x):
    out = x.copy()
    out[:, 0] += 2 * np.sin(0.05 * x[:, 1])
    out[:, 1] += 2 * np.cos(0.04 * x[:, 2])
    out[:, 2] += 0.01 * x[:, 0]
    return out


def median_ms(run, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run()
        times.append(1000 * (time.perf_counter() - start))
    return statistics.median(times)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    random = np.random.default_rng(1)
    points = random.uniform(0, 100, (10000, 3))
    for n in (1000, 2000):
        centres = random.uniform(0, 100, (n, 3))
        displacements = field(centres) - centres
        fit = median_ms(lambda: RBFInterpolator(centres, displacements, kernel="linear",
                                                degree=1), runs)
        spline = RBFInterpolator(centres, displacements, kernel="linear", degree=1)
        apply = median_ms(lambda: points + spline(points), runs)
        print(f"{n} centres: fit {fit:.0f} ms, applied to 10,000 points {apply:.0f} ms")


if __name__ == "__main__":
    main()
