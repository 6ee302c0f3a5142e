#!/usr/bin/python3
# Writes decomposition_svd.txt: test matrices with their singular values as numpy computes
# them. Run with Debian's /usr/bin/python3 (numpy); the output is committed beside this script.
#
# Format, one case after the other:
#   <name> <rows> <columns>
#   <rows> lines of <columns> numbers
#   <columns> singular values in decreasing order
import os

import numpy as np

rng = np.random.default_rng(20261226)


def hilbert(n):
    return np.array([[1.0 / (i + j + 1) for j in range(n)] for i in range(n)])


cases = [
    ("random3x3", rng.standard_normal((3, 3))),
    ("random5x5", rng.standard_normal((5, 5))),
    ("random20x20", rng.uniform(-1.0, 1.0, (20, 20))),
    ("tall8x5", rng.standard_normal((8, 5))),
    ("tall60x40", rng.standard_normal((60, 40))),
    ("rank3of12x8", rng.standard_normal((12, 3)) @ rng.standard_normal((3, 8))),
    ("rank1of6x6", np.outer(rng.standard_normal(6), rng.standard_normal(6))),
    ("hilbert8", hilbert(8)),
    ("hilbert12x12", hilbert(12)),
    ("integers7x5", rng.integers(-9, 10, (7, 5)).astype(float)),
    ("integers30x30", rng.integers(-50, 51, (30, 30)).astype(float)),
    ("scaled1e100", 1e100 * rng.standard_normal((6, 4))),
]

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decomposition_svd.txt")
with open(path, "w") as out:
    for name, a in cases:
        n, p = a.shape
        out.write(f"{name} {n} {p}\n")
        for row in a:
            out.write(" ".join(repr(float(x)) for x in row) + "\n")
        s = np.linalg.svd(a, compute_uv=False)
        out.write(" ".join(repr(float(x)) for x in s) + "\n")
