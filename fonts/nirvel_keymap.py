"""Reader for the Nirvel key map (nirvel-keymap.tsv).

One row per byte code 33..126, plus "sequence" rows naming the codes that
together draw a letter with no code of its own (ई, ओ, औ).
"""

import os
from dataclasses import dataclass

DEFAULT_MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "nirvel-keymap.tsv")

KINDS = ("base", "mark", "prebase", "sequence")

ZWJ = "\u200d"


@dataclass(frozen=True)
class Entry:
    codes: tuple      # one code, or several for a sequence row
    key: str          # what the keyboard sends (the ASCII text of the codes)
    text: str         # Unicode Devanagari the code(s) stand for
    kind: str
    shape: str        # run given to HarfBuzz; empty means `text`
    context: str      # carrier shaped with the sign and then removed
    options: str      # extra hb-shape options
    adjust: tuple     # (dx, dy) added after shaping, font units
    after: tuple      # letters after which the codec takes this code over another with its text
    note: str

    @property
    def code(self):
        return self.codes[0]


def _unescape(field):
    return field.replace("<ZWJ>", ZWJ)


def read_keymap(path=DEFAULT_MAP):
    """Return (codes, sequences): a dict code -> Entry and a list of sequence Entries."""
    codes = {}
    sequences = []
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            cols += [""] * (10 - len(cols))
            if len(cols) > 10:
                raise ValueError(f"{path}:{lineno}: too many columns")
            code_f, key, text, kind, shape, context, options, adjust, after, note = cols
            if kind not in KINDS:
                raise ValueError(f"{path}:{lineno}: unknown kind {kind!r}")
            cs = tuple(int(c) for c in code_f.split())
            if not cs or any(not 33 <= c <= 126 for c in cs):
                raise ValueError(f"{path}:{lineno}: bad code field {code_f!r}")
            if key != "".join(chr(c) for c in cs):
                raise ValueError(f"{path}:{lineno}: key {key!r} does not match code {code_f!r}")
            if not text:
                raise ValueError(f"{path}:{lineno}: empty text")
            adj = (0, 0)
            if adjust:
                dx, dy = adjust.split(",")
                adj = (int(dx), int(dy))
            e = Entry(cs, key, _unescape(text), kind, _unescape(shape), context,
                      options, adj, tuple(after.split()), note)
            if kind == "sequence":
                if len(cs) < 2:
                    raise ValueError(f"{path}:{lineno}: a sequence needs two codes or more")
                sequences.append(e)
            else:
                if len(cs) != 1:
                    raise ValueError(f"{path}:{lineno}: only a sequence has several codes")
                if cs[0] in codes:
                    raise ValueError(f"{path}:{lineno}: code {cs[0]} given twice")
                codes[cs[0]] = e
    missing = sorted(set(range(33, 127)) - set(codes))
    if missing:
        raise ValueError(f"{path}: no entry for codes {missing}")
    for s in sequences:
        for c in s.codes:
            if c not in codes:
                raise ValueError(f"{path}: sequence {s.key!r} uses unknown code {c}")
    return codes, sequences
