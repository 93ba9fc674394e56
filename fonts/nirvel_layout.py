"""The layout of the Nirvel face: what one glyph per code cannot draw.

A byte code stands for one key, so a syllable such as स्ति (`; \\ l t`) is
typed as four codes, while the source font draws it as a wider short-i, a
half form and a full letter. The face keeps one glyph per code and adds a
GSUB ligature from the codes of every syllable that the plain glyphs draw
wrongly to a new glyph: a composite of the source glyphs exactly where
HarfBuzz puts them when it shapes the Unicode syllable. Signs with no letter
to sit on (a key label, the start of a typed line) get the dotted circle.

The syllables come from the lesson sources, a Nepali word list and every
combination of a consonant with the signs. Nothing is placed by hand: a rule
exists because shaping the syllable in the source font gave a different
picture from the plain glyphs, and the rule draws what shaping gave.
"""

import os
import re
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nirvel_codec  # noqa: E402

# Differences up to this many font units count as the same picture; a
# pixel at the lesson size is about 33.
TOLERANCE = 12

DOTTED_CIRCLE = "uni25CC"
PLACEHOLDER = "\u25cc"
_SIGN_SPACING = set("\u093e\u0940\u094b\u094c\u0903")   # ा ी ो ौ ः


class LayoutError(Exception):
    pass


# --- which syllables ----------------------------------------------------------

def _words_of(text):
    for w in text.split():
        w = w.strip("।,().")
        if w:
            yield w


def corpus_syllables(codec, texts):
    """Distinct Unicode syllables of the words the codec accepts, in first-seen order."""
    seen = {}
    for text in texts:
        for w in _words_of(text):
            try:
                parts = nirvel_codec.syllables(w)
                for cluster, signs, mods in parts:
                    codec._syllable_codes(cluster, signs, mods)
            except nirvel_codec.CodecError:
                continue
            for cluster, signs, mods in parts:
                seen.setdefault(cluster + signs + mods, None)
    return list(seen)


def read_dictionary(path):
    """Words of a hunspell .dic file (the first line is the count; flags follow '/')."""
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        next(f, None)
        for line in f:
            w = line.split("/", 1)[0].strip()
            if w:
                out.append(w)
    return out


def reph_syllables(codec, shown):
    """A reph over two letters, with every vowel sign, where the first shows its halant (it
    has no half form): shaping puts the reph over that first letter, not at the end."""
    simple = sorted(t for t, codes in codec.table.items()
                    if len(codes) == 1 and len(t) == 1 and t in nirvel_codec.CONSONANTS)
    out = []
    for c1 in sorted(shown):
        for c2 in simple:
            for v in ("\u093e", nirvel_codec.SHORT_I, "\u0940", "\u0941", "\u0942", "\u0947", "\u0948",
                      "\u094b", "\u094c"):
                out.append(nirvel_codec.REPH + c1 + nirvel_codec.HALANT + c2 + v)
    return out


def reph_cluster_syllables(codec, shape):
    """A reph over three letters where the first two join into one form (ल्ड): shaping puts the
    reph over that form, which shows the halant before the third letter, not at the end."""
    H = nirvel_codec.HALANT
    simple = sorted(t for t, codes in codec.table.items()
                    if len(codes) == 1 and len(t) == 1 and t in nirvel_codec.CONSONANTS)
    pairs = [a + H + b for a in simple for b in simple]
    joined = [p for p, run in zip(pairs, shape(pairs, "ne")) if len(shaped_picture(run)[0]) == 1]
    out = []
    for p in joined:
        for c in simple:
            for v in ("", "\u093e", "\u0940", "\u0947"):
                out.append(nirvel_codec.REPH + p + H + c + v)
    return out


def systematic_syllables(codec):
    """Every letter with every sign and modifier, with reph and rakar; every pair of consonants,
    also under a reph."""
    consonants = sorted(t for t, codes in codec.table.items()
                        if len(codes) == 1 and t[0] in nirvel_codec.CONSONANTS
                        and not t.endswith(nirvel_codec.HALANT)
                        and not any(ch in nirvel_codec.VOWEL_SIGNS for ch in t))
    simple = [c for c in consonants if len(c) == 1]
    vowels = [""] + [chr(c) for c in range(0x093e, 0x094d) if chr(c) in codec.table or
                     chr(c) == nirvel_codec.SHORT_I]
    vowels = [v for v in vowels if v not in ("\u0945", "\u0946", "\u0949", "\u094a", "\u0944",
                                             "\u0962", "\u0963")]
    mods = ["", "\u0902", "\u0901"]
    out = []
    for c in consonants:
        for v in vowels:
            for m in mods:
                out.append(c + v + m)
                if len(c) == 1:
                    out.append(nirvel_codec.REPH + c + v + m)
                    out.append(c + nirvel_codec.RAKAR + v + m)
    for c in consonants:
        out.append(c + nirvel_codec.HALANT)
    for c1 in simple:
        for c2 in simple:
            pair = c1 + nirvel_codec.HALANT + c2
            out.append(pair + nirvel_codec.RAKAR)
            out.append(pair + nirvel_codec.HALANT + "य")   # as in the many -्याउ verbs
            out.append(nirvel_codec.REPH + pair)   # the reph over a cluster: -र्ड्स, -र्ट्स
            for v in ("", nirvel_codec.SHORT_I, "\u0940", "\u0941", "\u0942", "\u0943", "\u0947",
                      "\u0948"):
                out.append(pair + v)
    for v in sorted(nirvel_codec.INDEPENDENT_VOWELS):
        for m in mods:
            out.append(v + m)
    out += ["ई", "ईं", "ईँ", "ओ", "औ", "ओं", "औं", "ओँ", "औँ"]
    return out


