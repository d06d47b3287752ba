#!/usr/bin/env python3
"""Measures what the camera shows, from the game's own headless screenshots:

  growth  the character's on-screen height after 0 to 4 size purchases (coins given through the
          store, the purchases made through the shop's button, the character back at the start);
  empty   the share of each frame that shows empty surround: the bare plane round the field (in
          its lit colour) or the clear colour (nothing drawn),
          in frames taken evenly over an autoplay of each level.

    python3 scripts/measure_view.py [--bin build/release/apps/vorland] [--screen 1080x1920]
                                    [--levels 1-20] [--growth-level 1] [--out DIR] [--jobs 4]

Prints one table per measure. The PNGs are kept in --out (default build/measure-view).
"""
import argparse
import concurrent.futures
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_read import read_png as read_rgba  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def read_png(path):
    """(width, height, rows of (r, g, b)) of one of the game's screenshots."""
    w, h, rows = read_rgba(path)
    return w, h, [[tuple(row[x * 4:x * 4 + 3]) for x in range(w)] for row in rows]


def is_body(p):
    r, g, b = p
    return r > 140 and 0.52 < g / r < 0.82 and 0.45 < b / r < 0.74 and g >= b and r - g > 28


def character_height(png):
    """Height in pixels of the largest patch of the character's skin near the middle of the screen."""
    w, h, rows = read_png(png)
    x0, x1, y0, y1 = int(w * 0.3), int(w * 0.7), int(h * 0.3), int(h * 0.95)
    seen, best = set(), (0, 0)
    for y in range(y0, y1):
        for x in range(x0, x1):
            if (x, y) in seen or not is_body(rows[y][x]):
                continue
            stack, top, bottom, n = [(x, y)], y, y, 0
            seen.add((x, y))
            while stack:
                cx, cy = stack.pop()
                n += 1
                top, bottom = min(top, cy), max(bottom, cy)
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if x0 <= nx < x1 and y0 <= ny < y1 and (nx, ny) not in seen and is_body(rows[ny][nx]):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if n > best[0]:
                best = (n, bottom - top + 1)
    return best[1]


def scene_colours(assets, level):
    """The level's clear colour, its field's floor colour and its bare surround plane's colour."""
    with open(os.path.join(assets, "Scenes", f"Level{level}.json")) as f:
        scene = json.load(f)
    hexes = {}
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "Vorland.Engine.Camera":
                hexes["clear"] = c["clearColor"]
            if c.get("type") == "Vorland.Engine.MeshRenderer" and o.get("id") in ("ground", "surround"):
                hexes[o["id"]] = c["color"]
    if len(hexes) != 3:
        raise SystemExit(f"Level{level}: no camera, ground or surround")
    return {k: tuple(int(v.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)) for k, v in hexes.items()}


# The renderer draws a flat plane facing up about this much brighter than its colour, per
# channel, up to full scale (measured on bare surrounds: #BDE0FE is drawn as (218, 253, 255),
# #F4F1DE as (255, 255, 247)).
PLANE_LIFT = 28


def empty_share(png, colours, tolerance=6):
    """Pixels of the clear colour, or of the bare surround plane as the renderer lights it."""
    w, h, rows = read_png(png)
    bare = tuple(min(255, c + PLANE_LIFT) for c in colours["surround"])
    clear = colours["clear"]
    n = 0
    for row in rows:
        for p in row:
            if all(abs(a - b) <= tolerance for a, b in zip(p, bare)) or all(abs(a - b) <= 3 for a, b in zip(p, clear)):
                n += 1
    return n / (w * h)


def run(args, extra, what):
    cmd = [args.bin, "--headless", "--quiet", "--screen", args.screen] + extra
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{what}: {' '.join(cmd)} failed: {r.stderr.strip()[-400:]}")


