#!/usr/bin/env python3
"""Draws three contact sheets into docs/ for reviewing the content:

  docs/contact-customers.png  every customer composed as in play, in its three moods
  docs/contact-stages.png     every stage's line over the hair
  docs/contact-ui.png         every other image the game loads
  docs/contact-cuts.png       every stage cut by the validator's tracer, line faded out
  docs/contact-shapes.png     every picture the stages draw (letters, animals, objects), its line and its cut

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
sys.path.insert(0, os.path.join(ROOT, "art", "stages"))

import layout  # noqa: E402

ASSETS = os.path.join(ROOT, "assets")
DOCS = os.path.join(ROOT, "docs")
LINE_RGB = layout.LINE_COLOR
PREVIEW_HAIR = (173, 116, 98)   # the line sheets' hair: the darkest brown a customer wears


_reported = set()


def png_size(path):
    """Pixel size of a PNG; (64, 64) with one message when it is missing or not a PNG."""
    try:
        with open(path, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        return struct.unpack(">II", head[16:24])
    except (OSError, ValueError) as exc:
        if path not in _reported:
            _reported.add(path)
            print("contact sheets: %s cannot be shown (%s)" % (os.path.relpath(path, ROOT), exc), file=sys.stderr)
        return (64, 64)


def image(path, x, y, w=None, h=None, extra=""):
    iw, ih = png_size(path)
    if path in _reported:   # a magenta square marks the missing picture
        return '<rect x="%g" y="%g" width="%g" height="%g" fill="#ff00ff"/>' % (x, y, w or iw, h or ih)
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


def compose_customer(cust, body_rgb, mood, bg, line, idx, window=layout.PHONE):
    """One play screen as an SVG group; returns (defs, body).  mood "title" shows no play UI."""
    W, H = window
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
        fw, fh = png_size(g("tress_stage_gage.png"))
        parts.append('<clipPath id="gf%d"><rect x="%g" y="0" width="%g" height="%d"/></clipPath>' % (idx, cx - fw / 2.0, fw * 0.6, H))
        parts.append(centred(g("tress_stage_gage.png"), cx, H - 58, H, 'clip-path="url(#gf%d)"' % idx))
        for dx, n in ((-190, "12"), (190, "13")):
            parts.append('<text x="%g" y="%g" font-family="Roboto" font-weight="900" font-size="40" fill="black" '
                         'text-anchor="middle">%s</text>' % (cx + dx, 58 + 14, n))
        parts.append(centred(g("tress_clock_bg.png"), W - 76, 79, H))
        # 20 s gone of a 30 s stage: the fill sweeps clockwise from the top, the hand marks 30 s
        kw, kh = png_size(g("tress_clock.png"))
        kx, ky = W - 76, H - 79
        parts.append('<clipPath id="kf%d"><path d="M %g %g L %g %g A %g %g 0 0 1 %g %g Z"/></clipPath>'
                     % (idx, kx, ky, kx, ky - kw, kw, kw, kx + kw * 0.866, ky + kw * 0.5))
        parts.append(centred(g("tress_clock.png"), W - 76, 79, H, 'clip-path="url(#kf%d)"' % idx))
        hw_, hh_ = png_size(g("tress_clock_hand.png"))
        parts.append('<g transform="rotate(180 %g %g)">%s</g>' % (kx, ky, image(g("tress_clock_hand.png"), kx - hw_ / 2.0, ky - hh_)))
        parts.append(centred(g("tress_clock_dot.png"), W - 76, 79, H))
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
    defs = tint_filter("hair", PREVIEW_HAIR) + tint_filter("line", LINE_RGB)
    body = []
    hair = os.path.join(ASSETS, "content", "tress_hair_01.png")
    for i, name in enumerate(stages):
        x, y = 8 + (i % cols) * cell_w, 30 + (i // cols) * cell_h
        g = (image(hair, 0, 0, extra='filter="url(#hair)"')
             + image(os.path.join(ASSETS, "content", name), 0, 0, extra='filter="url(#line)"'))
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, g))
        body.append(label(x + hw * scale / 2, y - 6, stage_label(int(name[12:15])), 20))
    w = int(cols * cell_w + 16)
    h = int(((len(stages) + cols - 1) // cols) * cell_h + 40)
    render(doc(w, h, defs, "".join(body)), os.path.join(DOCS, "contact-stages.png"), w, h)


def ui_sheet(max_cell=260, width=2000):
    folders = ["images/game", "images/main", "images/common", "images/exit", "images/setting", "images/update",
               "images/splash", "images/host", "content"]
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


def screens_sheet(scale=0.4):
    """Title, popups and clear screens composed at the positions the game uses."""
    W, H = layout.PHONE
    cx, cy = W / 2.0, H / 2.0
    A = lambda rel: os.path.join(ASSETS, rel)
    with open(A("content/data/customer.json")) as f:
        data = json.load(f)
    cust = data["customers"][1]
    bg = A("content/tress_game_bg_05.png")

    def label(x, y, s, size, fill, family, stroke=None, sw=0, shadow=None):
        y_svg = H - y + size * 0.36
        out = ""
        if shadow:
            out += ('<text x="%g" y="%g" font-family="%s" font-size="%d" fill="%s" text-anchor="middle">%s</text>'
                    % (x + shadow[1], y_svg - shadow[2], family, size, shadow[0], s))
        st = ' stroke="%s" stroke-width="%g" paint-order="stroke" stroke-linejoin="round"' % (stroke, sw) if stroke else ""
        return out + ('<text x="%g" y="%g" font-family="%s" font-size="%d" fill="%s" text-anchor="middle"%s>%s</text>'
                      % (x, y_svg, family, size, fill, st, s))

    def multiline(x, y, lines, size, fill, family, shadow=None):
        top = y + (len(lines) - 1) * size * 0.6
        return "".join(label(x, top - i * size * 1.2, t, size, fill, family, shadow=shadow) for i, t in enumerate(lines))

    dim = '<rect width="%d" height="%d" fill="black" opacity="%g"/>'
    screens = []
    d0, base = compose_customer(cust, rgb_of(data["body_colors"][2]), "title", bg, None, 90)
    title = (base + centred(A("images/main/tress_title_en.png"), cx, cy + 232, H)
             + centred(A("images/main/tress_taptostart_en.png"), cx, 198, H)
             + centred(A("images/main/tress_baricang_main.png"), W, 270, H)
             + centred(A("images/game/tress_btn_setting.png"), W - 61, H - 58, H))
    screens.append(("title", d0, title))
    d1, under = compose_customer(cust, rgb_of(data["body_colors"][2]), "normal", bg,
                                 A("content/tress_stage_001_line_front.png"), 91)
    pause = (under + dim % (W, H, 0.8) + centred(A("images/game/VLX_popup_bg_pause.png"), cx, cy, H)
             + centred(A("images/game/VLX_popup_title_pause.png"), cx, cy + 175, H)
             + centred(A("images/common/VLX_btn_effect.png"), cx - 172, cy + 44, H)
             + centred(A("images/common/VLX_btn_bgm_off.png"), cx, cy + 44, H)
             + centred(A("images/common/VLX_btn_home.png"), cx + 172, cy + 44, H)
             + centred(A("images/common/VLX_btn_how_to_play.png"), cx, cy - 174, H))
    gw, gh = png_size(A("images/common/VLX_btn_go_back.png"))
    pause += centred(A("images/common/VLX_btn_go_back.png"), W - 16 - gw / 2.0, H - 62, H)
    screens.append(("pause", "", pause))
    setting = (title + dim % (W, H, 0.8) + centred(A("images/setting/tress_setting_bg.png"), cx, cy + 9, H)
               + centred(A("images/setting/tress_setting_btn_effect_on.png"), cx - 84, cy + 161, H)
               + centred(A("images/setting/tress_setting_btn_bgm_off.png"), cx + 82, cy + 161, H)
               + centred(A("images/setting/tress_setting_btn_ornvale.png"), cx, cy, H))
    screens.append(("settings", "", setting))
    exit_ = (title + dim % (W, H, 0.8) + centred(A("images/exit/tress_exit_bg.png"), cx, cy + 70, H)
             + centred(A("images/exit/tress_exit_title_ko.png"), cx, cy + 167, H)
             + centred(A("images/exit/tress_exit_btn_yes_ko.png"), cx - 121, cy - 14, H)
             + centred(A("images/exit/tress_exit_btn_nope_ko.png"), cx + 130, cy - 14, H))
    screens.append(("exit (ko)", "", exit_))
    pw, ph = png_size(A("images/game/VLX_popup_bg_rate_us.png"))
    py = cy + 32
    rate = (under + dim % (W, H, 0.8) + centred(A("images/game/VLX_popup_bg_rate_us.png"), cx, py, H)
            + centred(A("images/game/VLX_popup_title_rate_us.png"), cx, py + 166, H)
            + multiline(cx, py + 30, ["YOUR REVIEW", "WILL BE A", "PAGE IN HISTORY"], 33, "white", "C-64",
                        shadow=("rgba(0,0,0,0.6)", 0, -4))
            + centred(A("images/game/btn_go.png"), cx, py - 144, H))
    screens.append(("rate us", "", rate))
    bw, bh = png_size(A("images/game/VLX_popup_bg_boost.png"))
    by = cy + 52
    boost = (under + dim % (W, H, 0.8) + centred(A("images/game/VLX_popup_bg_boost.png"), cx, by, H)
             + centred(A("images/game/VLX_popup_title_boost.png"), cx, by - bh / 2.0 + bh - 65, H)
             + label(cx, by + 18, "3", 132, "#ffed00", "League Spartan", shadow=("#693b00", 0, -6))
             + centred(A("images/game/btn_boost.png"), cx, by - bh / 2.0 + 95, H)
             + centred(A("images/game/balloon_boost1.png"), 110, 420, H))
    screens.append(("boost", "", boost))
    credit = under + dim % (W, H, 0.9) + centred(A("images/common/logo_ornvale.png"), cx, H - 114, H)
    for i, (icon, role, name) in enumerate((("member_01.png", "PROGRAMMING", "Ada Quill"),
                                            ("member_02.png", "DESIGN", "Juno Park"),
                                            ("member_03.png", "ART", "Rafi Moreau"))):
        y = cy + 365 - 250 * i
        credit += (centred(A("images/common/" + icon), cx, y, H)
                   + label(cx, y - 89, role, 50, "#ffd300", "C-64", "black", 8)
                   + label(cx, y - 141, name, 50, "white", "C-64", "black", 8))
    credit += (label(cx, 245, "SPECIAL THANKS TO:", 35, "#ffd300", "C-64", "black", 8)
               + label(cx, 195, "Mo / Lin / Tess", 35, "white", "C-64", "black", 8))
    screens.append(("credits", "", credit))
    update = (title + dim % (W, H, 0.8) + centred(A("images/update/tress_update_bg.png"), cx, cy + 58, H)
              + centred(A("images/setting/tress_setting_btn_ornvale.png"), cx, cy - 311, H))
    screens.append(("coming soon", "", update))
    d8, thank = compose_customer(cust, rgb_of(data["body_colors"][2]), "thank", bg, None, 92)
    clear = (thank + dim % (W, H, 0.8) + centred(A("images/game/clear_text_clear.png"), cx, cy + 16, H)
             + label(cx, cy + 92, "12", 60, "white", "Roboto Black")
             + centred(A("images/game/clear_btn_next_stage.png"), 196, 265, H))
    screens.append(("stage clear", d8, clear))
    screens.append(("cutting", *cutting_screen(cust, rgb_of(data["body_colors"][0]), 94)))
    TW, TH = layout.TABLET
    d9, tab = compose_customer(cust, rgb_of(data["body_colors"][4]), "normal", bg,
                               A("content/tress_stage_012_line_front.png"), 93, window=layout.TABLET)
    screens.append(("tablet play", d9, tab))
    defs, body = [], []
    x, y, width = 8, 40, 0
    for i, (name, d, b) in enumerate(screens):
        ww = TW if name.startswith("tablet") else W
        if i == 5:
            x, y = 8, y + H * scale + 44
        defs.append(d)
        body.append('<g transform="translate(%g %g) scale(%g)"><svg width="%d" height="%d" overflow="hidden">%s</svg></g>'
                    % (x, y, scale, ww, H, b))
        body.append(label_top(x + ww * scale / 2, y - 12, name))
        x += ww * scale + 12
        width = max(width, x)
    w, h = int(width + 8), int(y + H * scale + 10)
    render(doc(w, h, "".join(defs), "".join(body)), os.path.join(DOCS, "contact-screens.png"), w, h)


class Poser:
    """Poses a skeleton at a time and draws it as SVG (world y up, flipped by the caller)."""

    def __init__(self, json_path):
        with open(json_path) as f:
            self.skel = json.load(f)
        atlas_path = json_path[:-5] + ".atlas"
        with open(atlas_path) as f:
            atlas = json.load(f)
        self.regions = {}
        for page in atlas["pages"]:
            img = os.path.join(os.path.dirname(atlas_path), page["image"])
            for name, r in page["regions"].items():
                self.regions[name] = (img, r)

    @staticmethod
    def sample(frames, t, fields, default):
        if not frames:
            return default
        frames = sorted(frames, key=lambda f: f["time"])
        if t <= frames[0]["time"]:
            return tuple(frames[0].get(k, d) for k, d in zip(fields, default))
        for a, b in zip(frames, frames[1:]):
            if a["time"] <= t < b["time"]:
                if a.get("curve") == "stepped":
                    return tuple(a.get(k, d) for k, d in zip(fields, default))
                u = (t - a["time"]) / (b["time"] - a["time"])
                return tuple(a.get(k, d) + (b.get(k, d) - a.get(k, d)) * u for k, d in zip(fields, default))
        return tuple(frames[-1].get(k, d) for k, d in zip(fields, default))

    def draw(self, anim_name, t):
        import math
        anim = self.skel["animations"][anim_name]
        world = {}
        for b in self.skel["bones"]:
            tl = anim.get("bones", {}).get(b["name"], {})
            tx, ty = self.sample(tl.get("translate"), t, ("x", "y"), (0.0, 0.0))
            (rot,) = self.sample(tl.get("rotate"), t, ("angle",), (0.0,))
            sx, sy = self.sample(tl.get("scale"), t, ("x", "y"), (1.0, 1.0))
            x, y = b.get("x", 0) + tx, b.get("y", 0) + ty
            r = math.radians(b.get("rotation", 0) + rot)
            sx *= b.get("scaleX", 1)
            sy *= b.get("scaleY", 1)
            local = (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy, x, y)
            if b.get("parent"):
                pa, pb, pc, pd, pe, pf = world[b["parent"]]
                a, bb, c, d, e, f = local
                local = (pa * a + pc * bb, pb * a + pd * bb, pa * c + pc * d, pb * c + pd * d,
                         pa * e + pc * f + pe, pb * e + pd * f + pf)
            world[b["name"]] = local
        out = []
        for slot in self.skel["slots"]:
            stl = anim.get("slots", {}).get(slot["name"], {})
            att = slot.get("attachment")
            frames = sorted(stl.get("attachment", []), key=lambda f: f["time"])
            for f in frames:
                if f["time"] <= t:
                    att = f["name"]
            if att is None:
                continue
            colour = slot.get("color", "ffffffff")
            for f in sorted(stl.get("color", []), key=lambda f: f["time"]):
                pass
            cf = stl.get("color")
            if cf:
                alpha = self.sample([{"time": f["time"], "a": int(f["color"][6:8], 16), "curve": f.get("curve")} for f in cf],
                                    t, ("a",), (255.0,))[0]
            else:
                alpha = int(colour[6:8], 16)
            if alpha <= 0:
                continue
            a_ = self.skel["attachments"][slot["name"]][att]
            img, r = self.regions[a_.get("region", att)]
            w, h = a_.get("width", r["w"]), a_.get("height", r["h"])
            m = world[slot["bone"]]
            # y-up matrix -> SVG: the caller flips y, so draw the region flipped back
            out.append('<g transform="matrix(%g %g %g %g %g %g)"><g transform="translate(%g %g) rotate(%g) scale(1 -1)">'
                       '<svg x="%g" y="%g" width="%g" height="%g" viewBox="%d %d %d %d" preserveAspectRatio="none" '
                       'opacity="%g">%s</svg></g></g>'
                       % (m[0], m[1], m[2], m[3], m[4], m[5], a_.get("x", 0), a_.get("y", 0), a_.get("rotation", 0),
                          -w / 2.0, -h / 2.0, w, h, r["x"], r["y"], r["w"], r["h"], alpha / 255.0,
                          image(img, 0, 0)))
        return "".join(out)


def animations_sheet(scale=0.4):
    """Frames of the three skeletal animations, placed as the game places them."""
    W, H = layout.PHONE
    cx, cy = W / 2.0, H / 2.0
    A = lambda rel: os.path.join(ASSETS, rel)
    with open(A("content/data/customer.json")) as f:
        data = json.load(f)
    cust = data["customers"][6]
    bg = A("content/tress_game_bg_06.png")
    cells = []
    tut = Poser(A("images/game/tutorial.json"))
    for i, t in enumerate((0.3, 0.9, 1.6, 2.4)):
        d, b = compose_customer(cust, rgb_of(data["body_colors"][1]), "title", bg, None, 200 + i)
        b += centred(A("content/tress_stage_001_line_front.png"), cx, cy + layout.HAIR_OFFSET[1], H, 'filter="url(#line%d)"' % (200 + i))
        b += '<g transform="translate(%g %g) scale(1 -1)">%s</g>' % (cx, H - cy, tut.draw("run", t))
        cells.append(("tutorial run %.1f s" % t, d, b))
    bal = Poser(A("images/game/tress_speech_balloon.json"))
    for i, (mood, anim, t) in enumerate((("ouch", "ouch", 0.12), ("ouch", "ouch", 0.45), ("thank", "thank_you", 0.3),
                                         ("thank", "thank_you", 1.0))):
        d, b = compose_customer(cust, rgb_of(data["body_colors"][1]), mood, bg, None, 210 + i)
        b += '<g transform="translate(%g %g) scale(1 -1)">%s</g>' % (cx, H - cy, bal.draw(anim, t))
        cells.append(("%s %.2f s" % (anim, t), d, b))
    logo = Poser(A("images/splash/ornvale_logo.json"))
    for t in (0.25, 0.7, 1.2, 1.8, 3.0):
        b = '<rect width="%d" height="%d" fill="white"/>' % (W, H)
        b += '<g transform="translate(%g %g) scale(1 -1)">%s</g>' % (cx, H - cy, logo.draw("run", t))
        cells.append(("logo run %.2f s" % t, "", b))
    defs, body = [], []
    cols = 7
    for i, (name, d, b) in enumerate(cells):
        x, y = 8 + (i % cols) * (W * scale + 12), 40 + (i // cols) * (H * scale + 44)
        defs.append(d)
        body.append('<g transform="translate(%g %g) scale(%g)"><svg width="%d" height="%d" overflow="hidden">%s</svg></g>'
                    % (x, y, scale, W, H, b))
        body.append(label_top(x + W * scale / 2, y - 12, name))
    w = int(8 + cols * (W * scale + 12))
    h = int(40 + ((len(cells) + cols - 1) // cols) * (H * scale + 44))
    render(doc(w, h, "".join(defs), "".join(body)), os.path.join(DOCS, "contact-animations.png"), w, h)


def cutting_screen(cust, body_rgb, idx, stage=9, share=0.55):
    """A stage half cut: hair erased under the 35-point stamps along the first part of its path."""
    import lines
    W, H = layout.PHONE
    cx, cy = W / 2.0, H / 2.0
    hw, hh = layout.HAIR_SIZE
    path = dict((n, p) for n, _, p in lines.stage_paths())[stage]
    ox, oy = cx - hw / 2.0, cy + layout.HAIR_OFFSET[1] - hh / 2.0      # hair's lower-left corner, y up
    world = [(ox + x, oy + hh - y) for x, y in path]
    upto = world[:max(2, int(len(world) * share))]
    stamps = "".join('<rect x="%g" y="%g" width="35" height="35" fill="black"/>' % (x - 17.5, H - y - 17.5)
                     for x, y in upto[::2])
    mask = ('<mask id="cut%d" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
            '<rect width="%d" height="%d" fill="white"/>%s</mask>' % (idx, W, H, W, H, stamps))
    d, b = compose_customer(cust, body_rgb, "normal", os.path.join(ASSETS, "content", "tress_game_bg_03.png"),
                            os.path.join(ASSETS, "content", "tress_stage_%03d_line_front.png" % stage), idx)
    hair = centred(os.path.join(ASSETS, "content", "tress_hair_01.png"), cx, cy + layout.HAIR_OFFSET[1], H,
                   'filter="url(#hair%d)"' % idx)
    b = b.replace(hair, '<g mask="url(#cut%d)">%s</g>' % (idx, hair))
    clip = os.path.join(ASSETS, "images", "game", "tress_baricang.png")
    kw, kh = png_size(clip)
    k = 105.0 / kw
    px, py = upto[-1]
    b += image(clip, px - 52.5, H - py, 105, kh * k)
    return d + mask, b


def _cut_picture(i, n, path_px, data, bgs):
    """(defs, body) of stage n cut by the validator's tracer over customer i, the line faded out, cropped to the
    crown and a little of the room around it (`CUT_VIEW`)."""
    import pngio
    from contentcheck import tracer
    W, H = layout.PHONE
    hw, hh = layout.HAIR_SIZE
    ox, oy = tracer.hair_origin(layout.PHONE)
    with open(os.path.join(ASSETS, "content", "tress_stage_%03d_line_front.png" % n), "rb") as f:
        lw, lh, alpha = pngio.alpha_rows(f.read())
    world = [(ox + x, oy + y) for x, y in tracer.sample_line(lw, lh, alpha)]
    path = [(ox + x, oy + hh - y) for x, y in path_px]
    stamps = []
    tracer.trace(world, path, layout.mission_limit(n), (ox, oy, ox + hw, oy + hh), stamps)
    idx = 300 + i
    custs = data["customers"]
    cust = custs[i % len(custs)]
    d, b = compose_customer(cust, rgb_of(data["body_colors"][i % len(data["body_colors"])]), "thank",
                            os.path.join(ASSETS, "content", bgs[i % len(bgs)]), None, idx)
    squares = "".join('<rect x="%.1f" y="%.1f" width="35" height="35" fill="black"/>' % (x - 17.5, H - y - 17.5)
                      for x, y in stamps)
    mask = ('<mask id="cut%d" maskUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d">'
            '<rect width="%d" height="%d" fill="white"/>%s</mask>' % (idx, W, H, W, H, squares))
    hair = centred(os.path.join(ASSETS, "content", "tress_hair_01.png"), W / 2.0, H / 2.0 + layout.HAIR_OFFSET[1],
                   H, 'filter="url(#hair%d)"' % idx)
    b = b.replace(hair, '<g mask="url(#cut%d)">%s</g>' % (idx, hair))
    view = cut_view()
    return d + mask, ('<svg width="%g" height="%g" viewBox="%g %g %g %g" overflow="hidden">%s</svg>'
                      % (view[2], view[3], view[0], view[1], view[2], view[3], b))


def cut_view():
    """The part of the phone window a cut picture shows: the crown and a little of the room around it."""
    from contentcheck import tracer
    W, H = layout.PHONE
    ox, oy = tracer.hair_origin(layout.PHONE)
    hh = layout.HAIR_SIZE[1]
    return (W / 2.0 - 330, H - (oy + hh) - 20, 660, hh + 70)


def _stage_data():
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    with open(os.path.join(ASSETS, "content", "data", "customer.json")) as f:
        data = json.load(f)
    bgs = sorted(n for n in os.listdir(os.path.join(ASSETS, "content")) if n.startswith("tress_game_bg_"))
    return data, bgs


def stage_label(n):
    import catalog
    return "%d %s" % (n, catalog.NAMES.get(n, ""))


def cuts_sheet(scale=0.4):
    """Every stage as the player leaves it: the hair cut by the tracer's stamps along the stage's path, the
    line faded out as on a clear, over a different customer each time."""
    import lines
    data, bgs = _stage_data()
    view = cut_view()
    cell_w, cell_h = view[2] * scale + 12, view[3] * scale + 34
    cols = 8
    defs, body = [], []
    stages = lines.stage_paths()
    for i, (n, _, path_px) in enumerate(stages):
        d, b = _cut_picture(i, n, path_px, data, bgs)
        defs.append(d)
        x, y = 8 + (i % cols) * cell_w, 30 + (i // cols) * cell_h
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, b))
        body.append(label(x + view[2] * scale / 2, y - 6, stage_label(n), 20))
    w = int(cols * cell_w + 16)
    h = int(((len(stages) + cols - 1) // cols) * cell_h + 40)
    render(doc(w, h, "".join(defs), "".join(body)), os.path.join(DOCS, "contact-cuts.png"), w, h)


def shapes_sheet(scale=0.4):
    """Every picture the stages draw, once, at its first stage: the line over the hair as the stage opens, and the
    cut the tracer leaves of it."""
    import catalog
    import lines
    data, bgs = _stage_data()
    view = cut_view()
    hw, hh = layout.HAIR_SIZE
    paths = {n: p for n, _, p in lines.stage_paths()}
    firsts = []
    for n in sorted(catalog.NAMES):
        if catalog.NAMES[n] not in [catalog.NAMES[m] for m in firsts]:
            firsts.append(n)
    cell_w, cell_h = (hw + view[2]) * scale + 30, view[3] * scale + 34
    cols = 3
    defs = [tint_filter("hairs", PREVIEW_HAIR), tint_filter("lines", LINE_RGB)]
    body = []
    hair = os.path.join(ASSETS, "content", "tress_hair_01.png")
    for i, n in enumerate(firsts):
        x, y = 8 + (i % cols) * cell_w, 30 + (i // cols) * cell_h
        line = (image(hair, 0, 0, extra='filter="url(#hairs)"')
                + image(os.path.join(ASSETS, "content", "tress_stage_%03d_line_front.png" % n), 0, 0,
                        extra='filter="url(#lines)"'))
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y + 35 * scale, scale, line))
        d, b = _cut_picture(i, n, paths[n], data, bgs)
        defs.append(d)
        body.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x + (hw + 20) * scale, y, scale, b))
        body.append(label(x + cell_w / 2 - 10, y - 6, "%s (stage %d)" % (catalog.NAMES[n], n), 20))
    w = int(cols * cell_w + 16)
    h = int(((len(firsts) + cols - 1) // cols) * cell_h + 40)
    render(doc(w, h, "".join(defs), "".join(body)), os.path.join(DOCS, "contact-shapes.png"), w, h)


def label_top(x, y, s):
    return label(x, y, s, 22)


def main():
    which = sys.argv[1:] or ["customers", "stages", "cuts", "shapes", "ui", "screens", "animations"]
    if "customers" in which:
        customers_sheet()
    if "stages" in which:
        stages_sheet()
    if "cuts" in which:
        cuts_sheet()
    if "shapes" in which:
        shapes_sheet()
    if "ui" in which:
        ui_sheet()
    if "screens" in which:
        screens_sheet()
    if "animations" in which:
        animations_sheet()


if __name__ == "__main__":
    main()