# --- pictures: glyph lists ----------------------------------------------------

def flatten_codes(codes, cmap, glyph_parts, advances):
    """The picture the plain glyphs give: (source glyph, x, y) for each part, and the width."""
    out = []
    x = 0
    for c in codes:
        name = cmap[c]
        for comp, dx, dy in glyph_parts(name):
            out.append((comp, x + dx, dy))
        x += advances[name]
    return out, x


def shaped_picture(run):
    """(glyph, x, y) of a HarfBuzz json run, without empty zero-width glyphs, and its width."""
    out = []
    x = 0
    for g in run:
        if not (g["ax"] == 0 and g["g"].startswith("dummymark")):
            out.append((g["g"], x + g["dx"], g["dy"]))
        x += g["ax"]
    return out, x


def same_picture(a, b, tol=TOLERANCE):
    (pa, wa), (pb, wb) = a, b
    if abs(wa - wb) > tol or len(pa) != len(pb):
        return False
    sa, sb = sorted(pa), sorted(pb)
    for (na, xa, ya), (nb, xb, yb) in zip(sa, sb):
        if na != nb or abs(xa - xb) > tol or abs(ya - yb) > tol:
            return False
    return True


def overlap(a, b, spacing):
    """How many glyphs two pictures share, letters counting twice as much as signs.

    It picks the language whose letter forms the codes already draw: a stacked
    conjunct on its own key keeps its stacked form under a sign."""
    ca = Counter(n for n, _, _ in a[0])
    cb = Counter(n for n, _, _ in b[0])
    return sum(k * (2 if spacing(n) else 1) for n, k in (ca & cb).items())


def render_with(codes, ligatures, plain, longest):
    """The picture of `codes` with the ligatures so far, longest match first, as HarfBuzz does."""
    out = []
    x = 0
    i = 0
    while i < len(codes):
        for n in range(min(longest, len(codes) - i), 1, -1):
            lig = ligatures.get(tuple(codes[i:i + n]))
            if lig is not None:
                parts, width = lig
                i += n
                break
        else:
            parts, width = plain(codes[i:i + 1])
            i += 1
        out += [(g, x + dx, dy) for g, dx, dy in parts]
        x += width
    return out, x


# --- the rules ------------------------------------------------------------------

def syllable_rules(codec, syllables, shape, plain, spacing, pictures=None):
    """Ligatures {codes: (parts, width)} for the syllables the plain glyphs draw wrongly.

    shape(texts, language) returns one HarfBuzz run per text; spacing(glyph)
    tells a glyph with an advance from a sign. Shorter syllables
    are settled first, so a longer one gets a rule only when the shorter
    rules do not already draw it right. pictures, when given, receives
    {codes: (Nepali picture, default picture, the one drawn)}."""
    items = []
    for s in dict.fromkeys(syllables):
        try:
            (cluster, signs, mods), = nirvel_codec.syllables(s)
            codes = tuple(codec._syllable_codes(cluster, signs, mods))
        except (ValueError, nirvel_codec.CodecError):
            continue
        if len(codes) < 2 or codec.decode(bytes(codes)) != s:
            continue
        items.append((s, codes))
    texts = [s for s, _ in items]
    runs = {lang: shape(texts, lang) for lang in ("ne", "und")}
    targets = {}
    for k, (s, codes) in enumerate(items):
        pics = [shaped_picture(runs[lang][k]) for lang in ("ne", "und")]
        if any(g == DOTTED_CIRCLE or g == ".notdef" for p in pics for g, _, _ in p[0]):
            continue
        base = plain(codes)
        # the language whose letter forms the codes already draw (Nepali on a tie)
        best = max(pics, key=lambda p: overlap(p, base, spacing))
        targets.setdefault(codes, best)
        if pictures is not None:
            pictures.setdefault(codes, (pics[0], pics[1], best))
    ligatures = {}
    longest = 1
    for codes in sorted(targets, key=lambda c: (len(c), c)):
        target = targets[codes]
        if not same_picture(render_with(codes, ligatures, plain, longest), target):
            ligatures[codes] = target
            longest = max(longest, len(codes))
    return ligatures


