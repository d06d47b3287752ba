#!/usr/bin/env python3
"""Draws the page's home-screen icon: the round, well-fed character on the game's dusk colour.

usage: make_icon.py SIZE OUT.png
Plain Python (zlib for the PNG stream); the drawing is a few shapes with soft edges.
"""
import math
import struct
import sys
import zlib


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def cover(d, edge):
    """Share of a pixel inside a shape whose signed distance is d (negative inside)."""
    return min(1.0, max(0.0, 0.5 - d / edge))


def draw(size):
    s = size / 512.0
    edge = 1.2
    background = (45, 42, 74)
    ground = (255, 200, 61)
    body = (255, 138, 76)
    belly = (255, 190, 140)
    white = (255, 255, 255)
    dark = (40, 30, 50)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            px, py = (x + 0.5) / s, (y + 0.5) / s
            c = list(background)

            def paint(colour, d):
                a = cover(d * s, edge)
                for i in range(3):
                    c[i] = c[i] + (colour[i] - c[i]) * a

            paint(ground, math.hypot((px - 256) / 1.0, (py - 470) * 3.2) - 190)   # the yellow pad
            paint(body, math.hypot(px - 256, (py - 285) * 0.96) - 165)            # the round body
            paint(belly, math.hypot(px - 256, (py - 330) * 1.1) - 95)             # the belly
            for ex in (205, 307):                                                 # the eyes
                paint(white, math.hypot(px - ex, py - 215) - 30)
                paint(dark, math.hypot(px - ex - 4, py - 220) - 15)
                paint(white, math.hypot(px - ex + 2, py - 212) - 5)
            mouth = math.hypot(px - 256, (py - 272) * 1.6) - 34                    # the open mouth
            paint(dark, max(mouth, 266 - py))
            row += bytes(int(round(v)) for v in c)
        rows.append(row)
    return rows


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        f.write(png(n, n, draw(n)))
