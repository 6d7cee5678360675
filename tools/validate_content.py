#!/usr/bin/env python3
"""Checks that assets/ holds everything the game loads, in a form it can use.

  python3 tools/validate_content.py [--assets DIR] [--quiet]

Every file is checked for presence and well-formedness (PNG structure and
inflated size, JSON, the particle property list, skeleton + atlas
consistency, mp3 frame sync and length, font signatures).  Every stage's line
is then sampled exactly as the game samples it and traced along its own path
from art/: the tracer drags at the hand speed the curve allows, stamps
35 x 35 squares every 4 points, must cut every point, must never leave the
line, and must finish within 60 % of the stage's time, on the phone and the
tablet window.  Prints one line per stage; exits 1 with the reasons if
anything fails.
"""
import argparse
import json
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "art"))
sys.path.insert(0, os.path.join(ROOT, "art", "stages"))

import layout  # noqa: E402
import pngio  # noqa: E402

MIN_STAGES = 60
MIN_CUSTOMERS = 10
MIN_BODY_COLORS = 8
MIN_BACKGROUNDS = 8
MIN_POINTS, MAX_POINTS = 60, 800
TIME_SHARE = 0.6
SIZE_BUDGET = 30 * 1024 * 1024
# Hand speeds of the tracer, points per second: straight stretches and the
# tightest turns; the speed falls linearly between the two radii.
SPEED_STRAIGHT, SPEED_TIGHT = 400.0, 250.0
RADIUS_TIGHT, RADIUS_STRAIGHT = 60.0, 160.0
FRAME = 1.0 / 60.0

GAME_IMAGES = [
    "tress_btn_setting.png", "tress_baricang.png", "tress_clock_bg.png", "tress_clock.png", "tress_clock_dot.png",
    "tress_clock_hand.png", "tress_stage_gage_bg.png", "tress_stage_gage.png", "tress_btn_next.png",
    "tress_btn_retry.png", "tress_btn_skip.png", "clear_text_clear.png", "clear_btn_next_stage.png",
    "VLX_popup_bg_pause.png", "VLX_popup_title_pause.png", "VLX_popup_bg_rate_us.png", "VLX_popup_title_rate_us.png",
    "btn_go.png", "balloon_boost1.png", "balloon_boost2.png", "VLX_popup_bg_boost.png", "VLX_popup_title_boost.png",
    "btn_boost.png",
]
IMAGES = (["images/game/" + n for n in GAME_IMAGES]
          + ["images/main/" + n for n in ("tress_baricang_main.png", "tress_title_en.png", "tress_title_ko.png",
                                          "tress_taptostart_en.png", "tress_taptostart_ko.png")]
          + ["images/common/" + n for n in ("VLX_btn_effect.png", "VLX_btn_effect_off.png", "VLX_btn_bgm.png",
                                            "VLX_btn_bgm_off.png", "VLX_btn_go_back.png", "VLX_btn_home.png",
                                            "VLX_btn_how_to_play.png", "logo_ornvale.png", "member_01.png",
                                            "member_02.png", "member_03.png")]
          + ["images/exit/" + n for n in ("tress_exit_bg.png", "tress_exit_title_en.png", "tress_exit_title_ko.png",
                                          "tress_exit_btn_yes_en.png", "tress_exit_btn_yes_ko.png",
                                          "tress_exit_btn_nope_en.png", "tress_exit_btn_nope_ko.png")]
          + ["images/setting/" + n for n in ("tress_setting_bg.png", "tress_setting_btn_effect_on.png",
                                             "tress_setting_btn_effect_off.png", "tress_setting_btn_bgm_on.png",
                                             "tress_setting_btn_bgm_off.png", "tress_setting_btn_ornvale.png")]
          + ["images/update/tress_update_bg.png", "content/tress_customer_body.png", "content/tress_hair_01.png"])
CUSTOMER_IMAGES = ["tress_%s_face_bg.png", "tress_%s_face_bg_ouch.png", "tress_%s_face.png", "tress_%s_face_ouch.png",
                   "tress_%s_face_thankyou.png", "tress_%s_thumb.png"]
SKELETONS = [("images/game/tress_speech_balloon.json", ("ouch", "thank_you")),
             ("images/game/tutorial.json", ("run",)),
             ("images/splash/ornvale_logo.json", ("run",))]
