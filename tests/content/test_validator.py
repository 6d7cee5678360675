"""Cases for tools/validate_content.py: each feeds a small fixture with one
known fault (or none) and checks that the validator sees exactly that."""
import json
import math
import os
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "art"))

import hand  # noqa: E402
import layout  # noqa: E402
import pngio  # noqa: E402
from contentcheck import cut, files, looks, skeleton, tracer  # noqa: E402
from contentcheck.masks import Mask  # noqa: E402
import colours  # noqa: E402
from contentcheck.report import Report  # noqa: E402


def png_with_filters(rows, filters):
    """RGBA rows encoded with the given filter type per row (1..4 exercise the unfilter)."""
    bpp, out, prev = 4, b"", bytes(len(rows[0]))
    for row, kind in zip(rows, filters):
        row = bytes(row)
        enc = bytearray(len(row))
        for i in range(len(row)):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 0:
                pred = 0
            elif kind == 1:
                pred = a
            elif kind == 2:
                pred = b
            elif kind == 3:
                pred = (a + b) >> 1
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            enc[i] = (row[i] - pred) & 0xFF
        out += bytes([kind]) + bytes(enc)
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    w, h = len(rows[0]) // 4, len(rows)
    return (pngio.SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(out)) + chunk(b"IEND", b""))


def alpha_image(w, h, on):
    return [bytes(255 if (x, y) in on else 0 for x in range(w)) for y in range(h)]


