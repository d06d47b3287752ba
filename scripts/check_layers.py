#!/usr/bin/env python3
"""Checks that the engine's layers only point down: a file under engine/X includes engine/Y only
when Y is a lower layer (or X itself). Prints every include that runs up or sideways and exits 1
when there is one: a lower layer is handed what it needs by the runtime instead of including it.

Also checks that only the hosts reach for the running runtime: Runtime::Current() and
Runtime::TryCurrent() appear only in the runtime itself and the hosts that make one (engine/app,
engine/window, framework/host); everything below them is handed its runtime or its services."""
import os
import re
import sys

# Lowest first; one rank may hold several folders that do not include each other.
LAYERS = [["math"], ["core"], ["time", "input"], ["routines"], ["assets"], ["scenes"],
          ["physics", "ui", "animation", "tween", "scene3d", "prefs", "haptics", "audio"],
          ["app"], ["render"], ["window"]]
RANK = {folder: rank for rank, group in enumerate(LAYERS) for folder in group}

# Upward includes tolerated for now: none. (An entry here is reported as known, and as gone once
# the include is removed, so the list can only ever be true.)
KNOWN: set = set()

INCLUDE = re.compile(r'\s*#\s*include\s+"(engine/(\w+)/[^"]+)"')
CURRENT = re.compile(r'\bRuntime::(Try)?Current\s*\(')
HOSTS = ("engine/app/", "engine/window/", "framework/host/")


def current_runtime_uses(root: str) -> list:
    """Every use of the running runtime outside the hosts (comments aside), as "path:line"."""
    uses = []
    for top in ("engine", "framework", "game"):
        for d, _, names in os.walk(os.path.join(root, top)):
            for n in sorted(names):
                if not n.endswith((".cpp", ".hpp")):
                    continue
                full = os.path.join(d, n)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if rel.startswith(HOSTS):
                    continue
                with open(full, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        code = line.split("//", 1)[0]
                        if CURRENT.search(code):
                            uses.append(f"{rel}:{number}: {line.strip()}")
    return sorted(uses)


def main() -> int:
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    engine = os.path.join(root, "engine")
    found = set()
    for folder in sorted(os.listdir(engine)):
        path = os.path.join(engine, folder)
        if not os.path.isdir(path):
            continue
        if folder not in RANK:
            print(f"engine/{folder}: a folder with no place in the layer order; add it to LAYERS")
            return 1
        names = sorted(os.path.relpath(os.path.join(d, n), path) for d, _, ns in os.walk(path) for n in ns)
        for name in names:
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or m.group(2) == folder:
                        continue
                    target = m.group(2)
                    if target not in RANK or RANK[target] >= RANK[folder]:
                        found.add(f"engine/{folder}/{name}: {m.group(1)}")
    new = sorted(found - KNOWN)
    gone = sorted(KNOWN - found)
    for item in sorted(found):
        print(("NEW   " if item in new else "known ") + item)
    for item in gone:
        print("gone  " + item + " (remove it from KNOWN)")
    print(f"{len(found)} includes run up or sideways ({len(new)} new)")
    uses = current_runtime_uses(root)
    for use in uses:
        print("BELOW THE HOSTS " + use)
    print(f"{len(uses)} uses of Runtime::Current() below the hosts")
    return 1 if new or gone or uses else 0


if __name__ == "__main__":
    sys.exit(main())
