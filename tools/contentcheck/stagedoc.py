"""Writes docs/stages.md and its plot from the traced stages."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402
from .cut import HOLE_KEEP, MIN_CUT_CONTRAST  # noqa: E402
from .looks import MIN_CONTRAST, MIN_GAP  # noqa: E402


DOC_HEAD = """# Stages

Every stage's line is a path written in `art/stages/catalog.py` from the
blocks in `art/stages/paths.py` and `art/stages/shapes.py`; `art/build.py`
draws it as a 16 px stroke (an 8 px white core inside a 4 px black outline) on
a 600 x 500 canvas (the hair's size), and `tools/validate_content.py` samples
the image exactly as the game does (every 5 px) and traces the same path. This
page is written by `python3 tools/validate_content.py --doc docs/stages.md`.

## Rules the lines keep

- One continuous stroke, fully on the hair: the stroke's centre keeps
  EDGE_MARGIN from the hair outline (`art/hairshape.py`) and 25 px from the
  image edge, and the validator checks that every line pixel lies on an opaque
  hair pixel. The face sits below the crown, so nothing covers a line.
- 60 to 800 sampled points.
- The tracer follows the path one frame (1/60 s) at a time at the hand speed
  the curve allows (`art/hand.py`): 400 pt/s on straight stretches and gentle
  curves (turn radius 160 pt or more), 250 pt/s on tight turns (radius 60 pt
  or less), linear in between. Each move must stay on the line (a line point
  within 42.5 pt on both axes up to stage 10, 40 pt from stage 11), stamps
  35 x 35 squares every 4 pt back towards the previous position, must cut
  every point, and must finish within 60 %% of the stage's time less the
  0.5 s in which the new line fades in (touches are locked then, but the
  clock runs), on the phone (720 x 1280) and the tablet (960 x 1280) window.
- Contrast: the line's outer edge (its opaque pixels next to transparent
  ones, after the line's tint (192, 18, 72)) against the hair pixels right
  around the line under every customer's hair tint, darkest against lightest
  either way: at least %(contrast)g : 1. The column gives the lowest over all
  customers.
- Cut contrast: the tracer's cut (its stamps drawn as the game draws them, one
  pixel a point, on each window) reveals the head image; its pixels there
  against the hair's fill (its strands and the white between them) within
  3 pt around the cut, under every customer's hair tint, darkest against
  lightest either way: at least %(cut)g : 1. Under the hair's outline the
  scalp carries an outline too; neither counts. The column gives the lowest
  over all customers.
- The cut keeps the shape: it covers every pixel of the line's stroke, and
  every hole of the shape the line draws (the hair inside the line's convex
  hull that the stroke leaves free, at least 9 px wide: a star's middle, a
  spiral's gaps, the inside of a ring or a letter) keeps hair at least
  %(hole)d pt wide after the cut, in one piece. "Holes" gives the width of
  the narrowest hole's hair after the cut (the side of the largest square
  that still fits in it; "-" for a line without holes).
- Scalp under every cut: the finger may wander up to the finger limit from a
  line point and its stamp reaches 17.5 pt further, so every opaque hair
  pixel within 60 pt (57.5 pt from stage 11) of a line point on both axes must
  have an opaque pixel of the head image beneath it, for every customer, on
  the phone and the tablet window. The head images carry a shaved scalp in the
  hair's own shape for this.
- Gap: two points of the path more than 110 pt apart along it (round the loop
  for a closed shape) stay at least %(gap)g pt apart, so the 35 pt wide cuts
  leave hair between the parts of a shape. The column gives the smallest such
  distance; `docs/contact-cuts.png` shows every stage cut by the tracer.

## The curve

%(curve)s

"Share" is the tracer's time as a part of the stage's time after the fade-in;
"needed" is the average speed along the line that would just make it in that
time.

| Stage | Points | Path (pt) | Time (s) | Trace (s) | Share | Needed (pt/s) | Finger limit (pt) | Contrast | Cut contrast | Holes (pt) | Gap (pt) |
|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|
"""


def write_doc(path, rows, by_customer=None, cut_by_customer=None, hair_colors=None, curve=""):
    fade = layout.LINE_FADE_IN
    ratio = lambda v: "%.2f : 1" % v if v is not None else "-"
    with open(path, "w", encoding="utf-8") as f:
        f.write(DOC_HEAD % {"contrast": MIN_CONTRAST, "cut": MIN_CUT_CONTRAST, "hole": 2 * HOLE_KEEP + 1,
                            "gap": MIN_GAP, "curve": curve})
        for stage, n, length, time, secs, contrast, cut_contrast, holes, gap in rows:
            f.write("| %d | %d | %.0f | %g | %.2f | %.0f %% | %.0f | %g | %s | %s | %s | %s |\n"
                    % (stage, n, length, time, secs, 100 * secs / (time - fade), length / (time - fade),
                       layout.mission_limit(stage), ratio(contrast), ratio(cut_contrast),
                       "%d" % holes if holes is not None else "-",
                       "%.0f" % gap if gap is not None and gap != float("inf") else "-"))
        f.write("\n![share of the time the tracer needs, per stage](stages-curve.svg)\n")
        if by_customer:
            f.write("\n## Contrast per hair colour\n\nThe lowest contrast of the line's edge, and of the scalp a cut "
                    "reveals, with each customer's hair over all stages.\n\n"
                    "| Customer | Hair colour | Contrast | Cut contrast |\n|---|---|---:|---:|\n")
            for cid in sorted(by_customer, key=by_customer.get):
                rgb = (hair_colors or {}).get(cid)
                f.write("| %s | %s | %s | %s |\n" % (cid, "%d, %d, %d" % rgb if rgb else "-", ratio(by_customer[cid]),
                                                    ratio((cut_by_customer or {}).get(cid))))
    plot = os.path.join(os.path.dirname(path), "stages-curve.svg")
    w, h, pad = 900, 320, 40
    n = max(r[0] for r in rows)
    def xy(stage, share):
        return pad + (w - 2 * pad) * (stage - 1) / max(1, n - 1), h - pad - (h - 2 * pad) * share / 0.6
    share = " ".join("%.1f,%.1f" % xy(r[0], r[4] / (r[3] - fade)) for r in rows)
    top = 30.0 if max(r[3] for r in rows) <= 30 else 60.0     # seconds at the top of the plot
    times = " ".join("%.1f,%.1f" % xy(r[0], 0.6 * r[3] / top) for r in rows)
    grid = "".join('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/><text x="4" y="%.1f" font-size="11">%d %%</text>'
                   % (pad, w - pad, xy(1, v)[1], xy(1, v)[1], xy(1, v)[1] + 4, v * 100) for v in (0, 0.15, 0.3, 0.45, 0.6))
    with open(plot, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif">'
                '<rect width="100%%" height="100%%" fill="white"/>%s'
                '<polyline points="%s" fill="none" stroke="#c01248" stroke-width="2.5"/>'
                '<polyline points="%s" fill="none" stroke="#3fb8af" stroke-width="1.5" stroke-dasharray="5 4"/>'
                '<text x="%d" y="20" font-size="13" fill="#c01248">tracer time / stage time after the fade-in</text>'
                '<text x="%d" y="20" font-size="13" fill="#3fb8af">stage time (0 to %d s on the same scale)</text>'
                '<text x="%d" y="%d" font-size="11">stage 1</text><text x="%d" y="%d" font-size="11">stage %d</text></svg>'
                % (w, h, grid, share, times, pad, pad + 340, top, pad, h - 10, w - pad - 50, h - 10, n))