class PngCases(unittest.TestCase):
    def test_every_filter_type_decodes_to_the_original_pixels(self):
        rows = [bytes((x * 37 + y * 11 + c * 5) & 0xFF for x in range(6) for c in range(4)) for y in range(5)]
        data = png_with_filters(rows, [0, 1, 2, 3, 4])
        w, h, out = pngio.decode(data)
        self.assertEqual((w, h), (6, 5))
        self.assertEqual([bytes(r) for r in out], rows)

    def test_structural_faults_are_reported(self):
        good = pngio.encode_rgba(4, 3, [bytes(16)] * 3)
        idat = good.index(b"IDAT")
        bad_crc = bytearray(good)
        bad_crc[idat + 6] ^= 0xFF
        cases = {
            "signature": b"GIF89a" + good[6:],
            "truncated": good[:len(good) - 20],
            "crc": bytes(bad_crc),
            "no IEND": good[:-12],
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(pngio.PngError):
                    pngio.read_info(data)
        with self.subTest("header claims more rows than the data holds"):
            two_rows = png_with_filters([bytes(16)] * 2, [0, 0])
            head = struct.pack(">IIBBBBB", 4, 3, 8, 6, 0, 0, 0)
            fixed = two_rows[:8] + struct.pack(">I", 13) + b"IHDR" + head + struct.pack(
                ">I", zlib.crc32(b"IHDR" + head) & 0xFFFFFFFF) + two_rows[33:]
            with self.assertRaisesRegex(pngio.PngError, "expected"):
                pngio.read_info(fixed)


class SamplingCases(unittest.TestCase):
    def test_only_grid_pixels_count_and_y_is_flipped(self):
        cases = [({(7, 3)}, []), ({(5, 0)}, [(5.0, 10.0)]), ({(0, 5), (15, 5)}, [(0.0, 5.0), (15.0, 5.0)])]
        for on, want in cases:
            with self.subTest(on=on):
                self.assertEqual(tracer.sample_line(20, 10, alpha_image(20, 10, on)), want)

    def test_columns_are_walked_top_to_bottom(self):
        pts = tracer.sample_line(10, 10, alpha_image(10, 10, {(5, 5), (0, 5), (5, 0)}))
        self.assertEqual(pts, [(0.0, 5.0), (5.0, 10.0), (5.0, 5.0)])


def straight(x0, x1, y, step=5.0):
    n = int((x1 - x0) / step)
    return [(x0 + i * step, y) for i in range(n + 1)]


def tracer_length(path):
    return sum(math.dist(a, b) for a, b in zip(path, path[1:]))


class TraceCases(unittest.TestCase):
    box = (0.0, 0.0, 1000.0, 1000.0)

    def test_following_the_line_cuts_every_point(self):
        line = straight(100, 400, 500) + straight(100, 400, 505)
        r = tracer.trace(line, [(100.0, 502.0), (400.0, 502.0)], 40.0, self.box)
        self.assertIsNone(r.miss)
        self.assertEqual(r.remaining, 0)
        self.assertAlmostEqual(r.length, 300.0)
        self.assertAlmostEqual(r.seconds, 300.0 / hand.SPEED_STRAIGHT, delta=2 * tracer.FRAME)

    def test_a_path_that_stops_early_leaves_points(self):
        line = straight(100, 400, 500)
        r = tracer.trace(line, [(100.0, 500.0), (250.0, 500.0)], 40.0, self.box)
        self.assertGreater(r.remaining, 0)

    def test_a_gap_in_the_line_is_a_miss(self):
        line = straight(100, 200, 500) + straight(300, 400, 500)
        r = tracer.trace(line, [(100.0, 500.0), (400.0, 500.0)], 40.0, self.box)
        self.assertIsNotNone(r.miss)
        self.assertTrue(240 < r.miss[0] < 260, r.miss)

    def test_the_finger_limit_tightens_at_stage_eleven(self):
        # the finger runs 42 points beside the line: fine up to stage 10, a miss from stage 11
        line = straight(100, 400, 500)
        path = [(100.0, 542.0), (400.0, 542.0)]
        for stage, missed in ((10, False), (11, True)):
            with self.subTest(stage=stage):
                r = tracer.trace(line, path, layout.mission_limit(stage), self.box)
                self.assertEqual(r.miss is not None, missed)

    def test_leaving_the_hair_box_is_reported(self):
        line = straight(100, 400, 500)
        r = tracer.trace(line, [(100.0, 500.0), (400.0, 500.0)], 40.0, (0.0, 0.0, 300.0, 1000.0))
        self.assertIsNotNone(r.outside)

    def test_tight_turns_are_traced_slower(self):
        self.assertEqual(hand.hand_speed(10.0), hand.SPEED_TIGHT)
        self.assertEqual(hand.hand_speed(1e9), hand.SPEED_STRAIGHT)
        self.assertTrue(hand.SPEED_TIGHT < hand.hand_speed((hand.RADIUS_TIGHT + hand.RADIUS_STRAIGHT) / 2) < hand.SPEED_STRAIGHT)
        # the stage times use the same model: a tight circle takes longer per point than a straight line
        circle = [(100 + 40 * math.cos(t / 100.0 * 2 * math.pi), 100 + 40 * math.sin(t / 100.0 * 2 * math.pi))
                  for t in range(101)]
        self.assertAlmostEqual(hand.hand_time(circle), tracer_length(circle) / hand.SPEED_TIGHT, delta=0.01)
        self.assertAlmostEqual(hand.hand_time(straight(0, 400, 0)), 1.0, delta=0.01)


def rgba_rows(w, h, pixel):
    """RGBA rows with pixel(x, y) -> (r, g, b, a)."""
    return [bytearray(c for x in range(w) for c in pixel(x, y)) for y in range(h)]


class LooksCases(unittest.TestCase):
    def line_image(self, edge_grey):
        # a horizontal stroke over rows 8..12 of a 30 x 20 image: a white core with edges of the given grey
        def pixel(x, y):
            if not 5 <= x < 25 or not 8 <= y <= 12:
                return (0, 0, 0, 0)
            g = 255 if 9 <= y <= 11 and 6 <= x < 24 else edge_grey
            return (g, g, g, 255)
        return rgba_rows(30, 20, pixel)

    def test_the_edge_is_measured_against_every_hair_colour(self):
        hair = rgba_rows(30, 20, lambda x, y: (255, 255, 255, 255))
        dark, light, auburn, lighter_auburn = (34, 28, 30), (238, 224, 192), (190, 81, 46), (208, 97, 61)
        cases = [  # (edge grey, hair colour, passes 4.5 : 1)
            (0, light, True), (0, lighter_auburn, True), (0, auburn, False), (0, dark, False),
            (255, auburn, False), (255, light, True), (255, dark, False)]
        for grey, tint, ok in cases:
            with self.subTest(edge=grey, hair=tint):
                edge = looks.LineEdge(30, 20, self.line_image(grey))
                got = looks.edge_contrast(edge, hair, [("c", tint)])["c"]
                self.assertEqual(got >= looks.MIN_CONTRAST, ok, got)

    def test_the_darkest_hair_around_the_line_counts(self):
        # light strands are fine, but a mid-grey band next to the line darkens the hair there
        edge = looks.LineEdge(30, 20, self.line_image(0))
        plain = rgba_rows(30, 20, lambda x, y: (255, 255, 255, 255))
        banded = rgba_rows(30, 20, lambda x, y: (140, 140, 140, 255) if y == 7 else (255, 255, 255, 255))
        tint = [("c", (185, 140, 106))]
        self.assertGreater(looks.edge_contrast(edge, plain, tint)["c"], looks.MIN_CONTRAST)
        self.assertLess(looks.edge_contrast(edge, banded, tint)["c"], looks.MIN_CONTRAST)

    def test_a_cut_must_find_the_head_beneath(self):
        hair = [bytes([255] * 40) for _ in range(40)]
        hair[0] = bytes([200] * 40)                       # the antialiased rim does not count
        full = [bytes([255] * 60) for _ in range(60)]
        holed = [bytes([255] * 60) for _ in range(60)]
        holed[30] = bytes([255] * 5 + [0] + [255] * 54)   # head pixel (5, 30): hair pixel (0, 20) with the offset below
        narrow = [bytes([255] * 40) for _ in range(60)]   # ends at hair column 35
        rows = looks.reach_rows([(20.0, 20.0)], 12.0, 40, 40)
        far = looks.reach_rows([(35.0, 20.0)], 12.0, 40, 40)
        cases = [(rows, full, []), (looks.reach_rows([(8.0, 20.0)], 12.0, 40, 40), holed, [(0, 20)]),
                 (rows, holed, []), (far, narrow, [(35, 8)]), (rows, narrow, [])]
        for reach, head, want in cases:
            with self.subTest(want=want):
                self.assertEqual(looks.bare_pixels(reach, hair, head, -5, -10)[:1], want)

    def test_parts_of_a_line_keep_their_gap(self):
        def hairpin(width, turn=0.0):
            # along x for 240, a half turn, back for 240: the legs are `width` apart; then turned by `turn` degrees
            out = [(float(x), 0.0) for x in range(0, 241, 2)]
            out += [(240 + width / 2.0 * math.sin(a / 40.0 * math.pi), width / 2.0 * (1 - math.cos(a / 40.0 * math.pi)))
                    for a in range(1, 41)]
            out += [(float(x), float(width)) for x in range(238, -1, -2)]
            c, s_ = math.cos(math.radians(turn)), math.sin(math.radians(turn))
            return [(x * c - y * s_, x * s_ + y * c) for x, y in out]

        def cross(angle):
            # two strands 300 long through (150, 150) at `angle` degrees to each other, joined round a wide loop
            a = math.radians(angle)
            first = [(150 + t, 150.0) for t in range(-150, 151, 2)]
            second = [(150 + t * math.cos(a), 150 + t * math.sin(a)) for t in range(150, -151, -2)]
            loop = [(first[-1][0] + 200 * math.sin(t / 60.0 * math.pi), 150 + 400 * t / 60.0) for t in range(1, 60)]
            return first + loop + second
        circle = [(100 + 80 * math.cos(t / 200.0 * 2 * math.pi), 100 + 80 * math.sin(t / 200.0 * 2 * math.pi))
                  for t in range(201)]
        cases = [("legs 30 apart", hairpin(30), False), ("legs 80 apart", hairpin(80), True),
                 # 60 apart across a diagonal: the 35-point squares of the cuts come 42 apart on both axes
                 ("legs 60 apart on a diagonal", hairpin(60, 45), False), ("legs 60 apart on the level", hairpin(60), True),
                 ("a circle", circle, True),
                 # a crossing's strands meet on purpose; at a wide angle they spread apart soon after
                 ("a square crossing", cross(90), True), ("a glancing crossing", cross(15), False)]
        for name, path, ok in cases:
            with self.subTest(name):
                self.assertEqual(looks.smallest_gap(path)[0] >= looks.MIN_GAP, ok, looks.smallest_gap(path)[0])


def ring_stroke(w, h, cx, cy, radius, width=16):
    """A stroke mask of a circle of the given radius, `width` pixels wide."""
    return Mask(w, h, [sum(1 << x for x in range(w) if abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) <= width / 2.0)
                       for y in range(h)])


