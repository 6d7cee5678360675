#!/usr/bin/env python3
"""Checks that assets/ holds everything the game loads, in a form it can use.

  python3 tools/validate_content.py [--assets DIR] [--quiet] [--doc FILE] [--jobs N]

Every file is checked for presence and well-formedness (PNG structure and
inflated size, JSON, the particle property list, skeleton + atlas
consistency, mp3 frame sync and length, font signatures).  Every stage's line
is then sampled exactly as the game samples it and traced along its own path
from art/: the tracer drags at the hand speed the curve allows, stamps
35 x 35 squares every 4 points, must cut every point, must never leave the
line, and must finish within 60 % of the stage's time, on the phone and the
tablet window.  The looks are checked too: the line's outer edge against
every customer's hair (contrast), the head under every place a cut can reach,
the room between parts of a line that are not neighbours along it, and the
cut the tracer leaves: it covers the line's stroke, the scalp it reveals
stands out from the hair around it on every customer (cut contrast), and
every hole of the line's shape is still hair afterwards.
Prints one line per stage; exits 1 with the reasons if anything fails.
"""
import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "art"))
sys.path.insert(0, os.path.join(ROOT, "art", "stages"))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import layout  # noqa: E402
import pngio  # noqa: E402
from contentcheck import cut, looks  # noqa: E402
from contentcheck.files import (check_customers, check_font, check_plist, check_png, check_sound,  # noqa: E402
                                load_json, parse_rgb, read_stages)
from contentcheck.report import Report  # noqa: E402
from contentcheck.skeleton import check_skeleton, check_tutorial  # noqa: E402
from contentcheck.stagedoc import write_doc  # noqa: E402
from contentcheck.tracer import check_face_over_lines, check_line_image, hair_origin, stage_line, trace_stage  # noqa: E402

MIN_BACKGROUNDS = 8
SIZE_BUDGET = 30 * 1024 * 1024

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


def stage_paths():
    try:
        import lines
    except Exception as exc:   # the catalog is code: report, do not crash
        return None, "cannot load the stage catalog (%s)" % exc
    return {n: p for n, _, p in lines.stage_paths()}, None


def customer_looks(assets, ids):
    """[(id, hair colour)] and {id: (width, height, RGBA rows) of the head image} of the customers, as far as they
    can be read."""
    data = load_json(os.path.join(assets, "content", "data", "customer.json"), Report()) or {}
    colors = []
    for c in data.get("customers", []) if isinstance(data, dict) else []:
        rgb = parse_rgb(c.get("hair_color", "")) if isinstance(c, dict) else None
        if rgb is not None and c.get("customer_id") in ids:
            colors.append((c["customer_id"], rgb))
    heads = {}
    for cid in ids:
        try:
            with open(os.path.join(assets, "content", "tress_%s_face_bg.png" % cid), "rb") as f:
                heads[cid] = pngio.decode(f.read())
        except (OSError, pngio.PngError):
            pass   # reported by the file checks
    return colors, heads


def head_offset(window, head_size):
    """The hair-image pixel at which a head image's pixel (0, 0) lies."""
    hair_left, hair_top = layout.canvas_origin(window, layout.HAIR_SIZE, layout.HAIR_OFFSET)
    head_left, head_top = layout.canvas_origin(window, head_size, layout.FACE_BG_OFFSET)
    return int(round(head_left - hair_left)), int(round(hair_top - head_top))


def check_looks(stage, image, line_nodes, path_px, hair_rgba, hair_alpha, hair_colors, heads, report):
    """Contrast, scalp under every reachable cut and the gap between parts of the line; returns
    (contrast, {customer: contrast}, gap), None where a check could not run."""
    where = "stage %d" % stage
    contrast, by_customer = None, {}
    if hair_rgba is not None and hair_colors:
        with open(image, "rb") as f:
            w, h, rgba = pngio.decode(f.read())
        by_customer = looks.edge_contrast(looks.LineEdge(w, h, rgba), hair_rgba, hair_colors)
        cid = min(by_customer, key=by_customer.get)
        contrast = by_customer[cid]
        if contrast < looks.MIN_CONTRAST:
            report.fail(where, "the line's edge stands out from %s's hair by %.2f : 1 only (at least %g : 1)"
                        % (cid, contrast, looks.MIN_CONTRAST))
    if hair_alpha is not None:
        hw, hh = layout.HAIR_SIZE
        rows = looks.reach_rows([(x, hh - y) for x, y in line_nodes], looks.stamp_reach(stage), hw, hh)
        for name, window in (("phone", layout.PHONE), ("tablet", layout.TABLET)):
            for cid, (fw, fh, alpha) in sorted(heads.items()):
                bare = looks.bare_pixels(rows, hair_alpha, alpha, *head_offset(window, (fw, fh)))
                if bare:
                    report.fail(where, "%s: a cut within %.1f pt of the line shows no head under %s's hair at "
                                "hair pixel %s" % (name, looks.stamp_reach(stage), cid, bare[0]))
                    break
    gap = looks.smallest_gap(path_px)[0]
    if gap < looks.MIN_GAP:
        report.fail(where, "two parts of the line come %.0f pt close (at least %g pt between parts more than %g pt "
                    "apart along it)" % (gap, looks.MIN_GAP, looks.NEIGHBOURS))
    return contrast, by_customer, gap


