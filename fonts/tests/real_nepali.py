"""How often each letter, sign and conjunct comes in real Nepali text.

The shares are per 1000 Devanagari letters and signs (digits and the danda left
out) of a reference text of 34,566 words written outside the project; the text
itself is not kept here, only its counts. It is interface text, so the virama,
the reph, फ and प्र stand a little high; it is a guide to proportion, not a
measure to match. The lesson tests and tools/lesson_figures.py hold the
sentence levels against it.
"""

# letter or sign: per 1000, commonest first
LETTERS = [
    ("्", 102.0), ("ा", 88.8), ("र", 76.8), ("न", 59.2), ("क", 50.9), ("ि", 49.9),
    ("स", 42.6), ("ो", 38.4), ("प", 31.3), ("ल", 31.0), ("त", 29.1), ("म", 28.8),
    ("य", 28.2), ("ग", 26.1), ("े", 26.0), ("ु", 23.3), ("ह", 20.9), ("व", 17.1),
    ("ट", 16.7), ("द", 16.1), ("ब", 11.8), ("ज", 11.5), ("छ", 11.4), ("ी", 10.5),
    ("अ", 10.4), ("ू", 9.0), ("च", 9.0), ("इ", 8.7), ("ड", 8.4), ("फ", 7.8),
    ("ण", 7.5), ("उ", 7.5), ("भ", 7.3), ("ै", 7.3), ("ख", 6.9), ("ए", 6.6),
    ("ँ", 6.4), ("ध", 6.2), ("ष", 5.7), ("श", 5.4), ("थ", 5.2), ("ई", 4.6),
    ("ं", 3.4), ("ङ", 3.2), ("आ", 3.1), ("ठ", 2.7), ("ृ", 2.5), ("ञ", 1.6),
    ("ढ", 1.4), ("औ", 1.0), ("झ", 1.0), ("ौ", 0.8), ("घ", 0.8), ("ऊ", 0.2),
    ("ओ", 0.2),
]

# conjuncts typed with the halant, per 1000 letters and signs; "र्" stands for the
# reph, र् before any consonant
CONJUNCTS = [
    ("स्त", 2.45), ("स्थ", 2.55), ("न्त", 1.76), ("ष्ट", 1.34), ("प्र", 8.62),
    ("क्र", 1.92), ("र्", 22.85),
]

COMMON = 30                 # the commonest letters and signs held to a range
LOW, HIGH = 0.6, 1.7        # a sentence level's share over the real share
CONJUNCT_LOW = 0.5          # each conjunct above at least half its real share

DIGITS_AND_DANDA = set("०१२३४५६७८९।॥")


def letters_of(text):
    """The Devanagari letters and signs of a text, in Unicode order."""
    return [c for c in text if "\u0900" <= c <= "\u097f" and c not in DIGITS_AND_DANDA]


def conjunct_count(text, conjunct):
    if conjunct == "र्":
        return sum(1 for i in range(len(text) - 2)
                   if text[i:i + 2] == "र्" and "\u0915" <= text[i + 2] <= "\u0939")
    return text.count(conjunct)


def shares(text):
    """{letter: (count, per 1000)} and {conjunct: (count, per 1000)} of a text."""
    letters = letters_of(text)
    n = max(len(letters), 1)
    out = {}
    for c, _ in LETTERS:
        k = letters.count(c)
        out[c] = (k, 1000 * k / n)
    conj = {}
    for c, _ in CONJUNCTS:
        k = conjunct_count(text, c)
        conj[c] = (k, 1000 * k / n)
    return out, conj, len(letters)


def out_of_proportion(text):
    """The common letters outside LOW..HIGH of their real share and the conjuncts
    under CONJUNCT_LOW of theirs, as {name: ratio}."""
    got, conj, _ = shares(text)
    bad = {}
    for c, real in LETTERS[:COMMON]:
        r = got[c][1] / real
        if not LOW <= r <= HIGH:
            bad[c] = round(r, 2)
    for c, real in CONJUNCTS:
        r = conj[c][1] / real
        if r < CONJUNCT_LOW:
            bad[c] = round(r, 2)
    return bad
