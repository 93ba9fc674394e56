#!/usr/bin/python3
"""Compare Nepali words drawn in Nirvel with the same words typeset from Unicode.

For every distinct word of a word source (by default the Nepali lesson
sources; a word is a space-separated token with । , ( ) . stripped) the tool
  - encodes the word to Nirvel bytes with the codec and shapes the bytes with
    hb-shape in the built face, as the program's Qt does (default script
    guess, kerning off), then flattens every glyph recursively into the Noto
    glyphs it is made of, each at its absolute position;
  - shapes the Unicode word from Noto Sans Devanagari (--script=deva) twice,
    with --language=ne and --language=und, and scores the word against
    whichever of the two it matches better (Noto's Nepali system writes ङ्ग
    ट्ट ड्ड द्द द्ध with a visible halant, its default one stacks them; both
    are correct).

What a glyph says. Every Noto glyph is given the Unicode text it draws, from
the font's cmap and, by closure, its substitution lookups (a ligature draws
its components' texts in order, an alternate draws what its input draws). A
flattened run is read back into Unicode the way a reader reads it: spacing
glyphs left to right, each with the marks that follow it; ि stands before the
consonant it belongs to together with the half forms that lead into that
consonant; a visible halant ends a cluster; a reph belongs to the front of
the cluster it sits on; अ ा े reads ओ, इ with the reph sign reads ई.

Scoring, at the lesson size of 30 px/em, where 2 px are 67 font units:
  - The two runs are aligned glyph by glyph on (syllable, text). A matched
    mark is measured against the letter it belongs to (the spacing glyph
    before it; the last matched one when that letter itself differs); a
    matched spacing glyph by its gap to the previous matched spacing glyph, so
    a shift that builds up along a word counts once, where it arises. A glyph
    drawn in another variant of the same sign (the widths of ि and ी, the low
    ु) is measured by the largest move of an edge of its ink box. 67 units or
    more: the word looks off.
  - Where the runs differ in their glyphs (a visible halant where shaping
    joins, a full letter where shaping has a half form, a ligature drawn from
    parts), the differing stretch is drawn both ways, each placed from the
    last matched spacing glyph, at 4x the lesson size. If every ink pixel of
    each lies within 2 lesson px of ink of the other (a Hausdorff distance
    under 2 px), the two are equivalent forms; otherwise the word shows a
    different form and looks off.
  - A word misreads when what it shows is not the word:
      order   the run, read back as above, is not the word: a letter or sign
              is missing or extra, letters stand in another order, or ि
              stands before the wrong consonant (ि before a ङ्क drawn with a
              halant reads ङि्क);
      host    a mark's ink centre lies over a letter of another syllable than
              its own, where shaping keeps it over its own;
      hidden  a third or more of a mark's ink lies within 1 px of the other
              ink of the word, and 0.15 or more above the share shaping gives
              the same mark, so at 30 px/em the sign runs into the letters (ु
              in the stacks ङ्ग and ड्ड). Marks that shaping attaches, as ु
              to the foot of a stem, touch with under 0.2 of their ink. Where
              shaping draws ं or ँ inside one glyph with its vowel sign (ीं ैं
              ौँ), the dot is hidden when two thirds of its ink touch other
              ink (ं in the loop of ी or the flags of ै: 0.75 to 0.83; ँ
              against ौ, off but legible: 0.58).
  - The pixel score is the share of the shaped word's ink that differs when
    both are drawn at 30 px/em from the same outlines (FreeType, unhinted,
    placed to a quarter pixel), at the best shift within 3 px. It orders the
    words within a verdict and, for the equivalence check above, the same
    renderer draws the stretches.

Output in --out: summary.txt (also printed), words.tsv (one line per word)
and sheets-NN.png (40 words a sheet, worst first: misreads, then the words
that look off, each by pixel score; Nirvel above, shaped Noto below).
Exit status 1 when the share of words that look right is below --goal or any
word misreads, 2 on bad input.
"""

import argparse
import difflib
import glob
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nirvel_codec  # noqa: E402
import nirvel_keymap  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FONT = os.path.join(os.path.dirname(HERE), "build", "fonts", "Nirvel.ttf")
DEFAULT_SOURCE = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"
DEFAULT_LESSONS = os.path.join(os.path.dirname(HERE), "data", "lessons")
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LABEL_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

PPEM = 30                 # the lesson size
THRESHOLD_PX = 2.0        # a sign this far from its place looks off
FINE = 4                  # the equivalence check draws at PPEM * FINE
SHIFT_PX = 3              # the pixel score's shift search
HIDDEN_CONTACT = 1 / 3    # this share of a mark's ink within 1 px of other ink: hidden ...
HIDDEN_MARGIN = 0.15      # ... when it is at least this much more than in shaping
HIDDEN_FREE = 2 / 3       # the bar for ं and ँ where shaping has no mark to compare
FREE_SIGNS = ("\u0902", "\u0901")
PER_SHEET = 40
LESSON_LINE = 26           # the lesson reader's line window, in codes
STRIP = "।,()."
LANGUAGES = ("ne", "und")

HALANT = "\u094d"
REPH = "\u0930\u094d"
RAKAR = "\u094d\u0930"
SHORT_I = "\u093f"
CONSONANTS = set(chr(c) for c in range(0x0915, 0x093a))
MODIFIERS = set("\u0901\u0902\u0903")


class CompareError(Exception):
    pass


# --- words -----------------------------------------------------------------------

def words_of(text):
    return [w.strip(STRIP) for w in text.split() if w.strip(STRIP)]


