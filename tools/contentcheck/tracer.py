"""Samples a line image as the game does and traces a stage's path over it."""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402
import pngio  # noqa: E402
from hand import hand_speed, turning_radius  # noqa: E402

MIN_POINTS, MAX_POINTS = 60, 800
TIME_SHARE = 0.6
FRAME = 1.0 / 60.0


def sample_line(width, height, alpha_rows):
    """Node-space points (x, height - y) of grid pixels with alpha != 0, column by column."""
    pts = []
    for x in range(0, width, layout.GRID):
        for y in range(0, height, layout.GRID):
            if alpha_rows[y][x] != 0:
                pts.append((float(x), float(height - y)))
    return pts


def hair_origin(window):
    """World position of the hair sprite's node-space origin (its lower-left corner)."""
    cx, cy = layout.centre(window)
    return (cx + layout.HAIR_OFFSET[0] - layout.HAIR_SIZE[0] / 2.0, cy + layout.HAIR_OFFSET[1] - layout.HAIR_SIZE[1] / 2.0)


class Grid:
    """Buckets points into cells so that square-neighbourhood queries stay cheap."""

    def __init__(self, points, cell):
        self.cell = cell
        self.cells = {}
        for i, (x, y) in enumerate(points):
            self.cells.setdefault((int(math.floor(x / cell)), int(math.floor(y / cell))), []).append(i)

    def near(self, x, y, reach):
        c = self.cell
        for gx in range(int(math.floor((x - reach) / c)), int(math.floor((x + reach) / c)) + 1):
            for gy in range(int(math.floor((y - reach) / c)), int(math.floor((y + reach) / c)) + 1):
                for i in self.cells.get((gx, gy), ()):
                    yield i


class Trace:
    def __init__(self):
        self.seconds = 0.0
        self.length = 0.0
        self.remaining = 0
        self.miss = None          # (x, y) where the finger left the line
        self.outside = None       # (x, y) where the finger left the hair's box


def trace(line_pts, path, limit, box, stamps=None):
    """Drags a finger along `path` (world points) the way a careful player would.

    Moves one frame at a time at the speed the local curve allows; each move
    first asks whether the finger is still on the line (some line point within
    `limit` on each axis), then stamps from the new position back towards the
    previous one every 4 points, cutting every line point whose 35 x 35 square
    meets the stamp's.  Returns a Trace; the stamps' centres are appended to
    `stamps` when it is a list.
    """
    result = Trace()
    reach = layout.STAMP
    grid = Grid(line_pts, max(reach, limit))
    alive = [True] * len(line_pts)
    result.remaining = len(line_pts)
    # cumulative distance and speed along the path
    speeds = [hand_speed(turning_radius(path, i)) for i in range(len(path))]
    seg = [math.dist(a, b) for a, b in zip(path, path[1:])]
    result.length = sum(seg)
    x0, y0, x1, y1 = box

    def on_line(x, y):
        for i in grid.near(x, y, limit):
            px, py = line_pts[i]
            if abs(px - x) <= limit and abs(py - y) <= limit:
                return True
        return False

    def stamp(x, y):
        if stamps is not None:
            stamps.append((x, y))
        for i in grid.near(x, y, reach):
            if alive[i]:
                px, py = line_pts[i]
                if abs(px - x) <= reach and abs(py - y) <= reach:
                    alive[i] = False
                    result.remaining -= 1

    prev = path[0]
    if not (x0 <= prev[0] <= x1 and y0 <= prev[1] <= y1):
        result.outside = prev
        return result
    i, frac = 0, 0.0   # position: segment i, distance frac into it
    while i < len(seg):
        budget = speeds[i] * FRAME
        while budget > 0 and i < len(seg):
            room = seg[i] - frac
            if room > budget:
                frac += budget
                budget = 0
            else:
                budget -= room
                i += 1
                frac = 0.0
        if i < len(seg):
            a, b = path[i], path[i + 1]
            t = frac / seg[i] if seg[i] else 0.0
            cur = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        else:
            cur = path[-1]
        result.seconds += FRAME
        if not (x0 <= cur[0] <= x1 and y0 <= cur[1] <= y1):
            result.outside = cur
            return result
        if not on_line(*cur):
            result.miss = cur
            return result
        d = math.dist(prev, cur)
        if d >= 1.0:
            t = 0.0
            while t < d:
                stamp(cur[0] + (prev[0] - cur[0]) * t / d, cur[1] + (prev[1] - cur[1]) * t / d)
                t += layout.STAMP_STEP
            prev = cur
    return result


