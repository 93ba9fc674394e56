"""Nepali words drawn in the built Nirvel against the same words shaped from Noto.

Runs fonts/compare_nirvel.py on the lesson words and on the everyday list
beside this file; the summary, the per-word table and the contact sheets of
the worst words go to NIRVEL_COMPARE_OUTPUT (a folder of the build tree).
The scorer itself is checked on runs with planted faults.

Environment: NIRVEL_FONT, NIRVEL_SOURCE_FONT, NIRVEL_HB_SHAPE, NIRVEL_MAP,
NIRVEL_LESSON_SOURCES, NIRVEL_COMPARE_OUTPUT.
"""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import compare_nirvel  # noqa: E402
import nirvel_keymap  # noqa: E402

FONT = os.environ.get("NIRVEL_FONT", "")
SOURCE = os.environ.get("NIRVEL_SOURCE_FONT", compare_nirvel.DEFAULT_SOURCE)
HB_SHAPE = os.environ.get("NIRVEL_HB_SHAPE", "hb-shape")
MAP = os.environ.get("NIRVEL_MAP", nirvel_keymap.DEFAULT_MAP)
LESSONS = os.environ.get("NIRVEL_LESSON_SOURCES", compare_nirvel.DEFAULT_LESSONS)
OUTPUT = os.environ.get("NIRVEL_COMPARE_OUTPUT", "")
EVERYDAY = os.path.join(HERE, "everyday-nepali.txt")
CLUSTERS = os.path.join(HERE, "clusters-nepali.txt")

LESSON_GOAL = 99.5
EVERYDAY_GOAL = 97.0


def output_dir(name):
    base = OUTPUT or tempfile.mkdtemp(prefix="nirvel-compare-")
    return os.path.join(base, name)


