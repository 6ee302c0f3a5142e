#!/usr/bin/python3
"""Writes the filter test fixtures from independent implementations (numpy, scipy, skimage).

Run by hand with the system python3 from this folder: /usr/bin/python3 oracles.py
Every matrix file holds "rows columns" on its first line, then one line of values per row.
"""
import numpy as np
from scipy import ndimage
from skimage.filters import threshold_otsu
from skimage.segmentation import find_boundaries

rng = np.random.default_rng(20240615)


def write_matrix(name, a, fmt="%d"):
    with open(name, "w") as f:
        f.write("%d %d\n" % a.shape)
        for row in a:
            f.write(" ".join(fmt % v for v in row) + "\n")


def write_matrices(name, matrices, fmt="%d"):
    with open(name, "w") as f:
        for a in matrices:
            f.write("%d %d\n" % a.shape)
            for row in a:
                f.write(" ".join(fmt % v for v in row) + "\n")


# Otsu: each line is the threshold index (the first bin of the upper class, one past skimage's
# threshold bin) and the 256 counts. Counts never vanish, so skimage's class means are defined;
# the last histograms hold far more than 2^31 / 255 elements.
def otsu_histograms():
    lines = []
    for scale in [50, 400, 3000, 200000, 400000]:
        centres = rng.uniform(20, 235, 2)
        x = np.arange(256)
        shape = np.exp(-0.5 * ((x - centres[0]) / 18) ** 2) + 0.6 * np.exp(-0.5 * ((x - centres[1]) / 30) ** 2)
        counts = rng.poisson(scale * shape) + 1
        t = threshold_otsu(hist=(counts, x))
        index = int(t) + 1
        lines.append(" ".join(str(v) for v in [index] + list(counts)))
    with open("otsu_histograms.txt", "w") as f:
        f.write("\n".join(lines) + "\n")


# An image and skimage's mask of it (image > threshold of its 256-bin histogram), 255 and 0.
def otsu_image():
    a = np.where(rng.random((48, 64)) < 0.4, rng.normal(70, 20, (48, 64)), rng.normal(170, 25, (48, 64)))
    a = np.clip(np.rint(a), 0, 255).astype(np.int64)
    counts = np.bincount(a.ravel(), minlength=256)
    t = threshold_otsu(hist=(counts, np.arange(256)))
    write_matrix("otsu_image.txt", a)
    write_matrix("otsu_mask.txt", np.where(a > t, 255, 0))


# Minimum over the clipped square: scipy's 'nearest' border repeats an edge sample, which is in
# the window already, so the minimum is that of the clipped window.
def minimum_filter():
    cases = [("minfilter_int_r3", rng.integers(0, 1000, (37, 53)), 3, "%d"),
             ("minfilter_int_r10", rng.integers(-500, 500, (29, 61)), 10, "%d"),
             ("minfilter_int_r40", rng.integers(0, 100, (23, 31)), 40, "%d"),
             ("minfilter_row_r2", rng.integers(0, 50, (1, 19)), 2, "%d"),
             ("minfilter_float_r2", rng.normal(0, 10, (41, 29)).astype(np.float32), 2, "%.9g")]
    for name, a, r, fmt in cases:
        write_matrix(name + "_in.txt", a, fmt)
        write_matrix(name + "_out.txt", ndimage.minimum_filter(a, size=2 * r + 1, mode="nearest"), fmt)


# 4-connected components of a random binary image.
def labelling():
    a = (rng.random((64, 96)) < 0.55).astype(np.int64)
    labels, n = ndimage.label(a, structure=[[0, 1, 0], [1, 1, 1], [0, 1, 0]])
    write_matrix("labelling_in.txt", a)
    write_matrix("labelling_out.txt", labels)


# The Gaussian gradient magnitude. scipy's derivative kernel is -x / sigma^2 times the Gaussian
# normalised over the kernel; ours divides k e_k by the sum of j e_j over the positive half, with
# e_k = exp(-k^2 / (2 sigma^2)). So ours is scipy's times sigma^2 (1 + 2 sum e_k) / sum k e_k,
# with the kernel half size h = ceil(2 sigma) (truncate = h / sigma). Zeros beyond the borders.
def gaussian_gradient():
    for sigma, name in [(2.0, "gradient_sigma2"), (1.0, "gradient_sigma1")]:
        a = ndimage.gaussian_filter(rng.uniform(0, 255, (46, 57)), 1.5).astype(np.float32)
        h = int(np.ceil(2 * sigma))
        k = np.arange(1, h + 1)
        e = np.exp(-k * k / (2 * sigma * sigma))
        ratio = sigma * sigma * (1 + 2 * e.sum()) / (k * e).sum()
        m = ndimage.gaussian_gradient_magnitude(a.astype(np.float64), sigma, mode="constant", cval=0,
                                                truncate=h / sigma)
        write_matrix(name + "_in.txt", a, "%.9g")
        write_matrix(name + "_out.txt", m * ratio, "%.12g")


# Hole-free blobs (the largest 8-connected piece of smoothed noise, holes filled) and their
# boundary pixels: foreground pixels with a 4-neighbour outside the region or the matrix.
def outlines():
    blobs = []
    boundaries = []
    for shape, level in [((60, 70), 0.52), ((45, 80), 0.5), ((50, 50), 0.56)]:
        noise = ndimage.gaussian_filter(rng.random(shape), 3)
        mask = noise > np.quantile(noise, level)
        labels, n = ndimage.label(mask, structure=np.ones((3, 3)))
        sizes = ndimage.sum(mask, labels, range(1, n + 1))
        blob = ndimage.binary_fill_holes(labels == 1 + int(np.argmax(sizes)))
        padded = np.pad(blob, 1)
        edge = find_boundaries(padded, connectivity=1, mode="inner")[1:-1, 1:-1] & blob
        blobs.append(np.where(blob, 255, 0))
        boundaries.append(edge.astype(np.int64))
    write_matrices("outline_blobs.txt", blobs)
    write_matrices("outline_boundaries.txt", boundaries)


otsu_histograms()
otsu_image()
minimum_filter()
labelling()
gaussian_gradient()
outlines()
