"""Copies the shipped fonts from Debian's font packages, each with its licence."""
import os
import shutil

FONTS = [
    # (file in assets/fonts, source file, package whose copyright file is the licence)
    ("Roboto-Black.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf", "fonts-roboto-unhinted"),
    ("Commodore.ttf", "/usr/share/fonts/truetype/sixtyfour/C-64-Regular.ttf", "fonts-sixtyfour"),
    ("Sabo-Filled.otf", "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf", "fonts-league-spartan"),
    ("Rounded-Hangul.ttf", "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf", "fonts-nanum"),
]


LICENSES_MD = """# Fonts shipped with the game

Each font comes unchanged from a Debian font package; its licence (the
package's copyright file) lies beside it as `<file>.LICENSE`.

| File | Font | Use | Debian package | Licence |
|---|---|---|---|---|
| Roboto-Black.ttf | Roboto Black (Google) | stage numbers on the progress gauge, stage-clear number | fonts-roboto-unhinted | Apache 2.0 |
| Commodore.ttf | C-64 from the Homecomputer Fonts project (Jens Kutilek; Debian calls it Sixtyfour): a chunky retro home-computer display font | credits, review and loading-bar texts in English | fonts-sixtyfour | SIL OFL 1.1 |
| Sabo-Filled.otf | League Spartan Black (The League of Moveable Type, Micah Rich): a bold, filled geometric display font | the big boost amount | fonts-league-spartan | SIL OFL 1.1 |
| Rounded-Hangul.ttf | NanumSquareRound Bold (NAVER): a rounded sans with Hangul and Latin, the face of the Korean images | the game's own words for a Korean player (credits, review message, loading bar); the words of the desktop consent form and ad screens, English and Korean | fonts-nanum | SIL OFL 1.1 |

The files carry the game's names so the code can refer to them by role; the
fonts inside keep their own names, as the OFL asks of unmodified copies.
`default.ttf` is the engine's default label font and has its own licence file.
"""


def build(assets):
    out = os.path.join(assets, "fonts")
    os.makedirs(out, exist_ok=True)
    for name, src, package in FONTS:
        if not os.path.exists(src):
            print("fonts: %s is missing; install %s (scripts/install-deps.sh --art)" % (src, package))
            continue
        shutil.copyfile(src, os.path.join(out, name))
        with open("/usr/share/doc/%s/copyright" % package, encoding="utf-8") as f:
            licence = f.read()
        # Debian points to its shared copy of the Apache licence; ship the full text.
        apache = "/usr/share/common-licenses/Apache-2.0"
        if "common-licenses/Apache-2.0" in licence and os.path.exists(apache):
            with open(apache, encoding="utf-8") as f:
                licence += "\n\n" + f.read()
        with open(os.path.join(out, name + ".LICENSE"), "w", encoding="utf-8") as f:
            f.write(licence)
    with open(os.path.join(out, "LICENSES.md"), "w", encoding="utf-8") as f:
        f.write(LICENSES_MD)
    print("copied fonts")
