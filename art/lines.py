"""Haircut line images: each stage's path from the catalog drawn as one
round-capped white stroke on a transparent canvas of the hair's size."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "stages"))

from catalog import STAGES  # noqa: E402
from layout import HAIR_SIZE, LINE_WIDTH  # noqa: E402
from paths import dense  # noqa: E402
from svgkit import G_LIGHT, WHITE, doc, pts  # noqa: E402


def stage_paths():
    """(stage, time, dense path) for every stage, in stage order."""
    return [(n, t, dense(p)) for n, t, p in sorted(STAGES)]


def line_svg(points):
    w, h = HAIR_SIZE
    body = ('<polyline points="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (pts(points), WHITE, LINE_WIDTH)
            + '<polyline points="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
              'stroke-linejoin="round" stroke-dasharray="10 14"/>' % (pts(points), G_LIGHT, LINE_WIDTH * 0.3))
    return doc(w, h, body)
