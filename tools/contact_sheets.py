#!/usr/bin/env python3
"""Draws three contact sheets into docs/ for reviewing the content:

  docs/contact-customers.png  every customer composed as in play, in its three moods
  docs/contact-stages.png     every stage's line over the hair
  docs/contact-ui.png         every other image the game loads

The sheets are SVG documents that place the committed PNGs, rendered with
rsvg-convert.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "art"))

import layout  # noqa: E402

ASSETS = os.path.join(ROOT, "assets")
DOCS = os.path.join(ROOT, "docs")
LINE_RGB = layout.LINE_COLOR


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def image(path, x, y, w=None, h=None, extra=""):
    iw, ih = png_size(path)
    w = iw if w is None else w
    h = ih if h is None else h
    return '<image xlink:href="%s" x="%g" y="%g" width="%g" height="%g" preserveAspectRatio="none" %s/>' % (
        os.path.relpath(path, ROOT), x, y, w, h, extra)


def tint_filter(fid, rgb):
    r, g, b = (c / 255.0 for c in rgb)
    return ('<filter id="%s" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="%g 0 0 0 0 '
            '0 %g 0 0 0 0 0 %g 0 0 0 0 0 1 0"/></filter>' % (fid, r, g, b))


def centred(path, wx, wy, window_h, extra=""):
    """An image placed by its centre at world (wx, wy) in a window of height window_h (y up)."""
    w, h = png_size(path)
    return image(path, wx - w / 2.0, window_h - wy - h / 2.0, extra=extra)


def rgb_of(text):
    return tuple(int(v) for v in text.replace(" ", "").split(","))


def compose_customer(cust, body_rgb, mood, bg, line, idx):
    """One play screen (phone window) as an SVG group; returns (defs, body)."""
    W, H = layout.PHONE
    cx, cy = W / 2.0, H / 2.0
    cid = cust["customer_id"]
    c = lambda n: os.path.join(ASSETS, "content", n)
    defs = (tint_filter("hair%d" % idx, rgb_of(cust["hair_color"])) + tint_filter("body%d" % idx, body_rgb)
            + tint_filter("line%d" % idx, LINE_RGB))
    parts = [image(bg, 0, 0, W, H)]
    parts.append(centred(c("tress_customer_body.png"), cx + layout.BODY_OFFSET[0], cy + layout.BODY_OFFSET[1], H,
                         'filter="url(#body%d)"' % idx))
    parts.append(centred(c("tress_%s_face_bg.png" % cid), cx, cy + layout.FACE_BG_OFFSET[1], H))
    parts.append(centred(c("tress_hair_01.png"), cx, cy + layout.HAIR_OFFSET[1], H, 'filter="url(#hair%d)"' % idx))
    if line and mood == "normal":
        parts.append(centred(line, cx, cy + layout.HAIR_OFFSET[1], H, 'filter="url(#line%d)"' % idx))
    if mood == "ouch":
        parts.append(centred(c("tress_%s_face_bg_ouch.png" % cid), cx, cy + layout.FACE_BG_OUCH_OFFSET[1], H))
        parts.append(centred(c("tress_%s_face_ouch.png" % cid), cx, cy + layout.FACE_OUCH_OFFSET[1], H))
    elif mood == "thank":
        parts.append(centred(c("tress_%s_face_thankyou.png" % cid), cx, cy + layout.FACE_OFFSET[1], H))
        parts.append(centred(c("tress_%s_thumb.png" % cid), layout.THUMB_POS[0], layout.THUMB_POS[1], H))
    else:
        parts.append(centred(c("tress_%s_face.png" % cid), cx, cy + layout.FACE_OFFSET[1], H))
    # play UI on the normal mood
    g = lambda n: os.path.join(ASSETS, "images", "game", n)
    if mood == "normal":
        parts.append(centred(g("tress_stage_gage_bg.png"), cx, H - 58, H))
        parts.append(centred(g("tress_clock_bg.png"), W - 76, 79, H))
        parts.append(centred(g("tress_btn_setting.png"), W - 61, H - 58, H))
    if mood == "ouch":
        parts.append(centred(g("tress_btn_retry.png"), cx, 205, H))
        parts.append(centred(g("tress_btn_skip.png"), cx - 251, 205, H))
    if mood == "thank":
        parts.append(centred(g("tress_btn_next.png"), cx, 205, H))
    return defs, "".join(parts)


def render(svg, out, w, h):
    # librsvg only loads images from the SVG's own folder and below, so the
    # sheet is written into the repository root for the time of the render.
    with tempfile.NamedTemporaryFile("w", suffix=".svg", prefix=".contact-", dir=ROOT, delete=False) as f:
        f.write(svg)
        name = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, name], check=True)
    finally:
        os.unlink(name)
    print("wrote", out)


def doc(w, h, defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" '
            'height="%d" viewBox="0 0 %d %d"><defs>%s</defs><rect width="100%%" height="100%%" fill="#e9e4ef"/>%s</svg>'
            % (w, h, w, h, defs, body))


def label(x, y, s, size=28):
    return ('<text x="%g" y="%g" font-family="Roboto Black" font-size="%d" fill="#3b2a3a" '
            'text-anchor="middle">%s</text>' % (x, y, size, s))


def customers_sheet(scale=0.25):
    with open(os.path.join(ASSETS, "content", "data", "customer.json")) as f:
        data = json.load(f)
    bgs = sorted(n for n in os.listdir(os.path.join(ASSETS, "content")) if n.startswith("tress_game_bg_"))
    W, H = layout.PHONE
    cell_w, cell_h = W * scale + 16, H * scale + 40
    moods = ("normal", "ouch", "thank")
    custs = data["customers"]
    cols = len(moods) * 2
    rows = (len(custs) + 1) // 2
    defs, body = [], []
    for i, cust in enumerate(custs):
        for j, mood in enumerate(moods):
            idx = i * 3 + j
            col = (i % 2) * 3 + j
            row = i // 2
            bg = os.path.join(ASSETS, "content", bgs[i % len(bgs)])
            line = os.path.join(ASSETS, "content", "tress_stage_%03d_line_front.png" % (1 + (i * 7) % 60))
            body_rgb = rgb_of(data["body_colors"][i % len(data["body_colors"])])
            d, b = compose_customer(cust, body_rgb, mood, bg, line, idx)
            defs.append(d)
            x, y = 8 + col * cell_w, 36 + row * cell_h
            body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, b))
            body.append(label(x + W * scale / 2, y - 8, "%s · %s" % (cust["customer_id"], mood), 20))
    w, h = int(cols * cell_w + 16), int(rows * cell_h + 40)
    render(doc(w, h, "".join(defs), "".join(body)), os.path.join(DOCS, "contact-customers.png"), w, h)


def stages_sheet(scale=0.4):
    stages = sorted(n for n in os.listdir(os.path.join(ASSETS, "content")) if n.endswith("_line_front.png"))
    hw, hh = layout.HAIR_SIZE
    cols = 8
    cell_w, cell_h = hw * scale + 12, hh * scale + 34
    defs = tint_filter("hair", (120, 92, 80)) + tint_filter("line", LINE_RGB)
    body = []
    hair = os.path.join(ASSETS, "content", "tress_hair_01.png")
    for i, name in enumerate(stages):
        x, y = 8 + (i % cols) * cell_w, 30 + (i // cols) * cell_h
        g = (image(hair, 0, 0, extra='filter="url(#hair)"')
             + image(os.path.join(ASSETS, "content", name), 0, 0, extra='filter="url(#line)"'))
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, g))
        body.append(label(x + hw * scale / 2, y - 6, "stage %d" % int(name[12:15]), 20))
    w = int(cols * cell_w + 16)
    h = int(((len(stages) + cols - 1) // cols) * cell_h + 40)
    render(doc(w, h, defs, "".join(body)), os.path.join(DOCS, "contact-stages.png"), w, h)


def ui_sheet(max_cell=260, width=2000):
    folders = ["images/game", "images/main", "images/common", "images/exit", "images/setting", "images/update",
               "images/splash", "content"]
    files = []
    for folder in folders:
        for name in sorted(os.listdir(os.path.join(ASSETS, folder))):
            if not name.endswith(".png"):
                continue
            if folder == "content" and ("_line_front" in name or name.startswith("tress_game_bg") is False
                                        and not name.startswith("tress_game_bg")):
                continue
            files.append(os.path.join(folder, name))
    body = []
    x, y, row_h = 10, 10, 0
    checker = ('<pattern id="chk" width="20" height="20" patternUnits="userSpaceOnUse"><rect width="20" height="20" '
               'fill="#ffffff"/><rect width="10" height="10" fill="#d9d4e0"/><rect x="10" y="10" width="10" '
               'height="10" fill="#d9d4e0"/></pattern>')
    for rel in files:
        path = os.path.join(ASSETS, rel)
        iw, ih = png_size(path)
        s = min(1.0, max_cell / float(max(iw, ih)))
        w, h = iw * s, ih * s
        cw = max(w, 150) + 14
        if x + cw > width:
            x, y, row_h = 10, y + row_h, 0
        body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="url(#chk)"/>' % (x, y, w, h))
        body.append(image(path, x, y, w, h))
        body.append('<text x="%g" y="%g" font-family="Roboto" font-size="12" fill="#3b2a3a">%s (%dx%d)</text>'
                    % (x, y + h + 14, os.path.basename(rel), iw, ih))
        x += cw
        row_h = max(row_h, h + 30)
    h = int(y + row_h + 10)
    render(doc(width, h, checker, "".join(body)), os.path.join(DOCS, "contact-ui.png"), width, h)


def main():
    which = sys.argv[1:] or ["customers", "stages", "ui"]
    if "customers" in which:
        customers_sheet()
    if "stages" in which:
        stages_sheet()
    if "ui" in which:
        ui_sheet()


if __name__ == "__main__":
    main()
