#!/usr/bin/python3
"""Writes the corpus of malformed image files that the reader must refuse with an error.

Every file is built here from its bytes, so the corpus is reproducible: run this script from any
directory and it rewrites malformed/ beside it. Each file breaks the picture of the first page
in at least one way that no reader can get around (data missing, a size or layout that is
refused, a directory that cannot be read), sometimes together with odd tags.
"""

import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "malformed")

BYTE, ASCII, SHORT, LONG, RATIONAL = 1, 2, 3, 4, 5
WIDTHS = {BYTE: 1, ASCII: 1, SHORT: 2, LONG: 4, RATIONAL: 8}
STRIP = "strip"  # placeholder for the offset of the page's pixels


class Page:
    """One directory: tags as {tag: (type, values)} and the page's pixel bytes."""

    def __init__(self, width, height, bits=8, samples=1, photometric=1, pixels=None, **extra):
        line = (width * samples * bits + 7) // 8
        if pixels is None:
            pixels = bytes((i * 7 + 3) & 0xFF for i in range(line * height))
        self.pixels = pixels
        self.tags = {
            256: (LONG, [width]),
            257: (LONG, [height]),
            258: (SHORT, [bits] * samples),
            259: (SHORT, [1]),
            262: (SHORT, [photometric]),
            273: (LONG, [STRIP]),
            277: (SHORT, [samples]),
            278: (LONG, [height]),
            279: (LONG, [len(pixels)]),
            284: (SHORT, [1]),
        }
        self.tags.update(extra.get("tags", {}))
        # Raw overrides of an entry: {tag: (type, count, value-or-offset field as bytes)}.
        self.raw = extra.get("raw", {})


def pack(order, kind, values):
    if kind == ASCII or (kind == BYTE and isinstance(values, (bytes, bytearray))):
        return bytes(values)
    if kind == BYTE:
        return bytes(values)
    if kind == SHORT:
        return struct.pack(order + "%dH" % len(values), *values)
    if kind == LONG:
        return struct.pack(order + "%dI" % len(values), *values)
    if kind == RATIONAL:
        return b"".join(struct.pack(order + "II", n, d) for n, d in values)
    raise ValueError(kind)


def build(pages, order="<", pixels_last=True, first_ifd=None, chain=None):
    """A classic TIFF: header, then every directory with its outside values, then the pixels
    of the pages in reverse order, so that the first page's pixels end the file."""
    magic = b"II*\0" if order == "<" else b"MM\0*"
    layout = []  # (ifd bytes builder) resolved in two passes
    ifd_sizes = []
    for page in pages:
        size = 2 + 12 * len(page.tags) + 4
        outside = 0
        for tag, (kind, values) in page.tags.items():
            data = len(pack(order, kind, [0 if v == STRIP else v for v in values]))
            if data > 4:
                outside += data + (data & 1)
        ifd_sizes.append(size + outside)
    offset = 8
    ifd_offsets = []
    for size in ifd_sizes:
        ifd_offsets.append(offset)
        offset += size
    pixel_offsets = [0] * len(pages)
    order_of_pixels = list(reversed(range(len(pages)))) if pixels_last else list(range(len(pages)))
    for k in order_of_pixels:
        pixel_offsets[k] = offset
        offset += len(pages[k].pixels)
    out = bytearray(magic + struct.pack(order + "I", ifd_offsets[0] if first_ifd is None else first_ifd))
    for k, page in enumerate(pages):
        assert len(out) == ifd_offsets[k]
        entries = sorted(page.tags.items())
        outside_at = ifd_offsets[k] + 2 + 12 * len(entries) + 4
        body = bytearray(struct.pack(order + "H", len(entries)))
        outside = bytearray()
        for tag, (kind, values) in entries:
            values = [pixel_offsets[k] if v == STRIP else v for v in values]
            data = pack(order, kind, values)
            count = len(values) if kind not in (ASCII,) and not isinstance(values, (bytes, bytearray)) else len(data)
            if tag in page.raw:
                kind, count, field = page.raw[tag]
            elif len(data) <= 4:
                field = data.ljust(4, b"\0")
            else:
                field = struct.pack(order + "I", outside_at + len(outside))
                outside += data + (b"\0" if len(data) & 1 else b"")
            body += struct.pack(order + "HHI", tag, kind, count) + field
        following = 0 if k + 1 == len(pages) else ifd_offsets[k + 1]
        if chain is not None:
            following = chain[k]
        body += struct.pack(order + "I", following) + outside
        out += body
    for k in order_of_pixels:
        out += pages[k].pixels
    return bytes(out)


