"""Pictures drawn in one stroke on the crown's top: letters, animals, objects and patterns.

Every shape is drawn in a unit box (x right, y down, about -1 .. 1 on the longer side) and placed with `place`
at a centre and a size in hair-image pixels. A shape that must stay recognisable once cut keeps its parts at
least 50 points apart on one axis and its holes (a loop's inside, a letter's counter) wide enough for the 35-point
cuts to leave hair in them; the validator checks both on every stage.
"""
import math

TAU = 2.0 * math.pi


def _sample(fn, n):
    return [fn(i / float(n)) for i in range(n + 1)]


def place(points, cx, cy, size, aspect=1.0):
    """The unit-box shape scaled so that its longer half-side is `size` / 2, stretched by `aspect` across, and
    centred on (cx, cy)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    mx, my = (max(xs) + min(xs)) / 2.0, (max(ys) + min(ys)) / 2.0
    half = max(max(xs) - min(xs), max(ys) - min(ys)) / 2.0 or 1.0
    k = size / 2.0 / half
    return [(cx + (x - mx) * k * aspect, cy + (y - my) * k) for x, y in points]


def arc(cx, cy, r, a0, a1, n=None, ry=None):
    """Degrees, counter-clockwise on the screen (y down: angle 90 points up)."""
    ry = r if ry is None else ry
    n = n or max(8, int(abs(a1 - a0) / 4))
    return _sample(lambda t: (cx + r * math.cos(math.radians(a0 + (a1 - a0) * t)),
                              cy - ry * math.sin(math.radians(a0 + (a1 - a0) * t))), n)


def poly(*pts):
    return [tuple(map(float, p)) for p in pts]


def join(*parts):
    out = []
    for part in parts:
        for p in part:
            if not out or math.dist(out[-1], p) > 1e-6:
                out.append(p)
    return out


# ---------------------------------------------------------------- letters and digits
def letter(ch):
    """A letter or digit in one stroke, about 2 units tall."""
    if ch == "C":
        return arc(0, 0, 1.0, 40, 320, ry=1.0)
    if ch == "G":
        return join(arc(0, 0, 1.0, 40, 330), poly((0.87, 0.5), (0.87, 0.05), (0.25, 0.05)))
    if ch == "O":
        return arc(0, 0, 0.8, 90, 450, ry=1.0)
    if ch == "S":
        return join(arc(0, -0.5, 0.6, 20, 270, ry=0.5), arc(0, 0.5, 0.6, 90, -160, ry=0.5))
    if ch == "U":
        return join(poly((-0.8, -1.0), (-0.8, 0.2)), arc(0, 0.2, 0.8, 180, 360, ry=0.8), poly((0.8, 0.2), (0.8, -1.0)))
    if ch == "J":
        return join(poly((0.5, -1.0), (0.5, 0.35)), arc(-0.1, 0.35, 0.6, 0, -180, ry=0.65))
    if ch == "L":
        return poly((-0.6, -1.0), (-0.6, 1.0), (0.7, 1.0))
    if ch == "M":
        return poly((-1.0, 1.0), (-0.8, -1.0), (0.0, 0.3), (0.8, -1.0), (1.0, 1.0))
    if ch == "N":
        return poly((-0.7, 1.0), (-0.7, -1.0), (0.7, 1.0), (0.7, -1.0))
    if ch == "W":
        return poly((-1.0, -1.0), (-0.55, 1.0), (0.0, -0.4), (0.55, 1.0), (1.0, -1.0))
    if ch == "V":
        return poly((-0.8, -1.0), (0.0, 1.0), (0.8, -1.0))
    if ch == "Z":
        return poly((-0.8, -1.0), (0.8, -1.0), (-0.8, 1.0), (0.8, 1.0))
    if ch == "e":
        return join(poly((-0.9, 0.0), (0.9, 0.0)), arc(0, 0, 0.9, 0, 300))
    if ch == "2":
        return join(arc(0, -0.45, 0.75, 170, -20, ry=0.55), poly((-0.8, 1.0), (0.9, 1.0)))
    if ch == "3":
        return join(arc(0, -0.5, 0.6, 150, -90, ry=0.5), arc(0, 0.5, 0.65, 90, -150, ry=0.5))
    if ch == "5":
        return join(poly((0.7, -1.0), (-0.55, -1.0), (-0.65, -0.1)), arc(0.0, 0.38, 0.7, 130, -150, ry=0.62))
    if ch == "7":
        return poly((-0.8, -1.0), (0.8, -1.0), (-0.2, 1.0))
    if ch == "8":
        return join(arc(0, -0.5, 0.55, 270, -90, ry=0.5), arc(0, 0.5, 0.65, 90, 450, ry=0.5))
    raise ValueError("no stroke for %r" % ch)


# ---------------------------------------------------------------- animals
def fish():
    """A fish swimming right: from its nose over the back to the tail's root, round the tail's triangle, and
    back under the belly to the nose."""
    return join(arc(0.25, 0.0, 0.75, 0, 180, ry=0.5), poly((-1.2, -0.5), (-1.2, 0.5), (-0.5, 0.0)),
                arc(0.25, 0.0, 0.75, 180, 360, ry=0.5))

def bird():
    """A gull in flight: two wings' arcs meeting at the body."""
    return join(arc(-0.5, 0.3, 0.5, 180, 20), arc(0.5, 0.3, 0.5, 160, 0))


