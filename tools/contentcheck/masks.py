"""Binary images as one Python integer per row (bit x is pixel x), with the few operations the cut checks need:
building them from image rows, squares and polygons, erosion and dilation by a square, and connected parts.

Whole rows at a time keep the checks fast enough to run on every stage at both window sizes."""
import re


class Mask:
    def __init__(self, width, height, rows=None):
        self.width = width
        self.height = height
        self.rows = rows if rows is not None else [0] * height
        self.full = (1 << width) - 1

    @staticmethod
    def from_bytes(width, rows, test):
        """A mask of the pixels whose byte (one per pixel, in `rows`) passes `test`."""
        table = bytes(b"1"[0] if test(v) else b"0"[0] for v in range(256))
        return Mask(width, len(rows), [int(bytes(r).translate(table)[::-1], 2) for r in rows])

    def copy(self):
        return Mask(self.width, self.height, list(self.rows))

    def __and__(self, other):
        return Mask(self.width, self.height, [a & b for a, b in zip(self.rows, other.rows)])

    def __or__(self, other):
        return Mask(self.width, self.height, [a | b for a, b in zip(self.rows, other.rows)])

    def __sub__(self, other):
        return Mask(self.width, self.height, [a & ~b for a, b in zip(self.rows, other.rows)])

    def __eq__(self, other):
        return self.rows == other.rows

    def any(self):
        return any(self.rows)

    def count(self):
        return sum(bin(r).count("1") for r in self.rows)

    def first(self):
        """(x, y) of the first set pixel in reading order, or None."""
        for y, r in enumerate(self.rows):
            if r:
                return ((r & -r).bit_length() - 1, y)
        return None

    def add_rect(self, x0, y0, x1, y1):
        """Sets the pixels x0..x1, y0..y1 (inclusive, clipped)."""
        x0, x1 = max(0, x0), min(self.width - 1, x1)
        if x1 < x0:
            return
        bits = ((1 << (x1 - x0 + 1)) - 1) << x0
        for y in range(max(0, y0), min(self.height - 1, y1) + 1):
            self.rows[y] |= bits

    def add_polygon(self, poly):
        """Sets the pixels whose centres lie inside the polygon [(x, y), ...] (even-odd rule)."""
        n = len(poly)
        for y in range(self.height):
            cy = y + 0.5
            xs = []
            for i in range(n):
                (ax, ay), (bx, by) = poly[i], poly[(i + 1) % n]
                if (ay <= cy) != (by <= cy):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                x0, x1 = int(a + 0.5), int(b - 0.5)   # centres x + 0.5 within [a, b]
                if x1 >= x0:
                    self.add_rect(x0, y, x1, y)

    def eroded(self, r):
        return _vertical(self, _horizontal(self, r, erode=True), r, erode=True)

    def dilated(self, r):
        return _vertical(self, _horizontal(self, r, erode=False), r, erode=False)

    def opened(self, r):
        """What is left of the mask where a square of side 2r + 1 fits (erosion, then dilation, inside the mask)."""
        return self.eroded(r).dilated(r) & self

    def depth(self, limit):
        """The largest r up to `limit` for which a square of side 2r + 1 fits in the mask; -1 when it is empty."""
        if not self.any():
            return -1
        lo, hi = 0, limit
        if self.eroded(hi).any():
            return hi
        while lo + 1 < hi:
            mid = (lo + hi) // 2
            if self.eroded(mid).any():
                lo = mid
            else:
                hi = mid
        return lo

    def runs(self):
        """[(y, x0, x1)] of every run of set pixels."""
        out = []
        for y, r in enumerate(self.rows):
            if r:
                bits = bin(r)[2:][::-1]
                out.extend((y, m.start(), m.end() - 1) for m in re.finditer("1+", bits))
        return out

    def parts(self):
        """The 4-connected parts, as lists of runs [(y, x0, x1)]."""
        runs = self.runs()
        parent = list(range(len(runs)))

        def find(i):
            while parent[i] != i:
                parent[i] = parent[parent[i]]
                i = parent[i]
            return i
        by_row = {}
        for i, (y, a, b) in enumerate(runs):
            by_row.setdefault(y, []).append(i)
        for i, (y, a, b) in enumerate(runs):
            for j in by_row.get(y - 1, ()):
                _, c, d = runs[j]
                if c <= b and a <= d:
                    parent[find(i)] = find(j)
        groups = {}
        for i in range(len(runs)):
            groups.setdefault(find(i), []).append(runs[i])
        return list(groups.values())

    @staticmethod
    def of_runs(width, height, runs):
        m = Mask(width, height)
        for y, a, b in runs:
            m.rows[y] |= ((1 << (b - a + 1)) - 1) << a
        return m


def _window(values, length, combine):
    """win[i] = combine(values[i .. i + length - 1]) through doubling (values past the end count as 0)."""
    w, span, n = list(values), 1, len(values)
    while span * 2 <= length:
        w = [combine(a, w[i + span] if i + span < n else 0) for i, a in enumerate(w)]
        span *= 2
    rest = length - span
    return [combine(a, w[i + rest] if i + rest < n else 0) for i, a in enumerate(w)]


def _and(a, b):
    return a & b


def _or(a, b):
    return a | b


def _horizontal(mask, r, erode):
    """Each row combined over the window [x - r, x + r]: AND for an erosion, OR for a dilation; pixels outside the
    image count as empty."""
    if r <= 0:
        return list(mask.rows)
    length, full = 2 * r + 1, mask.full
    out = []
    for row in mask.rows:
        # Shifted by r, bit x + k of the row holds pixel x + k - r: the window [x, x + 2r] is the one centred on x.
        w, span = row << r, 1
        while span * 2 <= length:
            w = (w & (w >> span)) if erode else (w | (w >> span))
            span *= 2
        rest = length - span
        w = (w & (w >> rest)) if erode else (w | (w >> rest))
        out.append(w & full)
    return out


def _vertical(mask, rows, r, erode):
    """Each column combined over the window [y - r, y + r]; rows outside the image count as empty."""
    if r <= 0:
        return Mask(mask.width, mask.height, list(rows))
    padded = [0] * r + list(rows) + [0] * r
    win = _window(padded, 2 * r + 1, _and if erode else _or)
    return Mask(mask.width, mask.height, win[:mask.height])