SOUNDS = {"bgm_01.mp3": (30, 60), "bgm_02.mp3": (30, 60), "bgm_03.mp3": (30, 60), "effect_01.mp3": (0.02, 1.0),
          "effect_02.mp3": (0.2, 2.0), "effect_03.mp3": (5.0, 6.0), "effect_04.mp3": (0.3, 3.0),
          "effect_05.mp3": (0.2, 2.0)}
FONTS = {"Roboto-Black.ttf": b"\x00\x01\x00\x00", "Commodore.ttf": b"\x00\x01\x00\x00", "Sabo-Filled.otf": b"OTTO"}
PLIST_KEYS = ["maxParticles", "duration", "emissionRate", "particleLifespan", "particleLifespanVariance", "angle",
              "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
              "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
              "finishParticleSizeVariance"] + [
    "%sColor%s%s" % (w, v, c) for w in ("start", "finish") for v in ("", "Variance")
    for c in ("Red", "Green", "Blue", "Alpha")] + [
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance", "blendFuncSource",
    "blendFuncDestination", "textureFileName", "emitterType"]


class Report:
    def __init__(self):
        self.errors = []
        self.rows = []     # (stage, points, path length, time, trace seconds) of every traced stage

    def fail(self, where, why):
        self.errors.append("%s: %s" % (where, why))
        return False


# ---------------------------------------------------------------- files
def check_png(path, report, where=None):
    """Returns (width, height) or None."""
    where = where or path
    try:
        with open(path, "rb") as f:
            info = pngio.read_info(f.read())
        return info.width, info.height
    except OSError as exc:
        report.fail(where, "cannot read (%s)" % exc.strerror)
    except pngio.PngError as exc:
        report.fail(where, "broken PNG (%s)" % exc)
    return None


