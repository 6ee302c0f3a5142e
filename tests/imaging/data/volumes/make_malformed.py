#!/usr/bin/python3
"""Writes the malformed corpora of the volume readers beside this script: malformed/lsm,
malformed/vm and malformed/stack, at least 200 files each, every one built here from its bytes.
Each file breaks something that no reader can get around: data missing, a size, type code or
layout that is refused, a page that differs from the first, an information block too short for
its fields. The TIFF directories come from the image corpus's builder (../images).
"""

import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "images"))
from make_malformed import ASCII, BYTE, LONG, SHORT, Page, build  # noqa: E402

OUT = os.path.join(HERE, "malformed")


class Corpus:
    def __init__(self, kind, suffix):
        self.folder = os.path.join(OUT, kind)
        self.suffix = suffix
        self.count = 0
        os.makedirs(self.folder)

    def add(self, name, data):
        self.count += 1
        with open(os.path.join(self.folder, "%03d-%s.%s" % (self.count, name, self.suffix)), "wb") as f:
            f.write(data)


# --- LSM files: two planes of two separate 8-bit channels, 8 x 4 pixels ---

W, H, C = 8, 4, 2
SENTINEL = 0xDEAD0000


def lsm_block(width=W, height=H, depth=2, channels=C, length=224, magic=0x0400494C):
    block = struct.pack("<Iiiiii", magic, length, width, height, depth, channels) + b"\0" * 16
    block += struct.pack("<3d", 0.2e-6, 0.3e-6, 1e-6)
    return (block + b"\0" * max(0, length - len(block)))[:length]


def lsm_page(k, block=None, width=W, height=H, bits=8, samples=C, planar=2):
    line = (width * bits + 7) // 8
    strip = line * height
    pixels = bytes((k * 31 + i * 7 + 3) & 0xFF for i in range(strip * samples))
    page = Page(width, height, bits=bits, samples=samples, pixels=pixels)
    page.tags[284] = (SHORT, [planar])
    if planar == 2 and samples > 1:
        page.tags[273] = (LONG, [SENTINEL + 16 * k + s for s in range(samples)])
        page.tags[278] = (LONG, [height])
        page.tags[279] = (LONG, [strip] * samples)
    if block is not None:
        page.tags[34412] = (BYTE, block)
    return page


def build_lsm(pages):
    """Builds the file and points each separate strip at its channel: the builder puts the
    first page's pixels last, the others before it in reverse order."""
    data = bytearray(build(pages))
    end = len(data)
    for k, page in enumerate(pages):
        start = end - len(page.pixels)
        end = start
        samples = page.tags[277][1][0] or 1
        strip = len(page.pixels) // samples
        for s in range(samples):
            marker = struct.pack("<I", SENTINEL + 16 * k + s)
            data = data.replace(marker, struct.pack("<I", start + s * strip))
    return bytes(data)


def lsm_base(**block):
    return [lsm_page(0, lsm_block(**block)), lsm_page(1)]


