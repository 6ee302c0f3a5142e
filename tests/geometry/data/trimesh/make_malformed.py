#!/usr/bin/python3
"""Writes malformed/: triangular mesh shape files (".tm") that no reader may accept, made from
three well-formed bodies by truncation, bad counts, positions, markers, normal flags and
values. Every file must end in an error, through the shape-file loader as through the mesh's
own file constructor, for every element type.

Run from anywhere: /usr/bin/python3 make_malformed.py"""
import os
import re
import shutil

here = os.path.dirname(os.path.abspath(__file__))
out_dir = os.path.join(here, "malformed")


def body(vertices, triangles, normals=None):
    lines = ["# 8", "# 3", "# %d" % len(vertices)]
    lines += [" ".join(v) for v in vertices]
    lines += ["# %d" % len(triangles)] + [" ".join(map(str, t)) for t in triangles]
    if normals is None:
        lines.append("# 0")
    else:
        lines.append("# 1")
        lines += [" ".join(n) for n in normals]
    return "\n".join(lines) + "\n"


cube_vertices = [v.split() for v in
                 ["0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"]]
cube_triangles = [(0, 3, 1), (1, 3, 2), (4, 5, 7), (5, 6, 7), (0, 5, 4), (0, 1, 5),
                  (1, 6, 5), (1, 2, 6), (2, 7, 6), (2, 3, 7), (3, 4, 7), (3, 0, 4)]
cube_normals = [["%s0.57735" % ("-" if c == "0" else "") for c in v] for v in cube_vertices]
bases = {
    "cube": body(cube_vertices, cube_triangles, cube_normals),
    "strip": body([v.split() for v in ["0 0 0", "1 0 0", "0 1 0", "1 1 0"]],
                  [(0, 1, 2), (1, 3, 2)]),
    "single": body([v.split() for v in ["0 0 0", "2 0 0", "0 2 0"]], [(0, 1, 2)],
                   [["0", "0", "1"]] * 3),
}


class Body:
    """A body as tokens with their places: which section each token belongs to."""

    def __init__(self, text):
        self.text = text
        self.tokens = [(m.start(), m.end()) for m in re.finditer(r"\S+", text)]
        words = [text[a:b] for a, b in self.tokens]
        n = int(words[5])
        self.vertex_tokens = list(range(6, 6 + 3 * n))
        t = 6 + 3 * n
        self.count_marker, self.count = t, t + 1
        m = int(words[t + 1])
        self.triangle_tokens = list(range(t + 2, t + 2 + 3 * m))
        f = t + 2 + 3 * m
        self.flag_marker, self.flag = f, f + 1
        self.normal_tokens = list(range(f + 2, len(words)))

    def replaced(self, index, word):
        a, b = self.tokens[index]
        return self.text[:a] + word + self.text[b:]


cases = []


def add(name, text):
    cases.append((name, text))


for base_name, text in bases.items():
    b = Body(text)
    # Truncations before every token, and inside every token but the last.
    for k, (start, end) in enumerate(b.tokens):
        add("%s-truncated-before-token-%d" % (base_name, k), text[:start])
        if end - start > 1 and k + 1 < len(b.tokens):
            add("%s-truncated-inside-token-%d" % (base_name, k), text[:start + 1])
    # Header values; a type code of another kind is read as far as its values go, so only
    # codes that are no number at all are malformed.
    for word in ["x", "8.5", "99999999999", ""]:
        add("%s-type-code-%s" % (base_name, word or "missing"), b.replaced(1, word))
    for word in ["-1", "0", "2", "4", "2147483647", "x", "3.0"]:
        add("%s-space-%s" % (base_name, word), b.replaced(3, word))
    n = len(b.vertex_tokens) // 3
    for word in ["-1", str(n - 1), str(n + 1), "99999999999", "2147483647", "n"]:
        add("%s-vertex-count-%s" % (base_name, word), b.replaced(5, word))
    # Triangle counts.
    m = len(b.triangle_tokens) // 3
    for word in ["-1", "-2147483648", str(m - 1), str(m + 1), "2147483647", "99999999999",
                 "1e3", "%dx" % m, "0x10", "+-1", ""]:
        add("%s-triangle-count-%s" % (base_name, word or "missing"), b.replaced(b.count, word))
    # Markers of the triangle and normal sections.
    for word in ["%", "8", "!", "##"]:
        add("%s-count-marker-%s" % (base_name, "hash-hash" if word == "##" else
                                     {"%": "percent", "!": "bang"}.get(word, word)),
            b.replaced(b.count_marker, word))
        add("%s-flag-marker-%s" % (base_name, "hash-hash" if word == "##" else
                                    {"%": "percent", "!": "bang"}.get(word, word)),
            b.replaced(b.flag_marker, word))
    # Normal flags. 0 in place of 1 would be well formed (the normals after it are not read),
    # and so would a missing flag followed by a normal coordinate of 0 or 1.
    flags = ["2", "-1", "3", "10", "2147483648", "one", "1.0", "0.5"]
    if not b.normal_tokens:
        flags += ["1", ""]
    for word in flags:
        add("%s-flag-%s" % (base_name, word or "missing"), b.replaced(b.flag, word))
    # Positions.
    for i in sorted({0, 1, 2, len(b.triangle_tokens) // 2, len(b.triangle_tokens) - 1}):
        for word in ["-1", str(n), str(n + 7), "2147483647", "-2147483649", "1.5", "a", "1e0",
                     "0x1"]:
            add("%s-position-%d-%s" % (base_name, i, word),
                b.replaced(b.triangle_tokens[i], word))
    # Vertex coordinates and normal values.
    for i in [0, len(b.vertex_tokens) - 1]:
        for word in ["x", "0,5", "1.2.3", "--1"]:
            add("%s-coordinate-%d-%s" % (base_name, i, word),
                b.replaced(b.vertex_tokens[i], word))
    for i in [0, len(b.normal_tokens) - 1] if b.normal_tokens else []:
        for word in ["x", "0,5", "1.2.3", "--1"]:
            add("%s-normal-%d-%s" % (base_name, i, word), b.replaced(b.normal_tokens[i], word))

add("empty", "")
add("blank", " \n\n\t\n")
add("marker-only", "#")

shutil.rmtree(out_dir, ignore_errors=True)
os.makedirs(out_dir)
seen = set(bases.values())
count = 0
for name, text in cases:
    if text in seen:
        continue
    seen.add(text)
    count += 1
    safe = re.sub(r"[^A-Za-z0-9.+-]", "_", name)
    with open(os.path.join(out_dir, "%03d-%s.tm" % (count, safe)), "w") as f:
        f.write(text)
print(count, "files in", out_dir)