def load_json(path, report):
    try:
        with open(path, "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except OSError as exc:
        report.fail(path, "cannot read (%s)" % exc.strerror)
    except (ValueError, UnicodeDecodeError) as exc:
        report.fail(path, "broken JSON (%s)" % exc)
    return None


def parse_rgb(text):
    parts = str(text).replace(" ", "").split(",")
    if len(parts) != 3 or not all(p.isdigit() and int(p) <= 255 for p in parts):
        return None
    return tuple(int(p) for p in parts)


def check_customers(assets, report):
    path = os.path.join(assets, "content", "data", "customer.json")
    data = load_json(path, report)
    if data is None:
        return []
    if not isinstance(data, dict):
        report.fail(path, "top level is not an object")
        return []
    customers = data.get("customers")
    colors = data.get("body_colors")
    ids = []
    if not isinstance(customers, list) or len(customers) < MIN_CUSTOMERS:
        report.fail(path, "needs at least %d customers" % MIN_CUSTOMERS)
        customers = customers if isinstance(customers, list) else []
    for i, c in enumerate(customers):
        if not isinstance(c, dict):
            report.fail(path, "customer %d is not an object" % i)
            continue
        cid = c.get("customer_id")
        if not isinstance(cid, str) or not cid or not all(ch.isalnum() or ch in "_-" for ch in cid):
            report.fail(path, "customer %d has no usable customer_id" % i)
            continue
        if cid in ids:
            report.fail(path, "customer_id %r appears twice" % cid)
        ids.append(cid)
        for key in ("hair_color", "hair_particle_color"):
            if parse_rgb(c.get(key, "")) is None:
                report.fail(path, "customer %r: %s must be \"r,g,b\"" % (cid, key))
    if not isinstance(colors, list) or len(colors) < MIN_BODY_COLORS:
        report.fail(path, "needs at least %d body_colors" % MIN_BODY_COLORS)
    else:
        for i, col in enumerate(colors):
            if parse_rgb(col) is None:
                report.fail(path, "body_colors[%d] must be \"r,g,b\"" % i)
    return ids


def read_stages(assets, report):
    """[(stage, time)] read as the game does: 001, 002 … up to the first gap."""
    stages = []
    data_dir = os.path.join(assets, "content", "data")
    n = 1
    while True:
        path = os.path.join(data_dir, "stage_%03d.json" % n)
        if not os.path.exists(path):
            break
        data = load_json(path, report)
        if isinstance(data, dict):
            stage, time = data.get("stage"), data.get("time")
            if not isinstance(stage, int) or isinstance(stage, bool) or stage != n:
                report.fail(path, "\"stage\" must be the integer %d" % n)
            elif not isinstance(time, (int, float)) or isinstance(time, bool) or not 0 < time <= 60:
                report.fail(path, "\"time\" must be a number of seconds in (0, 60] (the clock shows one minute)")
            else:
                stages.append((n, float(time)))
        elif data is not None:
            report.fail(path, "top level is not an object")
        n += 1
    if os.path.isdir(data_dir):
        extra = sorted(f for f in os.listdir(data_dir) if f.startswith("stage_") and f.endswith(".json")
                       and f[6:9].isdigit() and int(f[6:9]) >= n)
        if extra:
            report.fail(data_dir, "stage_%03d.json is missing, so the game never loads %s" % (n, ", ".join(extra)))
    if len(stages) < MIN_STAGES:
        report.fail(data_dir, "needs at least %d stages, found %d" % (MIN_STAGES, len(stages)))
    return stages


def check_plist(path, report):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as exc:
        return report.fail(path, "broken property list (%s)" % exc)
    d = root.find("dict")
    if root.tag != "plist" or d is None:
        return report.fail(path, "not a <plist><dict> document")
    items = list(d)
    values = {}
    for k, v in zip(items[0::2], items[1::2]):
        if k.tag != "key":
            return report.fail(path, "dict entries must alternate <key> and value")
        values[k.text] = v
    for key in PLIST_KEYS:
        v = values.get(key)
        if v is None:
            report.fail(path, "missing key %s" % key)
        elif key == "textureFileName":
            if v.tag != "string" or not v.text:
                report.fail(path, "textureFileName must be a string")
            else:
                check_png(os.path.join(os.path.dirname(path), v.text), report, "%s texture %s" % (path, v.text))
        elif v.tag not in ("real", "integer"):
            report.fail(path, "%s must be a number" % key)
        else:
            try:
                float(v.text)
            except (TypeError, ValueError):
                report.fail(path, "%s is not a number" % key)
    try:
        if float(values["duration"].text) <= 0 and float(values["duration"].text) != -1:
            report.fail(path, "duration must be positive or -1")
        for key in ("startColorAlpha", "finishColorAlpha"):
            if not 0 <= float(values[key].text) <= 1:
                report.fail(path, "%s must lie in 0..1" % key)
    except (KeyError, TypeError, ValueError):
        pass
    return True


def _hex_colour(s):
    return isinstance(s, str) and len(s) == 8 and all(c in "0123456789abcdefABCDEF" for c in s)


def check_skeleton(path, animations, report):
    skel = load_json(path, report)
    atlas_path = path[:-5] + ".atlas"
    atlas = load_json(atlas_path, report)
    if skel is None or atlas is None:
        return False
    ok = True
    regions = {}
    for page in atlas.get("pages", []) if isinstance(atlas, dict) else []:
        img = page.get("image")
        size = check_png(os.path.join(os.path.dirname(atlas_path), img or ""), report, "%s page %r" % (atlas_path, img))
        if size is None:
            ok = False
            continue
        for name, r in page.get("regions", {}).items():
            try:
                x, y, w, h = (r[k] for k in ("x", "y", "w", "h"))
            except (KeyError, TypeError):
                ok = report.fail(atlas_path, "region %r needs x, y, w, h" % name)
                continue
            if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > size[0] or y + h > size[1]:
                ok = report.fail(atlas_path, "region %r (%d,%d %dx%d) leaves its %dx%d page" % (name, x, y, w, h, *size))
            regions[name] = r
    if not regions:
        ok = report.fail(atlas_path, "no regions")
    bones = set()
    for b in skel.get("bones", []):
        parent = b.get("parent")
        if parent is not None and parent not in bones:
            ok = report.fail(path, "bone %r comes before its parent %r" % (b.get("name"), parent))
        if b.get("name") in bones:
            ok = report.fail(path, "bone name %r is used twice" % b.get("name"))
        bones.add(b.get("name"))
    if not bones:
        ok = report.fail(path, "has no bones")
    slots = {}
    for s in skel.get("slots", []):
        if s.get("bone") not in bones:
            ok = report.fail(path, "slot %r uses unknown bone %r" % (s.get("name"), s.get("bone")))
        if "color" in s and not _hex_colour(s["color"]):
            ok = report.fail(path, "slot %r colour %r is not rrggbbaa" % (s.get("name"), s["color"]))
        slots[s.get("name")] = s
    atts = skel.get("attachments", {})
    for slot, table in atts.items():
        if slot not in slots:
            ok = report.fail(path, "attachments for unknown slot %r" % slot)
        for name, a in table.items():
            region = a.get("region", name)
            if region not in regions:
                ok = report.fail(path, "attachment %s/%s uses region %r missing from the atlas" % (slot, name, region))
            if not (a.get("width", 0) > 0 and a.get("height", 0) > 0):
                ok = report.fail(path, "attachment %s/%s needs a positive width and height" % (slot, name))
    for name, s in slots.items():
        att = s.get("attachment")
        if att is not None and att not in atts.get(name, {}):
            ok = report.fail(path, "slot %r starts with unknown attachment %r" % (name, att))
    anims = skel.get("animations", {})
    for want in animations:
        if want not in anims:
            ok = report.fail(path, "animation %r is missing" % want)
    for aname, anim in anims.items():
        keys = []
        for bname, tls in anim.get("bones", {}).items():
            if bname not in bones:
                ok = report.fail(path, "%s: timeline of unknown bone %r" % (aname, bname))
            for kind, frames in tls.items():
                if kind not in ("translate", "rotate", "scale"):
                    ok = report.fail(path, "%s: bone %r has unknown timeline %r" % (aname, bname, kind))
                keys.append(("bone %s %s" % (bname, kind), frames))
        for sname, tls in anim.get("slots", {}).items():
            if sname not in slots:
                ok = report.fail(path, "%s: timeline of unknown slot %r" % (aname, sname))
            for kind, frames in tls.items():
                if kind == "color":
                    for f in frames:
                        if not _hex_colour(f.get("color")):
                            ok = report.fail(path, "%s: slot %r colour key %r is not rrggbbaa" % (aname, sname, f.get("color")))
                elif kind == "attachment":
                    for f in frames:
                        if f.get("name") is not None and f["name"] not in atts.get(sname, {}):
                            ok = report.fail(path, "%s: slot %r switches to unknown attachment %r" % (aname, sname, f["name"]))
                else:
                    ok = report.fail(path, "%s: slot %r has unknown timeline %r" % (aname, sname, kind))
                keys.append(("slot %s %s" % (sname, kind), frames))
        duration = 0.0
        for what, frames in keys:
            times = [f.get("time") for f in frames]
            if not frames or any(not isinstance(t, (int, float)) or t < 0 for t in times):
                ok = report.fail(path, "%s: %s has a key without a valid time" % (aname, what))
                continue
            for f in frames:
                if f.get("curve", "linear") not in ("linear", "stepped"):
                    ok = report.fail(path, "%s: %s has unknown curve %r" % (aname, what, f.get("curve")))
            duration = max(duration, max(times))
        if duration <= 0:
            ok = report.fail(path, "animation %r has no length" % aname)
    return ok


MP3_BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]


