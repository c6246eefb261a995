#!/usr/bin/env python3
"""Builds mods/ui/font_atlas.bin, the game's glyph atlas, from GNU Unifont.

The atlas is 16 x 16 cells of 16 x 16 pixels (256 x 256, one coverage byte per
pixel). Printable ASCII sits in glyphs 0..94 (code point - 32), the Latin-1
letters and signs 160..255 in glyphs 95..190 (code point - 65). The last cell
is fully covered: solid shapes sample it. Every glyph is 8 pixels wide and 16
high, drawn at the left of its cell.

Usage: make_font_atlas.py [unifont.hex] [output]
Defaults: /usr/share/unifont/unifont.hex and mods/ui/font_atlas.bin of this
repository (the game reads it from there).
"""
import gzip
import os
import struct
import sys

GLYPH_W = 8
GLYPH_H = 16
ATLAS = 256
CELL = 16


def code_points():
    for cp in range(32, 127):
        yield cp, cp - 32
    for cp in range(160, 256):
        yield cp, cp - 65


def read_hex(path):
    opener = gzip.open if path.endswith('.gz') else open
    glyphs = {}
    with opener(path, 'rt', encoding='ascii') as f:
        for line in f:
            # Only the first 256 code points matter: four hex digits, 00xx.
            if not line.startswith('00') or line[4:5] != ':':
                continue
            line = line.strip()
            cp_text, bits = line.split(':', 1)
            cp = int(cp_text, 16)
            if cp <= 0xFF:
                glyphs[cp] = bits
    return glyphs


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/unifont/unifont.hex'
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'mods', 'ui', 'font_atlas.bin')
    glyphs = read_hex(src)
    pixels = bytearray(ATLAS * ATLAS)
    for cp, index in code_points():
        bits = glyphs.get(cp)
        if bits is None:
            sys.exit('falta el glifo U+%04X en %s' % (cp, src))
        # Unifont keeps half-width glyphs as 16 rows of one byte and wide
        # ones as 16 rows of two; only the control characters are wide, and
        # those are never drawn, but a wide glyph would still fit its cell.
        row_bytes = len(bits) // 2 // GLYPH_H
        if row_bytes not in (1, 2):
            sys.exit('glifo U+%04X con un tamaño inesperado' % cp)
        cx = (index % 16) * CELL
        cy = (index // 16) * CELL
        for row in range(GLYPH_H):
            value = int(bits[row * row_bytes * 2:(row + 1) * row_bytes * 2], 16)
            width = row_bytes * 8
            for col in range(min(width, CELL)):
                if value & (1 << (width - 1 - col)):
                    pixels[(cy + row) * ATLAS + cx + col] = 255
    # The solid texel: the whole last cell is covered.
    for y in range(ATLAS - CELL, ATLAS):
        for x in range(ATLAS - CELL, ATLAS):
            pixels[y * ATLAS + x] = 255
    data = b'GLMHFONT' + struct.pack('<II', GLYPH_W, GLYPH_H) + bytes(pixels)
    assert len(data) == 65552
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
