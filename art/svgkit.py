"""SVG helpers and the rsvg-convert renderer used by every image generator."""
import os
import subprocess
import tempfile

from pngio import decode, encode_rgba

# The written palette (docs/art-style.md).
INK = "#3b2a3a"
CREAM = "#fff6e9"
TEAL = "#3fb8af"
TEAL_DARK = "#2a8f88"
MINT = "#a8e6cf"
CORAL = "#ff8b6a"
CORAL_DARK = "#e0654a"
SUN = "#ffd23f"
SUN_DARK = "#f2a922"
BERRY = "#c01248"
LILAC = "#b89cd9"
SKY = "#7ec8e3"
WOOD = "#c98b5a"
WOOD_DARK = "#9c6640"
WHITE = "#ffffff"
# Greys for tinted images: the game multiplies them by a colour.
G_LIGHT = "#ececec"
G_MID = "#cfcfcf"
G_SHADE = "#b0b0b0"
G_DEEP = "#8f8f8f"

FONT_DISPLAY = "League Spartan"
FONT_BLACK = "Roboto Black"
FONT_KOREAN = "NanumSquareRound"


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def render(svg, out_path, w, h, flat=False):
    """Renders SVG text to a PNG of exactly w x h pixels.

    flat=True re-encodes the result with filter 0 so the pure-Python
    validator can read its pixels quickly (used for hair and line images).
    """
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg)
        src = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", out_path, src],
                       check=True, stdout=subprocess.DEVNULL)
    finally:
        os.unlink(src)
    if flat:
        with open(out_path, "rb") as f:
            width, height, rows = decode(f.read())
        with open(out_path, "wb") as f:
            f.write(encode_rgba(width, height, rows))


def text(x, y, s, size, fill, family=FONT_DISPLAY, weight="900", anchor="middle", stroke=None, sw=0,
         extra="", bold=0, wordmark=False):
    """Words centred at (x, y). bold > 0 thickens the letters by that many pixels with a stroke of their own
    colour (a face without a heavier weight still matches the heavy English lettering), widening the outline
    by as much so that it keeps its width. wordmark=True marks the publisher's name, which is shown as it is in
    every language (the words manifest of build.py reads the mark)."""
    mark = ' class="wordmark"' if wordmark else ""

    def one(stroke, sw):
        st = (' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw)
              if stroke else "")
        # (x, y) is the centre of the capitals: librsvg ignores dominant-baseline,
        # so the baseline is placed by hand at y plus half a cap height.
        return ('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%g" fill="%s" '
                'text-anchor="%s"%s%s %s>%s</text>' % (x, y + size * 0.36, family, weight, size, fill, anchor,
                                                     mark, st, extra, s))

    if bold <= 0:
        return one(stroke, sw)
    return one(stroke, sw + bold) + one(fill, bold)


def pts(points):
    return " ".join("%.2f,%.2f" % p for p in points)
