#!/usr/bin/env python3
"""Writes the GIF fixtures of the image tests and what the decoder reports
for each: tests/render/images/gif/NAME.gif and NAME.txt.

Each fixture is built from frames of palette indices; the script encodes
them with its own LZW encoder and works out the expected report with its own
model of the row writer (interlace order, repeats, transparency, indices
beyond the table), so the expectations do not come from the decoder under
test. A report has one line per listener call:

    size W H
    loop N
    frame X Y W H DELAY DISPOSAL TRANSPARENT TINDEX INTERLACED BPP
    row R REPEAT PIXELS      (8 hex digits a pixel up to 16 pixels, else
                              "fnv" and the FNV-1a hash of the row's bytes)
    done
    error STATUS

Run it from anywhere: python3 scripts/make_gif_fixtures.py
"""
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'render', 'images', 'gif')


def bits_of(value):
    return value.bit_length()


class Encoded:
    def __init__(self, data, decoded_before_error=None):
        self.data = data
        # Indices the decoder delivers before it fails, or None.
        self.decoded_before_error = decoded_before_error


def lzw_encode(indices, min_code_size, clear_every=None, no_clear_when_full=False):
    clear = 1 << min_code_size
    end = clear + 1
    first_free = clear + 2
    out_bits = []

    def put(code, size):
        for i in range(size):
            out_bits.append((code >> i) & 1)

    state = {}

    def reset():
        state['table'] = {(i,): i for i in range(clear)}
        state['next'] = first_free
        state['count'] = 0  # codes emitted since the reset

    def size_now():
        return min(12, bits_of(first_free + max(state['count'] - 1, 0)))

    def emit(code):
        put(code, size_now())
        state['count'] += 1

    put(clear, bits_of(first_free))
    reset()
    decoded = 0
    failed_at = None
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in state['table']:
            w = wk
            continue
        if failed_at is None and no_clear_when_full and first_free + state['count'] - 1 >= 4096:
            failed_at = decoded
        emit(state['table'][w])
        decoded += len(w)
        if state['next'] < 4096:
            state['table'][wk] = state['next']
            state['next'] += 1
        elif not no_clear_when_full:
            put(clear, size_now())
            reset()
        if clear_every and state['count'] >= clear_every:
            put(clear, size_now())
            reset()
        w = (k,)
    if w:
        if failed_at is None and no_clear_when_full and first_free + state['count'] - 1 >= 4096:
            failed_at = decoded
        emit(state['table'][w])
        decoded += len(w)
    put(end, size_now())
    data = bytearray()
    for i in range(0, len(out_bits), 8):
        byte = 0
        for j, bit in enumerate(out_bits[i:i + 8]):
            byte |= bit << j
        data.append(byte)
    return Encoded(bytes(data), failed_at)


def sub_blocks(data, size=255):
    out = bytearray()
    for i in range(0, len(data), size):
        piece = data[i:i + size]
        out.append(len(piece))
        out += piece
    out.append(0)
    return bytes(out)


def fnv(pixels):
    h = 0x811C9DC5
    for p in pixels:
        for b in struct.pack('<I', p):
            h ^= b
            h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def row_line(row, repeat, pixels):
    if len(pixels) <= 16:
        text = ' '.join('%08x' % p for p in pixels)
    else:
        text = 'fnv %08x' % fnv(pixels)
    return 'row %d %d %s' % (row, repeat, text)


class Frame:
    def __init__(self, x, y, w, h, indices, local=None, interlaced=False, gce=None, min_code_size=None,
                 clear_every=None, no_clear_when_full=False, raw_data=None, block_size=255):
        self.x, self.y, self.w, self.h = x, y, w, h
        self.indices = indices
        self.local = local  # list of (r, g, b), a power of two long
        self.interlaced = interlaced
        # gce: dict(disposal_bits, transparent, delay, index)
        self.gce = gce
        self.min_code_size = min_code_size
        self.clear_every = clear_every
        self.no_clear_when_full = no_clear_when_full
        self.raw_data = raw_data
        self.block_size = block_size


def size_field(table):
    n = len(table)
    field = 0
    while (2 << field) < n:
        field += 1
    return field


