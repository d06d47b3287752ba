#!/usr/bin/env python3
"""Prints the README's table of the shipped levels from an autoplay report:

    build/release/apps/vorland --headless --autoplay --memory-store --levels 30 --quiet --report /tmp/r.json
    python3 scripts/levels_table.py /tmp/r.json
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_content import LEVELS  # noqa: E402

STYLES = {"open": "open field", "pillars": "pillars", "maze": "maze (walls and spurs)", "ring": "ring round a fountain"}


def style_name(spec):
    s = spec["style"]
    name = STYLES.get(s) or (f"{s[5:]} wall{'s' if s[5:] != '1' else ''}" if s.startswith("walls") else f"{s[7:]} islands")
    return name + (" (trees)" if spec.get("trees") else "")


ELEMENTS = [("golden", "golden food"), ("pads", "speed pads"), ("rollers", "rollers"), ("gate", "gate"), ("bell", "feast bell"), ("magnet", "magnet")]


def elements_of(spec):
    """The level's elements, as (key, name) in the order they are introduced."""
    have = []
    for key, name in ELEMENTS:
        present = any(g[5] for g in spec["groups"]) if key == "golden" else spec.get(key)
        if present:
            have.append((key, name))
    return have


def main():
    report = json.load(open(sys.argv[1]))
    print("| level | theme | food | layout | elements | walk speed | autoplay time | coins earned | capacity / speed / size bought |")
    print("|---|---|---|---|---|---|---|---|---|")
    seen = set()
    for level in report["levels"]:
        if not level["won"] or level["index"] >= len(LEVELS):
            continue
        spec = LEVELS[level["index"]]
        kinds = ", ".join({"icecream": "ice cream", "sphere": "orange"}.get(k, k) for k in spec["kinds"])
        u = level["upgrades"]
        names = []
        for key, name in elements_of(spec):
            names.append(name if key in seen else f"**new: {name}**")
            seen.add(key)
        elements = ", ".join(names) or "-"
        print(f"| {level['index'] + 1} | {spec['theme']} | {kinds} | {style_name(spec)} | {elements} | {spec['speed']:g} m/s | {level['seconds']:.0f} s "
              f"| {level['coinsEarned']} | {u['capacity']} / {u['speed']} / {u['size']} |")


if __name__ == "__main__":
    main()