def solid_hair(w, h, grey=255):
    return cut.Hair(w, h, [bytes([grey, grey, grey, 255] * w) for _ in range(h)])


class MaskCases(unittest.TestCase):
    def test_erosion_dilation_and_parts_match_a_pixel_by_pixel_count(self):
        import random
        rng = random.Random(7)
        w, h = 23, 17
        for trial in range(12):
            on = {(rng.randrange(w), rng.randrange(h)) for _ in range(rng.randrange(5, 250))}
            m = Mask(w, h)
            for x, y in on:
                m.add_rect(x, y, x, y)
            for r in (1, 2, 4):
                square = lambda x, y: [(xx, yy) for xx in range(x - r, x + r + 1) for yy in range(y - r, y + r + 1)]
                eroded = {(x, y) for x in range(w) for y in range(h) if all(p in on for p in square(x, y))}
                dilated = {(x, y) for x in range(w) for y in range(h) if any(p in on for p in square(x, y))}
                with self.subTest(trial=trial, r=r):
                    self.assertEqual({(x, y) for y, row in enumerate(m.eroded(r).rows) for x in range(w) if row >> x & 1}, eroded)
                    self.assertEqual({(x, y) for y, row in enumerate(m.dilated(r).rows) for x in range(w) if row >> x & 1}, dilated)
            # 4-connected parts by flood fill
            left, parts = set(on), 0
            while left:
                stack = [left.pop()]
                while stack:
                    x, y = stack.pop()
                    for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                        if q in left:
                            left.remove(q)
                            stack.append(q)
                parts += 1
            self.assertEqual(len(m.parts()), parts)

    def test_a_polygon_takes_the_pixels_whose_centres_lie_inside(self):
        m = Mask(10, 10)
        m.add_polygon([(2, 2), (6, 2), (6, 5), (2, 5)])
        self.assertEqual(m.count(), 4 * 3)
        self.assertEqual(m.first(), (2, 2))


