#!/usr/bin/env python3
"""Draws the desktop application icon: a head of hair with a dashed haircut line and the clipper crossing it.

Usage: python3 art/icon.py   writes packaging/linux/icons/hicolor/<size>/apps/com.quelmar.tressmoor.png for the
sizes desktops ask for, and the scalable SVG beside them.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(HERE)

from svgkit import BERRY, CREAM, INK, WHITE, doc, render  # noqa: E402
from ui import clipper_horizontal  # noqa: E402

APP_ID = "com.quelmar.tressmoor"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
ICONS = os.path.join(ROOT, "packaging", "linux", "icons", "hicolor")


def icon_svg():
    # The clipper is an SVG of its own; nest it with its own viewport, turned across the hair.
    clipper = clipper_horizontal(240, 120).replace("<svg ", '<svg x="170" y="250" ', 1)
    return doc(512, 512, (
        '<rect x="16" y="16" width="480" height="480" rx="104" fill="%s" stroke="%s" stroke-width="12"/>' % (CREAM, INK)
        # The face beneath, then the hair over the top of the head.
        + '<ellipse cx="256" cy="318" rx="150" ry="138" fill="#f4c9a8" stroke="%s" stroke-width="10"/>' % INK
        + '<path d="M 92 330 Q 70 110 256 76 Q 442 110 420 330 Q 400 250 256 250 Q 112 250 92 330 Z" '
          'fill="#7a4a2e" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % INK
        # The haircut line: crimson with a light halo, as the game draws it.
        + '<path d="M 126 228 Q 256 112 386 228" fill="none" stroke="%s" stroke-width="22" stroke-linecap="round"/>' % WHITE
        + '<path d="M 126 228 Q 256 112 386 228" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
          'stroke-dasharray="22 16"/>' % BERRY
        + '<g transform="rotate(32 260 305)">%s</g>' % clipper))


def main():
    svg = icon_svg()
    scalable = os.path.join(ICONS, "scalable", "apps", APP_ID + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, "w", encoding="utf-8") as f:
        f.write(svg)
    for size in SIZES:
        render(svg, os.path.join(ICONS, "%dx%d" % (size, size), "apps", APP_ID + ".png"), size, size)


if __name__ == "__main__":
    main()
