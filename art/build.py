#!/usr/bin/env python3
"""Rebuilds assets/ from the sources in art/.

Usage: python3 art/build.py [--only GROUP ...]   groups: customers lines ui
backgrounds anims particles sounds data fonts (default: all)
"""
import argparse
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")

import customers  # noqa: E402
import lines  # noqa: E402
from layout import (BODY_SIZE, FACE_BG_OUCH_SIZE, FACE_BG_SIZE, FACE_SIZE, HAIR_SIZE, THUMB_SIZE)  # noqa: E402
from svgkit import render  # noqa: E402


def _job(args):
    svg, out, w, h, flat = args
    render(svg, out, w, h, flat)
    return out


def content(name):
    return os.path.join(ASSETS, "content", name)


def customer_jobs():
    jobs = [(customers.body_svg(), content("tress_customer_body.png"), BODY_SIZE[0], BODY_SIZE[1], False),
            (customers.hair_svg(), content("tress_hair_01.png"), HAIR_SIZE[0], HAIR_SIZE[1], True)]
    for c in customers.CUSTOMERS:
        cid = c[0]
        jobs += [
            (customers.face_bg_svg(c), content("tress_%s_face_bg.png" % cid), FACE_BG_SIZE[0], FACE_BG_SIZE[1], False),
            (customers.face_bg_ouch_svg(c), content("tress_%s_face_bg_ouch.png" % cid), FACE_BG_OUCH_SIZE[0], FACE_BG_OUCH_SIZE[1], False),
            # flat: the validator reads its pixels to make sure the face never hides a line
            (customers.face_svg(c, "normal"), content("tress_%s_face.png" % cid), FACE_SIZE[0], FACE_SIZE[1], True),
            (customers.face_svg(c, "ouch"), content("tress_%s_face_ouch.png" % cid), FACE_SIZE[0], FACE_SIZE[1], False),
            (customers.face_svg(c, "thank"), content("tress_%s_face_thankyou.png" % cid), FACE_SIZE[0], FACE_SIZE[1], False),
            (customers.thumb_svg(c), content("tress_%s_thumb.png" % cid), THUMB_SIZE[0], THUMB_SIZE[1], False),
        ]
    return jobs


def line_jobs():
    return [(lines.line_svg(p), content("tress_stage_%03d_line_front.png" % n), HAIR_SIZE[0], HAIR_SIZE[1], True)
            for n, _, p in lines.stage_paths()]


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def build_data():
    rgb = lambda c: "%d,%d,%d" % c
    write_json(os.path.join(ASSETS, "content", "data", "customer.json"), {
        "customers": [{"customer_id": c[0], "hair_color": rgb(c[1]), "hair_particle_color": rgb(c[2])}
                      for c in customers.CUSTOMERS],
        "body_colors": [rgb(c) for c in customers.BODY_COLORS]})
    data_dir = os.path.join(ASSETS, "content", "data")
    keep = set()
    for n, t, _ in lines.stage_paths():
        name = "stage_%03d.json" % n
        keep.add(name)
        write_json(os.path.join(data_dir, name), {"stage": n, "time": t})
    for name in os.listdir(data_dir):   # drop stages that left the catalog
        if name.startswith("stage_") and name not in keep:
            os.unlink(os.path.join(data_dir, name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("-j", type=int, default=4)
    args = parser.parse_args()
    groups = args.only or ["customers", "lines", "ui", "backgrounds", "anims", "particles", "sounds", "data", "fonts"]
    jobs = []
    if "customers" in groups:
        jobs += customer_jobs()
    if "lines" in groups:
        jobs += line_jobs()
    if "backgrounds" in groups:
        import backgrounds
        jobs += backgrounds.jobs(ASSETS)
    if "ui" in groups:
        import ui
        jobs += ui.jobs(ASSETS)
    if "anims" in groups:
        import anims
        jobs += anims.jobs(ASSETS)
    with ProcessPoolExecutor(max_workers=args.j) as pool:
        for out in pool.map(_job, jobs):
            pass
    print("rendered %d images" % len(jobs))
    if jobs:
        import words
        print("%d images carry words (%s)" % (words.update(ASSETS, [(j[0], j[1]) for j in jobs]),
                                              os.path.relpath(words.MANIFEST, ROOT)))
    if "particles" in groups:
        import particles
        particles.build(ASSETS)
    if "data" in groups:
        build_data()
    if "fonts" in groups:
        import fonts
        fonts.build(ASSETS)
    if "sounds" in groups:
        import sounds
        sounds.build(ASSETS)


if __name__ == "__main__":
    main()
