#!/usr/bin/env python3
"""Builds the package's eight fonts from free fonts of Debian packages.

Usage: make_fonts.py OUT_FOLDER SYMBOL_OTF SERIF_TTF SERIF_BOLD_TTF

- symbol.ttf ("Symbol"): Symbol-encoded (a Windows symbol cmap at
  U+F020..U+F0FF and a Macintosh cmap at 0x20..0xFF), glyphs from URW's
  Standard Symbols PS (fonts-urw-base35), whose own cmap already follows the
  Symbol font's codes.
- quorblex.ttf ("quorblex"): the program's own signs; the discriminant sign
  (a Delta) at code 68, reachable as "D" and as U+F044.
- euextra/euextrab ("Euclid Extra"), eumat1/eumat1b ("Euclid Math One"),
  eumat2/eumat2b ("Euclid Math Two"), regular and bold: Latin, Greek, arrows,
  mathematical operators and technical signs from STIX General (fonts-stix),
  each weight what its STIX weight has (the regular arcs U+2312 and U+2322;
  STIX General Bold lacks U+2312); Euclid Extra also carries the minus-plus
  sign at U+F06D, where the formulas put it.
CFF outlines become quadratic TrueType outlines (cu2qu).
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

VERSION = "Version 1.000"
URW_LICENCE = ("Derived from URW Standard Symbols PS, Copyright 2015 URW Software, "
               "(URW)++ Design & Development; AGPL-3 with font exception.")
STIX_LICENCE = ("Derived from STIX General, Copyright (c) 2001-2011 by the STI Pub Companies; "
                "SIL Open Font License 1.1.")


def glyph_from(font, name):
    """The glyph as TrueType outlines, with its advance width."""
    glyphset = font.getGlyphSet()
    # Composites are drawn out: the new font need not hold their parts.
    recording = DecomposingRecordingPen(glyphset)
    glyphset[name].draw(recording)
    pen = TTGlyphPen(None)
    if font.sfntVersion == "OTTO":
        recording.replay(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
    else:
        recording.replay(pen)
    return pen.glyph(), font["hmtx"][name][0]


def build(path, family, style, source, by_code, licence, cmaps, bold=False):
    """A font of the glyphs `by_code` (code -> source glyph name) named
    family/style; `cmaps` says which cmap subtables carry which codes."""
    names = [".notdef"]
    glyphs = {}
    metrics = {}
    empty = TTGlyphPen(None)
    glyphs[".notdef"] = empty.glyph()
    metrics[".notdef"] = (source["hmtx"][source.getGlyphOrder()[0]][0], 0)
    for code, src in sorted(by_code.items()):
        if src in glyphs:
            continue
        g, advance = glyph_from(source, src)
        glyphs[src] = g
        names.append(src)
        metrics[src] = advance
    upem = source["head"].unitsPerEm
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41: ".notdef"})  # replaced below
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    hmtx = {}
    for n in names:
        g = glyf[n]
        g.recalcBounds(glyf)
        lsb = getattr(g, "xMin", 0) if g.numberOfContours != 0 else 0
        adv = metrics[n] if isinstance(metrics[n], int) else metrics[n][0]
        hmtx[n] = (adv, lsb)
    fb.setupHorizontalMetrics(hmtx)
    hhea = source["hhea"]
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    full = family if style == "Regular" else f"{family} {style}"
    fb.setupNameTable({
        "copyright": licence,
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": f"Quorblex: {full}",
        "fullName": full,
        "version": VERSION,
        "psName": full.replace(" ", "") if style == "Regular" else f"{family.replace(' ', '')}-{style}",
        "licenseDescription": licence,
    })
    os2 = source["OS/2"]
    fb.setupOS2(sTypoAscender=os2.sTypoAscender, sTypoDescender=os2.sTypoDescender,
                sTypoLineGap=os2.sTypoLineGap, usWinAscent=os2.usWinAscent, usWinDescent=os2.usWinDescent,
                fsType=0, usWeightClass=700 if bold else 400,
                fsSelection=0x20 if bold else 0x40, achVendID="QBLX")
    fb.setupPost()
    fb.font["head"].macStyle = 1 if bold else 0

    tables = []
    for platform, encoding, offset, low, high in cmaps:
        sub = CmapSubtable.newSubtable(0 if platform == 1 else 4)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        sub.cmap = {code + offset: name for code, name in by_code.items() if low <= code <= high}
        tables.append(sub)
    fb.font["cmap"].tables = tables
    if any(p == 3 and e == 0 for p, e, *_ in cmaps):
        # The symbol character set, so readers treat the font as Symbol-encoded.
        os2 = fb.font["OS/2"]
        os2.ulCodePageRange1 = 1 << 31
        os2.ulCodePageRange2 = 0
        codes = sorted(c + 0xF000 for c in by_code)
        os2.usFirstCharIndex, os2.usLastCharIndex = codes[0], codes[-1]
    fb.save(path)


def main():
    out, symbol_otf, serif, serif_bold = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)

    urw = TTFont(symbol_otf)
    symbol_codes = {c: n for c, n in urw.getBestCmap().items() if 0x20 <= c <= 0xFF and n != "apple"}
    both_symbol = [(3, 0, 0xF000, 0x20, 0xFF), (1, 0, 0, 0x20, 0xFF)]
    build(os.path.join(out, "symbol.ttf"), "Symbol", "Regular", urw, symbol_codes, URW_LICENCE, both_symbol)

    # The discriminant sign: as "D" for hosts that pass the code as it is, and
    # at U+F044 where a word processor puts a symbol font's code 68.
    own = {0x20: "space", 0x44: "Delta", 0xF044: "Delta"}
    build(os.path.join(out, "quorblex.ttf"), "quorblex", "Regular", urw, own, URW_LICENCE,
          [(3, 1, 0, 0, 0xFFFF), (0, 3, 0, 0, 0xFFFF)])

    ranges = [(0x20, 0x7E), (0xA0, 0xFF), (0x391, 0x3D6), (0x2032, 0x2034), (0x2190, 0x21FF),
              (0x2200, 0x22FF), (0x2300, 0x23FF), (0x25A0, 0x25FF), (0x27F5, 0x27FF)]
    for file_stem, family in (("euextra", "Euclid Extra"), ("eumat1", "Euclid Math One"),
                              ("eumat2", "Euclid Math Two")):
        for suffix, path, style in (("", serif, "Regular"), ("b", serif_bold, "Bold")):
            src = TTFont(path)
            cmap = src.getBestCmap()
            codes = {c: cmap[c] for lo, hi in ranges for c in range(lo, hi + 1) if c in cmap and cmap[c] != ".notdef"}
            if family == "Euclid Extra":
                codes[0xF06D] = cmap[0x2213]  # the minus-plus sign where the formulas put it
            build(os.path.join(out, f"{file_stem}{suffix}.ttf"), family, style, src, codes, STIX_LICENCE,
                  [(3, 1, 0, 0, 0xFFFF), (0, 3, 0, 0, 0xFFFF)], bold=style == "Bold")


if __name__ == "__main__":
    main()
