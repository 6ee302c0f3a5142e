#!/usr/bin/python3
"""Writes kabsch_cases.txt: random point sets, their images under a known rigid motion (some
mirrored, some with noise) and the least-squares proper rotation and translation by the
Kabsch/Umeyama closed form (numpy's sorted SVD, the reflection removed along the smallest
singular value)."""
import numpy as np

rng = np.random.default_rng(20261227)


def random_rotation(d):
    q, r = np.linalg.qr(rng.normal(size=(d, d)))
    q = q @ np.diag(np.sign(np.diag(r)))
    if np.linalg.det(q) < 0:
        q[:, 0] = -q[:, 0]
    return q


def kabsch(x, y):
    a, b = x.mean(axis=0), y.mean(axis=0)
    h = (x - a).T @ (y - b)
    u, s, vt = np.linalg.svd(h)
    d = np.eye(len(a))
    d[-1, -1] = np.sign(np.linalg.det(vt.T @ u.T))
    r = vt.T @ d @ u.T
    return r, b - r @ a


cases = []
for d, n, mirrored, noise in [(2, 7, False, 0.0), (2, 50, False, 0.05), (2, 40, True, 0.02),
                              (3, 5, False, 0.0), (3, 60, False, 0.1), (3, 30, True, 0.01),
                              (3, 200, True, 0.3), (4, 25, False, 0.05)]:
    # Anisotropic clouds so that the singular values are well apart.
    x = rng.normal(size=(n, d)) * np.linspace(3.0, 1.0, d)
    rot = random_rotation(d)
    if mirrored:
        rot = rot @ np.diag([1.0] * (d - 1) + [-1.0])
    shift = rng.uniform(-10, 10, size=d)
    y = x @ rot.T + shift + rng.normal(scale=noise, size=(n, d))
    r, t = kabsch(x, y)
    cases.append((x, y, r, t))

with open(__file__.replace("kabsch_oracle.py", "kabsch_cases.txt"), "w") as out:
    out.write(f"{len(cases)}\n")
    for x, y, r, t in cases:
        n, d = x.shape
        out.write(f"{d} {n}\n")
        for block in (x, y, r, t.reshape(1, d)):
            for row in block:
                out.write(" ".join(repr(float(v)) for v in row) + "\n")
