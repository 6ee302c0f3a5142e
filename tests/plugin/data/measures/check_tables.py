#!/usr/bin/python3
"""Reads the leaf and teeth tables as R and pandas users do and checks them against leaves
measured afresh from their landmarks.

Usage: check_tables.py LEAF_TABLE TEETH_TABLE LEAVES_JSON

LEAVES_JSON lists, per slice in order: its name, pixel width, venation (0 pinnate, 1 palmate),
the descriptive texts, the closed contour as [x, y] vertices, the contour indices of the two
junctions (ascending), the apex, the primary sinuses and peaks (ascending), and the first two
petiole points. The tables are read with the csv module (tab-separated, header line) and, when
pandas is present, with pandas.read_csv; every cell is compared with the measure recomputed
here with numpy. Prints one line per problem and exits with 1 when there is any.
"""
import csv
import json
import math
import sys

import numpy as np

TEXTS = ["Species", "Genotype", "Age", "Leaf_Group", "Growth_Conditions", "Slice_Name"]
BLADE = ["Calibration", "Blade_Length", "Blade_Width(BB)", "Blade_Area", "Blade_Perimeter",
         "Petiole_Width"]
COUNTS = ["Upper_Teeth_Number", "Lower_Teeth_Number", "Terminal_Teeth_Number",
          "Total_Teeth_Number"]
TEETH_HEADER = (TEXTS + ["Calibration", "Blade_Length", "Blade_Width(BB)", "Blade_Width(IS)",
                         "Blade_Area", "Blade_Perimeter", "Petiole_Width"] + COUNTS +
                ["Tooth_Position", "Tooth_Width", "Tooth_Height (altitude)",
                 "Tooth_Height (median)", "Tooth_Height/Tooth_Width", "Tooth_Area",
                 "Tooth_Perimeter", "Tooth_Position_From_The_Tip",
                 "Tooth_Position_From_The_Base"])
TEXT_COLUMNS = set(TEXTS)
INT_COLUMNS = set(COUNTS + ["Tooth_Position"])

problems = []


def line_distance(p, a, b):
    d = b - a
    t = np.dot(p - a, d) / np.dot(d, d)
    return float(np.linalg.norm(a + t * d - p))


def shoelace(points):
    x, y = points[:, 0], points[:, 1]
    return 0.5 * float(np.sum(np.roll(x, 1) * y - x * np.roll(y, 1)))


def measure(leaf):
    """The leaf row and the tooth rows of one slice, as dictionaries of expected values."""
    c = np.array(leaf["contour"], dtype=float)
    p0, p1, a = leaf["junctions"][0], leaf["junctions"][1], leaf["apex"]
    pw = leaf["pixelWidth"]
    m = (c[p0] + c[p1]) / 2
    mi = np.trunc((c[p0] - c[p1]) * 0.5 + c[p1])
    row = dict(zip(TEXTS, leaf["texts"] + [leaf["name"]]))
    row["Calibration"] = pw
    row["Blade_Length"] = float(np.linalg.norm(mi - np.trunc(c[a]))) * pw
    w1 = max([line_distance(c[k], m, c[a]) for k in range(p0, a)], default=0)
    w2 = max([line_distance(c[k], m, c[a]) for k in range(a, p1)], default=0)
    row["Blade_Width(BB)"] = (w1 + w2) * pw
    row["Blade_Area"] = shoelace(c[p0:p1 + 1]) * pw * pw
    row["Blade_Perimeter"] = (p1 - p0) * pw
    pet = np.array(leaf["petiole"], dtype=float)
    row["Petiole_Width"] = float(np.linalg.norm(pet[0] - pet[1])) * pw
    sinuses, peaks = leaf["sinuses"], leaf["peaks"]
    if not sinuses:
        row.update({k: 0 for k in COUNTS})
        row["Blade_Width(IS)"] = math.nan
        return row, []
    up = [s for s in sinuses if s < a]
    down = [s for s in sinuses if s >= a]
    upper = max(len(up) - 1, 0)
    lower = max(len(down) - 1, 0)
    palmate = leaf["venation"] == 1
    row["Blade_Width(IS)"] = math.nan
    if upper >= 1 and lower >= 1:
        after = [s for s in sinuses if s > a]
        sl = after[0] if after else p1
        row["Blade_Width(IS)"] = float(np.linalg.norm(c[up[-1]] - c[sl])) * pw
    row.update({"Upper_Teeth_Number": upper, "Lower_Teeth_Number": lower,
                "Terminal_Teeth_Number": int(palmate),
                "Total_Teeth_Number": upper + lower + int(palmate)})
    teeth = [(up[-k - 1], up[-k], k, up[-k]) for k in range(1, upper + 1)]
    if palmate:
        s = up[-1] if up else 0
        e = down[0] if down else sinuses[-1]
        teeth.append((s, e, 0, s))
    teeth += [(down[k - 1], down[k], k, down[k - 1]) for k in range(1, lower + 1)]
    axis = c[a] - m
    rows = []
    for s, e, position, q in teeth:
        tooth = dict(row)
        width = float(np.linalg.norm(c[s] - c[e])) * pw
        height = max([line_distance(c[k], c[s], c[e]) for k in range(s + 1, e)], default=0) * pw
        inside = [t for t in peaks if s < t < e]
        median = float(np.linalg.norm((c[s] + c[e]) / 2 - c[inside[-1]])) * pw if inside else 0
        projected = m + np.dot(c[q] - m, axis) / np.dot(axis, axis) * axis
        tip = 100 * float(np.linalg.norm(projected - c[a]) / np.linalg.norm(axis))
        tooth.update({
            "Tooth_Position": position, "Tooth_Width": width,
            "Tooth_Height (altitude)": height, "Tooth_Height (median)": median,
            "Tooth_Height/Tooth_Width": abs(height / width) if width else math.nan,
            "Tooth_Area": abs(shoelace(c[s:e + 1])) * pw * pw,
            "Tooth_Perimeter": (e - s + 1) * pw,
            "Tooth_Position_From_The_Tip": tip,
            "Tooth_Position_From_The_Base": 100 - tip})
        rows.append(tooth)
    return row, rows


