#!/usr/bin/python3
"""Writes random_engine.txt: the first draws of the 64-bit combined generator for a few seeds,
computed here independently of the library from the generator's published definition. Each seed
has three lines: the raw 64-bit draws, the same draws folded into [0, 2^63 - 1], and the same
draws scaled by 2^-64 into [0, 1]."""

import os

MASK = (1 << 64) - 1


class Combined:
    def __init__(self, seed):
        self.v = 4101842887655102017
        self.w = 1
        self.u = (seed & MASK) ^ self.v
        self.raw()
        self.v = self.u
        self.raw()
        self.w = self.v
        self.raw()

    def raw(self):
        self.u = (self.u * 2862933555777941757 + 7046029254386353087) & MASK
        self.v ^= self.v >> 17
        self.v ^= (self.v << 31) & MASK
        self.v ^= self.v >> 8
        self.w = (4294957665 * (self.w & 0xFFFFFFFF) + (self.w >> 32)) & MASK
        x = self.u ^ ((self.u << 21) & MASK)
        x ^= x >> 35
        x ^= (x << 4) & MASK
        return ((x + self.v) & MASK) ^ self.w


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "random_engine.txt"), "w") as out:
        out.write("# kind seed draw1 ... draw8\n")
        for seed in (1, 5, 42, 1234567890123):
            engine = Combined(seed)
            raws = [engine.raw() for _ in range(8)]
            folded = [r if r < 1 << 63 else r % ((1 << 63) - 1) for r in raws]
            reals = [repr(float(r) * 2.0 ** -64) for r in raws]
            for kind, values in (("raw", raws), ("long", folded), ("real", reals)):
                out.write(" ".join([kind, str(seed)] + [str(x) for x in values]) + "\n")


if __name__ == "__main__":
    main()
