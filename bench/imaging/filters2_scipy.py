#!/usr/bin/python3
"""Times the scipy counterparts of the volume filters of bench/imaging/filters2.cpp on the same
64 planes of 512 x 512 (the same hash of each position): the ball minimum at r = 3 (its footprint,
the outside padded above every value), the cube minimum at r = 5 and 6-connected labelling of
blobs and of speckles. Run by hand with the system python3: /usr/bin/python3 bench/imaging/filters2_scipy.py
"""
import time

import numpy as np
from scipy import ndimage

side, planes = 512, 64


def hashed():
    # Voxel (i, j, k) at [k, i, j], the hash in 32-bit unsigned arithmetic.
    k, i, j = np.meshgrid(np.arange(planes, dtype=np.uint32), np.arange(side, dtype=np.uint32),
                          np.arange(side, dtype=np.uint32), indexing="ij")
    with np.errstate(over="ignore"):
        h = (i * np.uint32(73856093)) ^ (j * np.uint32(19349663)) ^ (k * np.uint32(83492791))
        h ^= h >> np.uint32(13)
        h *= np.uint32(0x5bd1e995)
        h ^= h >> np.uint32(15)
    return i.astype(float), j.astype(float), k.astype(float), h


def timed(name, work, repeats=3):
    best, result = None, None
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%-28s %9.1f ms" % (name, best * 1e3))
    return result


i, j, k, h = hashed()
noise = (h % 1000).astype(np.int32)
field = np.sin(0.21 * i) + np.sin(0.17 * j) + np.sin(0.23 * k) + 0.5 * (h % 1000) / 1000.0
blobs = (field > 1.0).astype(np.int32)
speckles = (h % 100 < 30).astype(np.int32)
r = 3
a, b, c = np.mgrid[-r:r + 1, -r:r + 1, -r:r + 1]
ball = a * a + b * b + c * c <= r * r
six = ndimage.generate_binary_structure(3, 1)

timed("minimum_filter ball r 3", lambda: ndimage.minimum_filter(noise, footprint=ball, mode="constant", cval=10**6),
      repeats=1)
timed("minimum_filter cube r 5", lambda: ndimage.minimum_filter(noise, size=11, mode="nearest"))
print("blob components", timed("label 6-connected blobs", lambda: ndimage.label(blobs, structure=six))[1])
print("speckle components", timed("label 6-connected speckles", lambda: ndimage.label(speckles, structure=six))[1])