def mp3_duration(data):
    """Walks MPEG-1 Layer III frames; returns (seconds, frames, sample rate, mono)."""
    pos = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F)
        pos = 10 + size
    frames, rate, mono = 0, None, None
    while pos + 4 <= len(data):
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        if (h >> 21) & 0x7FF != 0x7FF:
            if frames == 0:
                raise ValueError("no frame sync at byte %d" % pos)
            if data[pos:pos + 3] == b"TAG":
                break
            raise ValueError("lost frame sync at byte %d after %d frames" % (pos, frames))
        version, layer = (h >> 19) & 3, (h >> 17) & 3
        br_idx, sr_idx, pad = (h >> 12) & 15, (h >> 10) & 3, (h >> 9) & 1
        if version != 3 or layer != 1 or br_idx in (0, 15) or sr_idx == 3:
            raise ValueError("frame %d is not a valid MPEG-1 Layer III header" % frames)
        rate = (44100, 48000, 32000)[sr_idx]
        mono = ((h >> 6) & 3) == 3
        pos += 144 * MP3_BITRATES[br_idx] * 1000 // rate + pad
        frames += 1
    if frames == 0:
        raise ValueError("no frames")
    return frames * 1152.0 / rate, frames, rate, mono


def check_sound(path, limits, report):
    try:
        with open(path, "rb") as f:
            seconds, frames, rate, mono = mp3_duration(f.read())
    except OSError as exc:
        return report.fail(path, "cannot read (%s)" % exc.strerror)
    except ValueError as exc:
        return report.fail(path, "broken mp3 (%s)" % exc)
    if rate != 44100 or not mono:
        report.fail(path, "must be mono 44.1 kHz")
    if not limits[0] <= seconds <= limits[1]:
        report.fail(path, "lasts %.2f s, expected %g to %g s" % (seconds, limits[0], limits[1]))
    return True


