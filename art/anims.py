"""Skeletal animations: the speech balloon ("ouch", "thank_you"), the
tutorial hand ("run") and the publisher logo ("run").

Each animation is a skeleton JSON plus an atlas JSON and one page PNG.  The
regions are drawn as SVG snippets, packed on shelves into the page, and the
page is rendered in one go.  Skeleton coordinates are points with y up and
the origin at the node's position; rotations are counter-clockwise degrees.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "stages"))

from catalog import STAGES  # noqa: E402
from layout import HAIR_OFFSET, HAIR_SIZE  # noqa: E402
from paths import dense, length  # noqa: E402
from svgkit import (BERRY, CORAL, CREAM, FONT_DISPLAY, INK, MINT, SKY, SUN, TEAL, WHITE, doc, text)  # noqa: E402


def pack(regions, page_w):
    """Shelf packing: returns {name: (x, y, w, h)} and the page height (power of two)."""
    placed = {}
    x = y = shelf = 0
    pad = 4
    for name, w, h, _ in sorted(regions, key=lambda r: -r[2]):
        if x + w + pad > page_w:
            x, y, shelf = 0, y + shelf + pad, 0
        placed[name] = (x + pad, y + pad, w, h)
        x += w + pad
        shelf = max(shelf, h)
    height = y + shelf + 2 * pad
    p = 64
    while p < height:
        p *= 2
    return placed, p


def page_job(folder, name, regions, page_w):
    placed, page_h = pack(regions, page_w)
    body = "".join('<g transform="translate(%d %d)">%s</g>' % (placed[n][0], placed[n][1], b) for n, _, _, b in regions)
    atlas = {"pages": [{"image": name + ".png", "regions": {
        n: {"x": placed[n][0], "y": placed[n][1], "w": placed[n][2], "h": placed[n][3]} for n, _, _, _ in regions}}]}
    with open(os.path.join(folder, name + ".atlas"), "w") as f:
        json.dump(atlas, f, indent=1)
        f.write("\n")
    return (doc(page_w, page_h, body), os.path.join(folder, name + ".png"), page_w, page_h, False)


def write_skeleton(folder, name, skel):
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(skel, f, indent=1)
        f.write("\n")


def bone(name, parent="root", x=0, y=0, rotation=0, sx=1, sy=1):
    return {"name": name, "parent": parent, "x": x, "y": y, "rotation": rotation, "scaleX": sx, "scaleY": sy}


def att(region, w, h, x=0, y=0, rotation=0):
    return {"region": region, "x": x, "y": y, "rotation": rotation, "scaleX": 1, "scaleY": 1, "width": w, "height": h}


def r3(v):
    return round(v, 3)


# ---------------------------------------------------------------- speech balloon
BALLOON_AT = (170, 400)   # from the customer's centre


def balloon_regions():
    jag = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        r = 100 if i % 2 == 0 else 82
        jag.append("%.1f,%.1f" % (120 + r * 1.12 * math.cos(a), 96 + r * 0.86 * math.sin(a)))
    ouch = ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (" ".join(jag), WHITE, INK)
            + '<path d="M 40 160 L 14 196 L 70 170 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (WHITE, INK))
    thanks = ('<path d="M 30 96 Q 30 16 120 16 Q 210 16 210 96 Q 210 170 120 170 Q 96 170 76 164 L 20 194 L 46 150 Q 30 130 30 96 Z" '
              'fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % (WHITE, INK))
    mark = (text(46, 58, "!", 92, BERRY, stroke=INK, sw=8) + text(96, 58, "?", 92, SUN, stroke=INK, sw=8)
            + '<path d="M 130 28 Q 150 8 160 30 Q 170 52 150 56 Q 132 58 140 40" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % INK)
    heart = ('<path d="M 60 104 C 10 70 4 34 26 18 C 44 6 58 14 60 30 C 62 14 76 6 94 18 C 116 34 110 70 60 104 Z" '
             'fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/><ellipse cx="36" cy="36" rx="8" ry="12" fill="%s" opacity="0.6"/>'
             % (CORAL, INK, WHITE))
    small_heart = ('<path d="M 20 36 C 2 24 0 10 8 5 C 14 1 19 4 20 10 C 21 4 26 1 32 5 C 40 10 38 24 20 36 Z" fill="%s" '
                   'stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (BERRY, INK))
    drop = ('<path d="M 16 2 Q 30 24 28 32 A 12 12 0 1 1 4 32 Q 2 24 16 2 Z" fill="%s" stroke="%s" stroke-width="4"/>' % (SKY, INK))
    return [("balloon_ouch", 240, 200, ouch), ("balloon_thanks", 240, 200, thanks), ("ouch_mark", 180, 110, mark),
            ("heart", 120, 112, heart), ("small_heart", 40, 40, small_heart), ("drop", 32, 46, drop)]


def balloon_skeleton():
    bx, by = BALLOON_AT
    bones = [{"name": "root"}, bone("balloon", x=bx, y=by), bone("mark", "balloon", 0, 6),
             bone("bit1", "balloon", -70, 70), bone("bit2", "balloon", 86, 50)]
    slots = [
        {"name": "balloon_ouch", "bone": "balloon", "attachment": "balloon_ouch", "color": "ffffff00"},
        {"name": "balloon_thanks", "bone": "balloon", "attachment": "balloon_thanks", "color": "ffffff00"},
        {"name": "mark", "bone": "mark", "attachment": "ouch_mark", "color": "ffffff00"},
        {"name": "bit1", "bone": "bit1", "attachment": "drop", "color": "ffffff00"},
        {"name": "bit2", "bone": "bit2", "attachment": "drop", "color": "ffffff00"},
    ]
    attachments = {
        "balloon_ouch": {"balloon_ouch": att("balloon_ouch", 240, 200)},
        "balloon_thanks": {"balloon_thanks": att("balloon_thanks", 240, 200)},
        "mark": {"ouch_mark": att("ouch_mark", 180, 110), "heart": att("heart", 120, 112, y=4)},
        "bit1": {"drop": att("drop", 32, 46), "small_heart": att("small_heart", 40, 40)},
        "bit2": {"drop": att("drop", 32, 46), "small_heart": att("small_heart", 40, 40)},
    }
    pop = [{"time": 0, "x": 0.2, "y": 0.2}, {"time": 0.15, "x": 1.15, "y": 1.15}, {"time": 0.25, "x": 1, "y": 1}]
    show = lambda t=0.0: [{"time": t, "color": "ffffff00", "curve": "stepped"}, {"time": t + 0.01, "color": "ffffffff"}]
    ouch = {
        "bones": {
            "balloon": {"scale": pop, "rotate": [{"time": 0, "angle": 0}, {"time": 0.3, "angle": 6}, {"time": 0.4, "angle": -6},
                                                {"time": 0.5, "angle": 4}, {"time": 0.6, "angle": 0}, {"time": 1.2, "angle": 0}]},
            "mark": {"translate": [{"time": 0.25, "x": 0, "y": 0}, {"time": 0.35, "x": -4, "y": 3}, {"time": 0.45, "x": 4, "y": -2},
                                   {"time": 0.55, "x": 0, "y": 0}]},
            "bit1": {"translate": [{"time": 0.2, "x": 0, "y": 0}, {"time": 1.0, "x": -14, "y": -46}]},
            "bit2": {"translate": [{"time": 0.3, "x": 0, "y": 0}, {"time": 1.1, "x": 10, "y": -40}]},
        },
        "slots": {
            "balloon_ouch": {"color": show()},
            "mark": {"attachment": [{"time": 0, "name": "ouch_mark"}], "color": show(0.05)},
            "bit1": {"attachment": [{"time": 0, "name": "drop"}],
                     "color": [{"time": 0.2, "color": "ffffffff"}, {"time": 1.0, "color": "ffffff00"}]},
            "bit2": {"attachment": [{"time": 0, "name": "drop"}],
                     "color": [{"time": 0.3, "color": "ffffffff"}, {"time": 1.1, "color": "ffffff00"}]},
        },
    }
    thank = {
        "bones": {
            "balloon": {"scale": pop},
            "mark": {"scale": [{"time": 0.25, "x": 1, "y": 1}, {"time": 0.45, "x": 1.18, "y": 1.18}, {"time": 0.65, "x": 1, "y": 1},
                               {"time": 0.85, "x": 1.18, "y": 1.18}, {"time": 1.05, "x": 1, "y": 1}]},
            "bit1": {"translate": [{"time": 0.3, "x": 0, "y": 0}, {"time": 1.3, "x": -20, "y": 70}]},
            "bit2": {"translate": [{"time": 0.45, "x": 0, "y": 0}, {"time": 1.45, "x": 16, "y": 80}]},
        },
        "slots": {
            "balloon_thanks": {"color": show()},
            "mark": {"attachment": [{"time": 0, "name": "heart"}], "color": show(0.05)},
            "bit1": {"attachment": [{"time": 0, "name": "small_heart"}],
                     "color": [{"time": 0.3, "color": "ffffffff"}, {"time": 1.3, "color": "ffffff00"}]},
            "bit2": {"attachment": [{"time": 0, "name": "small_heart"}],
                     "color": [{"time": 0.45, "color": "ffffffff"}, {"time": 1.5, "color": "ffffff00"}]},
        },
    }
    return {"skeleton": {"version": 1, "width": 240, "height": 200}, "bones": bones, "slots": slots,
            "attachments": attachments, "animations": {"ouch": ouch, "thank_you": thank}}


# ---------------------------------------------------------------- tutorial
def tutorial_regions():
    hand = ('<path d="M 30 6 Q 44 2 46 18 L 48 64 Q 56 52 68 58 Q 78 50 90 58 Q 102 52 110 64 L 112 110 Q 112 140 88 150 '
            'L 48 150 Q 30 140 22 112 L 8 84 Q 4 70 18 70 Q 26 70 32 82 L 30 18 Q 30 8 30 6 Z" fill="%s" stroke="%s" '
            'stroke-width="6" stroke-linejoin="round"/><rect x="40" y="140" width="60" height="16" rx="6" fill="%s" stroke="%s" stroke-width="5"/>'
            % (CREAM, INK, TEAL, INK))
    press = hand.replace("Q 44 2 46 18", "Q 44 10 46 24")
    ring = '<circle cx="40" cy="40" r="32" fill="none" stroke="%s" stroke-width="8"/>' % WHITE
    dot = '<circle cx="14" cy="14" r="11" fill="%s" stroke="%s" stroke-width="4"/>' % (SUN, INK)
    return [("hand_open", 120, 160, hand), ("hand_press", 120, 160, press), ("ring", 80, 80, ring), ("dot", 28, 28, dot)]


def tutorial_skeleton():
    stage1 = dense(sorted(STAGES)[0][2], 2.0)
    hw, hh = HAIR_SIZE
    world = [(x - hw / 2.0 + HAIR_OFFSET[0], hh / 2.0 - y + HAIR_OFFSET[1]) for x, y in stage1]
    total = length(world)
    keys = 10
    marks = []
    acc = 0.0
    targets = [total * i / keys for i in range(keys + 1)]
    j = 0
    for (a, b) in zip(world, world[1:]):
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        while j <= keys and acc + seg >= targets[j] - 1e-6:
            t = (targets[j] - acc) / seg if seg else 0
            marks.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            j += 1
        acc += seg
    while len(marks) < keys + 1:
        marks.append(world[-1])
    sx, sy = marks[0]
    move_from, move_to = 0.8, 2.4
    translate = [{"time": 0, "x": r3(sx + 40), "y": r3(sy - 90)}, {"time": 0.5, "x": r3(sx), "y": r3(sy)},
                 {"time": move_from, "x": r3(sx), "y": r3(sy)}]
    for i, (x, y) in enumerate(marks[1:], start=1):
        translate.append({"time": r3(move_from + (move_to - move_from) * i / keys), "x": r3(x), "y": r3(y)})
    ex, ey = marks[-1]
    translate.append({"time": 2.9, "x": r3(ex + 40), "y": r3(ey - 90)})
    bones = [{"name": "root"}, bone("finger"), bone("ring")]
    slots = [{"name": "ring", "bone": "ring", "attachment": "ring", "color": "ffffff00"},
             {"name": "trail", "bone": "finger", "attachment": "dot", "color": "ffffff00"},
             {"name": "hand", "bone": "finger", "attachment": "hand_open", "color": "ffffff00"}]
    # the fingertip sits on the bone: the hand image hangs below and to the right of it
    attachments = {"hand": {"hand_open": att("hand_open", 120, 160, x=22, y=-72),
                            "hand_press": att("hand_press", 120, 160, x=22, y=-76)},
                   "ring": {"ring": att("ring", 80, 80)}, "trail": {"dot": att("dot", 28, 28)}}
    run = {
        "bones": {
            "finger": {"translate": translate},
            "ring": {"translate": [{"time": 0, "x": r3(sx), "y": r3(sy)}],
                     "scale": [{"time": 0.5, "x": 0.4, "y": 0.4}, {"time": 0.9, "x": 1.4, "y": 1.4}]},
        },
        "slots": {
            "hand": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.3, "color": "ffffffff"},
                               {"time": 2.7, "color": "ffffffff"}, {"time": 3.0, "color": "ffffff00"}],
                     "attachment": [{"time": 0, "name": "hand_open"}, {"time": 0.6, "name": "hand_press"},
                                    {"time": 2.5, "name": "hand_open"}]},
            "ring": {"color": [{"time": 0.5, "color": "ffffffff"}, {"time": 0.9, "color": "ffffff00"}]},
            "trail": {"color": [{"time": 0.6, "color": "ffffff00", "curve": "stepped"}, {"time": 0.61, "color": "ffffffff"},
                                {"time": 2.5, "color": "ffffffff", "curve": "stepped"}, {"time": 2.51, "color": "ffffff00"}]},
        },
    }
    return {"skeleton": {"version": 1, "width": 400, "height": 200}, "bones": bones, "slots": slots,
            "attachments": attachments, "animations": {"run": run}}


# ---------------------------------------------------------------- publisher logo
def logo_regions():
    ring = ('<circle cx="110" cy="110" r="100" fill="%s" stroke="%s" stroke-width="10"/>'
            '<circle cx="110" cy="110" r="80" fill="none" stroke="%s" stroke-width="6" opacity="0.5"/>' % (TEAL, INK, WHITE))
    leaf = ('<path d="M 14 120 Q 4 14 120 6 Q 130 112 14 120 Z" fill="%s" stroke="%s" stroke-width="9" stroke-linejoin="round"/>'
            '<path d="M 24 110 Q 60 60 110 16" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (MINT, INK, INK))
    word = text(250, 60, "ORNVALE", 104, INK, family=FONT_DISPLAY, wordmark=True)
    tag = text(160, 22, "GAMES", 34, TEAL, family=FONT_DISPLAY, extra='letter-spacing="10"', wordmark=True)
    spark = ('<path d="M 30 0 L 38 22 L 60 30 L 38 38 L 30 60 L 22 38 L 0 30 L 22 22 Z" fill="%s" stroke="%s" stroke-width="4" '
             'stroke-linejoin="round"/>' % (SUN, INK))
    return [("ring", 220, 220, ring), ("leaf", 136, 128, leaf), ("word", 500, 120, word), ("tag", 320, 44, tag),
            ("spark", 60, 60, spark)]


def logo_skeleton():
    bones = [{"name": "root"}, bone("emblem", y=90), bone("leaf", "emblem", 4, 2), bone("word", y=-90),
             bone("tag", y=-160), bone("spark", "emblem", 84, 84)]
    slots = [{"name": "ring", "bone": "emblem", "attachment": "ring", "color": "ffffffff"},
             {"name": "leaf", "bone": "leaf", "attachment": "leaf", "color": "ffffffff"},
             {"name": "word", "bone": "word", "attachment": "word", "color": "ffffffff"},
             {"name": "tag", "bone": "tag", "attachment": "tag", "color": "ffffffff"},
             {"name": "spark", "bone": "spark", "attachment": "spark", "color": "ffffff00"}]
    attachments = {"ring": {"ring": att("ring", 220, 220)}, "leaf": {"leaf": att("leaf", 136, 128)},
                   "word": {"word": att("word", 500, 120)}, "tag": {"tag": att("tag", 320, 44)},
                   "spark": {"spark": att("spark", 60, 60)}}
    run = {
        "bones": {
            "emblem": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.45, "x": 1.12, "y": 1.12}, {"time": 0.6, "x": 1, "y": 1}],
                       "rotate": [{"time": 0, "angle": -90}, {"time": 0.6, "angle": 0}]},
            "leaf": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.45, "x": 0, "y": 0}, {"time": 0.75, "x": 1.2, "y": 1.2},
                               {"time": 0.9, "x": 1, "y": 1}],
                     "rotate": [{"time": 0.9, "angle": 0}, {"time": 1.1, "angle": 8}, {"time": 1.3, "angle": 0}]},
            "word": {"translate": [{"time": 0, "x": 0, "y": -40}, {"time": 0.8, "x": 0, "y": -40}, {"time": 1.3, "x": 0, "y": 0}]},
            "tag": {"translate": [{"time": 0, "x": 0, "y": -20}, {"time": 1.2, "x": 0, "y": -20}, {"time": 1.6, "x": 0, "y": 0}]},
            "spark": {"scale": [{"time": 1.6, "x": 0, "y": 0}, {"time": 1.9, "x": 1.2, "y": 1.2}, {"time": 2.3, "x": 0, "y": 0}],
                      "rotate": [{"time": 1.6, "angle": 0}, {"time": 2.3, "angle": -120}]},
        },
        "slots": {
            "word": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.8, "color": "ffffff00"}, {"time": 1.3, "color": "ffffffff"}]},
            "tag": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 1.2, "color": "ffffff00"}, {"time": 1.6, "color": "ffffffff"}]},
            "spark": {"color": [{"time": 1.6, "color": "ffffffff"}, {"time": 2.3, "color": "ffffffff"}]},
            "ring": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 3.0, "color": "ffffffff"}]},
        },
    }
    return {"skeleton": {"version": 1, "width": 500, "height": 440}, "bones": bones, "slots": slots,
            "attachments": attachments, "animations": {"run": run}}


def jobs(assets):
    game = os.path.join(assets, "images", "game")
    splash = os.path.join(assets, "images", "splash")
    os.makedirs(game, exist_ok=True)
    os.makedirs(splash, exist_ok=True)
    write_skeleton(game, "tress_speech_balloon", balloon_skeleton())
    write_skeleton(game, "tutorial", tutorial_skeleton())
    write_skeleton(splash, "ornvale_logo", logo_skeleton())
    return [page_job(game, "tress_speech_balloon", balloon_regions(), 512),
            page_job(game, "tutorial", tutorial_regions(), 256),
            page_job(splash, "ornvale_logo", logo_regions(), 512)]
