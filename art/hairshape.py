"""The hair silhouette shared by the hair art and the haircut lines.

Coordinates are pixels of the hair image (600 x 500, x right, y down).  The
hair is a crown: a large ellipse with the face opening cut out of its lower
middle and the side locks rounded off at the bottom.  Lines must stay on the
hair, so `safe` keeps a stroke's centre far enough inside that shape.
"""
import math

from layout import HAIR_SIZE, LINE_WIDTH

OUTER = (300.0, 300.0, 285.0, 290.0)      # cx, cy, rx, ry
OPENING = (300.0, 440.0, 205.0, 190.0)    # the face opening
BOTTOM = 478.0                            # side locks end here
IMAGE_MARGIN = 25.0
EDGE_MARGIN = LINE_WIDTH / 2.0 + 11.0      # stroke half-width plus room for the fluffy edge


def _inside(ellipse, x, y, grow=0.0):
    cx, cy, rx, ry = ellipse
    rx += grow
    ry += grow
    if rx <= 0 or ry <= 0:
        return False
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def on_hair(x, y):
    return _inside(OUTER, x, y) and not _inside(OPENING, x, y) and y <= BOTTOM


def safe(x, y):
    w, h = HAIR_SIZE
    m = EDGE_MARGIN
    return (IMAGE_MARGIN <= x <= w - IMAGE_MARGIN and IMAGE_MARGIN <= y <= h - IMAGE_MARGIN - 15
            and _inside(OUTER, x, y, -m) and not _inside(OPENING, x, y, m) and y <= BOTTOM - m)


# The band: a polar frame around a point below the crown.  band(u, v) walks
# the crown from the left lock (u = 0) over the top to the right lock (u = 1);
# v runs across it from the inner edge (0) to the outer edge (1).
BAND_CENTRE = (300.0, 400.0)
BAND_FROM = math.radians(182.0)
BAND_TO = math.radians(-2.0)
_spans = {}


def _span(theta):
    key = round(theta, 4)
    if key in _spans:
        return _spans[key]
    cx, cy = BAND_CENTRE
    dx, dy = math.cos(theta), -math.sin(theta)
    inside = [r for r in range(0, 420) if safe(cx + dx * r, cy + dy * r)]
    if not inside:
        raise ValueError("no hair along angle %.1f" % math.degrees(theta))
    # keep the outermost continuous run
    lo = hi = inside[-1]
    for r in reversed(inside):
        if r < lo - 1:
            break
        lo = r
    _spans[key] = (float(lo) + 1.0, float(hi) - 1.0)
    return _spans[key]


def band(u, v):
    theta = BAND_FROM + (BAND_TO - BAND_FROM) * u
    lo, hi = _span(theta)
    r = lo + (hi - lo) * v
    cx, cy = BAND_CENTRE
    return (cx + math.cos(theta) * r, cy - math.sin(theta) * r)
