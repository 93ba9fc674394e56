#!/usr/bin/python3
"""Build the Nirvel display face from Noto Sans Devanagari and the key map.

Each map entry is shaped with HarfBuzz (hb-shape) in the source font; the
glyphs it yields, placed as HarfBuzz placed them, become the glyph of the
entry's byte code. Signs are shaped after a carrier consonant that is then
removed, so they keep the offset they get after a consonant. The result has
its own layout (nirvel_layout.py): ligatures from the codes of a syllable to
the picture that shaping the Unicode syllable gives, and dotted circles for
signs with no letter. Without layout each code is its cmap glyph placed by
advance, as before.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, ROUND_XY_TO_GRID

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nirvel_codec  # noqa: E402
import nirvel_keymap  # noqa: E402
import nirvel_layout  # noqa: E402

FAMILY = "Nirvel"
STYLE = "Regular"
PUA_BASE = 0xE000
DOTTED_CIRCLE = "uni25CC"
# The font's default language system gives the stacked conjuncts of the
# typewriter keys; entries that want Nepali letter forms ask for them.
HB_ARGS = ["--output-format=json", "--font-size=upem", "--script=deva",
           "--language=und", "--direction=ltr"]


class BuildError(Exception):
    pass


def _glyph_refs(entries):
    """Glyph names asked for with <glyph:NAME>, in first-use order."""
    names = []
    for e in entries:
        s = e.shape
        while "<glyph:" in s:
            start = s.index("<glyph:")
            end = s.index(">", start)
            name = s[start + 7:end]
            if name not in names:
                names.append(name)
            s = s[end + 1:]
    return names


def _run_text(e, pua):
    s = e.shape or e.text
    for name, cp in pua.items():
        s = s.replace(f"<glyph:{name}>", chr(cp))
    if "<" in s and ">" in s:
        raise BuildError(f"code {e.code}: unknown token in shape {s!r}")
    return s


def shape_runs(hb_shape, font_path, runs):
    """Shape (text, options) runs; returns one glyph list per run.

    Runs sharing their options go to one hb-shape call, one line each."""
    out = [None] * len(runs)
    by_options = {}
    for i, (text, opts) in enumerate(runs):
        by_options.setdefault(opts, []).append(i)
    with tempfile.TemporaryDirectory() as tmp:
        for opts, idx in sorted(by_options.items()):
            path = os.path.join(tmp, "runs.txt")
            with open(path, "w", encoding="utf-8") as f:
                for i in idx:
                    f.write(runs[i][0] + "\n")
            cmd = [hb_shape, *HB_ARGS, *opts.split(), f"--text-file={path}", font_path]
            res = subprocess.run(cmd, capture_output=True, text=True, check=False)
            if res.returncode != 0:
                raise BuildError(f"hb-shape failed: {res.stderr.strip()}")
            lines = [ln for ln in res.stdout.splitlines() if ln.strip()]
            if len(lines) != len(idx):
                raise BuildError(f"hb-shape gave {len(lines)} results for {len(idx)} runs")
            for i, ln in zip(idx, lines):
                out[i] = json.loads(ln)
    return out


def _is_empty(font, name):
    g = font["glyf"][name]
    return g.numberOfContours == 0


def _find(seq, sub):
    for i in range(len(seq) - len(sub) + 1):
        if seq[i:i + len(sub)] == sub:
            return i
    return -1


def placement(font, e, run, carrier):
    """Glyphs of one entry as (name, dx, dy) relative to the pen, and its advance.

    Absolute positions come from HarfBuzz's run; the carrier's glyphs are
    taken out and the rest is measured from the carrier's far edge when it
    follows the carrier (marks, spacing signs) or from the run's start when
    it comes first (the short-i sign)."""
    for g in run:
        if g["g"] in (DOTTED_CIRCLE, ".notdef"):
            raise BuildError(f"code {e.code} ({e.text}): shaping gave {g['g']}")
    pos = []
    x = 0
    for g in run:
        pos.append((g["g"], x + g["dx"], g["dy"], g["ax"]))
        x += g["ax"]
    names = [p[0] for p in pos]
    keep = list(range(len(pos)))
    origin = 0
    if carrier:
        at = _find(names, carrier)
        if at < 0:
            raise BuildError(f"code {e.code} ({e.text}): carrier {carrier} not found in {names}")
        carrier_idx = range(at, at + len(carrier))
        keep = [i for i in keep if i not in carrier_idx]
        if keep and keep[0] > at:
            origin = sum(pos[i][3] for i in carrier_idx)
    # ZWJ and placeholder glyphs: empty and without advance
    keep = [i for i in keep if not (pos[i][3] == 0 and _is_empty(font, pos[i][0]))]
    if not keep:
        raise BuildError(f"code {e.code} ({e.text}): nothing left after removing the carrier")
    adx, ady = e.adjust
    parts = [(pos[i][0], pos[i][1] - origin + adx, pos[i][2] + ady) for i in keep]
    advance = 0 if e.kind == "mark" else sum(pos[i][3] for i in keep)
    return parts, advance


def add_glyphs(font, entries, placements):
    """Map each code to a glyph: an existing one when it fits as it is, else a new composite."""
    hmtx = font["hmtx"]
    cmap = {32: "space"}
    for e in entries:
        parts, advance = placements[e.code]
        if len(parts) == 1 and parts[0][1:] == (0, 0) and hmtx[parts[0][0]][0] == advance:
            cmap[e.code] = parts[0][0]
            continue
        name = f"nirvel.{e.code:03d}"
        add_composite(font, name, parts, advance)
        cmap[e.code] = name
    return cmap


def add_composite(font, name, parts, advance):
    """A new glyph drawn by source glyphs at (dx, dy), with the given advance."""
    glyf = font["glyf"]
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for comp, dx, dy in parts:
        c = GlyphComponent()
        c.glyphName = comp
        c.x, c.y = dx, dy
        c.flags = ROUND_XY_TO_GRID
        g.components.append(c)
    glyf.glyphs[name] = g
    order = list(font.getGlyphOrder())
    order.append(name)
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    g.recalcBounds(glyf)
    font["hmtx"][name] = (advance, g.xMin)


def write_cmap(font, cmap):
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = []
    for plat, enc, fmt in ((0, 3, 4), (1, 0, 6), (3, 1, 4)):
        st = CmapSubtable.newSubtable(fmt)
        st.platformID, st.platEncID, st.language = plat, enc, 0
        st.cmap = dict(cmap)
        table.tables.append(st)
    font["cmap"] = table


def rename(font, source_name):
    name = font["name"]
    copyright_ = source_name.getDebugName(0) or ""
    version = source_name.getDebugName(5) or ""
    version = version.split(";")[0]
    values = {
        0: f"{copyright_} Modified version: Devanagari glyphs placed on the byte codes 33 to 126 "
           f"for a typing tutor.",
        1: FAMILY,
        2: STYLE,
        3: f"{version.replace('Version ', '')};{FAMILY}-{STYLE}",
        4: FAMILY,
        5: f"{version}; {FAMILY} build",
        6: f"{FAMILY}-{STYLE}",
        16: FAMILY,
        17: STYLE,
    }
    kept = {r.nameID: r for r in name.names if r.platformID == 3 and r.nameID in (8, 9, 13, 14)}
    for k, r in kept.items():
        values.setdefault(k, r.toUnicode())
    name.names = []
    for nid, text in sorted(values.items()):
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)


# The glyphs the layout adds, by the start of their names.
GLYPH_PREFIXES = ("syl.", "lone.", "half.", "solo.", "ilead.", "ithen.", "ihead.", "isolo.", "signmod.", "sdot.",
                  "nepali.")

# Codes after which a sign has no letter to sit on.
NO_BASE_TEXT = set(" ,().।०१२३४५६७८९")


def add_layout(font, map_path, entries, cmap, source_path, hb_shape, texts):
    """Glyphs and the GSUB source for the syllables and the lone signs; returns the .fea text."""
    codec = nirvel_codec.Codec(map_path)
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    advances = {n: hmtx[n][0] for n in set(cmap.values())}

    def parts_of(name):
        g = glyf[name]
        if g.isComposite() and name.startswith("nirvel."):
            return [(c.glyphName, c.x, c.y) for c in g.components]
        return [(name, 0, 0)]

    def plain(codes):
        return nirvel_layout.flatten_codes(codes, cmap, parts_of, advances)

    def shape(texts_, lang):
        return shape_runs(hb_shape, source_path, [(t, f"--language={lang}") for t in texts_])

    halves, solo, conj = nirvel_layout.cluster_rules(codec, shape, plain, cmap)
    syllables = nirvel_layout.corpus_syllables(codec, texts)
    syllables += nirvel_layout.systematic_syllables(codec)
    with_half = {codec.entries[c].text for c in halves}
    shown = [t for t, codes in codec.table.items() if len(codes) == 1 and len(t) == 1
             and t in nirvel_codec.CONSONANTS and t not in with_half and t != nirvel_codec.RA]
    syllables += nirvel_layout.reph_syllables(codec, shown)
    syllables += nirvel_layout.reph_cluster_syllables(codec, shape)
    # conjunct keys that draw the stacked form where shaping for Nepali draws another
    keys = [e for e in entries if e.kind == "base" and nirvel_codec.HALANT in e.text and not e.options]
    key_runs = {lang: shape([e.text for e in keys], lang) for lang in ("ne", "und")}
    stacked = {}
    for e, ne, und in zip(keys, key_runs["ne"], key_runs["und"]):
        pic = nirvel_layout.shaped_picture(ne)
        if not nirvel_layout.same_picture(pic, nirvel_layout.shaped_picture(und)) and \
                not any(g in (nirvel_layout.DOTTED_CIRCLE, ".notdef") for g, _, _ in pic[0]):
            stacked[e.code] = pic
    pictures = {}
    ligatures = nirvel_layout.syllable_rules(codec, syllables, shape, plain,
                                             lambda n: n in hmtx.metrics and hmtx[n][0] > 0, pictures=pictures)
    lig_names = {}
    for k, codes in enumerate(sorted(ligatures, key=lambda c: (len(c), c))):
        parts, width = ligatures[codes]
        name = f"syl.{k:05d}"
        add_composite(font, name, parts, width)
        lig_names[codes] = name
    nepali_letters = [e.code for e in entries if e.kind == "base" and "--language=ne" in e.options.split()
                      and e.text not in NO_BASE_TEXT]
    joining = {c for c, e in codec.entries.items()
               if e.kind == "base" and len(e.text) == 1 and e.text in nirvel_codec.CONSONANTS}
    joining |= {codec.halant_code} | set(codec.half_forms)
    variants, pairs = nirvel_layout.conjunct_system(pictures, set(stacked), set(nepali_letters), joining)
    system = None
    if stacked:
        key_glyphs = {}
        for code, (parts, width) in sorted(stacked.items()):
            key_glyphs[code] = f"nepali.{code:03d}"
            add_composite(font, key_glyphs[code], parts, width)
        nepali_syllables = {}
        for k, (codes, (parts, width)) in enumerate(sorted(variants.items())):
            name = f"nepali.syl.{k:05d}"
            add_composite(font, name, parts, width)
            nepali_syllables[tuple(key_glyphs.get(c) or cmap[c] for c in codes)] = name
        twins = {}
        for code in sorted({head[-1] for head, _ in pairs}):
            twins[code] = f"nepali.twin.{code:03d}"
            add_composite(font, twins[code], [(cmap[code], 0, 0)], hmtx[cmap[code]][0])
        no_base_codes = {32} | {e.code for e in entries if e.text in NO_BASE_TEXT}
        system = {"keys": key_glyphs, "letters": nepali_letters, "pairs": pairs, "twins": twins,
                  "word": [c for c in cmap if c not in no_base_codes], "syllables": nepali_syllables}

    names = {}
    for prefix_, table in (("half", halves), ("solo", solo), ("half", conj)):
        for code in sorted(table):
            for n, ((parts, width), _) in enumerate(table[code]):
                name = f"{prefix_}.{code:03d}.{n}"
                add_composite(font, name, parts, width)
                names.setdefault(code, []).append(name)
    i_lead, i_then, i_head, i_solo, i_join = nirvel_layout.short_i_rules(codec, shape)
    i_names = {}
    for kind, table in (("lead", i_lead), ("then", i_then), ("head", i_head), ("solo", i_solo)):
        for key in sorted(table):
            for n, ((parts, width), _) in enumerate(table[key]):
                tag = f"{key:03d}" if kind != "head" else f"{key[0]:03d}.{key[1]:03d}"
                name = f"i{kind}.{tag}.{n}"
                add_composite(font, name, parts, width)
                i_names.setdefault((kind, key), []).append(name)
    consonants = [c for c, e in codec.entries.items()
                  if e.kind == "base" and e.text[0] in nirvel_codec.CONSONANTS]
    clusters = (halves, solo, conj, names, codec.halant_code, consonants,
                codec.prebase[nirvel_codec.SHORT_I], (i_lead, i_then, i_head, i_solo, i_join, i_names))

    lone, where = nirvel_layout.lone_sign_rules(entries, shape)
    # Shaping ◌्र gives a halant and a whole र; the rakar stroke itself, hanging as under a
    # letter without a stem, is what its key makes.
    circle = hmtx[nirvel_layout.DOTTED_CIRCLE][0]
    hanging = [e.code for e in entries if e.text == nirvel_codec.RAKAR and e.after]
    for e in entries:
        if e.text == nirvel_codec.RAKAR and hanging:
            stroke = [(g, circle + dx, dy) for g, dx, dy in parts_of(cmap[hanging[0]])]
            lone[e.code] = ([(nirvel_layout.DOTTED_CIRCLE, 0, 0)] + stroke, circle)
    lone_names = {}
    for code in sorted(lone):
        parts, width = lone[code]
        name = f"lone.{code:03d}"
        add_composite(font, name, parts, width)
        lone_names[code] = name
    no_base = [32] + [e.code for e in entries if e.text in NO_BASE_TEXT]
    sign_mods = {}
    for (sc, mc), (parts, width) in sorted(nirvel_layout.sign_mod_rules(
            codec, shape, lambda c: hmtx[cmap[c]][0]).items()):
        sign_mods[(sc, mc)] = f"signmod.{sc:03d}.{mc:03d}"
        add_composite(font, sign_mods[(sc, mc)], parts, width)
    dots = nirvel_layout.dotted_sign_glyphs(codec, shape)
    sign_dots = []
    for e in entries:
        parts = parts_of(cmap[e.code])
        for (sign, mc), both in sorted(dots.items()):
            if e.kind == "mark" and [g for g, _, _ in parts] == [sign]:
                name = f"sdot.{e.code:03d}.{mc:03d}"
                add_composite(font, name, [(both,) + parts[0][1:]], 0)
                sign_dots.append((cmap[e.code], mc, name))
    for codes in sorted(ligatures, key=lambda c: (len(c), c)):
        parts, width = ligatures[codes]
        if any(c in mods for c in codes for mods in [{mc for _, mc in dots}]):
            continue
        for (sign, mc), both in sorted(dots.items()):
            hits = [k for k, (g, _, _) in enumerate(parts) if g == sign]
            if len(hits) != 1:
                continue
            k = hits[0]
            name = f"sdot.{lig_names[codes][4:]}.{mc:03d}"
            add_composite(font, name, parts[:k] + [(both,) + parts[k][1:]] + parts[k + 1:], width)
            sign_dots.append((lig_names[codes], mc, name))
    return nirvel_layout.feature_text(cmap, lig_names, lone, where, lone_names, no_base, clusters, sign_mods,
                                      sign_dots, system)


def build(map_path, source_path, out_path, hb_shape="hb-shape", texts=()):
    """texts: Nepali text (lessons, a word list) whose syllables the layout must draw."""
    codes, _ = nirvel_keymap.read_keymap(map_path)
    entries = [codes[c] for c in sorted(codes)]
    font = TTFont(source_path, recalcTimestamp=False)
    source_name = font["name"]

    with tempfile.TemporaryDirectory() as tmp:
        shaping_font = source_path
        refs = _glyph_refs(entries)
        pua = {n: PUA_BASE + i for i, n in enumerate(refs)}
        if pua:
            # glyphs that no text reaches get a private code point in a throw-away copy
            tf = TTFont(source_path, recalcTimestamp=False)
            for n in refs:
                if n not in tf.getGlyphOrder():
                    raise BuildError(f"no glyph {n!r} in the source font")
            for st in tf["cmap"].tables:
                if st.isUnicode():
                    for n, cp in pua.items():
                        st.cmap[cp] = n
            shaping_font = os.path.join(tmp, "shaping.ttf")
            tf.save(shaping_font)
        contexts = sorted({e.context for e in entries if e.context})
        runs = [(_run_text(e, pua), e.options) for e in entries]
        runs += [(c, "") for c in contexts]
        shaped = shape_runs(hb_shape, shaping_font, runs)

    carriers = {c: [g["g"] for g in shaped[len(entries) + i]] for i, c in enumerate(contexts)}
    placements = {}
    for e, run in zip(entries, shaped):
        placements[e.code] = placement(font, e, run, carriers.get(e.context))

    cmap = add_glyphs(font, entries, placements)
    fea = add_layout(font, map_path, entries, cmap, source_path, hb_shape, texts)
    glyphs = sorted(set(cmap.values()) | {".notdef"} |
                    {n for n in font.getGlyphOrder() if n.startswith(GLYPH_PREFIXES)})

    opts = subset.Options()
    opts.glyph_names = True
    opts.hinting = True
    opts.notdef_outline = True
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.name_legacy = True
    opts.layout_features = []
    opts.drop_tables += ["GSUB", "GPOS", "GDEF", "DSIG"]
    opts.recalc_timestamp = False
    subsetter = subset.Subsetter(opts)
    subsetter.populate(glyphs=glyphs)
    subsetter.subset(font)
    for t in ("GSUB", "GPOS", "GDEF", "DSIG"):
        if t in font:
            del font[t]

    write_cmap(font, cmap)
    rename(font, source_name)
    addOpenTypeFeaturesFromString(font, fea)

    os2 = font["OS/2"]
    os2.achVendID = "NONE"
    os2.ulUnicodeRange1 = 1  # Basic Latin: the cmap holds only ASCII codes
    os2.ulUnicodeRange2 = os2.ulUnicodeRange3 = os2.ulUnicodeRange4 = 0
    os2.ulCodePageRange1 = 1  # Latin 1
    os2.ulCodePageRange2 = 0
    os2.recalcAvgCharWidth(font)
    font["post"].formatType = 2.0

    tmp_out = out_path + ".tmp"
    font.save(tmp_out)
    os.replace(tmp_out, out_path)
    return cmap


def layout_texts(lessons=None, dictionary=None):
    """The Nepali lesson sources in a folder and the words of a hunspell list, as texts."""
    texts = []
    if lessons:
        for name in sorted(os.listdir(lessons)):
            if re.fullmatch(r"kelv\dn\d\d\.txt", name):
                with open(os.path.join(lessons, name), encoding="utf-8") as f:
                    texts.append(f.read())
    if dictionary and os.path.exists(dictionary):
        texts.append(" ".join(nirvel_layout.read_dictionary(dictionary)))
    return texts


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--map", default=nirvel_keymap.DEFAULT_MAP)
    ap.add_argument("--source", required=True, help="NotoSansDevanagari-Regular.ttf")
    ap.add_argument("--hb-shape", default="hb-shape")
    ap.add_argument("--lessons", help="folder of the Nepali lesson sources (kelv?n??.txt)")
    ap.add_argument("--dictionary", help="a hunspell .dic word list of Nepali")
    ap.add_argument("-o", "--output", required=True)
    args = ap.parse_args(argv)
    try:
        texts = layout_texts(args.lessons, args.dictionary)
        build(args.map, args.source, args.output, args.hb_shape, texts)
    except (BuildError, nirvel_layout.LayoutError) as err:
        print(f"build_nirvel: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
