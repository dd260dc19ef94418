#!/usr/bin/env python3
"""Writes the BMP and ICO fixtures of the image tests and what the decoders
report for each: tests/render/images/bmp/NAME.bmp or NAME.ico and NAME.txt,
and a few of them, with the fuzz targets' choice bytes at the end, as the
seeds of the bmp_decoder and ico_decoder fuzz targets.

Each file is written from pixels by this script's own encoder (palettes,
row padding, 16-bit fields, RLE runs, icon masks), and the expected report
comes from the pixels, not from the decoders. A report has one line per
listener call, as tests/render/images/decoder_report.h writes them:

    size W H
    frame X Y W H DELAY DISPOSAL TRANSPARENT TINDEX UNORDERED BPP
    row R REPEAT PIXELS      (8 hex digits a pixel up to 16 pixels, else
                              "fnv" and the FNV-1a hash of the row's bytes)
    done
    error STATUS

Run it from anywhere: python3 scripts/make_bmp_fixtures.py
"""
import os
import random
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'tests', 'render', 'images', 'bmp')
SEEDS = {'.bmp': os.path.join(ROOT, 'tests', 'fuzz', 'corpus', 'bmp_decoder'),
         '.ico': os.path.join(ROOT, 'tests', 'fuzz', 'corpus', 'ico_decoder')}
# The fuzz input's last bytes: frames to play, whether the content type is
# declared (ICO has no signature to sniff), piece sizes.
SEED_CHOICES = {'.bmp': bytes([3, 0, 2, 1, 3, 7]), '.ico': bytes([0, 1, 1, 2, 1, 3])}
OPAQUE = 0xFF000000


def fnv(pixels):
    value = 0x811C9DC5
    for pixel in pixels:
        for shift in (0, 8, 16, 24):
            value ^= (pixel >> shift) & 0xFF
            value = (value * 0x01000193) & 0xFFFFFFFF
    return value


class Report:
    def __init__(self):
        self.lines = []

    def size(self, width, height):
        self.lines.append('size %d %d' % (width, height))

    def frame(self, width, height, transparent, unordered, bits):
        self.width = width
        self.lines.append('frame 0 0 %d %d 0 1 %d 0 %d %d' % (width, height, transparent, unordered, bits))

    def row(self, number, pixels):
        if self.width <= 16:
            text = ' '.join('%08x' % p for p in pixels)
        else:
            text = 'fnv %08x' % fnv(pixels)
        self.lines.append('row %d 1 %s' % (number, text))

    def done(self):
        self.lines.append('done')

    def error(self, status=-1):
        self.lines.append('error %d' % status)

    def text(self):
        return ''.join(line + '\n' for line in self.lines)


SEED_NAMES = []


def write(name, data, report, seed=False):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
    with open(os.path.join(OUT, os.path.splitext(name)[0] + '.txt'), 'w') as f:
        f.write(report.text())
    if seed:
        SEED_NAMES.append(name)


def pad4(data):
    return data + bytes(-len(data) % 4)


def pack_indices(indices, bits):
    out = bytearray()
    acc = count = 0
    for index in indices:
        acc = (acc << bits) | index
        count += bits
        while count >= 8:
            count -= 8
            out.append((acc >> count) & 0xFF)
    if count:
        out.append((acc << (8 - count)) & 0xFF)
    return bytes(out)


def random_palette(rng, count):
    return [(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)) for _ in range(count)]


def colour(rgb, alpha=255):
    return (alpha << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]


def widen5(value):
    value &= 0x1F
    return value * 8 + value // 4


# BMP ------------------------------------------------------------------------

def info_header(size, width, height, bits, compression=0, colours_used=0, masks=None):
    if size == 12:
        return struct.pack('<IHHHH', 12, width, height, 1, bits)
    header = struct.pack('<IiiHHIIiiII', size, width, height, 1, bits, compression, 0, 2835, 2835, colours_used, 0)
    extra = b''
    if masks is not None and size > 40:
        extra = struct.pack('<IIII', *masks)
    header += extra
    return header + bytes(size - len(header))


def bmp_file(info, palette_bytes, pixel_bytes, gap=b'', file_size=None, between=b''):
    offset = 14 + len(info) + len(between) + len(palette_bytes) + len(gap)
    size = file_size if file_size is not None else offset + len(pixel_bytes)
    return b'BM' + struct.pack('<IHHI', size, 0, 0, offset) + info + between + palette_bytes + gap + pixel_bytes