def check_cut(stage, image, traced, hair, scalps, hair_colors, report):
    """The cut the tracer made on each window: it covers the stroke, the scalp shows against the hair, and the
    holes of the shape stay. Returns (cut contrast, {customer: cut contrast}, narrowest hole in points)."""
    where = "stage %d" % stage
    with open(image, "rb") as f:
        w, h, alpha = pngio.alpha_rows(f.read())
    stroke = cut.Mask.from_bytes(w, alpha, lambda a: a >= 128)
    holes = cut.shape_holes(stroke, hair)
    lowest, by_customer, narrowest, seen = None, {}, None, []
    for name, origin, stamps in traced:
        mask = cut.cut_mask(stamps, origin, layout.HAIR_SIZE)
        if any(mask == m for m in seen):
            continue   # the same cut as on the other window: the same findings
        seen.append(mask)
        left = cut.uncut_stroke(stroke, mask)
        if left:
            report.fail(where, "%s: the cut leaves the line's stroke at hair pixel %s" % (name, left))
        for cid, value in cut.cut_contrast(mask, hair, scalps, hair_colors).items():
            by_customer[cid] = min(value, by_customer.get(cid, value))
        width, problems = cut.check_holes(holes, mask)
        for _, _, what in problems:
            report.fail(where, "%s: the cut %s (every hole keeps hair %d pt wide, in one piece)"
                        % (name, what, 2 * cut.HOLE_KEEP + 1))
        if width is not None:
            narrowest = width if narrowest is None else min(narrowest, width)
    if by_customer:
        cid = min(by_customer, key=by_customer.get)
        lowest = by_customer[cid]
        if lowest < cut.MIN_CUT_CONTRAST:
            report.fail(where, "the cut's scalp stands out from %s's hair by %.2f : 1 only (at least %g : 1)"
                        % (cid, lowest, cut.MIN_CUT_CONTRAST))
    return lowest, by_customer, narrowest


# What every stage's checks share, made once per worker process.
_SHARED = {}


def _start_worker(hair_rgba, hair_colors, heads):
    _SHARED["hair_rgba"] = hair_rgba
    _SHARED["hair_alpha"] = [bytes(r[3::4]) for r in hair_rgba] if hair_rgba is not None else None
    _SHARED["hair_colors"] = hair_colors
    # the head images' alpha, for the scalp-under-every-cut check
    _SHARED["heads"] = {cid: (fw, fh, [bytes(r[3::4]) for r in rgba]) for cid, (fw, fh, rgba) in heads.items()}
    if hair_rgba is not None:
        hair = cut.Hair(layout.HAIR_SIZE[0], layout.HAIR_SIZE[1], hair_rgba)
        _SHARED["hair"] = hair
        _SHARED["scalps"] = {cid: cut.Scalp(fw, fh, rgba, head_offset(layout.PHONE, (fw, fh)), hair)
                             for cid, (fw, fh, rgba) in heads.items()}


