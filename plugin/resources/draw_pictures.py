#!/usr/bin/python3
"""Draws the pictures of the plug-in's embedded resources: module and button icons, logos, the
two venation illustrations and the figures of the help pages.

Each picture is written as SVG and rendered to images/<name>.png with rsvg-convert (Debian
package librsvg2-bin). Run from any folder:

    /usr/bin/python3 plugin/resources/draw_pictures.py

The PNG files are committed; run this again after changing a drawing. The SVG files are kept in
a temporary folder only.
"""

import inspect
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "images")

# Colours of the landmark models as the modules draw them, softened for print.
LEAF = "#6aa84f"
LEAF_DARK = "#38761d"
VEIN = "#9fcd85"
CONTOUR = "#1f4fd8"
PETIOLE_MARK = "#6464ff"
SINUS = "#15a315"
TIP = "#d62a2a"
SECONDARY = "#e0a800"
APEX = "#1f4fd8"
INK = "#33302a"
PAPER = "#fbf8ef"
TILE = "#f1ecdc"
TILE_EDGE = "#cfc4a3"
FONT = "DejaVu Sans"


# ----------------------------------------------------------------------------------------------
# Leaf geometry: blade half-width w(t) ~ t^p (1 - t)^q along the axis t = 0 (base) .. 1 (apex),
# teeth cut into the margin as a sawtooth, a petiole below the base. Local frame: base at the
# origin, apex at (0, -1), y pointing down as in SVG.

class Leaf:
    def __init__(self, width=0.55, p=0.65, q=1.15, teeth=5, depth=0.25, tip=0.66, start=0.14,
                 end=0.86, secondary=False, petiole=0.25, petiole_width=0.05, points=600):
        self.width, self.p, self.q = width, p, q
        self.teeth, self.depth, self.tip = teeth, depth, tip
        self.start, self.end, self.secondary = start, end, secondary
        self.petiole, self.petiole_width = petiole, petiole_width
        widest = p / (p + q)
        self.norm = 0.5 * width / (widest ** p * (1 - widest) ** q)
        lo, hi = 0.0, widest
        for _ in range(60):
            mid = 0.5 * (lo + hi)
            if self.half(mid) < 0.5 * petiole_width:
                lo = mid
            else:
                hi = mid
        self.t0 = hi
        span = (end - start) / teeth if teeth else 0
        self.sinus_t = [start + i * span for i in range(teeth + 1)]
        self.span = span
        self.points = points
        self.landmarks = {"sinus": [], "tip": [], "sinus2": [], "tip2": []}
        self.outline = self._outline()

    def half(self, t):
        t = min(max(t, 0.0), 1.0)
        return self.norm * t ** self.p * (1 - t) ** self.q

    def _depth(self, t):
        if not self.teeth:
            return 0.0
        d = self.depth * self.span
        s = self.sinus_t
        lead = (1 - self.tip) * self.span
        if t <= s[0] - lead:
            return 0.0
        if t <= s[0]:
            return d * (t - (s[0] - lead)) / lead
        if t >= s[-1]:
            return d * (1 - t) / (1 - s[-1])
        i = min(int((t - s[0]) / self.span), self.teeth - 1)
        u = (t - s[i]) / self.span
        if u <= self.tip:
            w = u / self.tip
            depth = d * (1 - w) - 0.08 * d * math.sin(math.pi * w)
            if self.secondary and w > 0.55:
                notch = 0.25 * d + d * 0.2
                depth += notch * (w - 0.55) / 0.2 if w <= 0.75 else notch * (1 - w) / 0.25
            return depth
        return d * (u - self.tip) / (1 - self.tip)

    def _margin(self, t, side):
        w = self.half(t)
        depth = min(self._depth(t), 0.6 * w)
        return (side * (w - depth), -t)

    def _outline(self):
        ts = [self.t0 + (1 - self.t0) * k / self.points for k in range(self.points + 1)]
        marks = []
        for i, s in enumerate(self.sinus_t):
            marks.append((s, "sinus"))
            if i < self.teeth:
                if self.secondary:
                    marks.append((s + 0.55 * self.tip * self.span, "tip2"))
                    marks.append((s + 0.75 * self.tip * self.span, "sinus2"))
                marks.append((s + self.tip * self.span, "tip"))
        ts = sorted(set(ts + [t for t, _ in marks]))
        left = [self._margin(t, -1) for t in ts]
        right = [self._margin(t, 1) for t in reversed(ts)]
        for t, kind in marks:
            self.landmarks[kind] += [self._margin(t, -1), self._margin(t, 1)]
        self.apex = (0.0, -1.0)
        pw, pb = 0.5 * self.petiole_width, 0.38 * self.petiole_width
        self.junctions = [(-pw, -self.t0), (pw, -self.t0)]
        bottom = [(pb * math.cos(a), self.petiole + pb * math.sin(a))
                  for a in [math.pi * k / 8 for k in range(9)]]
        return [(-pb, self.petiole)] + [(-pw, -self.t0)] + left[1:] + right[:-1] + \
            [(pw, -self.t0), (pb, self.petiole)] + bottom[1:-1]

    def right(self, kind):
        """The landmarks of one kind on the right side, from the base to the apex."""
        return [p for p in self.landmarks[kind] if p[0] > 0]

    def veins(self, palmate=False):
        """Quadratic vein curves (start, control, end) in the local frame, the midrib first."""
        curves = [((0, self.petiole), (0, 0), (0, -0.97))]
        tips = self.landmarks["tip"]
        for x, y in tips:
            if palmate:
                curves.append(((0, -self.t0), (0.6 * x, 0.3 * y), (x, y)))
            else:
                start = min(-self.t0, y + 0.45 * abs(x))
                curves.append(((0, start), (0.5 * x, y + 0.1 * abs(x)), (x, y)))
        return curves