def same(expected, text, column, where):
    if column in TEXT_COLUMNS:
        ok = text == expected
    elif column in INT_COLUMNS:
        ok = text.lstrip("-").isdigit() and int(text) == expected
    else:
        value = float(text)
        ok = (math.isnan(value) and math.isnan(expected)) or \
            abs(value - expected) <= 1e-3 * max(1.0, abs(expected))
    if not ok:
        problems.append(f"{where}, {column}: {text!r}, expected {expected!r}")


def read(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    return rows[0], rows[1:]


def check(path, header, expected, what):
    names, rows = read(path)
    if names != header:
        problems.append(f"{what} header {names}, expected {header}")
        return
    if len(rows) != len(expected):
        problems.append(f"{what}: {len(rows)} rows, expected {len(expected)}")
    for number, (cells, want) in enumerate(zip(rows, expected), 1):
        if len(cells) != len(header):
            problems.append(f"{what} row {number}: {len(cells)} cells")
            continue
        for column, text in zip(header, cells):
            same(want[column], text, column, f"{what} row {number}")
    try:
        import pandas
    except ImportError:
        return
    frame = pandas.read_csv(path, sep="\t")
    if list(frame.columns) != header or len(frame) != len(expected):
        problems.append(f"pandas reads {what} as {frame.shape} with {list(frame.columns)}")
    for column in header:
        if column not in TEXT_COLUMNS and len(frame) and \
                not pandas.api.types.is_numeric_dtype(frame[column]):
            problems.append(f"pandas reads {what} column {column} as {frame[column].dtype}")


def main():
    leaf_path, teeth_path, leaves_path = sys.argv[1:4]
    with open(leaves_path, encoding="utf-8") as f:
        leaves = json.load(f)
    leaf_rows, teeth_rows = [], []
    for leaf in leaves:
        row, teeth = measure(leaf)
        leaf_rows.append(row)
        teeth_rows += teeth
    first_has_sinuses = bool(leaves and leaves[0]["sinuses"])
    leaf_header = TEXTS + BLADE + (["Blade_Width(IS)"] + COUNTS if first_has_sinuses
                                   else COUNTS + ["Blade_Width(IS)"])
    check(leaf_path, leaf_header, leaf_rows, "leaf table")
    check(teeth_path, TEETH_HEADER, teeth_rows, "teeth table")
    for problem in problems:
        print(problem)
    print(f"checked {len(leaf_rows)} leaf rows and {len(teeth_rows)} tooth rows")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