def palette_bytes(palette, entry_size=4):
    return b''.join(bytes((b, g, r)) + bytes(entry_size - 3) for r, g, b in palette)


def plain_bmp(name, rng, width, height, bits, header=40, colours_used=0, gap=b'', top_down=False, seed=False):
    """An uncompressed palette or true-colour BMP of random pixels."""
    report = Report()
    entry_size = 3 if header == 12 else 4
    palette = []
    stored = []
    expected = []
    if bits <= 8:
        count = colours_used or (1 << bits)
        palette = random_palette(rng, count)
        for _ in range(height):
            indices = [rng.randint(0, count - 1) for _ in range(width)]
            stored.append(pad4(pack_indices(indices, bits)))
            expected.append([colour(palette[i]) for i in indices])
    else:
        for _ in range(height):
            rgbs = [(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)) for _ in range(width)]
            step = bits // 8
            stored.append(pad4(b''.join(bytes((b, g, r)) + bytes(step - 3) for r, g, b in rgbs)))
            expected.append([colour(rgb) for rgb in rgbs])
    info = info_header(header, width, -height if top_down else height, bits, 0, colours_used)
    data = bmp_file(info, palette_bytes(palette, entry_size), b''.join(stored), gap)
    report.size(width, height)
    report.frame(width, height, 0, 0 if top_down else 1, bits)
    order = range(height) if top_down else range(height - 1, -1, -1)
    for stored_index, number in enumerate(order):
        report.row(number, expected[stored_index])
    report.done()
    write(name, data, report, seed)
    return data, report


def sixteen_bit_bmp(name, rng, width, height, masks, seed=False):
    report = Report()
    five_five_five = masks[1] == 0x03E0
    values = [[rng.randint(0, 0xFFFF) for _ in range(width)] for _ in range(height)]
    values[0][:2] = [0x7FFF, 0x001F][:width]
    stored = [pad4(struct.pack('<%dH' % width, *row)) for row in values]
    if masks == (0x7C00, 0x03E0, 0x001F):
        info = info_header(40, width, height, 16)
        between = b''
    else:
        info = info_header(40, width, height, 16, 3)
        between = struct.pack('<III', *masks)
    data = bmp_file(info, b'', b''.join(stored), between=between)
    report.size(width, height)
    report.frame(width, height, 0, 1, 16)
    for i, row in enumerate(values):
        pixels = []
        for v in row:
            red = (v & masks[0]) >> (10 if five_five_five else 11)
            green = (v & masks[1]) >> (5 if five_five_five else 6)
            pixels.append(OPAQUE | (widen5(red) << 16) | (widen5(green) << 8) | widen5(v & masks[2]))
        report.row(height - 1 - i, pixels)
    report.done()
    write(name, data, report, seed)


class Rle:
    """Writes an RLE8 or RLE4 stream and follows what it does to the rows."""

    def __init__(self, width, height, bits, palette):
        self.width, self.height, self.bits, self.palette = width, height, bits, palette
        self.data = bytearray()
        self.row = [0] * width
        self.column = 0
        self.number = height - 1
        self.rows = []
        self.ended = False

    def _send(self):
        self.rows.append((self.number, list(self.row)))
        self.number -= 1
        if self.number < 0:
            self.ended = True

    def run(self, count, value):
        self.data += bytes((count, value))
        for i in range(count):
            if self.column >= self.width:
                break
            index = value if self.bits == 8 else (value >> 4 if i % 2 == 0 else value & 0x0F)
            self.row[self.column] = colour(self.palette[index])
            self.column += 1

    def literal(self, indices):
        self.data += bytes((0, len(indices)))
        packed = bytes(indices) if self.bits == 8 else pack_indices(indices, 4)
        self.data += packed + bytes(len(packed) % 2)
        for index in indices:
            if self.column < self.width:
                self.row[self.column] = colour(self.palette[index])
                self.column += 1

    def end_of_line(self):
        self.data += b'\x00\x00'
        self._send()
        self.column = 0

    def end_of_bitmap(self):
        self.data += b'\x00\x01'
        self._send()
        self.ended = True

    def delta(self, dx, dy):
        self.data += bytes((0, 2, dx, dy))
        target = self.column + dx
        for _ in range(dy):
            for x in range(self.column, self.width):
                self.row[x] = colour(self.palette[0])
            self._send()
            self.column = 0
            if self.ended:
                return
        for x in range(self.column, min(target, self.width)):
            self.row[x] = colour(self.palette[0])
        self.column = max(self.column, min(target, self.width))


