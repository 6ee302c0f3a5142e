# Perimeters of ellipses (semi-axes a >= b) by the complete elliptic integral of the second kind:
# P = 4 a E(1 - b^2 / a^2). Writes "a b perimeter" lines to ellipse_perimeters.txt.
from scipy.special import ellipe

axes = [(3.0, 1.0), (5.0, 4.0), (10.0, 0.5)]
with open("ellipse_perimeters.txt", "w") as out:
    for a, b in axes:
        out.write("%r %r %.17g\n" % (a, b, 4 * a * ellipe(1 - (b / a) ** 2)))