def lesson_words(directory):
    paths = sorted(glob.glob(os.path.join(directory, "kelv?n??.txt")))
    if not paths:
        raise CompareError(f"no lesson sources kelv?n??.txt in {directory}")
    counts = {}
    for p in paths:
        with open(p, encoding="utf-8") as f:
            for w in words_of(f.read()):
                counts[w] = counts.get(w, 0) + 1
    return counts


def lesson_lines(directory, map_path):
    """The words of every lesson line, cut as the lesson reader cuts a file first."""
    import render_sample
    codec = nirvel_codec.Codec(map_path)
    lines = []
    for p in sorted(glob.glob(os.path.join(directory, "kelv?n??.txt"))):
        with open(p, encoding="utf-8") as f:
            data = codec.encode(nirvel_codec.lesson_text(f.read()))
        for line in render_sample.wrap_bytes(data, LESSON_LINE):
            lines.append(words_of(codec.decode(line)))
    return lines


def list_words(path):
    counts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            w = line.split("#", 1)[0].strip()
            if w:
                counts[w] = counts.get(w, 0) + 1
    return counts


# --- fonts -----------------------------------------------------------------------

class Face:
    """A TrueType file read with fontTools: glyph names, advances, ink boxes."""

    def __init__(self, path):
        from fontTools.ttLib import TTFont
        self.path = path
        self.tt = TTFont(path)
        self.order = self.tt.getGlyphOrder()
        self.ids = {n: i for i, n in enumerate(self.order)}
        self.glyf = self.tt["glyf"]
        self.hmtx = self.tt["hmtx"]
        self.upem = self.tt["head"].unitsPerEm

    def box(self, name):
        g = self.glyf[name]
        if g.numberOfContours == 0:
            return None
        if not hasattr(g, "xMin"):
            g.recalcBounds(self.glyf)
        return (g.xMin, g.yMin, g.xMax, g.yMax)

    def advance(self, name):
        return self.hmtx[name][0]


def glyph_texts(face):
    """The Unicode text each glyph of the source font draws.

    From the cmap, then by closure over the substitution lookups: a ligature
    draws its components' texts in order, a single or alternate substitute
    what its input draws, a multiple substitution's first glyph what its input
    draws."""
    texts = {}
    for cp, name in face.tt.getBestCmap().items():
        if 0x0900 <= cp <= 0x097F or cp in (0x25CC, 0x200D, 0x200C) or cp < 0x80:
            texts.setdefault(name, chr(cp))
    subtables = []
    if "GSUB" in face.tt:
        for index, lookup in enumerate(face.tt["GSUB"].table.LookupList.Lookup):
            for st in lookup.SubTable:
                if lookup.LookupType == 7:
                    subtables.append((index, st.ExtensionLookupType, st.ExtSubTable))
                else:
                    subtables.append((index, lookup.LookupType, st))
    rakar_lookups = set()
    if "GSUB" in face.tt:
        for fr in face.tt["GSUB"].table.FeatureList.FeatureRecord:
            if fr.FeatureTag in ("blwf", "rkrf", "vatu", "pstf"):
                rakar_lookups.update(fr.Feature.LookupListIndex)
    changed = True
    while changed:
        changed = False
        for index, kind, st in subtables:
            pairs = []
            if kind == 1:
                pairs = [((a,), b) for a, b in st.mapping.items()]
            elif kind == 3:
                pairs = [((a,), b) for a, alts in st.alternates.items() for b in alts]
            elif kind == 2:
                pairs = [((a,), seq[0]) for a, seq in st.mapping.items() if seq]
            elif kind == 4:
                for first, ligs in st.ligatures.items():
                    for lig in ligs:
                        pairs.append(((first, *lig.Component), lig.LigGlyph))
            for ins, out in pairs:
                if out in texts or not all(g in texts for g in ins):
                    continue
                text = "".join(texts[g] for g in ins)
                if index in rakar_lookups and text in (REPH, RAKAR):
                    text = RAKAR  # ra and halant joined below: the rakar, not the reph
                texts[out] = text
                changed = True
    # signs that shaping merges by contextual substitution (ि with the reph or
    # the anusvara over its consonant) carry what they draw only in their names
    for name in face.order:
        m = _SIGN_NAME.match(name)
        if not m:
            continue
        for base in (m.group(1) + "deva", m.group(1) + "signdeva"):
            if base in texts and texts[base][:1] in nirvel_codec.VOWEL_SIGNS:
                texts[name] = (texts[base] + (REPH if m.group(2) else "")
                               + _NAMED_MODIFIERS.get(m.group(3) or "", ""))
                break
    return texts


_SIGN_NAME = re.compile(r"^([a-z]+vowel(?:sign)?)(reph)?(anusvara|candrabindu)?\d*deva$")
_NAMED_MODIFIERS = {"anusvara": "\u0902", "candrabindu": "\u0901"}


# --- shaping ---------------------------------------------------------------------

