"""Writes docs/stages.md and its plot from the traced stages."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402


DOC_HEAD = """# Stages

Every stage's line is a path written in `art/stages/catalog.py` from the
blocks in `art/stages/paths.py`; `art/build.py` draws it as a 14 px stroke
(an 8 px white core inside a 3 px black outline) on a 600 x 500 canvas (the
hair's size), and `tools/validate_content.py` samples the image exactly as the
game does (every 5 px) and traces the same path. This page is written by
`python3 tools/validate_content.py --doc docs/stages.md`.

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
  every point, and must finish within 60 % of the stage's time less the
  0.5 s in which the new line fades in (touches are locked then, but the
  clock runs), on the phone (720 x 1280) and the tablet (960 x 1280) window.
- Contrast: the line's outer edge (its opaque pixels next to transparent
  ones, after the line's tint (192, 18, 72)) against the hair pixels right
  around the line under every customer's hair tint, darkest against lightest
  either way: at least 3 : 1. The column gives the lowest over all customers.
- Scalp under every cut: the finger may wander up to the finger limit from a
  line point and its stamp reaches 17.5 pt further, so every opaque hair
  pixel within 60 pt (57.5 pt from stage 11) of a line point on both axes must
  have an opaque pixel of the head image beneath it, for every customer, on
  the phone and the tablet window. The head images carry a shaved scalp in the
  hair's own shape for this.
- Gap: two points of the path more than 110 pt apart along it (round the loop
  for a closed shape) stay at least 55 pt apart, so the 35 pt wide cuts leave
  hair between the parts of a shape and the cut reads as the shape traced.
  The column gives the smallest such distance; `docs/contact-cuts.png` shows
  every stage cut by the tracer.

## The curve

Stages 1 to 3 are the tutorial (25, 22 and 20 s for short arcs and a slant).
Lines then grow longer and curvier: single waves, zigzags, circles and
spirals on the crown's top, scallops, square steps, hearts, stars and
flowers, and finally long fine waves and zigzags with many turns. From stage
4 on a stage's time is the time the tracer's hand needs along the line
(slower in tight turns) times a slack that tightens from 9 at stage 4 to 2.6
at stage 20 (a careful but steady hand, about 150 to 190 pt/s) and 1.75 at
stage 64 (close to the tracer's own speed; 1 / 0.6 is the floor), plus the
0.5 s fade-in, rounded up to whole seconds and never under 4 s. Every fifth stage is a breather (a
simpler shape and 50 % more slack), and so is stage 11, where the finger has
to stay closer to the line (40 pt instead of 42.5 pt). Every time fits the
one-minute clock face.

"Share" is the tracer's time as a part of the stage's time after the fade-in;
"needed" is the average speed along the line that would just make it in that
time.

| Stage | Points | Path (pt) | Time (s) | Trace (s) | Share | Needed (pt/s) | Finger limit (pt) | Contrast | Gap (pt) |
|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|
"""


def write_doc(path, rows, by_customer=None, hair_colors=None):
    fade = layout.LINE_FADE_IN
    with open(path, "w", encoding="utf-8") as f:
        f.write(DOC_HEAD)
        for stage, n, length, time, secs, contrast, gap in rows:
            f.write("| %d | %d | %.0f | %g | %.2f | %.0f %% | %.0f | %g | %s | %s |\n"
                    % (stage, n, length, time, secs, 100 * secs / (time - fade), length / (time - fade),
                       layout.mission_limit(stage),
                       "%.2f : 1" % contrast if contrast is not None else "-",
                       "%.0f" % gap if gap is not None and gap != float("inf") else "-"))
        f.write("\n![share of the time the tracer needs, per stage](stages-curve.svg)\n")
        if by_customer:
            f.write("\n## Contrast per hair colour\n\nThe lowest contrast of the line's edge with each customer's "
                    "hair over all stages.\n\n| Customer | Hair colour | Contrast |\n|---|---|---:|\n")
            for cid in sorted(by_customer, key=by_customer.get):
                rgb = (hair_colors or {}).get(cid)
                f.write("| %s | %s | %.2f : 1 |\n" % (cid, "%d, %d, %d" % rgb if rgb else "-", by_customer[cid]))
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
