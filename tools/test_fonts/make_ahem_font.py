#!/usr/bin/env python3
"""Writes "Ahem", the box font the CSS 2.1 reftests draw with, as a TrueType file.

    make_ahem_font.py OUTPUT.ttf

An em of 1000 units, ascent 800 and descent 200, no line gap, every glyph
1 em wide. Most characters are a box filling the em square from the descent
to the ascent, so that text draws as exact rectangles whose size the tests
can compute. The exceptions the tests rely on:
  - space and no-break space are blank;
  - "p" is the part below the baseline only (like an underscore);
  - "É" (U+00C9) is the part above the baseline only.
The x-height and the capital height are the ascent (0.8 em). The characters
are those of Latin-1 and the Windows Western code page; any other falls back
to an installed font, as with the original.

Only the tests' font configuration (cmake/TestFonts.cmake) lists the file;
the browser itself never sees it.
"""

import struct
import sys

UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = 200

# Glyph numbers: (the box's bottom, top) in font units, None for no ink.
NOTDEF, BLANK, FULL, BELOW, ABOVE = range(5)
GLYPH_BOXES = {
    NOTDEF: None,
    BLANK: None,
    FULL: (-DESCENT, ASCENT),
    BELOW: (-DESCENT, 0),
    ABOVE: (0, ASCENT),
}

# The Windows Western code page's characters beyond Latin-1.
WESTERN_EXTRAS = [
    0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02DC,
    0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021,
    0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122,
]


def character_map():
    """Code point -> glyph number."""
    mapping = {}
    for code in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + WESTERN_EXTRAS:
        mapping[code] = FULL
    mapping[0x20] = BLANK
    mapping[0xA0] = BLANK
    mapping[ord("p")] = BELOW
    mapping[0xC9] = ABOVE
    return mapping


def glyph_data(box):
    """A simple glyph: one clockwise rectangle 1 em wide, or nothing."""
    if box is None:
        return b""
    bottom, top = box
    points = [(0, bottom), (0, top), (UNITS_PER_EM, top), (UNITS_PER_EM, bottom)]
    data = struct.pack(">hhhhh", 1, 0, bottom, UNITS_PER_EM, top)
    data += struct.pack(">HH", len(points) - 1, 0)  # end point, no instructions
    data += bytes([0x01] * len(points))  # on-curve, coordinates as 16-bit deltas
    x = y = 0
    xs = ys = b""
    for px, py in points:
        xs += struct.pack(">h", px - x)
        ys += struct.pack(">h", py - y)
        x, y = px, py
    return data + xs + ys


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def checksum(data):
    data = pad4(data)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def binary_search_fields(count, size):
    """searchRange, entrySelector and rangeShift of a table of count entries."""
    selector = count.bit_length() - 1
    search = (1 << selector) * size
    return search, selector, count * size - search


def cmap_table(mapping):
    """Format 4 for the Windows Unicode BMP encoding, one segment per run of
    consecutive code points, glyphs listed in the glyph array."""
    runs = []
    for code in sorted(mapping):
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    segments = len(runs) + 1  # the closing 0xFFFF segment
    ends, starts, deltas, offsets, glyphs = [], [], [], [], []
    for index, (start, end) in enumerate(runs):
        starts.append(start)
        ends.append(end)
        deltas.append(0)
        offsets.append(2 * (segments - index) + 2 * len(glyphs))
        glyphs.extend(mapping[code] for code in range(start, end + 1))
    starts.append(0xFFFF)
    ends.append(0xFFFF)
    deltas.append(1)
    offsets.append(0)
    search, selector, shift = binary_search_fields(segments, 2)
    body = struct.pack(">HHHH", segments * 2, search, selector, shift)
    body += struct.pack(">%dH" % segments, *ends) + struct.pack(">H", 0)
    body += struct.pack(">%dH" % segments, *starts)
    body += struct.pack(">%dH" % segments, *deltas)
    body += struct.pack(">%dH" % segments, *offsets)
    body += struct.pack(">%dH" % len(glyphs), *glyphs)
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HH", 0, 1) + struct.pack(">HHI", 3, 1, 12) + subtable


def name_table():
    names = [
        (1, "Ahem"),
        (2, "Regular"),
        (3, "Ahem Regular (Velka test font)"),
        (4, "Ahem"),
        (5, "Version 1.0"),
        (6, "Ahem"),
    ]
    records = b""
    strings = b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def os2_table(mapping):
    codes = sorted(mapping)
    return struct.pack(
        ">HhHHH" "hhhhhhhh" "hhh" "10s" "IIII" "4s" "HHH" "hhhHH" "II" "hhHHH",
        4, UNITS_PER_EM, 400, 5, 0,
        650, 700, 0, 140, 650, 700, 0, 480,
        50, 250, 0,
        bytes(10),
        0b11, 0, 0, 0,  # Basic Latin, Latin-1 Supplement
        b"NONE",
        0x0040, codes[0], min(codes[-1], 0xFFFF),  # regular
        ASCENT, -DESCENT, 0, ASCENT, DESCENT,
        1, 0,  # Latin 1 code page
        ASCENT, ASCENT, 0, 0x20, 0)


def build(mapping):
    glyph_count = len(GLYPH_BOXES)
    glyf = b""
    loca = []
    for number in range(glyph_count):
        loca.append(len(glyf))
        glyf += pad4(glyph_data(GLYPH_BOXES[number]))
    loca.append(len(glyf))
    tables = {
        b"OS/2": os2_table(mapping),
        b"cmap": cmap_table(mapping),
        b"glyf": glyf,
        b"head": struct.pack(
            ">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS_PER_EM,
            0, 0, 0, -DESCENT, UNITS_PER_EM, ASCENT, 0, 8, 2, 1, 0),
        b"hhea": struct.pack(
            ">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, -DESCENT, 0, UNITS_PER_EM, 0, 0,
            UNITS_PER_EM, 1, 0, 0, 0, 0, 0, 0, 0, glyph_count),
        b"hmtx": struct.pack(">" + "Hh" * glyph_count, *([UNITS_PER_EM, 0] * glyph_count)),
        b"loca": struct.pack(">%dI" % len(loca), *loca),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, glyph_count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0,
                             0, 0, 0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    search, selector, shift = binary_search_fields(len(tags), 16)
    header = struct.pack(">IHHHH", 0x00010000, len(tags), search, selector, shift)
    offset = len(header) + 16 * len(tags)
    directory = b""
    body = b""
    head_offset = 0
    for tag in tags:
        data = tables[tag]
        if tag == b"head":
            head_offset = offset + len(body)
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += pad4(data)
    font = bytearray(header + directory + body)
    # The whole file sums to the magic number with the head's adjustment.
    adjustment = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    font[head_offset + 8:head_offset + 12] = struct.pack(">I", adjustment)
    return bytes(font)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_ahem_font.py OUTPUT.ttf")
    with open(sys.argv[1], "wb") as output:
        output.write(build(character_map()))


if __name__ == "__main__":
    main()
