#!/usr/bin/env python3
"""Writes the PNG fixtures of the image tests: tests/render/images/png/NAME.png
and the list fixtures.txt that tells the test what each file must give.

Some of them, with a few choice bytes at the end, are written as the seeds
of the fuzz target png_decoder too. The files cover what a PNG decoder must handle: every colour type at every
depth PNG allows, interlaced or not, every row filter, gAMA, every kind of
tRNS, a PLTE chunk after the first image data, image data in 1-byte and
empty chunks, sizes 1x1 to 9x9 (whose Adam7 passes are partly empty), wrong
checksums, garbage after the end, and broken files. The encoder, its
filters and its interlacing are this script's own (zlib does the
deflating).

A line of fixtures.txt:

    NAME RESULT REFERENCE MIN_ROWS

RESULT is "ok" (decodes to the pixels that libpng reads from REFERENCE),
"fail" (the decoder answers -1; every row it reports before equals the
row libpng reads from REFERENCE, and at least MIN_ROWS rows are reported)
or "oom" (the decoder answers -2 before any row). REFERENCE "-" stands for
none, otherwise the name of a fixture.

Run it from anywhere: python3 scripts/make_png_fixtures.py
"""
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'tests', 'render', 'images', 'png')
SEEDS = os.path.join(ROOT, 'tests', 'fuzz', 'corpus', 'png_decoder')
# Fixtures that also seed the fuzz target, and the choice bytes its input
# ends with (piece sizes, whether the type is declared, frames to play).
SEED_NAMES = ('grey_1_interlaced', 'rgb_16', 'palette_2', 'grey_alpha_8_interlaced', 'rgba_16_interlaced',
              'gamma_linear_rgb', 'trns_rgb_16', 'trns_palette_some', 'palette_after_first_data',
              'data_with_empty_chunks', 'adam7_3x3', 'damaged_zlib_block', 'truncated_in_data', 'unknown_chunks')
SEED_CHOICES = bytes([3, 0, 2, 1, 3, 7])

SIGNATURE = b'\x89PNG\r\n\x1a\n'
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
ADAM7 = [(0, 8, 0, 8), (0, 8, 4, 8), (4, 8, 0, 4), (0, 4, 2, 4), (2, 4, 0, 2), (0, 2, 1, 2), (1, 2, 0, 1)]


def chunk(kind, data, good_crc=True):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    if not good_crc:
        crc ^= 0x5A5A5A5A
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', crc)


def ihdr(width, height, colour_type, depth, interlace):
    return chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, interlace))


