"""Cases for art/words.py, the manifest of the images that carry words: what counts as words, how their
language is told, and how a partial build keeps the entries of the images it did not draw."""
import json
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "art"))

import words  # noqa: E402
from svgkit import doc, text  # noqa: E402


class WordsOfAnImage(unittest.TestCase):
    def test_entries(self):
        cases = [
            ("no text", doc(10, 10, '<rect width="4" height="4"/>'), None),
            ("signs only", doc(10, 10, text(0, 0, "!", 20, "#000") + text(0, 0, "?", 20, "#000")), None),
            ("english", doc(10, 10, text(0, 0, "PAUSE", 20, "#000")), {"words": ["PAUSE"], "language": "en"}),
            ("korean", doc(10, 10, text(0, 0, "일시 정지", 20, "#000")), {"words": ["일시 정지"], "language": "ko"}),
            # the thickened face draws the words twice; they are listed once
            ("thickened", doc(10, 10, text(0, 0, "무료", 20, "#fff", stroke="#000", sw=4, bold=2)),
             {"words": ["무료"], "language": "ko"}),
            ("entities", doc(10, 10, text(0, 0, "A &amp; B", 20, "#000")), {"words": ["A & B"], "language": "en"}),
            ("wordmark", doc(10, 10, text(0, 0, "ORNVALE", 20, "#000", wordmark=True)),
             {"words": ["ORNVALE"], "language": "any"}),
            # a wordmark beside ordinary words still needs a Korean version
            ("wordmark and words", doc(10, 10, text(0, 0, "ORNVALE", 20, "#000", wordmark=True)
                                       + text(0, 0, "MORE GAMES", 20, "#000")),
             {"words": ["ORNVALE", "MORE GAMES"], "language": "en"}),
        ]
        for name, svg, expected in cases:
            with self.subTest(name):
                self.assertEqual(words.entry(svg), expected)


class Manifest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.assets = os.path.join(self.tmp.name, "assets")
        self.manifest = os.path.join(self.tmp.name, "word-images.json")
        os.makedirs(os.path.join(self.assets, "images"))

    def tearDown(self):
        self.tmp.cleanup()

    def draw(self, name, words_drawn):
        path = os.path.join(self.assets, "images", name)
        open(path, "wb").close()
        return doc(10, 10, "".join(text(0, 0, w, 20, "#000") for w in words_drawn)), path

    def images(self):
        with open(self.manifest, encoding="utf-8") as f:
            return {e["image"]: e["words"] for e in json.load(f)["images"]}

    def test_a_partial_build_replaces_only_its_own_entries(self):
        words.update(self.assets, [self.draw("a.png", ["A"]), self.draw("b.png", ["B"]),
                                   self.draw("c.png", [])], self.manifest)
        self.assertEqual(self.images(), {"images/a.png": ["A"], "images/b.png": ["B"]})
        # a redrawn without words, b not drawn this time, c now with words
        words.update(self.assets, [self.draw("a.png", []), self.draw("c.png", ["C"])], self.manifest)
        self.assertEqual(self.images(), {"images/b.png": ["B"], "images/c.png": ["C"]})

    def test_images_gone_from_the_assets_leave_the_manifest(self):
        words.update(self.assets, [self.draw("a.png", ["A"]), self.draw("b.png", ["B"])], self.manifest)
        os.unlink(os.path.join(self.assets, "images", "b.png"))
        words.update(self.assets, [], self.manifest)
        self.assertEqual(self.images(), {"images/a.png": ["A"]})

    def test_a_damaged_manifest_is_written_afresh(self):
        with open(self.manifest, "w", encoding="utf-8") as f:
            f.write('{"images": [{"image": ')
        self.assertEqual(words.update(self.assets, [self.draw("a.png", ["A"])], self.manifest), 1)
        self.assertEqual(self.images(), {"images/a.png": ["A"]})


if __name__ == "__main__":
    unittest.main()
