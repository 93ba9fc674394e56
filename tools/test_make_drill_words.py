#!/usr/bin/python3
"""Checks the drill's word lists as the build writes them:

    test_make_drill_words.py LISTS_DIR LESSONS_DIR

every English word a word of the dictionary, every Nepali word a word of the dictionary
(hunspell, affixes and all) in the tutor's codes, no struck word, none of the letter groups
the first lessons drill."""
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "fonts"))
import make_drill_words  # noqa: E402
import nirvel_codec  # noqa: E402

LISTS, LESSONS = sys.argv[1], sys.argv[2]
ENGLISH = "/usr/share/dict/american-english"
NEPALI = "/usr/share/hunspell/ne_NP.dic"
HUNSPELL = "/usr/bin/hunspell"


def read(name):
    with open(os.path.join(LISTS, name), "rb") as f:
        rows = [line.rstrip(b"\n").split(b"\t") for line in f]
    return {w: flag == b"1" for w, flag in rows}


class WordLists(unittest.TestCase):
    def test_english_words_are_words_of_the_dictionary(self):
        words = read("kelvwrde.lst")
        with open(ENGLISH, encoding="utf-8", errors="replace") as f:
            known = {line.strip() for line in f}
        self.assertGreater(len(words), 10000)
        for w in words:
            self.assertIn(w.decode(), known)
            self.assertFalse(make_drill_words.struck_english(w.decode()), w)
        self.assertTrue(words[b"salad"], "a word of the lessons is marked so")
        self.assertNotIn(b"fff", words, "letter groups are no words")
        for w in (b"cums", b"schmucks", b"drugs", b"kill"):
            self.assertNotIn(w, words)

    @unittest.skipUnless(os.path.exists(HUNSPELL) and os.path.exists(NEPALI), "hunspell-ne")
    def test_nepali_words_are_words_of_the_dictionary_in_the_tutors_codes(self):
        codec = nirvel_codec.Codec()
        words = read("kelvwrdn.lst")
        self.assertGreater(len(words), 10000)
        text = {codec.decode(w) for w in words}
        with open(NEPALI, encoding="utf-8", errors="replace") as f:
            stems = {line.strip().split("/")[0] for line in f}
        # An entry of the dictionary, or a form hunspell makes of one with its affixes.
        self.assertFalse(text - stems - make_drill_words.spelled(text - stems, NEPALI, HUNSPELL))
        self.assertFalse(text & make_drill_words.STRUCK_NEPALI)
        # The first levels' letter groups are in the lessons but are no words.
        first = set()
        for name in os.listdir(LESSONS):
            if re.fullmatch(r"kelv[12]n\d1\.txt", name):
                with open(os.path.join(LESSONS, name), encoding="utf-8") as f:
                    first |= set(f.read().split())
        groups = first - make_drill_words.spelled(first, NEPALI, HUNSPELL)
        self.assertTrue(groups)
        self.assertFalse(groups & text, sorted(groups & text)[:10])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
