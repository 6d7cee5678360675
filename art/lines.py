"""Haircut line images: each stage's path from the catalog drawn as one
round-capped stroke on a transparent canvas of the hair's size: a white core
(the game tints it crimson) inside a black outline, so that the line's edge
stands out from every hair colour, light or dark."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "stages"))

from catalog import STAGES  # noqa: E402
from layout import HAIR_SIZE, LINE_OUTLINE, LINE_WIDTH  # noqa: E402
from paths import dense  # noqa: E402
from svgkit import WHITE, doc, pts  # noqa: E402


def stage_paths():
    """(stage, time, dense path) for every stage, in stage order."""
    return [(n, t, dense(p)) for n, t, p in sorted(STAGES)]


def line_svg(points):
    w, h = HAIR_SIZE
    stroke = ('<polyline points="%s" fill="none" stroke="%%s" stroke-width="%%g" stroke-linecap="round" '
              'stroke-linejoin="round"/>' % pts(points))
    body = stroke % ("#000000", LINE_WIDTH) + stroke % (WHITE, LINE_WIDTH - 2 * LINE_OUTLINE)
    return doc(w, h, body)