@unittest.skipUnless(FONT and os.path.exists(FONT), "NIRVEL_FONT is not a built face")
class BuiltFace(unittest.TestCase):
    def run_tool(self, name, source_args, goal):
        out = output_dir(name)
        rc = compare_nirvel.main(["--font", FONT, "--source-font", SOURCE, "--map", MAP,
                                  "--hb-shape", HB_SHAPE, *source_args, "--out", out,
                                  "--goal", str(goal)])
        self.assertEqual(rc, 0, f"below {goal} % right or a word misreads: see "
                         f"{os.path.join(out, 'summary.txt')} and {out}/sheet-01.png")

    def test_lesson_words_look_right(self):
        self.run_tool("lessons", ["--lessons", LESSONS], LESSON_GOAL)

    def test_everyday_words_look_right(self):
        self.run_tool("everyday", ["--words", EVERYDAY], EVERYDAY_GOAL)

    def test_clusters_of_three_and_four_letters_compose(self):
        # place names and loanwords the face's word lists do not hold: a half form is chosen
        # by what follows it, so the cluster draws whole however long it is
        out = output_dir("clusters")
        compare_nirvel.main(["--font", FONT, "--source-font", SOURCE, "--map", MAP,
                             "--hb-shape", HB_SHAPE, "--words", CLUSTERS, "--out", out, "--goal", "0"])
        with open(os.path.join(out, "words.tsv"), encoding="utf-8") as f:
            verdicts = {row[0]: row[3] for row in (line.rstrip("\n").split("\t") for line in f) if row}
        for word in ("मिन्स्क", "उपल्ब्ध", "हाइपरटेक्स्ट", "टेक्स्टबुक", "इन्स्टल", "इन्स्टाग्राम",
                     "ट्रान्स्फर्मर", "एक्स्प्रेस", "कन्स्ट्रक्सन", "शाङ्क्सी", "लिङ्क्स", "मत्स्य",
                     "स्वास्थ्य", "हार्ड्स", "जोर्ड्स", "वर्ल्ड्स", "स्प्लिट", "लण्डन्स्थित", "दिन्छौं", "पन्ध्रौं", "भन्थें", "अन्त्रें"):
            with self.subTest(word=word):
                self.assertEqual(verdicts.get(word), "right", f"see {out}/sheet-01.png")

    def test_any_cluster_of_three_or_four_letters_composes(self):
        # clusters drawn at random from the letters (a fixed seed), in a word, with and
        # without signs: none of them is among the syllables the face was built from
        import random
        rnd = random.Random(25)
        letters = [chr(c) for c in range(0x0915, 0x093a) if chr(c) not in "ऩरऱळऴ"]
        H = "\u094d"
        cases = {"three": (3, ["", "ा", "ी", "ु", "े", "ो"], 90.0, ""), "three-i": (3, ["ि"], 80.0, ""),
                 "four": (4, ["ा"], 85.0, ""), "reph": (2, ["", "ा", "ि", "ी", "ु", "े", "ो"], 85.0, "र्")}
        for name, (n, signs, goal, lead) in cases.items():
            words = set()
            while len(words) < 150:
                words.add("अ" + lead + H.join(rnd.choice(letters) for _ in range(n)) + rnd.choice(signs) + "क")
            out = output_dir("clusters-" + name)
            os.makedirs(out, exist_ok=True)
            path = os.path.join(out, "words.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(sorted(words)) + "\n")
            with self.subTest(clusters=name):
                self.run_tool("clusters-" + name, ["--words", path], goal)


class Scorer(unittest.TestCase):
    """Runs drawn from Noto's own shaping, with one fault planted in each."""

    @classmethod
    def setUpClass(cls):
        cls.noto = compare_nirvel.Face(SOURCE)
        cls.judge = compare_nirvel.Judge(cls.noto, cls.noto, compare_nirvel.glyph_texts(cls.noto))

    def shaped(self, word):
        import nirvel_codec
        codec = nirvel_codec.Codec(MAP)
        spans = compare_nirvel.syllable_spans(codec, word)
        run = compare_nirvel.hb_shape_lines(HB_SHAPE, SOURCE, [word],
                                            ["--script=deva", "--language=ne"])[0]
        pieces, _ = compare_nirvel.noto_run(self.judge.ctx, run, spans)
        return pieces

    def drawn(self, glyphs):
        return self.judge.pieces(glyphs)

    def verdict(self, word, glyphs):
        r = self.judge.score(word, self.drawn(glyphs), self.shaped(word))
        return r.verdict, [k for k, _ in r.misreads] + [k for k, _, _ in r.defects]

    def test_the_shaped_run_reads_as_the_word_and_scores_right(self):
        for word in ("काका", "नमस्ते", "प्रेम", "तपाईँको", "विद्यार्थी", "औँलाले", "र्कि"):
            with self.subTest(word=word):
                ref = self.shaped(word)
                self.assertEqual(compare_nirvel.read_run(ref), word)
                r = self.judge.score(word, ref, ref)
                self.assertEqual((r.verdict, r.defects), ("right", []))
                self.assertLess(r.pixel, 1e-6)

    def test_a_sign_two_pixels_from_its_place_looks_off(self):
        # कु: Noto puts ु 221 units left of क's advance; 67 units are 2 px at 30 px/em
        for dx, want in ((0, "right"), (-50, "right"), (-70, "off"), (221, "off")):
            with self.subTest(dx=dx):
                v, kinds = self.verdict("कु", [("kadeva", 0, 0, 0),
                                              ("uvowelsigndeva", 762 - 221 + dx, 0, 0)])
                self.assertEqual(v, want, kinds)

    def test_a_shift_along_the_word_counts_where_it_arises(self):
        # every letter after the first 80 units to the right: one gap, not three
        r = self.judge.score("कमल", self.drawn([
            ("kadeva", 0, 0, 0), ("madeva", 842, 0, 1), ("ladeva", 1440, 0, 2)]),
            self.shaped("कमल"))
        self.assertEqual([k for k, _, _ in r.defects], ["gap"])

    def test_a_visible_halant_where_a_half_form_belongs_is_another_form(self):
        v, kinds = self.verdict("सत्य", [("sadeva", 0, 0, 0), ("tadeva", 676, 0, 1),
                                        ("viramadeva", 676 + 570 - 150, 0, 1),
                                        ("yadeva", 676 + 570, 0, 1)])
        self.assertEqual(v, "off")
        self.assertIn("halant", kinds)

    def test_an_equivalent_form_drawn_from_parts_looks_right(self):
        # ई as इ with the reph sign, the way the face writes it
        v, kinds = self.verdict("गाई", [("gadeva", 0, 0, 0), ("aavowelsigndeva", 563, 0, 0),
                                       ("ideva", 822, 0, 1), ("rephdeva", 822 + 491, 0, 1)])
        self.assertEqual(v, "right", kinds)

    def test_short_i_before_the_wrong_consonant_misreads(self):
        # ङ्कि with ि in front of ङ: it reads ङि्क
        v, kinds = self.verdict("ङ्कि", [("ivowelsign03deva", 0, 0, 0), ("ngadeva", 259, 0, 0),
                                        ("viramadeva", 259 + 500, 0, 0),
                                        ("kadeva", 259 + 647, 0, 0)])
        self.assertEqual(v, "misread")
        self.assertIn("order", kinds)

    def test_a_lost_sign_misreads(self):
        v, kinds = self.verdict("कुकुर", [("kadeva", 0, 0, 0), ("uvowelsigndeva", 541, 0, 0),
                                         ("kadeva", 762, 0, 1), ("radeva", 1524, 0, 2)])
        self.assertEqual(v, "misread")
        self.assertIn("order", kinds)

    def test_a_sign_run_into_a_stack_misreads(self):
        # ड्डु with ु hung under the stacked ड्ड, where shaping writes ड, a visible halant, ड ु
        v, kinds = self.verdict("ड्डु", [("ddaddadeva", 0, 0, 0),
                                        ("uvowelsigndeva", 577, 0, 0)])
        self.assertEqual(v, "misread")
        self.assertIn("hidden", kinds)

    def test_a_dot_lost_in_a_vowel_sign_misreads(self):
        # ं placed for a stemmed letter, after ी: it falls into the loop of ी,
        # where shaping draws ीं as one glyph
        v, kinds = self.verdict("कहीं", [("kadeva", 0, 0, 0), ("hadeva", 762, 0, 1),
                                        ("iivowelsigndeva", 1293, 0, 1),
                                        ("anusvaradeva", 1552, 0, 1)])
        self.assertEqual(v, "misread")
        self.assertIn("hidden", kinds)

    def test_a_sign_over_another_syllable_misreads(self):
        # े of के drawn over the म that follows
        v, kinds = self.verdict("केम", [("kadeva", 0, 0, 0), ("evowelsigndeva", 762 + 500, 0, 0),
                                       ("madeva", 762, 0, 1)])
        self.assertEqual(v, "misread")
        self.assertIn("host", kinds)


if __name__ == "__main__":
    unittest.main(verbosity=2)