def table_bytes(table):
    field = size_field(table)
    out = bytearray()
    for i in range(2 << field):
        r, g, b = table[i] if i < len(table) else (0, 0, 0)
        out += bytes((r, g, b))
    return bytes(out)


class Gif:
    def __init__(self, width, height, global_table=None, version=b'89a'):
        self.width, self.height = width, height
        self.global_table = global_table
        self.version = version
        self.blocks = []  # ('frame', Frame) or ('raw', bytes) or ('loop', n)

    def encode(self):
        out = bytearray(b'GIF' + self.version)
        packed = 0
        if self.global_table:
            packed = 0x80 | size_field(self.global_table)
        out += struct.pack('<HHBBB', self.width, self.height, packed, 0, 0)
        if self.global_table:
            out += table_bytes(self.global_table)
        for kind, value in self.blocks:
            if kind == 'raw':
                out += value
            elif kind == 'loop':
                out += b'\x21\xff\x0bNETSCAPE2.0\x03\x01' + struct.pack('<H', value) + b'\x00'
            else:
                out += self.encode_frame(value)
        out += b'\x3b'
        return bytes(out)

    def encode_frame(self, f):
        out = bytearray()
        if f.gce is not None:
            g = f.gce
            packed = (g.get('disposal_bits', 0) << 2) | (1 if g.get('transparent') else 0)
            out += b'\x21\xf9\x04' + struct.pack('<BHB', packed, g.get('delay', 0), g.get('index', 0)) + b'\x00'
        packed = 0
        if f.interlaced:
            packed |= 0x40
        if f.local:
            packed |= 0x80 | size_field(f.local)
        out += b'\x2c' + struct.pack('<HHHHB', f.x, f.y, f.w, f.h, packed)
        if f.local:
            out += table_bytes(f.local)
        if f.raw_data is not None:
            out += f.raw_data
            return bytes(out)
        table = f.local or self.global_table or []
        mcs = f.min_code_size or max(2, size_field(table) + 1)
        f.encoded = lzw_encode(f.indices, mcs, f.clear_every, f.no_clear_when_full)
        out += bytes((mcs,)) + sub_blocks(f.encoded.data, f.block_size)
        return bytes(out)


def expected(gif, truncated_frames=None, stop_error=None):
    """The report of the decoder for a well-formed Gif description."""
    lines = []
    width, height = gif.width, gif.height
    first = True
    delay, disposal, transparent, tindex, gce_seen = 0, 1, 0, 0, False
    for kind, value in gif.blocks:
        if kind == 'loop':
            lines.append('loop %d' % value)
            continue
        if kind == 'raw':
            continue
        f = value
        if f.gce is not None:
            d = (f.gce.get('disposal_bits', 0)) & 3
            disposal = d if d in (2, 3) else 1
            transparent = 1 if f.gce.get('transparent') else 0
            delay = max(f.gce.get('delay', 0), 10)
            tindex = f.gce.get('index', 0)
            gce_seen = True
        if not gce_seen:
            transparent, tindex = 0, 0
        x, y = f.x, f.y
        if first:
            first = False
            w, h = f.w, f.h
            is89 = gif.version == b'89a'
            if w and h:
                if w == width and h == height:
                    x = y = 0
                elif x == 0 and y == 0:
                    if not is89 or w > width or h > height:
                        width, height = w, h
                elif x + w == width and y + h == height:
                    if not is89:
                        x = y = 0
                        width, height = w, h
                elif x + w > width or y + h > height:
                    width, height = w, h
            lines.append('size %d %d' % (width, height))
        table = f.local or gif.global_table or []
        entries = (2 << size_field(table)) if table else 0
        bpp = size_field(table) + 1 if table else 0
        lines.append('frame %d %d %d %d %d %d %d %d %d %d' % (x, y, f.w, f.h, delay, disposal, transparent, tindex,
                                                                1 if f.interlaced else 0, bpp))
        indices = f.indices
        if f.encoded.decoded_before_error is not None:
            indices = indices[:f.encoded.decoded_before_error]
        lines += rows(f, indices, table, entries, transparent, tindex)
        if f.encoded.decoded_before_error is not None:
            lines.append('error -1')
            return lines
        delay, disposal, gce_seen = 10, 1, False
    if stop_error is not None:
        lines.append('error %d' % stop_error)
    else:
        lines.append('done')
    return lines