def check_font(path, magic, report):
    try:
        with open(path, "rb") as f:
            head = f.read(4)
    except OSError as exc:
        return report.fail(path, "cannot read (%s)" % exc.strerror)
    if head != magic:
        report.fail(path, "not a %s font file" % ("OpenType/CFF" if magic == b"OTTO" else "TrueType"))
    if not os.path.exists(path + ".LICENSE"):
        report.fail(path, "its licence file %s.LICENSE is missing" % os.path.basename(path))
    return True


# ---------------------------------------------------------------- lines
def sample_line(width, height, alpha_rows):
    """Node-space points (x, height - y) of grid pixels with alpha != 0, column by column."""
    pts = []
    for x in range(0, width, layout.GRID):
        for y in range(0, height, layout.GRID):
            if alpha_rows[y][x] != 0:
                pts.append((float(x), float(height - y)))
    return pts


def hair_origin(window):
    """World position of the hair sprite's node-space origin (its lower-left corner)."""
    cx, cy = layout.centre(window)
    return (cx + layout.HAIR_OFFSET[0] - layout.HAIR_SIZE[0] / 2.0, cy + layout.HAIR_OFFSET[1] - layout.HAIR_SIZE[1] / 2.0)


class Grid:
    """Buckets points into cells so that square-neighbourhood queries stay cheap."""

    def __init__(self, points, cell):
        self.cell = cell
        self.cells = {}
        for i, (x, y) in enumerate(points):
            self.cells.setdefault((int(math.floor(x / cell)), int(math.floor(y / cell))), []).append(i)

    def near(self, x, y, reach):
        c = self.cell
        for gx in range(int(math.floor((x - reach) / c)), int(math.floor((x + reach) / c)) + 1):
            for gy in range(int(math.floor((y - reach) / c)), int(math.floor((y + reach) / c)) + 1):
                for i in self.cells.get((gx, gy), ()):
                    yield i


def turning_radius(path, i, reach=6):
    """Radius of the turn at path point i, measured over `reach` points on each side."""
    a, b, c = path[max(0, i - reach)], path[i], path[min(len(path) - 1, i + reach)]
    ab, bc, ac = math.dist(a, b), math.dist(b, c), math.dist(a, c)
    cross = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
    if cross < 1e-9:
        return float("inf")
    return ab * bc * ac / (2.0 * cross)


def hand_speed(radius):
    if radius <= RADIUS_TIGHT:
        return SPEED_TIGHT
    if radius >= RADIUS_STRAIGHT:
        return SPEED_STRAIGHT
    f = (radius - RADIUS_TIGHT) / (RADIUS_STRAIGHT - RADIUS_TIGHT)
    return SPEED_TIGHT + f * (SPEED_STRAIGHT - SPEED_TIGHT)


class Trace:
    def __init__(self):
        self.seconds = 0.0
        self.length = 0.0
        self.remaining = 0
        self.miss = None          # (x, y) where the finger left the line
        self.outside = None       # (x, y) where the finger left the hair's box


