"""Buttons, panels, titles, the clock and gauge, the clippers and the other
interface images.  Everything shares the salon palette: cream panels, thick
plum outlines, a darker lip under every button."""
import os

from svgkit import (BERRY, CORAL, CORAL_DARK, CREAM, FONT_DISPLAY, FONT_KOREAN, G_LIGHT, G_MID, INK, LILAC,
                    MINT, SKY, SUN, SUN_DARK, TEAL, TEAL_DARK, WHITE, WOOD, doc, text)

OUT = 6  # outline width

# The images whose words change with the language keep the English name the game loads; each language after
# English adds its code before ".png" (VLX_popup_title_pause.png, VLX_popup_title_pause_ko.png).
WORDS = {
    "en": {"clear": "CLEAR!", "pause": "PAUSE", "rate_us": "RATE US", "go": "GO!", "boost": "BOOST", "free": "FREE",
           "soon": ("MORE STAGES", "COMING SOON!")},
    "ko": {"clear": "클리어!", "pause": "일시 정지", "rate_us": "평가하기", "go": "좋아요!", "boost": "부스트",
           "free": "무료", "soon": ("새로운 스테이지가", "곧 찾아옵니다!")},
}
# English in League Spartan Black; Korean in NanumSquareRound Bold (shipped as fonts/Rounded-Hangul.ttf, the
# face of the game's own Korean labels), thickened by 3.5 % of its size to stand beside the heavy capitals.
FACES = {"en": (FONT_DISPLAY, "900", 0), "ko": (FONT_KOREAN, "700", 0.035)}
# Font sizes per language: Hangul syllables are wider and taller than capitals, so some Korean words are set a
# little smaller to keep the same margins inside the shapes.
SIZES = {
    "en": {"clear": 124, "ribbon": 52, "go": 52, "free": 44, "soon": 58},
    "ko": {"clear": 106, "ribbon": 48, "go": 46, "free": 48, "soon": 54},
}


def language_name(name, lang):
    return name if lang == "en" else name.replace(".png", "_%s.png" % lang)


def words_text(lang, x, y, s, size, fill, stroke=None, sw=0):
    family, weight, bold = FACES[lang]
    return text(x, y, s, size, fill, family=family, weight=weight, stroke=stroke, sw=sw, bold=size * bold)


def pill(w, h, fill, dark, inner="", r=None, lip=10):
    r = h / 2.0 - lip / 2.0 if r is None else r
    bh = h - lip - OUT
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%d"/>'
            % (OUT / 2, OUT / 2 + lip, w - OUT, bh, r, dark, INK, OUT)
            + '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%d"/>'
            % (OUT / 2, OUT / 2, w - OUT, bh, r, fill, INK, OUT)
            + '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" opacity="0.35"/>'
            % (r * 0.6 + OUT, OUT + 6, w - 2 * r * 0.6 - 2 * OUT, bh * 0.22, bh * 0.11, WHITE)
            + '<g transform="translate(%g %g)">%s</g>' % (w / 2.0, (OUT + bh) / 2.0 + 1, inner))


def disc(d, fill, dark, inner=""):
    return pill(d, d + 8, fill, dark, inner, r=(d - OUT) / 2.0 - 0.01, lip=8)


def panel(w, h, fill=CREAM, border=TEAL, inner_fill=None):
    out = ('<rect x="%g" y="%g" width="%g" height="%g" rx="44" fill="%s" stroke="%s" stroke-width="%d"/>'
           % (OUT / 2, OUT / 2 + 12, w - OUT, h - OUT - 12, TEAL_DARK if border == TEAL else border, INK, OUT)
           + '<rect x="%g" y="%g" width="%g" height="%g" rx="44" fill="%s" stroke="%s" stroke-width="%d"/>'
           % (OUT / 2, OUT / 2, w - OUT, h - OUT - 12, border, INK, OUT)
           + '<rect x="22" y="22" width="%g" height="%g" rx="30" fill="%s" stroke="%s" stroke-width="5"/>'
           % (w - 44, h - 56, inner_fill or fill, INK))
    for x in (44, w - 44):  # little rivets
        out += '<circle cx="%g" cy="%g" r="5" fill="%s"/>' % (x, h - 24, CREAM)
    return out