class Corpus:
    def __init__(self):
        self.count = 0

    def add(self, name, data, suffix="tif"):
        self.count += 1
        path = os.path.join(OUT, "%03d-%s.%s" % (self.count, name, suffix))
        with open(path, "wb") as f:
            f.write(data)


def colormap(bits=8):
    n = 1 << bits
    return (SHORT, [(i * 257) & 0xFFFF for i in range(n)] * 3)


def bases():
    palette = Page(16, 8, photometric=3, tags={320: colormap()})
    resolution = {282: (RATIONAL, [(300, 1)]), 283: (RATIONAL, [(300, 1)]), 296: (SHORT, [2])}
    return {
        "grey": [Page(16, 8, tags=resolution)],
        "palette": [palette],
        "rgb": [Page(16, 8, samples=3, photometric=2)],
        "rgba": [Page(16, 8, samples=4, photometric=2, tags={338: (SHORT, [0])})],
        "deep": [Page(16, 8, bits=16)],
        "stack": [Page(16, 8, tags={270: (ASCII, b"ImageJ=1.47v\nimages=2\nspacing=2.5\n\0")}) for _ in range(2)],
    }


def truncations(corpus):
    for name, pages in bases().items():
        for order in "<>":
            full = build(pages, order)
            cuts = sorted({0, 1, 3, 4, 7, 8, 9, 10, 20, 40, 60, 100, 150, len(full) // 2,
                           len(full) - 200, len(full) - 17, len(full) - 2, len(full) - 1})
            for cut in cuts:
                if 0 <= cut < len(full):
                    corpus.add("truncated-%s-%s-%d" % (name, "le" if order == "<" else "be", cut), full[:cut])


