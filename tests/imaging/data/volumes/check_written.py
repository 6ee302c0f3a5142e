#!/usr/bin/python3
"""Checks files that the volume tests wrote, independently of the code that wrote them.

  check_written.py vm FILE DTYPE ROWS COLS PLANES SCALE HEIGHT WIDTH DEPTH LAST
      a typed voxel matrix file: struct.unpack('<9i3f') of its header, its length 48 + V * w,
      and numpy.fromfile of its voxels against the pattern (k*37 + i*11 + j*5) % 120, the last
      voxel replaced by LAST unless LAST is "none".
  check_written.py stack FILE ROWS COLS PLANES UNIT SPACING XRES YRES
      a multi-page TIFF stack: tiffinfo lists one directory per plane with its PageNumber and
      the exact description, and tifffile reads the pattern bytes.
Exits 0 when everything matches, 1 with a message otherwise.
"""

import struct
import subprocess
import sys

import numpy

CODES = {"int32": 2, "uint32": 3, "float32": 5, "float64": 6, "int8": 0, "uint8": 0, "int16": 0, "uint16": 0}


def pattern(rows, cols, planes):
    k, i, j = numpy.meshgrid(numpy.arange(planes), numpy.arange(rows), numpy.arange(cols), indexing="ij")
    return (k * 37 + i * 11 + j * 5) % 120


def fail(message):
    print(message)
    sys.exit(1)


def check_vm(path, dtype, rows, cols, planes, scale, height, width, depth, last):
    rows, cols, planes, scale = int(rows), int(cols), int(planes), int(scale)
    data = open(path, "rb").read()
    w = numpy.dtype(dtype).itemsize
    if len(data) != 48 + rows * cols * planes * w:
        fail("length %d" % len(data))
    header = struct.unpack("<9i3f", data[:48])
    expected = (0, 0, 0, 1, CODES[dtype], rows, cols, planes, scale)
    if header[:9] != expected:
        fail("header %s != %s" % (header[:9], expected))
    if not numpy.allclose(header[9:], [float(height), float(width), float(depth)]):
        fail("voxel sizes %s" % (header[9:],))
    voxels = numpy.fromfile(path, dtype=numpy.dtype(dtype).newbyteorder("<"), offset=48)
    want = pattern(rows, cols, planes).astype(dtype)
    if last != "none":
        want[-1, -1, -1] = float(last)
    if not numpy.array_equal(voxels.reshape(planes, rows, cols), want):
        fail("voxels differ")


def check_stack(path, rows, cols, planes, unit, spacing, xres, yres):
    import tifffile

    rows, cols, planes = int(rows), int(cols), int(planes)
    info = subprocess.run(["tiffinfo", path], capture_output=True, text=True).stdout
    if info.count("TIFF Directory at offset") != planes:
        fail("directories:\n" + info)
    for k in range(planes):
        if "Page Number: %d-%d" % (k, planes) not in info:
            fail("no page number %d-%d:\n%s" % (k, planes, info))
    description = "ImageJ=1.47v\nimages=%d\nslices=%d\nunit=%s\nspacing=%s\nloop=false" % (
        planes, planes, unit, spacing)
    with tifffile.TiffFile(path) as tif:
        if len(tif.pages) != planes:
            fail("pages %d" % len(tif.pages))
        for k, page in enumerate(tif.pages):
            if page.description != description:
                fail("description %r" % page.description)
            if page.tags["NewSubfileType"].value != 1 or page.tags["ResolutionUnit"].value != 1:
                fail("subfile type or unit")
            x = page.tags["XResolution"].value
            y = page.tags["YResolution"].value
            if abs(x[0] / x[1] - float(xres)) > 1e-3 or abs(y[0] / y[1] - float(yres)) > 1e-3:
                fail("resolutions %s %s" % (x, y))
        # Page by page: the ImageJ series reading assumes pixel data stored back to back.
        data = numpy.stack([page.asarray() for page in tif.pages])
    if not numpy.array_equal(data.reshape(planes, rows, cols), pattern(rows, cols, planes).astype(numpy.uint8)):
        fail("pixels differ")


if __name__ == "__main__":
    {"vm": check_vm, "stack": check_stack}[sys.argv[1]](*sys.argv[2:])
