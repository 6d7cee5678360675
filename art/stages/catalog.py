"""Every stage's haircut line and time limit.

Each entry is (stage number, time in seconds, line); the time follows from the
line by `stage_time`.  Lines are built from the blocks in paths.py; the band
blocks take positions along the crown (u: 0 = left lock, 0.5 = top, 1 = right
lock) and depths across it (v: 0 = inner edge by the face, 1 = outer edge).
Free shapes (circles, spirals, hearts, stars) sit on the wide top of the crown
around (300, 130).  Parts of a line that are not neighbours along it keep
apart far enough for the cut to show the shape (the validator measures it).

The curve: stages 1 to 3 are the tutorial and give plenty of time.  From
stage 4 on a stage's time is the time a careful hand needs along its line
(slower in tight turns, `hand.hand_time`) times a slack that tightens from 9
at stage 4 to 2.6 at stage 20 and 1.75 at stage 64, so by the end the player
has to move almost as fast as that hand, plus the half second in which the
line fades in.  Every fifth stage is a breather (a
simpler shape and half as much time again), and so is stage 11, where the
finger has to stay closer to the line.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from hand import hand_time  # noqa: E402
from layout import LINE_FADE_IN  # noqa: E402
from paths import (Path, arc, circle, curls, dense, ellipse, flower, heart, slant, spiral, star, steps,  # noqa: E402
                   wave, zigzag)

TOP = (300.0, 130.0)
TUTORIAL_TIMES = {1: 25, 2: 22, 3: 20}
SLACK = ((4, 9.0), (20, 2.6), (64, 1.75))   # (stage, slack), interpolated geometrically in between
BREATHER = 1.5
MIN_TIME = 4


def is_breather(n):
    return n % 5 == 0 or n == 11


def slack(n):
    for (n0, s0), (n1, s1) in zip(SLACK, SLACK[1:]):
        if n <= n1:
            f = min(1.0, max(0.0, (n - n0) / float(n1 - n0)))
            return s0 * (s1 / s0) ** f
    return SLACK[-1][1]


def stage_time(n, path):
    """Whole seconds for stage n with the dense line `path`, capped at the clock face's one minute.  The clock
    already runs while the new line fades in and touches are locked, so that half second comes on top."""
    if n in TUTORIAL_TIMES:
        return TUTORIAL_TIMES[n]
    s = slack(n) * (BREATHER if is_breather(n) else 1.0)
    return int(min(60, max(MIN_TIME, math.ceil(LINE_FADE_IN + hand_time(path) * s))))


def _stages():
    s = []

    def add(n, *blocks):
        points = Path(*blocks).points
        s.append((n, stage_time(n, dense(points)), points))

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
    add(14, spiral(300, 130, 30, 95, 1.0))
    add(15, slant(0.1, 0.7, 0.8, 0.3))
    add(16, curls(0.2, 0.8, 0.5, 0.03, 0.22, 2))
    add(17, steps(0.22, 0.78, 0.2, 0.8, 4))
    add(18, heart(300, 140, 160))
    add(19, wave(0.05, 0.95, 0.5, 0.35, 3))
    add(20, arc(0.1, 0.9, 0.7))
    # 21-30: combined figures
    add(21, circle(*TOP, 85))
    add(22, zigzag(0.1, 0.9, 0.5, 0.35, 4))
    add(23, star(300, 135, 92, 52))
    add(24, curls(0.15, 0.85, 0.5, 0.045, 0.25, 2))
    add(25, wave(0.2, 0.8, 0.5, 0.25, 1.5))
    add(26, spiral(300, 130, 98, 30, 1.1, start=0))
    add(27, steps(0.12, 0.88, 0.17, 0.83, 6))
    add(28, wave(0.03, 0.97, 0.5, 0.4, 4))
    add(29, flower(300, 130, 78, 5, 18))
    add(30, slant(0.05, 0.95, 0.25, 0.75))
    # 31-40: long strokes
    add(31, arc(0.05, 0.5, 0.3), arc(0.5, 0.95, 0.8))
    add(32, zigzag(0.05, 0.95, 0.5, 0.36, 4.5))
    add(33, heart(300, 140, 175))
    add(34, curls(0.05, 0.95, 0.5, 0.035, 0.28, 3))
    add(35, wave(0.15, 0.85, 0.5, 0.3, 2))
    add(36, ellipse(300, 128, 150, 80, turns=1.0))
    add(37, wave(0.05, 0.95, 0.5, 0.36, 4.5))
    add(38, steps(0.06, 0.94, 0.2, 0.8, 6))
    add(39, spiral(300, 128, 28, 100, 1.15))
    add(40, arc(0.06, 0.94, 0.35))
    # 41-50: tight turns
    add(41, star(300, 135, 92, 58, points=6))
    add(42, zigzag(0.06, 0.94, 0.5, 0.32, 5))
    add(43, curls(0.08, 0.92, 0.5, 0.025, 0.28, 3))
    add(44, flower(300, 130, 80, 6, 16))
    add(45, wave(0.1, 0.9, 0.5, 0.35, 2.5))
    add(46, arc(0.05, 0.3, 0.5), spiral(300, 130, 95, 32, 1.0, start=200))
    add(47, wave(0.06, 0.94, 0.5, 0.3, 5.5))
    add(48, steps(0.08, 0.92, 0.27, 0.73, 8))
    add(49, heart(300, 140, 170))
    add(50, slant(0.03, 0.97, 0.8, 0.2))
    # 51-64: mastery
    add(51, zigzag(0.03, 0.97, 0.5, 0.28, 6.5))
    add(52, curls(0.04, 0.96, 0.5, 0.03, 0.26, 3))
    add(53, spiral(300, 130, 100, 28, 1.2, start=0))
    add(54, wave(0.07, 0.93, 0.5, 0.25, 6))
    add(55, zigzag(0.2, 0.8, 0.5, 0.35, 3))
    add(56, star(300, 132, 95, 52, rotate=270))
    add(57, steps(0.05, 0.95, 0.32, 0.68, 10))
    add(58, flower(300, 130, 80, 7, 14))
    add(59, curls(0.06, 0.94, 0.5, 0.035, 0.27, 3))
    add(60, arc(0.03, 0.97, 0.5))
    add(61, wave(0.03, 0.97, 0.5, 0.25, 6.5))
    add(62, zigzag(0.03, 0.97, 0.5, 0.24, 6.5))
    add(63, spiral(300, 130, 25, 102, 1.25))
    add(64, curls(0.02, 0.98, 0.5, 0.03, 0.26, 3.5))
    return s


STAGES = _stages()