class CutCases(unittest.TestCase):
    def test_stamps_cover_the_pixels_under_their_squares(self):
        # a stamp centred on world (117.5, 82.5) over a hair image whose lower-left corner is at world (100, 0):
        # pixel centres from x 0.5 to 35.5 and rows from the top h - 100 .. h - 65 of a 50-row image
        m = cut.cut_mask([(117.5, 82.5)], (100.0, 0.0), (60, 120))
        self.assertEqual(m.count(), 35 * 35)
        self.assertEqual(m.first(), (0, 20))

    def test_the_scalp_must_stand_out_from_the_hair_around_the_cut(self):
        w, h = 60, 40
        hair = solid_hair(w, h)
        the_cut = Mask(w, h)
        the_cut.add_rect(20, 10, 39, 29)

        def head(colour):
            return cut.Scalp(w, h, [bytes(list(colour) + [255]) * w for _ in range(h)], (0, 0), hair)
        tint = (120, 150, 200)   # luminance about 0.3
        cases = [("black-brown scalp", (40, 30, 25), True), ("skin like the hair", (150, 160, 170), False),
                 ("pale scalp", (255, 240, 230), False)]
        for name, colour, ok in cases:
            with self.subTest(name):
                got = cut.cut_contrast(the_cut, hair, {"c": head(colour)}, [("c", tint)])["c"]
                self.assertEqual(got >= cut.MIN_CUT_CONTRAST, ok, got)

    def test_the_outlines_under_the_hairs_outline_do_not_count(self):
        # the hair's dark outline along row 20 and the scalp's own outline beneath it: a cut across both reads
        # only the scalp's fill against the hair's fill
        w, h = 60, 40
        rows = [bytes([255, 255, 255, 255] * w) if y != 20 else bytes([59, 42, 58, 255] * w) for y in range(h)]
        hair = cut.Hair(w, h, rows)
        head = [bytes([40, 30, 25, 255] * w) if y != 20 else bytes([200, 200, 200, 255] * w) for y in range(h)]
        the_cut = Mask(w, h)
        the_cut.add_rect(10, 10, 49, 29)
        got = cut.cut_contrast(the_cut, hair, {"c": cut.Scalp(w, h, head, (0, 0), hair)}, [("c", (255, 255, 255))])
        self.assertGreater(got["c"], 10)

    def test_holes_are_what_the_stroke_encloses(self):
        w, h = 200, 200
        hair = solid_hair(w, h)
        ring = ring_stroke(w, h, 100, 100, 60)
        arc = Mask(w, h, [r if y < 90 else 0 for y, r in enumerate(ring.rows)])   # the ring's upper part only
        self.assertEqual(len(cut.shape_holes(ring, hair)), 1)
        self.assertEqual(cut.shape_holes(arc, hair), [])

    def test_a_hole_keeps_hair_in_one_piece_or_fails(self):
        w, h = 240, 240
        hair = solid_hair(w, h)

        def traced(radius):
            # the cut of a finger following the ring's middle: 35-point squares every 4 points
            stamps = [(120 + radius * math.cos(a / 200.0 * 2 * math.pi), 120 + radius * math.sin(a / 200.0 * 2 * math.pi))
                      for a in range(200)]
            return cut.cut_mask([(x, h - y) for x, y in stamps], (0.0, 0.0), (w, h))
        for radius, ok in ((80, True), (28, False)):
            with self.subTest(radius=radius):
                holes = cut.shape_holes(ring_stroke(w, h, 120, 120, radius), hair)
                self.assertEqual(len(holes), 1)
                narrowest, problems = cut.check_holes(holes, traced(radius))
                self.assertEqual(not problems, ok, problems)
                self.assertEqual(narrowest >= 2 * cut.HOLE_KEEP + 1, ok, narrowest)
        # a bar cut straight across a wide hole leaves hair on both sides: in two pieces
        holes = cut.shape_holes(ring_stroke(w, h, 120, 120, 80), hair)
        bar = traced(80)
        bar.add_rect(0, 110, w - 1, 130)
        self.assertIn("2 pieces", cut.check_holes(holes, bar)[1][0][2])

    def test_a_cut_that_misses_part_of_the_stroke_is_found(self):
        w, h = 100, 60
        stroke = Mask(w, h)
        stroke.add_rect(10, 25, 89, 34)
        covered = Mask(w, h)
        covered.add_rect(0, 10, 99, 50)
        short = Mask(w, h)
        short.add_rect(0, 10, 70, 50)
        self.assertIsNone(cut.uncut_stroke(stroke, covered))
        self.assertEqual(cut.uncut_stroke(stroke, short), (71, 25))