def conjunct_system(pictures, stacked, nepali_letters, joining):
    """What a word needs to be drawn in one conjunct system.

    A conjunct key (ङ्ग, ट्ट) draws the stacked form, as the keyboard shows it; letters and
    halant pairs draw the Nepali forms (झ, ह्‌य, न्‌न). In a word that holds both, the key
    takes the Nepali form too, as shaping the word draws it. pictures: of syllable_rules;
    stacked: the codes of those keys; nepali_letters: the codes drawn in a Nepali form of
    their own; joining: the codes a pair is made of (the single consonants, the halant, the
    half form keys). Returns the syllables holding a key with their Nepali pictures
    {codes: picture}, and the pairs drawn in a Nepali form of their own, as groups
    [(codes before the last, last codes)]."""
    variants = {codes: ne for codes, (ne, und, _) in sorted(pictures.items())
                if any(c in stacked for c in codes)}
    after = {}
    for codes, (ne, und, drawn) in sorted(pictures.items()):
        if len(codes) > 3 or not all(c in joining for c in codes) or any(c in stacked for c in codes):
            continue
        if any(c in nepali_letters for c in codes):
            continue  # the letter alone already says so
        if same_picture(drawn, ne) and not same_picture(ne, und):
            after.setdefault(codes[:-1], set()).add(codes[-1])
    return variants, sorted((head, tuple(sorted(last))) for head, last in after.items())


def single_letters(codec):
    """{consonant: the code of its own key}"""
    singles = {}
    for c, e in sorted(codec.entries.items()):
        if e.kind == "base" and len(e.text) == 1 and e.text in nirvel_codec.CONSONANTS and not e.after:
            singles.setdefault(e.text, c)
    return singles


def _grouped(groups, picture, code):
    """Adds code to the group of its picture: letters after which a half form is drawn the same."""
    for form, nexts in groups:
        if same_picture(form, picture):
            nexts.append(code)
            return
    groups.append((picture, [code]))


def cluster_rules(codec, shape, plain, cmap):
    """Half forms chosen by what follows, so that a cluster of any length composes.

    The syllable ligatures match from the left: in C1 C2 C3 the rule for C1 C2 would take
    C2, and the halant before C3 would stay visible. So before them, where a cluster goes on
    for two more letters (C1 halant C2 halant C3), C1 and its halant become the half form
    shaping gives C1 in front of C2, and the syllable rules draw the rest, C2 C3 and its
    signs. A rule exists only where shaping the three letters gives that half form followed
    by the rest as shaped on its own, checked for every C2; a half form's width changes with
    the letter after it, so each width is a glyph of its own with the letters it goes before.
    A key that is a half form already (न्) is kept from the ligatures the same way, and a
    conjunct key (ङ्क, क्ष ...) with a halant takes the half form shaping gives it in front
    of one more letter as that letter stands alone.

    Returns three {code: [(picture, [codes of the next letter])]}: for the letters, the half
    form keys and the conjunct keys."""
    H = nirvel_codec.HALANT
    singles = single_letters(codec)
    letters = sorted(singles)
    probe = "क"
    k = len(letters)
    conjuncts = [(c, e.text) for c, e in sorted(codec.entries.items())
                 if e.kind == "base" and not e.after and len(e.text) > 1 and e.text[-1] in nirvel_codec.CONSONANTS
                 and all(ch in nirvel_codec.CONSONANTS or ch == H for ch in e.text)]
    runs = shape([a + H + b + H + probe for a in letters for b in letters] +
                 [b + H + probe for b in letters] + letters +
                 [t + H + b for _, t in conjuncts for b in letters], "ne")
    triples = runs[:k * k]
    tails = {b: shaped_picture(r) for b, r in zip(letters, runs[k * k:k * k + k])}
    alone = {b: shaped_picture(r) for b, r in zip(letters, runs[k * k + k:k * k + 2 * k])}
    after_conjunct = runs[k * k + 2 * k:]

    def prefix(run, rest):
        """The glyphs of run before the picture rest, which must end it exactly; else None."""
        pic, width = shaped_picture(run)
        n = len(rest[0])
        if n == 0 or len(pic) <= n:
            return None
        head, tail = pic[:-n], pic[-n:]
        start = tail[0][1] - rest[0][0][1]
        moved = ([(g, x - start, y) for g, x, y in tail], width - start)
        if not same_picture(moved, rest):
            return None
        return head, start

    def joined(p):  # a half form: no visible halant in it
        return p is not None and not any("virama" in g for g, _, _ in p[0])

    halves = {}
    for i, a in enumerate(letters):
        for j, b in enumerate(letters):
            p = prefix(triples[i * k + j], tails[b])
            if joined(p):
                _grouped(halves.setdefault(singles[a], []), p, singles[b])
    solo = {}
    for c in sorted(codec.half_forms):
        letter = codec.entries[c].text[0]
        names = sorted(g for g, _, _ in plain((c,))[0])
        for picture, nexts in halves.get(singles.get(letter), []):
            if names == sorted(g for g, _, _ in picture[0]):
                solo.setdefault(c, []).append((picture, nexts))
    conj = {}
    for i, (c, t) in enumerate(conjuncts):
        for j, b in enumerate(letters):
            p = prefix(after_conjunct[i * k + j], alone[b])
            if p is not None:
                _grouped(conj.setdefault(c, []), p, singles[b])
    return halves, solo, conj