def trace(line_pts, path, limit, box):
    """Drags a finger along `path` (world points) the way a careful player would.

    Moves one frame at a time at the speed the local curve allows; each move
    first asks whether the finger is still on the line (some line point within
    `limit` on each axis), then stamps from the new position back towards the
    previous one every 4 points, cutting every line point whose 35 x 35 square
    meets the stamp's.  Returns a Trace.
    """
    result = Trace()
    reach = layout.STAMP
    grid = Grid(line_pts, max(reach, limit))
    alive = [True] * len(line_pts)
    result.remaining = len(line_pts)
    # cumulative distance and speed along the path
    speeds = [hand_speed(turning_radius(path, i)) for i in range(len(path))]
    seg = [math.dist(a, b) for a, b in zip(path, path[1:])]
    result.length = sum(seg)
    x0, y0, x1, y1 = box

    def on_line(x, y):
        for i in grid.near(x, y, limit):
            px, py = line_pts[i]
            if abs(px - x) <= limit and abs(py - y) <= limit:
                return True
        return False

    def stamp(x, y):
        for i in grid.near(x, y, reach):
            if alive[i]:
                px, py = line_pts[i]
                if abs(px - x) <= reach and abs(py - y) <= reach:
                    alive[i] = False
                    result.remaining -= 1

    prev = path[0]
    if not (x0 <= prev[0] <= x1 and y0 <= prev[1] <= y1):
        result.outside = prev
        return result
    i, frac = 0, 0.0   # position: segment i, distance frac into it
    while i < len(seg):
        budget = speeds[i] * FRAME
        while budget > 0 and i < len(seg):
            room = seg[i] - frac
            if room > budget:
                frac += budget
                budget = 0
            else:
                budget -= room
                i += 1
                frac = 0.0
        if i < len(seg):
            a, b = path[i], path[i + 1]
            t = frac / seg[i] if seg[i] else 0.0
            cur = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        else:
            cur = path[-1]
        result.seconds += FRAME
        if not (x0 <= cur[0] <= x1 and y0 <= cur[1] <= y1):
            result.outside = cur
            return result
        if not on_line(*cur):
            result.miss = cur
            return result
        d = math.dist(prev, cur)
        if d >= 1.0:
            t = 0.0
            while t < d:
                stamp(cur[0] + (prev[0] - cur[0]) * t / d, cur[1] + (prev[1] - cur[1]) * t / d)
                t += layout.STAMP_STEP
            prev = cur
    return result


def check_line_image(path, hair_alpha, report, where):
    """Returns the node-space line points, or None."""
    try:
        with open(path, "rb") as f:
            width, height, alpha = pngio.alpha_rows(f.read())
    except OSError as exc:
        report.fail(where, "line image cannot be read (%s)" % exc.strerror)
        return None
    except pngio.PngError as exc:
        report.fail(where, "line image is a broken PNG (%s)" % exc)
        return None
    if (width, height) != tuple(layout.HAIR_SIZE):
        report.fail(where, "line image is %dx%d, the hair is %dx%d" % (width, height, *layout.HAIR_SIZE))
        return None
    if hair_alpha is not None:
        for y in range(height):
            row, hrow = alpha[y], hair_alpha[y]
            for x in range(width):
                if row[x] and hrow[x] < 255:
                    report.fail(where, "line pixel (%d, %d) lies off the hair" % (x, y))
                    return None
    return sample_line(width, height, alpha)


def check_stage(stage, time, line_nodes, path_px, report, quiet=False):
    where = "stage %d" % stage
    n = len(line_nodes)
    if not MIN_POINTS <= n <= MAX_POINTS:
        return report.fail(where, "%d line points, expected %d to %d" % (n, MIN_POINTS, MAX_POINTS))
    limit = layout.mission_limit(stage)
    hw, hh = layout.HAIR_SIZE
    ok = True
    summary = None
    for name, window in (("phone", layout.PHONE), ("tablet", layout.TABLET)):
        ox, oy = hair_origin(window)
        box = (ox, oy, ox + hw, oy + hh)
        world = [(ox + x, oy + y) for x, y in line_nodes]
        outside = [p for p in world if not (box[0] <= p[0] <= box[2] and box[1] <= p[1] <= box[3])]
        if outside:
            ok = report.fail(where, "%s: line point %s lies outside the hair's box" % (name, outside[0]))
            continue
        path = [(ox + x, oy + hh - y) for x, y in path_px]
        r = trace(world, path, limit, box)
        if r.outside:
            ok = report.fail(where, "%s: the path leaves the hair's box at (%.0f, %.0f)" % (name, *r.outside))
        elif r.miss:
            ok = report.fail(where, "%s: the finger leaves the line at (%.0f, %.0f) (limit %.1f pt)" % (name, *r.miss, limit))
        elif r.remaining:
            ok = report.fail(where, "%s: %d of %d points stay uncut after tracing the path" % (name, r.remaining, n))
        elif r.seconds > TIME_SHARE * time:
            ok = report.fail(where, "%s: tracing takes %.2f s, more than %d %% of %g s" % (name, r.seconds, TIME_SHARE * 100, time))
        summary = r
    if summary and ok:
        report.rows.append((stage, n, summary.length, time, summary.seconds))
    if summary and not quiet:
        print("stage %3d: %3d points, path %5.0f pt, time %4.1f s, trace %4.2f s (%2.0f %%), needs %3.0f pt/s"
              % (stage, n, summary.length, time, summary.seconds, 100 * summary.seconds / time,
                 summary.length / (TIME_SHARE * time)))
    return ok


