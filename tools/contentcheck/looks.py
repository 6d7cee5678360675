"""How a stage's line and its cut look: the line's contrast with every hair colour, the head under every
place a cut can reach, and the room the line leaves between its own parts."""
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402
from colours import contrast, luminance, tinted  # noqa: E402,F401

MIN_CONTRAST = 4.5       # between the line's outer edge and the hair around it (the level asked of text)
# Parts of a line that are not neighbours along it stay this far apart on one axis at least: the stamps are
# squares of 35 points, so their cuts leave hair 15 points wide between them (as far on a diagonal as across).
MIN_GAP = 50.0
NEIGHBOURS = 150.0       # parts of a line closer than this along it count as neighbours
CROSSING_TOUCH = 3.0     # parts of a line this close (in points) cross or touch there
CROSSING_REACH = 60.0    # around a crossing its strands are left to meet


class LineEdge:
    """The line image's outer edge and the hair pixels just outside it.

    The edge is every opaque pixel (alpha 255) that touches a pixel that is not; the ring outside is every
    transparent line pixel next to a visible one."""

    def __init__(self, width, height, rgba):
        self.edge = []       # (x, y) of edge pixels
        self.ring = []       # (x, y) of hair pixels around the line
        alpha = [bytes(r[3::4]) for r in rgba]
        a = lambda x, y: alpha[y][x] if 0 <= x < width and 0 <= y < height else 0
        near = set()         # only pixels next to a visible one can be edge or ring
        for y, row in enumerate(alpha):
            for m in re.finditer(rb"[^\x00]+", row):
                for yy in (y - 1, y, y + 1):
                    if 0 <= yy < height:
                        near.update((x, yy) for x in range(max(0, m.start() - 1), min(width, m.end() + 1)))
        for x, y in sorted(near, key=lambda p: (p[1], p[0])):
            al = alpha[y][x]
            if al == 255:
                if min(a(x - 1, y), a(x + 1, y), a(x, y - 1), a(x, y + 1)) < 255:
                    self.edge.append((x, y))
            elif al == 0:
                if max(a(x - 1, y), a(x + 1, y), a(x, y - 1), a(x, y + 1),
                       a(x - 1, y - 1), a(x + 1, y + 1), a(x + 1, y - 1), a(x - 1, y + 1)) > 0:
                    self.ring.append((x, y))
        self.rgba = rgba

    def edge_range(self, tint):
        """(darkest, lightest) luminance of the edge pixels after the line's tint."""
        lums = {luminance(tinted(tuple(self.rgba[y][4 * x:4 * x + 3]), tint)) for x, y in self.edge}
        return (min(lums), max(lums)) if lums else (0.0, 0.0)

    def hair_tones(self, hair_rgba):
        """The distinct colours of the opaque hair pixels around the line."""
        tones = set()
        for x, y in self.ring:
            if hair_rgba[y][4 * x + 3] == 255:
                tones.add(tuple(hair_rgba[y][4 * x:4 * x + 3]))
        return tones


def range_contrast(a, b):
    """The lowest contrast between any luminance of range a and any of range b (1 when they overlap)."""
    if a[1] < b[0]:
        return contrast(a[1], b[0])
    if b[1] < a[0]:
        return contrast(b[1], a[0])
    return 1.0


def edge_contrast(edge, hair_rgba, hair_colors):
    """{customer id: lowest contrast} between the line's edge and the hair around it: each edge pixel after
    the line's tint against each hair pixel around the line under the customer's hair tint."""
    line = edge.edge_range(layout.LINE_COLOR)
    tones = edge.hair_tones(hair_rgba)
    out = {}
    for cid, tint in hair_colors:
        lums = [luminance(tinted(t, tint)) for t in tones] or [luminance(tint)]
        out[cid] = range_contrast(line, (min(lums), max(lums)))
    return out


def stamp_reach(stage):
    """How far from a line point a stamp can erase: the finger may be `mission_limit` away on each axis,
    and its stamp reaches half its side further."""
    return layout.mission_limit(stage) + layout.STAMP / 2.0


_OPAQUE = bytes([0] * 255 + [1])
_NOT_OPAQUE = bytes([1] * 255 + [0])


