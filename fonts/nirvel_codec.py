#!/usr/bin/python3
"""Unicode Devanagari <-> Nirvel byte codes.

Nirvel bytes are in visual order: the short-i sign comes before the
consonants it is drawn in front of, and the reph (र् over a cluster) comes
after its syllable, where the face draws it on the glyph before it.

    python3 nirvel_codec.py encode IN.txt OUT.lsn   lesson source -> lesson bytes
    python3 nirvel_codec.py decode IN.lsn           lesson bytes -> Unicode on stdout
    python3 nirvel_codec.py tables OUT.inc          the program's tables of the same mapping
    python3 nirvel_codec.py cases IN.txt... OUT     words with their bytes, for the program's test
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nirvel_keymap  # noqa: E402

HALANT = "\u094d"
RA = "\u0930"
SHORT_I = "\u093f"
REPH = RA + HALANT
RAKAR = HALANT + RA
CONSONANTS = set(chr(c) for c in range(0x0915, 0x093a))
VOWEL_SIGNS = set(chr(c) for c in range(0x093e, 0x094d))  # ा .. ौ
MODIFIERS = {"\u0901", "\u0902", "\u0903"}                  # ँ ं ः
INDEPENDENT_VOWELS = set(chr(c) for c in range(0x0904, 0x0915))
OTHER = set("०१२३४५६७८९।,().ऽॐ")
ZWJ = "\u200d"
ZWNJ = "\u200c"
NUKTA = "\u093c"

# What standard Nepali spelling writes that has no key of its own, and the key typed for it.
# Letters with a nukta are typed as the letter (Nepali spelling does not use the nukta).
NEAREST = {
    "\u0949": "\u094b",  # ॉ as ो
    "\u0911": "\u0913",  # ऑ as ओ
    "\u0933": "\u0932",  # ळ as ल
    "\u0934": "\u0932",  # ऴ as ल
    "\u0929": "\u0928",  # ऩ as न
    "\u0931": "\u0930",  # ऱ as र
    "\u0958": "\u0915", "\u0959": "\u0916", "\u095a": "\u0917", "\u095b": "\u091c",
    "\u095c": "\u0921", "\u095d": "\u0922", "\u095e": "\u092b", "\u095f": "\u092f",
}


class CodecError(ValueError):
    pass


def _is_consonant(ch):
    return ch in CONSONANTS


def normalise(text):
    """Standard spelling the layout types another way, in the form the codec encodes.

    The eyelash ra (र्‍) is typed as र with its halant shown, as is any halant before ZWNJ:
    both are left as halant + ZWNJ, which ends a cluster. A halant before ZWJ asks for the
    half form, which the face draws anyway, so the ZWJ goes, as does a joiner anywhere else
    and the nukta; NEAREST gives the rest."""
    text = text.replace(REPH + ZWJ, REPH + ZWNJ)
    text = text.replace(HALANT + ZWJ, HALANT)
    text = re.sub(f"(?<!{HALANT}){ZWNJ}|{ZWJ}|{NUKTA}", "", text)
    return "".join(NEAREST.get(ch, ch) for ch in text)


# --- well-formedness ---------------------------------------------------------

_C = "[\u0915-\u0939]"
_SYLLABLE = (
    f"(?:{_C}(?:{HALANT}{_C})*(?:{HALANT}|[\u093e-\u094c])?[\u0901-\u0903]?"
    f"|[\u0904-\u0914][\u0901-\u0903]?"
    f"|[०-९।,().ऽॐ])"
)
_WORD = re.compile(f"(?:{_SYLLABLE})+")


def is_well_formed(text):
    """True when every space-separated word is a run of well-formed syllables."""
    words = text.split(" ")
    return all(w and _WORD.fullmatch(w) for w in words)


# --- syllables -----------------------------------------------------------------

def syllables(text):
    """Split Unicode text into (cluster, vowel_signs, modifiers) triples.

    cluster is the consonant cluster (or an independent vowel or other sign)
    including a final halant; anything outside Devanagari is an error."""
    out = []
    i, n = 0, len(text)
    while i < n:
        ch = text[i]
        if ch == " ":
            out.append((" ", "", ""))
            i += 1
            continue
        start = i
        if _is_consonant(ch):
            i += 1
            while i < n and text[i] == HALANT:
                i += 1
                if i < n and text[i] == ZWNJ:  # the halant shown: the cluster ends here
                    i += 1
                    break
                if i < n and _is_consonant(text[i]):
                    i += 1
                else:
                    break
        elif ch in INDEPENDENT_VOWELS or ch in OTHER:
            i += 1
        else:
            raise CodecError(f"cannot start a syllable with U+{ord(ch):04X} in {text[max(0, i-5):i+5]!r}")
        cluster = text[start:i].replace(ZWNJ, "")
        vs_start = i
        while i < n and text[i] in VOWEL_SIGNS:
            i += 1
        signs = text[vs_start:i]
        m_start = i
        while i < n and text[i] in MODIFIERS:
            i += 1
        out.append((cluster, signs, text[m_start:i]))
    return out


class Codec:
    def __init__(self, map_path=nirvel_keymap.DEFAULT_MAP):
        codes, sequences = nirvel_keymap.read_keymap(map_path)
        self.entries = codes
        self.sequences = sequences
        # Unicode text -> codes, for the greedy match of clusters and signs
        self.table = {}
        self.reph_code = None
        self.prebase = {}
        self.halant_code = None
        self.half_forms = set()
        self.variants = {}   # text -> [(code, letters it follows)]
        for c, e in sorted(codes.items()):
            if e.after:
                self.variants.setdefault(e.text, []).append((c, set(e.after)))
                continue
            if e.text == REPH and e.kind == "mark":
                self.reph_code = c
                continue
            if e.kind == "prebase":
                self.prebase[e.text] = c
                continue
            if e.text == HALANT:
                self.halant_code = c
            if e.kind == "base" and len(e.text) > 1 and e.text.endswith(HALANT):
                self.half_forms.add(c)
            self.table.setdefault(e.text, (c,))
        for s in sequences:
            self.table.setdefault(s.text, s.codes)
        if self.reph_code is None or SHORT_I not in self.prebase or self.halant_code is None:
            raise CodecError("the key map needs a reph, a short-i sign and a halant")
        self.longest = max(len(t) for t in self.table)
        self.byte_seqs = sorted(((s.codes, s.text) for s in sequences),
                                key=lambda p: -len(p[0]))

    # --- Unicode -> bytes ---

    def _match(self, s, what):
        """Greedy longest match of s against the map; a half form only before a consonant."""
        out = []
        i = 0
        prev = ""
        while i < len(s):
            for k in range(min(self.longest, len(s) - i), 0, -1):
                part = s[i:i + k]
                codes = self.table.get(part)
                if codes is None:
                    continue
                if len(codes) == 1 and codes[0] in self.half_forms:
                    if not (i + k < len(s) and _is_consonant(s[i + k])):
                        continue
                for code, follows in self.variants.get(part, ()):
                    if prev in follows:
                        codes = (code,)
                out.extend(codes)
                prev = part
                i += k
                break
            else:
                raise CodecError(f"no code for {s[i:]!r} in {what!r}")
        return out

    def _syllable_codes(self, cluster, signs, mods):
        whole = cluster + signs + mods
        reph = (cluster.startswith(REPH) and len(cluster) > 2 and _is_consonant(cluster[2]))
        if reph:
            cluster = cluster[2:]
        short_i = SHORT_I in signs
        if short_i:
            if signs != SHORT_I or not _is_consonant(cluster[0]):
                raise CodecError(f"short-i sign in {whole!r} is not on a consonant")
            signs = ""
        # signs join the cluster in the match, so that रु, रू and ीँ find their own codes
        if reph:
            body = self._match(cluster + signs, whole)
        else:
            body = self._match(cluster + signs + mods, whole)
            mods = ""
        if short_i:
            # before the part of the cluster drawn joined: after the last visible halant
            cut = 0
            for k, c in enumerate(body):
                if c == self.halant_code:
                    cut = k + 1
            body[cut:cut] = [self.prebase[SHORT_I]]
        if reph:
            body.append(self.reph_code)
        if mods:
            body += self._match(mods, whole)
        return body

    def encode(self, text):
        out = []
        for cluster, signs, mods in syllables(normalise(text)):
            if cluster == " ":
                out.append(32)
                continue
            out += self._syllable_codes(cluster, signs, mods)
        return bytes(out)

    # --- bytes -> Unicode ---

    def _tokens(self, data):
        toks = []
        i = 0
        while i < len(data):
            for codes, text in self.byte_seqs:
                if tuple(data[i:i + len(codes)]) == codes:
                    toks.append((text, "base", None))
                    i += len(codes)
                    break
            else:
                c = data[i]
                if c == 32:
                    toks.append((" ", "space", 32))
                elif c in self.entries:
                    e = self.entries[c]
                    toks.append((e.text, e.kind, c))
                else:
                    raise CodecError(f"byte {c} at offset {i} has no meaning in Nirvel")
                i += 1
        return toks

    @staticmethod
    def _starts_consonant(tok):
        return tok[1] == "base" and _is_consonant(tok[0][0])

    def _is_half(self, tok):
        return tok[2] in self.half_forms

    def decode(self, data):
        toks = self._tokens(bytes(data))
        # short-i: after the consonant it stands before (with half forms and rakar)
        i = 0
        while i < len(toks):
            if toks[i][1] == "prebase":
                j = i + 1
                while j < len(toks) and self._is_half(toks[j]):
                    j += 1
                if j < len(toks) and self._starts_consonant(toks[j]):
                    j += 1
                    while j < len(toks) and toks[j][0] == RAKAR:
                        j += 1
                    toks.insert(j - 1, toks.pop(i))
                    i = j - 1
            i += 1
        # reph: to the front of the cluster of the syllable before it
        i = 0
        while i < len(toks):
            if toks[i][2] == self.reph_code and i > 0:
                k = i - 1
                while k >= 0 and toks[k][1] in ("mark", "prebase") and toks[k][0] not in (HALANT, RAKAR):
                    k -= 1
                while k >= 0 and toks[k][1] == "base" and toks[k][0][0] in VOWEL_SIGNS:
                    k -= 1
                while k >= 0 and toks[k][0] == RAKAR:
                    k -= 1
                if k >= 0 and self._starts_consonant(toks[k]):
                    while k > 0 and (self._is_half(toks[k - 1]) or
                                     (toks[k - 1][0] == HALANT and k > 1 and
                                      self._starts_consonant(toks[k - 2]))):
                        k -= 2 if toks[k - 1][0] == HALANT else 1
                    toks.insert(k, toks.pop(i))
            i += 1
        # a halant shown between two consonants that would otherwise join: र with its halant
        # is the eyelash ra (ZWJ); any other pair that has a joined form of its own takes ZWNJ
        for i in range(1, len(toks) - 1):
            prev, nxt = toks[i - 1], toks[i + 1]
            if toks[i][2] != self.halant_code or not self._starts_consonant(nxt):
                continue
            if prev[1] != "base" or not _is_consonant(prev[0][-1]):
                continue
            if prev[0] == RA:
                toks[i] = (HALANT + ZWJ,) + toks[i][1:]
            elif self._joins(prev[0][-1], nxt[0][0]):
                toks[i] = (HALANT + ZWNJ,) + toks[i][1:]
        return "".join(t[0] for t in toks)

    def _joins(self, first, second):
        """Whether first + halant + second has codes of its own (a half form or a conjunct)."""
        half = self.table.get(first + HALANT)
        if half and len(half) == 1 and half[0] in self.half_forms:
            return True
        pair = self.table.get(first + HALANT + second)
        return bool(pair and len(pair) == 1)


def lesson_text(source):
    """The text of a lesson source: words separated by single spaces."""
    return " ".join(source.split())


def _cxx(text):
    # octal escapes end after three digits, so no letter after one can be taken into it
    return '"' + "".join(f"\\{b:03o}" for b in text.encode("utf-8")) + '"'


# how a byte joins the text before it, for the program's line breaks
BREAK_START, BREAK_JOIN, BREAK_GLUE, BREAK_PREBASE = "S", "J", "G", "P"


def break_class(e):
    """S starts a syllable; J belongs to the glyph before it; G as S, and the next consonant
    belongs to it (a half form); P is typed before the consonant it belongs to."""
    if e.kind == "prebase":
        return BREAK_PREBASE
    if e.text == HALANT:
        return BREAK_GLUE + BREAK_JOIN  # joins both ways
    if e.kind == "mark" or e.text[0] in VOWEL_SIGNS or e.text[0] in MODIFIERS or e.text in "।,)":
        return BREAK_JOIN
    if e.text.endswith(HALANT):
        return BREAK_GLUE
    return BREAK_START


def write_tables(codec, path):
    """The key map as the program's codec reads it (src/text/codec.cpp), and NEAREST."""
    lines = ["// Generated by fonts/nirvel_codec.py from the key map: do not edit.",
             "// code, Unicode text, kind (b base, m mark, p prebase), the letters it follows"
             " (space-separated), break class"]
    lines.append("const NirvelCode kNirvelCodes[] = {")
    for c, e in sorted(codec.entries.items()):
        lines.append(f"    {{{c}, {_cxx(e.text)}, '{e.kind[0]}', {_cxx(' '.join(e.after))}, "
                     f"{_cxx(break_class(e))}}},")
    lines.append("};")
    lines.append("const NirvelSequence kNirvelSequences[] = {")
    for sq in codec.sequences:
        codes = ", ".join(str(c) for c in sq.codes) + ", 0"
        lines.append(f"    {{{{{codes}}}, {_cxx(sq.text)}}},")
    lines.append("};")
    lines.append("const NirvelNearest kNirvelNearest[] = {")
    for a, b in sorted(NEAREST.items()):
        lines.append(f"    {{{_cxx(a)}, {_cxx(b)}}},")
    lines.append("};")
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, path)