def stage_paths():
    try:
        import lines
    except Exception as exc:   # the catalog is code: report, do not crash
        return None, "cannot load the stage catalog (%s)" % exc
    return {n: p for n, _, p in lines.stage_paths()}, None


def dir_size(path):
    total = 0
    for base, _, files in os.walk(path):
        total += sum(os.path.getsize(os.path.join(base, f)) for f in files)
    return total


def validate(assets, quiet=False):
    report = Report()
    for rel in IMAGES:
        check_png(os.path.join(assets, rel), report)
    ids = check_customers(assets, report)
    for cid in ids:
        for pattern in CUSTOMER_IMAGES:
            check_png(os.path.join(assets, "content", pattern % cid), report)
    k = 1
    while os.path.exists(os.path.join(assets, "content", "tress_game_bg_%02d.png" % k)):
        check_png(os.path.join(assets, "content", "tress_game_bg_%02d.png" % k), report)
        k += 1
    if k - 1 < MIN_BACKGROUNDS:
        report.fail(os.path.join(assets, "content"), "needs at least %d backgrounds, found %d" % (MIN_BACKGROUNDS, k - 1))
    check_plist(os.path.join(assets, "images", "game", "hair_particle.plist"), report)
    for rel, animations in SKELETONS:
        check_skeleton(os.path.join(assets, rel), animations, report)
    for name, limits in SOUNDS.items():
        check_sound(os.path.join(assets, "sounds", name), limits, report)
    for name, magic in FONTS.items():
        check_font(os.path.join(assets, "fonts", name), magic, report)
    if not os.path.exists(os.path.join(assets, "fonts", "LICENSES.md")):
        report.fail(os.path.join(assets, "fonts"), "LICENSES.md is missing")
    size = dir_size(assets)
    if size > SIZE_BUDGET:
        report.fail(assets, "takes %.1f MB, the budget is 30 MB" % (size / 1048576.0))

    stages = read_stages(assets, report)
    paths, err = stage_paths()
    if err:
        report.fail("art/stages", err)
        paths = {}
    hair_alpha = None
    try:
        with open(os.path.join(assets, "content", "tress_hair_01.png"), "rb") as f:
            hw, hh, hair_alpha = pngio.alpha_rows(f.read())
        if (hw, hh) != tuple(layout.HAIR_SIZE):
            report.fail("tress_hair_01.png", "is %dx%d, expected %dx%d" % (hw, hh, *layout.HAIR_SIZE))
            hair_alpha = None
    except (OSError, pngio.PngError):
        pass   # already reported above
    for stage, time in stages:
        where = "stage %d" % stage
        line = check_line_image(os.path.join(assets, "content", "tress_stage_%03d_line_front.png" % stage),
                                hair_alpha, report, where)
        if line is None:
            continue
        if stage not in paths:
            report.fail(where, "has no path in art/stages/catalog.py")
            continue
        check_stage(stage, time, line, paths[stage], report, quiet)
    if not quiet:
        print("assets: %.1f MB, %d stages" % (size / 1048576.0, len(stages)))
    return report


