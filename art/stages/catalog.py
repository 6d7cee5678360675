"""Every stage's haircut line and time limit.

Each entry is (stage number, time in seconds, line); the time follows from the
line's length by `stage_time`.  Lines are built from
the blocks in paths.py; the band blocks take positions along the crown
(u: 0 = left lock, 0.5 = top, 1 = right lock) and depths across it (v: 0 =
inner edge by the face, 1 = outer edge).  Free shapes (circles, spirals,
hearts, stars) sit on the wide top of the crown around (300, 130).

The curve: short gentle lines first (stage 1 plays the tutorial), then
longer and more curved lines with less time to spare; every fifth stage is a
breather.  From stage 11 on the finger has to stay closer to the line, so
stage 11 starts that stretch with an easy arc.
"""
import math

from paths import (Path, arc, circle, curls, dense, ellipse, flower, heart, length, loops, slant, spiral, star,
                   steps, wave, zigzag)

TOP = (300.0, 130.0)
CAREFUL_SPEED = 150.0     # points per second of a careful player


def is_breather(n):
    return n % 5 == 0 or n == 11


def stage_time(n, path_length):
    """Seconds for stage n: the line at a careful speed times a slack that tightens from 5 to 1.8,
    never under a floor that falls from 25 s to 11 s; breathers get 35 % more slack and 3 s more floor.
    Capped at the clock face's one minute."""
    f = min(1.0, (n - 1) / 63.0)
    slack = 5.0 - 3.2 * f
    floor = 25.0 - 14.0 * f
    if is_breather(n):
        slack *= 1.35
        floor += 3.0
    return int(min(60, math.ceil(max(floor, path_length / CAREFUL_SPEED * slack))))


def _stages():
    s = []

    def add(n, *blocks):
        points = Path(*blocks).points
        s.append((n, stage_time(n, length(dense(points))), points))

    # 1-10: learning the stroke (finger limit 42.5 pt)
    add(1, arc(0.36, 0.64, 0.5))
    add(2, arc(0.28, 0.72, 0.45))
    add(3, slant(0.22, 0.78, 0.2, 0.8))
    add(4, wave(0.25, 0.75, 0.5, 0.25, 1))
    add(5, arc(0.15, 0.55, 0.55))
    add(6, wave(0.18, 0.82, 0.5, 0.3, 1.5))
    add(7, arc(0.08, 0.92, 0.5))
    add(8, zigzag(0.3, 0.7, 0.5, 0.3, 2))
    add(9, wave(0.12, 0.88, 0.5, 0.3, 2))
    add(10, circle(300, 130, 70))
    # 11-20: the finger limit tightens to 40 pt
    add(11, arc(0.22, 0.78, 0.55))
    add(12, wave(0.08, 0.92, 0.5, 0.32, 2.5))
    add(13, zigzag(0.2, 0.8, 0.5, 0.35, 3))
    add(14, spiral(300, 130, 18, 80, 1.5))
    add(15, slant(0.1, 0.7, 0.8, 0.3))
    add(16, curls(0.2, 0.8, 0.5, 0.03, 0.22, 3))
    add(17, steps(0.22, 0.78, 0.2, 0.8, 4))
    add(18, heart(300, 140, 160))
    add(19, wave(0.05, 0.95, 0.5, 0.35, 3))
    add(20, arc(0.1, 0.9, 0.7))
    # 21-30: combined figures
    add(21, arc(0.2, 0.38, 0.5), circle(*TOP, 60, start=200), arc(0.62, 0.8, 0.5))
    add(22, zigzag(0.1, 0.9, 0.5, 0.35, 4))
    add(23, star(300, 135, 92, 40))
    add(24, loops(0.25, 0.75, 0.55, 32, 4))
    add(25, wave(0.2, 0.8, 0.5, 0.25, 1.5))
    add(26, spiral(300, 130, 92, 15, 2.0, start=0))
    add(27, steps(0.12, 0.88, 0.17, 0.83, 6))
    add(28, wave(0.03, 0.97, 0.5, 0.4, 4))
    add(29, flower(300, 132, 65, 5, 22))
    add(30, slant(0.05, 0.95, 0.25, 0.75))
    # 31-40: long strokes
    add(31, arc(0.05, 0.5, 0.3), arc(0.5, 0.95, 0.8))
    add(32, zigzag(0.05, 0.95, 0.5, 0.36, 4.5))
    add(33, heart(300, 140, 175))
    add(34, curls(0.05, 0.95, 0.5, 0.022, 0.28, 5))
    add(35, wave(0.15, 0.85, 0.5, 0.3, 2))
    add(36, ellipse(300, 128, 150, 80, turns=1.0), slant(0.62, 0.9, 0.75, 0.5))
    add(37, wave(0.05, 0.95, 0.5, 0.36, 4.5))
    add(38, steps(0.06, 0.94, 0.2, 0.8, 6))
    add(39, spiral(300, 130, 12, 92, 2.5))
    add(40, arc(0.06, 0.94, 0.35))
    # 41-50: tight turns
    add(41, star(300, 135, 95, 35, points=6))
    add(42, zigzag(0.06, 0.94, 0.5, 0.32, 5.5))
    add(43, loops(0.2, 0.8, 0.55, 30, 5))
    add(44, flower(300, 132, 62, 6, 28))
    add(45, wave(0.1, 0.9, 0.5, 0.35, 2.5))
    add(46, arc(0.05, 0.3, 0.5), spiral(300, 130, 90, 20, 1.75, start=200), )
    add(47, wave(0.06, 0.94, 0.5, 0.3, 5.5))
    add(48, steps(0.08, 0.92, 0.27, 0.73, 8))
    add(49, heart(300, 140, 120), arc(0.6, 0.95, 0.6))
    add(50, slant(0.03, 0.97, 0.8, 0.2))
    # 51-64: mastery
    add(51, zigzag(0.03, 0.97, 0.5, 0.28, 6.5))
    add(52, curls(0.04, 0.96, 0.5, 0.016, 0.24, 6))
    add(53, spiral(300, 130, 95, 10, 3.0, start=0))
    add(54, wave(0.07, 0.93, 0.5, 0.25, 6.5))
    add(55, zigzag(0.2, 0.8, 0.5, 0.35, 3))
    add(56, star(300, 135, 96, 38, points=7))
    add(57, steps(0.05, 0.95, 0.32, 0.68, 10))
    add(58, flower(300, 132, 60, 7, 30))
    add(59, loops(0.15, 0.85, 0.5, 28, 6))
    add(60, arc(0.03, 0.97, 0.5))
    add(61, wave(0.08, 0.92, 0.5, 0.21, 8))
    add(62, zigzag(0.06, 0.94, 0.5, 0.22, 8))
    add(63, spiral(300, 130, 8, 96, 3.5))
    add(64, curls(0.02, 0.98, 0.5, 0.013, 0.2, 8))
    return s


STAGES = _stages()