class ScalpCases(unittest.TestCase):
    def test_every_scalp_stands_out_from_its_hair(self):
        # dark and light hair over light and dark skin: whichever look the scalp takes, it reaches the aim against
        # both the hair's white and its strands
        hairs = [(173, 116, 98), (230, 190, 96), (140, 140, 150), (49, 148, 135), (238, 224, 192)]
        skins = [(255, 220, 196), (154, 100, 68), (94, 59, 41)]
        grey = 240
        for hair in hairs:
            for skin in skins:
                with self.subTest(hair=hair, skin=skin):
                    dark, light = colours.hair_range(hair, grey)
                    for c in colours.scalp_colours(hair, skin, grey):
                        l = colours.luminance(c)
                        self.assertGreaterEqual(min(colours.contrast(l, dark), colours.contrast(l, light)),
                                                colours.CUT_CONTRAST_AIM)

    def test_pale_scalps_for_dark_hair_over_light_skin_and_dark_ones_elsewhere(self):
        pale = colours.scalp_colours((173, 116, 98), (255, 220, 196), 240)[0]
        buzz = colours.scalp_colours((230, 190, 96), (246, 201, 164), 240)[0]
        self.assertGreater(colours.luminance(pale), 0.7)
        self.assertLess(colours.luminance(buzz), 0.2)