def ribbon(w, h, label, fill=CORAL, dark=CORAL_DARK, lang="en", size=None):
    size = size or h * 0.5
    return ('<path d="M 6 %g L 40 %g L 40 %g L 6 %g L 22 %g Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            % (h * 0.3, h * 0.3, h * 0.9, h * 0.9, h * 0.6, dark, INK)
            + '<path d="M %g %g L %g %g L %g %g L %g %g L %g %g Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            % (w - 6, h * 0.3, w - 40, h * 0.3, w - 40, h * 0.9, w - 6, h * 0.9, w - 22, h * 0.6, dark, INK)
            + '<rect x="28" y="6" width="%g" height="%g" rx="16" fill="%s" stroke="%s" stroke-width="6"/>' % (w - 56, h * 0.76, fill, INK)
            + words_text(lang, w / 2.0, h * 0.44, label, size, WHITE, stroke=INK, sw=7))


# ---------------------------------------------------------------- icons (centred on 0,0)
def ic_gear(r=30, fill=WHITE):
    teeth = "".join('<rect x="-9" y="%g" width="18" height="18" rx="4" fill="%s" stroke="%s" stroke-width="5" transform="rotate(%d)"/>'
                    % (-r - 10, fill, INK, a) for a in range(0, 360, 45))
    return teeth + '<circle r="%g" fill="%s" stroke="%s" stroke-width="5"/><circle r="%g" fill="%s" stroke="%s" stroke-width="5"/>' % (
        r, fill, INK, r * 0.38, G_MID, INK)


