"""The customers: shared body and hair (grey, tinted by the game) and each
customer's head, faces, worried overlay and thumbs-up hand."""
import math

from colours import hex_rgb, rgb_hex, scalp_colours
from layout import (BODY_SIZE, FACE_BG_OUCH_OFFSET, FACE_BG_OUCH_SIZE, FACE_BG_OFFSET, FACE_BG_SIZE,
                    FACE_OFFSET, FACE_OUCH_OFFSET, FACE_SIZE, HAIR_OFFSET, HAIR_SIZE, HAIR_STRAND_GREY, PHONE,
                    THUMB_SIZE, phone_px, world_of_canvas_px)
from svgkit import (BERRY, CORAL, CORAL_DARK, G_LIGHT, G_MID, G_SHADE, INK, SKY, WHITE, doc, pts)
import hairshape

# id, hair colour, particle colour, skin, skin shade, eye style, extras.  The haircut line is crimson at
# most (its tint multiplies a white image) with a black outline, so every hair colour is light enough for that
# outline to stand out by 4.5 : 1 even over the hair's strands (a luminance of 0.21 or more).  A cut shows the
# scalp (`_scalp`): a pale shaved scalp where the hair is dark enough for one, a deep-toned buzz elsewhere.
CUSTOMERS = [
    ("mina", (173, 116, 98), (213, 156, 138), "#ffdcc4", "#f2b99b", "round", ["blush", "lashes"]),
    ("otto", (230, 190, 96), (246, 214, 140), "#f6c9a4", "#e3a47f", "dot", ["moustache"]),
    ("rosa", (208, 97, 61), (238, 137, 101), "#ffe1cf", "#f0b9a0", "round", ["freckles", "lipstick"]),
    ("kofi", (140, 140, 150), (184, 184, 192), "#9a6444", "#7c4c32", "oval", ["beard"]),
    ("hana", (240, 132, 176), (250, 180, 208), "#fbd8bd", "#eeb693", "round", ["blush", "lashes"]),
    ("leo", (122, 155, 226), (162, 195, 246), "#e8b48c", "#cf926c", "dot", ["glasses"]),
    ("ines", (185, 140, 106), (225, 180, 146), "#c48a62", "#a56c48", "oval", ["lipstick", "lashes"]),
    ("bruno", (168, 168, 176), (210, 210, 216), "#f3c7a6", "#dea383", "dot", ["moustache", "glasses"]),
    ("yuki", (149, 113, 197), (189, 153, 232), "#ffe4cc", "#f1c2a2", "oval", ["blush"]),
    ("sami", (49, 148, 135), (89, 188, 175), "#7b4f36", "#623c27", "round", ["freckles"]),
    ("tomo", (115, 127, 159), (155, 167, 199), "#f9d2b0", "#e9ad88", "oval", ["glasses", "blush"]),
    ("zara", (238, 224, 192), (250, 242, 220), "#5e3b29", "#4a2d1f", "round", ["lashes", "lipstick"]),
]
BODY_COLORS = [(63, 184, 175), (255, 139, 106), (126, 200, 227), (255, 210, 63), (184, 156, 217),
               (168, 230, 207), (240, 96, 120), (246, 246, 240), (120, 132, 220), (250, 170, 90)]


def _head_px(wx, wy):
    return phone_px(FACE_BG_SIZE, FACE_BG_OFFSET, wx, wy)


def _face_px(wx, wy, ouch=False):
    return phone_px(FACE_SIZE, FACE_OUCH_OFFSET if ouch else FACE_OFFSET, wx, wy)