def short_i_rules(codec, shape):
    """The short-i over a cluster of three letters, composed as the half forms are.

    The codes of C1 C2 C3 with ि are C1 halant C2 halant ि C3 (ि after the last halant);
    shaping draws ि in front of the whole cluster, then the half forms, then C3. So where
    ि and C3 follow, the codes before ि become ि with the half forms after it, in two
    steps when there are two half forms (C1 and its halant become ि with C1's; C2, its
    halant and the ि code become C2's), in one when C1 C2 join into one (स्प): then the ि
    code and C3 become C3. C3 and its signs are drawn as they stand. A rule exists for the
    letters C1 C2 C3 for which shaping gives exactly that picture.

    Returns the pictures, each with the letters it is for:
      lead  {code of C1: [(picture, [(code of C2, [codes of C3])])]}   C1 halant
      then  {code of C2: [(picture, [(code of C1, index of its lead, [codes of C3])])]}
      head  {(code of C1, code of C2): [(picture, [codes of C3])]}     C1 halant C2 halant
      solo  {half form key of C1: [(picture, [(code of C2, [codes of C3])])]}   as lead
      join  {code of C2: [(code of C1 or its key, index of its lead or solo, [codes of C3])]}
    Where C2 C3 join into one form (स्थ), C1 (and its halant) becomes ि with C1's half form and
    the ि code goes, so that the syllable rules draw C2 C3 as they stand."""
    H = nirvel_codec.HALANT
    singles = single_letters(codec)
    letters = sorted(singles)
    k = len(letters)
    runs = shape([a + H + b + H + c + nirvel_codec.SHORT_I for a in letters for b in letters for c in letters]
                 + letters + [b + H + c for b in letters for c in letters], "ne")
    alone = {c: shaped_picture(r) for c, r in zip(letters, runs[k ** 3:k ** 3 + k])}
    pairs = {(b, c): shaped_picture(r)
             for (b, c), r in zip([(b, c) for b in letters for c in letters], runs[k ** 3 + k:])}
    solo_key = {codec.entries[c].text[0]: c for c in sorted(codec.half_forms)}

    def add(groups, picture):
        """The index of picture among groups [(picture, contexts)], added when new."""
        for n, (form, _) in enumerate(groups):
            if same_picture(form, picture):
                return n
        groups.append((picture, []))
        return len(groups) - 1

    def into(contexts, key, value):
        for ck, values in contexts:
            if ck == key:
                values.append(value)
                return
        contexts.append((key, [value]))

    lead, then, head, solo, join = {}, {}, {}, {}, {}
    for i, a in enumerate(letters):
        for j, b in enumerate(letters):
            for m, c in enumerate(letters):
                run = runs[(i * k + j) * k + m]
                if not run or not run[0]["g"].startswith("ivowelsign"):
                    continue
                pic, width = shaped_picture(run)
                tail = alone[c]
                n = len(tail[0])
                if any(g in (DOTTED_CIRCLE, ".notdef") or "virama" in g for g, _, _ in pic):
                    continue
                pair = pairs[(b, c)]
                if len(pair[0]) == 1 and len(pic) == 3:
                    # C2 C3 join into one form (स्थ): ि with C1's half form, then the pair as it
                    # stands once the ि code is out of it
                    start = pic[2][1] - pair[0][0][1]
                    moved = ([(g, x - start, y) for g, x, y in pic[2:]], width - start)
                    if same_picture(moved, pair):
                        ca, cb, cc = singles[a], singles[b], singles[c]
                        ln = add(lead.setdefault(ca, []), (pic[:2], start))
                        into(lead[ca][ln][1], cb, cc)
                        into(join.setdefault(cb, []), (ca, ln), cc)
                        if a in solo_key:
                            sn = add(solo.setdefault(solo_key[a], []), (pic[:2], start))
                            into(solo[solo_key[a]][sn][1], cb, cc)
                            into(join.setdefault(cb, []), (solo_key[a], sn), cc)
                    continue
                if len(pic) < n + 2:
                    continue
                start = pic[-n][1] - tail[0][0][1]
                moved = ([(g, x - start, y) for g, x, y in pic[-n:]], width - start)
                if not same_picture(moved, tail):
                    continue
                body = pic[:-n]  # ि and the half forms, up to where C3 starts
                ca, cb, cc = singles[a], singles[b], singles[c]
                if len(body) == 3:
                    cut = body[2][1]
                    first = (body[:2], cut)
                    second = ([(g, x - cut, y) for g, x, y in body[2:]], start - cut)
                    ln = add(lead.setdefault(ca, []), first)
                    into(lead[ca][ln][1], cb, cc)
                    tn = add(then.setdefault(cb, []), second)
                    into(then[cb][tn][1], (ca, ln), cc)
                elif len(body) == 2:
                    hn = add(head.setdefault((ca, cb), []), (body, start))
                    head[(ca, cb)][hn][1].append(cc)
    then = {b: [(p, [(ca, ln, cs) for (ca, ln), cs in ctx]) for p, ctx in forms] for b, forms in then.items()}
    join = {b: [(ca, ln, cs) for (ca, ln), cs in ctx] for b, ctx in join.items()}
    return lead, then, head, solo, join


