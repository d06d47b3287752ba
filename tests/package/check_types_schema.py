#!/usr/bin/env python3
"""Checks every designer file of an assets folder against the JSON Schema the program prints
with --list-types: each asset file, and each component of every scene and template object.
A file the game loads must pass, so a schema that refuses one is wrong.
    check_types_schema.py SCHEMA.json ASSETS_DIR"""
import json
import pathlib
import sys

import jsonschema

schema = json.load(open(sys.argv[1]))
root = pathlib.Path(sys.argv[2])
defs = schema["$defs"]
assert len(defs) > 20, "the type list is suspiciously short"
failures, checked = [], 0


def check(value, type_name, where):
    global checked
    if type_name not in defs:
        failures.append(f"{where}: type {type_name!r} is not in the list")
        return
    sub = dict(schema)
    sub.update({"$ref": f"#/$defs/{type_name}"})
    for error in jsonschema.Draft202012Validator(sub).iter_errors(value):
        failures.append(f"{where}/{'/'.join(map(str, error.absolute_path))}: {error.message}")
    checked += 1


def walk(obj, where):
    for i, c in enumerate(obj.get("components", [])):
        check(c, c["type"], f"{where}/components/{i}")
    for i, child in enumerate(obj.get("children", [])):
        walk(child, f"{where}/children/{i}")


for path in sorted(root.rglob("*.json")):
    rel = path.relative_to(root).as_posix()
    doc = json.load(open(path))
    if rel == "BuildScenes.json" or not isinstance(doc, dict) or "type" not in doc:
        continue
    if doc["type"] == "Scene":
        for i, o in enumerate(doc.get("objects", [])):
            walk(o, f"{rel}: /objects/{i}")
    elif doc["type"] == "ObjectTemplate":
        walk(doc["root"], f"{rel}: /root")
    else:
        check(doc, doc["type"], f"{rel}: ")

# The list must also refuse what the loader refuses: a misspelt field and a wrong kind of value.
for bad in ({"type": "Vorland.Engine.RigidBody", "mas": 1}, {"type": "Vorland.Engine.RigidBody", "mass": "heavy"}):
    before = len(failures)
    check(bad, "Vorland.Engine.RigidBody", "(self-check)")
    if len(failures) == before:
        failures.append(f"(self-check): {bad} was accepted")
    else:
        del failures[before:]
        checked -= 1

# ... and accept what it accepts: a former name of a type, as older level files write it.
check({"type": "RigidBody", "mass": 1}, "Vorland.Engine.RigidBody", "(self-check, former name)")

for f in failures:
    print(f, file=sys.stderr)
print(f"{checked} values checked against {len(defs)} types, {len(failures)} refused")
sys.exit(1 if failures or checked == 0 else 0)
