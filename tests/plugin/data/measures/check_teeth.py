#!/usr/bin/python3
"""Compares the teeth found in a stack description file with the truth of drawn sample leaves.

Usage: check_teeth.py STACK.sdf TEETH.tsv

TEETH.tsv is the sample leaves' truth (image, landmark, rank, x, y). A found tip (any item of
"Primary Peak", "Secondary Peak" or "Primary Distal Peak" on the leaf's slice) or sinus ("Primary
Sinus", "Secondary Sinus") matches a true one of its kind within a twentieth of the leaf's
length (junctions' middle to apex), each true landmark matched once, nearest pairs first. Prints
per leaf "LEAF: tips T found F matched M, sinuses T found F matched M".
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_stack import statements  # noqa: E402

TIPS = {"Primary Peak", "Secondary Peak", "Primary Distal Peak"}
SINUSES = {"Primary Sinus", "Secondary Sinus"}


def found_points(path):
    found, item = {}, None
    with open(path, encoding="utf-8") as f:
        for s in statements(f.read()):
            if s[0] == "MODELITEM":
                item = (s[1], s[2])
            elif s[0] == "MODELITEMDATA" and item:
                kind = "tip" if item[0] in TIPS else "sinus" if item[0] in SINUSES else None
                if kind:
                    points = [tuple(int(v) for v in p.split(",")) for p in s[1:]]
                    found.setdefault((item[1], kind), []).extend(points)
                item = None
    return found


def matches(truth, found, tolerance):
    pairs = sorted((math.dist(t, f), i, j) for i, t in enumerate(truth) for j, f in enumerate(found))
    used_t, used_f = set(), set()
    for d, i, j in pairs:
        if d <= tolerance and i not in used_t and j not in used_f:
            used_t.add(i)
            used_f.add(j)
    return len(used_t)


def main():
    found = found_points(sys.argv[1])
    truth = {}
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            image, landmark, _, x, y = line.split("\t")
            truth.setdefault(os.path.splitext(image)[0], []).append((landmark, (int(x), int(y))))
    for leaf, rows in sorted(truth.items()):
        junctions = [p for k, p in rows if k == "junction"]
        apex = next(p for k, p in rows if k == "apex")
        middle = ((junctions[0][0] + junctions[1][0]) / 2, (junctions[0][1] + junctions[1][1]) / 2)
        tolerance = math.dist(middle, apex) / 20
        counts = []
        for kind in ("tip", "sinus"):
            true = [p for k, p in rows if k == kind]
            seen = found.get((leaf, kind), [])
            counts.append(f"{len(true)} found {len(seen)} matched {matches(true, seen, tolerance)}")
        print(f"{leaf}: tips {counts[0]}, sinuses {counts[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
