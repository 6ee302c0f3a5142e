#!/usr/bin/python3
"""Reference values for the warp and fusion measure tests, from numpy and scipy.

Writes, next to this script, named matrices ("name rows columns" then the rows):
- polynomial_warps.txt: least-squares displacement polynomials of degrees 0 to 3 fitted with
  numpy.linalg.lstsq on the monomial design matrix, evaluated at off-sample points;
- thin_plate_splines.txt: scipy.interpolate.RBFInterpolator with kernel='linear' (3-D) and
  kernel='thin_plate_spline' (2-D), degree 1, at off-centre points;
- principal_axes.txt: the centroid and the eigenvectors of the scatter matrix of a cloud of
  mesh vertices, by decreasing eigenvalue;
- normalization_errors.txt: per index, the root mean square distance of the sets' mesh
  vertices to their mean over the sets holding a mesh there;
- colour_maps.txt: the cold-to-hot table index of every error of a few error matrices, the
  errors spread from the smallest to the clipping value with numpy.rint; NaN errors are left out
  of the spread and take index 255, equal errors take 0, and when the clipping bin is 0 its
  errors take 0 and the others 255 (read by tests/imaging/fusioncolormaps_test.cpp).
"""
import itertools
import os

import numpy as np
from scipy.interpolate import RBFInterpolator

HERE = os.path.dirname(os.path.abspath(__file__))


def put(out, name, values):
    values = np.atleast_2d(np.asarray(values, dtype=float))
    out.write(f"{name} {values.shape[0]} {values.shape[1]}\n")
    for row in values:
        out.write(" ".join(f"{v:.17g}" for v in row) + "\n")


def monomials(points, degree):
    d = points.shape[1]
    columns = [np.ones(len(points))]
    for total in range(1, degree + 1):
        for exponents in itertools.combinations_with_replacement(range(d), total):
            columns.append(np.prod(points[:, list(exponents)], axis=1))
    return np.stack(columns, axis=1)


def field(points):
    """A smooth displacement of every point."""
    x = points
    out = np.zeros_like(x)
    out[:, 0] = 0.3 * np.sin(0.4 * x[:, 1]) + 0.05 * x[:, 0] * x[:, 1]
    out[:, 1] = 0.2 * np.cos(0.3 * x[:, 0]) - 0.1 * x[:, 1]
    if x.shape[1] > 2:
        out[:, 2] = 0.1 * x[:, 0] - 0.02 * x[:, 2] ** 2
    return out


def polynomial_warps(random):
    with open(os.path.join(HERE, "polynomial_warps.txt"), "w") as out:
        for d, n in [(2, 40), (3, 60)]:
            source = random.uniform(-5, 5, (n, d))
            target = source + field(source)
            queries = random.uniform(-4, 4, (12, d))
            put(out, f"d{d}.source", source)
            put(out, f"d{d}.target", target)
            put(out, f"d{d}.queries", queries)
            for degree in range(4):
                coefficients, *_ = np.linalg.lstsq(monomials(source, degree), target - source,
                                                   rcond=None)
                put(out, f"d{d}.degree{degree}", queries + monomials(queries, degree) @ coefficients)


def thin_plate_splines(random):
    with open(os.path.join(HERE, "thin_plate_splines.txt"), "w") as out:
        for d, n, kernel in [(3, 50, "linear"), (2, 40, "thin_plate_spline")]:
            centres = random.uniform(0, 10, (n, d))
            target = centres + field(centres)
            queries = random.uniform(1, 9, (15, d))
            spline = RBFInterpolator(centres, target - centres, kernel=kernel, degree=1)
            put(out, f"d{d}.source", centres)
            put(out, f"d{d}.target", target)
            put(out, f"d{d}.queries", queries)
            put(out, f"d{d}.warped", queries + spline(queries))


def principal_axes(random):
    axes, _ = np.linalg.qr(random.normal(size=(3, 3)))
    cloud = random.normal(size=(100, 3)) * [9.0, 4.0, 1.0] @ axes.T + [3.0, -2.0, 5.0]
    centroid = cloud.mean(axis=0)
    scatter = (cloud - centroid).T @ (cloud - centroid)
    values, vectors = np.linalg.eigh(scatter)
    order = np.argsort(values)[::-1]
    with open(os.path.join(HERE, "principal_axes.txt"), "w") as out:
        put(out, "mesh0", cloud[:50])
        put(out, "mesh1", cloud[50:])
        put(out, "centroid", centroid)
        put(out, "axes", vectors[:, order].T)
        put(out, "scatter", values[order])


def normalization_errors(random):
    # Index 0: a 2 x 6 mesh in every set; index 1: a 3 x 4 mesh in sets 0 and 2 only.
    meshes = {(s, 0): random.uniform(-3, 3, (2, 6, 3)) for s in range(3)}
    meshes.update({(s, 1): random.uniform(-3, 3, (3, 4, 3)) for s in (0, 2)})
    with open(os.path.join(HERE, "normalization_errors.txt"), "w") as out:
        for (s, c), mesh in sorted(meshes.items()):
            put(out, f"set{s}.mesh{c}", mesh.reshape(-1, 3))
        for c, holders in [(0, (0, 1, 2)), (1, (0, 2))]:
            stack = np.stack([meshes[(s, c)] for s in holders])
            mean = stack.mean(axis=0)
            put(out, f"error{c}", np.sqrt(np.mean(np.sum((stack - mean) ** 2, axis=3), axis=0)))


def colour_indexes(e):
    e = np.asarray(e, dtype=float)
    known = ~np.isnan(e)
    out = np.full(e.shape, 255)
    if not known.any():
        return out
    lo, hi = e[known].min(), e[known].max()
    spread = hi - lo
    if spread == 0:
        out[known] = 0
        return out
    scale = 1 / spread
    bins = np.full(e.shape, 255)
    bins[known] = np.clip(np.rint((e[known] - lo) * scale * 255), 0, 255)
    clip = int(np.argmax(np.cumsum(np.bincount(bins.ravel(), minlength=256)) > e.size * 0.95))
    if clip == 0:
        out[known] = np.where(bins[known] == 0, 0, 255)
        return out
    clipping = clip * (spread / 255) + lo
    scale = 1 / (clipping - lo)
    below = known & (e < clipping)
    out[below] = np.rint((e[below] - lo) * scale * 255)
    return out


def colour_maps(random):
    skewed = random.exponential(1.0, (10, 30))
    outliers = random.uniform(0, 0.001, (20, 10))
    outliers[3, 4], outliers[7, 1], outliers[15, 9] = 50.0, 80.0, 100.0
    holes = random.uniform(-2, 2, (5, 6))
    holes[1, 2] = holes[4, 0] = np.nan
    equal = np.full((4, 4), 2.5)
    equal[2, 3] = np.nan
    cases = {"ramp": np.arange(100.0)[None, :], "random": random.uniform(3, 9, (7, 13)),
             "skewed": skewed, "outliers": outliers, "holes": holes, "equal": equal}
    with open(os.path.join(HERE, "colour_maps.txt"), "w") as out:
        for name, errors in cases.items():
            put(out, name, errors)
            put(out, name + ".indexes", colour_indexes(errors))


def main():
    random = np.random.default_rng(20240617)
    polynomial_warps(random)
    thin_plate_splines(random)
    principal_axes(random)
    normalization_errors(random)
    colour_maps(random)


if __name__ == "__main__":
    main()
