#!/usr/bin/python3
"""The fusion loop of bench/geometry/fusion.cpp written with numpy, on the same leaves.

Every pass takes each leaf in turn: the mean of the other leaves' meshes (a running sum less the
leaf), the cyclic shift of the leaf's curves that best matches it (an FFT cross-correlation),
the least-squares rotation and translation onto it (Kabsch), and the move of the leaf's contour
and mesh; then the root mean square distance over all pairs of leaves. Coordinates are float32,
sums float64, as in the C++ fusion. Prints the time of each run and the last error.

Usage: /usr/bin/python3 procrustes_loop.py [sets] [points] [passes] [runs]
"""
import sys
import time

import numpy as np


def leaf(i, n):
    """Leaf i as in the benchmark: a toothed outline, turned, shifted, wobbled; n x 3 float32."""
    j = np.arange(n)
    a = 2 * np.pi * j / n
    r = 1 + 0.06 * np.cos(9 * a) + 0.15 * np.cos(a)
    wobble = 0.1 * np.sin(12.9898 * i + 78.233 * j)
    x = 50 * r * np.cos(a) + wobble
    y = 25 * r * np.sin(a) * (1 + 0.3 * np.cos(a)) - wobble
    turn = 0.02 * np.sin(1.7 * i)
    dx, dy = 5 * np.sin(1.3 * i), 5 * np.cos(0.7 * i)
    out = np.zeros((n, 3), dtype=np.float32)
    out[:, 0] = np.cos(turn) * x - np.sin(turn) * y + dx
    out[:, 1] = np.sin(turn) * x + np.cos(turn) * y + dy
    return out


def best_shift(mesh, mean):
    """The smallest shift s maximising the sum of mesh[l, (s + j) % w] . mean[l, j]."""
    spectrum = np.fft.rfft(mesh, axis=1) * np.conj(np.fft.rfft(mean, axis=1))
    scores = np.fft.irfft(spectrum, n=mesh.shape[1], axis=1).sum(axis=(0, 2))
    return int(np.argmax(scores))


def kabsch(source, target):
    cs, ct = source.mean(axis=0), target.mean(axis=0)
    h = (source - cs).T @ (target - ct)
    u, _, vt = np.linalg.svd(h)
    r = vt.T @ u.T
    if np.linalg.det(r) < 0:
        vt[-1] *= -1
        r = vt.T @ u.T
    return r, ct - r @ cs


def fuse(contours, meshes, passes):
    n = len(meshes)
    errors = []
    for _ in range(passes):
        total = np.sum(meshes, axis=0, dtype=np.float64)
        for i in range(n):
            others = total - meshes[i]
            mean = (others / (n - 1)).astype(np.float32)
            s = best_shift(meshes[i], mean)
            meshes[i] = np.roll(meshes[i], -s, axis=1)
            r, t = kabsch(meshes[i].reshape(-1, 3).astype(np.float64),
                          mean.reshape(-1, 3).astype(np.float64))
            meshes[i] = (meshes[i] @ r.T.astype(np.float32) + t.astype(np.float32))
            contours[i] = contours[i] @ r.T.astype(np.float32) + t.astype(np.float32)
            total = others + meshes[i]
        centre = np.mean(meshes, axis=0, dtype=np.float64)
        spread = n * np.sum((meshes - centre) ** 2)
        pairs = n * (n - 1) / 2
        errors.append(np.sqrt(spread / pairs / meshes[0].shape[0] / meshes[0].shape[1]))
    return errors


def main():
    sets, points, passes, runs = [int(a) for a in sys.argv[1:5]] + [200, 2000, 15, 3][len(sys.argv) - 1:]
    for _ in range(runs):
        contours = [leaf(i, points) for i in range(sets)]
        meshes = np.array([np.stack([c, c]) for c in contours])
        start = time.perf_counter()
        errors = fuse(contours, meshes, passes)
        print(f"{sets} sets of {points} points, {passes} passes: "
              f"{1000 * (time.perf_counter() - start):.0f} ms, last error {errors[-1]:.6f}")


if __name__ == "__main__":
    main()
