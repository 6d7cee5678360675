"""Salon interiors for the play screen, drawn for the 720 x 1280 phone window.

The game stretches them to fill any window (x and y separately), so they are
built from rectangles, stripes and soft shapes that still read well when a
tablet widens them by a third: no lettering, no perfect circles that would
visibly turn into ovals, and nothing important near the left and right edges.
"""
import os

from svgkit import CREAM, INK, MINT, SUN, TEAL, WHITE, WOOD, WOOD_DARK, doc

W, H = 720, 1280

# wall, wall accent, floor, floor accent, trim
THEMES = [
    ("#bfe8e1", "#a9dcd3", "#f2d7b6", "#e7c39b", TEAL),
    ("#ffd9cc", "#ffc8b6", "#d9c2e8", "#c9aedd", "#e0654a"),
    ("#d9e9ff", "#c4dbfb", "#f6e3b8", "#ecd197", "#5c7fd1"),
    ("#fff0b8", "#ffe690", "#cde8d4", "#b4dcbf", "#e0a100"),
    ("#e8dcf6", "#dccbf0", "#f7d1d8", "#efb9c4", "#8b6cc0"),
    ("#d7f2d0", "#c2e9b8", "#e9dccb", "#dac7ae", "#4f9e57"),
    ("#ffe1ec", "#ffcfe0", "#cfe6f2", "#b7d7ea", "#d0487a"),
    ("#f3e6d6", "#ead6bf", "#c9dbe3", "#b1cbd6", WOOD_DARK),
]


def _wall(theme, pattern):
    wall, accent, floor, floor2, trim = theme
    out = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, wall)]
    if pattern == 0:      # vertical stripes
        out += ['<rect x="%d" y="0" width="40" height="%d" fill="%s"/>' % (x, H, accent) for x in range(0, W, 90)]
    elif pattern == 1:    # diamonds
        for row in range(0, 20):
            for col in range(0, 9):
                x, y = col * 90 + (45 if row % 2 else 0), row * 60
                out.append('<path d="M %d %d l 16 22 l -16 22 l -16 -22 Z" fill="%s"/>' % (x, y, accent))
    elif pattern == 2:    # tiles
        for y in range(0, H, 80):
            out.append('<rect x="0" y="%d" width="%d" height="6" fill="%s"/>' % (y, W, accent))
        for x in range(0, W, 120):
            out.append('<rect x="%d" y="0" width="6" height="%d" fill="%s"/>' % (x, H, accent))
    else:                 # dots in rows
        for row in range(0, 26):
            for col in range(0, 10):
                out.append('<rect x="%d" y="%d" width="14" height="14" rx="7" fill="%s"/>'
                           % (col * 76 + (38 if row % 2 else 0) + 10, row * 52 + 10, accent))
    return out


def background_svg(k):
    theme = THEMES[k % len(THEMES)]
    wall, accent, floor, floor2, trim = theme
    out = _wall(theme, k % 4)
    # picture rail and wainscot
    out.append('<rect x="0" y="150" width="%d" height="18" fill="%s"/>' % (W, trim))
    out.append('<rect x="0" y="880" width="%d" height="400" fill="%s"/>' % (W, floor))
    for x in range(-40, W + 80, 110):
        out.append('<path d="M %d 880 L %d 1280 L %d 1280 L %d 880 Z" fill="%s"/>' % (x, x - 60, x - 10, x + 45, floor2))
    out.append('<rect x="0" y="868" width="%d" height="22" fill="%s"/>' % (W, trim))
    # a wide mirror behind the customer with a soft glow
    out.append('<rect x="70" y="230" width="580" height="560" rx="60" fill="%s" stroke="%s" stroke-width="16"/>' % (WOOD, INK))
    out.append('<rect x="96" y="256" width="528" height="508" rx="44" fill="#e8f6fb"/>')
    out.append('<path d="M 140 300 L 250 300 L 150 420 Z" fill="%s" opacity="0.9"/>' % WHITE)
    out.append('<path d="M 560 700 L 600 640 L 600 730 Z" fill="%s" opacity="0.7"/>' % WHITE)
    # shelves at both sides with bottles
    for sx in (8, 600):
        out.append('<rect x="%d" y="520" width="112" height="14" rx="4" fill="%s" stroke="%s" stroke-width="5"/>' % (sx, WOOD, INK))
        colours = (TEAL, SUN, "#ff8b6a", MINT) if sx < 300 else ("#b89cd9", TEAL, SUN, "#ff8b6a")
        for i, c in enumerate(colours[:3]):
            bx = sx + 10 + i * 34
            hgt = 52 + (i % 2) * 18
            out.append('<rect x="%d" y="%d" width="26" height="%d" rx="6" fill="%s" stroke="%s" stroke-width="4"/>'
                       % (bx, 520 - hgt, hgt, c, INK))
            out.append('<rect x="%d" y="%d" width="12" height="12" fill="%s" stroke="%s" stroke-width="3"/>'
                       % (bx + 7, 520 - hgt - 12, CREAM, INK))
    # hanging lamps
    for lx in (200, 520):
        out.append('<rect x="%d" y="0" width="4" height="60" fill="%s"/>' % (lx - 2, INK))
        out.append('<path d="M %d 60 L %d 60 L %d 110 L %d 110 Z" fill="%s" stroke="%s" stroke-width="5"/>'
                   % (lx - 20, lx + 20, lx + 44, lx - 44, SUN, INK))
    # potted plant on the left floor, stool edge on the right
    out.append('<rect x="20" y="1000" width="90" height="100" rx="12" fill="%s" stroke="%s" stroke-width="6"/>' % ("#e0654a", INK))
    for d in ("M 64 1000 C 20 940 10 900 30 860", "M 64 1000 C 70 930 90 900 110 880", "M 64 1000 C 50 950 70 920 64 880"):
        out.append('<path d="%s" fill="none" stroke="#4f9e57" stroke-width="16" stroke-linecap="round"/>' % d)
    out.append('<rect x="610" y="1010" width="100" height="24" rx="8" fill="%s" stroke="%s" stroke-width="6"/>' % (TEAL, INK))
    out.append('<rect x="650" y="1034" width="20" height="120" fill="%s" stroke="%s" stroke-width="5"/>' % ("#9aa5b1", INK))
    return doc(W, H, "".join(out))


def jobs(assets):
    return [(background_svg(k), os.path.join(assets, "content", "tress_game_bg_%02d.png" % (k + 1)), W, H, False)
            for k in range(len(THEMES))]