def hb_shape_lines(hb_shape, font, lines, options):
    """Shape each line as its own run; one hb-shape call for all of them."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "words.txt")
        with open(path, "w", encoding="utf-8") as f:
            for ln in lines:
                f.write(ln + "\n")
        cmd = [hb_shape, "--output-format=json", "--font-size=upem", *options,
               f"--text-file={path}", font]
        res = subprocess.run(cmd, capture_output=True, text=True, encoding="utf-8", check=False)
    if res.returncode != 0:
        raise CompareError(f"hb-shape failed: {res.stderr.strip()}")
    out = [json.loads(ln) for ln in res.stdout.splitlines() if ln.strip()]
    if len(out) != len(lines):
        raise CompareError(f"hb-shape gave {len(out)} runs for {len(lines)} lines")
    return out


class Piece:
    """One Noto glyph of a drawn word, at its absolute position."""
    __slots__ = ("name", "x", "y", "text", "spacing", "syl", "font", "box")

    def __init__(self, name, x, y, text, spacing, syl, font, box):
        self.name, self.x, self.y = name, x, y
        self.text, self.spacing, self.syl, self.font, self.box = text, spacing, syl, font, box

    def ink(self):
        if self.box is None:
            return None
        x0, y0, x1, y1 = self.box
        return (self.x + x0, self.y + y0, self.x + x1, self.y + y1)

    def key(self):
        return (self.syl, self.text)


def syllable_spans(codec, word):
    """(char start, char end, byte start, byte end) of every syllable of a word."""
    spans = []
    c = b = 0
    for cluster, signs, mods in nirvel_codec.syllables(word):
        text = cluster + signs + mods
        n = len(codec.encode(text))
        spans.append((c, c + len(text), b, b + n))
        c += len(text)
        b += n
    return spans


def _syllable_of(spans, offset, which):
    for i, s in enumerate(spans):
        lo, hi = (s[0], s[1]) if which == "char" else (s[2], s[3])
        if lo <= offset < hi:
            return i
    return len(spans) - 1


class Flattener:
    """Turns a shaped Nirvel run into the Noto glyphs its glyphs are made of."""

    def __init__(self, nirvel, noto, texts):
        self.nirvel, self.noto, self.texts = nirvel, noto, texts
        self.unknown = set()

    def leaves(self, name, x, y, depth=0):
        if name in self.noto.ids:
            return [(name, x, y, "noto")]
        g = self.nirvel.glyf[name]
        if g.isComposite() and depth < 8:
            out = []
            for comp in g.components:
                if getattr(comp, "transform", None) is not None or not hasattr(comp, "x"):
                    raise CompareError(f"{name}: component {comp.glyphName} is scaled or "
                                       "placed by points; only offsets are understood")
                out += self.leaves(comp.glyphName, x + comp.x, y + comp.y, depth + 1)
            return out
        if g.numberOfContours == 0:
            return []
        self.unknown.add(name)
        return [(name, x, y, "nirvel")]

    def run(self, glyphs, spans):
        pieces = []
        pen = 0
        for g in glyphs:
            syl = _syllable_of(spans, g["cl"], "byte")
            parts = [make_piece(self, name, x, y, syl, src)
                     for name, x, y, src in self.leaves(g["g"], pen + g["dx"], g["dy"])]
            pieces += visual_order([p for p in parts if p.box is not None])
            pen += g["ax"]
        return pieces, pen


def visual_order(parts):
    """The parts of one composite left to right, each mark after the letter it follows."""
    units = []
    for p in parts:
        if p.spacing or not units:
            units.append([p])
        else:
            units[-1].append(p)
    units.sort(key=lambda u: u[0].x if u[0].spacing else -1e9)
    return [p for u in units for p in u]


def make_piece(ctx, name, x, y, syl, src):
    face = ctx.noto if src == "noto" else ctx.nirvel
    box = face.box(name)
    text = ctx.texts.get(name, "?" + name) if src == "noto" else "?" + name
    spacing = face.advance(name) > 0
    return Piece(name, x, y, text, spacing, syl, src, box)


def noto_run(ctx, glyphs, spans):
    pieces = []
    pen = 0
    for g in glyphs:
        syl = _syllable_of(spans, g["cl"], "char")
        p = make_piece(ctx, g["g"], pen + g["dx"], g["dy"], syl, "noto")
        if p.box is not None:
            pieces.append(p)
        pen += g["ax"]
    return pieces, pen


# --- reading -----------------------------------------------------------------------

_COMPOSE = [("\u0905\u093e", "\u0906"), ("\u0906\u0947", "\u0913"), ("\u0906\u0948", "\u0914"),
            ("\u093e\u0947", "\u094b"), ("\u093e\u0948", "\u094c")]
_SIGN_RANK = {HALANT: 2, "\u0902": 3, "\u0901": 3, "\u0903": 4}


def _split_consonants(text):
    """Leading consonant cluster of a glyph's text (with a closing halant) and the rest."""
    i = 0
    while i < len(text) and text[i] in CONSONANTS:
        i += 1
        if i < len(text) and text[i] == HALANT:
            i += 1
        else:
            break
    return text[:i], text[i:]


def read_run(pieces):
    """The Unicode text a reader takes from a drawn run (see the module doc)."""
    tokens = []
    for p in pieces:
        if p.spacing or not tokens:
            tokens.append([p, []])
        else:
            tokens[-1][1].append(p)
    syls = []
    cur = None
    pending = None  # the text of a short-i glyph waiting for its consonant

    def new(cons):
        s = {"cons": cons, "signs": "", "reph": False, "open": False}
        syls.append(s)
        return s

    def add_signs(s, text):
        while text:
            if text.startswith(REPH):
                s["reph"] = True
                text = text[2:]
            elif text.startswith(RAKAR):
                s["cons"] += RAKAR
                text = text[2:]
            elif text[0] == HALANT:
                # a visible halant: the consonant is dead, the cluster ends here
                s["signs"] += HALANT
                s["open"] = False
                text = text[1:]
            else:
                s["signs"] += text[0]
                text = text[1:]

    def settle(s):
        nonlocal pending
        if pending is not None and not s["open"]:
            add_signs(s, pending)
            pending = None

    for head, marks in tokens:
        t = head.text
        if head.spacing and t.startswith(SHORT_I):
            pending = t
            cur = None
        elif t[:1] in CONSONANTS:
            cons, rest = _split_consonants(t)
            half = cons.endswith(HALANT) and not rest
            if cur is not None and cur["open"]:
                cur["cons"] += cons
            else:
                cur = new(cons)
            cur["open"] = half
            add_signs(cur, rest)
            for m in marks:
                add_signs(cur, m.text)
            settle(cur)
            continue
        elif head.spacing and (t[:1] in nirvel_codec.VOWEL_SIGNS or t[:1] in MODIFIERS
                               or t.startswith(REPH)) and cur is not None:
            add_signs(cur, t)
        else:
            cur = new(t)
        if cur is not None:
            for m in marks:
                add_signs(cur, m.text)
            settle(cur)
        elif marks:
            cur = new("")
            for m in marks:
                add_signs(cur, m.text)
    out = []
    for s in syls:
        signs = "".join(sorted(s["signs"], key=lambda ch: _SIGN_RANK.get(ch, 1)))
        body = s["cons"] + signs
        if s["reph"]:
            body = ("\u0908" + body[1:]) if body.startswith("\u0907") else REPH + body
        out.append(body)
    text = "".join(out) + ("" if pending is None else pending)
    for a, b in _COMPOSE:
        text = text.replace(a, b)
    return text


