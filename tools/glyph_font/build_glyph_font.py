#!/usr/bin/env python3
"""Builds VlmGlyphs.ttf, the wheel's glyph font, from freely licensed fonts.

The wheel draws body and sign symbols as single characters of its glyph font: body i is
character 96 + i, sign s (0 = Aries) is character 119 + s. Every other printable ASCII character
below 96 is a plain Latin glyph, so degree texts such as "29x59R" and text labels such as "SU"
read normally in the same face. Characters 128..130 (Capricorn, Aquarius, Pisces) are also
reachable under the code points a Windows-1252 text gives them (U+20AC, U+201A) and, for the
undefined byte 0x81, under U+E081.

Each symbol is taken from the first source font that has it (DejaVu Sans first; Symbola for what
DejaVu lacks). The chart angles, which have no Unicode symbol, are drawn as two small capitals.

Usage: build_glyph_font.py --out VlmGlyphs.ttf SOURCE.ttf [SOURCE.ttf ...]
"""

import argparse
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "VlmGlyphs"

# Bodies 0..22 (characters 96..118). A string is a Unicode symbol; a tuple is a pair of letters
# drawn small side by side.
BODIES = [
    ("A", "C"),   # 0 Ascendant
    "\u2609",     # 1 Sun
    "\u263D",     # 2 Moon
    "\u263F",     # 3 Mercury
    "\u2640",     # 4 Venus
    "\u2642",     # 5 Mars
    "\u2643",     # 6 Jupiter
    "\u2644",     # 7 Saturn
    "\u2645",     # 8 Uranus
    "\u2646",     # 9 Neptune
    "\u2647",     # 10 Pluto
    "\u260A",     # 11 North Node
    "\u260B",     # 12 South Node
    ("M", "C"),   # 13 Medium Coeli
    ("I", "C"),   # 14 Immum Coeli
    "\u2297",     # 15 Part of Fortune
    ("V", "x"),   # 16 Vertex
    ("E", "P"),   # 17 East Point
    "\u26B7",     # 18 Chiron
    "\u26B4",     # 19 Pallas
    "\u26B5",     # 20 Juno
    "\u26B6",     # 21 Vesta
    "\u26B3",     # 22 Ceres
]
SIGNS = [chr(0x2648 + s) for s in range(12)]  # Aries .. Pisces

# Code points under which a Windows-1252 text reaches characters 128..130.
ANSI_ALIASES = {0x80: [0x20AC], 0x81: [0xE081], 0x82: [0x201A]}

LETTER_SCALE = 0.68


class Source:
    def __init__(self, path):
        self.path = path
        self.font = TTFont(path)
        self.cmap = self.font.getBestCmap()
        self.glyphs = self.font.getGlyphSet()
        self.upm = self.font["head"].unitsPerEm
        self.hmtx = self.font["hmtx"]

    def has(self, char):
        return ord(char) in self.cmap

    def advance(self, char):
        return self.hmtx[self.cmap[ord(char)]][0]

    def draw(self, char, pen):
        self.glyphs[self.cmap[ord(char)]].draw(pen)


def pick(sources, char):
    for s in sources:
        if s.has(char):
            return s
    raise SystemExit("no source font has U+%04X" % ord(char))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    sources = [Source(p) for p in args.sources]
    base = sources[0]
    upm = base.upm

    def glyph_of(char, scale=1.0, dx=0.0):
        """Outline of `char` from the first font that has it, scaled to the base font's em."""
        src = pick(sources, char)
        s = scale * upm / src.upm
        pen = TTGlyphPen(None)
        src.draw(char, TransformPen(pen, (s, 0, 0, s, dx, 0)))
        return pen, round(src.advance(char) * s)

    outlines = {}
    advances = {}
    cmap = {}

    def add(name, pen, advance, codes):
        outlines[name] = pen.glyph()
        advances[name] = advance
        for c in codes:
            cmap[c] = name

    notdef = TTGlyphPen(None)
    add(".notdef", notdef, upm // 2, [])

    # Plain Latin: space .. underscore.
    for code in range(0x20, 0x60):
        pen, adv = glyph_of(chr(code))
        add("latin%02X" % code, pen, adv, [code])

    def symbol(name, shape, code):
        if isinstance(shape, tuple):
            pen = TTGlyphPen(None)
            x = 0.0
            for letter in shape:
                src = pick(sources, letter)
                s = LETTER_SCALE * upm / src.upm
                src.draw(letter, TransformPen(pen, (s, 0, 0, s, x, 0)))
                x += src.advance(letter) * s
            adv = round(x)
        else:
            pen, adv = glyph_of(shape)
        add(name, pen, adv, [code] + ANSI_ALIASES.get(code, []))

    for i, shape in enumerate(BODIES):
        symbol("body%02d" % i, shape, 96 + i)
    for s, shape in enumerate(SIGNS):
        symbol("sign%02d" % s, shape, 119 + s)

    order = list(outlines)
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(outlines)
    glyf = fb.font["glyf"]
    metrics = {}
    for name in order:
        g = glyf[name]
        g.recalcBounds(glyf)
        metrics[name] = (advances[name], getattr(g, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    hhea = base.font["hhea"]
    os2 = base.font["OS/2"]
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent)
    notice = (
        "Outlines from DejaVu Sans (Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. "
        "Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in public domain.)"
    )
    if len(sources) > 1:
        notice += " and Symbola (Copyright (C) 2007-2015 George Douros, free for any use)."
    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": "Regular",
            "uniqueFontIdentifier": FAMILY + " Regular",
            "fullName": FAMILY,
            "psName": FAMILY + "-Regular",
            "version": "Version 1.0",
            "copyright": notice,
            "licenseDescription": "See LICENSE-VlmGlyphs.txt installed beside this font.",
        }
    )
    fb.setupOS2(
        sTypoAscender=os2.sTypoAscender,
        sTypoDescender=os2.sTypoDescender,
        sTypoLineGap=os2.sTypoLineGap,
        usWinAscent=os2.usWinAscent,
        usWinDescent=os2.usWinDescent,
        sxHeight=getattr(os2, "sxHeight", 0),
        sCapHeight=getattr(os2, "sCapHeight", 0),
        achVendID="VLMO",
        fsType=0,
    )
    fb.setupPost()
    # A fixed date keeps the build reproducible.
    fb.updateHead(created=0, modified=0)
    fb.save(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