def rle_bmp(name, rng, width, height, bits, build, cut=None, seed=False):
    palette = random_palette(rng, 1 << bits)
    rle = Rle(width, height, bits, palette)
    build(rle)
    info = info_header(40, width, height, bits, 1 if bits == 8 else 2)
    pixels = bytes(rle.data) if cut is None else bytes(rle.data[:cut])
    data = bmp_file(info, palette_bytes(palette), pixels)
    report = Report()
    report.size(width, height)
    report.frame(width, height, 0, 1, bits)
    for number, row in rle.rows:
        report.row(number, row)
    report.done()
    write(name, data, report, seed)


def failing(name, data, report_lines=(), seed=False):
    report = Report()
    report.lines.extend(report_lines)
    report.error(-1)
    write(name, data, report, seed)


def bmp_fixtures():
    rng = random.Random(7)
    for bits, width in ((1, 11), (4, 7), (8, 5), (24, 3), (32, 6)):
        plain_bmp('plain_%d.bmp' % bits, rng, width, 4, bits, seed=bits in (1, 24))
    plain_bmp('colours_used_16.bmp', rng, 6, 3, 8, colours_used=16)
    plain_bmp('core_header_8.bmp', rng, 9, 3, 8, header=12, seed=True)
    plain_bmp('core_header_24.bmp', rng, 4, 2, 24, header=12)
    plain_bmp('version_4_header_24.bmp', rng, 5, 3, 24, header=108)
    plain_bmp('version_5_header_4.bmp', rng, 7, 3, 4, header=124, seed=True)
    plain_bmp('gap_before_pixels.bmp', rng, 4, 3, 8, gap=bytes(range(37)), seed=True)
    plain_bmp('top_down_24.bmp', rng, 5, 4, 24, top_down=True, seed=True)
    plain_bmp('wide_8.bmp', rng, 40, 3, 8)
    sixteen_bit_bmp('sixteen_555.bmp', rng, 5, 3, (0x7C00, 0x03E0, 0x001F), seed=True)
    sixteen_bit_bmp('sixteen_565_bit_fields.bmp', rng, 4, 3, (0xF800, 0x07E0, 0x001F), seed=True)

    # 32-bit bit fields whose alpha mask takes the fourth byte.
    width, height = 3, 2
    rgbas = [[(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255), a) for a in (0, 128, 255)]
             for _ in range(height)]
    info = info_header(124, width, height, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000))
    data = bmp_file(info, b'', b''.join(bytes((b, g, r, a)) for row in rgbas for r, g, b, a in row))
    report = Report()
    report.size(width, height)
    report.frame(width, height, 0, 1, 32)
    for i, row in enumerate(rgbas):
        report.row(height - 1 - i, [colour((r, g, b), a) for r, g, b, a in row])
    report.done()
    write('alpha_bit_fields_32.bmp', data, report, True)

    # Indices past the palette's entries are opaque black.
    palette = random_palette(rng, 2)
    info = info_header(40, 4, 1, 8, 0, 2)
    data = bmp_file(info, palette_bytes(palette), bytes((0, 1, 2, 255)))
    report = Report()
    report.size(4, 1)
    report.frame(4, 1, 0, 1, 8)
    report.row(0, [colour(palette[0]), colour(palette[1]), OPAQUE, OPAQUE])
    report.done()
    write('index_past_palette.bmp', data, report)

    def rle8(r):
        r.run(3, 5)
        r.literal([1, 2, 3])
        r.run(9, 7)
        r.end_of_line()
        r.run(2, 4)
        r.delta(4, 1)
        r.literal([9, 8, 7, 6])
        r.end_of_line()
        r.run(8, 1)
        r.end_of_bitmap()
    rle_bmp('rle8.bmp', rng, 8, 4, 8, rle8, seed=True)

    def rle4(r):
        r.run(5, 0x12)
        r.literal([3, 4, 5])
        r.end_of_line()
        r.literal([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11])
        r.end_of_line()
        r.delta(2, 0)
        r.run(3, 0xAB)
        r.end_of_line()
    rle_bmp('rle4.bmp', rng, 9, 3, 4, rle4, seed=True)

    def rle_delta_past_end(r):
        r.run(2, 3)
        r.delta(1, 5)
    rle_bmp('rle_delta_past_last_row.bmp', rng, 4, 3, 8, rle_delta_past_end)

    def rle_without_end(r):
        r.run(4, 3)
        r.end_of_line()
        r.run(2, 6)
    rle_bmp('rle_data_ends_early.bmp', rng, 4, 3, 8, rle_without_end)

    # A plain file cut inside its rows ends as far as it got.
    data, report = plain_bmp('cut_in_rows.bmp', rng, 5, 6, 24)
    row = 16
    cut = Report()
    cut.lines = report.lines[:2 + 3] + ['done']
    write('cut_in_rows.bmp', data[:len(data) - 3 * row + 5], cut, True)

    good = plain_bmp('hostile_base.bmp', rng, 4, 4, 8)[0]
    os.remove(os.path.join(OUT, 'hostile_base.bmp'))
    os.remove(os.path.join(OUT, 'hostile_base.txt'))

    def patched(offset, fmt, value):
        data = bytearray(good)
        struct.pack_into(fmt, data, offset, value)
        return bytes(data)
    failing('bad_depth.bmp', patched(28, '<H', 2), seed=True)
    failing('bad_compression.bmp', patched(30, '<I', 4))
    failing('rle8_at_4_bits.bmp', patched(30, '<I', 1)[:28] + struct.pack('<H', 4) + patched(30, '<I', 1)[30:])
    failing('huge_size.bmp', patched(18, '<i', 60000)[:22] + struct.pack('<i', 60000) + good[26:], seed=True)
    failing('zero_width.bmp', patched(18, '<i', 0))
    failing('file_size_too_small.bmp', patched(2, '<I', 15))
    failing('cut_in_header.bmp', good[:30])
    # Cut in the palette: the frame has started, no row came.
    report_lines = ['size 4 4', 'frame 0 0 4 4 0 1 0 0 1 8']
    failing('cut_in_palette.bmp', good[:14 + 40 + 100], report_lines)
    # Run lengths stored top-down.
    failing('negative_height_rle.bmp', patched(22, '<i', -4)[:30] + struct.pack('<I', 1) + good[34:])