class StageCases(unittest.TestCase):
    def line_nodes(self):
        # a horizontal band of grid points across the hair's lower middle
        return [(float(x), float(y)) for x in range(100, 505, 5) for y in (250, 255)]

    def path_px(self):
        hh = layout.HAIR_SIZE[1]
        return [(100.0, hh - 252.0), (500.0, hh - 252.0)]

    def test_a_good_stage_passes_and_a_short_time_fails(self):
        # the path takes the tracer 1 s; 2 s would leave room for it at 60 % but for the line's 0.5 s fade-in
        for time, ok in ((30.0, True), (2.5, True), (2.0, False), (1.0, False)):
            with self.subTest(time=time):
                report = Report()
                self.assertEqual(tracer.check_stage(12, time, self.line_nodes(), self.path_px(), report, quiet=True), ok)
                if not ok:
                    self.assertIn("tracing takes", report.errors[0])

    def test_point_counts_outside_the_range_fail(self):
        for nodes in (self.line_nodes()[:20], [(float(x), float(y)) for x in range(0, 600, 5) for y in range(5, 200, 5)]):
            with self.subTest(points=len(nodes)):
                report = Report()
                self.assertFalse(tracer.check_stage(12, 30.0, nodes, self.path_px(), report, quiet=True))
                self.assertIn("line points", report.errors[0])

    def test_line_pixels_off_the_hair_fail(self):
        w, h = layout.HAIR_SIZE
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        path = os.path.join(tmp, "line.png")
        rows = [bytearray(4 * w) for _ in range(h)]
        for x in range(100, 110):
            rows[50][4 * x + 3] = 255
        with open(path, "wb") as f:
            f.write(pngio.encode_rgba(w, h, rows))
        hair = [bytes([255]) * w for _ in range(h)]
        bald = [bytes(w) if y == 50 else bytes([255]) * w for y in range(h)]
        for name, alpha, ok in (("on hair", hair, True), ("off hair", bald, False)):
            with self.subTest(name):
                report = Report()
                got = tracer.check_line_image(path, alpha, report, "stage 1")
                self.assertEqual(got is not None, ok, report.errors)


    def test_the_face_must_not_hide_a_line(self):
        # a 20 x 20 face placed like the game's (centre + face offset on the phone window)
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        rows = [bytearray(80) for _ in range(20)]
        rows[5][4 * 5 + 3] = 255
        path = os.path.join(tmp, "face.png")
        with open(path, "wb") as f:
            f.write(pngio.encode_rgba(20, 20, rows))
        cx = layout.PHONE[0] / 2.0 + layout.FACE_OFFSET[0]
        cy = layout.PHONE[1] / 2.0 + layout.FACE_OFFSET[1]
        under = (7, cx - 10 + 5, cy + 10 - 5)        # exactly under the opaque pixel
        beside = (7, cx - 10 + 6, cy + 10 - 5)
        for name, point, ok in (("under", under, False), ("beside", beside, True)):
            with self.subTest(name):
                report = Report()
                self.assertEqual(tracer.check_face_over_lines(path, "customer x", [point], report), ok, report.errors)