def write_cases(codec, inputs, path):
    """Every distinct word of the inputs with its bytes (or "!" when refused), and the text
    the bytes decode to: what the program's codec must give for the same words."""
    words = {}
    for p in inputs:
        with open(p, encoding="utf-8", errors="replace") as f:
            for line in f:
                for w in line.split("/", 1)[0].split():
                    words.setdefault(w, None)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        for w in words:
            if "\t" in w:
                continue
            try:
                data = codec.encode(w)
            except CodecError:
                f.write(f"{w}\t!\t\n")
                continue
            f.write(f"{w}\t{data.hex()}\t{codec.decode(data)}\n")
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Unicode Devanagari <-> Nirvel bytes")
    ap.add_argument("--map", default=nirvel_keymap.DEFAULT_MAP)
    sub = ap.add_subparsers(dest="cmd", required=True)
    enc = sub.add_parser("encode", help="lesson source (UTF-8) to lesson bytes")
    enc.add_argument("input")
    enc.add_argument("output")
    dec = sub.add_parser("decode", help="lesson bytes to Unicode")
    dec.add_argument("input")
    tab = sub.add_parser("tables", help="the program's tables")
    tab.add_argument("output")
    cas = sub.add_parser("cases", help="words with their bytes, for the program's test")
    cas.add_argument("inputs", nargs="+")
    args = ap.parse_args(argv)
    codec = Codec(args.map)
    try:
        if args.cmd == "tables":
            write_tables(codec, args.output)
        elif args.cmd == "cases":
            write_cases(codec, [p for p in args.inputs[:-1] if os.path.exists(p)], args.inputs[-1])
        elif args.cmd == "encode":
            with open(args.input, encoding="utf-8") as f:
                text = lesson_text(f.read())
            data = codec.encode(text)
            if codec.decode(data) != text:
                raise CodecError(f"{args.input}: the bytes do not decode to the source text")
            tmp = args.output + ".tmp"
            with open(tmp, "wb") as f:
                f.write(data)
            os.replace(tmp, args.output)
        else:
            with open(args.input, "rb") as f:
                sys.stdout.write(codec.decode(f.read()) + "\n")
    except CodecError as err:
        print(f"nirvel_codec: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