def pack_row(pixels, colour_type, depth):
    """The bytes of a row of pixels, each a tuple of samples."""
    if depth < 8:
        out = bytearray()
        acc = 0
        bits = 0
        for (sample,) in pixels:
            acc = (acc << depth) | sample
            bits += depth
            if bits == 8:
                out.append(acc)
                acc = bits = 0
        if bits:
            out.append(acc << (8 - bits))
        return bytes(out)
    fmt = '>%d%s' % (len(pixels) * CHANNELS[colour_type], 'B' if depth == 8 else 'H')
    return struct.pack(fmt, *[s for p in pixels for s in p])


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, previous, distance):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - distance] if i >= distance else 0
        b = previous[i]
        c = previous[i - distance] if i >= distance else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def raw_data(image, colour_type, depth, interlace, filters):
    """The filtered rows of the image (a list of rows of pixel tuples), pass
    by pass when interlaced; row n of the file uses filters[n % len]."""
    height = len(image)
    width = len(image[0])
    distance = max(1, depth * CHANNELS[colour_type] // 8)
    passes = ADAM7 if interlace else [(0, 1, 0, 1)]
    out = bytearray()
    n = 0
    for start_row, row_step, start_column, column_step in passes:
        rows = [image[y][start_column::column_step] for y in range(start_row, height, row_step)]
        if not rows or not rows[0]:
            continue
        previous = bytes(len(pack_row(rows[0], colour_type, depth)))
        for row in rows:
            packed = pack_row(row, colour_type, depth)
            out += filter_row(filters[n % len(filters)], packed, previous, distance)
            previous = packed
            n += 1
    return bytes(out)


def random_image(rng, width, height, colour_type, depth, palette_size=None):
    top = (palette_size or (1 << depth)) - 1 if colour_type == 3 else (1 << depth) - 1
    return [[tuple(rng.randint(0, top) for _ in range(CHANNELS[colour_type])) for _ in range(width)]
            for _ in range(height)]


def random_palette(rng, entries):
    return bytes(rng.randint(0, 255) for _ in range(entries * 3))


class Png:
    """A PNG file put together from its parts."""

    def __init__(self, width, height, colour_type, depth, interlace=0, seed=1, filters=(0, 1, 2, 3, 4),
                 palette_size=None):
        self.rng = random.Random(seed)
        self.width, self.height = width, height
        self.colour_type, self.depth, self.interlace = colour_type, depth, interlace
        self.image = random_image(self.rng, width, height, colour_type, depth, palette_size)
        self.before = []
        if colour_type == 3:
            self.before.append(chunk(b'PLTE', random_palette(self.rng, palette_size or (1 << depth))))
        self.compressed = zlib.compress(raw_data(self.image, colour_type, depth, interlace, filters))
        self.idat_pieces = [self.compressed]
        self.after = [chunk(b'IEND', b'')]
        self.good_crc = True
        self.trailer = b''

    def bytes(self):
        out = SIGNATURE + ihdr(self.width, self.height, self.colour_type, self.depth, self.interlace)
        for c in self.before:
            out += c
        for piece in self.idat_pieces:
            out += chunk(b'IDAT', piece, self.good_crc)
        for c in self.after:
            out += c
        return out + self.trailer


FIXTURES = []


def add(name, data, result='ok', reference=None, min_rows=0):
    with open(os.path.join(OUT, name + '.png'), 'wb') as f:
        f.write(data)
    if reference is None and result == 'ok':
        reference = name
    FIXTURES.append('%s %s %s %d' % (name, result, reference or '-', min_rows))


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    names = {0: 'grey', 2: 'rgb', 3: 'palette', 4: 'grey_alpha', 6: 'rgba'}
    seed = 10
    # Every colour type at every depth, plain and interlaced; the rows go
    # through all five filters, starting with a different one each time.
    for colour_type, depths in DEPTHS.items():
        for depth in depths:
            for interlace in (0, 1):
                seed += 1
                filters = [(seed + i) % 5 for i in range(5)]
                png = Png(13, 11, colour_type, depth, interlace, seed, filters)
                add('%s_%d%s' % (names[colour_type], depth, '_interlaced' if interlace else ''), png.bytes())
    # One filter throughout, Paeth and Average included at the first row
    # (where the row above is zero).
    for kind, filter_name in enumerate(('none', 'sub', 'up', 'average', 'paeth')):
        add('filter_%s' % filter_name, Png(17, 6, 2, 8, 0, 40 + kind, (kind,)).bytes())
        add('filter_%s_rgba_16' % filter_name, Png(5, 4, 6, 16, 0, 50 + kind, (kind,)).bytes())
    # gAMA: linear data (a visible correction), the display's own gamma
    # (none) and one for a palette.
    for name, colour_type, depth, value in (('gamma_linear_rgb', 2, 8, 100000), ('gamma_display_grey', 0, 8, 45455),
                                            ('gamma_palette', 3, 4, 50000), ('gamma_rgba_16', 6, 16, 70000)):
        png = Png(8, 5, colour_type, depth, 0, 60 + value % 97)
        png.before.insert(0, chunk(b'gAMA', struct.pack('>I', value)))
        add(name, png.bytes())
    # tRNS of every kind: a grey key at three depths, an RGB key at two, a
    # palette's alpha values for some entries and for all.
    for name, colour_type, depth, interlace in (('trns_grey_2', 0, 2, 0), ('trns_grey_8', 0, 8, 1),
                                                ('trns_grey_16', 0, 16, 0), ('trns_rgb_8', 2, 8, 0),
                                                ('trns_rgb_16', 2, 16, 1)):
        png = Png(9, 7, colour_type, depth, interlace, 70 + depth)
        if depth == 16:
            # Few values, so that the key is met.
            png.image = [[tuple(png.rng.choice((0x1234, 0x12FF, 0xFFFF)) for _ in p) for p in row]
                         for row in png.image]
            png.compressed = zlib.compress(raw_data(png.image, colour_type, depth, interlace, (0, 1, 2, 3, 4)))
            png.idat_pieces = [png.compressed]
        key = png.image[1][2]
        png.before.append(chunk(b'tRNS', struct.pack('>%dH' % len(key), *key)))
        add(name, png.bytes())
    for name, count in (('trns_palette_some', 5), ('trns_palette_all', 16)):
        png = Png(9, 7, 3, 4, 0, 80 + count)
        png.before.append(chunk(b'tRNS', bytes(png.rng.randint(0, 255) for _ in range(count))))
        add(name, png.bytes())
    # The palette after the first image data: the rows wait for it.
    png = Png(10, 10, 3, 8, 0, 90, palette_size=40)
    add('palette_first', png.bytes())
    half = len(png.compressed) // 2
    data = SIGNATURE + ihdr(10, 10, 3, 8, 0) + chunk(b'IDAT', png.compressed[:half]) + png.before[0] + \
        chunk(b'IDAT', png.compressed[half:]) + chunk(b'IEND', b'')
    add('palette_after_first_data', data, reference='palette_first')
    # Image data in 1-byte chunks, and with empty chunks between.
    png = Png(12, 9, 6, 8, 1, 91)
    add('data_in_one_byte_chunks_reference', png.bytes())
    png.idat_pieces = [png.compressed[i:i + 1] for i in range(len(png.compressed))]
    add('data_in_one_byte_chunks', png.bytes(), reference='data_in_one_byte_chunks_reference')
    png.idat_pieces = [b''] + [p for i in range(0, len(png.compressed), 7) for p in (png.compressed[i:i + 7], b'')]
    add('data_with_empty_chunks', png.bytes(), reference='data_in_one_byte_chunks_reference')
    # Every size from 1x1 to 9x9, interlaced: the small ones leave passes
    # empty.
    for side in range(1, 10):
        add('adam7_%dx%d' % (side, side), Png(side, side, 6, 8, 1, 100 + side).bytes())
    for width, height in ((1, 9), (9, 1), (2, 5), (5, 2), (3, 1)):
        add('adam7_%dx%d' % (width, height), Png(width, height, 2, 8, 1, 110 + width * 10 + height).bytes())
    # A larger interlaced picture whose first pass shows as 8x8 blocks.
    add('adam7_blocks', Png(40, 24, 2, 8, 1, 120).bytes())
    # Checksums are not compared; garbage after the end is ignored.
    png = Png(7, 6, 2, 8, 0, 130)
    png.good_crc = False
    png.before.append(chunk(b'tEXt', b'Comment\0wrong checksums', False))
    add('wrong_checksums', png.bytes())
    png = Png(7, 6, 0, 8, 0, 131)
    png.trailer = b'garbage after the end' * 3
    add('garbage_after_end', png.bytes())
    # Unknown and ancillary chunks are skipped, also a long one.
    png = Png(7, 6, 4, 8, 0, 132)
    png.before.append(chunk(b'zzZz', bytes(5000)))
    png.before.append(chunk(b'pHYs', struct.pack('>IIB', 2835, 2835, 1)))
    add('unknown_chunks', png.bytes())

    # Broken files.
    good = Png(32, 32, 2, 8, 0, 140)
    add('broken_reference', good.bytes())
    data = good.bytes()
    add('bad_signature', b'\x88' + data[1:], 'fail')
    add('signature_only', SIGNATURE, 'fail')
    add('short_header', SIGNATURE + chunk(b'IHDR', struct.pack('>IIBBBB', 4, 4, 8, 2, 0, 0)) + data[33:], 'fail')
    add('first_chunk_not_header', SIGNATURE + chunk(b'gAMA', struct.pack('>I', 45455)) + data[8:], 'fail')
    for name, colour_type, depth in (('bad_depth_rgb_4', 2, 4), ('bad_depth_palette_16', 3, 16),
                                     ('bad_depth_grey_3', 0, 3), ('bad_colour_type_5', 5, 8),
                                     ('bad_depth_grey_alpha_2', 4, 2)):
        add(name, SIGNATURE + ihdr(4, 4, colour_type, depth, 0) + data[33:], 'fail')
    add('zero_width', SIGNATURE + ihdr(0, 4, 2, 8, 0) + data[33:], 'fail')
    add('bad_interlace_method', SIGNATURE + ihdr(32, 32, 2, 8, 2) + data[33:], 'fail')
    # Damaged zlib data: a wrong header check, and a reserved block type
    # after a flushed half of the rows (which stay).
    damaged = bytearray(good.compressed)
    damaged[1] ^= 0x01
    png = Png(32, 32, 2, 8, 0, 140)
    png.idat_pieces = [bytes(damaged)]
    add('damaged_zlib_header', png.bytes(), 'fail', 'broken_reference')
    raw = raw_data(good.image, 2, 8, 0, (0, 1, 2, 3, 4))
    compressor = zlib.compressobj()
    first_half = compressor.compress(raw[:len(raw) // 2]) + compressor.flush(zlib.Z_FULL_FLUSH)
    png.idat_pieces = [first_half + b'\x07' + bytes(40)]
    add('damaged_zlib_block', png.bytes(), 'fail', 'broken_reference', 10)
    # Cut inside the image data, and before it.
    add('truncated_in_data', data[:len(data) * 2 // 3], 'fail', 'broken_reference', 10)
    add('truncated_in_header', data[:20], 'fail')
    # The zlib stream ends before the last row.
    png.idat_pieces = [zlib.compress(raw[:len(raw) // 2])]
    add('data_ends_early', png.bytes(), 'fail', 'broken_reference', 10)
    # A palette image whose palette never comes.
    png = Png(6, 6, 3, 8, 0, 150)
    png.before = []
    add('palette_missing', png.bytes(), 'fail')
    # Sizes whose picture no memory holds: refused before anything is made.
    add('huge_interlaced', SIGNATURE + ihdr(65535, 65535, 6, 8, 1) + data[33:], 'oom')
    add('huge_width', SIGNATURE + ihdr(0x7FFFFFFF, 1, 6, 16, 0) + data[33:], 'oom')
    add('huge_plain', SIGNATURE + ihdr(60000, 60000, 2, 8, 0) + data[33:], 'oom')

    with open(os.path.join(OUT, 'fixtures.txt'), 'w') as f:
        f.write('\n'.join(FIXTURES) + '\n')
    os.makedirs(SEEDS, exist_ok=True)
    for name in SEED_NAMES:
        with open(os.path.join(OUT, name + '.png'), 'rb') as f:
            data = f.read()
        with open(os.path.join(SEEDS, name), 'wb') as f:
            f.write(data + SEED_CHOICES)


if __name__ == '__main__':
    main()
