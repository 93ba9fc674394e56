"""Checks of the Devanagari lessons kelv1n11 .. kelv2n43.

Environment: NIRVEL_MAP, NIRVEL_LESSON_SOURCES (the .txt sources),
NIRVEL_LESSON_OUTPUT (the built .lsn files), NIRVEL_HUNSPELL.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import nirvel_codec  # noqa: E402
import nirvel_keymap  # noqa: E402
import real_nepali  # noqa: E402

MAP = os.environ.get("NIRVEL_MAP", nirvel_keymap.DEFAULT_MAP)
SOURCES = os.environ.get("NIRVEL_LESSON_SOURCES",
                         os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "lessons"))
OUTPUT = os.environ.get("NIRVEL_LESSON_OUTPUT", "")
HUNSPELL = os.environ.get("NIRVEL_HUNSPELL") or shutil.which("hunspell") or "hunspell"
DICTIONARY = "/usr/share/hunspell/ne_NP"

MIN_SIZE, MAX_SIZE = 600, 32767   # the reader compares positions as 16-bit numbers
LINE = 26          # the reader's line window
MIN_CUT = 12       # it cuts at a space only from this index on
MIN_SPELLED = 0.90
MIN_DRILLED = 20   # strokes of every character a first level brings in
# codes of letters real text hardly uses (ऋ ॐ ङ्क क्क ड्ड ऐ ऊ ञ, and ु after ङ्ग): a first
# level shows them in a few real words and spends the strokes on common letters
RARE_CODES = "CVSZMEU`:"
RARE_DRILLED = (5, 10)
# letters a first level brings in that real text is full of, or that earlier texts
# left out; each is typed at least this often where its row group has its keys
FAVOURED = {"ई": "O{", "ं": "+", "ओ": "cf]", "औ": "cf}"}   # letter: the codes it is typed with
MIN_FAVOURED = 5
MIN_IN_SENTENCES = 3   # strokes of every key of its group a sentence level types
MIN_COMMON_WORD = 3    # uses of each common word in the all-rows sentences
MAX_FILLER = 5         # uses of one filler word in one file
FILLER = ("तथा", "इञ्च", "गते", "यहीँ", "त्यहीँ", "यज्ञ", "युद्ध")

HOME = "asdfghjkl;'" + "ASDFGHJKL:\""
TOP = "qwertyuiop[]" + "QWERTYUIOP{}"
NUMBERS = "`1234567890-=\\" + "~!@#$%^&*()_+|"
BOTTOM = "zxcvbnm,./" + "ZXCVBNM<>?"
ALL = "".join(chr(c) for c in range(33, 127))
# row group: (codes allowed, codes its first level must drill)
GROUPS = {
    1: (HOME, HOME),
    2: (HOME + TOP + NUMBERS, TOP + NUMBERS),
    3: (HOME + BOTTOM, BOTTOM),
    4: (ALL, ALL),
}
# Keys as (unshifted, shifted) pairs; a group's new keys are those it adds to the
# home row, and the home row's own for the home-row group.
HOME_KEYS = list(zip(HOME[:11], HOME[11:]))
NEW_KEYS = {
    1: HOME_KEYS,
    2: list(zip(TOP[:12], TOP[12:])) + list(zip(NUMBERS[:14], NUMBERS[14:])),
    3: list(zip(BOTTOM[:10], BOTTOM[10:])),
}
NEW_KEYS[4] = NEW_KEYS[2] + NEW_KEYS[3]
NOT_LETTER_KEYS = set("-=,.m")   # punctuation and the visarga
# One spelling per word: the form a lesson must not hold, and the standard one it
# takes instead. The Nepali dictionary on the system holds some of the older forms,
# so it cannot be the judge here.
SPELLING = {
    "शहर": "सहर", "दश": "दस", "अढाई": "अढाइ", "मिठाई": "मिठाइ", "हल्का": "हलुका",
    "दुखी": "दुःखी", "जीरा": "जिरा", "रूपैयाँ": "रुपैयाँ", "वीमा": "बीमा", "बुवा": "बुबा",
    "बाबुजी": "बुबा", "सजन": "सज्जन", "गुडिया": "पुतली", "ऋक": "ऋक्",
    "तीर्थ यात्रा": "तीर्थयात्रा", "इष्ट मित्र": "इष्टमित्र",
}
# endings a word takes without changing its spelling
CASE_ENDINGS = ("", "को", "का", "की", "मा", "ले", "लाई", "बाट", "देखि", "सम्म", "हरू", "तिर")
NAMES = [(v, g, lv) for v in (1, 2) for g in (1, 2, 3, 4) for lv in (1, 2, 3)]


def name(variant, group, level):
    return f"kelv{variant}n{group}{level}"


def first_pass_lines(data):
    """Lines as the lesson reader cuts them on its first pass through a file."""
    lines, pos = [], 0
    while pos < len(data):
        window = data[pos:pos + LINE]
        k = window.rfind(b" ")
        if k >= MIN_CUT:
            lines.append(window[:k])
            pos += k + 1
        else:
            lines.append(window)
            pos += LINE
    return lines


def spelling_dictionary(tmp):
    """Debian's ne_NP with its vowel signs and viramas declared word characters.

    Without that hunspell splits every word at its first vowel sign and checks
    the pieces; the word list and the affix rules are used as they are."""
    with open(DICTIONARY + ".aff", encoding="utf-8") as f:
        aff = f.read().replace("\r", "")
    chars = "".join(chr(c) for c in range(0x0900, 0x0980))
    aff = aff.replace("FLAG num", "FLAG num\nWORDCHARS " + chars, 1)
    base = os.path.join(tmp, "ne_NP")
    with open(base + ".aff", "w", encoding="utf-8") as f:
        f.write(aff)
    with open(DICTIONARY + ".dic", encoding="utf-8") as f:
        dic = f.read().replace("\r", "")
    with open(base + ".dic", "w", encoding="utf-8") as f:
        f.write(dic)
    return base


def back_to_back_repeats(tokens, limit=3):
    """Runs of the same one or two tokens typed more than `limit` times in a row."""
    found = []
    for unit in (1, 2):
        i = 0
        while i + unit <= len(tokens):
            k = 1
            while tokens[i + k * unit:i + (k + 1) * unit] == tokens[i:i + unit]:
                k += 1
            if k > limit:
                found.append((" ".join(tokens[i:i + unit]), k))
                i += k * unit
            else:
                i += 1
    return found


def words_of(text):
    # numbers such as २०८१ hold no letter and are not looked up
    words = [w.strip("।,().") for w in text.split()]
    return [w for w in words if any(c.isalpha() for c in w)]


class Lessons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.codec = nirvel_codec.Codec(MAP)
        cls.texts = {}
        cls.data = {}
        for v, g, lv in NAMES:
            path = os.path.join(SOURCES, name(v, g, lv) + ".txt")
            with open(path, encoding="utf-8") as f:
                text = nirvel_codec.lesson_text(f.read())
            cls.texts[(v, g, lv)] = text
            cls.data[(v, g, lv)] = cls.codec.encode(text)

    def test_size_and_codes_of_the_row_group(self):
        for key, data in self.data.items():
            allowed = set(GROUPS[key[1]][0].encode()) | {32}
            with self.subTest(lesson=name(*key)):
                self.assertTrue(MIN_SIZE <= len(data) <= MAX_SIZE, f"{len(data)} bytes")
                stray = sorted(set(data) - allowed)
                self.assertEqual(stray, [], "codes outside the row group: "
                                 + "".join(chr(c) for c in stray))
                self.assertNotIn(b"  ", data)
                self.assertFalse(data.startswith(b" ") or data.endswith(b" "))

    def test_bytes_decode_to_well_formed_devanagari(self):
        for key, data in self.data.items():
            with self.subTest(lesson=name(*key)):
                text = self.codec.decode(data)
                self.assertEqual(text, self.texts[key])
                self.assertTrue(nirvel_codec.is_well_formed(text))

    def test_lines_end_between_words(self):
        # the reader cuts at a space only after the first 12 codes of a line:
        # a longer run without a space would be split inside a word
        for key, data in self.data.items():
            with self.subTest(lesson=name(*key)):
                lines = first_pass_lines(data)
                for line in lines[:-1]:
                    self.assertLess(len(line), LINE, f"line {line!r} is cut inside a word")
                for line in lines:
                    # । and , belong to the word before them
                    self.assertNotIn(line[:1], (b".", b","), f"line {line!r} starts with a stop")
                # a stub of a last line is over before the typing has a pace
                self.assertGreaterEqual(len(lines[-1]), MIN_CUT,
                                        f"last line {self.codec.decode(lines[-1])}")
                # the reader starts over with the first 26 bytes uncut: the 26th must be
                # the space after a word, or every later pass splits that word
                self.assertEqual(data[LINE - 1:LINE], b" ",
                                 f"restart line {self.codec.decode(data[:LINE])}")

    def test_new_keys_get_their_practice(self):
        # a first level types every character it brings in often enough to learn it;
        # at the word level each key a row group adds to the home row is practised at
        # least half as often as a home-row key on average. The sentence level is held
        # to the shares of real text instead (a flat floor there is what made ञ and घ
        # six and twelve times too common), and only asked to type every key a few times.
        for key, data in self.data.items():
            v, g, lv = key
            if lv > 1 and g == 1:
                continue
            with self.subTest(lesson=name(*key)):
                count = {c: data.count(c.encode()) for c in map(chr, range(33, 127))}
                if lv == 1:
                    new = [c for pair in NEW_KEYS[g] for c in pair]
                    few = {c: count[c] for c in new if c not in RARE_CODES and count[c] < MIN_DRILLED}
                    self.assertEqual(few, {}, "characters typed too seldom")
                    lo, hi = RARE_DRILLED
                    odd = {c: count[c] for c in new if c in RARE_CODES and not lo <= count[c] <= hi}
                    self.assertEqual(odd, {}, f"rare codes outside {lo}..{hi} strokes")
                elif lv == 2:
                    home = sum(count[u] + count[s] for u, s in HOME_KEYS) / len(HOME_KEYS)
                    few = {u + s: count[u] + count[s] for u, s in NEW_KEYS[g]
                           if u not in NOT_LETTER_KEYS and count[u] + count[s] < home / 2}
                    self.assertEqual(few, {}, f"keys under half the home-key mean {home:.1f}")
                else:
                    few = {u + s: count[u] + count[s] for u, s in NEW_KEYS[g]
                           if u not in NOT_LETTER_KEYS and count[u] + count[s] < MIN_IN_SENTENCES}
                    self.assertEqual(few, {}, "keys the sentences hardly type")

    def test_drills_repeat_no_unit_over_and_over(self):
        # 49 words of ङ्कु ङ्गु in a row teach nothing after the third
        for key, text in self.texts.items():
            if key[2] == 1:
                with self.subTest(lesson=name(*key)):
                    self.assertEqual(back_to_back_repeats(text.split()), [])

    def test_first_levels_spend_time_on_letters_real_text_uses(self):
        for key, text in self.texts.items():
            v, g, lv = key
            if lv != 1:
                continue
            allowed = set(GROUPS[g][0].encode())
            with self.subTest(lesson=name(*key)):
                few = {c: text.count(c) for c, codes in FAVOURED.items()
                       if set(codes.encode()) <= allowed and text.count(c) < MIN_FAVOURED}
                self.assertEqual(few, {})

    def test_sentences_in_proportion_to_real_text(self):
        # all sentence levels together: the common letters within LOW..HIGH of their
        # share in real Nepali, the halant conjuncts and the reph at least half of theirs
        text = " ".join(t for (v, g, lv), t in sorted(self.texts.items()) if lv == 3)
        got, conj, n = real_nepali.shares(text)
        for c, real in real_nepali.LETTERS[:real_nepali.COMMON] + real_nepali.CONJUNCTS:
            share = (got.get(c) or conj.get(c))[1]
            print(f"{c}: {share:5.1f} per 1000, {share / real:4.2f} of real text", file=sys.stderr)
        self.assertEqual(real_nepali.out_of_proportion(text), {},
                         f"shares over {n} letters and signs against real text")

    def test_sentences_use_the_common_words(self):
        # the all-rows sentences are where "and", "also", the case endings and the
        # negative come in; a text without them is not Nepali as it is written
        for v in (1, 2):
            words = words_of(self.texts[(v, 4, 3)])
            counts = {
                "र": words.count("र"), "पनि": words.count("पनि"),
                "-लाई": sum(w.endswith("लाई") for w in words),
                "-ले": sum(w.endswith("ले") for w in words),
                "छ": sum(w in ("छ", "छन्") for w in words),
                "छैन": sum(w.startswith("छैन") for w in words),
            }
            with self.subTest(lesson=name(v, 4, 3)):
                self.assertEqual({k: n for k, n in counts.items() if n < MIN_COMMON_WORD}, {})

    def test_no_filler_pattern_fills_a_file(self):
        # padding written to raise one key's count: date lines, measures in inches,
        # "X तथा Y" pairs, here/there
        for key, text in self.texts.items():
            words = words_of(text)
            with self.subTest(lesson=name(*key)):
                over = {p: n for p, n in ((p, sum(w.startswith(p) for w in words)) for p in FILLER)
                        if n > MAX_FILLER}
                self.assertEqual(over, {})

    def test_first_level_drills_every_key_of_the_group(self):
        for v in (1, 2):
            for g, (_, drilled) in GROUPS.items():
                with self.subTest(lesson=name(v, g, 1)):
                    missing = set(drilled.encode()) - set(self.data[(v, g, 1)])
                    self.assertEqual("".join(sorted(chr(c) for c in missing)), "")

    def test_one_spelling_per_word(self):
        for key, text in self.texts.items():
            words = words_of(text)
            pairs = [a + " " + b for a, b in zip(words, words[1:])]
            with self.subTest(lesson=name(*key)):
                found = sorted({f"{w} (write {right})" for w in words + pairs
                                for wrong, right in SPELLING.items()
                                if any(w == wrong + e for e in CASE_ENDINGS)})
                self.assertEqual(found, [])

    def test_variants_differ(self):
        for g in GROUPS:
            for lv in (1, 2, 3):
                with self.subTest(lesson=name(1, g, lv)):
                    self.assertNotEqual(self.data[(1, g, lv)], self.data[(2, g, lv)])

    def test_built_files_match_their_sources(self):
        if not OUTPUT:
            self.skipTest("NIRVEL_LESSON_OUTPUT not given")
        for key, data in self.data.items():
            with self.subTest(lesson=name(*key)):
                with open(os.path.join(OUTPUT, name(*key) + ".lsn"), "rb") as f:
                    self.assertEqual(f.read(), data)

    def test_words_pass_the_nepali_dictionary(self):
        words = {}
        for key, text in self.texts.items():
            if key[2] > 1:
                words[key] = words_of(text)
        distinct = sorted({w for ws in words.values() for w in ws})
        with tempfile.TemporaryDirectory() as tmp:
            res = subprocess.run([HUNSPELL, "-d", spelling_dictionary(tmp), "-l"],
                                 input="\n".join(distinct) + "\n", capture_output=True,
                                 text=True, encoding="utf-8", check=True)
        unknown = set(res.stdout.split())
        total = sum(len(ws) for ws in words.values())
        passed = sum(1 for ws in words.values() for w in ws if w not in unknown)
        for key, ws in sorted(words.items()):
            ok = sum(1 for w in ws if w not in unknown)
            print(f"{name(*key)}: {ok}/{len(ws)} words pass", file=sys.stderr)
        share = 1 - len(unknown) / len(distinct)
        print(f"levels 2 and 3: {passed}/{total} words ({passed / total:.1%}) and "
              f"{len(distinct) - len(unknown)}/{len(distinct)} distinct words "
              f"({share:.1%}) pass the ne_NP dictionary", file=sys.stderr)
        print("not in the dictionary: " + " ".join(sorted(unknown)), file=sys.stderr)
        self.assertGreaterEqual(share, MIN_SPELLED)
        self.assertGreaterEqual(passed / total, MIN_SPELLED)


if __name__ == "__main__":
    unittest.main(verbosity=2)