def sign_mod_rules(codec, shape, advance):
    """A spacing vowel sign with ं or ँ after it, as the one glyph shaping draws for the two.

    Shaping replaces ौ ो ी and the like by a glyph that carries the dot; drawn apart, after a
    syllable rule has taken the sign into a cluster, the dot runs into the sign. So the two
    codes become that glyph, wherever the sign stands, where shaping them after a letter gives
    exactly the sign's place with the other glyph. advance(code): the code's advance.

    Returns {(sign code, modifier code): (parts, width)}."""
    carrier = "प"
    signs = [(c, e.text) for c, e in sorted(codec.entries.items())
             if e.kind == "base" and len(e.text) == 1 and e.text in nirvel_codec.VOWEL_SIGNS and advance(c) > 0]
    mods = [(c, e.text) for c, e in sorted(codec.entries.items())
            if e.kind == "mark" and e.text in nirvel_codec.MODIFIERS]
    texts = [carrier + t for _, t in signs] + [carrier + t + m for _, t in signs for _, m in mods]
    runs = shape(texts, "ne")
    out = {}
    for i, (sc, _) in enumerate(signs):
        plain_run = runs[i]
        for j, (mc, _) in enumerate(mods):
            run = runs[len(signs) + i * len(mods) + j]
            if len(run) != 2 or len(plain_run) != 2 or run[0]["g"] != plain_run[0]["g"]:
                continue
            if run[1]["g"] == plain_run[1]["g"] or run[1]["ax"] != plain_run[1]["ax"]:
                continue
            if run[1]["dx"] != plain_run[1]["dx"] or run[1]["dy"] != plain_run[1]["dy"]:
                continue
            out[(sc, mc)] = ([(run[1]["g"], run[1]["dx"], run[1]["dy"])], run[1]["ax"])
    return out


def dotted_sign_glyphs(codec, shape):
    """For े ै and the like with ं or ँ, the one glyph shaping draws for the two, where it
    stands exactly where the sign alone does: {(sign glyph, modifier code): glyph}. A syllable
    glyph that draws the sign takes the dot after it into that glyph, so the dot is not hidden
    in the sign whatever cluster carries it."""
    carrier = "प"
    signs = sorted({e.text for e in codec.entries.values()
                    if e.kind == "mark" and len(e.text) == 1 and e.text in nirvel_codec.VOWEL_SIGNS})
    mods = [(c, e.text) for c, e in sorted(codec.entries.items())
            if e.kind == "mark" and e.text in nirvel_codec.MODIFIERS]
    texts = [carrier + t for t in signs] + [carrier + t + m for t in signs for _, m in mods]
    runs = shape(texts, "ne")
    out = {}
    for i, _ in enumerate(signs):
        plain_run = runs[i]
        for j, (mc, _) in enumerate(mods):
            run = runs[len(signs) + i * len(mods) + j]
            if len(run) != 2 or len(plain_run) != 2 or run[0]["g"] != plain_run[0]["g"]:
                continue
            a, b = plain_run[1], run[1]
            if a["g"] == b["g"] or (a["ax"], a["dx"], a["dy"]) != (b["ax"], b["dx"], b["dy"]):
                continue
            out[(a["g"], mc)] = b["g"]
    return out


def lone_sign_rules(entries, shape):
    """For each sign code, the picture of the sign on a dotted circle, as shaping draws it.

    Returns ({code: (parts, width)}, {code: 'post' | 'pre'})."""
    texts, codes = [], []
    for e in entries:
        if e.kind == "prebase":
            texts.append(PLACEHOLDER + e.text)  # Unicode order; shaping draws the sign first
        elif e.kind == "mark" or (e.text and e.text[0] in _SIGN_SPACING) or e.text == "ीँ":
            if e.text == nirvel_codec.REPH:
                texts.append(e.text + PLACEHOLDER)
            else:
                texts.append(PLACEHOLDER + e.text)
        else:
            continue
        codes.append(e)
    runs = shape(texts, "ne")
    rules, where = {}, {}
    for e, run in zip(codes, runs):
        parts, width = shaped_picture(run)
        names = [g for g, _, _ in parts]
        if names.count(DOTTED_CIRCLE) != 1 or ".notdef" in names:
            raise LayoutError(f"code {e.code}: no dotted-circle form ({names})")
        rules[e.code] = (parts, width)
        where[e.code] = "pre" if e.kind == "prebase" else "post"
    return rules, where


# --- feature text ------------------------------------------------------------------

_NAME_OK = re.compile(r"^[A-Za-z_.][A-Za-z0-9_.]*$")


def _g(name):
    if not _NAME_OK.match(name):
        raise LayoutError(f"glyph name {name!r} cannot be written in a feature file")
    return name


