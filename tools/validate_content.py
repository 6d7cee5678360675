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
tablet window.  The looks are checked too: the line's outer edge against
every customer's hair (contrast), the head under every place a cut can reach,
and the room between parts of a line that are not neighbours along it.
Prints one line per stage; exits 1 with the reasons if anything fails.
"""
import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "art"))
sys.path.insert(0, os.path.join(ROOT, "art", "stages"))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import layout  # noqa: E402
import pngio  # noqa: E402
from contentcheck import looks  # noqa: E402
from contentcheck.files import (check_customers, check_font, check_plist, check_png, check_sound,  # noqa: E402
                                load_json, parse_rgb, read_stages)
from contentcheck.report import Report  # noqa: E402
from contentcheck.skeleton import check_skeleton, check_tutorial  # noqa: E402
from contentcheck.stagedoc import write_doc  # noqa: E402
from contentcheck.tracer import check_face_over_lines, check_line_image, check_stage, hair_origin  # noqa: E402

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
    """[(id, hair colour)] and {id: head image alpha rows} of the customers, as far as they can be read."""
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
                heads[cid] = pngio.alpha_rows(f.read())
        except (OSError, pngio.PngError):
            pass   # reported by the file checks
    return colors, heads


def check_looks(stage, image, line_nodes, path_px, hair_rgba, hair_alpha, hair_colors, heads, report):
    """Contrast, scalp under every reachable cut and the gap between parts of the line; returns
    (contrast, gap) for the stage table, None where a check could not run."""
    where = "stage %d" % stage
    contrast = None
    if hair_rgba is not None and hair_colors:
        with open(image, "rb") as f:
            w, h, rgba = pngio.decode(f.read())
        by_customer = looks.edge_contrast(looks.LineEdge(w, h, rgba), hair_rgba, hair_colors)
        for c, value in by_customer.items():
            report.contrast[c] = min(value, report.contrast.get(c, value))
        cid = min(by_customer, key=by_customer.get)
        contrast = by_customer[cid]
        if contrast < looks.MIN_CONTRAST:
            report.fail(where, "the line's edge stands out from %s's hair by %.2f : 1 only (at least %g : 1)"
                        % (cid, contrast, looks.MIN_CONTRAST))
    if hair_alpha is not None:
        hw, hh = layout.HAIR_SIZE
        rows = looks.reach_rows([(x, hh - y) for x, y in line_nodes], looks.stamp_reach(stage), hw, hh)
        for name, window in (("phone", layout.PHONE), ("tablet", layout.TABLET)):
            hair_left, hair_top = layout.canvas_origin(window, layout.HAIR_SIZE, layout.HAIR_OFFSET)
            for cid, (fw, fh, alpha) in sorted(heads.items()):
                head_left, head_top = layout.canvas_origin(window, (fw, fh), layout.FACE_BG_OFFSET)
                bare = looks.bare_pixels(rows, hair_alpha, alpha, int(round(head_left - hair_left)),
                                         int(round(hair_top - head_top)))
                if bare:
                    report.fail(where, "%s: a cut within %.1f pt of the line shows no head under %s's hair at "
                                "hair pixel %s" % (name, looks.stamp_reach(stage), cid, bare[0]))
                    break
    gap = looks.smallest_gap(path_px)[0]
    if gap < looks.MIN_GAP:
        report.fail(where, "two parts of the line come %.0f pt close (at least %g pt between parts more than %g pt "
                    "apart along it)" % (gap, looks.MIN_GAP, looks.NEIGHBOURS))
    return contrast, gap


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
    hair_alpha = hair_rgba = None
    try:
        with open(os.path.join(assets, "content", "tress_hair_01.png"), "rb") as f:
            hw, hh, hair_rgba = pngio.decode(f.read())
        hair_alpha = [bytes(r[3::4]) for r in hair_rgba]
        if (hw, hh) != tuple(layout.HAIR_SIZE):
            report.fail("tress_hair_01.png", "is %dx%d, expected %dx%d" % (hw, hh, *layout.HAIR_SIZE))
            hair_alpha = hair_rgba = None
    except (OSError, pngio.PngError):
        pass   # already reported above
    hair_colors, heads = customer_looks(assets, ids)
    all_points = []
    for stage, time in stages:
        where = "stage %d" % stage
        image = os.path.join(assets, "content", "tress_stage_%03d_line_front.png" % stage)
        line = check_line_image(image, hair_alpha, report, where)
        if line is None:
            continue
        hx, hy = hair_origin(layout.PHONE)
        all_points += [(stage, hx + x, hy + y) for x, y in line]
        if stage not in paths:
            report.fail(where, "has no path in art/stages/catalog.py")
            continue
        looks_row = check_looks(stage, image, line, paths[stage], hair_rgba, hair_alpha, hair_colors, heads, report)
        check_stage(stage, time, line, paths[stage], report, quiet, looks_row)
        if stage == 1:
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
    args = parser.parse_args()
    report = validate(args.assets, args.quiet)
    errors = report.errors
    if args.doc and report.rows:
        write_doc(args.doc, report.rows, report.contrast, dict(customer_looks(args.assets, list(report.contrast))[0]))
    for e in errors:
        print("FAIL " + e)
    if errors:
        print("%d problem(s)" % len(errors))
        return 1
    print("content OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