class FileCases(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)

    def write(self, rel, content):
        path = os.path.join(self.tmp, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb" if isinstance(content, bytes) else "w") as f:
            f.write(content)
        return path

    def test_stage_files_stop_at_the_first_gap(self):
        for n in (1, 2, 4):
            self.write("content/data/stage_%03d.json" % n, json.dumps({"stage": n, "time": 30}))
        report = Report()
        stages = files.read_stages(self.tmp, report)
        self.assertEqual([s for s, _ in stages], [1, 2])
        self.assertTrue(any("stage_003.json is missing" in e for e in report.errors), report.errors)

    def test_stage_fields_are_checked(self):
        cases = {"no time": {"stage": 1}, "wrong number": {"stage": 2, "time": 20},
                 "over a minute": {"stage": 1, "time": 75}, "time as text": {"stage": 1, "time": "20"}}
        for name, body in cases.items():
            with self.subTest(name):
                self.write("content/data/stage_001.json", json.dumps(body))
                report = Report()
                self.assertEqual(files.read_stages(self.tmp, report), [])
                self.assertTrue(any("stage_001.json" in e for e in report.errors))

    def test_customer_file_faults(self):
        good = {"customer_id": "ann", "hair_color": "1,2,3", "hair_particle_color": "4, 5, 6"}
        colours = ["1,1,1"] * 8
        cases = {
            "fine": ([dict(good, customer_id="c%d" % i) for i in range(10)], colours, None),
            "missing particle colour": ([dict(good, customer_id="c%d" % i) for i in range(9)]
                                        + [{"customer_id": "x", "hair_color": "1,2,3"}], colours, "hair_particle_color"),
            "id unusable in a file name": ([dict(good, customer_id="c%d" % i) for i in range(9)]
                                           + [dict(good, customer_id="../x")], colours, "customer_id"),
            "duplicate id": ([dict(good, customer_id="c%d" % min(i, 8)) for i in range(10)], colours, "twice"),
            "too few colours": ([dict(good, customer_id="c%d" % i) for i in range(10)], colours[:3], "body_colors"),
            "bad colour": ([dict(good, customer_id="c%d" % i) for i in range(10)], colours[:7] + ["red"], "body_colors[7]"),
        }
        for name, (custs, cols, fault) in cases.items():
            with self.subTest(name):
                self.write("content/data/customer.json", json.dumps({"customers": custs, "body_colors": cols}))
                report = Report()
                files.check_customers(self.tmp, report)
                if fault is None:
                    self.assertEqual(report.errors, [])
                else:
                    self.assertTrue(any(fault in e for e in report.errors), report.errors)

    def test_broken_json_is_reported_not_raised(self):
        cases = {"cut short": ("{\"customers\": [", "broken JSON"),
                 "deeper than the game reads": ("{\"customers\": " + "[" * 64 + "]" * 64 + "}", "deeper than 64"),
                 "deeper than Python recurses": ("[" * 200000, "deeper than 64")}
        for name, (text, fault) in cases.items():
            with self.subTest(name):
                self.write("content/data/customer.json", text)
                report = Report()
                self.assertEqual(files.check_customers(self.tmp, report), [])
                self.assertIn(fault, report.errors[0])

    def mp3_frames(self, count, header=0xFFFB90C4):
        # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono: 417 bytes per frame
        frame = struct.pack(">I", header) + bytes(413)
        return frame * count

    def test_mp3_frames_are_walked(self):
        secs, frames, rate, mono = files.mp3_duration(b"ID3\x03\x00\x00\x00\x00\x00\x05" + bytes(5) + self.mp3_frames(40))
        self.assertEqual((frames, rate, mono), (40, 44100, True))
        self.assertAlmostEqual(secs, 40 * 1152 / 44100.0)
        for name, data in (("no sync", b"RIFF" + bytes(500)), ("lost sync", self.mp3_frames(5) + b"junk" + self.mp3_frames(5)),
                           ("layer II", self.mp3_frames(3, 0xFFFD90C4))):
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    files.mp3_duration(data)

    def test_sound_length_and_channels(self):
        cases = {"fine": (self.mp3_frames(220), (5.0, 6.0), None),        # 5.75 s
                 "too short": (self.mp3_frames(100), (5.0, 6.0), "lasts"),
                 "stereo": (self.mp3_frames(220, 0xFFFB9044), (5.0, 6.0), "mono")}
        for name, (data, limits, fault) in cases.items():
            with self.subTest(name):
                path = self.write("s.mp3", data)
                report = Report()
                files.check_sound(path, limits, report)
                self.assertEqual([e for e in report.errors if fault is None or fault not in e], [])
                self.assertEqual(bool(report.errors), fault is not None)

    def skeleton_fixture(self, **changes):
        page = self.write("anim/a.png", pngio.encode_rgba(64, 64, [bytes(256)] * 64))
        atlas = {"pages": [{"image": "a.png", "regions": {"hand": {"x": 0, "y": 0, "w": 32, "h": 32}}}]}
        skel = {"skeleton": {"version": 1}, "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
                "slots": [{"name": "s", "bone": "b", "attachment": "hand", "color": "ffffffff"}],
                "attachments": {"s": {"hand": {"region": "hand", "width": 32, "height": 32}}},
                "animations": {"run": {"bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 5, "y": 0}]}},
                                       "slots": {"s": {"color": [{"time": 0, "color": "ffffff00"}]}}}}}
        for key, fn in changes.items():
            fn(skel, atlas)
        self.write("anim/a.atlas", json.dumps(atlas))
        return self.write("anim/a.json", json.dumps(skel)), page

    def test_skeleton_and_atlas_faults(self):
        def region_off_page(s, a):
            a["pages"][0]["regions"]["hand"]["x"] = 40

        def missing_region(s, a):
            s["attachments"]["s"]["hand"]["region"] = "foot"

        def parent_after_child(s, a):
            s["bones"] = [{"name": "b", "parent": "root"}, {"name": "root"}]

        def unknown_bone_timeline(s, a):
            s["animations"]["run"]["bones"]["arm"] = {"rotate": [{"time": 0, "angle": 0}]}

        def duplicate_bone(s, a):
            s["bones"].append({"name": "b", "parent": "root"})

        def bad_colour(s, a):
            s["animations"]["run"]["slots"]["s"]["color"][0]["color"] = "white"

        def absolute_page(s, a):
            a["pages"][0]["image"] = self.tmp + "/anim/a.png"

        def climbing_page(s, a):
            a["pages"][0]["image"] = "../anim/a.png"

        def deep_skeleton(s, a):
            s["extra"] = json.loads("[" * 32 + "]" * 32)

        cases = {"fine": ({}, None), "region off page": ({"x": region_off_page}, "leaves its"),
                 "missing region": ({"x": missing_region}, "missing from the atlas"),
                 "parent order": ({"x": parent_after_child}, "before its parent"),
                 "unknown bone": ({"x": unknown_bone_timeline}, "unknown bone"),
                 "duplicate bone": ({"x": duplicate_bone}, "used twice"),
                 "colour": ({"x": bad_colour}, "rrggbbaa"),
                 "absolute page image": ({"x": absolute_page}, "absolute or climbs"),
                 "climbing page image": ({"x": climbing_page}, "absolute or climbs"),
                 "nesting past the skeleton bound": ({"x": deep_skeleton}, "deeper than 32")}
        for name, (changes, fault) in cases.items():
            with self.subTest(name):
                path, _ = self.skeleton_fixture(**changes)
                report = Report()
                skeleton.check_skeleton(path, ("run",), report)
                if fault is None:
                    self.assertEqual(report.errors, [])
                else:
                    self.assertTrue(any(fault in e for e in report.errors), report.errors)
        with self.subTest("required animation missing"):
            path, _ = self.skeleton_fixture()
            report = Report()
            skeleton.check_skeleton(path, ("run", "ouch"), report)
            self.assertTrue(any("'ouch' is missing" in e for e in report.errors), report.errors)

    def test_tutorial_hand_must_press_on_the_line(self):
        line = [(float(x), 0.0) for x in range(-100, 105, 5)]

        def tutorial(keys, press_from=0.5, press_to=2.0):
            return {"bones": [{"name": "root"}, {"name": "finger", "parent": "root"}],
                    "animations": {"run": {
                        "bones": {"finger": {"translate": [{"time": t, "x": x, "y": y} for t, x, y in keys]}},
                        "slots": {"hand": {"attachment": [{"time": 0, "name": "hand_open"},
                                                          {"time": press_from, "name": "hand_press"},
                                                          {"time": press_to, "name": "hand_open"}]}}}}}
        on = [(0.0, 0, 200), (0.6, -100, 0), (1.0, 0, 10), (1.9, 100, 0), (2.5, 0, 200)]
        cases = {"on the line": (tutorial(on), None),
                 "presses beside the line": (tutorial(on[:2] + [(1.0, 0, 80)] + on[3:]), "off the first stage's line"),
                 "never presses": (tutorial(on, press_from=3.0, press_to=4.0), "never presses")}
        for name, (skel, fault) in cases.items():
            with self.subTest(name):
                path = self.write("t/tutorial.json", json.dumps(skel))
                report = Report()
                skeleton.check_tutorial(path, line, 42.5, report)
                if fault is None:
                    self.assertEqual(report.errors, [])
                else:
                    self.assertTrue(any(fault in e for e in report.errors), report.errors)

    def test_particle_list_faults(self):
        self.write("p/strand.png", pngio.encode_rgba(2, 2, [bytes(8)] * 2))

        def plist(values):
            body = "".join("<key>%s</key>%s" % (k, v) for k, v in values.items())
            return '<?xml version="1.0"?><plist version="1.0"><dict>%s</dict></plist>' % body
        full = {k: "<real>1</real>" for k in files.PLIST_KEYS}
        full["textureFileName"] = "<string>strand.png</string>"
        full["duration"] = "<real>0.1</real>"
        cases = {"fine": (full, None), "missing key": ({k: v for k, v in full.items() if k != "gravityy"}, "gravityy"),
                 "missing texture": (dict(full, textureFileName="<string>nope.png</string>"), "nope.png"),
                 "absolute texture": (dict(full, textureFileName="<string>%s/p/strand.png</string>" % self.tmp),
                                      "absolute or climbs"),
                 "climbing texture": (dict(full, textureFileName="<string>../p/strand.png</string>"),
                                      "absolute or climbs"),
                 "alpha out of range": (dict(full, startColorAlpha="<real>3</real>"), "startColorAlpha")}
        for name, (values, fault) in cases.items():
            with self.subTest(name):
                path = self.write("p/hair.plist", plist(values))
                report = Report()
                files.check_plist(path, report)
                if fault is None:
                    self.assertEqual(report.errors, [])
                else:
                    self.assertTrue(any(fault in e for e in report.errors), report.errors)
        with self.subTest("not XML"):
            path = self.write("p/hair.plist", "<plist><dict>")
            report = Report()
            files.check_plist(path, report)
            self.assertIn("broken property list", report.errors[0])


if __name__ == "__main__":
    unittest.main()