DOC_HEAD = """# Stages

Every stage's line is a path written in `art/stages/catalog.py` from the
blocks in `art/stages/paths.py`; `art/build.py` draws it as a 14 px white
stroke on a 600 x 500 canvas (the hair's size), and `tools/validate_content.py`
samples the image exactly as the game does (every 5 px) and traces the same
path. This page is written by `python3 tools/validate_content.py --doc docs/stages.md`.

## Rules the lines keep

- One continuous stroke, fully on the hair: the stroke's centre keeps
  EDGE_MARGIN from the hair outline (`art/hairshape.py`) and 25 px from the
  image edge, and the validator checks that every line pixel lies on an opaque
  hair pixel. The face sits below the crown, so nothing covers a line.
- 60 to 800 sampled points.
- The tracer follows the path one frame (1/60 s) at a time at the hand speed
  the curve allows: 400 pt/s on straight stretches and gentle curves (turn
  radius 160 pt or more), 250 pt/s on tight turns (radius 60 pt or less),
  linear in between. Each move must stay on the line (a line point within
  42.5 pt on both axes up to stage 10, 40 pt from stage 11), stamps 35 x 35
  squares every 4 pt back towards the previous position, must cut every point,
  and must finish within 60 % of the stage's time, on the phone (720 x 1280)
  and the tablet (960 x 1280) window.

## The curve

Stage 1 is a short arc over the crown (the tutorial hand traces it). Lines
then grow longer and curvier: arcs and slants, single waves, zigzags, circles
and spirals on the crown's top, scallops, square steps, hearts, stars and
flowers, self-crossing loops, and finally long fine waves and zigzags with
many tight turns. The
time per point of line shrinks steadily: a time limit is the line's length
at a careful 150 pt/s times a slack that falls from 5 to 1.8, with a floor
that falls from 25 s to 11 s. Every fifth stage is a breather (a simpler
shape and 35 % more slack), and so is stage 11, where the finger has to stay
closer to the line (40 pt instead of 42.5 pt). Every time fits the one-minute
clock face.

"Share" is the tracer's time as a part of the stage's time; "needed" is the
average speed that would just make it in the whole time.

| Stage | Points | Path (pt) | Time (s) | Trace (s) | Share | Needed (pt/s) | Finger limit (pt) |
|---:|---:|---:|---:|---:|---:|---:|---:|
"""


def write_doc(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write(DOC_HEAD)
        for stage, n, length, time, secs in rows:
            f.write("| %d | %d | %.0f | %g | %.2f | %.0f %% | %.0f | %g |\n"
                    % (stage, n, length, time, secs, 100 * secs / time, length / time, layout.mission_limit(stage)))
        f.write("\n![share of the time the tracer needs, per stage](stages-curve.svg)\n")
    plot = os.path.join(os.path.dirname(path), "stages-curve.svg")
    w, h, pad = 900, 320, 40
    n = max(r[0] for r in rows)
    def xy(stage, share):
        return pad + (w - 2 * pad) * (stage - 1) / max(1, n - 1), h - pad - (h - 2 * pad) * share / 0.6
    share = " ".join("%.1f,%.1f" % xy(r[0], r[4] / r[3]) for r in rows)
    times = " ".join("%.1f,%.1f" % xy(r[0], 0.6 * r[3] / 60.0) for r in rows)
    grid = "".join('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/><text x="4" y="%.1f" font-size="11">%d %%</text>'
                   % (pad, w - pad, xy(1, v)[1], xy(1, v)[1], xy(1, v)[1] + 4, v * 100) for v in (0, 0.15, 0.3, 0.45, 0.6))
    with open(plot, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif">'
                '<rect width="100%%" height="100%%" fill="white"/>%s'
                '<polyline points="%s" fill="none" stroke="#c01248" stroke-width="2.5"/>'
                '<polyline points="%s" fill="none" stroke="#3fb8af" stroke-width="1.5" stroke-dasharray="5 4"/>'
                '<text x="%d" y="20" font-size="13" fill="#c01248">tracer time / stage time</text>'
                '<text x="%d" y="20" font-size="13" fill="#3fb8af">stage time (0 to 60 s on the same scale)</text>'
                '<text x="%d" y="%d" font-size="11">stage 1</text><text x="%d" y="%d" font-size="11">stage %d</text></svg>'
                % (w, h, grid, share, times, pad, pad + 260, pad, h - 10, w - pad - 50, h - 10, n))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--doc", help="also write the stage table to this Markdown file")
    args = parser.parse_args()
    report = validate(args.assets, args.quiet)
    errors = report.errors
    if args.doc and report.rows:
        write_doc(args.doc, report.rows)
    for e in errors:
        print("FAIL " + e)
    if errors:
        print("%d problem(s)" % len(errors))
        return 1
    print("content OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
