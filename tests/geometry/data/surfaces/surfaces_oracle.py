# Fixtures and expected values for the surface tests, computed independently with numpy and
# scipy. Run from this folder with the system python3; it rewrites every file below.
#   cut_stack.cs, cut_mesh.qm: a closed stack of wobbly contours and a rising wavy tube;
#   cut_expected.txt: the tube cut at each contour's height (linear interpolation along every
#     column), then per contour the largest distance to the nearest vertex of the whole cut
#     (scipy.spatial.cKDTree);
#   cap_mesh.qm, cap_expected.txt: a closed mesh and the rings of its begin and end caps,
#     ring i = C + t_i (P - C) with t_i = 1 - sqrt((m - i) / m), m = 9, P = c + 0.01 (C - c);
#   map_values.txt: a value matrix and its colour indices floor((v - min) / (max - min) * 255);
#   variance_*.qm, variance_expected.txt: a mean mesh, three meshes, the mean squared distances;
#   closest_a.qm, closest_b.qm, closest_expected.txt: integer meshes with many equal distances
#     and, per vertex of a, the first vertex of b (in level order) at the smallest distance.
import numpy as np
from scipy.spatial import cKDTree

rng = np.random.default_rng(24)


def write_stack(name, levels, code):
    with open(name, "w") as out:
        out.write("# %d\n# %d\n# %d\n" % (code, levels[0].shape[1], len(levels)))
        for level in levels:
            out.write("\n\n# %d\n" % len(level))
            for v in level:
                out.write(" ".join("%.17g" % x for x in v) + "\n")


def write_rows(out, rows):
    for row in rows:
        out.write(" ".join("%.17g" % x for x in row) + "\n")


# The cut: a tube of 8 levels of 24 vertices whose heights rise along every column at their own
# pace, and 6 contours of 17 to 41 vertices at heights inside the tube's range.
H, W = 8, 24
theta = 2 * np.pi * np.arange(W) / W
tube = []
for l in range(H):
    r = 3 + 0.4 * np.sin(3 * theta + l) + 0.1 * l
    z = 1.0 * l + 0.3 * np.sin(theta + 0.5 * l) + 0.05 * np.cos(2 * theta)
    tube.append(np.stack([r * np.cos(theta), r * np.sin(theta), z], axis=1))
tube = np.array(tube)
write_stack("cut_mesh.qm", list(tube), 4)

low = tube[:, :, 2].min(axis=0).max()
high = tube[:, :, 2].max(axis=0).min()
heights = np.sort(rng.uniform(low, high, 6))
heights[2] = tube[3, 0, 2]  # a contour exactly at a vertex height of column 0
contours = []
for z in heights:
    n = int(rng.integers(17, 42))
    a = np.sort(rng.uniform(0, 2 * np.pi, n))
    r = 2.5 + rng.uniform(0, 1.5, n)
    contours.append(np.stack([r * np.cos(a), r * np.sin(a), np.full(n, z)], axis=1))
write_stack("cut_stack.cs", contours, 2)

cut = np.zeros((len(heights), W, 3))
for i, z in enumerate(heights):
    for j in range(W):
        column = tube[:, j, :]
        for h in range(H - 1):
            z0, z1 = column[h, 2], column[h + 1, 2]
            if z0 <= z <= z1:
                t = (z - z0) / (z1 - z0)
                cut[i, j] = column[h] + (column[h + 1] - column[h]) * t
                break
tree = cKDTree(cut.reshape(-1, 3))
with open("cut_expected.txt", "w") as out:
    write_rows(out, cut.reshape(-1, 3))
    errors = [tree.query(c)[0].max() for c in contours]
    write_rows(out, [errors])

# The caps of a closed mesh of 4 levels of 16 vertices.
capped = np.array([np.stack([(2 + 0.3 * l + rng.uniform(0, 0.5, 16)) * np.cos(theta[::-1][:16]),
                             rng.uniform(-1, 1, 16) + 1.5 * l,
                             (1 + rng.uniform(0, 0.5, 16)) * np.sin(theta[::-1][:16])], axis=1)
                   for l in range(4)])
capped[:, :, 0] += 5
write_stack("cap_mesh.qm", list(capped), 4)
m = 9
with open("cap_expected.txt", "w") as out:
    for curve in (capped[0], capped[-1]):
        c = curve.mean(axis=0)
        tip = c + 0.01 * (curve - c)
        for i in range(m + 1):
            t = 1 - np.sqrt((m - i) / m)
            write_rows(out, curve + t * (tip - curve) if i < m else tip)

# The colour indices of a 5 x 7 value matrix with repeated extremes.
values = rng.uniform(-3, 7, (5, 7))
values[1, 2] = values[4, 6] = values.max()
values[0, 0] = values[3, 5] = values.min()
index = np.floor((values - values.min()) / (values.max() - values.min()) * 255).astype(int)
with open("map_values.txt", "w") as out:
    out.write("%d %d\n" % values.shape)
    write_rows(out, values)
    for row in index:
        out.write(" ".join(str(k) for k in row) + "\n")

# The variance map of three meshes of 3 levels of 4 vertices about a mean mesh.
mean = rng.uniform(-2, 2, (3, 4, 3))
listed = [mean + rng.normal(0, s, mean.shape) for s in (0.5, 1.0, 2.0)]
write_stack("variance_mean.qm", list(mean), 4)
for k, mesh in enumerate(listed):
    write_stack("variance_%d.qm" % k, list(mesh), 4)
with open("variance_expected.txt", "w") as out:
    write_rows(out, sum(((mesh - mean) ** 2).sum(axis=2) for mesh in listed) / len(listed))

# Closest points between integer meshes on a coarse grid, so that many distances are equal.
a = rng.integers(-3, 4, (4, 5, 3)).astype(float)
b = rng.integers(-3, 4, (3, 6, 3)).astype(float)
write_stack("closest_a.qm", list(a), 4)
write_stack("closest_b.qm", list(b), 4)
flat = b.reshape(-1, 3)
with open("closest_expected.txt", "w") as out:
    for level in a:
        for v in level:
            d = ((flat - v) ** 2).sum(axis=1)
            k = int(np.flatnonzero(d == d.min())[0])
            out.write("%d %d\n" % divmod(k, b.shape[1]))
