#!/usr/bin/env python3
"""Writes the copy of the designer data that the page packs: every JSON file minified (same keys in
the same order, same values, a whole number written without its ".0", which the engine's readers take
for a float field as well), every other file copied as it is, README files left out. The folder
in git stays readable; the page downloads the short form.
    pack_assets.py SOURCE_DIR OUT_DIR STAMP_FILE
OUT_DIR is emptied first, so a file removed from the data leaves the page too."""
import json
import os
import shutil
import sys


# Whole floats below this are written as integers: exact in a double, and never longer that way.
WHOLE_LIMIT = 2.0 ** 53


def shortest(value):
    """The same value with every whole float (2.0) as an integer (2); -0.0 keeps its sign."""
    if isinstance(value, float):
        if value.is_integer() and abs(value) < WHOLE_LIMIT and not (value == 0 and str(value).startswith("-")):
            return int(value)
        return value
    if isinstance(value, list):
        return [shortest(v) for v in value]
    if isinstance(value, dict):
        return {k: shortest(v) for k, v in value.items()}
    return value


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack_assets.py SOURCE_DIR OUT_DIR STAMP_FILE")
    src, out, stamp = sys.argv[1:]
    if not os.path.isdir(src):
        sys.exit(f"pack_assets.py: {src} is not a folder")
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    before = after = 0
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(folder, src)
        os.makedirs(os.path.join(out, rel), exist_ok=True)
        for name in sorted(files):
            if name == "README.md":
                continue
            source = os.path.join(folder, name)
            target = os.path.join(out, rel, name)
            if not name.endswith(".json"):
                shutil.copyfile(source, target)
                continue
            with open(source, "rb") as f:
                raw = f.read()
            try:
                # Integers stay exact (Python's are unbounded) and floats keep their shortest form.
                value = shortest(json.loads(raw.decode("utf-8")))
                short = json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False).encode("utf-8")
            except (UnicodeDecodeError, ValueError) as e:
                # The engine reports the fault with its own message: pack the file untouched.
                print(f"pack_assets.py: {source} is not valid JSON ({e}); packed as it is", file=sys.stderr)
                shutil.copyfile(source, target)
                continue
            with open(target, "wb") as f:
                f.write(short)
            before += len(raw)
            after += len(short)
    with open(stamp, "w") as f:
        f.write(f"{before} {after}\n")


if __name__ == "__main__":
    main()
