"""Checks of single files: PNG structure, JSON data, the particle list, mp3 frames, fonts."""
import json
import os
import struct
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import pngio  # noqa: E402

MIN_STAGES = 60
MIN_CUSTOMERS = 10
MIN_BODY_COLORS = 8

PLIST_KEYS = ["maxParticles", "duration", "emissionRate", "particleLifespan", "particleLifespanVariance", "angle",
              "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
              "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
              "finishParticleSizeVariance"] + [
    "%sColor%s%s" % (w, v, c) for w in ("start", "finish") for v in ("", "Variance")
    for c in ("Red", "Green", "Blue", "Alpha")] + [
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance", "blendFuncSource",
    "blendFuncDestination", "textureFileName", "emitterType"]


def is_content_name(name):
    """A file name the game accepts from content: relative to the naming file, with no ".." in it."""
    return isinstance(name, str) and bool(name) and not name.startswith("/") and ".." not in name.split("/")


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


# The game's JSON reader refuses arrays and objects nested deeper than this (skeleton and atlas files: 32).
MAX_JSON_DEPTH = 64
MAX_SKELETON_JSON_DEPTH = 32


def json_depth(value):
    """Levels of arrays and objects in a loaded value ("[]" is 1), walked without recursion."""
    deepest = 0
    pending = [(value, 1)]
    while pending:
        item, depth = pending.pop()
        children = item.values() if isinstance(item, dict) else item if isinstance(item, list) else None
        if children is None:
            continue
        deepest = max(deepest, depth)
        pending.extend((child, depth + 1) for child in children)
    return deepest


def load_json(path, report, max_depth=MAX_JSON_DEPTH):
    too_deep = "nests deeper than %d levels (the game refuses it)" % max_depth
    try:
        with open(path, "rb") as f:
            data = json.loads(f.read().decode("utf-8"))
    except OSError as exc:
        report.fail(path, "cannot read (%s)" % exc.strerror)
        return None
    except (ValueError, UnicodeDecodeError) as exc:
        report.fail(path, "broken JSON (%s)" % exc)
        return None
    except RecursionError:
        report.fail(path, too_deep)
        return None
    if json_depth(data) > max_depth:
        report.fail(path, too_deep)
        return None
    return data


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
            elif not is_content_name(v.text):
                report.fail(path, "textureFileName %r is absolute or climbs with .. (the game refuses it)" % v.text)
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
