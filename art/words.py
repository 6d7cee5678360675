"""The manifest of the images that carry words (art/word-images.json).

build.py hands it every image it renders. An image carries words when its SVG has a <text> element with at
least one letter (a lone "!" or "?" is a sign, the same in every language). Each such image is listed with its
words and their language: "ko" when they contain Hangul, "any" when every one of them is marked as the
publisher's wordmark (shown as it is in every language), "en" otherwise. The game's tests read the manifest to
make sure that every English image with words has its Korean version, so an image cannot gain words without
the tests knowing it.

Images rendered by a partial build replace their own entries; entries of images that are no longer in assets/
are dropped, so the manifest always describes the files that are there.
"""
import html
import json
import os
import re

MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "word-images.json")

_TEXT = re.compile(r"<text\b([^>]*)>(.*?)</text>", re.S)
_TAG = re.compile(r"<[^>]+>")
_HANGUL = re.compile("[\u1100-\u11ff\u3130-\u318f\uac00-\ud7a3]")


def words_of(svg):
    """The words of an SVG in drawing order, each once, with whether it is a wordmark."""
    seen, out = set(), []
    for attributes, content in _TEXT.findall(svg):
        words = html.unescape(_TAG.sub("", content)).strip()
        if not any(c.isalpha() for c in words):
            continue
        wordmark = 'class="wordmark"' in attributes
        if (words, wordmark) not in seen:
            seen.add((words, wordmark))
            out.append((words, wordmark))
    return out


def entry(svg):
    words = words_of(svg)
    if not words:
        return None
    if any(_HANGUL.search(w) for w, _ in words):
        language = "ko"
    elif all(mark for _, mark in words):
        language = "any"
    else:
        language = "en"
    return {"words": [w for w, _ in words], "language": language}


def update(assets, rendered, manifest=MANIFEST):
    """rendered: (svg, output path) of every image this build drew. Returns how many images carry words."""
    images = {}
    try:
        with open(manifest, encoding="utf-8") as f:
            images = {e["image"]: e for e in json.load(f)["images"]}
    except (OSError, ValueError, KeyError, TypeError) as exc:
        if os.path.exists(manifest):
            print("words: %s is unreadable (%s); it is written afresh from this build's images" % (manifest, exc))
    for svg, out in rendered:
        rel = os.path.relpath(out, assets).replace(os.sep, "/")
        e = entry(svg)
        if e:
            images[rel] = dict(image=rel, **e)
        else:
            images.pop(rel, None)
    images = {k: v for k, v in images.items() if os.path.exists(os.path.join(assets, k))}
    # one image a line, so that a change of words reads as a one-line difference
    lines = ",\n  ".join(json.dumps(images[k], ensure_ascii=False) for k in sorted(images))
    with open(manifest, "w", encoding="utf-8") as f:
        f.write('{"about": "Images that carry words, written by art/build.py (see art/words.py)",\n'
                ' "images": [\n  %s\n ]}\n' % lines)
    return len(images)
