#!/usr/bin/env python3
"""Writes docs/screenshots/levels.png: every shipped level a few seconds into autoplay, side by side
in rows of six (played in order, so each element's one-time banner shows where it comes in), each a headless screenshot of a 360x640 screen (180x320 pixels):

    python3 scripts/levels_montage.py [build/release/apps/vorland] [seconds]

Only the standard library: the game's PNGs are read and the montage written here."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_content import LEVELS  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
COLUMNS = 6


def read_png(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGB or RGBA PNG without interlace."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: unsupported PNG"
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 4 else b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/apps/vorland")
    at = float(sys.argv[2]) if len(sys.argv) > 2 else 8.0
    tiles = []
    with tempfile.TemporaryDirectory() as tmp:
        for n in range(1, len(LEVELS) + 1):
            shot = os.path.join(tmp, f"{n}.png")
            # One data folder for all: each element's one-time banner shows on the level that brings it in.
            subprocess.run([program, "--headless", "--autoplay", "--data-dir", os.path.join(tmp, "data"), "--quiet", "--level", str(n), "--screen", "360x640",
                            "--seconds", str(at + 0.5), "--screenshot", shot, "--at", str(at)], check=True, stdout=subprocess.DEVNULL)
            tiles.append(read_png(shot))
    tw, th = tiles[0][0], tiles[0][1]
    rows_n = (len(tiles) + COLUMNS - 1) // COLUMNS
    out = []
    for r in range(rows_n):
        for y in range(th):
            line = b""
            for c in range(COLUMNS):
                k = r * COLUMNS + c
                line += tiles[k][2][y] if k < len(tiles) else b"\x00\x00\x00\xff" * tw
            out.append(line)
    write_png(os.path.join(ROOT, "docs/screenshots/levels.png"), tw * COLUMNS, th * rows_n, out)


if __name__ == "__main__":
    main()
