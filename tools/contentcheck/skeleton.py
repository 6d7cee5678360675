"""Checks a skeleton file against its atlas and page images, as the skeletal runtime reads them."""
import os

from .files import MAX_SKELETON_JSON_DEPTH, check_png, is_content_name, load_json


def _hex_colour(s):
    return isinstance(s, str) and len(s) == 8 and all(c in "0123456789abcdefABCDEF" for c in s)


def check_skeleton(path, animations, report):
    skel = load_json(path, report, MAX_SKELETON_JSON_DEPTH)
    atlas_path = path[:-5] + ".atlas"
    atlas = load_json(atlas_path, report, MAX_SKELETON_JSON_DEPTH)
    if skel is None or atlas is None:
        return False
    ok = True
    regions = {}
    for page in atlas.get("pages", []) if isinstance(atlas, dict) else []:
        img = page.get("image")
        if not is_content_name(img):
            ok = report.fail(atlas_path, "page image %r is absolute or climbs with .. (the game refuses it)" % img)
            continue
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


def pressed_finger_positions(skel, animation="run", bone="finger", slot="hand", pressed="hand_press"):
    """Translate keys of the tutorial's finger bone while the hand shows its pressing picture."""
    anim = skel.get("animations", {}).get(animation, {})
    switches = sorted(anim.get("slots", {}).get(slot, {}).get("attachment", []), key=lambda f: f.get("time", 0))
    spans = []
    for i, f in enumerate(switches):
        if f.get("name") == pressed:
            end = switches[i + 1]["time"] if i + 1 < len(switches) else float("inf")
            spans.append((f["time"], end))
    base = next((b for b in skel.get("bones", []) if b.get("name") == bone), {})
    keys = anim.get("bones", {}).get(bone, {}).get("translate", [])
    return [(base.get("x", 0) + k.get("x", 0), base.get("y", 0) + k.get("y", 0))
            for k in keys if any(a <= k.get("time", 0) < b for a, b in spans)]


def check_tutorial(path, line_points, limit, report):
    """The tutorial hand must press only on the first stage's line (points relative to the window centre)."""
    skel = load_json(path, report, MAX_SKELETON_JSON_DEPTH)
    if skel is None:
        return False
    positions = pressed_finger_positions(skel)
    if not positions:
        return report.fail(path, "the hand never presses (no translate keys while \"hand_press\" shows)")
    for x, y in positions:
        if not any(abs(px - x) <= limit and abs(py - y) <= limit for px, py in line_points):
            return report.fail(path, "the pressing hand at (%.0f, %.0f) is off the first stage's line" % (x, y))
    return True
