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
from png_read import read_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
COLUMNS = 6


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