def check_line_image(path, hair_alpha, report, where):
    """Returns the node-space line points, or None."""
    try:
        with open(path, "rb") as f:
            width, height, alpha = pngio.alpha_rows(f.read())
    except OSError as exc:
        report.fail(where, "line image cannot be read (%s)" % exc.strerror)
        return None
    except pngio.PngError as exc:
        report.fail(where, "line image is a broken PNG (%s)" % exc)
        return None
    if (width, height) != tuple(layout.HAIR_SIZE):
        report.fail(where, "line image is %dx%d, the hair is %dx%d" % (width, height, *layout.HAIR_SIZE))
        return None
    if hair_alpha is not None:
        for y in range(height):
            row, hrow = alpha[y], hair_alpha[y]
            for x in range(width):
                if row[x] and hrow[x] < 255:
                    report.fail(where, "line pixel (%d, %d) lies off the hair" % (x, y))
                    return None
    return sample_line(width, height, alpha)


def trace_stage(stage, time, line_nodes, path_px, report):
    """Traces the stage on the phone and the tablet window. Returns (ok, the last window's Trace or None,
    [(window name, hair origin, stamp centres)] of every window traced)."""
    where = "stage %d" % stage
    n = len(line_nodes)
    if not MIN_POINTS <= n <= MAX_POINTS:
        return report.fail(where, "%d line points, expected %d to %d" % (n, MIN_POINTS, MAX_POINTS)), None, []
    limit = layout.mission_limit(stage)
    hw, hh = layout.HAIR_SIZE
    ok = True
    summary = None
    traced = []
    for name, window in (("phone", layout.PHONE), ("tablet", layout.TABLET)):
        ox, oy = hair_origin(window)
        box = (ox, oy, ox + hw, oy + hh)
        world = [(ox + x, oy + y) for x, y in line_nodes]
        outside = [p for p in world if not (box[0] <= p[0] <= box[2] and box[1] <= p[1] <= box[3])]
        if outside:
            ok = report.fail(where, "%s: line point %s lies outside the hair's box" % (name, outside[0]))
            continue
        path = [(ox + x, oy + hh - y) for x, y in path_px]
        stamps = []
        r = trace(world, path, limit, box, stamps)
        if r.outside:
            ok = report.fail(where, "%s: the path leaves the hair's box at (%.0f, %.0f)" % (name, *r.outside))
        elif r.miss:
            ok = report.fail(where, "%s: the finger leaves the line at (%.0f, %.0f) (limit %.1f pt)" % (name, *r.miss, limit))
        elif r.remaining:
            ok = report.fail(where, "%s: %d of %d points stay uncut after tracing the path" % (name, r.remaining, n))
        elif r.seconds > TIME_SHARE * (time - layout.LINE_FADE_IN):
            ok = report.fail(where, "%s: tracing takes %.2f s, more than %d %% of the %g s left after the line's "
                             "%g s fade-in" % (name, r.seconds, TIME_SHARE * 100, time - layout.LINE_FADE_IN,
                                               layout.LINE_FADE_IN))
        traced.append((name, (ox, oy), stamps))
        summary = r
    return ok, summary, traced


def check_stage(stage, time, line_nodes, path_px, report, quiet=False, looks_row=()):
    """trace_stage, then the stage's row in the report and, unless quiet, its line on the output."""
    ok, summary, _ = trace_stage(stage, time, line_nodes, path_px, report)
    if summary and ok:
        report.rows.append((stage, len(line_nodes), summary.length, time, summary.seconds) + tuple(looks_row))
    if summary and not quiet:
        print(stage_line(stage, len(line_nodes), summary, time))
    return ok


def stage_line(stage, n, summary, time, looks_text=""):
    return ("stage %3d: %3d points, path %5.0f pt, time %4.1f s, trace %4.2f s (%2.0f %%), needs %3.0f pt/s%s"
            % (stage, n, summary.length, time, summary.seconds, 100 * summary.seconds / time,
               summary.length / (TIME_SHARE * time), looks_text))


def check_face_over_lines(path, where, line_points, report):
    """The face is drawn above the line: none of its visible pixels may sit on a line point.

    `line_points` holds (stage, x, y) in world points of the phone window."""
    try:
        with open(path, "rb") as f:
            width, height, alpha = pngio.alpha_rows(f.read())
    except (OSError, pngio.PngError):
        return False        # reported by the file checks
    left = layout.PHONE[0] / 2.0 + layout.FACE_OFFSET[0] - width / 2.0
    top = layout.PHONE[1] / 2.0 + layout.FACE_OFFSET[1] + height / 2.0
    for stage, x, y in line_points:
        px, py = int(x - left), int(top - y)
        if 0 <= px < width and 0 <= py < height and alpha[py][px] > 32:
            return report.fail(where, "its face image covers the line of stage %d at (%.0f, %.0f)" % (stage, x, y))
    return True