def rows(f, indices, table, entries, transparent, tindex):
    out = []
    buffer = [0] * f.w
    col, row, pass_ = 0, 0, 0
    starts, steps, repeats = (0, 4, 2, 1), (8, 8, 4, 2), (8, 4, 2, 1)
    for idx in indices:
        if row >= f.h:
            break
        if idx >= entries:
            idx = tindex
        if transparent and idx == tindex:
            buffer[col] = 0
        elif idx < entries:
            r, g, b = table[idx] if idx < len(table) else (0, 0, 0)
            buffer[col] = 0xFF000000 | (r << 16) | (g << 8) | b
        col += 1
        if col == f.w:
            if table:
                out.append(row_line(row, repeats[pass_] if f.interlaced else 1, buffer))
            col = 0
            if not f.interlaced:
                row += 1
            else:
                row += steps[pass_]
                while row >= f.h and pass_ < 3:
                    pass_ += 1
                    row = starts[pass_]
    return out


PALETTE4 = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
GREYS = [(i, i, i) for i in range(256)]


def write(name, gif, data=None, lines=None):
    data = data if data is not None else gif.encode()
    lines = lines if lines is not None else expected(gif)
    with open(os.path.join(OUT, name + '.gif'), 'wb') as f:
        f.write(data)
    with open(os.path.join(OUT, name + '.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    os.makedirs(OUT, exist_ok=True)
    rnd = random.Random(78)

    g = Gif(4, 3, PALETTE4, b'87a')
    g.blocks.append(('frame', Frame(0, 0, 4, 3, [0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1])))
    write('plain_87a', g)

    g = Gif(3, 20, PALETTE4)
    # Data sub-blocks of two bytes: rows become decodable a few at a time.
    g.blocks.append(('frame', Frame(0, 0, 3, 20, [i % 4 for i in range(60)], interlaced=True, block_size=2)))
    write('interlaced', g)

    g = Gif(4, 2, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 4, 2, [0, 1, 2, 3, 1, 1, 0, 0],
                                    gce={'transparent': True, 'index': 1, 'delay': 25})))
    write('transparent', g)

    local = [(10, 20, 30), (40, 50, 60)]
    g = Gif(2, 2, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 2, 2, [0, 1, 1, 0], local=local)))
    g.blocks.append(('frame', Frame(0, 0, 2, 2, [0, 1, 2, 3])))
    write('local_tables', g)

    g = Gif(2, 1, PALETTE4)
    g.blocks.append(('loop', 0))
    g.blocks.append(('frame', Frame(0, 0, 2, 1, [0, 1], gce={'delay': 0})))
    g.blocks.append(('frame', Frame(0, 0, 2, 1, [1, 2], gce={'delay': 5})))
    g.blocks.append(('frame', Frame(0, 0, 2, 1, [2, 3], gce={'delay': 25})))
    g.blocks.append(('frame', Frame(0, 0, 2, 1, [3, 0])))
    write('delays', g)

    g = Gif(1, 1, PALETTE4)
    g.blocks.append(('loop', 3))
    for bits in range(8):
        g.blocks.append(('frame', Frame(0, 0, 1, 1, [bits % 4], gce={'disposal_bits': bits, 'delay': 10})))
    write('disposal_bits', g)

    g = Gif(1, 1, PALETTE4)
    # A NETSCAPE block whose sub-block is not 3 bytes long: skipped, no loop
    # count.
    g.blocks.append(('raw', b'\x21\xff\x0bNETSCAPE2.0\x05\x01\x02\x00\x00\x00\x00'))
    g.blocks.append(('frame', Frame(0, 0, 1, 1, [2])))
    write('netscape_long_sub_block', g)

    g = Gif(1, 1, PALETTE4)
    g.blocks.append(('raw', b'\x21\xff\x0aNETSCAPE2.\x03\x01\x00\x00\x00'))
    g.blocks.append(('frame', Frame(0, 0, 1, 1, [2])))
    write('application_block_wrong_size', g, lines=['error -1'])

    g = Gif(10, 10, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 16, 16, [i % 4 for i in range(256)])))
    write('enlarged_screen_89a', g)

    g = Gif(10, 10, PALETTE4)
    g.blocks.append(('frame', Frame(4, 4, 16, 16, [i % 3 for i in range(256)])))
    write('enlarged_screen_offset', g)

    g = Gif(10, 10, PALETTE4, b'87a')
    g.blocks.append(('frame', Frame(0, 0, 4, 4, [i % 4 for i in range(16)])))
    write('shrunk_screen_87a', g)

    g = Gif(10, 10, PALETTE4, b'87a')
    g.blocks.append(('frame', Frame(6, 7, 4, 3, [i % 4 for i in range(12)])))
    write('corner_frame_87a', g)

    g = Gif(4, 1, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 4, 1, [0, 6, 7, 3], min_code_size=3)))
    write('indices_beyond_table', g)

    g = Gif(4, 1, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 4, 1, [0, 6, 1, 3], min_code_size=3,
                                    gce={'transparent': True, 'index': 2})))
    write('indices_beyond_table_transparent', g)

    g = Gif(64, 80, GREYS)
    g.blocks.append(('frame', Frame(0, 0, 64, 80, [rnd.randrange(256) for _ in range(64 * 80)],
                                    no_clear_when_full=True)))
    write('full_table_without_clear', g)

    g = Gif(32, 16, GREYS)
    g.blocks.append(('frame', Frame(0, 0, 32, 16, [rnd.randrange(256) for _ in range(32 * 16)], clear_every=50)))
    write('table_resets', g)

    g = Gif(8, 8, GREYS)
    g.blocks.append(('frame', Frame(0, 0, 8, 8, [(x * 7) % 5 for x in range(64)], interlaced=True,
                                    gce={'transparent': True, 'index': 3, 'disposal_bits': 2, 'delay': 7})))
    g.blocks.append(('frame', Frame(2, 2, 4, 4, [9] * 16, gce={'disposal_bits': 3, 'delay': 20})))
    g.blocks.append(('frame', Frame(1, 1, 3, 3, list(range(9)))))
    write('animation', g)

    g = Gif(1, 1, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 1, 1, [2], raw_data=b'\x01\x00',
                                    gce={'transparent': True, 'index': 2})))
    data = g.encode()
    write('single_pixel_code_size_1', g, data, ['size 1 1', 'frame 0 0 1 1 10 1 1 2 0 2', 'row 0 1 00000000',
                                                'done'])

    g = Gif(3, 2, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 3, 2, [0, 1, 2, 3, 2, 1])))
    g.blocks.append(('raw', b'\x99'))
    data = g.encode()
    write('wrong_block', g, data[:-1], expected(g, stop_error=-1))

    g = Gif(2, 2, PALETTE4)
    g.blocks.append(('frame', Frame(0, 0, 2, 2, [0, 1, 2, 3])))
    g.blocks.append(('frame', Frame(0, 0, 2, 2, [3, 2, 1, 0])))
    data = g.encode()
    whole = expected(g)
    # Cut after the second frame's code size: its start is reported, then
    # the image ends where the data ended.
    cut = data.rindex(b'\x2c') + 10 + 1
    lines = whole[:whole.index('frame 0 0 2 2 10 1 0 0 0 2', 3) + 1] + ['done']
    write('truncated_in_second_frame', g, data[:cut], lines)

    write('truncated_before_first_frame', g, data[:20], ['error -1'])

    # A small picture for the drawing tests: a blue badge with a white spot
    # at its top left and an orange hook, on a transparent ground; short
    # sub-blocks let part of it be decoded.
    art = ['....11111111....',
           '..111111111111..',
           '.11333111111111.',
           '.11333112211111.',
           '1111111122111111',
           '1111111122111111',
           '1111111122222211',
           '1111111122222211',
           '.11111111111111.',
           '.11111111111111.',
           '..111111111111..',
           '....11111111....']
    badge = [(0, 0, 0), (0x20, 0x40, 0xA0), (0xF0, 0x90, 0x20), (255, 255, 255)]
    g = Gif(16, 12, badge)
    g.blocks.append(('frame', Frame(0, 0, 16, 12, [0 if c == '.' else int(c) for row in art for c in row],
                                    gce={'transparent': True, 'index': 0}, block_size=4)))
    write('badge', g)


if __name__ == '__main__':
    main()
