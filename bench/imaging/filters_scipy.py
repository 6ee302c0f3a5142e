#!/usr/bin/python3
"""Times the scipy and skimage counterparts of the contour-road filters on the plane of
bench/imaging/filters.cpp (4000 x 3000, the same leaf, spots and noise). Run by hand with the
system python3: /usr/bin/python3 bench/imaging/filters_scipy.py
"""
import time

import numpy as np
from scipy import ndimage
from skimage.filters import threshold_otsu
from skimage.measure import find_contours

rows, columns = 3000, 4000


def photograph():
    # The linear congruential noise of the benchmark, top 5 bits of each draw, row by row.
    n = rows * columns
    state = np.empty(n, dtype=np.uint64)
    s = 12345
    a, c, m = 1664525, 1013904223, 1 << 32
    # Jump ahead in blocks: x_{k+1} = a x_k + c, computed vectorised by powers of a.
    block = 1 << 16
    powers = np.empty(block, dtype=np.uint64)
    offsets = np.empty(block, dtype=np.uint64)
    p, q = 1, 0
    for k in range(block):
        p, q = (p * a) % m, (q * a + c) % m
        powers[k], offsets[k] = p, q
    for start in range(0, n, block):
        count = min(block, n - start)
        state[start:start + count] = (powers[:count] * s + offsets[:count]) % m
        s = int(state[start + count - 1])
    noise = (state >> np.uint64(27)).astype(np.int32).reshape(rows, columns)
    i, j = np.mgrid[0:rows, 0:columns]
    y = (i - rows / 2.0) / (rows * 0.4)
    x = (j - columns / 2.0) / (columns * 0.3)
    radius, angle = np.sqrt(x * x + y * y), np.arctan2(y, x)
    leaf = radius < 0.8 + 0.1 * np.sin(12 * angle) + 0.02 * np.sin(90 * angle)
    spot = (np.fmod(i * 0.013 + j * 0.007, 1.0) < 0.01) & (((i // 97) + (j // 89)) % 5 == 0)
    return np.where(leaf & ~spot, 70, 190).astype(np.int32) + noise


def timed(name, work, repeats=5):
    best = min(_once(work) for _ in range(repeats))
    print("%-28s %8.2f ms" % (name, best * 1e3))


def _once(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


plane = photograph()
mask = np.where(plane < threshold_otsu(hist=(np.bincount(plane.ravel(), minlength=256), np.arange(256))), 255, 0)
flat = plane.astype(np.float32)
four = [[0, 1, 0], [1, 1, 1], [0, 1, 0]]

timed("histogram 256 (bincount)", lambda: np.bincount(plane.ravel(), minlength=256))
timed("otsu + binarise", lambda: plane >= threshold_otsu(hist=(np.bincount(plane.ravel(), minlength=256),
                                                              np.arange(256))))
timed("minimum_filter 21 x 21", lambda: ndimage.minimum_filter(mask, size=21, mode="nearest"))
timed("label 4-connected", lambda: ndimage.label(mask, structure=four))
timed("gaussian_gradient_magnitude 2", lambda: ndimage.gaussian_gradient_magnitude(flat, 2, mode="constant",
                                                                                   truncate=2.0))
timed("find_contours (outline)", lambda: find_contours(mask, 127), repeats=2)
