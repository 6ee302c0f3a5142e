#!/usr/bin/python3
"""Writes vector_statistics.txt: medians, percentiles, dispersion statistics and histograms of a
few fixed vectors, computed with numpy as an oracle independent of the library.

Each vector is a line "vector NAME TYPE N x1 ... xN" (TYPE double or float); the lines after it
until the next vector are its statistics:
  median M | percentile P X | sse S | var V | std D | sem_unbiased E | sem_biased E | mad A
  histogram ORIGIN STEP NBINS c1 ... cNBINS
  correlate M k1 ... kM y1 ... yN | convolve M k1 ... kM y1 ... yN
The percentile is the element at index floor((N - 1) P / 100 + 0.5) of the sorted vector; the
histogram bin of x is the largest b whose lower edge ORIGIN + b STEP (in TYPE) is at most x, with
bin 0 open below and the last bin open above. Correlations and convolutions have the vector's
length, the odd kernel centred on each position and samples beyond the ends left out."""

import os

import numpy as np


def fmt(x):
    return repr(float(x))


def percentile(values, p):
    n = len(values)
    q = (n - 1) * p / 100.0
    # numpy's "nearest" rounds halves to even; the vector rounds them up, which is "higher".
    method = "higher" if q - np.floor(q) == 0.5 else "nearest"
    return np.percentile(values, p, method=method)


def histogram(values, dtype, origin, step, nbins):
    edges = np.array([dtype(b) * dtype(step) + dtype(origin) for b in range(1, nbins)], dtype=dtype)
    bins = np.searchsorted(edges, values.astype(dtype), side="right")
    return np.bincount(bins, minlength=nbins)


def write(out, name, dtype, values, histograms, kernels=()):
    x = np.array(values, dtype=dtype).astype(np.float64)
    n = len(x)
    out.write(" ".join(["vector", name, "float" if dtype == np.float32 else "double", str(n)] +
                       [fmt(v) for v in x]) + "\n")
    out.write("median " + fmt(np.median(x)) + "\n")
    for p in (0, 1, 10, 12.5, 25, 33.3, 50, 75, 90, 99, 100):
        p = float(np.float32(p))  # the vector takes the percentage as a float
        out.write("percentile %s %s\n" % (fmt(p), fmt(percentile(np.sort(x), p))))
    deviations = x - x.mean()
    out.write("sse " + fmt(np.sum(deviations * deviations)) + "\n")
    out.write("var " + fmt(np.var(x)) + "\n")
    out.write("std " + fmt(np.std(x)) + "\n")
    if n > 1:
        out.write("sem_unbiased " + fmt(np.std(x, ddof=1) / np.sqrt(n)) + "\n")
    out.write("sem_biased " + fmt(np.std(x) / np.sqrt(n)) + "\n")
    out.write("mad " + fmt(np.median(np.abs(x - np.median(x)))) + "\n")
    for origin, step, nbins in histograms:
        counts = histogram(x, dtype, origin, step, nbins)
        out.write(" ".join(["histogram", fmt(origin), fmt(step), str(nbins)] +
                           [str(c) for c in counts]) + "\n")
    for kernel in kernels:
        k = np.array(kernel, dtype=np.float64)
        for kind, y in (("correlate", np.correlate(x, k, mode="same")),
                        ("convolve", np.convolve(x, k, mode="same"))):
            out.write(" ".join([kind, str(len(k))] + [fmt(v) for v in k] + [fmt(v) for v in y]) + "\n")


def main():
    rng = np.random.default_rng(20261226)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "vector_statistics.txt"), "w") as out:
        write(out, "odd", np.float64, [3.5, -1.25, 8.0, 2.0, 2.0, 0.5, 11.75, -6.0, 4.25],
              [(0.0, 2.0, 4), (-5.0, 2.5, 8)], [[1.0, 2.0, 3.0]])
        write(out, "even", np.float64, [10, 1, 7, 7, 3, -2, 15, 4, 4, 9, 0.5, 6],
              [(0.0, 5.0, 3), (1.0, 1.0, 16)])
        write(out, "normal", np.float64, rng.normal(2.0, 3.0, 1001),
              [(-10.0, 0.5, 48), (0.0, 1.0, 1)],
              [[0.5, -1.0, 2.0, 0.25, 3.0, -0.75, 1.5], list(rng.normal(0.0, 1.0, 15))])
        write(out, "uniform_float", np.float32, rng.uniform(-1.0, 1.0, 500).astype(np.float32),
              [(-1.0, 0.1, 20), (-0.5, 0.01, 100)])


if __name__ == "__main__":
    main()
