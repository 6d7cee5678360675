"""Salon interiors for the play screen, drawn for the 720 x 1280 phone window.

The game stretches them to fill any window (x and y separately), so they are
built from rectangles, stripes and soft shapes that still read well when a
tablet widens them by a third: no lettering, no perfect circles that would
visibly turn into ovals, and nothing important near the left and right edges.
"""
import os

from svgkit import CREAM, INK, MINT, SUN, TEAL, WHITE, WOOD, WOOD_DARK, doc

CORAL_BG = "#ff8b6a"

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


def _mirror(k):
    """The big mirror behind the chair: rounded, arched or cut-corner, in wood or painted trim."""
    frame = (WOOD, "#e8c07a", WOOD, "#9aa5b1")[k % 4]
    shape = k % 3
    if shape == 0:
        outer = '<rect x="70" y="230" width="580" height="560" rx="60"'
        inner = '<rect x="96" y="256" width="528" height="508" rx="44"'
    elif shape == 1:   # arched top (a half-ellipse, so it stays an arch when stretched)
        outer = '<path d="M 70 790 L 70 420 Q 70 210 360 200 Q 650 210 650 420 L 650 790 Z"'
        inner = '<path d="M 96 764 L 96 424 Q 96 236 360 226 Q 624 236 624 424 L 624 764 Z"'
    else:              # cut corners
        outer = '<path d="M 130 230 L 590 230 L 650 290 L 650 730 L 590 790 L 130 790 L 70 730 L 70 290 Z"'
        inner = '<path d="M 142 256 L 578 256 L 624 302 L 624 718 L 578 764 L 142 764 L 96 718 L 96 302 Z"'
    return [outer + ' fill="%s" stroke="%s" stroke-width="16"/>' % (frame, INK),
            inner + ' fill="#e8f6fb"/>',
            '<path d="M 140 320 L 250 320 L 150 440 Z" fill="%s" opacity="0.9"/>' % WHITE,
            '<path d="M 560 700 L 600 640 L 600 730 Z" fill="%s" opacity="0.7"/>' % WHITE]


def _bottles(x, y, colours):
    out = []
    for i, c in enumerate(colours):
        bx = x + i * 34
        hgt = 52 + (i % 2) * 18
        out.append('<rect x="%d" y="%d" width="26" height="%d" rx="6" fill="%s" stroke="%s" stroke-width="4"/>'
                   % (bx, y - hgt, hgt, c, INK))
        out.append('<rect x="%d" y="%d" width="12" height="12" fill="%s" stroke="%s" stroke-width="3"/>'
                   % (bx + 7, y - hgt - 12, CREAM, INK))
    return out


def _sides(k, trim):
    """What hangs beside the mirror: shelves with bottles, framed salon tools, a hairdryer, towels, a plant."""
    out = []
    variant = k % 4
    for side, sx in ((0, 8), (1, 600)):
        if variant == 0 or (variant == 3 and side == 0):
            out.append('<rect x="%d" y="520" width="112" height="14" rx="4" fill="%s" stroke="%s" stroke-width="5"/>' % (sx, WOOD, INK))
            out += _bottles(sx + 10, 520, (TEAL, SUN, CORAL_BG) if side == 0 else ("#b89cd9", TEAL, SUN))
        elif variant == 1:
            # a framed comb and a framed pair of scissors above a small shelf
            out.append('<rect x="%d" y="300" width="100" height="130" rx="8" fill="%s" stroke="%s" stroke-width="6"/>' % (sx + 6, CREAM, INK))
            if side == 0:
                out.append('<rect x="%d" y="340" width="60" height="16" rx="4" fill="%s" stroke="%s" stroke-width="4"/>' % (sx + 26, TEAL, INK))
                out += ['<rect x="%d" y="356" width="5" height="22" fill="%s"/>' % (sx + 30 + i * 9, INK) for i in range(6)]
            else:
                out.append('<circle cx="%d" cy="400" r="12" fill="none" stroke="%s" stroke-width="6"/>' % (sx + 42, INK))
                out.append('<circle cx="%d" cy="400" r="12" fill="none" stroke="%s" stroke-width="6"/>' % (sx + 70, INK))
                out.append('<path d="M %d 390 L %d 320 M %d 390 L %d 320" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
                           % (sx + 48, sx + 76, sx + 64, sx + 36, INK))
            out.append('<rect x="%d" y="540" width="112" height="14" rx="4" fill="%s" stroke="%s" stroke-width="5"/>' % (sx, WOOD, INK))
            out += _bottles(sx + 28, 540, (MINT, CORAL_BG))
        elif variant == 2:
            if side == 0:   # a hairdryer on a hook
                out.append('<circle cx="%d" cy="360" r="6" fill="%s"/>' % (sx + 56, INK))
                out.append('<path d="M %d 366 L %d 420" stroke="%s" stroke-width="4"/>' % (sx + 56, sx + 56, INK))
                out.append('<rect x="%d" y="420" width="80" height="46" rx="20" fill="%s" stroke="%s" stroke-width="6"/>' % (sx + 16, CORAL_BG, INK))
                out.append('<rect x="%d" y="462" width="22" height="56" rx="8" fill="%s" stroke="%s" stroke-width="6"/>' % (sx + 44, CORAL_BG, INK))
            else:           # a stack of towels
                for i, c in enumerate((MINT, CREAM, SUN)):
                    out.append('<rect x="%d" y="%d" width="100" height="30" rx="12" fill="%s" stroke="%s" stroke-width="5"/>'
                               % (sx + 8, 500 - i * 32, c, INK))
        else:               # a tall plant on the right
            out.append('<rect x="%d" y="470" width="70" height="70" rx="10" fill="%s" stroke="%s" stroke-width="5"/>' % (sx + 24, trim, INK))
            out.append('<path d="M %d 470 C %d 420 %d 380 %d 330" fill="none" stroke="#4f9e57" stroke-width="14" stroke-linecap="round"/>'
                       % (sx + 59, sx + 40, sx + 30, sx + 44))
            out.append('<path d="M %d 470 C %d 420 %d 390 %d 350" fill="none" stroke="#4f9e57" stroke-width="14" stroke-linecap="round"/>'
                       % (sx + 59, sx + 80, sx + 96, sx + 90))
    return out


def _lights(k):
    out = []
    if k % 2 == 0:   # pendant lamps
        for lx in (200, 520):
            out.append('<rect x="%d" y="0" width="4" height="60" fill="%s"/>' % (lx - 2, INK))
            out.append('<path d="M %d 60 L %d 60 L %d 110 L %d 110 Z" fill="%s" stroke="%s" stroke-width="5"/>'
                       % (lx - 20, lx + 20, lx + 44, lx - 44, SUN, INK))
    else:            # a strip of bulbs across the top
        out.append('<rect x="0" y="40" width="%d" height="14" fill="%s"/>' % (W, INK))
        for bx in range(40, W, 80):
            out.append('<rect x="%d" y="54" width="30" height="34" rx="14" fill="%s" stroke="%s" stroke-width="4"/>' % (bx - 15, SUN, INK))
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
    out += _mirror(k)
    out += _sides(k, trim)
    out += _lights(k)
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