# --- drawing ----------------------------------------------------------------------

class Raster:
    """Unhinted FreeType coverage of the pieces, placed to a quarter pixel."""

    def __init__(self, faces, ppem):
        import freetype
        import numpy
        self.np = numpy
        self.ft = freetype
        self.ppem = ppem
        self.faces = {}
        for key, face in faces.items():
            f = freetype.Face(face.path)
            f.set_char_size(ppem * 64)
            self.faces[key] = (f, face)
        self.cache = {}
        self.scale = ppem / next(iter(faces.values())).upem

    def _glyph(self, src, name, fx, fy):
        key = (src, name, fx, fy)
        hit = self.cache.get(key)
        if hit is not None:
            return hit
        ft, face = self.faces[src]
        ft.set_transform(self.ft.Matrix(0x10000, 0, 0, 0x10000),
                         self.ft.Vector(fx * 16, fy * 16))
        ft.load_glyph(face.ids[name], self.ft.FT_LOAD_NO_HINTING | self.ft.FT_LOAD_NO_BITMAP)
        slot = ft.glyph
        slot.render(self.ft.FT_RENDER_MODE_NORMAL)
        bm = slot.bitmap
        arr = self.np.array(bm.buffer, dtype=self.np.float32).reshape(bm.rows, bm.width) / 255.0 \
            if bm.rows and bm.width else self.np.zeros((0, 0), self.np.float32)
        hit = (arr, slot.bitmap_left, slot.bitmap_top)
        self.cache[key] = hit
        return hit

    def draw(self, pieces, frame, dx=0.0):
        """Coverage of the pieces in frame (x0, y0, x1, y1) in font units (y up)."""
        np = self.np
        s = self.scale
        X0, Y1 = math.floor(frame[0] * s), math.ceil(frame[3] * s)
        w = math.ceil(frame[2] * s) - X0 + 1
        h = Y1 - math.floor(frame[1] * s) + 1
        img = np.zeros((h, w), np.float32)
        for p in pieces:
            px, py = (p.x + dx) * s, p.y * s
            ix, iy = math.floor(px), math.floor(py)
            fx, fy = int((px - ix) * 4) , int((py - iy) * 4)
            arr, left, top = self._glyph(p.font, p.name, fx, fy)
            if not arr.size:
                continue
            cx = ix + left - X0
            cy = Y1 - (iy + top)
            r0, c0 = max(cy, 0), max(cx, 0)
            r1, c1 = min(cy + arr.shape[0], h), min(cx + arr.shape[1], w)
            if r0 < r1 and c0 < c1:
                img[r0:r1, c0:c1] += arr[r0 - cy:r1 - cy, c0 - cx:c1 - cx]
        return np.minimum(img, 1.0)


def frame_of(*runs, pad=40):
    boxes = [p.ink() for run in runs for p in run if p.ink()]
    if not boxes:
        return (0, 0, 1, 1)
    return (min(b[0] for b in boxes) - pad, min(b[1] for b in boxes) - pad,
            max(b[2] for b in boxes) + pad, max(b[3] for b in boxes) + pad)


def pixel_score(raster, a, b):
    """Share of b's ink that differs from a at the best shift of a within SHIFT_PX."""
    np = raster.np
    pad = SHIFT_PX / raster.scale + 40
    frame = frame_of(a, b, pad=pad)
    A, B = raster.draw(a, frame), raster.draw(b, frame)
    ink = max(float(B.sum()), 1e-6)
    k = SHIFT_PX
    windows = np.lib.stride_tricks.sliding_window_view(np.pad(A, k), B.shape)
    return float(np.abs(windows - B).sum(axis=(2, 3)).min()) / ink


def _dilate(np, m):
    out = m.copy()
    out[1:, :] |= m[:-1, :]
    out[:-1, :] |= m[1:, :]
    out[:, 1:] |= m[:, :-1]
    out[:, :-1] |= m[:, 1:]
    return out


def _dilate8(np, m):
    out = _dilate(np, m)
    out[1:, 1:] |= m[:-1, :-1]
    out[1:, :-1] |= m[:-1, 1:]
    out[:-1, 1:] |= m[1:, :-1]
    out[:-1, :-1] |= m[1:, 1:]
    return out


