#!/usr/bin/env python3
"""Draws the quit button's glyph: door.bmp, 32 x 16 pixels, 16 colours (4 bits a pixel).

Two 16 x 16 pictures of an open door side by side: the first for the normal state, the second
greyed for the disabled state. The bottom-left pixel carries the transparent colour.

Run from anywhere: python3 make_door_glyph.py [output path]
"""
import os
import struct
import sys

# The classic 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, NAVY, GRAY, SILVER, YELLOW, FUCHSIA, WHITE = 0, 1, 4, 7, 8, 11, 13, 15
TRANSPARENT = FUCHSIA


def door():
    """16 rows of 16 palette indexes, top row first."""
    px = [[TRANSPARENT] * 16 for _ in range(16)]
    # The door frame with the dark room behind it.
    for y in range(1, 15):
        for x in range(6, 14):
            edge = y in (1, 14) or x in (6, 13)
            px[y][x] = BLACK if edge else NAVY
    # The leaf, hinged on the frame's left post and swung open towards the viewer: its free
    # edge is nearer, so it looks taller, and the leaf narrows in perspective.
    for x in range(2, 7):
        top = 1 + (6 - x)
        bottom = min(15, 14 + (6 - x) // 2)
        for y in range(top, bottom + 1):
            edge = x == 2 or y in (top, bottom)
            px[y][x] = BLACK if edge else MAROON
    px[9][3] = YELLOW  # the handle
    px[15][0] = TRANSPARENT
    return px


GREYED = {BLACK: GRAY, MAROON: WHITE, NAVY: SILVER, YELLOW: GRAY}


def greyed(px):
    return [[GREYED.get(c, c) for c in row] for row in px]


def bmp(rows):
    """A 4-bit BMP of the given rows (top first), palette PALETTE."""
    height, width = len(rows), len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for i in range(0, width, 2):
            line.append((row[i] << 4) | row[i + 1])
        line.extend(b"\0" * (stride - len(line)))
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 3780, 3780, 16, 16)
    return header + info + palette + bytes(pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "glyphs", "door.bmp")
    normal = door()
    both = [a + b for a, b in zip(normal, greyed(normal))]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(bmp(both))


if __name__ == "__main__":
    main()