def lsm_corpus():
    corpus = Corpus("lsm", "lsm")
    full = build_lsm(lsm_base())
    for cut in sorted(set(list(range(0, len(full), 5)) + [len(full) - 1, len(full) - 9])):
        corpus.add("truncated-%d" % cut, full[:cut])
    for length in list(range(0, 64, 2)) + [63]:
        pages = lsm_base(length=max(length, 1))
        if length == 0:
            del pages[0].tags[34412]
            pages[0].raw[34412] = (BYTE, 0, b"\0\0\0\0")
            pages[0].tags[34412] = (BYTE, b"\0")
        corpus.add("block-%d" % length, build_lsm(pages))
    for magic in [0, 0x0200494C, 0x0500494C, 0x4C490004, 0xFFFFFFFF]:
        corpus.add("magic-%08x" % magic, build_lsm(lsm_base(magic=magic)))
    for width, height in [(0, H), (W, 0), (-1, H), (W, -4), (1 << 21, 1), (1 << 16, 1 << 15), (0x7FFFFFFF, 0x7FFFFFFF),
                          (W + 1, H), (W - 1, H), (W, H + 1), (W, H - 1), (2 * W, H // 2)]:
        corpus.add("size-%dx%d" % (width, height), build_lsm(lsm_base(width=width, height=height)))
    for channels in [0, -1, -0x7FFFFFFF, 3, 4, 70000]:
        corpus.add("channels-%d" % channels, build_lsm(lsm_base(channels=channels)))
    for bits in [1, 4, 12, 24, 32, 0]:
        pages = [lsm_page(0, lsm_block(), bits=bits), lsm_page(1, bits=bits)]
        corpus.add("bits-%d" % bits, build_lsm(pages))
    # A second plane that differs from the header, lacks a channel or holds them contiguously.
    for name, extra in [("width", {"width": W + 2}), ("height", {"height": H - 1}), ("bits", {"bits": 16}),
                        ("samples", {"samples": 1}), ("contiguous", {"planar": 1}), ("thumbnail", {"width": W // 2,
                                                                                                 "height": H // 2})]:
        corpus.add("plane-%s" % name, build_lsm([lsm_page(0, lsm_block()), lsm_page(1, **extra)]))
        corpus.add("first-%s" % name, build_lsm([lsm_page(0, lsm_block(), **extra), lsm_page(1)]))
    # Strips that point past the end, or hold less than a plane.
    for offset in [0xFFFFFF, 0xFFFFFFF0, 1 << 31]:
        pages = lsm_base()
        pages[1].tags[273] = (LONG, [offset, offset])
        corpus.add("strip-offset-%d" % offset, build_lsm(pages))
    for count in [0, 1, 31]:
        pages = lsm_base()
        pages[1].tags[279] = (LONG, [count, count])
        pages[1].pixels = pages[1].pixels[: 2 * count]
        corpus.add("strip-bytes-%d" % count, build_lsm(pages))
    for scheme in [2, 5, 7, 8, 12345]:
        pages = lsm_base()
        pages[1].tags[259] = (SHORT, [scheme])
        pages[1].pixels = b"\xff" * len(pages[1].pixels)
        corpus.add("compression-%d" % scheme, build_lsm(pages))
    # Big-endian order: the block stays little-endian, the strips are refused by their counts.
    for cut in [40, 120, 300]:
        corpus.add("truncated-twice-%d" % cut, build_lsm(lsm_base())[:cut] + b"\0" * 3)
    return corpus.count


# --- Voxel matrix files: a 2 x 3 x 4 volume of floats ---


def typed_header(rows=2, cols=3, planes=4, code=5, number=1, scale=-6):
    return struct.pack("<9i3f", 0, 0, 0, number, code, rows, cols, planes, scale, 0.5, 0.25, 2.0)


def voxels(count, width=4):
    return bytes((i * 13 + 5) & 0xFF for i in range(count * width))


def vm_corpus():
    corpus = Corpus("vm", "vm")
    full = typed_header() + voxels(24)
    for cut in range(0, len(full)):
        corpus.add("truncated-%d" % cut, full[:cut])
    for extra in [1, 2, 3, 4, 7, 96, 4096]:
        corpus.add("longer-%d" % extra, full + b"\0" * extra)
    for code in [0, 1, 2, 3, 4, 6, 7, 8, -1, 0x7FFFFFFF]:
        corpus.add("code-%d" % code, typed_header(code=code) + voxels(24))
    for rows, cols, planes in [(-1, 3, 4), (2, -3, 4), (2, 3, -4), (-2, -3, -4), (0x7FFFFFFF, 3, 4),
                               (2, 0x7FFFFFFF, 4), (2, 3, 0x7FFFFFFF), (0, 0, 0x7FFFFFFF), (0x7FFFFFFF, 0, 1),
                               (0, 0x7FFFFFFF, 0x7FFFFFFF), (1 << 20, 1 << 20, 1), (65536, 65536, 65536),
                               (2, 3, 5), (1, 1, 1), (0, 3, 4), (2, 0, 4), (2, 3, 0)]:
        corpus.add("typed-%dx%dx%d" % (rows, cols, planes), typed_header(rows, cols, planes) + voxels(24))
        corpus.add("untyped-%dx%dx%d" % (rows, cols, planes), struct.pack("<3i", rows, cols, planes) + voxels(24))
    # The 8- and 16-bit code with the length of another width.
    for code, width in [(0, 1), (0, 2), (2, 8), (6, 4), (7, 8)]:
        corpus.add("width-%d-%d" % (code, width), typed_header(code=code) + voxels(24, width))
    for number in [0, 2, -1]:
        corpus.add("number-%d-short" % number, typed_header(number=number) + voxels(23))
    return corpus.count


# --- TIFF stacks: three 8-bit pages of 6 x 5 pixels ---


def stack_page(k, width=6, height=5, bits=8, samples=1, photometric=1, **extra):
    line = (width * samples * bits + 7) // 8
    pixels = bytes((k * 29 + i * 3 + 1) & 0xFF for i in range(line * height))
    page = Page(width, height, bits=bits, samples=samples, photometric=photometric, pixels=pixels, **extra)
    page.tags[270] = (ASCII, b"ImageJ=1.47v\nimages=3\nslices=3\nunit=mm\nspacing=2.000000\nloop=false\0")
    return page


def stack_corpus():
    corpus = Corpus("stack", "tif")
    full = build([stack_page(k) for k in range(3)])
    for cut in sorted(set(list(range(0, len(full), 4)) + [len(full) - 1, len(full) - 2])):
        corpus.add("truncated-%d" % cut, full[:cut])
    odd = [("width", {"width": 7}), ("narrow", {"width": 5}), ("height", {"height": 4}), ("tall", {"height": 6}),
           ("deep", {"bits": 16}), ("rgb", {"samples": 3, "photometric": 2}), ("one-bit", {"bits": 1}),
           ("twelve", {"bits": 12}), ("two", {"samples": 2}), ("wide", {"width": 1 << 21}), ("empty", {"width": 0})]
    for k in range(3):
        for name, change in odd:
            pages = [stack_page(j, **(change if j == k else {})) for j in range(3)]
            corpus.add("page-%d-%s" % (k, name), build(pages))
    for name, change in [("rgb16", {"bits": 16, "samples": 3, "photometric": 2}),
                         ("rgba16", {"bits": 16, "samples": 4, "photometric": 2, "tags": {338: (SHORT, [0])}})]:
        corpus.add(name, build([stack_page(k, **change) for k in range(2)]))
    pages = [stack_page(k, samples=3, photometric=2) for k in range(2)]
    for page in pages:
        page.tags[284] = (SHORT, [2])
    corpus.add("separate-rgb", build(pages))
    for offset in [0xFFFFFF, 0xFFFFFFF0]:
        pages = [stack_page(k) for k in range(3)]
        pages[2].raw[273] = (LONG, 1, struct.pack("<I", offset))
        corpus.add("strip-offset-%d" % offset, build(pages))
    # The first page's pixels end the file: a short count cannot borrow the bytes that follow.
    for count in [0, 1, 29]:
        pages = [stack_page(k) for k in range(3)]
        pages[0].tags[279] = (LONG, [count])
        pages[0].pixels = pages[0].pixels[:count]
        corpus.add("strip-bytes-%d" % count, build(pages))
    for scheme in [2, 5, 8, 12345]:
        pages = [stack_page(k) for k in range(3)]
        pages[2].tags[259] = (SHORT, [scheme])
        pages[2].pixels = b"\xff" * len(pages[2].pixels)
        corpus.add("compression-%d" % scheme, build(pages))
    # Directory bytes that cannot be read.
    data = bytearray(full)
    for at in range(8, 40, 4):
        broken = bytearray(data)
        broken[at:at + 4] = b"\xff\xff\xff\xff"
        corpus.add("directory-bytes-%d" % at, bytes(broken))
    return corpus.count


def bases():
    """The files the corpora break, which read without an error."""
    folder = os.path.join(OUT, "base")
    os.makedirs(folder)
    for name, data in [("lsm.lsm", build_lsm(lsm_base())), ("vm.vm", typed_header() + voxels(24)),
                       ("stack.tif", build([stack_page(k) for k in range(3)]))]:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    counts = [lsm_corpus(), vm_corpus(), stack_corpus()]
    bases()
    print("lsm %d, vm %d, stack %d files in %s" % (*counts, OUT))


if __name__ == "__main__":
    main()