# ---------------------------------------------------------------- body
def body_svg():
    w, h = BODY_SIZE
    # canvas y = 360 - world y; the neck opening is at world y 300
    cape = ("M 250 78 C 300 60 420 60 470 78 C 560 100 640 150 690 230 C 712 270 718 330 720 420 "
            "L 720 720 L 0 720 L 0 420 C 2 330 8 270 30 230 C 80 150 160 100 250 78 Z")
    folds = "".join('<path d="%s" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (d, G_MID)
                    for d in ("M 150 200 C 160 260 150 320 140 360", "M 570 200 C 560 260 570 320 580 360",
                              "M 250 250 C 260 300 255 330 250 360", "M 470 250 C 460 300 465 330 470 360"))
    collar = ('<path d="M 245 80 C 300 130 420 130 475 80 C 470 120 430 160 360 162 C 290 160 250 120 245 80 Z" '
              'fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (G_LIGHT, INK))
    buttons = "".join('<circle cx="360" cy="%d" r="9" fill="%s" stroke="%s" stroke-width="4"/>' % (y, G_SHADE, INK)
                      for y in (220, 290))
    body = ('<path d="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (cape, WHITE, INK)
            + folds + collar + buttons)
    return doc(w, h, body)


# ---------------------------------------------------------------- hair
def _crown_outline(bumps=22, depth=9.0):
    """The crown's outer edge: the hair ellipse with soft tufts pushed outwards."""
    ox, oy, orx, ory = hairshape.OUTER
    pts = []
    steps = 720
    for i in range(steps):
        a = 2 * math.pi * i / steps
        bump = depth * abs(math.sin(bumps * a / 2.0)) ** 0.6
        pts.append((ox + (orx + bump) * math.cos(a), oy + (ory + bump) * math.sin(a)))
    return "M " + " L ".join("%.1f %.1f" % p for p in pts) + " Z"


def _fringe():
    """Pointed locks hanging from the crown over the top of the face opening."""
    fx, fy, frx, fry = hairshape.OPENING
    locks = 9
    a0, a1 = math.radians(206), math.radians(334)
    top = []
    for i in range(61):
        a = a0 + (a1 - a0) * i / 60.0
        top.append((fx + (frx + 14) * math.cos(a), fy + (fry + 14) * math.sin(a)))
    tips = []
    for i in range(2 * locks + 1):
        a = a0 + (a1 - a0) * i / (2.0 * locks)
        hang = 30 if i % 2 else 4
        if i in (1, 2 * locks - 1):
            hang = 20
        r = 1.0 - hang / float(fry)
        tips.append((fx + frx * r * math.cos(a), fy + fry * r * math.sin(a)))
    rev = list(reversed(tips))
    edge = "M %.1f %.1f" % rev[0]
    for k in range(1, len(rev) - 1, 2):
        edge += " Q %.1f %.1f %.1f %.1f" % (rev[k][0], rev[k][1], rev[k + 1][0], rev[k + 1][1])
    fill = "M " + " L ".join("%.1f %.1f" % p for p in top) + " L" + edge[1:] + " Z"
    return fill, edge


def _hair_mask(mid="hm"):
    fx, fy, frx, fry = hairshape.OPENING
    return ('<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="600" height="500">'
            '<path d="%s" fill="white"/>'
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="black"/>'
            '<rect x="0" y="%g" width="600" height="100" fill="black"/></mask>'
            % (mid, _crown_outline(), fx, fy, frx, fry, hairshape.BOTTOM))


def hair_svg():
    w, h = HAIR_SIZE
    fx, fy, frx, fry = hairshape.OPENING
    strand = rgb_hex((HAIR_STRAND_GREY,) * 3)
    # Combed strands falling from above the crown to either side: they start and end outside the hair's mask, so no
    # strand shows an end and none bunch together anywhere on the crown.
    strands = []
    for i in range(-9, 10):
        strands.append('<path d="M %g -40 Q %g 170 %g 560" fill="none" stroke="%s" stroke-width="4" '
                       'stroke-linecap="round"/>' % (300 + i * 22, 300 + i * 36, 300 + i * 58, strand))
    # The strands' grey is the hair's darkest fill: the haircut line's dark outline and a cut's scalp must stand
    # out from it as much as from the white between them (layout.HAIR_STRAND_GREY).
    parting = ('<path d="M 250 -10 Q 240 110 200 170" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
               % strand)
    shade = ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="30"/>'
             % (fx, fy, frx + 14, fry + 14, strand))
    fringe, fringe_edge = _fringe()
    crown = _crown_outline()
    body = ('<g mask="url(#hm)"><rect width="600" height="500" fill="%s"/>%s%s%s</g>'
            % (WHITE, "".join(strands), parting, shade)
            + '<g mask="url(#hm)"><path d="%s" fill="none" stroke="%s" stroke-width="12"/>'
              '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="12"/>'
              '<rect x="-10" y="%g" width="620" height="20" fill="%s"/></g>'
            % (crown, INK, fx, fy, frx, fry, INK, hairshape.BOTTOM - 6, INK)
            + '<path d="%s" fill="%s"/>' % (fringe, WHITE)
            + '<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
            % (fringe_edge, INK))
    return doc(w, h, body, defs=_hair_mask())