class Frame:
    """Places the local frame: scale, rotation (degrees, counter-clockwise on screen), centre."""

    def __init__(self, cx, cy, scale, rotation=0.0):
        self.cx, self.cy, self.scale = cx, cy, scale
        a = math.radians(rotation)
        self.c, self.s = math.cos(a), math.sin(a)

    def __call__(self, point):
        x, y = point
        return (self.cx + self.scale * (self.c * x + self.s * y),
                self.cy + self.scale * (-self.s * x + self.c * y))


def fit(leaf, x, y, w, h, rotation=0.0):
    """The frame that centres the rotated leaf in the box, as large as it fits."""
    probe = Frame(0, 0, 1, rotation)
    xs, ys = zip(*[probe(p) for p in leaf.outline])
    scale = min(w / (max(xs) - min(xs)), h / (max(ys) - min(ys)))
    return Frame(x + w / 2 - scale * (max(xs) + min(xs)) / 2, y + h / 2 - scale * (max(ys) + min(ys)) / 2,
                 scale, rotation)


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def path(points, frame, closed=True):
    coords = [frame(p) for p in points]
    d = "M" + " L".join("%s,%s" % (fmt(x), fmt(y)) for x, y in coords)
    return d + (" Z" if closed else "")


def curve(c, frame):
    (a, b, e) = [frame(p) for p in c]
    return "M%s,%s Q%s,%s %s,%s" % tuple(fmt(v) for v in (a + b + e))


# ----------------------------------------------------------------------------------------------
# Drawing pieces.

def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (width, height, width, height)) + body + "\n</svg>\n"


def tile(size):
    m = size * 0.04
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
            % (fmt(m), fmt(m), fmt(size - 2 * m), fmt(size - 2 * m), fmt(size * 0.12), TILE, TILE_EDGE,
               fmt(size * 0.02)))


def leaf_shape(leaf, frame, fill=LEAF, stroke=LEAF_DARK, width=1.5, veins=True, palmate=False,
               vein_width=1.2):
    out = ['<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
           % (path(leaf.outline, frame), fill, stroke, fmt(width))]
    if veins:
        out.append('<g fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round">' % (VEIN, fmt(vein_width)))
        for i, c in enumerate(leaf.veins(palmate)):
            w = vein_width * (1.6 if i == 0 else 1.0)
            out.append('<path d="%s" stroke-width="%s"/>' % (curve(c, frame), fmt(w)))
        out.append("</g>")
    return "\n".join(out)


def contour(leaf, frame, width=2.0, colour=CONTOUR, fill="none"):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        path(leaf.outline, frame), fill, colour, fmt(width))


def dots(points, frame, r, colour, edge="#ffffff"):
    return "\n".join('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
                     % (fmt(frame(p)[0]), fmt(frame(p)[1]), fmt(r), colour, edge, fmt(r * 0.35))
                     for p in points)