# ICO ------------------------------------------------------------------------

def ico_image(rng, width, height, bits, mask_cut=False):
    """The bytes of one icon image and the rows it shows, top row first."""
    mask_bits = [[rng.randint(0, 3) == 0 for _ in range(width)] for _ in range(height)]
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    body = b''
    shown = []
    if bits <= 8:
        palette = random_palette(rng, 1 << bits)
        body += palette_bytes(palette)
        rows = []
        for y in range(height):
            indices = [rng.randint(0, (1 << bits) - 1) for _ in range(width)]
            rows.append(pad4(pack_indices(indices, bits)))
            shown.append([colour(palette[i], 0 if mask_bits[y][x] else 255) for x, i in enumerate(indices)])
        body += b''.join(reversed(rows))
    elif bits == 32:
        rows = []
        for y in range(height):
            rgbas = [(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255))
                     for _ in range(width)]
            rows.append(b''.join(bytes((b, g, r, a)) for r, g, b, a in rgbas))
            shown.append([colour((r, g, b), a) for r, g, b, a in rgbas])
        return header + b''.join(reversed(rows)), shown
    else:
        rows = []
        for y in range(height):
            rgbs = [(rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)) for _ in range(width)]
            rows.append(pad4(b''.join(bytes((b, g, r)) for r, g, b in rgbs)))
            shown.append([colour(rgb, 0 if mask_bits[y][x] else 255) for x, rgb in enumerate(rgbs)])
        body += b''.join(reversed(rows))
    mask = b''.join(pad4(pack_indices([1 if bit else 0 for bit in row], 1)) for row in reversed(mask_bits))
    if mask_cut:
        shown = [[p | OPAQUE for p in row] for row in shown]
        return header + body + mask[:3], shown
    return header + body + mask, shown


