#!/usr/bin/python3
"""Writes the fixtures of the sum, volume minimum, volume labelling, resizing, halving and
hysteresis tests from independent implementations (numpy, scipy).

Run by hand with the system python3 from this folder: /usr/bin/python3 oracles.py
Every file holds matrices, each "rows columns" on a line and then one line of values per row; a
volume is its planes one after another (rows and columns of a plane, plane index outermost).
"""
import numpy as np
from scipy import ndimage

rng = np.random.default_rng(20240726)


def write(name, arrays, fmt="%d"):
    """Each array is a matrix, or a volume of shape (planes, rows, columns) written plane by plane."""
    with open(name, "w") as f:
        for a in arrays:
            for plane in (a if a.ndim == 3 else [a]):
                f.write("%d %d\n" % plane.shape)
                for row in plane:
                    f.write(" ".join(fmt % v for v in row) + "\n")


def disc(r, dims):
    axes = np.mgrid[tuple(slice(-r, r + 1) for _ in range(dims))]
    return (sum(a * a for a in axes) <= r * r).astype(np.int64)


# Box sums. The border samples follow the filter's own rule, so only the interior (every window
# inside the matrix) is compared with the plain sum; the disc and ball sums skip what falls
# outside, which is convolution with zeros beyond the border, border included.
def sums():
    a = rng.integers(-50, 51, (17, 23))
    write("sum_square_int_r2.txt", [a, ndimage.convolve(a, np.ones((5, 5), np.int64), mode="constant")])
    f = rng.normal(0, 10, (19, 29)).astype(np.float32)
    out = ndimage.convolve(f.astype(np.float64), np.ones((7, 7)), mode="constant")
    write("sum_square_float_r3.txt", [f, out], "%.17g")
    d = rng.integers(0, 100, (13, 16))
    write("sum_disc_int_r3.txt", [d, ndimage.convolve(d, disc(3, 2), mode="constant")])
    v = rng.integers(-20, 21, (7, 9, 11))
    write("sum_cube_int_r1.txt", [v, ndimage.convolve(v, np.ones((3, 3, 3), np.int64), mode="constant")])
    b = rng.integers(0, 30, (6, 8, 9))
    write("sum_ball_int_r2.txt", [b, ndimage.convolve(b, disc(2, 3), mode="constant")])


# Volume minima: the cube over the clipped window ('nearest' repeats an edge voxel, which is in
# the window already); the ball with its footprint and a padding above every value, so that
# voxels outside never win.
def minima():
    c = rng.integers(0, 1000, (9, 12, 10))
    write("min_cube_r2.txt", [c, ndimage.minimum_filter(c, size=5, mode="nearest")])
    b = rng.integers(0, 1000, (8, 11, 13))
    write("min_ball_r2.txt", [b, ndimage.minimum_filter(b, footprint=disc(2, 3), mode="constant", cval=10**6)])
    f = rng.normal(0, 100, (7, 10, 9)).astype(np.float32)
    write("min_ball_float_r3.txt",
          [f, ndimage.minimum_filter(f, footprint=disc(3, 3), mode="constant", cval=np.float32(1e30))], "%.9g")


# 6-connected components, renumbered in the order of each component's first voxel in the scan
# of the labelling: plane 0 in raster order, then row 0 of every later plane, then the other
# rows of every later plane, plane by plane.
def scan_order(shape):
    planes, rows, columns = shape
    order = [(0, i, j) for i in range(rows) for j in range(columns)]
    order += [(p, 0, j) for p in range(1, planes) for j in range(columns)]
    order += [(p, i, j) for p in range(1, planes) for i in range(1, rows) for j in range(columns)]
    return order


def labelling():
    volumes = [(rng.random((6, 9, 11)) < 0.45).astype(np.int64),
               (rng.random((12, 5, 7)) < 0.55).astype(np.int64),
               (rng.random((3, 14, 13)) < 0.35).astype(np.int64)]
    out = []
    for v in volumes:
        labels, n = ndimage.label(v, structure=ndimage.generate_binary_structure(3, 1))
        rank = {}
        for p in scan_order(v.shape):
            if labels[p] and labels[p] not in rank:
                rank[labels[p]] = len(rank) + 1
        out += [v, np.vectorize(lambda x: rank.get(x, 0))(labels)]
    write("labelling3d.txt", out)


# Bilinear enlargement: grid_mode=False maps the first and last samples onto each other.
def zoom():
    cases = []
    for (rows, columns), (r1, c1) in [((5, 7), (9, 16)), ((4, 3), (11, 3)), ((1, 4), (1, 9))]:
        a = rng.normal(0, 10, (rows, columns))
        z = ndimage.zoom(a, (r1 / rows, c1 / columns), order=1, grid_mode=False)
        assert z.shape == (r1, c1)
        cases += [a, z]
    write("zoom_bilinear.txt", cases, "%.17g")


# 2 x 2 means of each 8-bit channel, rounded down, the odd last row and column dropped.
def halving():
    channels = rng.integers(0, 256, (4, 7, 9))
    halves = (channels[:, 0:6:2, 0:8:2] + channels[:, 1:6:2, 0:8:2] + channels[:, 0:6:2, 1:8:2]
              + channels[:, 1:6:2, 1:8:2]) >> 2
    write("halving.txt", [channels, halves])


# Hysteresis: interior pixels of at least low that are 8-connected through such pixels to one of
# at least high become 1, the other interior pixels 0; the border keeps its values.
def hysteresis():
    cases = []
    for shape, low, high in [((40, 50), 3.0, 7.5), ((3, 9), 2.0, 5.0), ((25, 31), 6.0, 4.0)]:
        m = np.round(rng.random(shape) * 10, 2)
        interior = np.zeros(shape, bool)
        interior[1:-1, 1:-1] = True
        candidate = interior & (m >= low)
        labels, n = ndimage.label(candidate, structure=np.ones((3, 3)))
        strong = np.unique(labels[candidate & (m >= high)])
        kept = np.isin(labels, strong[strong > 0])
        out = np.where(interior, kept.astype(float), m)
        cases += [np.array([[low, high]]), m, out]
    write("hysteresis.txt", cases, "%.6g")


sums()
minima()
labelling()
zoom()
halving()
hysteresis()
