"""Scene objects of the level elements (speed pads, rollers, the gate, the feast bell, the magnet) and the
marks on food that belongs to one (golden shine, the gate key's ring), for make_levels.py. Where
they go is decided by level_content.layout; this only builds them."""

GOLD = "#FFC300"
KEY_RING = "#4CC9F0"


def _xf(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    return {"position": list(pos), "rotation": list(rot), "scale": list(scale)}


def _mesh(kind, colour, shadow=True):
    return {"type": "Vorland.Engine.MeshRenderer", "mesh": kind, "color": colour, "castShadow": shadow}


def mark_food(obj, golden, where, ids):
    """Adds a golden food's multiplier and shine, or a gate key's ring, to a food object."""
    if golden:
        obj["components"].append({"type": "Vorland.Game.GoldenFood", "multiplier": golden})
        # A gold ring round its foot and a slow sparkle over it.
        obj.setdefault("children", []).append(
            {"id": ids.next("goldRing"), "name": "GoldRing", "transform": _xf((0, -0.45, 0), scale=(1.6, 0.04, 1.6)),
             "components": [_mesh("ring", GOLD, False)]})
        obj["children"].append(
            {"id": ids.next("shine"), "name": "Shine", "transform": _xf((0, 0.2, 0)), "components": [
                {"type": "Vorland.Engine.ParticleEffect", "startColor": "#FFF3B0", "endColor": "#FFC30000", "emissionRate": 5,
                 "loop": True, "playOnAwake": True, "lifetime": 0.9, "startSpeed": 0.8}]})
    if where == "key":
        # A flat ring round the food's foot, in the gate door's colour.
        obj.setdefault("children", []).append(
            {"id": ids.next("keyRing"), "name": "KeyRing", "transform": _xf((0, -0.45, 0), scale=(1.6, 0.04, 1.6)),
             "components": [_mesh("ring", KEY_RING, False)]})
    return obj


def element_objects(elements, ids, food_groups):
    """The scene objects of a level's elements. `food_groups` names the ids of the gate's key and
    locked food groups ({"key": id, "back": id})."""
    out = []
    for n, (x, z) in enumerate(elements["pads"]):
        # A flat teal pad with two arrow heads pointing into the field.
        out.append({"id": f"speedPad{n}", "name": "SpeedPad", "transform": _xf((x, 0.02, z)), "components": [
            {"type": "Vorland.Engine.BoxCollider", "size": [1.8, 1.0, 1.8], "center": [0, 0.5, 0], "isTrigger": True},
            {"type": "Vorland.Game.SpeedPad", "boost": 1.6, "duration": 2.5}],
            "children": [{"id": f"speedPadBase{n}", "name": "Base", "transform": _xf((0, 0, 0), scale=(1.8, 0.04, 1.8)),
                          "components": [_mesh("box", "#2EC4B6", False)]}]
            + [{"id": f"speedPadArrow{n}_{k}", "name": "Arrow", "transform": _xf((0, 0.04, -0.35 + 0.6 * k), (90, 0, 0), (1.0, 0.7, 0.05)),
                "components": [_mesh("cone", "#FFFFFF", False)]} for k in range(2)]})
    for n, (x0, x1, z) in enumerate(elements["rollers"]):
        # A striped ball rolling along its row.
        out.append({"id": f"roller{n}", "name": "Roller", "transform": _xf((x0, 0.65, z)), "components": [
            {"type": "Vorland.Engine.SphereCollider", "radius": 0.65, "isTrigger": True},
            {"type": "Vorland.Game.Blocker", "travel": [round(x1 - x0, 2), 0, 0], "speed": 2.2, "push": 7.0, "pushSeconds": 0.35}],
            "children": [{"id": f"rollerBall{n}", "name": "Ball", "transform": _xf(scale=(1.3, 1.3, 1.3)), "components": [_mesh("sphere", "#E63946")]},
                         {"id": f"rollerBand{n}", "name": "Band", "transform": _xf((0, 0, 0), (0, 0, 90), (1.36, 0.3, 1.36)),
                          "components": [_mesh("ring", "#FFFFFF")]}]})
    if elements["gate"]:
        zg, (dx, dz, sx, sz, _) = elements["gate"]
        out.append({"id": "gateDoor", "name": "GateDoor", "transform": _xf((dx, 0.6, dz), scale=(sx, 1.2, sz)), "components": [
            _mesh("box", KEY_RING), {"type": "Vorland.Engine.BoxCollider", "size": [1, 1, 1]}]})
        out.append({"id": "gate", "name": "Gate", "transform": _xf((dx, 0, dz)), "components": [
            {"type": "Vorland.Game.Gate", "key": {"ref": food_groups["key"]}, "locked": {"ref": food_groups["back"]},
             "door": {"ref": "gateDoor"}}]})
    if elements["bell"]:
        x, z = elements["bell"]
        out.append({"id": "feastBell", "name": "FeastBell", "transform": _xf((x, 0, z)), "components": [
            {"type": "Vorland.Engine.SphereCollider", "radius": 0.9, "center": [0, 0.8, 0], "isTrigger": True},
            {"type": "Vorland.Game.FeastBell", "multiplier": 2, "duration": 12}],
            "children": [{"id": "feastBellBody", "name": "Bell", "transform": _xf((0, 0.55, 0), scale=(1.1, 1.1, 1.1)), "components": [_mesh("cone", GOLD)]},
                         {"id": "feastBellRim", "name": "Rim", "transform": _xf((0, 0.05, 0), scale=(1.3, 0.1, 1.3)), "components": [_mesh("cylinder", "#E09F3E")]},
                         {"id": "feastBellKnob", "name": "Knob", "transform": _xf((0, 1.2, 0), scale=(0.3, 0.3, 0.3)), "components": [_mesh("sphere", GOLD)]}]})
    if elements.get("magnet"):
        x, z = elements["magnet"]
        # A red horseshoe standing open side down, its tips silver.
        parts = [("magnetLegL", (-0.32, 0.5, 0), (0.26, 0.8, 0.3), "#E63946"), ("magnetLegR", (0.32, 0.5, 0), (0.26, 0.8, 0.3), "#E63946"),
                 ("magnetBar", (0, 1.0, 0), (0.9, 0.26, 0.3), "#E63946"),
                 ("magnetTipL", (-0.32, 0.12, 0), (0.28, 0.2, 0.32), "#E9ECEF"), ("magnetTipR", (0.32, 0.12, 0), (0.28, 0.2, 0.32), "#E9ECEF")]
        out.append({"id": "magnet", "name": "Magnet", "transform": _xf((x, 0, z)), "components": [
            {"type": "Vorland.Engine.SphereCollider", "radius": 0.9, "center": [0, 0.7, 0], "isTrigger": True},
            {"type": "Vorland.Game.Magnet", "radius": 4.5, "pull": 6.0, "duration": 8}],
            "children": [{"id": pid, "name": "Part", "transform": _xf(pos, scale=sc), "components": [_mesh("box", col)]} for pid, pos, sc, col in parts]})
    return out
