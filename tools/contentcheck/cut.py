"""The cut a stage's tracer makes, and what it shows: whether the scalp it reveals stands out from the hair
around it on every customer, whether it covers the line's stroke, and whether every hole of the shape the line
draws (a star's middle, a ring's or a letter's inside) is still hair afterwards.

All masks are in hair-image pixels (x right, y down): one pixel is one point of the window, which is also the
resolution of the game's cut mask."""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402
from colours import luminance, tinted  # noqa: E402

from .looks import range_contrast  # noqa: E402
from .masks import Mask  # noqa: E402

MIN_CUT_CONTRAST = 3.0   # the revealed scalp against the hair around the cut
HOLE_KEEP = 7            # every hole keeps hair at least 2 * 7 + 1 = 15 points wide, in one piece
SHAPE_HOLE = 4           # a hole of the shape is at least 2 * 4 + 1 = 9 pixels wide in the line image
RING = 3                 # the hair compared with the scalp: this far around the cut
DEPTH_LIMIT = 40         # holes wider than 2 * 40 + 1 points are reported as that


def cut_mask(stamps, origin, size):
    """The pixels the stamps erase: every pixel whose centre lies inside a stamp's square, as the GPU fills it.

    `stamps` are stamp centres in world points, `origin` the world position of the hair image's lower-left corner."""
    w, h = size
    half = layout.STAMP / 2.0
    m = Mask(w, h)
    top = origin[1] + h
    for sx, sy in stamps:
        px, py = sx - origin[0], top - sy
        m.add_rect(int(math.ceil(px - half - 0.5)), int(math.ceil(py - half - 0.5)),
                   int(math.floor(px + half - 0.5)), int(math.floor(py + half - 0.5)))
    return m


class Hair:
    """The hair image as the cut checks see it: where it is opaque, and its fill (strands and the white between
    them, not its outline) with one mask per grey level."""

    def __init__(self, width, height, rgba):
        self.size = (width, height)
        alpha = [bytes(r[3::4]) for r in rgba]
        red = [bytes(r[0::4]) for r in rgba]
        self.opaque = Mask.from_bytes(width, alpha, lambda a: a == 255)
        filled = Mask.from_bytes(width, red, lambda v: v >= layout.HAIR_STRAND_GREY - 1)
        self.fill = self.opaque & filled
        self.greys = {}
        for g in range(layout.HAIR_STRAND_GREY - 1, 256):
            m = self.fill & Mask.from_bytes(width, red, lambda v, g=g: v == g)
            if m.any():
                self.greys[g] = m

    def grey_range(self, where):
        """(darkest, lightest) grey of the hair's fill inside `where`, or None."""
        present = [g for g, m in self.greys.items() if (m & where).any()]
        return (min(present), max(present)) if present else None


class Scalp:
    """One customer's head image where it lies under the hair: a mask per colour, darkest first."""

    def __init__(self, width, height, rgba, offset, hair):
        """`offset`: the hair-image pixel at which the head image's pixel (0, 0) lies."""
        ox, oy = offset
        hw, hh = hair.size
        by_colour = {}
        for y in range(hh):
            hy = y - oy
            if not 0 <= hy < height:
                continue
            row, under = rgba[hy], hair.opaque.rows[y]
            for x in range(hw):
                hx = x - ox
                if 0 <= hx < width and under >> x & 1 and row[4 * hx + 3] == 255:
                    c = tuple(row[4 * hx:4 * hx + 3])
                    by_colour.setdefault(c, {}).setdefault(y, 0)
                    by_colour[c][y] |= 1 << x
        self.tones = sorted(((luminance(c), rows) for c, rows in by_colour.items()), key=lambda t: t[0])

    def range_in(self, where):
        """(darkest, lightest) luminance of the head's pixels inside `where`, or None."""
        def present(rows):
            return any(bits & where.rows[y] for y, bits in rows.items())
        lo = next((l for l, rows in self.tones if present(rows)), None)
        if lo is None:
            return None
        hi = next(l for l, rows in reversed(self.tones) if present(rows))
        return lo, hi


def cut_contrast(cut, hair, scalps, hair_colors):
    """{customer: the lowest contrast between the scalp the cut reveals and the hair's fill right around the cut},
    each after the customer's hair tint. Under the hair's outline the scalp carries an outline too: neither counts,
    nor the pixel next to it, where the two outlines' antialiased edges need not match."""
    revealed = cut & hair.fill.eroded(1)
    ring = (cut.dilated(RING) - cut) & hair.fill
    greys = hair.grey_range(ring)
    out = {}
    for cid, tint in hair_colors:
        scalp = scalps.get(cid)
        shown = scalp.range_in(revealed) if scalp else None
        if shown is None or greys is None:
            continue
        lums = [luminance(tinted((g, g, g), tint)) for g in greys]
        out[cid] = range_contrast(shown, (min(lums), max(lums)))
    return out


def shape_holes(stroke, hair):
    """The holes of the shape the line draws: the hair the stroke encloses (a star's middle, the inside of a ring,
    a loop or a letter), in parts at least 2 * SHAPE_HOLE + 1 pixels wide. Returns masks."""
    w, h = hair.size
    # Beyond the image is outside: the free space gets a border, so what is enclosed touches none of it.
    free = Mask(w + 2, h + 2, [(1 << (w + 2)) - 1] + [((stroke.full & ~r) << 1) | 1 | (1 << (w + 1))
                                                       for r in stroke.rows] + [(1 << (w + 2)) - 1])
    outside = Mask(w + 2, h + 2)
    for runs in free.parts():
        if any(y in (0, h + 1) for y, _, _ in runs):
            outside = Mask.of_runs(w + 2, h + 2, runs)
            break
    enclosed = (free - outside)
    inside = Mask(w, h, [(r >> 1) & stroke.full for r in enclosed.rows[1:h + 1]])
    holes = []
    for runs in (hair.opaque & inside).parts():
        part = Mask.of_runs(w, h, runs)
        if part.depth(SHAPE_HOLE) >= SHAPE_HOLE:
            holes.append(part)
    return holes


def check_holes(holes, cut):
    """(narrowest, problems): the width in points of the narrowest hole's hair after the cut (None without
    holes), and [(x, y, what)] for every hole the cut fills or splits (each keeps hair 2 * HOLE_KEEP + 1 points
    wide, in one piece)."""
    narrowest, problems = None, []
    for hole in holes:
        left = hole - cut
        depth = left.depth(DEPTH_LIMIT)
        width = 2 * depth + 1 if depth >= 0 else 0
        narrowest = width if narrowest is None else min(narrowest, width)
        x, y = hole.first()
        kept = left.opened(HOLE_KEEP).parts()
        if not kept:
            problems.append((x, y, "fills the hole of the shape at (%d, %d)" % (x, y)))
        elif len(kept) > 1:
            problems.append((x, y, "cuts the hole of the shape at (%d, %d) into %d pieces" % (x, y, len(kept))))
    return narrowest, problems


def uncut_stroke(stroke, cut):
    """A pixel of the line's stroke that the cut leaves, or None."""
    return (stroke - cut).first()