def _class(glyphs):
    return next(iter(glyphs)) if len(glyphs) == 1 else "[" + " ".join(sorted(glyphs)) + "]"


class _Rule:
    """A chained rule: glyph sets behind, marked (with the lookup applied there, or None), ahead."""

    def __init__(self, back, marked, ahead):
        self.back, self.marked, self.ahead = back, marked, ahead

    def text(self):
        parts = [_class(s) for s in self.back]
        parts += [_class(s) + "'" + (f" lookup {look}" if look else "") for s, look in self.marked]
        parts += [_class(s) for s in self.ahead]
        return "  sub " + " ".join(parts) + ";"

    def places(self):
        """{offset from the first marked glyph: its glyphs}"""
        out = {-1 - i: s for i, s in enumerate(reversed(self.back))}
        for i, s in enumerate([s for s, _ in self.marked] + self.ahead):
            out[i] = s
        return out


def _dispatched(name, kinds):
    """One lookup name holding, in order, the rules of kinds [(kind, [_Rule])], as a lookup
    for each kind reached by one rule on the union of its rules' glyphs at every place.

    Shaping tries a lookup's rules one by one at each glyph: a few rules instead of thousands.
    It draws the same only if no two kinds can match at one place, so that a kind whose rule
    fails leaves nothing untried; that is checked here, and only the first glyph is marked in
    the reaching rule, so that shaping goes on at the next glyph as it did."""
    kinds = [(k, rules) for k, rules in kinds if rules]
    reach = []
    for kind, rules in kinds:
        if len({(len(r.back), len(r.marked) + len(r.ahead)) for r in rules}) != 1:
            raise LayoutError(f"the {kind} rules are not all of one shape")
        union = {}
        for r in rules:
            for off, glyphs in r.places().items():
                union[off] = union.get(off, frozenset()) | glyphs
        reach.append((kind, union))
    for i, (ka, a) in enumerate(reach):
        for kb, b in reach[i + 1:]:
            if not any(off in b and not (a[off] & b[off]) for off in a):
                raise LayoutError(f"the {ka} and {kb} rules can match at one place")
    lines = []
    for kind, rules in kinds:
        lines.append(f"lookup {name}_{kind} {{")
        lines.extend(r.text() for r in rules)
        lines.append(f"}} {name}_{kind};")
    lines.append(f"lookup {name} {{")
    for kind, union in reach:
        back = [union[off] for off in sorted(o for o in union if o < 0)]
        ahead = [union[off] for off in sorted(o for o in union if o > 0)]
        lines.append(_Rule(back, [(union[0], f"{name}_{kind}")], ahead).text())
    lines.append(f"}} {name};")
    return lines


def system_text(cmap, system):
    """Lookups that give a conjunct key its Nepali form in a word with one. system: "keys",
    the Nepali glyph of each key {code: name}; "letters", the codes drawn in a Nepali form
    of their own; "pairs", the pairs of conjunct_system; "twins", {code: name} a copy of the
    code that ends such a pair; "word", the codes of a word's letters and signs;
    "syllables", {glyphs: glyph} the syllables of the keys' Nepali glyphs.

    A word has no fixed length, so the key is matched to a Nepali form next to it with the
    word's other letters skipped: they are base glyphs, and the lookup ignores those; the
    keys, the Nepali forms and what ends a word are not. The last code of a Nepali pair is
    first changed for its twin, so that the pair stands out as one glyph, and back after."""
    alt, letters, pairs, twins = system["keys"], system["letters"], system["pairs"], system["twins"]
    word = {_g(cmap[c]) for c in system["word"]}
    key_glyphs = {_g(cmap[c]) for c in alt}
    nepali = {_g(cmap[c]) for c in letters} | {_g(n) for n in twins.values()} | {_g(n) for n in alt.values()}
    codes = {_g(x) for x in cmap.values()}
    standing = key_glyphs | nepali | (codes - word)
    bases = sorted(codes - standing)
    lines = ["table GDEF {", f"  GlyphClassDef [{' '.join(bases)}], [{' '.join(sorted(standing))}], , ;",
             "} GDEF;", ""]
    lines.append("lookup to_twin {")
    for code in sorted(twins):
        lines.append(f"  sub {_g(cmap[code])} by {_g(twins[code])};")
    lines.append("} to_twin;")
    lines.append("lookup twin_pick {")
    for head, last in pairs:
        back = "".join(_g(cmap[c]) + " " for c in head[:-1])
        lines.append(f"  sub {back}{_g(cmap[head[-1]])}' lookup to_twin {_class(frozenset(_g(cmap[c]) for c in last))};")
    lines.append("} twin_pick;")
    # reached only at the code that ends a pair, so that other letters pay nothing for it
    lines += ["lookup twins {", f"  sub {_class(frozenset(_g(cmap[c]) for c in twins))}' lookup twin_pick;",
              "} twins;"]
    lines.append("lookup to_nepali {")
    for code in sorted(alt):
        lines.append(f"  sub {_g(cmap[code])} by {_g(alt[code])};")
    lines.append("} to_nepali;")
    keys, forms = _class(frozenset(key_glyphs)), _class(frozenset(nepali))
    # twice: a key before another that a Nepali form changes follows it on the second pass
    for name in ("one_system", "one_system_2"):
        lines += [f"lookup {name} {{", "  lookupflag IgnoreBaseGlyphs;",
                  f"  sub {forms} {keys}' lookup to_nepali;", f"  sub {keys}' lookup to_nepali {forms};",
                  f"}} {name};"]
    # defined last, as a feature's lookups run in the order they are defined
    lines.append("lookup from_twin {")
    for code in sorted(twins):
        lines.append(f"  sub {_g(twins[code])} by {_g(cmap[code])};")
    lines.append("} from_twin;")
    lines.append("")
    return lines