def triangles(points, frame, r, colour, edge="#ffffff"):
    out = []
    for p in points:
        x, y = frame(p)
        pts = [(x, y - r), (x + 0.95 * r, y + 0.7 * r), (x - 0.95 * r, y + 0.7 * r)]
        out.append('<path d="M%s Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                   % (" L".join("%s,%s" % (fmt(a), fmt(b)) for a, b in pts), colour, edge, fmt(r * 0.3)))
    return "\n".join(out)


def squares(points, frame, r, colour, edge="#ffffff"):
    return "\n".join('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
                     % (fmt(frame(p)[0] - r), fmt(frame(p)[1] - r), fmt(2 * r), fmt(2 * r), colour, edge,
                        fmt(r * 0.35)) for p in points)


def diamonds(points, frame, r, colour, edge="#ffffff"):
    out = []
    for p in points:
        x, y = frame(p)
        out.append('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="%s" stroke-width="%s"/>'
                   % tuple([fmt(v) for v in (x, y - r, x + r, y, x, y + r, x - r, y)] + [colour, edge, fmt(r * 0.3)]))
    return "\n".join(out)


def text(x, y, string, size, colour=INK, anchor="middle", weight="normal"):
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" fill="%s" text-anchor="%s">%s</text>'
            % (fmt(x), fmt(y), FONT, fmt(size), weight, colour, anchor, string))


def line(a, b, colour=INK, width=1.0, dash=None, arrows=False):
    extra = ' stroke-dasharray="%s"' % dash if dash else ""
    out = ['<path d="M%s,%s L%s,%s" stroke="%s" stroke-width="%s" fill="none"%s/>'
           % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1]), colour, fmt(width), extra)]
    if arrows:
        for tip, tail in ((a, b), (b, a)):
            dx, dy = tip[0] - tail[0], tip[1] - tail[1]
            n = math.hypot(dx, dy)
            ux, uy = dx / n, dy / n
            s = 4 + 2 * width
            p1 = (tip[0] - s * ux + 0.5 * s * uy, tip[1] - s * uy - 0.5 * s * ux)
            p2 = (tip[0] - s * ux - 0.5 * s * uy, tip[1] - s * uy + 0.5 * s * ux)
            out.append('<path d="M%s,%s L%s,%s L%s,%s Z" fill="%s"/>'
                       % tuple([fmt(v) for v in (tip + p1 + p2)] + [colour]))
    return "\n".join(out)


def question_mark(cx, cy, r, colour="#ffffff"):
    """A question mark drawn as strokes, so that no font is needed."""
    w = 0.22 * r
    d = "M%s,%s A%s,%s 0 1 1 %s,%s Q%s,%s %s,%s L%s,%s" % tuple(fmt(v) for v in (
        cx - 0.42 * r, cy - 0.3 * r, 0.42 * r, 0.42 * r, cx + 0.1 * r, cy + 0.05 * r,
        cx, cy + 0.12 * r, cx, cy + 0.3 * r, cx, cy + 0.38 * r))
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/>'
            % (d, colour, fmt(w), fmt(cx), fmt(cy + 0.68 * r), fmt(0.13 * r), colour))


def folder(x, y, w, h, open_=False, inside="", colour="#e8b84a", edge="#a57a1c"):
    """A folder, closed or open; inside is drawn between its back and its front."""
    tab = ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
           % tuple([fmt(v) for v in (x, y + 0.15 * h, x + 0.35 * w, y + 0.15 * h, x + 0.45 * w, y + 0.28 * h,
                                     x + w, y + 0.28 * h, x + w, y + h)] + ["#d9a43a", edge, fmt(0.03 * w)]))
    back = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#d9a43a" stroke="%s" stroke-width="%s"/>'
            % (fmt(x), fmt(y + 0.15 * h), fmt(w), fmt(0.85 * h), fmt(0.05 * w), edge, fmt(0.03 * w)))
    if open_:
        front = ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                 % tuple([fmt(v) for v in (x + 0.12 * w, y + 0.42 * h, x + 1.08 * w, y + 0.42 * h, x + 0.96 * w,
                                           y + h, x, y + h)] + [colour, edge, fmt(0.03 * w)]))
    else:
        front = ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
                 % (fmt(x), fmt(y + 0.36 * h), fmt(w), fmt(0.64 * h), fmt(0.05 * w), colour, edge, fmt(0.03 * w)))
    return back + tab + inside + front