# ---------------------------------------------------------------- head
def face_bg_svg(c):
    cid, hair, _, skin, shade = c[:5]
    w, h = FACE_BG_SIZE
    hx, hy = _head_px(360, 700)
    nl, nt = _head_px(292, 440)
    nr, nb = _head_px(428, 250)
    el, ey = _head_px(112, 640)
    er, _ = _head_px(608, 640)
    body = (
        # neck with a soft shadow under the jaw
        '<path d="M %g %g L %g %g Q %g %g %g %g L %g %g Z" fill="%s" stroke="%s" stroke-width="6"/>'
        % (nl, nt, nl, nb - 20, (nl + nr) / 2, nb + 20, nr, nb - 20, nr, nt, skin, INK)
        + '<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="22" opacity="0.8"/>'
        % (nl + 4, nt + 30, (nl + nr) / 2, nt + 80, nr - 4, nt + 30, shade)
        # ears
        + '<ellipse cx="%g" cy="%g" rx="34" ry="50" fill="%s" stroke="%s" stroke-width="6"/>' % (el, ey, skin, INK)
        + '<ellipse cx="%g" cy="%g" rx="34" ry="50" fill="%s" stroke="%s" stroke-width="6"/>' % (er, ey, skin, INK)
        # head
        + '<ellipse cx="%g" cy="%g" rx="255" ry="335" fill="%s" stroke="%s" stroke-width="6"/>' % (hx, hy, skin, INK)
        # the scalp under the whole crown, in the hair's own shape: wherever the clipper can take hair away,
        # the head shows
        + _scalp(hair, skin))
    return doc(w, h, body)


def _scalp(hair, skin):
    """The scalp a cut reveals: flat, with stubble dots, in colours that stand out from the hair around a cut
    (`colours.scalp_colours`; the validator measures it on every stage)."""
    fx, fy, frx, fry = hairshape.OPENING
    dx, dy = _head_px(*world_of_canvas_px(PHONE, HAIR_SIZE, HAIR_OFFSET, 0, 0))
    base, stubble = scalp_colours(hair, hex_rgb(skin), HAIR_STRAND_GREY)
    crown = _crown_outline()
    fringe = _fringe()[0]
    return ('<g transform="translate(%g %g)"><defs>%s'
            '<pattern id="stub" width="14" height="14" patternUnits="userSpaceOnUse">'
            '<circle cx="3" cy="4" r="1.8" fill="%s"/><circle cx="10" cy="11" r="1.8" fill="%s"/></pattern></defs>'
            '<g mask="url(#scalp)"><rect width="600" height="500" fill="%s"/>'
            '<rect width="600" height="500" fill="url(#stub)"/></g>'
            # the outline in a second masked layer, as the hair's, so the scalp's rim is exactly as opaque
            '<g mask="url(#scalp)"><path d="%s" fill="none" stroke="%s" stroke-width="12"/>'
            '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="8"/></g>'
            # under the fringe that hangs over the face opening (and over the rim there) too
            '<path d="%s" fill="%s"/><path d="%s" fill="url(#stub)"/></g>'
            % (dx, dy, _hair_mask("scalp"), rgb_hex(stubble), rgb_hex(stubble), rgb_hex(base), crown, INK,
               fx, fy, frx, fry, INK, fringe, rgb_hex(base), fringe))