def snail():
    """A shell spiralling out from its middle, then the foot running forward and up into the head."""
    shell = _sample(lambda t: (-0.25 + (0.25 + 0.55 * t) * math.cos(TAU * 0.9 * t),
                               0.1 - (0.25 + 0.55 * t) * math.sin(TAU * 0.9 * t)), 200)
    return join(shell, poly((shell[-1][0], 0.75), (1.1, 0.75), (1.2, -0.2)))

def cat():
    """A cat's head with two pointed ears."""
    return join(arc(0, 0.1, 1.0, 200, 340, ry=0.8),
                poly((0.94, -0.17), (0.85, -0.85), (0.3, -0.5), (-0.3, -0.5), (-0.85, -0.85), (-0.94, -0.17)))

def bunny():
    """A round head with two long ears."""
    return join(arc(0, 0.45, 0.8, 150, 390, ry=0.55),
                poly((0.69, 0.17), (0.8, -1.0), (0.3, -1.0), (0.25, 0.0), (-0.25, 0.0), (-0.3, -1.0), (-0.8, -1.0),
                     (-0.69, 0.17)))

def whale():
    """A whale's back and belly in one sweep, the tail's flukes lifted behind."""
    return join(arc(0, 0, 1.0, 200, -20, ry=0.6), poly((0.94, 0.2), (1.25, -0.35), (1.05, 0.3), (0.94, 0.2)),
                arc(0, 0.0, 0.94, -12, -168, ry=0.35), poly((-0.92, 0.07)))


def snake(waves=1.5):
    """A snake winding along, its head raised at the front."""
    body = _sample(lambda t: (-1.0 + 1.7 * t, 0.45 * math.sin(TAU * waves * t)), 300)
    x, y = body[-1]
    return join(body, arc(x + 0.2, y, 0.2, 180, -30))

def butterfly():
    """Two wings on each side, drawn as one loop that crosses itself at the body."""
    return _sample(lambda t: (math.sin(TAU * t) * (1.0 + 0.25 * math.cos(2 * TAU * t)),
                              math.sin(2 * TAU * t) * 0.75), 400)


# ---------------------------------------------------------------- objects
def house():
    return poly((-0.8, 1.0), (-0.8, -0.1), (0.0, -1.0), (0.8, -0.1), (0.8, 1.0), (-0.8, 1.0))


def crown():
    return poly((-1.0, 0.6), (-1.0, -0.55), (-0.45, -0.05), (0.0, -0.7), (0.45, -0.05), (1.0, -0.55), (1.0, 0.6),
                (-1.0, 0.6))

def cloud():
    """Four bumps over a flat base."""
    return join(poly((-1.0, 0.5)), arc(-0.6, 0.15, 0.42, 200, 80), arc(-0.05, -0.15, 0.5, 160, 30),
                arc(0.55, 0.15, 0.45, 110, -20), poly((1.0, 0.5), (-1.0, 0.5)))


def moon():
    """A crescent with round-ended horns: the outer arc and the inner one back."""
    return join(arc(0, 0, 1.0, 65, 295), arc(0.7, 0, 0.95, 215, 145, ry=1.0))

def bolt():
    return poly((0.5, -1.0), (-0.55, 0.15), (0.25, 0.15), (-0.45, 1.0))

def umbrella():
    """The hook, the stick and the canopy over its rim."""
    return join(arc(-0.3, 0.75, 0.3, 180, 360), poly((0.0, 0.75), (0.0, 0.15), (1.0, 0.15)),
                arc(0, 0.15, 1.0, 0, 180, ry=0.9), poly((-1.0, 0.15), (0.0, 0.15)))

def key():
    """A ring, the shaft and its tooth."""
    return join(arc(-0.55, 0, 0.45, 0, 360), poly((-0.1, 0.0), (1.0, 0.0), (1.0, 0.5), (0.55, 0.5), (0.55, 0.0)))

def magnifier():
    """A magnifying glass: the handle into the round lens, round it and back to the handle."""
    return join(poly((-1.0, 0.9), (-0.55, 0.45)), arc(0.1, -0.1, 0.85, 225, 585, ry=0.85))

def mug():
    """A cup and its handle."""
    return join(poly((0.2, -0.8), (-0.9, -0.8), (-0.9, 0.9), (0.2, 0.9), (0.2, -0.8)),
                arc(0.2, 0.05, 0.62, 90, -90, ry=0.62))

