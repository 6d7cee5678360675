"""Every stage's haircut line and time limit.

Each entry is (stage number, time in seconds, line); the time follows from the
line by `stage_time`.  Lines are built from the blocks in paths.py and the
pictures in shapes.py; the band blocks take positions along the crown (u: 0 =
left lock, 0.5 = top, 1 = right lock) and depths across it (v: 0 = inner edge
by the face, 1 = outer edge).  Free shapes (circles, letters, animals,
objects) sit on the wide top of the crown around (300, 130).  Parts of a line
that are not neighbours along it keep apart far enough for the cut to show the
shape, and its holes stay wide enough to keep hair in them once cut (the
validator measures both).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import shapes as S  # noqa: E402
from hand import hand_time  # noqa: E402
from layout import LINE_FADE_IN  # noqa: E402
from paths import (Path, arc, beats, circle, curls, dense, ellipse, sawtooth, scallops, slant, spiral,  # noqa: E402
                   steps, swell, wave, zigzag)

TOP = (300.0, 130.0)
TUTORIAL_TIMES = {1: 25, 2: 22, 3: 20}
SLACK = ((4, 9.0), (20, 2.6), (64, 1.95), (128, 1.72))   # (stage, slack), interpolated geometrically in between
BREATHER = 1.5
MIN_TIME = 4

CURVE = """Stages 1 to 3 are the tutorial (25, 22 and 20 s for short arcs and a slant).
Lines then grow longer and curvier: single waves, zigzags, circles and
spirals on the crown's top, square steps, scallops, hearts and stars, then
letters, animals and objects drawn on the crown's top (a C, an S, a cat, a
snail, a key, glasses, an umbrella...) between longer patterns along the
crown (waves, zigzags, sawtooth, heartbeats, swells), and finally long fine
patterns and pictures with many turns. From stage 4 on a stage's time is the
time the tracer's hand needs along the line (slower in tight turns) times a
slack that tightens from 9 at stage 4 to 2.6 at stage 20 (a careful but
steady hand, about 150 to 190 pt/s), 1.95 at stage 64 and 1.72 at stage 128
(close to the tracer's own speed; 1 / 0.6 is the floor), plus the 0.5 s
fade-in, rounded up to whole seconds and never under 4 s. Every fifth stage is
a breather (a simpler shape and 50 % more slack), and so is stage 11, where
the finger has to stay closer to the line (40 pt instead of 42.5 pt). Every
time fits the one-minute clock face."""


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


def top(shape, size=190, aspect=1.0, cy=125):
    """A picture from shapes.py on the crown's top."""
    return S.place(shape, TOP[0], cy, size, aspect)


def _stages():
    s = []

    def add(n, *blocks, name=None):
        points = Path(*blocks).points
        s.append((n, stage_time(n, dense(points)), points))
        if name:
            NAMES[n] = name

    # 1-10: learning the stroke (finger limit 42.5 pt)
    add(1, arc(0.36, 0.64, 0.5), name="arc")
    add(2, arc(0.28, 0.72, 0.45), name="arc")
    add(3, slant(0.22, 0.78, 0.2, 0.8), name="slant")
    add(4, wave(0.25, 0.75, 0.5, 0.25, 1), name="wave")
    add(5, arc(0.15, 0.55, 0.55), name="arc")
    add(6, wave(0.18, 0.82, 0.5, 0.3, 1.5), name="wave")
    add(7, arc(0.08, 0.92, 0.5), name="arc")
    add(8, zigzag(0.3, 0.7, 0.5, 0.3, 2), name="zigzag")
    add(9, wave(0.12, 0.88, 0.5, 0.3, 2), name="wave")
    add(10, circle(300, 130, 70), name="circle")
    # 11-20: the finger limit tightens to 40 pt
    add(11, arc(0.22, 0.78, 0.55), name="arc")
    add(12, wave(0.08, 0.92, 0.5, 0.32, 2.5), name="wave")
    add(13, zigzag(0.15, 0.85, 0.5, 0.35, 3), name="zigzag")
    add(14, spiral(300, 132, 38, 100, 0.85), name="spiral")
    add(15, slant(0.1, 0.7, 0.8, 0.3), name="slant")
    add(16, top(S.letter("C"), 170, cy=135), name="letter C")
    add(17, steps(0.22, 0.78, 0.2, 0.8, 4), name="steps")
    add(18, top(S.heart()), name="heart")
    add(19, wave(0.05, 0.95, 0.5, 0.35, 3), name="wave")
    add(20, arc(0.1, 0.9, 0.7), name="arc")
    # 21-30: first pictures
    add(21, circle(*TOP, 85), name="circle")
    add(22, zigzag(0.1, 0.9, 0.5, 0.35, 3.5), name="zigzag")
    add(23, top(S.star(5, 0.5), 200, cy=132), name="star")
    add(24, top(S.letter("U"), 170, cy=135), name="letter U")
    add(25, wave(0.2, 0.8, 0.5, 0.25, 1.5), name="wave")
    add(26, spiral(300, 132, 100, 38, 0.85, start=0), name="spiral")
    add(27, scallops(0.08, 0.92, 0.3, 0.45, 4), name="scallops")
    add(28, top(S.house()), name="house")
    add(29, top(S.flower(5, 0.22)), name="flower")
    add(30, slant(0.05, 0.95, 0.25, 0.75), name="slant")
    # 31-40: longer strokes
    add(31, arc(0.05, 0.5, 0.3), arc(0.5, 0.95, 0.8), name="arc")
    add(32, top(S.letter("S")), name="letter S")
    add(33, top(S.bird(), 300, cy=135), name="bird")
    add(34, sawtooth(0.1, 0.9, 0.5, 0.32, 3), name="sawtooth")
    add(35, wave(0.15, 0.85, 0.5, 0.3, 2), name="wave")
    add(36, ellipse(300, 128, 150, 80, turns=1.0), name="ellipse")
    add(37, top(S.cat(), 180, cy=140), name="cat")
    add(38, steps(0.12, 0.88, 0.2, 0.8, 5), name="steps")
    add(39, top(S.letter("G"), 170, cy=135), name="letter G")
    add(40, arc(0.06, 0.94, 0.35), name="arc")
    # 41-50: tight turns
    add(41, top(S.star(6, 0.55)), name="star")
    add(42, zigzag(0.05, 0.95, 0.5, 0.3, 4), name="zigzag")
    add(43, top(S.diamond()), name="diamond")
    add(44, top(S.flower(6, 0.2)), name="flower")
    add(45, wave(0.1, 0.9, 0.5, 0.35, 2.5), name="wave")
    add(46, top(S.letter("M"), 170, 1.4, 135), name="letter M")
    add(47, swell(0.05, 0.95, 0.5, 0.4, 3), name="swell")
    add(48, top(S.key(), 290, cy=135), name="key")
    add(49, top(S.heart(), 200), name="heart")
    add(50, slant(0.03, 0.97, 0.8, 0.2), name="slant")
    # 51-64: mastery of the first set
    add(51, zigzag(0.03, 0.97, 0.5, 0.28, 4.5), name="zigzag")
    add(52, top(S.fish(), 280), name="fish")
    add(53, top(S.letter("e")), name="letter e")
    add(54, wave(0.04, 0.96, 0.5, 0.3, 4), name="wave")
    add(55, zigzag(0.2, 0.8, 0.5, 0.35, 3), name="zigzag")
    add(56, top(S.star(5, 0.5), 210, cy=132), name="star")
    add(57, scallops(0.05, 0.95, 0.3, 0.42, 5), name="scallops")
    add(58, top(S.umbrella()), name="umbrella")
    add(59, top(S.glasses(), 300, cy=135), name="glasses")
    add(60, arc(0.03, 0.97, 0.5), name="arc")
    add(61, wave(0.03, 0.97, 0.5, 0.25, 4.5), name="wave")
    add(62, top(S.letter("W"), 170, 1.4, 145), name="letter W")
    add(63, top(S.crown(), 190, 1.2), name="crown")
    add(64, beats(0.1, 0.9, 0.5, 0.42, 2), name="heartbeat")
    # 65-80: letters, digits and animals between longer patterns
    add(65, arc(0.12, 0.88, 0.4), name="arc")
    add(66, top(S.letter("J"), 170, cy=135), name="letter J")
    add(67, sawtooth(0.05, 0.95, 0.5, 0.3, 4), name="sawtooth")
    add(68, top(S.letter("3"), 170, cy=135), name="digit 3")
    add(69, top(S.snake(), 320, cy=135), name="snake")
    add(70, wave(0.15, 0.85, 0.45, 0.3, 2), name="wave")
    add(71, top(S.cloud(), 290, cy=140), name="cloud")
    add(72, zigzag(0.08, 0.92, 0.5, 0.3, 3.5), name="zigzag")
    add(73, top(S.letter("5"), 170, cy=135), name="digit 5")
    add(74, top(S.tent(), 230, 1.2, 135), name="tent")
    add(75, slant(0.08, 0.92, 0.3, 0.7), name="slant")
    add(76, top(S.balloon()), name="balloon")
    add(77, beats(0.1, 0.9, 0.5, 0.42, 2), name="heartbeat")
    add(78, top(S.letter("L"), 170, cy=135), name="letter L")
    add(79, top(S.bolt(), 185, cy=130), name="bolt")
    add(80, circle(*TOP, 80), name="circle")
    # 81-96: objects and faster patterns
    add(81, scallops(0.04, 0.96, 0.3, 0.4, 6), name="scallops")
    add(82, top(S.letter("V"), 170, cy=135), name="letter V")
    add(83, top(S.magnifier(), 170), name="magnifying glass")
    add(84, top(S.egg()), name="egg")
    add(85, arc(0.2, 0.8, 0.6), name="arc")
    add(86, top(S.letter("7"), 170, cy=135), name="digit 7")
    add(87, swell(0.04, 0.96, 0.5, 0.38, 4), name="swell")
    add(88, top(S.ghost()), name="ghost")
    add(89, top(S.letter("N"), 170, 1.8, 145), name="letter N")
    add(90, wave(0.2, 0.8, 0.5, 0.3, 1.5), name="wave")
    add(91, top(S.letter("O"), 170, cy=135), name="letter O")
    add(92, top(S.mushroom()), name="mushroom")
    add(93, sawtooth(0.1, 0.9, 0.5, 0.32, 3), name="sawtooth")
    add(94, top(S.sun()), name="sun")
    add(95, slant(0.05, 0.95, 0.7, 0.3), name="slant")
    add(96, top(S.letter("8")), name="digit 8")
    # 97-112: long pictures and fine patterns
    add(97, wave(0.04, 0.96, 0.5, 0.3, 4), name="wave")
    add(98, top(S.drop()), name="drop")
    add(99, top(S.shield(), 170), name="shield")
    add(100, arc(0.05, 0.95, 0.45), name="arc")
    add(101, top(S.infinity(), 270, cy=135), name="infinity sign")
    add(102, top(S.cone()), name="ice cream")
    add(103, zigzag(0.03, 0.97, 0.5, 0.28, 4.5), name="zigzag")
    add(104, top(S.key(), 300, cy=135), name="key")
    add(105, ellipse(300, 128, 140, 75, turns=1.0), name="ellipse")
    add(106, steps(0.12, 0.88, 0.2, 0.8, 5), name="steps")
    add(107, top(S.star(6, 0.55), 200), name="star")
    add(108, swell(0.05, 0.95, 0.5, 0.4, 3), name="swell")
    add(109, top(S.letter("S"), 200), name="letter S")
    add(110, arc(0.08, 0.92, 0.6), name="arc")
    add(111, top(S.letter("W"), 180, 1.4, 145), name="letter W")
    add(112, top(S.crown(), 200, 1.2), name="crown")
    # 113-128: the finale
    add(113, wave(0.03, 0.97, 0.5, 0.25, 4.5), name="wave")
    add(114, top(S.heart(), 200), name="heart")
    add(115, circle(*TOP, 90), name="circle")
    add(116, top(S.letter("e"), 200), name="letter e")
    add(117, sawtooth(0.05, 0.95, 0.5, 0.3, 4), name="sawtooth")
    add(118, top(S.bird(), 300, cy=135), name="bird")
    add(119, top(S.tent(), 240, 1.2, 135), name="tent")
    add(120, slant(0.04, 0.96, 0.22, 0.78), name="slant")
    add(121, scallops(0.04, 0.96, 0.3, 0.4, 6), name="scallops")
    add(122, top(S.cloud(), 300, cy=140), name="cloud")
    add(123, zigzag(0.03, 0.97, 0.5, 0.28, 4.5), name="zigzag")
    add(124, top(S.glasses(), 300, cy=135), name="glasses")
    add(125, wave(0.1, 0.9, 0.5, 0.3, 2), name="wave")
    add(126, swell(0.04, 0.96, 0.5, 0.38, 4), name="swell")
    add(127, top(S.flower(6, 0.2), 200), name="flower")
    add(128, top(S.star(5, 0.5), 210, cy=132), name="star")
    return s


# The pictures' names, by stage, for the contact sheets.
NAMES = {}
STAGES = _stages()
