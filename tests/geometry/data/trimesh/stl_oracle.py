#!/usr/bin/python3
"""Reads an ASCII STL file with numpy-stl and prints, one per line: the facet count, the enclosed
volume, the total area, and the largest difference between a stored facet normal and the unit
normal recomputed from the facet's vertices (0 for a facet without area and a zero normal)."""
import sys
import warnings

warnings.simplefilter("ignore")

import numpy as np  # noqa: E402
from stl import mesh  # noqa: E402

solid = mesh.Mesh.from_file(sys.argv[1], calculate_normals=False)
volume, _, _ = solid.get_mass_properties()
v0, v1, v2 = solid.v0.astype(float), solid.v1.astype(float), solid.v2.astype(float)
cross = np.cross(v1 - v0, v2 - v1)
length = np.linalg.norm(cross, axis=1)
unit = np.divide(cross, length[:, None], out=np.zeros_like(cross), where=length[:, None] > 0)
print(len(solid.vectors))
print("%.9g" % volume)
print("%.9g" % (length.sum() / 2))
print("%.9g" % np.abs(solid.normals.astype(float) - unit).max())
