"""Unicode <-> Nirvel bytes.

Environment: NIRVEL_MAP (key map), NIRVEL_LESSON_SOURCES (folder of kelv?n??.txt).
"""

import glob
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import nirvel_codec  # noqa: E402
import nirvel_keymap  # noqa: E402

MAP = os.environ.get("NIRVEL_MAP", nirvel_keymap.DEFAULT_MAP)
LESSONS = os.environ.get("NIRVEL_LESSON_SOURCES",
                         os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "lessons"))

# word, bytes as typed
WORDS = [
    ("काका मामा बाबा", "sfsf dfdf afaf"),
    ("पानी", "kfgL"),
    ("मेरो नाम राम हो ।", "d]/J gfd /fd xJ ."),
    # short-i before its consonant, and before the whole of a joined cluster
    ("किसान", "ls;fg"),
    ("क्षमा", "Idf"),
    ("त्रिशूल", "lqz\"n"),
    ("सन्दिप", ";lGbk"),
    # after a visible halant it stands before the last consonant only
    ("स्थिति", ";\\lylt"),
    ("राष्ट्रिय", "/fi\\l6Xo"),
    # reph after its syllable: after spacing signs, after ि's consonant
    ("धर्म", "wd{"),
    ("वर्षा", "jif{"),
    ("विद्यार्थी", "ljNfyL{"),
    ("निर्दिष्ट", "lglb{i\\6"),
    ("पार्श्व", "kfz\\j{"),
    # न् has a half form only before a consonant
    ("सन्तान", ";Gtfg"),
    ("छन्", "5g\\"),
    ("हुन्छ", "x'G5"),
    # ु and ू under ङ छ ठ ड ढ take codes of their own, placed further left
    ("कुकुर", "s's'/"),
    ("म जान्छु", "d hfG5:"),
    ("ठूलो", "7YnJ"),
    ("डुङ्गा", "8:Df"),
    ("दुई", "b'O{"),
    ("दूध", "b\"w"),
    ("टुप्पो", "6'k\\kJ"),
    ("गुरु", "u'?"),
    ("रूप", "Wk"),
    # letters typed as several codes
    ("ईश्वर", "O{z\\j/"),
    ("ओखर", "cf]v/"),
    ("औषधि", "cf}ilw"),
    # the rakar crosses a stem, or hangs below a consonant without one
    ("प्रदेश", "k|b]z"),
    ("समुद्र", ";d'bX"),
    ("ज्ञान", "1fg"),
    ("उत्तर", "pQ/"),
    ("बुद्ध", "a'4"),
    ("किं", "ls+"),
    ("दुःख", "b'mv"),
    # ीँ has a code of its own; ि with ँ has not
    ("कहीँ", "sx~"),
    ("हिँड", "lxF8"),
    ("अङ्ग्रेजी", "cDX]hL"),
    ("२०८१ साल", "@)*! ;fn"),
]

# standard spelling the layout types another way: text, bytes, the text the bytes give back
# (the same text where the bytes keep what the spelling meant)
MAPPED = [
    # the eyelash ra is typed as र with its halant shown; the bytes give it back
    ("गर्\u200dयो", "u/\\oJ", "गर्\u200dयो"),
    ("दोहोर्\u200dयाउने", "bJxJ/\\ofpg]", "दोहोर्\u200dयाउने"),
    ("पर्\u200cयो", "k/\\oJ", "पर्\u200dयो"),
    # a halant shown before a consonant it would join (ZWNJ) comes back as it was
    ("सङ्\u200cक", ";<\\s", "सङ्\u200cक"),
    ("सन्\u200cत", ";g\\t", "सन्\u200cत"),
    # ...where the pair has no joined form the ZWNJ changes nothing and is not kept
    ("थ्रेडिङ्\u200cमा", "y|]l8<\\df", "थ्रेडिङ्मा"),
    # a forced half form is the half form the face draws anyway
    ("हप्\u200dता", "xk\\tf", "हप्ता"),
    ("प्रश्\u200dन", "k|z\\g", "प्रश्न"),
    # joiners between syllables draw nothing
    ("लग\u200dइन", "nuOg", "लगइन"),
    ("सेटिङ\u200cका", ";]l6<sf", "सेटिङका"),
    # the nukta goes, alone or in a letter of its own
    ("फ़ाइल", "KfOn", "फाइल"),
    ("\u095eाइल", "KfOn", "फाइल"),
    ("पढ़ने", "k9g]", "पढने"),
    # ॉ ऑ as ो ओ, ळ as ल
    ("एनालॉग", "PgfnJu", "एनालोग"),
    ("ऑर्किड", "cf]ls{8", "ओर्किड"),
    ("मटमैळा", "d6d}nf", "मटमैला"),
]


class Codec(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.codec = nirvel_codec.Codec(MAP)

    def test_words_encode_to_their_bytes_and_back(self):
        for text, typed in WORDS:
            with self.subTest(text=text):
                data = typed.encode("ascii")
                self.assertEqual(self.codec.encode(text), data)
                self.assertEqual(self.codec.decode(data), text)

    def test_standard_spelling_is_typed_as_its_nearest_keys(self):
        for text, typed, back in MAPPED:
            with self.subTest(text=text):
                data = typed.encode("ascii")
                self.assertEqual(self.codec.encode(text), data)
                self.assertEqual(self.codec.decode(data), back)
                self.assertEqual(self.codec.encode(back), data)

    def test_every_lesson_round_trips(self):
        files = sorted(glob.glob(os.path.join(LESSONS, "kelv?n??.txt")))
        self.assertTrue(files, f"no lesson sources in {LESSONS}")
        for path in files:
            with self.subTest(lesson=os.path.basename(path)):
                with open(path, encoding="utf-8") as f:
                    text = nirvel_codec.lesson_text(f.read())
                data = self.codec.encode(text)
                self.assertTrue(all(c == 32 or 33 <= c <= 126 for c in data))
                self.assertEqual(self.codec.decode(data), text)

    def test_every_code_can_be_produced_from_text(self):
        # a lesson can only drill a key the encoder is able to emit
        by_text = {e.text: c for c, e in self.codec.entries.items()
                   if e.kind == "base" and not e.after}
        for code, e in sorted(self.codec.entries.items()):
            data = bytes([code])
            if e.context:
                carrier = bytes([by_text[e.context]])
                data = data + carrier if e.kind == "prebase" else carrier + data
            elif code in self.codec.half_forms:
                data += b"s"
            with self.subTest(code=code, text=e.text):
                self.assertEqual(self.codec.encode(self.codec.decode(data)), data)

    def test_unencodable_text_is_refused(self):
        for text in ("abc", "के हो?", "ि", "कािक", "ॠ", "कॊ", "क॒"):
            with self.subTest(text=text):
                with self.assertRaises(nirvel_codec.CodecError):
                    self.codec.encode(text)

    def test_bytes_outside_the_face_are_refused(self):
        for data in (b"sf\nsf", b"sf\tsf", bytes([0xa0])):
            with self.subTest(data=data):
                with self.assertRaises(nirvel_codec.CodecError):
                    self.codec.decode(data)

    def test_well_formed(self):
        cases = [
            ("काका मामा", True), ("कर्म", True), ("छन्", True), ("ॐ", True), ("१२", True),
            ("िक", False), ("का ा", False), ("कुु", False), ("ं", False), ("अा", False),
            ("का  मा", False), (" का", False),
        ]
        for text, ok in cases:
            with self.subTest(text=text):
                self.assertEqual(nirvel_codec.is_well_formed(text), ok)


if __name__ == "__main__":
    unittest.main(verbosity=2)