def growth_shot(args, level, purchases):
    """A run that buys `purchases` size steps with plenty of coins and walks back to the start."""
    data = tempfile.mkdtemp(prefix="vorland-measure-")
    run(args, ["--data-dir", data, "--seconds", "0.1", "--level", str(level)], "store")
    with sqlite3.connect(os.path.join(data, "prefs.sqlite3")) as db:
        db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('Coin', 0, 100000)")
    # The splash and the level's load come first: the tap at 3.5 s starts the level.
    steps = [{"at": 3.5, "tap": [540, 960]},
             {"at": 3.8, "joystick": [1.0, -0.22]}, {"at": 4.55, "joystick": [0, 0]}]
    t = 5.1
    for _ in range(purchases):
        steps.append({"at": round(t, 2), "click": "SizeButton"})
        t += 0.5
    steps += [{"at": round(t, 2), "joystick": [-1.0, 0.22]}, {"at": round(t + 0.75, 2), "joystick": [0, 0]}]
    at = t + 3.5
    script = os.path.join(data, "steps.json")
    with open(script, "w") as f:
        json.dump(steps, f)
    png = os.path.join(args.out, f"growth-L{level}-{purchases}.png")
    run(args, ["--data-dir", data, "--level", str(level), "--input-script", script, "--seconds", str(round(at + 0.2, 2)),
               "--screenshot", png, "--at", str(round(at, 2))], f"growth {purchases}")
    return purchases, character_height(png)


def autoplay_seconds(args, level):
    report = os.path.join(args.out, f"report-L{level}.json")
    run(args, ["--memory-store", "--autoplay", "--level", str(level), "--levels", "1", "--seconds", "1000", "--report", report], "autoplay")
    with open(report) as f:
        return json.load(f)["levels"][0]["seconds"]


def empty_shot(args, level, at):
    png = os.path.join(args.out, f"empty-L{level}-{at:.0f}.png")
    run(args, ["--memory-store", "--autoplay", "--level", str(level), "--seconds", str(round(at + 0.1, 2)),
               "--screenshot", png, "--at", str(round(at, 2))], f"level {level} at {at}")
    return level, at, empty_share(png, scene_colours(args.assets, level))


def levels_arg(text):
    a, _, b = text.partition("-")
    return list(range(int(a), int(b or a) + 1))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "apps", "vorland"))
    ap.add_argument("--screen", default="1080x1920")
    ap.add_argument("--levels", type=levels_arg, default=levels_arg("1-20"))
    ap.add_argument("--growth-level", type=int, default=1)
    ap.add_argument("--frames", type=int, default=8, help="frames per level for the empty share")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "measure-view"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="the designer data the program runs on")
    ap.add_argument("--skip-growth", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    # Processes, not threads: decoding the PNGs is the work, and it is Python's own.
    with concurrent.futures.ProcessPoolExecutor(args.jobs) as pool:
        heights = {k: 0 for k in range(5)} if args.skip_growth else dict(pool.map(growth_shot, [args] * 5, [args.growth_level] * 5, range(5)))
        print(f"character height on screen, level {args.growth_level}, {args.screen} (PNG at half size)")
        print("| size purchases | height (px) | vs. none |")
        print("|---|---|---|")
        for k in range(5):
            print(f"| {k} | {heights[k]} | {heights[k] / heights[0]:.2f}x |" if heights[0] else f"| {k} | {heights[k]} | - |")
        sys.stdout.flush()
        lengths = dict(zip(args.levels, pool.map(autoplay_seconds, [args] * len(args.levels), args.levels)))
        jobs = [(lv, 0.5 + (lengths[lv] - 1.0) * i / max(1, args.frames - 1)) for lv in args.levels for i in range(args.frames)]
        shares = list(pool.map(empty_shot, [args] * len(jobs), [j[0] for j in jobs], [j[1] for j in jobs]))
    print(f"\nempty share of the frame (bare surround or clear colour), {args.frames} frames per level over its autoplay, {args.screen}")
    print("| level | autoplay time | largest empty share | at second |")
    print("|---|---|---|---|")
    worst_all = 0.0
    for lv in args.levels:
        mine = [s for s in shares if s[0] == lv]
        worst = max(mine, key=lambda s: s[2])
        worst_all = max(worst_all, worst[2])
        print(f"| {lv} | {lengths[lv]:.0f} s | {worst[2] * 100:.1f}% | {worst[1]:.0f} |")
    print(f"\nlargest empty share over all frames: {worst_all * 100:.1f}%")
    grew = all(heights[k + 1] > heights[k] for k in range(4)) and heights[0] and heights[4] / heights[0] >= 1.3
    return 0 if grew and worst_all <= 0.05 else 1


if __name__ == "__main__":
    sys.exit(main())
