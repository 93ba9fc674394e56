"""Checks of the generated Nirvel face.

Environment: NIRVEL_FONT (the face from the build), NIRVEL_SOURCE_FONT,
NIRVEL_HB_SHAPE, NIRVEL_MAP.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import build_nirvel  # noqa: E402
import nirvel_layout  # noqa: E402
import nirvel_keymap  # noqa: E402

FONT = os.environ.get("NIRVEL_FONT", "")
SOURCE = os.environ.get("NIRVEL_SOURCE_FONT",
                        "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf")
HB_SHAPE = os.environ.get("NIRVEL_HB_SHAPE", "hb-shape")
MAP = os.environ.get("NIRVEL_MAP", nirvel_keymap.DEFAULT_MAP)

LESSONS = os.environ.get("NIRVEL_LESSON_SOURCES")
DICTIONARY = os.environ.get("NIRVEL_DICTIONARY")

CODES = range(33, 127)


def _flatten(font, name, x, y, out):
    g = font["glyf"][name]
    if g.isComposite() and name.startswith(("nirvel.",) + build_nirvel.GLYPH_PREFIXES):
        for c in g.components:
            _flatten(font, c.glyphName, x + c.x, y + c.y, out)
    else:
        out.append((name, x, y))


def drawn(font_path, text, options, source=False):
    """(source glyph, x, y) of every glyph of a shaped run, composites taken apart, and its width."""
    res = subprocess.run([HB_SHAPE, "--font-size=upem", "--output-format=json", *options,
                          font_path, "--", text], capture_output=True, text=True, check=True)
    font = None if source else TTFont(font_path)
    out, x = [], 0
    for g in json.loads(res.stdout):
        if source:
            if not g["g"].startswith("dummymark"):
                out.append((g["g"], x + g["dx"], g["dy"]))
        else:
            _flatten(font, g["g"], x + g["dx"], g["dy"], out)
        x += g["ax"]
    return out, x


def same(a, b, tol=12):
    if abs(a[1] - b[1]) > tol or len(a[0]) != len(b[0]):
        return False
    return all(na == nb and abs(xa - xb) <= tol and abs(ya - yb) <= tol
               for (na, xa, ya), (nb, xb, yb) in zip(sorted(a[0]), sorted(b[0])))


def ink(font, glyph):
    pen = BoundsPen(font.getGlyphSet())
    font.getGlyphSet()[glyph].draw(pen)
    return pen.bounds


def shaped_box(font_path, text, options=()):
    """Union of the inked glyph boxes of a shaped run, and its advance, in font units."""
    res = subprocess.run([HB_SHAPE, "--font-size=upem", "--show-extents", "--no-glyph-names",
                          "--output-format=json", *options, font_path, "--", text],
                         capture_output=True, text=True, check=True)
    x = 0
    box = None
    for g in json.loads(res.stdout):
        if g["w"] and g["h"]:
            x0 = x + g["dx"] + g["xb"]
            top = g["dy"] + g["yb"]
            b = (x0, top + g["h"], x0 + g["w"], top)
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]),
                                         max(box[2], b[2]), max(box[3], b[3]))
        x += g["ax"]
    return box, x


@unittest.skipUnless(FONT and os.path.exists(FONT), "NIRVEL_FONT is not a built face")
class BuiltFace(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.font = TTFont(FONT)
        cls.codes, _ = nirvel_keymap.read_keymap(MAP)

    def test_every_code_is_in_every_cmap(self):
        subtables = {(t.platformID, t.platEncID): t for t in self.font["cmap"].tables}
        self.assertEqual(set(subtables), {(0, 3), (1, 0), (3, 1)})
        for key, t in subtables.items():
            with self.subTest(cmap=key):
                self.assertEqual(set(t.cmap), set(range(32, 127)))
                self.assertNotIn(".notdef", t.cmap.values())

    def test_every_code_draws_ink(self):
        cmap = self.font.getBestCmap()
        self.assertIsNone(ink(self.font, cmap[32]), "the space draws nothing")
        for code in CODES:
            with self.subTest(code=code, text=self.codes[code].text):
                b = ink(self.font, cmap[code])
                self.assertIsNotNone(b)
                self.assertGreater(b[2] - b[0], 20)
                self.assertGreater(b[3] - b[1], 20)

    def test_marks_have_no_advance_and_sit_on_the_glyph_before(self):
        cmap = self.font.getBestCmap()
        hmtx = self.font["hmtx"]
        by_text = {e.text: c for c, e in self.codes.items() if e.kind == "base"}
        for code, e in self.codes.items():
            adv = hmtx[cmap[code]][0]
            with self.subTest(code=code, text=e.text):
                if e.kind != "mark":
                    self.assertGreater(adv, 0)
                    continue
                self.assertEqual(adv, 0)
                carrier = cmap[by_text[e.context]]
                cx0, _, cx1, _ = ink(self.font, carrier)
                mx0, _, mx1, _ = ink(self.font, cmap[code])
                shift = hmtx[carrier][0]
                centre = shift + (mx0 + mx1) / 2
                self.assertTrue(cx0 < centre < cx1,
                                f"mark centre {centre} outside its carrier {cx0}..{cx1}")

    def test_codes_draw_what_the_source_font_draws(self):
        # Independent of the generator: HarfBuzz reads the built face as a renderer
        # would, and the ink must match the shaped Unicode text in the source font.
        by_text = {e.text: c for c, e in self.codes.items() if e.kind == "base"}
        for code, e in sorted(self.codes.items()):
            if "<glyph:" in e.shape:
                continue
            run = (e.shape or e.text)
            data = chr(code)
            if e.context:
                carrier = chr(by_text[e.context])
                data = data + carrier if e.kind == "prebase" else carrier + data
            with self.subTest(code=code, text=e.text):
                want, want_adv = shaped_box(SOURCE, run, ["--script=deva", "--language=und",
                                                          *e.options.split()])
                got, got_adv = shaped_box(FONT, data)
                dx, dy = e.adjust
                want = (want[0] + dx, want[1] + dy, want[2] + dx, want[3] + dy)
                self.assertEqual(got, want)
                if e.kind != "mark":
                    self.assertEqual(got_adv, want_adv)

    def test_named_nirvel_on_both_platforms(self):
        name = self.font["name"]
        for plat, enc, lang in ((3, 1, 0x409), (1, 0, 0)):
            with self.subTest(platform=plat):
                for nid in (1, 4, 16):
                    self.assertEqual(name.getName(nid, plat, enc, lang).toUnicode(), "Nirvel")
                self.assertEqual(name.getName(6, plat, enc, lang).toUnicode(), "Nirvel-Regular")
                self.assertIn("Modified version", name.getName(0, plat, enc, lang).toUnicode())
        for rec in name.names:
            if rec.nameID in (1, 3, 4, 6, 16):
                self.assertNotIn("Noto", rec.toUnicode())

    def test_layout_is_for_latin_and_default_scripts(self):
        # The program shapes the byte codes as ASCII text, so the rules must sit where a
        # shaper looks for Latin and for punctuation-only runs.
        self.assertIn("GSUB", self.font)
        gsub = self.font["GSUB"].table
        scripts = {r.ScriptTag for r in gsub.ScriptList.ScriptRecord}
        self.assertEqual(scripts, {"DFLT", "latn"})
        self.assertIn("ccmp", {r.FeatureTag for r in gsub.FeatureList.FeatureRecord})
        self.assertNotIn("DSIG", self.font)

    def test_shaped_codes_draw_what_shaping_the_unicode_draws(self):
        # codes as typed, then the Unicode text they stand for ("" where the sign has no letter)
        cases = [
            (r";\lylt", "स्थिति"),
            ("nM'", "लड्डु"),
            ("k|]d", "प्रेम"),
            ("x'G5", "हुन्छ"),
            ("au}Frf", "बगैँचा"),
            ("tkfO{F", "तपाईँ"),
            ("lS", "ङ्कि"),
            ("wd{", "धर्म"),
            # a syllable that starts inside another's first two codes (ि then क्र)
            (";j{lk|o", "सर्वप्रिय"),
            ("5Jls|nJ", "छोक्रिलो"),
        ]
        for codes, text in cases:
            with self.subTest(text=text):
                got = drawn(FONT, codes, ["--features=-kern"])
                want = [drawn(SOURCE, text, ["--script=deva", f"--language={lang}"], source=True)
                        for lang in ("ne", "und")]
                self.assertTrue(any(same(got, w) for w in want), f"{codes}: {got} vs {want}")

    def test_a_word_draws_its_conjuncts_in_one_system(self):
        # a conjunct key stays stacked, as on its key, unless its word has a Nepali form
        cases = [
            ("x\\ofD:n", "ह्याङ्गुल", "ne"),       # a halant pair before the key
            ("6\\ofakTLsf", "ट्याबपट्टीका", "ne"),  # three letters between
            ("/JT/8\\ofd", "रोट्टरड्याम", "ne"),     # the pair after the key
            ("a]lGgD", "बेन्निङ्ग", "ne"),          # a half form key and its letter
            ("H]DHJp", "झेङ्गझोउ", "ne"),            # a letter of its own Nepali form
            ("/D", "रङ्ग", "und"),
            ("kTL", "पट्टी", "und"),
        ]
        for codes, text, lang in cases:
            with self.subTest(text=text):
                got = drawn(FONT, codes, ["--features=-kern"])
                want = drawn(SOURCE, text, ["--script=deva", f"--language={lang}"], source=True)
                self.assertTrue(same(got, want), f"{codes}: {got} vs {want}")
        # the next word is a word of its own
        names = [g for g, _, _ in drawn(FONT, "x\\of ;D", ["--features=-kern"])[0]]
        self.assertIn("ngagadeva", names)

    def test_a_sign_with_no_letter_sits_on_a_dotted_circle(self):
        circle = "uni25CC"
        rows = [
            ("'", True),       # a key label
            (" '", True),      # after a space
            ("l", True),       # short-i with nothing after it
            ("l ", True),
            ("s'", False),     # on its letter
            ("ls", False),
            ("s'F", False),    # a second sign on the same letter
            ("s", False),
        ]
        for codes, want in rows:
            with self.subTest(codes=codes):
                names = [g for g, _, _ in drawn(FONT, codes, ["--features=-kern"])[0]]
                self.assertEqual(circle in names, want, names)


class Generator(unittest.TestCase):
    def build(self, tmp, map_path=MAP, name="Nirvel.ttf", texts=()):
        out = os.path.join(tmp, name)
        build_nirvel.build(map_path, SOURCE, out, HB_SHAPE, texts)
        with open(out, "rb") as f:
            return f.read()

    def test_builds_are_byte_identical(self):
        # with the inputs the build itself gives the generator
        texts = build_nirvel.layout_texts(LESSONS, DICTIONARY)
        with tempfile.TemporaryDirectory() as tmp:
            first = self.build(tmp, name="a.ttf", texts=texts)
            second = self.build(tmp, name="b.ttf", texts=texts)
        self.assertEqual(first, second)
        if FONT and os.path.exists(FONT):
            with open(FONT, "rb") as f:
                self.assertEqual(f.read(), first, "the built face differs from a fresh build")

    def edited_map(self, tmp, code, **fields):
        with open(MAP, encoding="utf-8") as f:
            lines = f.read().split("\n")
        cols = ["code", "key", "unicode", "kind", "shape", "context", "options", "adjust",
                "after", "note"]
        for i, line in enumerate(lines):
            if line.startswith(f"{code}\t"):
                c = line.split("\t") + [""] * 10
                for k, v in fields.items():
                    c[cols.index(k)] = v
                lines[i] = "\t".join(c[:10])
        path = os.path.join(tmp, "map.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        return path

    def test_refuses_bad_shaping(self):
        cases = [
            # a sign shaped on its own gets HarfBuzz's dotted circle
            ("sign without carrier", 39, dict(shape="", context="")),
            # the carrier is ligated with the sign, so it cannot be taken out
            ("carrier ligated", 39, dict(shape="दु", context="द")),
            ("unknown glyph", 124, dict(shape="क<glyph:nosuchglyph>")),
        ]
        for label, code, fields in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as tmp:
                with self.assertRaises(build_nirvel.BuildError):
                    self.build(tmp, self.edited_map(tmp, code, **fields))

    def test_adjust_moves_the_glyph(self):
        with tempfile.TemporaryDirectory() as tmp:
            self.build(tmp, self.edited_map(tmp, 39, adjust="30,-40"), "moved.ttf")
            self.build(tmp, MAP, "plain.ttf")
            moved = TTFont(os.path.join(tmp, "moved.ttf"))
            plain = TTFont(os.path.join(tmp, "plain.ttf"))
            a = ink(moved, moved.getBestCmap()[39])
            b = ink(plain, plain.getBestCmap()[39])
        self.assertEqual((a[0] - b[0], a[1] - b[1]), (30, -40))


class Dispatch(unittest.TestCase):
    """Rules split into a lookup per kind draw the same only if no two kinds meet at one place."""

    def rule(self, back, marked, ahead):
        sets = [frozenset(x.split()) for x in back], [(frozenset(x.split()), None) for x in marked], \
            [frozenset(x.split()) for x in ahead]
        return nirvel_layout._Rule(*sets)

    def test_kinds_that_can_meet_are_refused(self):
        cases = [
            # (kind a, kind b, can they meet)
            ((["k"], ["h", "s"]), (["k"], ["h", "m"]), False),   # apart at the last place
            ((["k"], ["h", "s"]), (["k t"], ["h", "s m"]), True),
            ((["k"], ["h"]), (["k"], ["h", "s"]), True),         # one is a start of the other
            ((["k"], ["h"], ["q"]), (["k"], ["h"], ["p"]), False),  # apart behind
        ]
        for a, b, meet in cases:
            a_back, b_back = (a[2] if len(a) > 2 else []), (b[2] if len(b) > 2 else [])
            ra = self.rule(a_back, a[0], a[1])
            rb = self.rule(b_back, b[0], b[1])
            with self.subTest(a=a, b=b):
                if meet:
                    with self.assertRaises(nirvel_layout.LayoutError):
                        nirvel_layout._dispatched("x", [("a", [ra]), ("b", [rb])])
                else:
                    text = "\n".join(nirvel_layout._dispatched("x", [("a", [ra]), ("b", [rb])]))
                    self.assertIn("lookup x_a", text)
                    self.assertIn("lookup x_b", text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