def _eyes(style, px, ouch_shift, mood):
    out = []
    for side in (-1, 1):
        x, y = px(360 + side * 82, 662)
        y += ouch_shift
        if mood == "thank":
            out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
                       % (x - 26, y + 6, x, y - 24, x + 26, y + 6, INK))
        elif mood == "ouch":
            out.append('<ellipse cx="%g" cy="%g" rx="27" ry="31" fill="%s" stroke="%s" stroke-width="6"/>' % (x, y, WHITE, INK))
            out.append('<circle cx="%g" cy="%g" r="9" fill="%s"/>' % (x - side * 2, y + 4, INK))
        else:
            if style == "dot":
                out.append('<circle cx="%g" cy="%g" r="12" fill="%s"/>' % (x, y, INK))
            elif style == "oval":
                out.append('<ellipse cx="%g" cy="%g" rx="13" ry="19" fill="%s"/>' % (x, y, INK))
            else:
                out.append('<ellipse cx="%g" cy="%g" rx="20" ry="22" fill="%s" stroke="%s" stroke-width="5"/>' % (x, y, WHITE, INK))
                out.append('<circle cx="%g" cy="%g" r="11" fill="%s"/>' % (x + 2, y + 2, INK))
            out.append('<circle cx="%g" cy="%g" r="4" fill="%s"/>' % (x + 5, y - 5, WHITE))
    return out


def face_svg(c, mood):
    cid, _, _, skin, shade, style, extras = c
    w, h = FACE_SIZE
    ouch = mood == "ouch"
    px = lambda wx, wy: _face_px(wx, wy, ouch)
    out = []
    # brows
    for side in (-1, 1):
        x, y = px(360 + side * 82, 712)
        if ouch:
            out.append('<path d="M %g %g L %g %g" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
                       % (x - 26 * side, y - 2, x + 24 * side, y + 14 - 26, INK))
        else:
            lift = -6 if mood == "thank" else 0
            out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
                       % (x - 26, y + 6 + lift, x, y - 8 + lift, x + 26, y + 6 + lift, INK))
    out += _eyes(style, px, 0, mood)
    if "lashes" in extras and mood != "thank":
        for side in (-1, 1):
            x, y = px(360 + side * 82, 662)
            out.append('<path d="M %g %g l %g -12" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
                       % (x + side * 18, y - 16, side * 10, INK))
    # nose
    x, y = px(360, 602)
    out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
               % (x - 6, y - 26, x - 22, y + 12, x + 6, y + 12, shade if False else INK))
    # cheeks
    if "blush" in extras or mood == "thank":
        for side in (-1, 1):
            cx, cy = px(360 + side * 128, 600)
            out.append('<ellipse cx="%g" cy="%g" rx="30" ry="17" fill="%s" opacity="0.55"/>' % (cx, cy, CORAL))
    if "freckles" in extras:
        for side in (-1, 1):
            for dx, dy in ((-14, 0), (2, -10), (14, 4), (0, 10)):
                cx, cy = px(360 + side * 120 + dx, 612 + dy)
                out.append('<circle cx="%g" cy="%g" r="3.5" fill="%s"/>' % (cx, cy, CORAL_DARK))
    # mouth
    mx, my = px(360, 525)
    lip = BERRY if "lipstick" in extras else INK
    if mood == "thank":
        out.append('<path d="M %g %g Q %g %g %g %g Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                   % (mx - 52, my - 14, mx, my + 62, mx + 52, my - 14, "#8a2a3c", INK))
        out.append('<path d="M %g %g Q %g %g %g %g" fill="%s"/>' % (mx - 24, my + 24, mx, my + 8, mx + 24, my + 24, CORAL))
    elif ouch:
        d = "M %g %g" % (mx - 46, my + 4)
        for i in range(1, 7):
            d += " L %g %g" % (mx - 46 + i * 15.3, my + (-8 if i % 2 else 6))
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>' % (d, INK))
    else:
        out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
                   % (mx - 40, my - 4, mx, my + 26, mx + 40, my - 4, lip))
    if "moustache" in extras:
        x, y = px(360, 556)
        out.append('<path d="M %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Z" fill="%s" stroke="%s" stroke-width="5"/>'
                   % (x, y - 10, x - 30, y - 24, x - 64, y + 8, x - 34, y + 2, x, y + 6,
                      x + 34, y + 2, x + 64, y + 8, x + 30, y - 24, x, y - 10, "#6b4a3a", INK))
    if "beard" in extras:
        p = [px(wx, wy) for wx, wy in ((190, 560), (210, 380), (360, 368), (510, 380), (530, 560),
                                       (480, 470), (360, 470), (240, 470))]
        out.append('<path d="M %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Q %g %g %g %g Z" fill="#2d2224" '
                   'opacity="0.55"/>' % tuple(c for q in p + [p[0]] for c in q))
    if "glasses" in extras:
        for side in (-1, 1):
            x, y = px(360 + side * 82, 662)
            out.append('<rect x="%g" y="%g" width="84" height="64" rx="22" fill="%s" fill-opacity="0.25" stroke="%s" stroke-width="7"/>'
                       % (x - 42, y - 32, SKY, INK))
        x, y = px(360, 666)
        out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="%s" stroke-width="7"/>' % (x - 40, y, x, y - 14, x + 40, y, INK))
    if ouch:
        x, y = px(520, 690)
        out.append('<path d="M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g Z" fill="%s" '
                   'stroke="%s" stroke-width="4"/>' % (x, y - 30, x - 4, y - 18, x - 16, y - 6, x - 16, y + 6,
                                                     x - 16, y + 26, x + 16, y + 26, x + 16, y + 6,
                                                     x + 16, y - 6, x + 4, y - 18, x, y - 30, SKY, INK))
    return doc(w, h, "".join(out))