def ic_speaker(on=True, s=1.0):
    out = ('<path d="M -30 -12 L -14 -12 L 6 -30 L 6 30 L -14 12 L -30 12 Z" fill="%s" stroke="%s" stroke-width="5" '
           'stroke-linejoin="round"/>' % (WHITE if on else G_LIGHT, INK))
    if on:
        out += ''.join('<path d="M %d -%d Q %d 0 %d %d" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
                       % (16 + k * 12, 12 + k * 8, 26 + k * 14, 16 + k * 12, 12 + k * 8, INK) for k in range(2))
    else:
        out += ('<path d="M 16 -14 L 40 14 M 40 -14 L 16 14" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % INK)
    return '<g transform="scale(%g)">%s</g>' % (s, out)


def ic_note(on=True, s=1.0):
    out = ('<path d="M -14 22 L -14 -24 L 26 -32 L 26 14" fill="none" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
           '<ellipse cx="-22" cy="22" rx="12" ry="9" fill="%s" stroke="%s" stroke-width="5"/>'
           '<ellipse cx="18" cy="14" rx="12" ry="9" fill="%s" stroke="%s" stroke-width="5"/>'
           % (INK, WHITE if on else G_LIGHT, INK, WHITE if on else G_LIGHT, INK))
    if not on:
        out += '<path d="M -34 -34 L 36 36" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % INK
    return '<g transform="scale(%g)">%s</g>' % (s, out)


def ic_arrow(s=1.0):
    return ('<g transform="scale(%g)"><path d="M -30 -12 L 4 -12 L 4 -30 L 34 0 L 4 30 L 4 12 L -30 12 Z" fill="%s" '
            'stroke="%s" stroke-width="6" stroke-linejoin="round"/></g>' % (s, WHITE, INK))


def ic_retry(s=1.0):
    return ('<g transform="scale(%g)"><path d="M 24 -14 A 28 28 0 1 0 28 10" fill="none" stroke="%s" stroke-width="18" '
            'stroke-linecap="round"/><path d="M 24 -14 A 28 28 0 1 0 28 10" fill="none" stroke="%s" stroke-width="8" '
            'stroke-linecap="round"/><path d="M 10 -26 L 38 -30 L 32 -2 Z" fill="%s" stroke="%s" stroke-width="5" '
            'stroke-linejoin="round"/></g>' % (s, INK, WHITE, WHITE, INK))


def ic_video(s=1.0):
    return ('<g transform="scale(%g)"><rect x="-34" y="-20" width="46" height="40" rx="8" fill="%s" stroke="%s" '
            'stroke-width="5"/><path d="M 14 -6 L 34 -18 L 34 18 L 14 6 Z" fill="%s" stroke="%s" stroke-width="5" '
            'stroke-linejoin="round"/><path d="M -18 -9 L -2 0 L -18 9 Z" fill="%s"/></g>' % (s, WHITE, INK, WHITE, INK, CORAL))


def ic_home(s=1.0):
    return ('<g transform="scale(%g)"><path d="M -32 0 L 0 -30 L 32 0 L 22 0 L 22 28 L -22 28 L -22 0 Z" fill="%s" '
            'stroke="%s" stroke-width="6" stroke-linejoin="round"/><rect x="-8" y="8" width="16" height="20" fill="%s" '
            'stroke="%s" stroke-width="4"/></g>' % (s, WHITE, INK, SUN, INK))


def ic_question(s=1.0):
    return ('<g transform="scale(%g)"><path d="M -16 -12 Q -16 -32 2 -32 Q 20 -32 20 -16 Q 20 -4 6 2 Q 0 6 0 14" fill="none" '
            'stroke="%s" stroke-width="18" stroke-linecap="round"/><path d="M -16 -12 Q -16 -32 2 -32 Q 20 -32 20 -16 Q 20 -4 '
            '6 2 Q 0 6 0 14" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/><circle cx="0" cy="30" r="8" '
            'fill="%s" stroke="%s" stroke-width="4"/></g>' % (s, INK, WHITE, WHITE, INK))


def ic_back(s=1.0):
    return ('<g transform="scale(%g)"><path d="M 30 -12 L -4 -12 L -4 -30 L -34 0 L -4 30 L -4 12 L 30 12 Z" fill="%s" '
            'stroke="%s" stroke-width="6" stroke-linejoin="round"/></g>' % (s, WHITE, INK))


def ic_cross(s=1.0):
    arm = "M -20 -28 L 0 -8 L 20 -28 L 28 -20 L 8 0 L 28 20 L 20 28 L 0 8 L -20 28 L -28 20 L -8 0 L -28 -20 Z"
    return ('<g transform="scale(%g)"><path d="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/></g>'
            % (s, arm, WHITE, INK))


def ic_shield(s=1.0):
    return ('<g transform="scale(%g)"><path d="M 0 -34 L 28 -24 L 28 2 Q 28 24 0 36 Q -28 24 -28 2 L -28 -24 Z" fill="%s" '
            'stroke="%s" stroke-width="6" stroke-linejoin="round"/><path d="M -12 0 L -3 10 L 14 -10" fill="none" '
            'stroke="%s" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/></g>' % (s, MINT, INK, INK))


def ic_star(r=30, fill=SUN):
    import math
    p = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + math.pi * i / 5
        p.append("%.1f,%.1f" % (rr * math.cos(a), rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (" ".join(p), fill, INK)


# ---------------------------------------------------------------- clippers
def clipper_vertical(w=210, h=420):
    # cutting edge at the top centre
    return doc(w, h, (
        '<rect x="30" y="8" width="150" height="34" rx="6" fill="%s" stroke="%s" stroke-width="6"/>' % (G_LIGHT, INK)
        + "".join('<rect x="%d" y="4" width="8" height="18" fill="%s"/>' % (x, INK) for x in range(40, 172, 16))
        + '<path d="M 24 40 L 186 40 L 176 120 L 34 120 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % ("#9aa5b1", INK)
        + '<path d="M 34 118 Q 24 260 50 400 Q 105 420 160 400 Q 186 260 176 118 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (TEAL, INK)
        + '<path d="M 58 140 Q 52 260 70 380" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" opacity="0.45"/>' % WHITE
        + '<rect x="86" y="180" width="38" height="70" rx="19" fill="%s" stroke="%s" stroke-width="5"/>' % (CREAM, INK)
        + '<rect x="94" y="188" width="22" height="30" rx="11" fill="%s" stroke="%s" stroke-width="4"/>' % (CORAL, INK)
        + "".join('<rect x="72" y="%d" width="66" height="7" rx="3" fill="%s"/>' % (y, TEAL_DARK) for y in (290, 310, 330))))


def clipper_horizontal(w=220, h=110):
    # lies on its side, blade to the left; drawn on a 460 x 230 grid and scaled down to w x h, small enough
    # to rest right of the title's caption. The outlines are set in screen pixels, so they stay bold instead
    # of thinning with the shape.
    s = min(w / 460.0, h / 230.0)
    line, switch, knob = 4.0 / s, 3.0 / s, 2.5 / s  # outline widths in grid units: 4, 3 and 2.5 px on screen
    return doc(w, h, '<g transform="scale(%g)">%s</g>' % (s, (
        '<rect x="8" y="40" width="40" height="150" rx="6" fill="%s" stroke="%s" stroke-width="%g"/>' % (G_LIGHT, INK, line)
        + "".join('<rect x="4" y="%d" width="18" height="8" fill="%s"/>' % (y, INK) for y in range(50, 182, 16))
        + '<path d="M 46 30 L 130 42 L 130 188 L 46 200 Z" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % ("#9aa5b1", INK, line)
        + '<path d="M 128 42 Q 300 20 440 60 Q 456 115 440 170 Q 300 210 128 188 Z" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>' % (TEAL, INK, line)
        + '<path d="M 150 66 Q 300 48 420 80" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round" opacity="0.45"/>' % WHITE
        + '<rect x="210" y="96" width="90" height="40" rx="20" fill="%s" stroke="%s" stroke-width="%g"/>' % (CREAM, INK, switch)
        + '<rect x="250" y="103" width="40" height="26" rx="13" fill="%s" stroke="%s" stroke-width="%g"/>' % (CORAL, INK, knob)
        + "".join('<rect x="%d" y="86" width="7" height="60" rx="3" fill="%s"/>' % (x, TEAL_DARK) for x in (340, 360, 380)))))


# ---------------------------------------------------------------- clock and gauge
def clock_bg(d=150):
    # The game centres the clock 79 points above the window's bottom edge, so the bezel and its lip stay
    # well inside the canvas (8 px to spare) instead of running into the edge.
    c = d / 2.0
    r = c - 14
    ticks = "".join('<rect x="%g" y="%g" width="6" height="12" rx="3" fill="%s" transform="rotate(%d %g %g)"/>'
                    % (c - 3, c - r + 10, INK, a, c, c) for a in range(0, 360, 30))
    return doc(d, d, '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="6"/>' % (c, c + 4, r, CORAL_DARK, INK)
               + '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="6"/>' % (c, c, r, CORAL, INK)
               + '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="4"/>' % (c, c, r - 6, CREAM, INK)
               + ticks + '<rect x="%g" y="%g" width="30" height="16" rx="6" fill="%s" stroke="%s" stroke-width="5"/>'
               % (c - 15, c - r - 14, SUN, INK))


def clock_fill(d=104):
    c = d / 2.0
    return doc(d, d, '<circle cx="%g" cy="%g" r="%g" fill="%s" opacity="0.85"/>' % (c, c, c - 1, SKY))


def clock_dot(d=26):
    return doc(d, d, '<circle cx="13" cy="13" r="10" fill="%s" stroke="%s" stroke-width="4"/>' % (BERRY, INK))


def clock_hand(w=14, h=50):
    return doc(w, h, '<rect x="2" y="2" width="10" height="%g" rx="5" fill="%s" stroke="%s" stroke-width="3"/>' % (h - 4, BERRY, INK))


def gauge_bg(w=490, h=84):
    # the stage numbers are drawn at the centre -/+ 190, on the two badges
    out = ('<rect x="3" y="14" width="%d" height="58" rx="29" fill="%s" stroke="%s" stroke-width="6"/>' % (w - 6, TEAL_DARK, INK)
           + '<rect x="3" y="8" width="%d" height="58" rx="29" fill="%s" stroke="%s" stroke-width="6"/>' % (w - 6, TEAL, INK)
           + '<rect x="%g" y="24" width="320" height="28" rx="14" fill="%s" stroke="%s" stroke-width="5"/>' % (w / 2.0 - 160, "#1f6e69", INK))
    for x in (w / 2.0 - 190, w / 2.0 + 190):
        out += '<circle cx="%g" cy="%d" r="38" fill="%s" stroke="%s" stroke-width="6"/>' % (x, 42, WHITE, INK)
    return doc(w, h, out)


def gauge_fill(w=316, h=24):
    return doc(w, h, '<rect x="0" y="0" width="%d" height="%d" rx="12" fill="%s"/>' % (w, h, SUN)
               + '<rect x="8" y="4" width="%d" height="6" rx="3" fill="%s" opacity="0.6"/>' % (w - 16, WHITE))


def jobs(assets):
    J = []

    def add(folder, name, w, h, body, defs=""):
        J.append((doc(w, h, body, defs) if not body.startswith("<svg") else body,
                  os.path.join(assets, folder, name), w, h, False))

    g, m, c, e, s, u = "images/game", "images/main", "images/common", "images/exit", "images/setting", "images/update"
    add(g, "tress_btn_setting.png", 96, 104, disc(96, LILAC, "#8b6cc0", ic_gear(20)))
    add(g, "tress_baricang.png", 210, 420, clipper_vertical())
    add(m, "tress_baricang_main.png", 220, 110, clipper_horizontal())
    add(g, "tress_clock_bg.png", 150, 150, clock_bg())
    add(g, "tress_clock.png", 104, 104, clock_fill())
    add(g, "tress_clock_dot.png", 26, 26, clock_dot())
    add(g, "tress_clock_hand.png", 14, 50, clock_hand())
    add(g, "tress_stage_gage_bg.png", 490, 84, gauge_bg())
    add(g, "tress_stage_gage.png", 316, 24, gauge_fill())
    add(g, "tress_btn_next.png", 280, 128, pill(280, 128, TEAL, TEAL_DARK, ic_arrow(1.3)))
    add(g, "tress_btn_retry.png", 280, 128, pill(280, 128, CORAL, CORAL_DARK, ic_retry(1.2)))
    add(g, "tress_btn_skip.png", 170, 128, pill(170, 128, SUN, SUN_DARK, ic_video(1.1)))
    add(g, "clear_btn_next_stage.png", 260, 112, pill(260, 112, TEAL, TEAL_DARK, ic_arrow(1.1)))
    add(g, "VLX_popup_bg_pause.png", 600, 560, panel(600, 560))
    add(g, "VLX_popup_bg_rate_us.png", 600, 620, panel(600, 620, border=LILAC, inner_fill="#6e5a9a"))
    add(g, "VLX_popup_bg_boost.png", 600, 580, panel(600, 580, border=CORAL, inner_fill="#5b3f86"))
    # the images whose words change with the language: one of each per language, the same size and layout
    for lang in WORDS:
        words, size = WORDS[lang], SIZES[lang]
        named = lambda name: language_name(name, lang)
        add(g, named("clear_text_clear.png"), 540, 170,
            ic_star(26).replace("<polygon", '<polygon transform="translate(40 40)"')
            + ic_star(20).replace("<polygon", '<polygon transform="translate(505 130)"')
            + words_text(lang, 270, 88, words["clear"], size["clear"], SUN, stroke=INK, sw=16))
        add(g, named("VLX_popup_title_pause.png"), 400, 104,
            ribbon(400, 104, words["pause"], lang=lang, size=size["ribbon"]))
        add(g, named("VLX_popup_title_rate_us.png"), 420, 104,
            ribbon(420, 104, words["rate_us"], fill=SUN, dark=SUN_DARK, lang=lang, size=size["ribbon"]))
        add(g, named("btn_go.png"), 240, 108,
            pill(240, 108, TEAL, TEAL_DARK, words_text(lang, 0, -2, words["go"], size["go"], WHITE, stroke=INK, sw=7)))
        add(g, named("VLX_popup_title_boost.png"), 400, 104,
            ribbon(400, 104, words["boost"], fill=TEAL, dark=TEAL_DARK, lang=lang, size=size["ribbon"]))
        add(g, named("btn_boost.png"), 300, 112,
            pill(300, 112, SUN, SUN_DARK, '<g transform="translate(-60 0)">%s</g>%s'
                 % (ic_video(0.9), words_text(lang, 40, -2, words["free"], size["free"], WHITE, stroke=INK, sw=7))))
        add(u, named("tress_update_bg.png"), 600, 620, update_picture(lang, words["soon"], size["soon"]))
    for k, sway in ((1, -6), (2, 6)):
        add(g, "balloon_boost%d.png" % k, 150, 220,
            '<path d="M 75 150 Q %d 185 75 216" fill="none" stroke="%s" stroke-width="4"/>' % (75 + sway * 3, INK)
            + '<g transform="rotate(%d 75 80)"><ellipse cx="75" cy="78" rx="62" ry="72" fill="%s" stroke="%s" stroke-width="6"/>'
              '<path d="M 66 148 L 84 148 L 75 160 Z" fill="%s" stroke="%s" stroke-width="4"/>'
              '<ellipse cx="52" cy="50" rx="14" ry="22" fill="%s" opacity="0.5"/>'
              '<rect x="50" y="62" width="50" height="40" rx="6" fill="%s" stroke="%s" stroke-width="5"/>'
              '<rect x="70" y="62" width="10" height="40" fill="%s"/><rect x="46" y="56" width="58" height="14" rx="4" fill="%s" stroke="%s" stroke-width="4"/></g>'
            % (sway, CORAL if k == 1 else "#ff9d80", INK, CORAL_DARK, INK, WHITE, SUN, INK, BERRY, SUN, INK))
    # title screen
    for lang, title, tap, tsize, psize in (("en", "Tressmoor", "TAP TO START", 108, 58),
                                           ("ko", "트레스무어", "터치해서 시작", 104, 54)):
        add(m, "tress_title_%s.png" % lang, 660, 300,
            '<rect x="40" y="40" width="580" height="200" rx="90" fill="%s" stroke="%s" stroke-width="8"/>' % (CREAM, INK)
            + '<rect x="40" y="26" width="580" height="200" rx="90" fill="%s" stroke="%s" stroke-width="8"/>' % (WHITE, INK)
            + words_text(lang, 330, 126, title, tsize, CORAL, stroke=INK, sw=14)
            + '<g transform="translate(560 48) rotate(20)">%s</g>' % ic_star(30)
            + '<g transform="translate(96 214) rotate(-12)">%s</g>' % ic_star(22, MINT)
            + '<g transform="translate(330 262)"><path d="M -120 0 L 120 0" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
              '%s</g>' % (INK, "".join('<rect x="%d" y="-2" width="6" height="20" fill="%s"/>' % (x, INK) for x in range(-110, 115, 20))))
        add(m, "tress_taptostart_%s.png" % lang, 520, 84, words_text(lang, 260, 42, tap, psize, WHITE, stroke=INK, sw=10))
    # common buttons
    add(c, "VLX_btn_effect.png", 140, 148, disc(140, TEAL, TEAL_DARK, ic_speaker(True, 1.1)))
    add(c, "VLX_btn_effect_off.png", 140, 148, disc(140, "#9aa5b1", "#6f7883", ic_speaker(False, 1.1)))
    add(c, "VLX_btn_bgm.png", 140, 148, disc(140, LILAC, "#8b6cc0", ic_note(True, 1.1)))
    add(c, "VLX_btn_bgm_off.png", 140, 148, disc(140, "#9aa5b1", "#6f7883", ic_note(False, 1.1)))
    add(c, "VLX_btn_go_back.png", 104, 112, disc(104, CORAL, CORAL_DARK, ic_back(0.9)))
    add(c, "VLX_btn_home.png", 140, 148, disc(140, SUN, SUN_DARK, ic_home(1.1)))
    add(c, "VLX_btn_how_to_play.png", 140, 148, disc(140, SKY, "#4e9fc0", ic_question(1.1)))
    add(c, "logo_ornvale.png", 460, 160, ornvale_mark(80, 80, 1.0)
        + text(296, 80, "ORNVALE", 64, WHITE, stroke=INK, sw=12, wordmark=True))
    for k, (bg, prop) in enumerate(((TEAL, "laptop"), (CORAL, "pencil"), (LILAC, "brush")), start=1):
        # 140 pt: the credits put the role label 89 pt below the icon's centre
        J.append((doc(140, 140, '<g transform="scale(%g)">%s</g>' % (140 / 180.0, member_icon(bg, prop))),
                  os.path.join(assets, c, "member_%02d.png" % k), 140, 140, False))
    # exit alert
    add(e, "tress_exit_bg.png", 580, 420, panel(580, 420, border=CORAL))
    for lang, title, yes, nope in (("en", "QUIT THE GAME?", "YES", "NOPE"), ("ko", "게임을 종료할까요?", "네", "아니요")):
        add(e, "tress_exit_title_%s.png" % lang, 480, 90, words_text(lang, 240, 45, title, 50, INK))
        add(e, "tress_exit_btn_yes_%s.png" % lang, 220, 108,
            pill(220, 108, CORAL, CORAL_DARK, words_text(lang, 0, -2, yes, 46, WHITE, stroke=INK, sw=7)))
        add(e, "tress_exit_btn_nope_%s.png" % lang, 220, 108,
            pill(220, 108, TEAL, TEAL_DARK, words_text(lang, 0, -2, nope, 46, WHITE, stroke=INK, sw=7)))
    # settings
    add(s, "tress_setting_bg.png", 480, 540, panel(480, 540, border=LILAC)
        + '<g transform="translate(240 430)">%s</g>' % ic_gear(26, CREAM))
    add(s, "tress_setting_btn_effect_on.png", 132, 140, disc(132, TEAL, TEAL_DARK, ic_speaker(True)))
    add(s, "tress_setting_btn_effect_off.png", 132, 140, disc(132, "#9aa5b1", "#6f7883", ic_speaker(False)))
    add(s, "tress_setting_btn_bgm_on.png", 132, 140, disc(132, LILAC, "#8b6cc0", ic_note(True)))
    add(s, "tress_setting_btn_bgm_off.png", 132, 140, disc(132, "#9aa5b1", "#6f7883", ic_note(False)))
    add(s, "tress_setting_btn_ornvale.png", 340, 112, pill(340, 112, SUN, SUN_DARK,
                                                           '<g transform="translate(-112 -2) scale(0.42)">%s</g>%s'
                                                           % (ornvale_mark(0, 0, 1.0), text(36, -2, "ORNVALE", 46, WHITE, stroke=INK, sw=7, wordmark=True))))
    # desktop stand-ins of the Java part: the consent form and the full-screen ads. Their words are laid over
    # these images by the host in the player's language, so the images carry none.
    h = "images/host"
    add(h, "host_consent_panel.png", 640, 600, panel(640, 600, border=TEAL)
        + '<g transform="translate(320 100)">%s</g>' % ic_shield(0.8))
    add(h, "host_ribbon_teal.png", 460, 104, ribbon(460, 104, "", fill=TEAL, dark=TEAL_DARK))
    add(h, "host_ribbon_sun.png", 460, 104, ribbon(460, 104, "", fill=SUN, dark=SUN_DARK))
    add(h, "host_btn_ok.png", 260, 104, pill(260, 104, TEAL, TEAL_DARK))
    add(h, "host_btn_policy.png", 400, 88, pill(400, 88, LILAC, "#8b6cc0", lip=8))
    add(h, "host_ad_panel.png", 600, 540, panel(600, 540, border=SUN, inner_fill="#5b3f86")
        + '<g transform="translate(300 150)">%s</g>' % ic_video(1.6))
    add(h, "host_ad_close.png", 80, 88, disc(80, CORAL, CORAL_DARK, ic_cross(0.62)))
    # particles are drawn as squares, so the strand lies diagonally in a square texture
    J.append((doc(32, 32, '<path d="M 6 27 Q 10 8 27 5" fill="none" stroke="%s" stroke-width="4.5" stroke-linecap="round"/>'
                  '<path d="M 9 26 Q 13 11 26 8" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>'
                  % (WHITE, G_LIGHT)),
              os.path.join(assets, g, "hair_strand.png"), 32, 32, False))
    return J


def ornvale_mark(cx, cy, s):
    # a leaf inside a ring: the publisher's emblem
    return ('<g transform="translate(%g %g) scale(%g)"><circle r="62" fill="%s" stroke="%s" stroke-width="8"/>'
            '<path d="M -30 32 Q -36 -30 34 -36 Q 38 28 -30 32 Z" fill="%s" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M -24 26 Q 0 0 24 -26" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/></g>'
            % (cx, cy, s, TEAL, INK, MINT, INK, INK))


def member_icon(bg, prop):
    out = ('<circle cx="90" cy="90" r="84" fill="%s" stroke="%s" stroke-width="6"/>' % (bg, INK)
           + '<clipPath id="mc"><circle cx="90" cy="90" r="81"/></clipPath><g clip-path="url(#mc)">'
           + '<ellipse cx="90" cy="190" rx="70" ry="60" fill="%s" stroke="%s" stroke-width="6"/>' % (CREAM, INK)
           + '<circle cx="90" cy="82" r="40" fill="#f6c9a4" stroke="%s" stroke-width="6"/>' % INK
           + '<circle cx="76" cy="82" r="5" fill="%s"/><circle cx="104" cy="82" r="5" fill="%s"/>' % (INK, INK)
           + '<path d="M 78 98 Q 90 108 102 98" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % INK)
    if prop == "laptop":
        out += ('<path d="M 50 60 Q 90 20 130 60 Q 110 44 90 46 Q 70 44 50 60 Z" fill="#3a2c2c" stroke="%s" stroke-width="5"/>' % INK
                + '<rect x="62" y="72" width="24" height="18" rx="6" fill="none" stroke="%s" stroke-width="4"/>'
                  '<rect x="94" y="72" width="24" height="18" rx="6" fill="none" stroke="%s" stroke-width="4"/>' % (INK, INK)
                + '<rect x="50" y="130" width="80" height="46" rx="6" fill="#9aa5b1" stroke="%s" stroke-width="5"/>' % INK)
    elif prop == "pencil":
        out += ('<path d="M 46 70 Q 50 30 90 34 Q 132 30 134 72 Q 120 52 90 52 Q 60 52 46 70 Z" fill="%s" stroke="%s" stroke-width="5"/>' % (SUN_DARK, INK)
                + '<rect x="120" y="110" width="14" height="64" fill="%s" stroke="%s" stroke-width="4" transform="rotate(30 127 142)"/>' % (SUN, INK))
    else:
        out += ('<ellipse cx="86" cy="46" rx="46" ry="16" fill="%s" stroke="%s" stroke-width="5"/>' % (BERRY, INK)
                + '<circle cx="88" cy="32" r="7" fill="%s" stroke="%s" stroke-width="3"/>' % (BERRY, INK)
                + '<path d="M 40 160 L 70 120" stroke="%s" stroke-width="8" stroke-linecap="round"/><circle cx="72" cy="117" r="8" fill="%s" stroke="%s" stroke-width="3"/>' % (WOOD, CORAL, INK))
    return out + "</g>"


def update_picture(lang, caption, size):
    out = panel(600, 620, border=SKY, inner_fill=CREAM)
    # a salon chair waiting for the next customers, with sparkles; the caption keeps clear of the panel's edge
    out += ('<rect x="180" y="250" width="240" height="40" rx="14" fill="%s" stroke="%s" stroke-width="6"/>' % (CORAL, INK)
            + '<rect x="200" y="100" width="200" height="160" rx="40" fill="%s" stroke="%s" stroke-width="6"/>' % (CORAL, INK)
            + '<rect x="286" y="290" width="28" height="90" fill="#9aa5b1" stroke="%s" stroke-width="6"/>' % INK
            + '<rect x="210" y="376" width="180" height="26" rx="13" fill="#9aa5b1" stroke="%s" stroke-width="6"/>' % INK
            + '<g transform="translate(470 110) rotate(15)">%s</g>' % ic_star(34)
            + '<g transform="translate(120 190) rotate(-10)">%s</g>' % ic_star(26, MINT)
            + words_text(lang, 300, 456, caption[0], size, TEAL, stroke=INK, sw=10)
            + words_text(lang, 300, 522, caption[1], size, CORAL, stroke=INK, sw=10))
    return out