def sheet(x, y, w, h, edge="#8c8570"):
    f = 0.28 * w
    return ('<path d="M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z" fill="#ffffff" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
            '<path d="M%s,%s L%s,%s L%s,%s" fill="#e9e4d4" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
            % tuple([fmt(v) for v in (x, y, x + w - f, y, x + w, y + f, x + w, y + h, x, y + h)] + [edge, fmt(0.03 * w)]
                    + [fmt(v) for v in (x + w - f, y, x + w - f, y + f, x + w, y + f)] + [edge, fmt(0.03 * w)]))


def badge_plus(cx, cy, r, colour="#2e9d3a"):
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="#ffffff" stroke-width="%s"/>'
            '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" stroke="#ffffff" stroke-width="%s" stroke-linecap="round"/>'
            % tuple([fmt(v) for v in (cx, cy, r)] + [colour, fmt(0.15 * r)]
                    + [fmt(v) for v in (cx - 0.55 * r, cy, cx + 0.55 * r, cy, cx, cy - 0.55 * r, cx, cy + 0.55 * r)]
                    + [fmt(0.28 * r)]))


def floppy(size):
    s = size
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#3d6fb6" stroke="#1f3f73" stroke-width="%s"/>'
            '<rect x="%s" y="%s" width="%s" height="%s" fill="#e9eef5"/>'
            '<rect x="%s" y="%s" width="%s" height="%s" fill="#1f3f73"/>'
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff"/>'
            '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" stroke="#9aa9bf" stroke-width="%s"/>'
            % tuple(fmt(v) for v in (
                0.1 * s, 0.1 * s, 0.8 * s, 0.8 * s, 0.06 * s, 0.03 * s,
                0.25 * s, 0.1 * s, 0.46 * s, 0.26 * s,
                0.55 * s, 0.13 * s, 0.1 * s, 0.19 * s,
                0.2 * s, 0.5 * s, 0.6 * s, 0.36 * s, 0.03 * s,
                0.27 * s, 0.62 * s, 0.73 * s, 0.62 * s, 0.27 * s, 0.74 * s, 0.73 * s, 0.74 * s, 0.025 * s)))


# ----------------------------------------------------------------------------------------------
# The pictures, by resource name (without .png): (width, height, body).

def module_leaf(size, rotation=-25, **kw):
    leaf = Leaf(**dict(dict(width=0.7, teeth=4), **kw))
    return leaf, fit(leaf, size * 0.16, size * 0.14, size * 0.68, size * 0.72, rotation)


def picture_project(size=128):
    leaf = Leaf(width=0.7, teeth=4)
    f = fit(leaf, size * 0.36, size * 0.28, size * 0.5, size * 0.6, -30)
    return tile(size) + sheet(size * 0.16, size * 0.14, size * 0.5, size * 0.66) + \
        "".join(line((size * 0.22, size * (0.34 + 0.08 * i)), (size * 0.5, size * (0.34 + 0.08 * i)),
                     "#c9c2ad", size * 0.025) for i in range(4)) + leaf_shape(leaf, f, width=size * 0.012)


def picture_contour(size=128):
    leaf, f = module_leaf(size)
    m = size * 0.14
    photo = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#2a2d33"/>' % (
        fmt(m), fmt(m), fmt(size - 2 * m), fmt(size - 2 * m), fmt(size * 0.05))
    return tile(size) + photo + leaf_shape(leaf, f, stroke="none", width=0) + \
        contour(leaf, f, width=size * 0.028, colour="#5d8cff")


def picture_sinus(size=128, tips=False, name_hierarchy=False):
    leaf, f = module_leaf(size)
    out = tile(size) + leaf_shape(leaf, f, fill="#d9ead3", stroke="none", veins=False) + \
        contour(leaf, f, width=size * 0.02)
    out += diamonds(leaf.junctions, f, size * 0.03, PETIOLE_MARK)
    out += dots(leaf.landmarks["sinus"], f, size * 0.035, SINUS)
    if tips:
        out += triangles(leaf.landmarks["tip"], f, size * 0.045, TIP)
    out += squares([leaf.apex], f, size * 0.035, APEX)
    return out