def _check_one_stage(job):
    """Every check of one stage. Returns what the report needs from it."""
    stage, time, image, path_px = job
    report = Report()
    out = {"stage": stage, "line": None, "points": None, "row": None, "contrast": {}, "cut": {}}
    line = check_line_image(image, _SHARED["hair_alpha"], report, "stage %d" % stage)
    if line is not None and path_px is None:
        report.fail("stage %d" % stage, "has no path in art/stages/catalog.py")
    elif line is not None:
        out["points"] = line
        contrast, out["contrast"], gap = check_looks(stage, image, line, path_px, _SHARED["hair_rgba"],
                                                     _SHARED["hair_alpha"], _SHARED["hair_colors"], _SHARED["heads"],
                                                     report)
        ok, summary, traced = trace_stage(stage, time, line, path_px, report)
        cut_contrast, holes = None, None
        if traced and "hair" in _SHARED:
            cut_contrast, out["cut"], holes = check_cut(stage, image, traced, _SHARED["hair"],
                                                        _SHARED["scalps"], _SHARED["hair_colors"], report)
        if summary:
            fmt = lambda v, f: f % v if v is not None else "-"
            out["line"] = stage_line(stage, len(line), summary, time, ", contrast %s, cut %s, holes %s pt, gap %.0f pt"
                                     % (fmt(contrast, "%.2f"), fmt(cut_contrast, "%.2f"), fmt(holes, "%d"), gap or 0))
            if ok:
                out["row"] = (stage, len(line), summary.length, time, summary.seconds, contrast, cut_contrast, holes,
                              gap)
    out["errors"] = report.errors
    return out


def dir_size(path):
    total = 0
    for base, _, files in os.walk(path):
        total += sum(os.path.getsize(os.path.join(base, f)) for f in files)
    return total


def validate(assets, quiet=False, workers=1):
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
    hair_rgba = None
    try:
        with open(os.path.join(assets, "content", "tress_hair_01.png"), "rb") as f:
            hw, hh, hair_rgba = pngio.decode(f.read())
        if (hw, hh) != tuple(layout.HAIR_SIZE):
            report.fail("tress_hair_01.png", "is %dx%d, expected %dx%d" % (hw, hh, *layout.HAIR_SIZE))
            hair_rgba = None
    except (OSError, pngio.PngError):
        pass   # already reported above
    hair_colors, heads = customer_looks(assets, ids)
    all_points = []
    jobs = [(stage, time, os.path.join(assets, "content", "tress_stage_%03d_line_front.png" % stage),
             paths.get(stage)) for stage, time in stages]
    shared = (hair_rgba, hair_colors, heads)
    if workers > 1 and len(jobs) > 1:
        with ProcessPoolExecutor(max_workers=workers, initializer=_start_worker, initargs=shared) as pool:
            results = list(pool.map(_check_one_stage, jobs))
    else:
        _start_worker(*shared)
        results = [_check_one_stage(job) for job in jobs]
    for r in results:
        report.errors.extend(r["errors"])
        if r["row"]:
            report.rows.append(r["row"])
        for c, value in r["contrast"].items():
            report.contrast[c] = min(value, report.contrast.get(c, value))
        for c, value in r["cut"].items():
            report.cut_contrast[c] = min(value, report.cut_contrast.get(c, value))
        if r["line"] and not quiet:
            print(r["line"])
        line = r["points"]
        if line is None:
            continue
        hx, hy = hair_origin(layout.PHONE)
        all_points += [(r["stage"], hx + x, hy + y) for x, y in line]
        if r["stage"] == 1:
            # the tutorial skeleton sits at the window centre; the hair's node origin is offset from it
            ox = layout.HAIR_OFFSET[0] - layout.HAIR_SIZE[0] / 2.0
            oy = layout.HAIR_OFFSET[1] - layout.HAIR_SIZE[1] / 2.0
            check_tutorial(os.path.join(assets, "images", "game", "tutorial.json"),
                           [(ox + x, oy + y) for x, y in line], layout.mission_limit(1), report)
    for cid in ids:
        check_face_over_lines(os.path.join(assets, "content", "tress_%s_face.png" % cid), "customer %s" % cid,
                              all_points, report)
    if not quiet:
        print("assets: %.1f MB, %d stages" % (size / 1048576.0, len(stages)))
    return report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--doc", help="also write the stage table to this Markdown file")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1),
                        help="stages checked at once (default: 4, or fewer cores)")
    args = parser.parse_args()
    report = validate(args.assets, args.quiet, max(1, args.jobs))
    errors = report.errors
    if args.doc and report.rows:
        import catalog
        write_doc(args.doc, report.rows, report.contrast, report.cut_contrast,
                  dict(customer_looks(args.assets, list(report.contrast))[0]), catalog.CURVE)
    for e in errors:
        print("FAIL " + e)
    if errors:
        print("%d problem(s)" % len(errors))
        return 1
    print("content OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