def feature_text(cmap, ligatures, lone, lone_where, lone_names, no_base_codes, clusters=None, sign_mods=None,
                 sign_dots=None, system=None):
    """The .fea source: half forms by context, the syllable ligatures, then the signs with
    no letter. clusters: the three tables of cluster_rules, the glyph names of their
    forms {code: [name of each]}, the halant code and the codes of consonants."""
    lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", ""]
    all_glyphs = sorted(set(cmap.values()) | set(ligatures.values()) | set(lone_names.values()))
    no_base = sorted({cmap[c] for c in no_base_codes})
    has_base = [g for g in all_glyphs if g not in no_base]
    lines.append("@HASBASE = [" + " ".join(_g(g) for g in has_base) + "];")
    lines.append("")
    if system and clusters:
        lines.extend(system_text(cmap, system))
    if clusters:
        halves, solo, conj, names, halant, consonants, codec_short_i, short_i = clusters
        hal = _g(cmap[halant])
        # one lookup for each width a code's half form takes: the n-th form of every code
        forms = max([len(v) for d in (halves, solo, conj) for v in d.values()] or [0])
        for n in range(forms):
            lines.append(f"lookup half_form_{n} {{")
            for d in (halves, conj):
                for code in sorted(d):
                    if n < len(d[code]):
                        lines.append(f"  sub {_g(cmap[code])} {hal} by {_g(names[code][n])};")
            lines.append(f"}} half_form_{n};")
            lines.append(f"lookup solo_form_{n} {{")
            for code in sorted(solo):
                if n < len(solo[code]):
                    lines.append(f"  sub {_g(cmap[code])} by {_g(names[code][n])};")
            lines.append(f"  sub {hal} by {hal};")  # a lookup is never empty
            lines.append(f"}} solo_form_{n};")
            lines.append("")
        i_lead, i_then, i_head, i_solo, i_join, i_names = short_i
        si = _g(cmap[codec_short_i])
        def nth_forms(name, table, kind, seq):
            """One lookup for each form: the n-th form of every key of table."""
            for n in range(max([len(v) for v in table.values()] or [0])):
                lines.append(f"lookup {name}_{n} {{")
                for key in sorted(table):
                    if n < len(table[key]):
                        lines.append(f"  sub {seq(key)} by {_g(i_names[kind, key][n])};")
                lines.append(f"}} {name}_{n};")
        nth_forms("i_solo", i_solo, "solo", lambda c: _g(cmap[c]))
        nth_forms("i_lead", i_lead, "lead", lambda c: f"{_g(cmap[c])} {hal}")
        nth_forms("i_then", i_then, "then", lambda c: f"{_g(cmap[c])} {hal} {si}")
        nth_forms("i_head", i_head, "head", lambda p: f"{_g(cmap[p[0]])} {hal} {_g(cmap[p[1]])} {hal}")
        letters_after = sorted({c for v in i_head.values() for _, cs in v for c in cs} |
                               {c for v in i_join.values() for _, _, cs in v for c in cs})
        if letters_after:
            lines.append("lookup i_gone {")
            for c in letters_after:
                lines.append(f"  sub {si} {_g(cmap[c])} by {_g(cmap[c])};")
            lines.append("} i_gone;")
        lines.append("")
        def g(codes):
            return frozenset(_g(cmap[c]) for c in codes)
        H, SI, CONS = frozenset([hal]), frozenset([si]), g(consonants)
        first, then, gone, half, solo_r, conj_r = [], [], [], [], [], []
        for code in sorted(i_lead):
            for n, (_, ctx) in enumerate(i_lead[code]):
                for c2, c3s in ctx:
                    first.append(_Rule([], [(g([code]), f"i_lead_{n}"), (H, None)], [g([c2]), H, SI, g(c3s)]))
        isolo, join = [], []
        for code in sorted(i_solo):
            for n, (_, ctx) in enumerate(i_solo[code]):
                for c2, c3s in ctx:
                    isolo.append(_Rule([], [(g([code]), f"i_solo_{n}")], [g([c2]), H, SI, g(c3s)]))
        for code in sorted(i_join):
            for c1, ln, c3s in i_join[code]:
                kind = "solo" if ("solo", c1) in i_names and c1 in i_solo else "lead"
                join.append(_Rule([frozenset([_g(i_names[kind, c1][ln])]), g([code]), H],
                                  [(SI, "i_gone"), (g(c3s), None)], []))
        for code in sorted(i_then):
            for n, (_, ctx) in enumerate(i_then[code]):
                for c1, ln, c3s in ctx:
                    then.append(_Rule([frozenset([_g(i_names['lead', c1][ln])])],
                                      [(g([code]), f"i_then_{n}"), (H, None), (SI, None)], [g(c3s)]))
        for pair in sorted(i_head):
            a, b = pair
            for n, (_, c3s) in enumerate(i_head[pair]):
                first.append(_Rule([], [(g([a]), f"i_head_{n}"), (H, None), (g([b]), None), (H, None)], [SI, g(c3s)]))
                gone.append(_Rule([frozenset([_g(i_names['head', pair][n])])], [(SI, "i_gone"), (g(c3s), None)], []))
        for code in sorted(halves):
            for n, (_, nexts) in enumerate(halves[code]):
                half.append(_Rule([], [(g([code]), f"half_form_{n}"), (H, None)], [g(nexts), H, CONS]))
        for code in sorted(solo):
            for n, (_, nexts) in enumerate(solo[code]):
                solo_r.append(_Rule([], [(g([code]), f"solo_form_{n}")], [g(nexts), H, CONS]))
        for code in sorted(conj):
            for n, (_, nexts) in enumerate(conj[code]):
                conj_r.append(_Rule([], [(g([code]), f"half_form_{n}"), (H, None)], [g(nexts)]))
        lines.extend(_dispatched("halves", [("first", first), ("isolo", isolo), ("join", join),
                                            ("then", then), ("gone", gone),
                                            ("half", half), ("solo", solo_r), ("conj", conj_r)]))
        lines.append("")
    if sign_mods:
        lines.append("lookup sign_mods {")
        for (sc, mc), name in sorted(sign_mods.items()):
            lines.append(f"  sub {_g(cmap[sc])} {_g(cmap[mc])} by {_g(name)};")
        lines.append("} sign_mods;")
        lines.append("")
    # longest first, so that a syllable is never cut by a shorter one inside it; one lookup
    # for each first two codes, reached by a rule on those two, so that shaping tries only
    # the syllables that can start at a letter, not all that begin with it
    seqs = {tuple(cmap[c] for c in codes): name for codes, name in ligatures.items()}
    if system:
        seqs.update(system["syllables"])
    by_start = {}
    for seq in sorted(seqs, key=lambda q: (-len(q), q)):
        if len(seq) < 2:
            raise LayoutError(f"a syllable of one glyph: {seq}")
        by_start.setdefault(seq[:2], []).append(seq)
    starts = sorted(by_start)
    for k, start in enumerate(starts):
        lines.append(f"lookup syl_{k:04d} {{")
        for seq in by_start[start]:
            lines.append(f"  sub {' '.join(_g(x) for x in seq)} by {_g(seqs[seq])};")
        lines.append(f"}} syl_{k:04d};")
    lines.append("")
    lines.append("lookup syllables {")
    for k, (a, b) in enumerate(starts):
        lines.append(f"  sub {_g(a)}' lookup syl_{k:04d} {_g(b)};")
    lines.append("} syllables;")
    lines.append("")
    if sign_dots:
        lines.append("lookup sign_dots {")
        for glyph, mod, name in sorted(sign_dots):
            lines.append(f"  sub {_g(glyph)} {_g(cmap[mod])} by {_g(name)};")
        lines.append("} sign_dots;")
        lines.append("")
    lines.append("lookup lone_sign {")
    for code in sorted(lone):
        lines.append(f"  sub {_g(cmap[code])} by {_g(lone_names[code])};")
    lines.append("} lone_sign;")
    post = sorted({cmap[c] for c in lone if lone_where[c] == "post"})
    pre = sorted({cmap[c] for c in lone if lone_where[c] == "pre"})
    lines.append("")
    lines.append("lookup lone_after {")
    lines.append("  ignore sub @HASBASE [" + " ".join(post) + "]';")
    lines.append("  sub [" + " ".join(post) + "]' lookup lone_sign;")
    lines.append("} lone_after;")
    lines.append("")
    lines.append("lookup lone_before {")
    lines.append("  ignore sub [" + " ".join(pre) + "]' @HASBASE;")
    lines.append("  sub [" + " ".join(pre) + "]' lookup lone_sign;")
    lines.append("} lone_before;")
    lines.append("")
    lines.append("feature ccmp {")
    if system and clusters:
        for name in ("twins", "one_system", "one_system_2", "from_twin"):
            lines.append(f"  lookup {name};")
    if clusters:
        lines.append("  lookup halves;")
    if sign_mods:
        lines.append("  lookup sign_mods;")
    lines.append("  lookup syllables;")
    if sign_dots:
        lines.append("  lookup sign_dots;")
    lines.append("  lookup lone_after;")
    lines.append("  lookup lone_before;")
    lines.append("} ccmp;")
    return "\n".join(lines) + "\n"