def picture_hierarchy(size=128):
    leaf = Leaf(width=0.7, teeth=3, secondary=True, depth=0.3)
    f = fit(leaf, size * 0.1, size * 0.12, size * 0.6, size * 0.76, -20)
    out = tile(size) + leaf_shape(leaf, f, fill="#d9ead3", stroke="none", veins=False) + \
        contour(leaf, f, width=size * 0.02)
    out += dots(leaf.landmarks["sinus"], f, size * 0.035, SINUS)
    out += dots(leaf.landmarks["sinus2"], f, size * 0.026, SECONDARY)
    out += triangles(leaf.landmarks["tip"], f, size * 0.05, TIP)
    out += triangles(leaf.landmarks["tip2"], f, size * 0.034, SECONDARY)
    # A small tree: one root, two primary and one secondary branch.
    x, y, s = size * 0.76, size * 0.56, size * 0.08
    nodes = [(x, y), (x - s, y + s), (x + s, y + s), (x + 1.6 * s, y + 2 * s)]
    for a, b in ((0, 1), (0, 2), (2, 3)):
        out += line(nodes[a], nodes[b], INK, size * 0.015)
    out += dots(nodes[:3], Frame(0, 0, 1), size * 0.025, INK)
    out += dots(nodes[3:], Frame(0, 0, 1), size * 0.02, SECONDARY, edge=INK)
    return out


def picture_analyse(size=128):
    leaf = Leaf(width=0.7, teeth=4)
    f = fit(leaf, size * 0.1, size * 0.12, size * 0.52, size * 0.76)
    out = tile(size) + leaf_shape(leaf, f, fill="#d9ead3", stroke=CONTOUR, width=size * 0.015, veins=False)
    base, apex = f((0, -leaf.t0)), f(leaf.apex)
    out += line(base, apex, TIP, size * 0.018, arrows=True)
    widest = leaf.p / (leaf.p + leaf.q)
    out += line(f((-leaf.half(widest), -widest)), f((leaf.half(widest), -widest)), SINUS, size * 0.018, arrows=True)
    # A small table.
    x, y, w, h = size * 0.66, size * 0.56, size * 0.24, size * 0.28
    out += '<rect x="%s" y="%s" width="%s" height="%s" fill="#ffffff" stroke="%s" stroke-width="%s"/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), INK, fmt(size * 0.012))
    for i in range(1, 4):
        out += line((x, y + i * h / 4), (x + w, y + i * h / 4), "#8c8570", size * 0.008)
    out += line((x + w / 2, y), (x + w / 2, y + h), "#8c8570", size * 0.008)
    return out


def picture_means(size=128):
    out = tile(size)
    box = (size * 0.16, size * 0.14, size * 0.68, size * 0.72)
    for w, rot in ((0.58, -8), (0.78, 7), (0.66, -2)):
        leaf = Leaf(width=w, teeth=4)
        out += contour(leaf, fit(leaf, *box, rotation=rot), width=size * 0.014, colour="#9a9486")
    mean = Leaf(width=0.68, teeth=4)
    out += contour(mean, fit(mean, *box), width=size * 0.032, colour=LEAF_DARK)
    return out


def picture_segmenter(size=128):
    leaf, f = module_leaf(size)
    m = size * 0.1
    frame = '<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="#5d8cff" stroke-width="%s" stroke-dasharray="%s"/>' % (
        fmt(m), fmt(m), fmt(size - 2 * m), fmt(size - 2 * m), fmt(size * 0.02), fmt(size * 0.05))
    return tile(size) + frame + leaf_shape(leaf, f) + contour(leaf, f, width=size * 0.02, colour=CONTOUR)


def picture_logo(size=128, words=True):
    leaf = Leaf(teeth=5, width=0.7)
    emblem = size * (0.74 if words else 0.96)
    cx, cy = size * 0.5, emblem * 0.5 + size * 0.02
    out = '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        fmt(cx), fmt(cy), fmt(emblem * 0.47), PAPER, LEAF_DARK, fmt(emblem * 0.035))
    f = fit(leaf, cx - emblem * 0.3, cy - emblem * 0.32, emblem * 0.6, emblem * 0.64, -35)
    out += leaf_shape(leaf, f, width=emblem * 0.012, vein_width=emblem * 0.014)
    out += dots(leaf.landmarks["sinus"], f, emblem * 0.02, "#ffffff", edge=LEAF_DARK)
    if words:
        out += text(size * 0.5, size * 0.96, "Vellora", size * 0.2, LEAF_DARK, weight="bold")
    return out


def picture_venation(palmate, size=128):
    if palmate:
        leaf = Leaf(width=1.0, p=0.45, q=1.0, teeth=6, depth=0.3, start=0.06, end=0.85, petiole=0.3)
    else:
        leaf = Leaf(width=0.5, teeth=6, petiole=0.2)
    f = fit(leaf, size * 0.06, size * 0.04, size * 0.88, size * 0.92)
    return leaf_shape(leaf, f, width=size * 0.015, palmate=palmate, vein_width=size * 0.022)


