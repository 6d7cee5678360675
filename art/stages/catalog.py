"""Every stage's haircut line and time limit.

Each entry is (stage number, time in seconds, line).  Lines are built from
the blocks in paths.py; the band blocks take positions along the crown
(u: 0 = left lock, 0.5 = top, 1 = right lock) and depths across it (v: 0 =
inner edge by the face, 1 = outer edge).  Free shapes (circles, spirals,
hearts, stars) sit on the wide top of the crown around (300, 130).

The curve: short gentle lines first (stage 1 plays the tutorial), then
longer and more curved lines with less time to spare; every fifth stage is a
breather.  From stage 11 on the finger has to stay closer to the line, so
stage 11 starts that stretch with an easy arc.
"""
from paths import (Path, arc, circle, curls, ellipse, flower, heart, polyline, reverse, slant, spiral,
                   star, steps, wave, zigzag)

TOP = (300.0, 130.0)


def _stages():
    s = []

    def add(n, time, *blocks):
        s.append((n, time, Path(*blocks).points))

    # 1-10: learning the stroke (finger limit 42.5 pt)
    add(1, 25, arc(0.36, 0.64, 0.5))
    add(2, 25, arc(0.28, 0.72, 0.45))
    add(3, 25, slant(0.22, 0.78, 0.2, 0.8))
    add(4, 25, wave(0.25, 0.75, 0.5, 0.25, 1))
    add(5, 28, arc(0.15, 0.55, 0.55))
    add(6, 24, wave(0.18, 0.82, 0.5, 0.3, 1.5))
    add(7, 24, arc(0.08, 0.92, 0.5))
    add(8, 24, zigzag(0.3, 0.7, 0.5, 0.3, 2))
    add(9, 24, wave(0.12, 0.88, 0.5, 0.3, 2))
    add(10, 26, circle(300, 130, 70))
    # 11-20: the finger limit tightens to 40 pt
    add(11, 26, arc(0.22, 0.78, 0.55))
    add(12, 27, wave(0.08, 0.92, 0.5, 0.32, 2.5))
    add(13, 27, zigzag(0.2, 0.8, 0.5, 0.35, 3))
    add(14, 23, spiral(300, 130, 18, 80, 1.5))
    add(15, 25, slant(0.1, 0.7, 0.8, 0.3))
    add(16, 23, curls(0.2, 0.8, 0.5, 0.03, 0.22, 3))
    add(17, 26, steps(0.22, 0.78, 0.2, 0.8, 4))
    add(18, 22, heart(300, 140, 160))
    add(19, 28, wave(0.05, 0.95, 0.5, 0.35, 3))
    add(20, 28, arc(0.1, 0.9, 0.7))
    # 21-30: combined figures
    add(21, 24, arc(0.2, 0.38, 0.5), circle(*TOP, 60, start=200), arc(0.62, 0.8, 0.5))
    add(22, 30, zigzag(0.1, 0.9, 0.5, 0.35, 4))
    add(23, 21, star(300, 135, 92, 40))
    add(24, 27, curls(0.1, 0.9, 0.5, 0.025, 0.25, 4))
    add(25, 23, wave(0.2, 0.8, 0.5, 0.25, 1.5))
    add(26, 20, spiral(300, 130, 92, 15, 2.0, start=0))
    add(27, 33, steps(0.1, 0.9, 0.15, 0.85, 6))
    add(28, 31, wave(0.03, 0.97, 0.5, 0.4, 4))
    add(29, 19, flower(300, 132, 65, 5, 22))
    add(30, 24, slant(0.05, 0.95, 0.25, 0.75))
    # 31-40: long strokes
    add(31, 21, arc(0.05, 0.5, 0.3), arc(0.5, 0.95, 0.8))
    add(32, 28, zigzag(0.05, 0.95, 0.5, 0.36, 4.5))
    add(33, 18, heart(300, 140, 175))
    add(34, 28, curls(0.05, 0.95, 0.5, 0.022, 0.28, 5))
    add(35, 22, wave(0.15, 0.85, 0.5, 0.3, 2))
    add(36, 28, ellipse(300, 128, 150, 80, turns=1.0), slant(0.62, 0.9, 0.75, 0.5))
    add(37, 28, wave(0.03, 0.97, 0.5, 0.38, 4.5))
    add(38, 27, steps(0.06, 0.94, 0.2, 0.8, 6))
    add(39, 17, spiral(300, 130, 12, 92, 2.5))
    add(40, 20, arc(0.06, 0.94, 0.35))
    # 41-50: tight turns
    add(41, 17, star(300, 135, 95, 35, points=6))
    add(42, 26, zigzag(0.04, 0.96, 0.5, 0.34, 5.5))
    add(43, 23, curls(0.08, 0.92, 0.5, 0.02, 0.26, 5))
    add(44, 16, flower(300, 132, 62, 6, 28))
    add(45, 23, wave(0.1, 0.9, 0.5, 0.35, 2.5))
    add(46, 17, arc(0.05, 0.3, 0.5), spiral(300, 130, 90, 20, 1.75, start=200), )
    add(47, 23, wave(0.06, 0.94, 0.5, 0.3, 5.5))
    add(48, 23, steps(0.06, 0.94, 0.25, 0.75, 8))
    add(49, 15, heart(300, 140, 120), arc(0.6, 0.95, 0.6))
    add(50, 18, slant(0.03, 0.97, 0.8, 0.2))
    # 51-64: mastery
    add(51, 22, zigzag(0.03, 0.97, 0.5, 0.28, 6.5))
    add(52, 21, curls(0.04, 0.96, 0.5, 0.016, 0.24, 6))
    add(53, 16, spiral(300, 130, 95, 10, 3.0, start=0))
    add(54, 20, wave(0.05, 0.95, 0.5, 0.26, 6.5))
    add(55, 19, zigzag(0.2, 0.8, 0.5, 0.35, 3))
    add(56, 14, star(300, 135, 96, 38, points=7))
    add(57, 19, steps(0.05, 0.95, 0.32, 0.68, 10))
    add(58, 14, flower(300, 132, 60, 7, 30))
    add(59, 18, curls(0.03, 0.97, 0.5, 0.015, 0.22, 7))
    add(60, 15, arc(0.03, 0.97, 0.5))
    add(61, 18, wave(0.05, 0.95, 0.5, 0.22, 8))
    add(62, 17, zigzag(0.04, 0.96, 0.5, 0.23, 8))
    add(63, 15, spiral(300, 130, 8, 96, 3.5))
    add(64, 16, curls(0.02, 0.98, 0.5, 0.013, 0.2, 8))
    return s


STAGES = _stages()
