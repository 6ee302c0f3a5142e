#!/usr/bin/python3
"""Writes closest_points.txt: triangles (ordinary, obtuse, slivers, collinear, with a repeated
corner) and points around them, with the distance from each point to the nearest of a dense
barycentric sampling of its triangle and the spacing of that sampling (the largest distance
between neighbouring samples). The true distance lies within [sampled - spacing, sampled].

Line: v0 v1 v2 (3 coordinates each) p (3 coordinates) sampled spacing."""
import numpy as np

rng = np.random.default_rng(25)
N = 600  # samples along each barycentric axis

u, v = np.meshgrid(np.linspace(0, 1, N + 1), np.linspace(0, 1, N + 1))
keep = u + v <= 1 + 1e-12
u, v = u[keep], v[keep]


def sampled(v0, v1, v2, p):
    points = v0 + np.outer(u, v1 - v0) + np.outer(v, v2 - v0)
    distance = np.sqrt(((points - p) ** 2).sum(axis=1)).min()
    spacing = max(np.linalg.norm(v1 - v0), np.linalg.norm(v2 - v0), np.linalg.norm(v2 - v1)) / N
    return distance, spacing


triangles = [rng.uniform(-2, 2, (3, 3)) for _ in range(12)]
a, b = rng.uniform(-1, 1, 3), rng.uniform(-1, 1, 3)
triangles.append(np.array([a, b, a + 1e-7 * rng.uniform(-1, 1, 3) + 0.5 * (b - a)]))  # sliver
triangles.append(np.array([a, a + (b - a) * 0.25, b]))          # collinear
triangles.append(np.array([a, b, a + (b - a) * 3.0]))           # collinear, V2 beyond V1
triangles.append(np.array([a, a, b]))                           # repeated corner
triangles.append(np.array([[0, 0, 0], [4, 0, 0], [2, 0.1, 0]], dtype=float))  # obtuse

with open(__file__.replace("closest_points.py", "closest_points.txt"), "w") as out:
    for t in triangles:
        centre = t.mean(axis=0)
        for _ in range(8):
            p = centre + rng.uniform(-3, 3, 3)
            d, h = sampled(t[0], t[1], t[2], p)
            values = list(t.ravel()) + list(p) + [d, h]
            out.write(" ".join("%.17g" % x for x in values) + "\n")