def picture_exit(size=48):
    c = size / 2
    return ('<circle cx="%s" cy="%s" r="%s" fill="#c9302c" stroke="#8a1f1c" stroke-width="%s"/>' % (
        fmt(c), fmt(c), fmt(0.42 * size), fmt(0.04 * size))) + \
        line((0.34 * size, 0.34 * size), (0.66 * size, 0.66 * size), "#ffffff", 0.1 * size) + \
        line((0.66 * size, 0.34 * size), (0.34 * size, 0.66 * size), "#ffffff", 0.1 * size)


def picture_help(size=48):
    c = size / 2
    return ('<circle cx="%s" cy="%s" r="%s" fill="#2f6fd0" stroke="#1b4587" stroke-width="%s"/>' % (
        fmt(c), fmt(c), fmt(0.44 * size), fmt(0.04 * size))) + question_mark(c, c - 0.1 * size, 0.42 * size)


def picture_process(size=64):
    c = size / 2
    return ('<circle cx="%s" cy="%s" r="%s" fill="#2e9d3a" stroke="#1c6a25" stroke-width="%s"/>' % (
        fmt(c), fmt(c), fmt(0.44 * size), fmt(0.04 * size))) + \
        '<path d="M%s,%s L%s,%s L%s,%s Z" fill="#ffffff"/>' % tuple(fmt(v) for v in (
            0.4 * size, 0.3 * size, 0.72 * size, 0.5 * size, 0.4 * size, 0.7 * size))


def picture_document_add(size=48):
    return sheet(0.18 * size, 0.08 * size, 0.56 * size, 0.78 * size) + badge_plus(0.7 * size, 0.72 * size, 0.2 * size)


def picture_new_project(size=64):
    leaf, f = Leaf(teeth=4), Frame(0.45 * size, 0.78 * size, 0.62 * size, rotation=-20)
    return leaf_shape(leaf, f, width=0.02 * size, vein_width=0.025 * size) + badge_plus(0.74 * size, 0.74 * size, 0.19 * size)


def picture_load_project(size=48):
    leaf, f = Leaf(teeth=3), Frame(0.55 * size, 0.62 * size, 0.5 * size, rotation=-30)
    return folder(0.08 * size, 0.18 * size, 0.8 * size, 0.68 * size, open_=True,
                  inside=leaf_shape(leaf, f, width=0.02 * size, veins=False))


def picture_folder(size=32, open_=False, plus=False):
    out = folder(0.08 * size, 0.14 * size, 0.82 * size, 0.72 * size, open_=open_)
    if plus:
        out += badge_plus(0.74 * size, 0.72 * size, 0.2 * size)
    return out


def picture_file_open(size=48):
    return picture_folder(size, open_=True) + \
        '<path d="M%s,%s L%s,%s L%s,%s M%s,%s L%s,%s" fill="none" stroke="#2e9d3a" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>' % tuple(
            fmt(v) for v in (0.62 * size, 0.34 * size, 0.72 * size, 0.16 * size, 0.82 * size, 0.34 * size,
                             0.72 * size, 0.16 * size, 0.72 * size, 0.5 * size, 0.07 * size))


def picture_pencil(size=64):
    s = size
    body = [(0.22, 0.88), (0.12, 0.78), (0.68, 0.22), (0.78, 0.32)]
    return ('<path d="M%s Z" fill="#f2c14e" stroke="#8a6a1c" stroke-width="%s" stroke-linejoin="round"/>'
            % (" L".join("%s,%s" % (fmt(x * s), fmt(y * s)) for x, y in body), fmt(0.03 * s))) + \
        '<path d="M%s,%s L%s,%s L%s,%s Z" fill="#f7e3c0" stroke="#8a6a1c" stroke-width="%s" stroke-linejoin="round"/>' % tuple(
            fmt(v) for v in (0.22 * s, 0.88 * s, 0.12 * s, 0.78 * s, 0.06 * s, 0.94 * s, 0.03 * s)) + \
        '<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="#d9534f" stroke="#8a6a1c" stroke-width="%s"/>' % tuple(
            fmt(v) for v in (0.68 * s, 0.22 * s, 0.76 * s, 0.14 * s, 0.86 * s, 0.24 * s, 0.78 * s, 0.32 * s, 0.03 * s))


# Figures of the help pages.