def ico_file(entries):
    """entries: (width byte, height byte, colour count, bit count, image bytes)."""
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    directory = b''
    images = b''
    for width, height, colours, bit_count, image in entries:
        directory += struct.pack('<BBBBHHII', width, height, colours, 0, 1, bit_count, len(image), offset + len(images))
        images += image
    return out + directory + images


def ico_report(width, height, bits, shown):
    report = Report()
    report.size(width, height)
    report.frame(width, height, 0 if bits == 32 else 1, 1, bits)
    for y in range(height - 1, -1, -1):
        report.row(y, shown[y])
    report.done()
    return report


def ico_fixtures():
    rng = random.Random(11)
    for bits, size in ((1, 16), (4, 16), (8, 16), (24, 8), (32, 16), (4, 32)):
        image, shown = ico_image(rng, size, size, bits)
        name = 'icon_%d_%d.ico' % (size, bits)
        colours = (1 << bits) % 256 if bits <= 8 else 0
        write(name, ico_file([(size, size, colours, bits, image)]), ico_report(size, size, bits, shown),
              bits in (4, 32))
    # The directory's choice: the third entry (16 x 16, 8 bits) wins
    # although its colour count byte is smaller; a fourth of 1 bit and 2
    # colours does not.
    big, _ = ico_image(rng, 32, 32, 4)
    first16, shown16 = ico_image(rng, 16, 16, 4)
    eight, shown8 = ico_image(rng, 16, 16, 8)
    one, _ = ico_image(rng, 16, 16, 1)
    write('icon_choice_third.ico', ico_file([(32, 32, 16, 4, big), (16, 16, 16, 4, first16), (16, 16, 0, 8, eight)]),
          ico_report(16, 16, 8, shown8), True)
    write('icon_choice_second.ico', ico_file([(32, 32, 16, 4, big), (16, 16, 16, 4, first16), (16, 16, 2, 1, one)]),
          ico_report(16, 16, 4, shown16))
    # A mask cut short by the entry's size: the icon is opaque.
    image, shown = ico_image(rng, 8, 8, 4, mask_cut=True)
    write('icon_mask_cut.ico', ico_file([(8, 8, 16, 4, image)]), ico_report(8, 8, 4, shown))
    # 16 bits: rows read as 24-bit ones.
    image, _ = ico_image(rng, 4, 4, 24)
    image = image[:14] + struct.pack('<H', 16) + image[16:]
    # The decoder reads the rows as 24-bit ones and the mask after four
    # rows of 16-bit length.
    shown = []
    rows_at = 40
    mask_at = 40 + 4 * 8
    for stored in range(4):
        row = image[rows_at + stored * 12:rows_at + stored * 12 + 12]
        mask = image[mask_at + stored * 4]
        shown.insert(0, [colour((row[x * 3 + 2], row[x * 3 + 1], row[x * 3]), 0 if (mask >> (7 - x)) & 1 else 255)
                         for x in range(4)])
    write('icon_sixteen_bits.ico', ico_file([(4, 4, 0, 16, image)]), ico_report(4, 4, 16, shown))

    good = ico_file([(16, 16, 16, 4, ico_image(rng, 16, 16, 4)[0])])
    empty = Report()
    empty.error(-1)
    write('icon_empty_directory.ico', struct.pack('<HHH', 0, 1, 0) + bytes(10), empty, True)
    sized = Report()
    sized.size(16, 16)
    sized.error(-1)
    bad_depth = bytearray(good)
    struct.pack_into('<H', bad_depth, 22 + 14, 33)
    write('icon_bad_depth.ico', bytes(bad_depth), sized, True)
    write('icon_image_cut.ico', good[:len(good) - 20], sized)
    too_small = bytearray(good)
    struct.pack_into('<I', too_small, 6 + 8, 100)
    write('icon_entry_too_small.ico', bytes(too_small), sized, True)
    header_cut = Report()
    header_cut.error(-1)
    write('icon_directory_cut.ico', good[:15], header_cut)


def main():
    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    bmp_fixtures()
    ico_fixtures()
    for folder in SEEDS.values():
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
    for name in SEED_NAMES:
        base, extension = os.path.splitext(name)
        with open(os.path.join(OUT, name), 'rb') as f:
            data = f.read()
        with open(os.path.join(SEEDS[extension], base), 'wb') as f:
            f.write(data + SEED_CHOICES[extension])


if __name__ == '__main__':
    main()
