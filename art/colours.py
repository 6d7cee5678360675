"""Colour arithmetic shared by the art and the content validator: relative luminance and contrast ratio (the
WCAG formulas), how a white-and-grey image looks under the game's tint, and the shaved scalp that a cut reveals.

Colours are (r, g, b) tuples of bytes."""

# The contrast the art aims for, a little above what the validator asks, so that the antialiased pixels of a
# redraw do not tip a stage under.
CUT_CONTRAST_AIM = 3.15


def _linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


_LIN = [_linear(v) for v in range(256)]


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * _LIN[r] + 0.7152 * _LIN[g] + 0.0722 * _LIN[b]


def contrast(l1, l2):
    hi, lo = max(l1, l2), min(l1, l2)
    return (hi + 0.05) / (lo + 0.05)


def tinted(rgb, tint):
    """A pixel of a white-and-grey image as the game shows it under a tint (a multiply)."""
    return tuple(int(round(c * t / 255.0)) for c, t in zip(rgb, tint))


def mix(a, b, f):
    """`a` moved the part `f` of the way to `b`."""
    return tuple(int(round(x + (y - x) * f)) for x, y in zip(a, b))


def scaled(rgb, f):
    return tuple(max(0, min(255, int(round(c * f)))) for c in rgb)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def rgb_hex(rgb):
    return "#%02x%02x%02x" % rgb


def hair_range(hair, strand_grey):
    """(darkest, lightest) luminance of the hair's fill under its tint: the strands and the white between them."""
    return luminance(tinted((strand_grey,) * 3, hair)), luminance(hair)


def scalp_colours(hair, skin, strand_grey, aim=CUT_CONTRAST_AIM):
    """(base, stubble) colours of the scalp a cut reveals, standing out from the hair's fill by `aim` : 1.

    A customer whose hair is dark enough for it gets a pale, freshly shaved scalp: the skin lightened just as far as
    needed (never more than half way to white, which would read as a bandage), stubble dots a touch darker but
    still light enough. Dark skin under light hair shows the shaved skin a shade deeper. Everyone else gets a short
    buzz in a deep shade of the hair: the hair's colour warmed by the skin and darkened until it stands out, with
    darker stubble dots."""
    dark_hair, light_hair = hair_range(hair, strand_grey)
    light_needed = aim * (light_hair + 0.05) - 0.05
    for step in range(0, 51):
        base = mix(skin, (255, 255, 255), step / 100.0)
        if luminance(base) >= light_needed + 0.03:
            # The dots sit between the skin and the threshold: visible, never under it.
            stubble = base
            for k in range(1, 40):
                darker = mix(base, hair, k / 100.0)
                if luminance(darker) < light_needed + 0.005:
                    break
                stubble = darker
            return base, stubble
    dark_needed = (dark_hair + 0.05) / aim - 0.05
    skin_shade = scaled(skin, 0.9)
    if luminance(skin_shade) <= dark_needed - 0.004:
        # Dark skin under light hair: the shaved skin itself, a shade deeper.
        return skin_shade, scaled(skin_shade, 0.75)
    shade = mix(hair, skin, 0.35)
    base = shade
    for k in range(100, 0, -1):
        base = scaled(shade, k / 100.0)
        if luminance(base) <= dark_needed - 0.004:
            break
    return base, scaled(base, 0.7)