def hausdorff_px(fine, a, b, limit_px=6.0):
    """Symmetric Hausdorff distance between the inks of two piece lists, in lesson px."""
    np = fine.np
    frame = frame_of(a, b, pad=limit_px / fine.scale + 40)
    A = fine.draw(a, frame) >= 0.5
    B = fine.draw(b, frame) >= 0.5
    if not A.any() or not B.any():
        return 0.0 if A.any() == B.any() else limit_px
    steps = int(limit_px * FINE)
    da, db = A.copy(), B.copy()
    for i in range(steps + 1):
        if not (A & ~db).any() and not (B & ~da).any():
            return i / FINE
        # alternate 4- and 8-neighbour steps: an octagon close to a disc
        grow = _dilate8 if i % 2 else _dilate
        da, db = grow(np, da), grow(np, db)
    return limit_px


def misfit_px(fit, a, b, reach_px=6):
    """How far the pieces of a sit from where b draws them, in lesson px.

    Each piece of a (when a has several) is slid over what b draws beyond
    a's other pieces, and the shift that matches best within reach_px is its
    misfit: a sign that shaping draws inside one glyph with its letter (ँ in
    ैँ, the rakar of प्र, ु in हु) is found in that glyph this way."""
    if len(a) < 2:
        return 0.0
    np = fit.np
    k = fit.ppem // PPEM
    reach = reach_px * k
    frame = frame_of(a, b, pad=reach_px / fit.scale + 40)
    B = fit.draw(b, frame)
    worst = 0.0
    for i, p in enumerate(a):
        P = fit.draw([p], frame)
        rest = fit.draw([x for n, x in enumerate(a) if n != i], frame)
        R = np.maximum(B - rest, 0.0)
        rows, cols = np.nonzero(P > 0.05)
        if not len(rows):
            continue
        r0, r1, c0, c1 = rows.min(), rows.max() + 1, cols.min(), cols.max() + 1
        Pc = P[r0:r1, c0:c1]
        # R around the piece, reach on every side; the window at (dy, dx) is the
        # piece moved by dy - reach, dx - reach
        Rp = np.pad(R, reach)[r0:r1 + 2 * reach, c0:c1 + 2 * reach]
        windows = np.lib.stride_tricks.sliding_window_view(Rp, Pc.shape)
        cost = np.abs(windows - Pc).sum(axis=(2, 3))
        ys, xs = np.mgrid[-reach:reach + 1, -reach:reach + 1]
        # the best match; of equal ones the nearest
        order = np.lexsort(((ys * ys + xs * xs).ravel(), np.round(cost, 4).ravel()))
        best = order[0]
        worst = max(worst, math.hypot(ys.ravel()[best], xs.ravel()[best]) / k)
    return worst


# --- scoring ----------------------------------------------------------------------

def threshold_units(upem):
    return THRESHOLD_PX * upem / PPEM


class Result:
    def __init__(self, lang):
        self.lang = lang
        self.misreads = []    # (kind, detail)
        self.defects = []     # (kind, detail, size in units or px)
        self.pixel = 0.0
        self.reading = ""

    @property
    def verdict(self):
        if self.misreads:
            return "misread"
        return "off" if self.defects else "right"

    def rank(self):
        return ({"right": 0, "off": 1, "misread": 2}[self.verdict],
                len(self.misreads) + len(self.defects), self.pixel)


def _edge_move(a, b):
    return max(abs(a[i] - b[i]) for i in range(4))


def _owner(run, i):
    for k in range(i - 1, -1, -1):
        if run[k].spacing:
            return k
    return None


def _host_syllable(run, mark):
    ink = mark.ink()
    cx = (ink[0] + ink[2]) / 2
    best = None
    for p in run:
        if not p.spacing:
            continue
        b = p.ink()
        if b[0] <= cx <= b[2]:
            d = abs((b[0] + b[2]) / 2 - cx)
            if best is None or d < best[0]:
                best = (d, p.syl)
    return None if best is None else best[1]


def contact_share(raster, run, i):
    """Share of piece i's ink that lies within 1 px of the rest of the run's ink."""
    np = raster.np
    frame = frame_of(run)
    mark = raster.draw([run[i]], frame)
    rest = _dilate8(np, raster.draw([p for k, p in enumerate(run) if k != i], frame) >= 0.5)
    ink = float(mark.sum())
    return float((mark * rest).sum()) / ink if ink > 0 else 0.0


