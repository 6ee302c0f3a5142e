#!/usr/bin/python3
# Writes the least-squares fixture of the polynomial tests: 500 random points of the plane with
# noisy values, and numpy's lstsq coefficients of the degree-3 polynomial in the coefficient
# order of the polynomials (exponent pairs in decreasing lexicographic order, x^3 first, the
# constant last). Output: "points", then "x y value" per point, then "terms", then one
# coefficient per line.
import os
import numpy as np

rng = np.random.default_rng(20261226)
points = rng.uniform(-1.5, 2.0, size=(500, 2))
x, y = points[:, 0], points[:, 1]
values = np.sin(x) * np.exp(0.5 * y) + 0.1 * rng.standard_normal(500)
degree = 3
exponents = [(a, b) for a in range(degree, -1, -1) for b in range(degree - a, -1, -1)]
design = np.column_stack([x ** a * y ** b for a, b in exponents])
coefficients = np.linalg.lstsq(design, values, rcond=None)[0]

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "polynomial_fit.txt"), "w") as out:
    out.write("%d\n" % len(points))
    for (px, py), v in zip(points, values):
        out.write("%r %r %r\n" % (float(px), float(py), float(v)))
    out.write("%d\n" % len(coefficients))
    for c in coefficients:
        out.write("%r\n" % float(c))