def labelled(point, place, words, colour):
    """A label at the place, left of the point (ending there) or right of it (starting there)."""
    before = place[0] < point[0]
    end = (place[0] + 6 if before else place[0] - 6, place[1] - 5)
    return line(point, end, "#77716a", 1.0, dash="3,3") + \
        text(place[0], place[1], words, 15, colour, anchor="end" if before else "start", weight="bold")


def figure_landmarks(width=600, height=400):
    leaf = Leaf(teeth=3, width=0.62, depth=0.32)
    f = fit(leaf, 30, 20, 250, 360)
    out = '<rect width="%d" height="%d" fill="#ffffff"/>' % (width, height)
    out += leaf_shape(leaf, f, fill="#e3f0dc", stroke="none", veins=False) + contour(leaf, f, width=2.5)
    out += diamonds(leaf.junctions, f, 7, PETIOLE_MARK)
    out += dots(leaf.landmarks["sinus"], f, 6, SINUS)
    out += triangles(leaf.landmarks["tip"], f, 8, TIP)
    out += squares([leaf.apex], f, 6, APEX)
    sinus, tip = leaf.right("sinus"), leaf.right("tip")
    between = ((sinus[1][0] + tip[1][0]) / 2, (sinus[1][1] + tip[1][1]) / 2)
    out += labelled(f(leaf.apex), (320, 40), "Apex: the leaf tip", APEX)
    out += labelled(f(tip[2]), (320, 110), "Tooth tip (Primary Peak)", TIP)
    out += labelled(f(sinus[2]), (320, 170), "Sinus (Primary Sinus)", SINUS)
    out += labelled(f(between), (320, 240), "Contour", CONTOUR)
    out += labelled(f(leaf.junctions[1]), (320, 320), "Blade-petiole junction (Petiole)", PETIOLE_MARK)
    return out


def figure_hierarchy(width=600, height=300):
    leaf = Leaf(teeth=3, secondary=True, depth=0.34, width=0.62)
    f = fit(leaf, 20, 70, 560, 220, rotation=-90)
    out = '<rect width="%d" height="%d" fill="#ffffff"/>' % (width, height)
    out += leaf_shape(leaf, f, fill="#e3f0dc", stroke="none", veins=False) + contour(leaf, f, width=2.5)
    out += dots(leaf.landmarks["sinus"], f, 6, SINUS)
    out += dots(leaf.landmarks["sinus2"], f, 5, SECONDARY)
    out += triangles(leaf.landmarks["tip"], f, 8, TIP)
    out += triangles(leaf.landmarks["tip2"], f, 6, SECONDARY)
    out += squares([leaf.apex], f, 6, APEX)
    out += text(20, 26, "Primary teeth: their sinuses follow the smooth outline of the blade", 15, TIP,
                anchor="start", weight="bold")
    out += text(20, 50, "Secondary teeth: smaller teeth cut into the flank of a primary tooth", 15, "#b88a00",
                anchor="start", weight="bold")
    return out