def score(word, nir, ref, lang, raster, fine, fit, limit):
    r = Result(lang)
    r.reading = read_run(nir)
    if r.reading != word:
        r.misreads.append(("order", f"reads {r.reading}"))
    keys_a = [p.key() for p in nir]
    keys_b = [p.key() for p in ref]
    sm = difflib.SequenceMatcher(None, keys_a, keys_b, autojunk=False)
    match = {}
    blocks = []
    for tag, a0, a1, b0, b1 in sm.get_opcodes():
        if tag == "equal":
            for k in range(a1 - a0):
                match[a0 + k] = b0 + k
        elif blocks and (blocks[-1][1] == a0 and blocks[-1][3] == b0
                         or _syllables(nir, ref, blocks[-1])
                         & _syllables(nir, ref, (a0, a1, b0, b1))):
            # one stretch: next to the last, or in a syllable with it (ि with ँ
            # in one glyph before the consonant, against ि before it and ँ after)
            blocks[-1] = (blocks[-1][0], a1, blocks[-1][2], b1)
        else:
            blocks.append((a0, a1, b0, b1))
    back = {j: i for i, j in match.items()}

    def anchor_index(i):
        # the last matched spacing pair before piece i of the Nirvel run
        for k in range(i - 1, -1, -1):
            if nir[k].spacing and k in match:
                return k
        return None

    def anchor(i):
        k = anchor_index(i)
        return (None, None) if k is None else (nir[k], ref[match[k]])

    def rel(p, a):
        return (p.x - (a.x if a else 0), p.y - (a.y if a else 0))

    formed = []  # the differing stretches that show another form
    for a0, a1, b0, b1 in blocks:
        na, nb = nir[a0:a1], ref[b0:b1]
        k = anchor_index(a0)
        a, b = (None, None) if k is None else (nir[k], ref[match[k]])
        moved_a = [_moved(p, -(a.x if a else 0)) for p in na]
        moved_b = [_moved(q, -(b.x if b else 0)) for q in nb]
        dist = hausdorff_px(fine, moved_a, moved_b)
        if dist < THRESHOLD_PX:
            dist = max(dist, misfit_px(fit, moved_a, moved_b), misfit_px(fit, moved_b, moved_a))
        if dist < THRESHOLD_PX:
            continue
        formed.append(a0)
        shown = "".join(q.text for q in nb) or "-"
        drawn = "".join(p.text for p in na) or "-"
        halant_a = sum(1 for p in na if p.text == HALANT)
        halant_b = sum(1 for q in nb if q.text == HALANT)
        kind = "halant" if halant_a > halant_b else "form"
        r.defects.append((kind, f"{drawn} for {shown}", dist))

    for i, j in sorted(match.items()):
        p, q = nir[i], ref[j]
        k = anchor_index(i)
        if p.spacing:
            a, b = anchor(i)
        else:
            o = _owner(nir, i)
            if o is not None and o in match and _owner(ref, j) == match[o]:
                a, b = nir[o], ref[match[o]]
            else:
                a, b = anchor(i)
        (px, py), (qx, qy) = rel(p, a), rel(q, b)
        if p.name == q.name:
            size = math.hypot(px - qx, py - qy)
        else:
            pb, qb = p.box, q.box
            size = _edge_move((pb[0] + px, pb[1] + py, pb[2] + px, pb[3] + py),
                              (qb[0] + qx, qb[1] + qy, qb[2] + qx, qb[3] + qy))
        if size < limit:
            continue
        o = _owner(nir, i)
        base = nir[o].text if o is not None else ""
        if p.name != q.name and p.spacing:
            r.defects.append((f"{sign_name(p.text)} width",
                              f"{p.text} over {_next_text(nir, i)}", size))
        elif p.spacing:
            if any((k if k is not None else -1) < a0 <= i for a0 in formed):
                continue  # the stretch before it already counts as another form
            prev = a.text if a else "start"
            r.defects.append(("gap", f"{prev}|{p.text}", size))
        else:
            r.defects.append((f"{sign_name(p.text)} place", f"{p.text} on {base}", size))

    # misreads by geometry: marks over another syllable, marks lost in ink
    for i, p in enumerate(nir):
        if p.spacing:
            continue
        host = _host_syllable(nir, p)
        j = match.get(i)
        if host is not None and host != p.syl:
            ref_host = _host_syllable(ref, ref[j]) if j is not None else None
            if j is None or ref_host == ref[j].syl:
                r.misreads.append(("host", f"{p.text} over syllable {host + 1}"))
        q = j
        if q is None:
            same = [k for k, x in enumerate(ref) if x.text == p.text and x.syl == p.syl
                    and k not in back]
            q = same[0] if same else None
        near_n = contact_share(raster, nir, i)
        if near_n < HIDDEN_CONTACT:
            continue
        if q is None:
            # shaping draws the sign inside one glyph with its vowel sign (ीं ैं
            # ौँ): only the dots, which stand free of every letter, are judged,
            # against a fixed bar
            if p.text in FREE_SIGNS and near_n >= HIDDEN_FREE:
                r.misreads.append(("hidden", f"{p.text} {near_n:.0%} against other ink"))
            continue
        near_r = contact_share(raster, ref, q)
        if near_n - near_r >= HIDDEN_MARGIN:
            r.misreads.append(("hidden", f"{p.text} {near_n:.0%} against other ink, "
                               f"shaped {near_r:.0%}"))
    r.pixel = pixel_score(raster, nir, ref)
    return r


_SIGN_NAMES = {"\u093f": "i-sign", "\u0940": "ii-sign", "\u0941": "u-sign", "\u0942": "uu-sign",
               "\u0943": "ri-sign", "\u0947": "e-sign", "\u0948": "ai-sign", "\u094b": "o-sign",
               "\u094c": "au-sign", "\u093e": "aa-sign", "\u0902": "anusvara",
               "\u0901": "candrabindu", "\u0903": "visarga", HALANT: "halant", REPH: "reph",
               RAKAR: "rakar", "\u0940\u0901": "ii-candrabindu"}


def sign_name(text):
    """Kinds are named in ASCII, so that the sheets' label face can show them."""
    return _SIGN_NAMES.get(text, text)


def _syllables(nir, ref, block):
    a0, a1, b0, b1 = block
    return {p.syl for p in nir[a0:a1]} | {q.syl for q in ref[b0:b1]}


def _next_text(run, i):
    for k in range(i + 1, len(run)):
        if run[k].spacing:
            return run[k].text
    return ""


def _moved(p, dx):
    return Piece(p.name, p.x + dx, p.y, p.text, p.spacing, p.syl, p.font, p.box)


# --- the run ----------------------------------------------------------------------

class Judge:
    """Scores drawn runs; holds the renderers, which cache their glyphs."""

    def __init__(self, nirvel, noto, texts):
        faces = {"noto": noto, "nirvel": nirvel}
        self.ctx = Flattener(nirvel, noto, texts)
        self.raster = Raster(faces, PPEM)
        self.fine = Raster(faces, PPEM * FINE)
        self.fit = Raster(faces, PPEM * 2)
        self.limit = threshold_units(noto.upem)

    def pieces(self, glyphs):
        """Pieces from (Noto glyph name, x, y, syllable) tuples."""
        return [make_piece(self.ctx, n, x, y, syl, "noto") for n, x, y, syl in glyphs]

    def score(self, word, nir, ref, lang="ne"):
        return score(word, nir, ref, lang, self.raster, self.fine, self.fit, self.limit)