def with_short_data(page):
    """The page keeps its tags but loses the end of its pixels."""
    page.pixels = page.pixels[: len(page.pixels) // 3]
    return page


def sizes(corpus):
    for width, height in [(0, 8), (16, 0), (0, 0), ((1 << 20) + 1, 1), (1, (1 << 20) + 1), (1 << 31, 1),
                          (0xFFFFFFFF, 0xFFFFFFFF), (40000, 40000), (65536, 16385), (1 << 20, 1025)]:
        page = Page(16, 8)
        page.tags[256] = (LONG, [width])
        page.tags[257] = (LONG, [height])
        page.tags[278] = (LONG, [max(height, 1)])
        corpus.add("size-%dx%d" % (width, height), build([page]))
    # Sizes the reader accepts, without the data they promise.
    for width, height, samples in [(20000, 20000, 1), (4000, 3000, 3), (1 << 20, 1, 4)]:
        page = Page(16, 8, samples=samples, photometric=2 if samples > 1 else 1)
        page.tags[256] = (LONG, [width])
        page.tags[257] = (LONG, [height])
        page.tags[278] = (LONG, [height])
        page.tags[279] = (LONG, [width * height * samples])
        corpus.add("size-nodata-%dx%dx%d" % (width, height, samples), build([page]))
    page = Page(16, 8)
    page.tags[256] = (SHORT, [0])
    corpus.add("size-short-zero-width", build([page]))


def offsets(corpus):
    full = build([Page(16, 8)])
    for ifd in [0, 1, 2, 7, len(full), len(full) + 1000, 0x7FFFFFFF, 0xFFFFFFFF]:
        data = bytearray(full)
        data[4:8] = struct.pack("<I", ifd)
        corpus.add("ifd-offset-%d" % ifd, bytes(data))
    for strip in [0, len(full) - 64, len(full) - 1, 0xFFFFFF, 0xFFFFFFFF]:
        page = Page(16, 8, raw={273: (LONG, 1, struct.pack("<I", strip))})
        if strip < len(full):
            page.tags[279] = (LONG, [len(full) + 1])  # data running past the end of the file
        corpus.add("strip-offset-%d" % strip, build([page]))
    for count in [0, 1, 127, 0xFFFFFFFF]:
        page = Page(16, 8)
        page.tags[279] = (LONG, [count])
        page.pixels = page.pixels[: min(count, 64)]
        corpus.add("strip-bytes-%d" % count, build([page]))
    # Strip arrays whose count is far beyond the file.
    for count in [2, 1000, 0x10000000]:
        page = Page(16, 8, raw={273: (LONG, count, struct.pack("<I", 8)), 279: (LONG, count, struct.pack("<I", 8))})
        corpus.add("strip-count-%d" % count, build([page]))
    # A directory entry count that runs past the end of the file.
    data = bytearray(full)
    ifd = struct.unpack("<I", data[4:8])[0]
    for entries in [0, 200, 0xFFFF]:
        data[ifd:ifd + 2] = struct.pack("<H", entries)
        corpus.add("ifd-entries-%d" % entries, bytes(data[: ifd + 2 + 12 * 3]))
    # A chain of directories looping on itself, the first page's pixels short.
    corpus.add("ifd-loop", build([with_short_data(Page(16, 8)), Page(16, 8)], chain=[8, 8]))


def layouts(corpus):
    for bits in [0, 1, 2, 4, 12, 24, 32, 64, 65535]:
        page = Page(16, 8)
        page.tags[258] = (SHORT, [bits])
        corpus.add("bits-%d" % bits, build([page]))
    for samples in [0, 2, 5, 8, 255, 65535]:
        page = Page(16, 8)
        page.tags[277] = (SHORT, [samples])
        page.tags[258] = (SHORT, [8] * min(samples, 8) if samples else [8])
        corpus.add("samples-%d" % samples, build([page]))
    for bits in [[8, 16, 8], [16, 16, 16], [16, 16, 16, 16]]:
        page = Page(16, 8, samples=len(bits), photometric=2)
        page.tags[258] = (SHORT, bits)
        corpus.add("bits-mixed-%s" % "-".join(map(str, bits)), build([page]))
    page = Page(16, 8, samples=3, photometric=2)
    page.tags[284] = (SHORT, [2])
    corpus.add("planar-separate-rgb", build([page]))
    for planar in [0, 3, 65535]:
        page = with_short_data(Page(16, 8, samples=3, photometric=2))
        page.tags[284] = (SHORT, [planar])
        corpus.add("planar-%d" % planar, build([page]))
    for photometric in [6, 5, 8, 32844, 65535]:
        corpus.add("photometric-%d" % photometric,
                   build([with_short_data(Page(16, 8, samples=3, photometric=photometric))]))
    # Rows per strip that do not fit the strips given.
    for rows in [0, 1, 3, 0xFFFFFFFF]:
        page = with_short_data(Page(16, 8))
        page.tags[278] = (LONG, [rows])
        corpus.add("rows-per-strip-%d" % rows, build([page]))
    # Tiles instead of strips.
    for tile in [0, 16, 17, 0xFFFFFFFF]:
        page = Page(16, 8)
        page.tags[322] = (LONG, [tile])
        page.tags[323] = (LONG, [tile])
        page.tags[324] = page.tags.pop(273)
        page.tags[325] = page.tags.pop(279)
        del page.tags[278]
        corpus.add("tiled-%d" % tile, build([page]))


def compression(corpus):
    for scheme, data in [(12345, b"\x00" * 128), (5, b""), (8, b"\xff" * 128), (32946, b"\xff" * 128),
                         (7, b"\xff\xd8\xff" + b"\x00" * 64), (3, b"\xff" * 16), (4, b"\x00" * 16),
                         (2, b"\xff" * 128), (65535, b"\x00" * 128)]:
        page = Page(16, 8, pixels=data)
        page.tags[259] = (SHORT, [scheme])
        corpus.add("compression-%d" % scheme, build([page]))


def palettes(corpus):
    for count in [0, 3, 255, 767, 769, 0x7FFFFFFF]:
        page = with_short_data(Page(16, 8, photometric=3, raw={320: (SHORT, count, struct.pack("<I", 8))}))
        corpus.add("colormap-count-%d" % count, build([page]))
    corpus.add("palette-without-colormap", build([with_short_data(Page(16, 8, photometric=3))]))
    page = Page(16, 8, bits=16, photometric=3, raw={320: (SHORT, 3 << 16, struct.pack("<I", 8))})
    corpus.add("palette-16bit", build([with_short_data(page)]))


def odd_tags(corpus):
    descriptions = [b"unit=micron\nspacing=", b"spacing=" + b"9" * 400 + b"\0", b"unit=" * 300 + b"\0",
                    b"no terminator", b"spacing=-inf\0", b"\0" * 8]
    for k, text in enumerate(descriptions):
        page = with_short_data(Page(16, 8))
        page.tags[270] = (ASCII, text)
        corpus.add("description-%d" % k, build([page, Page(16, 8)]))
    page = with_short_data(Page(16, 8, raw={270: (ASCII, 0x7FFFFFF0, struct.pack("<I", 8))}))
    corpus.add("description-count", build([page]))
    for unit, resolution in [(0, (0, 0)), (2, (1, 0)), (3, (0xFFFFFFFF, 1)), (65535, (7, 3)), (1, (0, 1))]:
        page = with_short_data(Page(16, 8))
        page.tags[296] = (SHORT, [unit])
        page.tags[282] = (RATIONAL, [resolution])
        page.tags[283] = (RATIONAL, [resolution])
        corpus.add("resolution-%d-%d-%d" % (unit, resolution[0], resolution[1]), build([page]))
    # Microscope blocks: too short for their sizes, or with the wrong word.
    for block in [b"", b"L", b"LI\x00\x04", struct.pack("<I", 0x0400494C) + b"\xff" * 20,
                  struct.pack("<I", 0x0300494C) + b"\x00" * 12, struct.pack("<I", 0x0500494C) + b"\0" * 60]:
        page = Page(16, 8)
        if block:
            page.tags[34412] = (BYTE, block)
        else:
            page.raw[34412] = (BYTE, 0xFFFFFF, struct.pack("<I", 8))
            page.tags[34412] = (BYTE, b"")
            with_short_data(page)
        corpus.add("lsm-block-%d" % len(block), build([page]))
    # Tags of a type that does not match, and repeated bytes in the directory.
    for tag in [256, 257, 258, 277, 262]:
        page = Page(16, 8, raw={tag: (RATIONAL, 1, struct.pack("<I", 8))})
        page.pixels = page.pixels[:10]
        corpus.add("tag-type-%d" % tag, build([page]))


def noise(corpus):
    rng = random.Random(20240612)
    full = build([Page(16, 8)])
    ifd = struct.unpack("<I", full[4:8])[0]
    for k in range(24):
        data = bytearray(full[: ifd + 2 + 12 * 10 + 4])  # the directory, without the pixels
        for _ in range(rng.randint(1, 6)):
            data[rng.randrange(8, len(data))] = rng.randrange(256)
        corpus.add("flipped-%02d" % k, bytes(data))
    for k in range(8):
        magic = [b"II*\0", b"MM\0*"][k % 2]
        corpus.add("junk-%02d" % k, magic + bytes(rng.randrange(256) for _ in range(rng.randint(0, 300))))


def img_files(corpus):
    for length in [4, 8, 11, 12, 13, 512, 100000, 262155]:
        data = b"0000" + b"\x01" * (length - 4)
        corpus.add("img-%d" % length, data, "img")
    corpus.add("img-upper", b"0000" + b"\x02" * 1000, "IMG")


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    corpus = Corpus()
    for part in (truncations, sizes, offsets, layouts, compression, palettes, odd_tags, noise, img_files):
        part(corpus)
    print("%d files in %s" % (corpus.count, OUT))


if __name__ == "__main__":
    main()