def figure_measures(width=600, height=400):
    leaf = Leaf(teeth=3, width=0.62, depth=0.32)
    f = fit(leaf, 150, 20, 250, 360)
    out = '<rect width="%d" height="%d" fill="#ffffff"/>' % (width, height)
    out += leaf_shape(leaf, f, fill="#e3f0dc", stroke=CONTOUR, width=2.5, veins=False)
    base = f(((leaf.junctions[0][0] + leaf.junctions[1][0]) / 2, -leaf.t0))
    apex = f(leaf.apex)
    out += line(base, apex, TIP, 2, arrows=True)
    out += text(apex[0] + 10, apex[1] + 40, "Blade length", 15, TIP, anchor="start", weight="bold")
    widest = leaf.p / (leaf.p + leaf.q)
    a, b = f((-leaf.half(widest), -widest)), f((leaf.half(widest), -widest))
    out += line(a, b, SINUS, 2, arrows=True)
    out += text(b[0] + 12, b[1] + 5, "Blade width", 15, SINUS, anchor="start", weight="bold")
    sinus, tip = leaf.landmarks["sinus"], leaf.landmarks["tip"]
    left = [p for p in sinus if p[0] < 0]
    s1, s2, t = left[1], left[2], [p for p in tip if p[0] < 0][1]
    p1, p2, pt = f(s1), f(s2), f(t)
    out += line(p1, p2, INK, 1.5, dash="4,3")
    mid = ((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2)
    out += line(mid, pt, INK, 1.5, arrows=True)
    out += dots([s1, s2], f, 5, SINUS) + triangles([t], f, 7, TIP)
    out += labelled(mid, (130, mid[1] + 50), "Tooth width", INK)
    out += labelled(pt, (130, pt[1] - 40), "Tooth height", INK)
    return out


def figure_normalization(width=600, height=300):
    out = '<rect width="%d" height="%d" fill="#ffffff"/>' % (width, height)
    shapes = ((0.5, -8), (0.68, 6), (0.58, -2))
    for i, (w, rot) in enumerate(shapes):
        leaf = Leaf(width=w, teeth=3, depth=0.3)
        f = fit(leaf, 10 + 105 * i, 50, 95, 230, rotation=rot)
        out += leaf_shape(leaf, f, fill="#e3f0dc", stroke=CONTOUR, width=2, veins=False)
        out += dots(leaf.landmarks["sinus"], f, 3.5, SINUS) + squares([leaf.apex], f, 3.5, APEX)
    out += line((340, 165), (390, 165), INK, 2)
    out += '<path d="M400,165 L388,158 L388,172 Z" fill="%s"/>' % INK
    for w, rot in shapes:
        leaf = Leaf(width=w, teeth=3, depth=0.3)
        out += contour(leaf, fit(leaf, 430, 50, 150, 230, rotation=rot * 0.3), width=1, colour="#b3ad9f")
    mean = Leaf(width=0.59, teeth=3, depth=0.3)
    f = fit(mean, 430, 50, 150, 230)
    out += contour(mean, f, width=3, colour=LEAF_DARK)
    out += dots(mean.landmarks["sinus"], f, 3.5, SINUS) + squares([mean.apex], f, 3.5, APEX)
    out += text(165, 30, "Leaves of one class", 15, INK, weight="bold")
    out += text(505, 30, "Average shape", 15, LEAF_DARK, weight="bold")
    return out


PICTURES = {
    # The seven modules of the main window, in list order.
    "oakFinal": (128, 128, picture_project),
    "Segmentation": (128, 128, picture_contour),
    "oakSinus": (128, 128, lambda size: picture_sinus(size)),
    "oakSinusTips": (128, 128, lambda size: picture_sinus(size, tips=True)),
    "hierarchy": (128, 128, picture_hierarchy),
    "analyse": (128, 128, picture_analyse),
    "means": (128, 128, picture_means),
    # Buttons.
    "exit": (48, 48, picture_exit),
    "document_add": (48, 48, picture_document_add),
    "loadProject": (48, 48, picture_load_project),
    "helpButton": (48, 48, picture_help),
    "processIcon": (64, 64, picture_process),
    "filesave-96": (96, 96, floppy),
    "filesave-48": (48, 48, floppy),
    "filesave": (32, 32, floppy),
    "edit_pencil-64": (64, 64, picture_pencil),
    "inode-directory-32": (32, 32, picture_folder),
    "folder_new": (48, 48, lambda size: picture_folder(size, plus=True)),
    "fileOpen": (48, 48, picture_file_open),
    "newProject": (64, 64, picture_new_project),
    # Logos and pictures.
    "logoVellora": (128, 128, picture_logo),
    "logoVelloraMedium": (96, 96, picture_logo),
    "logoVelloraSmall": (64, 64, lambda size: picture_logo(size, words=False)),
    "velloraIcon": (48, 48, lambda size: picture_logo(size, words=False)),
    "oaksegmenter": (128, 128, picture_segmenter),
    "pinnate": (128, 128, lambda size: picture_venation(False, size)),
    "Palmate": (128, 128, lambda size: picture_venation(True, size)),
}

FIGURES = {
    "help_landmarks": figure_landmarks,
    "help_hierarchy": figure_hierarchy,
    "help_measures": figure_measures,
    "help_normalization": figure_normalization,
}


def render(name, width, height, body, folder):
    source = os.path.join(folder, name + ".svg")
    with open(source, "w") as f:
        f.write(svg(width, height, body))
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o",
                    os.path.join(IMAGES, name + ".png"), source], check=True)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for name, (width, height, draw) in PICTURES.items():
            render(name, width, height, draw(width), folder)
        for name, draw in FIGURES.items():
            defaults = inspect.signature(draw).parameters
            width, height = defaults["width"].default, defaults["height"].default
            render(name, width, height, draw(), folder)
    print("%d pictures in %s" % (len(PICTURES) + len(FIGURES), IMAGES))


if __name__ == "__main__":
    main()