def face_bg_ouch_svg(c):
    """Blue gloom over the forehead and pale lines under the eyes, drawn above the hair."""
    w, h = FACE_BG_OUCH_SIZE
    px = lambda wx, wy: phone_px(FACE_BG_OUCH_SIZE, FACE_BG_OUCH_OFFSET, wx, wy)
    fx, fy, frx, fry = hairshape.OPENING
    hx, hy = px(*world_of_canvas_px(PHONE, HAIR_SIZE, HAIR_OFFSET, fx, fy))   # the hair's face opening here
    top = px(360, 800)[1]
    eyes = px(360, 640)[1]
    out = ['<defs><linearGradient id="gl" gradientUnits="userSpaceOnUse" x1="0" y1="%g" x2="0" y2="%g">'
           '<stop offset="0" stop-color="#4a5bc4" stop-opacity="0.55"/><stop offset="1" stop-color="#4a5bc4" '
           'stop-opacity="0"/></linearGradient><clipPath id="gc"><ellipse cx="%g" cy="%g" rx="%g" ry="%g"/></clipPath></defs>'
           % (top, eyes, hx, hy, frx - 8, fry - 8)]
    out.append('<rect clip-path="url(#gc)" x="0" y="0" width="%d" height="%g" fill="url(#gl)"/>' % (w, eyes))
    for dx in (-36, -12, 12, 36):
        x, y = px(360 + dx, 760)
        out.append('<path d="M %g %g L %g %g" stroke="#3a48a8" stroke-width="6" stroke-linecap="round" opacity="0.55"/>'
                   % (x, y, x, y + 34))
    for side in (-1, 1):
        x, y = px(360 + side * 82, 628)
        out.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#3a48a8" stroke-width="5" stroke-linecap="round" '
                   'opacity="0.5"/>' % (x - 20, y, x, y + 8, x + 20, y))
    return doc(w, h, "".join(out))


def thumb_svg(c):
    skin, shade = c[3], c[4]
    w, h = THUMB_SIZE
    body = ('<rect x="40" y="150" width="96" height="48" rx="10" fill="%s" stroke="%s" stroke-width="6"/>' % (CORAL, INK)
            + '<path d="M 44 150 L 44 92 Q 44 78 60 74 L 78 70 Q 70 40 76 22 Q 84 6 100 12 Q 112 18 108 40 L 104 70 '
              'L 134 72 Q 152 76 150 94 Q 158 104 150 116 Q 158 128 146 140 Q 150 152 134 154 Z" fill="%s" stroke="%s" '
              'stroke-width="6" stroke-linejoin="round"/>' % (skin, INK)
            + ''.join('<path d="M 108 %d L 146 %d" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (y, y, shade)
                      for y in (95, 117, 138)))
    return doc(w, h, body)