class Word:
    def __init__(self, text, count):
        self.text, self.count = text, count
        self.bytes = b""
        self.nir = []
        self.refs = {}
        self.results = {}
        self.best = None
        self.error = ""


def compare(words, font, source, hb_shape, map_path):
    codec = nirvel_codec.Codec(map_path)
    nirvel, noto = Face(font), Face(source)
    if nirvel.upem != noto.upem:
        raise CompareError("the face and its source have different units per em")
    texts = glyph_texts(noto)
    ctx = Flattener(nirvel, noto, texts)
    items = [Word(w, n) for w, n in words.items()]
    good = []
    for it in items:
        try:
            it.bytes = codec.encode(it.text)
            it.spans = syllable_spans(codec, it.text)
            if b"".join(codec.encode(it.text[s[0]:s[1]]) for s in it.spans) != it.bytes:
                raise nirvel_codec.CodecError("syllables encode differently alone")
            good.append(it)
        except nirvel_codec.CodecError as err:
            it.error = str(err)
    lines = [it.bytes.decode("ascii") for it in good]
    nir_runs = hb_shape_lines(hb_shape, font, lines, ["--features=-kern"])
    refs = {lang: hb_shape_lines(hb_shape, source, [it.text for it in good],
                                 ["--script=deva", f"--language={lang}", "--direction=ltr"])
            for lang in LANGUAGES}
    judge = Judge(nirvel, noto, texts)
    for k, it in enumerate(good):
        it.nir, it.advance = ctx.run(nir_runs[k], it.spans)
        for lang in LANGUAGES:
            it.refs[lang], _ = noto_run(ctx, refs[lang][k], it.spans)
            it.results[lang] = judge.score(it.text, it.nir, it.refs[lang], lang)
        it.best = min(it.results.values(), key=lambda r: (r.rank(), LANGUAGES.index(r.lang)))
    return items, ctx.unknown, texts


def order_key(it):
    r = it.best
    return (-{"right": 0, "off": 1, "misread": 2}[r.verdict], -r.pixel, it.text)


def summarise(items, goal, name, lines_of_words=None):
    scored = [it for it in items if it.best]
    refused = [it for it in items if not it.best]
    n = len(scored)
    occ = sum(it.count for it in scored)
    lines = [f"{name}: {n} distinct words, {occ} occurrences"
             + (f"; {len(refused)} refused by the codec" if refused else "")]
    by = {}
    for v in ("right", "off", "misread"):
        ws = [it for it in scored if it.best.verdict == v]
        by[v] = ws
        oc = sum(it.count for it in ws)
        lines.append(f"  {v:8s} {len(ws):5d} words {100 * len(ws) / max(n, 1):6.1f} %   "
                     f"{oc:5d} occurrences {100 * oc / max(occ, 1):6.1f} %")
    langs = {lang: sum(1 for it in scored if it.best.lang == lang) for lang in LANGUAGES}
    lines.append("  scored against " + ", ".join(f"{lang} {c}" for lang, c in langs.items()))
    if by["misread"]:
        lines.append("  misreads:")
        for it in sorted(by["misread"], key=order_key):
            lines.append(f"    {it.text} ({it.count}x): "
                         + "; ".join(f"{k} {d}" for k, d in it.best.misreads))
    kinds = {}
    for it in by["off"]:
        seen = set()
        for kind, detail, size in it.best.defects:
            if kind in seen:
                continue
            seen.add(kind)
            kinds.setdefault(kind, []).append(it)
    if kinds:
        lines.append("  looks off, by kind (a word may have several):")
        for kind, ws in sorted(kinds.items(), key=lambda kv: (-len(kv[1]), kv[0])):
            ex = " ".join(it.text for it in sorted(ws, key=lambda it: -it.count)[:8])
            lines.append(f"    {kind:20s} {len(ws):4d} words  {ex}")
    if lines_of_words:
        verdict = {it.text: it.best.verdict for it in scored}
        off = sum(1 for ws in lines_of_words if any(verdict.get(w) != "right" for w in ws))
        bad = sum(1 for ws in lines_of_words if any(verdict.get(w) == "misread" for w in ws))
        lines.append(f"  lesson lines: {off} of {len(lines_of_words)} "
                     f"({100 * off / len(lines_of_words):.0f} %) hold a word that is not right, "
                     f"{bad} a misread")
    right_share = 100 * len(by["right"]) / max(n, 1)
    suspicious = [it for it in by["right"] if it.best.pixel > 0.25]
    if suspicious:
        lines.append("  right, but with a pixel score over 0.25 (worth a look): "
                     + " ".join(it.text for it in suspicious[:20]))
    for it in refused:
        lines.append(f"  refused: {it.text}: {it.error}")
    ok = right_share >= goal and not by["misread"] and not refused
    lines.append(f"  goal {goal:.1f} % right, no misread: "
                 + ("met" if ok else f"NOT met ({right_share:.1f} % right, "
                    f"{len(by['misread'])} misread)"))
    return lines, ok


