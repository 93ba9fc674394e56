#!/usr/bin/python3
"""Writes the word lists the weak-key drill is made from, one per script.

    make_drill_words.py --lessons DIR --english DICT --nepali DIC --map KEYMAP --out DIR

Each list holds one word a line, as the bytes the learner types (Devanagari in the Nirvel
codes, through the codec), then a tab and 1 for a word the lessons use (an everyday word the
drill prefers) or 0 for one only the dictionary knows. Only real words go in: English words
of the dictionary; Nepali words of the dictionary, and the words of the word and sentence
lessons that hunspell finds in it with its affixes (the first levels drill letter groups,
which are no words); no word a teacher would strike in front of a class.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts"))
import nirvel_codec  # noqa: E402

LONGEST = 12  # letters; a lesson line holds at least two words

STRUCK_ENGLISH = {
    "fuck", "fucking", "fucked", "fucker", "shit", "shitty", "bitch", "bitches", "cunt",
    "bastard", "asshole", "arse", "whore", "slut", "porn", "retard", "retarded", "damn",
    "goddamn", "crap", "piss", "pissed", "dick", "cock", "tits", "sexy", "nigger", "fag",
    "faggot", "kill", "killed", "killing", "gun", "drunk", "beer", "dam", "hag", "hags",
    "fags", "gash", "jihad", "jihads", "ass", "asses", "sod", "shag", "shags", "nazi",
    "don", "haven", "huh", "uh", "um", "em", "ya", "gonna", "wanna", "gotta", "yeah", "okay",
    "hey", "whoa", "oops",
}
STRUCK_NEPALI = {
    "मुजी", "रण्डी", "रन्डी", "साला", "साली", "चिक", "चिकने", "माचिक्ने",
    "भालुको", "हरामी", "गधा", "लाडो", "पुती", "बेश्या", "रक्सी", "बन्दुक",
}

# Abbreviations the dictionary lists as words, which a line of practice should not teach.
ABBREVIATIONS = {
    "adj", "adv", "approx", "assn", "asst", "ave", "bldg", "blvd", "corp", "dept", "esp", "etc",
    "govt", "hwy", "inc", "ltd", "misc", "mfg", "pkg", "qty", "sgt", "tbsp", "tsp",
}

NOT_LETTERS = set("०१२३४५६७८९।,().ॐ")  # numbers and signs are no words to drill
# The dictionary holds everything a language has; a drill for a class does not. Struck with
# their usual endings (cums, schmucks, raping).
STRUCK_ROOTS = {
    "ass", "arse", "asshole", "bastard", "bitch", "boob", "bollock", "booze", "bugger", "butthole",
    "cocaine", "cock", "crap", "cum", "cunt", "damn", "dick", "dildo", "dope", "drug", "drunk",
    "dyke", "fag", "faggot", "fart", "fuck", "genital", "gun", "heroin", "horny", "jizz", "kike",
    "kill", "masturbate", "molest", "murder", "nazi", "nigger", "nude", "opium", "orgasm", "orgy",
    "penis", "piss", "poop", "porn", "prick", "pube", "pussy", "rape", "rapist", "retard", "schlong",
    "schmuck", "scum", "semen", "sex", "sexy", "shag", "shit", "slut", "smut", "sperm", "spic",
    "suicide", "tit", "turd", "twat", "vagina", "vodka", "wank", "whisky", "whiskey", "whore", "wop",
    "beer", "booty", "putz", "hooker", "bloody", "crotch", "condom", "erotic", "pervert", "stoned",
}
ENDINGS = ("", "s", "es", "ed", "ing", "er", "ers", "y", "ier", "iest", "ies", "d")


def struck_english(w):
    if w in STRUCK_ENGLISH:
        return True
    for end in ENDINGS:
        if end and not w.endswith(end):
            continue
        stem = w[:len(w) - len(end)] if end else w
        # a doubled last letter before the ending: scummy, shitting
        if stem in STRUCK_ROOTS or (len(stem) > 2 and stem[-1] == stem[-2] and stem[:-1] in STRUCK_ROOTS):
            return True
        if end and (stem + "e") in STRUCK_ROOTS:  # raping, molested
            return True
    return False


ENGLISH_WORD = re.compile(r"[a-z]{2,%d}" % LONGEST)


def english_ok(w):
    # Words with no vowel are abbreviations ("dds"), a run of one letter is no word.
    return ENGLISH_WORD.fullmatch(w) and re.search("[aeiouy]", w) and len(set(w)) > 1 \
        and not struck_english(w) and w not in ABBREVIATIONS


def lesson_words(folder, pattern):
    words = set()
    for name in sorted(os.listdir(folder)):
        if not re.fullmatch(pattern, name):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            text = f.read().decode("utf-8", "replace")
        for w in re.split(r"[\s।,.;:!?()\"']+", text):
            if w:
                words.add(w)
    return words


def english(lessons, dictionary):
    with open(dictionary, encoding="utf-8", errors="replace") as f:
        known = {line.strip() for line in f}
    common = {w.lower() for w in lesson_words(lessons, r"kelv[12]e\d\d\.lsn")}
    out = {}
    for w in known:
        if english_ok(w):
            out[w.encode("ascii")] = 1 if w in common else 0
    return out


def spelled(words, dictionary, hunspell):
    """The words hunspell finds in the dictionary, affixes and all; none without hunspell.

    Its vowel signs and viramas are declared word characters, or hunspell splits every word
    at its first sign and checks the pieces."""
    if not hunspell or not words or not os.path.exists(dictionary):
        return set()
    base = dictionary[:-len(".dic")]
    with tempfile.TemporaryDirectory() as tmp:
        with open(base + ".aff", encoding="utf-8") as f:
            aff = f.read().replace("\r", "")
        chars = "".join(chr(c) for c in range(0x0900, 0x0980))
        with open(os.path.join(tmp, "ne.aff"), "w", encoding="utf-8") as f:
            f.write(aff.replace("FLAG num", "FLAG num\nWORDCHARS " + chars, 1))
        with open(dictionary, encoding="utf-8") as f, open(os.path.join(tmp, "ne.dic"), "w", encoding="utf-8") as g:
            g.write(f.read().replace("\r", ""))
        res = subprocess.run([hunspell, "-d", os.path.join(tmp, "ne"), "-l"], input="\n".join(sorted(words)) + "\n",
                             capture_output=True, text=True, encoding="utf-8")
    if res.returncode != 0:
        return set()
    return set(words) - set(res.stdout.split())


def nepali(lessons, dictionary, codec, hunspell):
    words = {}
    if os.path.exists(dictionary):
        with open(dictionary, encoding="utf-8", errors="replace") as f:
            for i, line in enumerate(f):
                w = line.strip().split("/")[0]
                if i == 0 and w.isdigit():
                    continue  # the count of entries
                if w:
                    words[w] = 0
    every = lesson_words(lessons, r"kelv[12]n\d\d\.txt")
    for w in every:
        if w in words:
            words[w] = 1
    for w in spelled(lesson_words(lessons, r"kelv[12]n\d[23]\.txt"), dictionary, hunspell):
        words[w] = 1
    out = {}
    for w, common in words.items():
        if w in STRUCK_NEPALI or not nirvel_codec.is_well_formed(w) or any(c in NOT_LETTERS for c in w):
            continue
        try:
            data = codec.encode(w)
        except nirvel_codec.CodecError:
            continue
        if len(data) < 2 or len(data) > LONGEST or any(c < 33 or c > 126 for c in data):
            continue
        if codec.decode(data) != w:
            continue
        out[data] = max(common, out.get(data, 0))
    return out


def write(path, words):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        for w in sorted(words):
            f.write(w + b"\t" + str(words[w]).encode() + b"\n")
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--lessons", required=True, help="folder of the lesson files and sources")
    ap.add_argument("--english", required=True, help="English word list, one word a line")
    ap.add_argument("--nepali", required=True, help="Nepali hunspell dictionary (.dic)")
    ap.add_argument("--hunspell", default="", help="hunspell, to check the lessons' words")
    ap.add_argument("--map", default=nirvel_codec.nirvel_keymap.DEFAULT_MAP)
    ap.add_argument("--out", required=True, help="folder the lists are written to")
    args = ap.parse_args(argv)
    codec = nirvel_codec.Codec(args.map)
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, "kelvwrde.lst"), english(args.lessons, args.english))
    write(os.path.join(args.out, "kelvwrdn.lst"), nepali(args.lessons, args.nepali, codec, args.hunspell))
    return 0


if __name__ == "__main__":
    sys.exit(main())
