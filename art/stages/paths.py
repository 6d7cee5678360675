"""Building blocks for haircut lines.

A line is one continuous stroke: a list of points in hair-image pixels
(x right, y down).  Blocks either follow the crown band (`hairshape.band`)
or draw a free shape on the wide top of the crown.  `Path` joins blocks end
to start with a straight piece when they do not meet, and `dense` resamples
the result so that neighbouring points are at most 2 px apart; the rendered
stroke and the validator's tracer both use that dense list.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from hairshape import band  # noqa: E402

TAU = 2.0 * math.pi


def _sample(fn, n):
    return [fn(i / float(n)) for i in range(n + 1)]


def arc(u0, u1, v=0.5):
    """A stretch of the crown at a constant depth."""
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v), 200)


def slant(u0, u1, v0, v1):
    """Along the crown while drifting from depth v0 to v1."""
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v0 + (v1 - v0) * t), 200)


def wave(u0, u1, v, amp, waves, phase=0.0):
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v + amp * math.sin(TAU * waves * t + phase)), 600)


def zigzag(u0, u1, v, amp, teeth):
    def tri(t):
        s = (t * teeth * 2.0) % 2.0
        return (s if s < 1.0 else 2.0 - s) * 2.0 - 1.0
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v + amp * tri(t)), 1200)


def scallops(u0, u1, v, amp, count):
    """A row of round bumps along the crown, each rising `amp` from the depth v."""
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v + amp * abs(math.sin(math.pi * count * t))), 800)


def sawtooth(u0, u1, v, amp, teeth, lean=0.75):
    """Teeth that rise slowly for `lean` of their width and fall in the rest."""
    def saw(t):
        s = (t * teeth) % 1.0
        return s / lean if s < lean else (1.0 - s) / (1.0 - lean)
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v - amp + 2.0 * amp * saw(t)), 1200)


def swell(u0, u1, v, amp, waves):
    """A wave along the crown whose swing grows from nothing to `amp` and fades again."""
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v + amp * math.sin(math.pi * t) * math.sin(TAU * waves * t)),
                   900)


def beats(u0, u1, v, amp, count):
    """A heartbeat trace: flat stretches broken by a sharp rise and fall."""
    def beat(t):
        s = (t * count) % 1.0
        if s < 0.55:
            return 0.0
        if s < 0.7:
            return (s - 0.55) / 0.15
        if s < 0.85:
            return 1.0 - 2.0 * (s - 0.7) / 0.15
        return -1.0 + (s - 0.85) / 0.15
    return _sample(lambda t: band(u0 + (u1 - u0) * t, v + amp * beat(t)), 1500)


def curls(u0, u1, v, du, dv, count):
    """Along the crown with `count` small loops (a trochoid in band space)."""
    def at(t):
        a = TAU * count * t
        return band(u0 + (u1 - u0) * t + du * math.sin(a), v - dv * (1.0 - math.cos(a)) / 2.0 * 2.0 + dv)
    return _sample(at, 1500)


def steps(u0, u1, v0, v1, count):
    """A square wave across the crown: up, along, down, along."""
    pts = []
    for i in range(count):
        a = u0 + (u1 - u0) * i / count
        b = u0 + (u1 - u0) * (i + 1) / count
        lo, hi = (v0, v1) if i % 2 == 0 else (v1, v0)
        pts += _sample(lambda t: band(a, lo + (hi - lo) * t), 40)
        pts += _sample(lambda t: band(a + (b - a) * t, hi), 60)
    return pts


def circle(cx, cy, r, start=90.0, turns=1.0, clockwise=True):
    s = -1.0 if clockwise else 1.0
    a0 = math.radians(start)
    return _sample(lambda t: (cx + r * math.cos(a0 + s * TAU * turns * t),
                              cy - r * math.sin(a0 + s * TAU * turns * t)), int(200 * turns) + 40)


def ellipse(cx, cy, rx, ry, start=180.0, turns=1.0, clockwise=True):
    s = -1.0 if clockwise else 1.0
    a0 = math.radians(start)
    return _sample(lambda t: (cx + rx * math.cos(a0 + s * TAU * turns * t),
                              cy - ry * math.sin(a0 + s * TAU * turns * t)), int(300 * turns) + 40)


def spiral(cx, cy, r0, r1, turns, start=180.0, clockwise=True):
    s = -1.0 if clockwise else 1.0
    a0 = math.radians(start)

    def at(t):
        r = r0 + (r1 - r0) * t
        a = a0 + s * TAU * turns * t
        return (cx + r * math.cos(a), cy - r * math.sin(a))
    return _sample(at, int(300 * turns) + 40)


def heart(cx, cy, size):
    def at(t):
        a = TAU * t
        x = 16 * math.sin(a) ** 3
        y = 13 * math.cos(a) - 5 * math.cos(2 * a) - 2 * math.cos(3 * a) - math.cos(4 * a)
        return (cx + x * size / 32.0, cy - y * size / 32.0)
    return _sample(at, 500)


def star(cx, cy, outer, inner, points=5, rotate=90.0):
    pts = []
    for i in range(2 * points + 1):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotate) + math.pi * i / points
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def polyline(*pts):
    return [tuple(map(float, p)) for p in pts]


def flower(cx, cy, r, petals, depth):
    return _sample(lambda t: (cx + (r + depth * math.cos(petals * TAU * t)) * math.cos(TAU * t),
                              cy - (r + depth * math.cos(petals * TAU * t)) * math.sin(TAU * t)), 800)


def reverse(pts):
    return list(reversed(pts))


class Path:
    def __init__(self, *blocks):
        self.points = []
        for b in blocks:
            self.then(b)

    def then(self, block):
        block = [tuple(p) for p in block]
        if self.points and block:
            last = self.points[-1]
            if math.hypot(block[0][0] - last[0], block[0][1] - last[1]) < 0.01:
                block = block[1:]
        self.points.extend(block)
        return self


def dense(points, step=2.0):
    """Resamples a polyline so that consecutive points are at most `step` apart."""
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        if d < 1e-9:
            continue
        n = max(1, int(math.ceil(d / step)))
        for i in range(1, n + 1):
            out.append((x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n))
    return out


def length(points):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:]))