def glasses():
    """Two round lenses and the bridge between them."""
    return join(arc(-0.55, 0, 0.45, 0, -360), poly((-0.1, 0.0), (0.1, 0.0)), arc(0.55, 0, 0.45, 180, -180))


def balloon():
    """A round balloon, its knot and a wavy string."""
    string = _sample(lambda t: (0.15 * math.sin(TAU * 1.5 * t), 0.45 + 0.55 * t), 80)
    return join(arc(0, -0.35, 0.65, 270, -90, ry=0.75), string)


def tent():
    return poly((-1.0, 0.8), (0.0, -0.9), (1.0, 0.8), (0.35, 0.8), (0.0, 0.2), (-0.35, 0.8), (-1.0, 0.8))

def boat():
    """The hull and the sail on its mast."""
    return poly((-1.0, 0.3), (1.0, 0.3), (0.6, 0.85), (-0.6, 0.85), (-1.0, 0.3), (-0.1, 0.3), (-0.1, -1.0),
                (0.9, 0.3))

def heart():
    """Two round lobes meeting in a notch on top and a point below."""
    return join(poly((0.0, 1.0)), arc(-0.5, -0.35, 0.5, 225, 0), arc(0.5, -0.35, 0.5, 180, -45), poly((0.0, 1.0)))


def star(points=5, inner=0.42):
    pts = []
    for i in range(2 * points + 1):
        r = 1.0 if i % 2 == 0 else inner
        a = math.pi / 2 + math.pi * i / points
        pts.append((r * math.cos(a), -r * math.sin(a)))
    return pts


def flower(petals=5, depth=0.28):
    return _sample(lambda t: ((0.72 + depth * math.cos(petals * TAU * t)) * math.cos(TAU * t),
                              -(0.72 + depth * math.cos(petals * TAU * t)) * math.sin(TAU * t)), 600)


def diamond():
    return poly((0.0, -1.0), (0.7, 0.0), (0.0, 1.0), (-0.7, 0.0), (0.0, -1.0))


def infinity():
    return _sample(lambda t: (math.cos(TAU * t), math.sin(2 * TAU * t) * 0.55), 300)


def note():
    """A music note: its head, the stem and the flag."""
    return join(arc(-0.45, 0.45, 0.55, 0, 360, ry=0.5), poly((0.1, 0.45), (0.1, -1.0), (0.8, -0.3)))


def drop():
    """A water drop: a round bottom rising to a point."""
    return [(x, -y) for x, y in cone()]

def egg():
    return _sample(lambda t: (0.72 * math.cos(TAU * t) * (1.0 - 0.12 * math.sin(TAU * t)), -math.sin(TAU * t)), 240)


def ghost():
    """A ghost: a round head, straight sides and a wavy hem."""
    hem = _sample(lambda t: (0.8 - 1.6 * t, 0.75 + 0.18 * math.sin(TAU * 2.0 * t)), 120)
    return join(arc(0, -0.15, 0.8, 0, 180, ry=0.85), poly((-0.8, 0.75)), list(reversed(hem)), poly((0.8, -0.15)))


def mushroom():
    """A round cap over its rim and a stem below."""
    return join(poly((-0.35, 1.0), (-0.3, 0.15), (-1.0, 0.15)), arc(0, 0.15, 1.0, 180, 0, ry=1.05),
                poly((0.3, 0.15), (0.35, 1.0), (-0.35, 1.0)))


def cone():
    """An ice cream: the scoop on its cone."""
    return join(poly((0.0, 1.0), (-0.6, -0.05)), arc(0, -0.05, 0.62, 185, -5, ry=0.8), poly((0.0, 1.0)))


def apple():
    """An apple with its stem."""
    return join(poly((0.05, -1.0), (0.0, -0.55)), arc(-0.42, 0.05, 0.5, 50, 290, ry=0.6),
                arc(0.42, 0.05, 0.5, 250, 490, ry=0.6))


def kite():
    """A kite and its wavy tail."""
    tail = _sample(lambda t: (0.35 * math.sin(TAU * 1.5 * t), 0.55 + 0.45 * t), 90)
    return join(poly((0.0, 0.55), (-0.55, -0.25), (0.0, -1.0), (0.55, -0.25), (0.0, 0.55)), tail)


def sun():
    """A round sun with ten short rays."""
    return star(10, 0.72)


def shield():
    return join(poly((-0.8, -0.9), (0.8, -0.9), (0.8, 0.0)), arc(0, 0.0, 0.8, 0, -90, ry=1.0),
                arc(0, 0.0, 0.8, 270, 180, ry=1.0), poly((-0.8, -0.9)))


def lollipop():
    """A sweet wound in a spiral on its stick."""
    swirl = _sample(lambda t: ((0.12 + 0.58 * t) * math.cos(TAU * 1.0 * t),
                               -0.3 - (0.12 + 0.58 * t) * math.sin(TAU * 1.0 * t)), 160)
    return join(swirl, poly((0.7, -0.3), (0.7, 1.0)))
