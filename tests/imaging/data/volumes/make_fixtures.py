#!/usr/bin/python3
"""Writes the fixtures of the volume tests beside this script, from numpy arrays and bytes built
here, so that the tests read files that no code under test has written:

  lsm/scan.lsm    12 x 5 pixels, 3 planes of 2 separate 8-bit channels, a 6 x 3 thumbnail
                  directory after each plane, and the information block built with struct;
                  lsm/scan.raw holds the planes as (plane, channel, row, column) bytes.
  lsm/deep.lsm    16-bit, one channel, 2 planes, a Z dimension of 1; lsm/deep.raw the planes
                  as little-endian 16-bit values.
  stack/imagej.tif  a 4-page 8-bit ImageJ stack in millimetres (voxel 0.5 x 0.25 x 2).
  stack/deep.tif    a 2-page 16-bit stack.
  mosaic/*.tif    tiles; mosaic/grid.raw the 2 x 2 grid of t00, t01 and t11 assembled by numpy
                  with zeros in the empty cell (1, 0).
The voxel pattern is (k*37 + i*11 + j*5) % 120, as in the tests.
"""

import os
import struct

import numpy
import tifffile

HERE = os.path.dirname(os.path.abspath(__file__))


def pattern(rows, cols, planes):
    k, i, j = numpy.meshgrid(numpy.arange(planes), numpy.arange(rows), numpy.arange(cols), indexing="ij")
    return (k * 37 + i * 11 + j * 5) % 120


def lsm_block(width, height, depth, channels, sizes, magic=0x0400494C):
    """The information block: magic, size, X, Y, Z, channels, 16 unread bytes, the three voxel
    sizes in metres, then the rest of a real block left at zero."""
    block = struct.pack("<Iiiiii", magic, 224, width, height, depth, channels) + b"\0" * 16
    block += struct.pack("<3d", *sizes)
    return block + b"\0" * (224 - len(block))


def write_lsm(path, planes, sizes, depth_z, thumbnails):
    """planes: (Z, C, H, W); each plane a directory of separate channels."""
    z, c, h, w = planes.shape
    block = lsm_block(w, h, depth_z, c, sizes)
    with tifffile.TiffWriter(path) as tif:
        for k in range(z):
            extra = [(34412, 1, len(block), block, True)] if k == 0 else []
            layout = {"planarconfig": "separate"} if c > 1 else {}
            tif.write(planes[k] if c > 1 else planes[k][0], photometric="minisblack", extratags=extra,
                      metadata=None, **layout)
            if thumbnails:
                thumb = planes[k][:, ::2, ::2][:, :3, :6].copy()
                tif.write(thumb, photometric="minisblack", planarconfig="separate", subfiletype=1,
                          metadata=None)


def make_lsm():
    os.makedirs(os.path.join(HERE, "lsm"), exist_ok=True)
    scan = numpy.stack([pattern(5, 12, 3) + 100 * c for c in range(2)], axis=1).astype(numpy.uint8)
    write_lsm(os.path.join(HERE, "lsm", "scan.lsm"), scan, (0.2e-6, 0.3e-6, 1.5e-6), 3, True)
    scan.tofile(os.path.join(HERE, "lsm", "scan.raw"))
    deep = (pattern(4, 3, 2) * 500 + 7).astype("<u2")[:, numpy.newaxis]
    write_lsm(os.path.join(HERE, "lsm", "deep.lsm"), deep, (1e-6, 2e-6, 5e-6), 1, False)
    deep.tofile(os.path.join(HERE, "lsm", "deep.raw"))


def make_stacks():
    os.makedirs(os.path.join(HERE, "stack"), exist_ok=True)
    grey = pattern(6, 7, 4).astype(numpy.uint8)
    tifffile.imwrite(os.path.join(HERE, "stack", "imagej.tif"), grey, imagej=True, resolution=(4.0, 2.0),
                     resolutionunit=1, metadata={"axes": "ZYX", "spacing": 2.0, "unit": "mm"})
    deep = (1000 + pattern(3, 4, 2) * 300).astype(numpy.uint16)
    tifffile.imwrite(os.path.join(HERE, "stack", "deep.tif"), deep, photometric="minisblack", metadata=None)


def make_mosaic():
    folder = os.path.join(HERE, "mosaic")
    os.makedirs(folder, exist_ok=True)
    tiles = {
        "t00": pattern(5, 4, 1)[0],
        "t01": pattern(5, 6, 2)[1],
        "t11": pattern(3, 6, 3)[2] + 120,
        "h4": pattern(4, 4, 1)[0],
        "w5": pattern(5, 5, 1)[0],
    }
    for name, data in tiles.items():
        tifffile.imwrite(os.path.join(folder, name + ".tif"), data.astype(numpy.uint8), photometric="minisblack",
                         metadata=None)
    rgb = numpy.stack([pattern(5, 4, 1)[0]] * 3, axis=-1).astype(numpy.uint8)
    tifffile.imwrite(os.path.join(folder, "rgb.tif"), rgb, photometric="rgb", metadata=None)
    palette = (numpy.arange(256 * 3, dtype=numpy.uint16).reshape(3, 256) * 85) & 0xFF00
    tifffile.imwrite(os.path.join(folder, "palette.tif"), tiles["t00"].astype(numpy.uint8), photometric="palette",
                     colormap=palette, metadata=None)
    grid = numpy.block([[tiles["t00"], tiles["t01"]], [numpy.zeros((3, 4), int), tiles["t11"]]])
    grid.astype(numpy.uint8).tofile(os.path.join(folder, "grid.raw"))


if __name__ == "__main__":
    make_lsm()
    make_stacks()
    make_mosaic()