def reach_rows(line_px, reach, hw, hh):
    """The pixels of a hw x hh image within `reach` of a line point on both axes, as merged spans per row.

    `line_px` are the line's points in image pixels (y down)."""
    rows = {}
    for x, y in line_px:
        x0, x1 = max(0, int(math.ceil(x - reach))), min(hw - 1, int(math.floor(x + reach)))
        for yy in range(max(0, int(math.ceil(y - reach))), min(hh - 1, int(math.floor(y + reach))) + 1):
            rows.setdefault(yy, []).append((x0, x1))
    out = {}
    for yy, spans in rows.items():
        spans.sort()
        merged = [list(spans[0])]
        for a, b in spans[1:]:
            if a <= merged[-1][1] + 1:
                merged[-1][1] = max(merged[-1][1], b)
            else:
                merged.append([a, b])
        out[yy] = merged
    return out


def bare_pixels(rows, hair_alpha, head_alpha, head_left, head_top):
    """Opaque hair pixels inside `rows` (from reach_rows) with no opaque head beneath them, in hair-image
    pixels; the hair's antialiased rim is left out (a cut there shows no more than the rim already lets
    through).  The head image's pixel (0, 0) lies at (head_left, head_top).  Returns the first few found."""
    hd_h, hd_w = len(head_alpha), len(head_alpha[0])
    bare = []
    for yy in sorted(rows):
        hy = yy - head_top
        for a, b in rows[yy]:
            hair = hair_alpha[yy][a:b + 1].translate(_OPAQUE)
            n = b + 1 - a
            if 0 <= hy < hd_h:
                lo = a - head_left
                start, end = max(lo, 0), min(lo + n, hd_w)
                middle = head_alpha[hy][start:end] if end > start else b""
                left = max(0, min(n, -lo))
                head = bytes(left) + middle + bytes(n - left - len(middle))   # outside the image: transparent
            else:
                head = bytes(n)
            head = head.translate(_NOT_OPAQUE)
            both = int.from_bytes(hair, "big") & int.from_bytes(head, "big")
            if both:
                for i in range(b + 1 - a):
                    if hair[i] and head[i]:
                        bare.append((a + i, yy))
                        break
                if len(bare) >= 3:
                    return bare
    return bare


def smallest_gap(path):
    """(gap, i, j): the smallest distance on the farther axis (max(|dx|, |dy|)) between two points of `path` that
    are more than NEIGHBOURS apart along it, in the path's units.  A closed path (its ends meet) is measured round
    the loop.  Where the line crosses (or touches) itself on purpose, as an 8 or a fish does, its parts meet:
    pairs of points within CROSSING_REACH of such a place (the farther one within a gap more) are left out."""
    along = [0.0]
    for a, b in zip(path, path[1:]):
        along.append(along[-1] + math.dist(a, b))
    total = along[-1]
    closed = math.dist(path[0], path[-1]) < 3.0

    def apart(k, m):
        d = abs(along[m] - along[k])
        return min(d, total - d) if closed else d

    # thin the path to about one point every 3 units; the gap is measured between those
    keep, last = [], -1e9
    for i, s in enumerate(along):
        if s - last >= 3.0:
            keep.append(i)
            last = s
    cell = MIN_GAP
    grid = {}
    for k in keep:
        x, y = path[k]
        grid.setdefault((int(x // cell), int(y // cell)), []).append(k)
    pairs = []
    for k in keep:
        x, y = path[k]
        gx, gy = int(x // cell), int(y // cell)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for m in grid.get((gx + dx, gy + dy), ()):
                    if m > k and apart(k, m) > NEIGHBOURS:
                        pairs.append((max(abs(path[k][0] - path[m][0]), abs(path[k][1] - path[m][1])), k, m))
    crossings = [((path[k][0] + path[m][0]) / 2.0, (path[k][1] + path[m][1]) / 2.0)
                 for d, k, m in pairs if math.dist(path[k], path[m]) < CROSSING_TOUCH]

    def near_crossing(k, m):
        # Beside a crossing the strands have not yet spread a gap apart: a pair counts from where both have.
        for c in crossings:
            a, b = sorted((math.dist(path[k], c), math.dist(path[m], c)))
            if a <= CROSSING_REACH and b <= CROSSING_REACH + MIN_GAP:
                return True
        return False
    best = (float("inf"), None, None)
    for d, k, m in sorted(pairs):
        if not near_crossing(k, m):
            return (d, k, m)
    return best