def write_tsv(items, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write("word\toccurrences\tbytes\tverdict\tlanguage\tpixel\treading\tmisreads\tdefects\n")
        for it in sorted(items, key=lambda it: order_key(it) if it.best else (1, 0, it.text)):
            if not it.best:
                f.write(f"{it.text}\t{it.count}\t\trefused\t\t\t\t{it.error}\t\n")
                continue
            r = it.best
            f.write("\t".join([
                it.text, str(it.count), it.bytes.decode("ascii"), r.verdict, r.lang,
                f"{r.pixel:.3f}", r.reading,
                "; ".join(f"{k} {d}" for k, d in r.misreads),
                "; ".join(f"{k}: {d} {s:.0f}" if k not in ("form", "halant")
                          else f"{k}: {d} {s:.1f}px" for k, d, s in r.defects)]) + "\n")


def write_sheets(items, out, source, nirvel, count, size=44):
    """Contact sheets, PER_SHEET words each, worst first; returns the paths."""
    from PIL import Image, ImageDraw, ImageFont
    ranked = sorted((it for it in items if it.best), key=order_key)
    bad = sum(1 for it in ranked if it.best.verdict != "right")
    sheets = max(1, math.ceil(bad / PER_SHEET)) if count is None else count
    raster = Raster({"noto": source, "nirvel": nirvel}, size)
    label = ImageFont.truetype(LABEL_FONT, 12)
    mono = ImageFont.truetype(LABEL_MONO, 12)
    cols, cell_w, cell_h = 5, 300, 2 * size + 2 * int(size * 1.1) + 44
    for old in glob.glob(os.path.join(out, "sheet-*.png")):
        os.remove(old)  # a sheet left from an earlier, longer run would mislead
    paths = []
    for s in range(sheets):
        chunk = ranked[s * PER_SHEET:(s + 1) * PER_SHEET]
        if not chunk:
            break
        rows = math.ceil(len(chunk) / cols)
        sheet = Image.new("L", (cols * cell_w, rows * cell_h + 24), 255)
        d = ImageDraw.Draw(sheet)
        d.text((6, 4), f"sheet {s + 1}: words {s * PER_SHEET + 1}-{s * PER_SHEET + len(chunk)} "
               f"of {len(ranked)}; in each cell Nirvel above, shaped Noto below, {size} px/em",
               font=label, fill=0)
        for k, it in enumerate(chunk):
            r = it.best
            x0, y0 = (k % cols) * cell_w, 24 + (k // cols) * cell_h
            d.rectangle([x0, y0, x0 + cell_w - 1, y0 + cell_h - 1], outline=200)
            rank = s * PER_SHEET + k + 1
            d.text((x0 + 4, y0 + 2), f"{rank}. {r.verdict} {r.lang} px {r.pixel:.2f} x{it.count}",
                   font=label, fill=0)
            d.text((x0 + 4, y0 + 16), it.bytes.decode("ascii"), font=mono, fill=90)
            what = [f"{k2}" for k2, _ in r.misreads] + [f"{k2}" for k2, _, _ in r.defects]
            d.text((x0 + 4, y0 + 30), ", ".join(dict.fromkeys(what))[:44], font=label, fill=90)
            ref = it.refs[r.lang]
            frame = frame_of(it.nir, ref, pad=20)
            for row, run in enumerate((it.nir, ref)):
                img = raster.draw(run, frame)
                tile = Image.fromarray(((1.0 - img) * 255).astype("uint8"))
                if tile.width > cell_w - 8:
                    tile = tile.crop((0, 0, cell_w - 8, tile.height))
                sheet.paste(tile, (x0 + 4, y0 + 44 + row * int(size * 1.9)))
        path = os.path.join(out, f"sheet-{s + 1:02d}.png")
        sheet.save(path)
        paths.append(path)
    return paths


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--font", default=DEFAULT_FONT, help="the built Nirvel.ttf")
    ap.add_argument("--source-font", default=DEFAULT_SOURCE, help="Noto Sans Devanagari")
    ap.add_argument("--map", default=nirvel_keymap.DEFAULT_MAP)
    ap.add_argument("--hb-shape", default="hb-shape")
    src = ap.add_mutually_exclusive_group()
    src.add_argument("--words", help="a file of words, one a line (# starts a comment)")
    src.add_argument("--lessons", help="a folder of lesson sources kelv?n??.txt")
    ap.add_argument("--out", default="nirvel-compare", help="folder for the summary, TSV, sheets")
    ap.add_argument("--goal", type=float, default=99.5,
                    help="percent of words that must look right")
    ap.add_argument("--sheets", type=int, help="number of sheets (default: all words not right)")
    args = ap.parse_args(argv)
    try:
        if args.words:
            words, name = list_words(args.words), os.path.basename(args.words)
            lines_of_words = None
        else:
            folder = args.lessons or DEFAULT_LESSONS
            words, name = lesson_words(folder), "lessons"
            lines_of_words = lesson_lines(folder, args.map)
        if not words:
            raise CompareError("no words to compare")
        for w in words:
            if unicodedata.normalize("NFC", w) != w:
                raise CompareError(f"{w!r} is not in NFC")
        items, unknown, _ = compare(words, args.font, args.source_font, args.hb_shape, args.map)
        os.makedirs(args.out, exist_ok=True)
        lines, ok = summarise(items, args.goal, name, lines_of_words)
        if unknown:
            lines.append("  glyphs that are not Noto glyphs nor composites of them: "
                         + " ".join(sorted(unknown)))
        write_tsv(items, os.path.join(args.out, "words.tsv"))
        sheets = write_sheets(items, args.out, Face(args.source_font), Face(args.font),
                              args.sheets)
        lines.append(f"  per word: {os.path.join(args.out, 'words.tsv')}; sheets: "
                     f"{sheets[0] if sheets else '-'}"
                     + (f" .. {os.path.basename(sheets[-1])}" if len(sheets) > 1 else ""))
        with open(os.path.join(args.out, "summary.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print("\n".join(lines))
    except (CompareError, OSError, nirvel_codec.CodecError) as err:
        print(f"compare_nirvel: {err}", file=sys.stderr)
        return 2
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
