#!/usr/bin/env python3
"""Draws the engine's built-in cursor, an arrow in the game's cream with a cocoa outline, as a PNG with
alpha, and writes it as the C++ source hmlib/src/platform/systemcursor.cpp.

    mkcursor.py OUTPUT.cpp
"""
import struct
import sys
import zlib

SIZE = 24
# The arrow's outline, tip at the hot spot (1, 1).
ARROW = [(1, 1), (1, 20), (5.2, 16), (8.2, 23), (12.6, 21.2), (9.6, 14.6), (15.4, 14.6)]
OUTLINE = 1.5
CREAM = (0xFF, 0xF4, 0xE0)
COCOA = (0x4A, 0x2C, 0x2A)
SAMPLES = 4


def inside(x, y):
    crossings = False
    for (x1, y1), (x2, y2) in zip(ARROW, ARROW[1:] + ARROW[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings = not crossings
    return crossings


def edge_distance(x, y):
    best = float('inf')
    for (x1, y1), (x2, y2) in zip(ARROW, ARROW[1:] + ARROW[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, ((x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2) ** 0.5)
    return best


def pixel(px, py):
    """Straight RGBA from SAMPLES x SAMPLES samples of the pixel."""
    fill = outline = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x, y = px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES
            # The stroke lies mostly inside the outline, so the tip stays at the hot spot.
            distance, within = edge_distance(x, y), inside(x, y)
            if distance < (OUTLINE if within else OUTLINE / 2):
                outline += 1
            elif within:
                fill += 1
    covered = fill + outline
    if covered == 0:
        return (0, 0, 0, 0)
    colour = [(f * fill + o * outline) // covered for f, o in zip(CREAM, COCOA)]
    return (*colour, 255 * covered // (SAMPLES * SAMPLES))


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    data = png(SIZE, SIZE, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
    lines = [', '.join('0x%02x' % b for b in data[i:i + 16]) for i in range(0, len(data), 16)]
    with open(sys.argv[1], 'w') as out:
        out.write('// Made by tools/mkcursor.py: the built-in cursor, a PNG image.\n')
        out.write('#include "platform/systemcursor.h"\n\n')
        out.write('const unsigned char gCursor[] = {\n')
        out.write(''.join('    %s,\n' % line for line in lines))
        out.write('};\n\nconst unsigned gCursorSize = sizeof(gCursor);\n')


if __name__ == '__main__':
    main()
