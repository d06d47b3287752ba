#!/usr/bin/env python3
"""Writes the shipped level scenes under assets/Scenes/ from the level table in level_content.py,
around the scaffolding every level shares (camera, ground and walls, character, zones, prompts,
menus), and lists them in assets/Modules/LevelDatabase.json and assets/BuildScenes.json.

The scenes are ordinary designer data: a modder can add a level by writing one more scene file and
listing it in assets/Modules/LevelDatabase.json. This script saves the typing for the shipped ones
and checks that every food has room and can be reached: python3 scripts/make_levels.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_content import LEVELS, layout  # noqa: E402  (what each shipped level holds: palette, food, obstacles)
from level_elements import element_objects, mark_food  # noqa: E402  (speed pads, rollers, gates, the feast bell)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


class Ids:
    def __init__(self):
        self.n = 0

    def next(self, prefix):
        self.n += 1
        return f"{prefix}{self.n}"


def xf(pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    return {"position": list(pos), "rotation": list(rot), "scale": list(scale)}


def ref(obj_id, component=None):
    r = {"ref": obj_id}
    if component:
        r["component"] = component
    return r


def mesh(kind, colour, shadow=True):
    return {"type": "Vorland.Engine.MeshRenderer", "mesh": kind, "color": colour, "castShadow": shadow}


def rect(anchor_min, anchor_max, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "Vorland.Engine.RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(obj_id, name, text, anchor, pos, size, font=64, colour="#FFFFFF"):
    return {"id": obj_id, "name": name, "components": [
        rect(anchor, anchor, pos, size),
        {"type": "Vorland.Engine.Text", "text": text, "fontSize": font, "color": colour, "alignment": "Center"}]}


def with_component(obj, component):
    obj["components"].append(component)
    return obj


def food_object(ids, x, y, z, size, capacity, price, colour, kind="sphere", yaw=0):
    radius = 0.25 + 0.3 * size
    return {"id": ids.next("food"), "name": "Food", "transform": xf((x, y + radius, z), (0, yaw, 0), scale=(radius * 2,) * 3),
            "components": [
                mesh(kind, colour),
                {"type": "Vorland.Engine.SphereCollider", "radius": 0.5, "isTrigger": True},
                {"type": "Vorland.Game.Food", "price": price, "size": size, "capacity": capacity}]}


def spot_marking(key, title, icon, icon_colour, ring_colour, pad_colour):
    """A zone's floor marking: pad, ring, and a canvas lying flat on them with an icon and the name."""
    return [
        {"id": key + "Pad", "name": "Pad", "transform": xf((0, -0.04, 0), scale=(3.0, 0.02, 3.0)),
         "components": [mesh("cylinder", pad_colour, False)]},
        {"id": key + "Ring", "name": "Ring", "transform": xf((0, -0.02, 0), scale=(3.3, 0.06, 3.3)),
         "components": [mesh("ring", ring_colour, False)]},
        {"id": key + "Marking", "name": "Marking", "transform": xf((0, 0.04, 0), (90, 0, 0)), "components": [
            {"type": "Vorland.Engine.Canvas", "renderMode": "WorldSpace", "pixelsPerUnit": 200},
            rect((0.5, 0.5), (0.5, 0.5), (0, 0), (560, 560))],
         "children": [
             {"id": key + "MarkingIcon", "name": "Icon", "components": [
                 rect((0.5, 0.5), (0.5, 0.5), (0, 55), (190, 190)),
                 {"type": "Vorland.Engine.Image", "color": icon_colour, "shape": icon, "raycastTarget": False}]},
             label(key + "MarkingLabel", "Label", title, (0.5, 0.5), (0, -110), (560, 110), 96 if len(title) < 6 else 80, ring_colour)]}]


# The follow rig's start offset (along the size steps' own direction, so the angle changes little
# as it backs off) and the lens: see level_scene.
CAMERA_OFFSET = (0, 48, -36)
CAMERA_FOV = 27


def ZONE_X(w):
    """The sell and upgrade rings sit either side of the start, close enough to be in the first view."""
    return min(w / 2 - 2.5, 4.0)


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def _hex(rgb):
    return "#" + "".join(f"{max(0, min(255, round(c))):02X}" for c in rgb)


def land_colour(pal):
    """The countryside round the field: the ground's colour, a little toward the walls' and darker."""
    g, wl = _rgb(pal["ground"]), _rgb(pal["wall"])
    return _hex([(0.8 * a + 0.2 * b) * 0.86 for a, b in zip(g, wl)])


def scenery(spec, index, w, d):
    """Hedges and trees in a band round the walls, planted by the game at the level's load."""
    return {"id": "scenery", "name": "Scenery", "components": [
        {"type": "Vorland.Game.Scenery", "fieldWidth": w + 2, "fieldDepth": d + 2, "fieldNear": -4.0, "band": 26, "spacing": 3.2,
         "density": 0.55, "treeShare": 0.4, "plotSize": 6.4, "plotBand": 60, "seed": 7000 + index, "groundColor": land_colour(spec["pal"]),
         "leafColor": spec.get("trees") or spec["pal"]["wall"], "trunkColor": spec["pal"]["obstacle"]}]}


def level_scene(spec, index):
    ids = Ids()
    w, d = spec["field"]
    pal = spec["pal"]
    obstacles, items, elements = layout(spec, index)
    objects = []
    # Camera with the follow rig and the back-off on size upgrades. The rig stands far off with a
    # long lens, so that each size step's back-off (0, +5, -6) is small beside the distance and the
    # character looks bigger after every size purchase; it keeps one heading all level and tilts
    # only to keep the character at 32% of the screen height. At the start both rings and the
    # character are in view on every portrait screen from 9:16 to 9:22.
    objects.append({"id": "camera", "name": "Main Camera", "transform": xf(CAMERA_OFFSET, (53, 0, 0)), "components": [
        {"type": "Vorland.Engine.Camera", "fieldOfView": CAMERA_FOV, "nearClipPlane": 5, "farClipPlane": 400, "clearColor": pal["sky"]},
        {"type": "Vorland.Engine.FollowCameraRig", "follow": ref("player"), "lookAt": ref("player"), "lookAtOffset": [0, 0.9, 0],
         "screenHeight": 0.32, "followOffset": list(CAMERA_OFFSET), "damping": 0.25},
        {"type": "Vorland.Game.Camera", "vcam": ref("camera", "Vorland.Engine.FollowCameraRig")},
        {"type": "Vorland.Game.EnableDepthBuffer"}]})
    # Ground and walls closing the field.
    objects.append({"id": "ground", "name": "Ground", "transform": xf((0, -0.5, d / 2 - 3), scale=(w, 1, d)), "components": [
        mesh("box", pal["ground"], False), {"type": "Vorland.Engine.BoxCollider", "size": [1, 1, 1]}]})
    # The land around the field, out past the view of every camera distance, with hedges and trees
    # round the walls: whatever the camera shows beyond the field is countryside, never a bare plane.
    objects.append({"id": "surround", "name": "Surround", "transform": xf((0, -0.3, d / 2 - 3), scale=(400, 1, 400)), "components": [
        mesh("plane", land_colour(pal), False)]})
    objects.append(scenery(spec, index, w, d))
    wall_h = 1.2
    for i, (px, pz, sx, sz) in enumerate([(-w / 2 - 0.5, d / 2 - 3, 1, d + 2), (w / 2 + 0.5, d / 2 - 3, 1, d + 2),
                                          (0, -3.5, w + 2, 1), (0, d - 2.5, w + 2, 1)]):
        objects.append({"id": f"wall{i}", "name": "Wall", "transform": xf((px, wall_h / 2, pz), scale=(sx, wall_h, sz)),
                        "components": [mesh("box", pal["wall"], False), {"type": "Vorland.Engine.BoxCollider", "size": [1, 1, 1]}]})
    # Obstacles: solid, so the character walks around them (cylinders stand on capsule colliders).
    for i, (ox, oz, sx, sz, shape) in enumerate(obstacles):
        h = 1.0 if shape == "box" else 1.6
        collider = ({"type": "Vorland.Engine.BoxCollider", "size": [1, 1, 1]} if shape == "box" else
                    {"type": "Vorland.Engine.CapsuleCollider", "radius": 0.5, "height": 2.0})
        obstacle = {"id": f"obstacle{i}", "name": "Obstacle",
                    "transform": xf((ox, h / 2, oz), scale=(sx, h if shape == "box" else h / 2, sz)),
                    "components": [mesh(shape, pal["obstacle"]), collider]}
        if shape == "cylinder" and spec.get("trees") and sx < 2:
            # A crown over the trunk: drawn only, the trunk's collider is what the character meets.
            obstacle["children"] = [{"id": f"crown{i}", "name": "Crown", "transform": xf((0, 1.9, 0), scale=(1.4, 2.2, 1.4)),
                                     "components": [mesh("sphere", spec["trees"])]}]
        objects.append(obstacle)
    # The character.
    objects.append({"id": "player", "name": "Player", "tag": "Player", "transform": xf((0, 0, 0)), "components": [
        {"type": "Vorland.Engine.RigidBody", "mass": 1, "useGravity": False, "constraints": ["FreezeRotation", "FreezePositionY"]},
        {"type": "Vorland.Engine.CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.55, "height": 1.8},
        {"type": "Vorland.Engine.Animator"},
        {"type": "Vorland.Game.Player",
         "fatTweenSettings": {"Duration": 0.4, "ease": "OutBack"},
         "fitTweenSettings": {"Duration": 0.6, "ease": "OutQuad"},
         "joystick": ref("joystick", "Vorland.Engine.Joystick"), "movementSpeed": spec["speed"],
         "rigidbody": ref("player", "Vorland.Engine.RigidBody"), "playerSkinnedMeshRenderer": ref("body", "Vorland.Engine.BlendShapeMesh"),
         "playerAnimator": ref("player", "Vorland.Engine.Animator"), "playerTransform": ref("body"), "playerFoodTransform": ref("foodAnchor"),
         "eatEffect": ref("eatEffect", "Vorland.Engine.ParticleEffect"), "waterEffect": ref("waterEffect", "Vorland.Engine.ParticleEffect")}],
        "children": [
            {"id": "body", "name": "Body", "components": [{"type": "Vorland.Engine.BlendShapeMesh", "mesh": "character", "color": "#FFB4A2"}]},
            {"id": "foodAnchor", "name": "FoodAnchor", "transform": xf((0, 1.3, 0.45))},
            {"id": "eatEffect", "name": "EatEffect", "transform": xf((0, 1.3, 0.5)),
             "components": [{"type": "Vorland.Engine.ParticleEffect", "startColor": "#FFD166", "endColor": "#FFD16600", "burst": 12, "emissionRate": 0, "loop": False, "playOnAwake": False, "lifetime": 0.5, "startSpeed": 2.5}]},
            {"id": "waterEffect", "name": "WaterEffect", "transform": xf((0, 1.9, 0)),
             "components": [{"type": "Vorland.Engine.ParticleEffect", "startColor": "#8ECAE6", "endColor": "#8ECAE600", "emissionRate": 10, "loop": True, "playOnAwake": False, "lifetime": 0.7, "startSpeed": 1.2}]}]})
    # Food under one parent, loose and in cakes; a gate's key food and the food behind it each in
    # a group of their own (a group removes itself once emptied, as a cake does).
    food_children = []
    gate_groups = {"key": [], "back": []}
    for n, item in enumerate(items):
        yaw = (n * 137) % 360
        if item[0] == "food":
            _, x, z, size, cap, price, kind, colour, golden, where = item
            obj = mark_food(food_object(ids, x, 0, z, size, cap, price, colour, kind, yaw), golden, where, ids)
            (gate_groups[where] if where else food_children).append(obj)
            continue
        _, x, z, pieces, size, cap, price, kind, colour, _ = item
        cake_id = ids.next("cake")
        pieces_objs = []
        for p in range(pieces):
            a = 2 * math.pi * p / pieces
            pieces_objs.append(food_object(ids, round(x + 0.8 * math.cos(a), 2), 0, round(z + 0.8 * math.sin(a), 2), size, cap, price, colour,
                                           kind, (yaw + p * 360 // pieces) % 360))
        food_children.append({"id": cake_id, "name": "Cake", "components": [{"type": "Vorland.Game.Cake"}],
                              "children": pieces_objs})
    group_ids = {"key": "gateKeyFood", "back": "gateLockedFood"}
    for where, children in gate_groups.items():
        if children:
            food_children.append({"id": group_ids[where], "name": "GateKeyFood" if where == "key" else "GateLockedFood",
                                  "components": [{"type": "Vorland.Game.Cake"}], "children": children})
    objects.append({"id": "foodParent", "name": "FoodParent", "children": food_children})
    objects.extend(element_objects(elements, ids, group_ids))
    # Sell zone with its spawn point, and the upgrade zone: each a flat, bright ring on the floor
    # around a pale pad, with its icon and name lying on the pad.
    objects.append({"id": "sellArea", "name": "SellArea", "transform": xf((-ZONE_X(w), 0.05, -0.4)), "components": [
        {"type": "Vorland.Engine.BoxCollider", "size": [3, 2, 3], "center": [0, 1, 0], "isTrigger": True},
        {"type": "Vorland.Game.SellArea", "player": ref("player", "Vorland.Game.Player"),
         "dolarTemplate": {"asset": "Templates/Dollar"}, "dolarSpawnTransform": ref("dollarSpawn")}],
        "children": [{"id": "dollarSpawn", "name": "DollarSpawn", "transform": xf((2.5, 1.5, 1.5))}]
        + spot_marking("sell", "SELL", "Coin", "#F4B400", "#12B5A6", "#C8F1EC")})
    objects.append({"id": "upgradeArea", "name": "UpgradeArea", "transform": xf((ZONE_X(w), 0.05, -0.4)), "components": [
        {"type": "Vorland.Engine.BoxCollider", "size": [3, 2, 3], "center": [0, 1, 0], "isTrigger": True},
        {"type": "Vorland.Game.UpgradeArea"}],
        "children": spot_marking("upgrade", "UPGRADE", "ArrowUp", "#F3722C", "#F8961E", "#FDE7C8")})
    # World prompts over the character.
    for cid, panel, comp, text, colour, active in [("sellCanvas", "sellPanel", "Vorland.Game.SellCanvas", "SELL!", "#2A9D8F", False),
                                                   ("upgradeCanvas", "upgradePrompt", "Vorland.Game.UpgradeCanvas", "UPGRADE", "#E9C46A", False)]:
        # The prompt leans back to face the camera; its panel keeps clear of the head at every size.
        # The upgrade prompt is wider: the display writes the price or the coins missing into it.
        width, font = (360, 64) if cid == "sellCanvas" else (620, 56)
        # 70 canvas units a metre: read from the far camera as a label, not a speck.
        objects.append({"id": cid, "name": cid[0].upper() + cid[1:], "transform": xf((0, 2.0, 0), (45, 0, 0)), "components": [
            {"type": "Vorland.Engine.Canvas", "renderMode": "WorldSpace", "pixelsPerUnit": 70},
            {"type": comp, "target": ref("player"), ("sellPanel" if comp.endswith("SellCanvas") else "upgradePanel"): ref(panel),
             "growthRate": 0.1}],
            "children": [{"id": panel, "name": panel[0].upper() + panel[1:], "active": active, "components": [
                rect((0.5, 0.5), (0.5, 0.5), (0, 0), (width, 110), (0.5, 0)),
                {"type": "Vorland.Engine.Image", "color": colour, "shape": "Rounded"},
                {"type": "Vorland.Game.PromptHeadroom", "head": ref("body")}],
                "children": [label(panel + "Text", "Label", text, (0.5, 0.5), (0, 0), (width, 110), font)]}]})
    # Screen UI: coins, movement controls, the four menus under one manager.
    prices = spec["prices"]
    buttons = []
    # Each shop tile: title, icon, level, effect, and the price with a coin (or MAX once bought out).
    for i, (key, title, price, method, icon, effect) in enumerate([
            ("capacity", "CAPACITY", prices[0], "PlayerChangeCapacityButton", "Bag", "x2 capacity"),
            ("speed", "SPEED", prices[1], "PlayerChangeSpeedButton", "Chevrons", "+40% speed"),
            ("size", "SIZE", prices[2], "PlayerChangeSizeButton", "Expand", "+20% size")]):
        bid = key + "Button"
        buttons.append({"id": bid, "name": key[0].upper() + key[1:] + "Button", "components": [
            rect((0.5, 0.5), (0.5, 0.5), ((i - 1) * 330, 0), (310, 420)),
            {"type": "Vorland.Engine.Image", "color": "#FFFFFF", "shape": "Rounded"},
            {"type": "Vorland.Engine.Button", "targetGraphic": ref(bid, "Vorland.Engine.Image"),
             "onClick": [{"target": ref("gameCanvas", "Vorland.Game.GameCanvas"), "method": method}]},
            {"type": "Vorland.Game.ShopTile", "shop": ref("gameCanvas", "Vorland.Game.GameCanvas"), "upgrade": key.capitalize(),
             "player": ref("player", "Vorland.Game.Player"), "levelText": ref(key + "Level", "Vorland.Engine.Text"),
             "effectText": ref(key + "Effect", "Vorland.Engine.Text"), "priceText": ref(key + "Price", "Vorland.Engine.Text"),
             "priceRow": ref(key + "PriceRow"), "maxBadge": ref(key + "Max")}],
            "children": [
                label(bid + "Title", "Title", title, (0.5, 0.5), (0, 165), (290, 60), 44, "#264653"),
                {"id": key + "Icon", "name": "Icon", "components": [
                    rect((0.5, 0.5), (0.5, 0.5), (0, 75), (110, 110)),
                    {"type": "Vorland.Engine.Image", "color": "#2A9D8F", "shape": icon, "raycastTarget": False}]},
                label(key + "Level", "Level", "Lv 1", (0.5, 0.5), (0, -5), (290, 50), 40, "#9C3316"),
                label(key + "Effect", "Effect", effect, (0.5, 0.5), (0, -55), (290, 50), 36, "#5A4668"),
                {"id": key + "PriceRow", "name": "PriceRow", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -140), (290, 90))],
                 "children": [
                     {"id": key + "Coin", "name": "CoinIcon", "components": [
                         rect((0.5, 0.5), (0.5, 0.5), (-85, 0), (64, 64)),
                         {"type": "Vorland.Engine.Image", "color": "#F4B400", "shape": "Coin", "raycastTarget": False}]},
                     label(key + "Price", "Price", str(price), (0.5, 0.5), (30, 0), (180, 90), 64, "#264653")]},
                dict(label(key + "Max", "Max", "MAX", (0.5, 0.5), (0, -140), (290, 90), 64, "#2A9D8F"), active=False)]})
    ui = {"id": "ui", "name": "UI", "components": [
        {"type": "Vorland.Engine.Canvas", "renderMode": "ScreenSpace", "referenceResolution": [1080, 1920], "screenMatchMode": "Shrink", "sortingOrder": 0}],
        "children": [
            {"id": "coinPanel", "name": "CoinPanel", "components": [dict(rect((1, 1), (1, 1), (-40, -40), (330, 110), (1, 1)), fitSafeArea=True),
                                                                   {"type": "Vorland.Engine.Image", "color": "#264653CC", "shape": "Rounded", "raycastTarget": False}],
             "children": [label("coinLabel", "CoinLabel", "0", (0.5, 0.5), (0, 0), (300, 100), 64, "#FFD166")]},
            {"id": "moveCanvas", "name": "MoveCanvas", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0))],
             "children": [{"id": "joystick", "name": "Joystick", "components": [
                 rect((0, 0), (1, 1), (0, 0), (0, 0)),
                 {"type": "Vorland.Engine.Joystick", "handleRange": 140}]}]},
            {"id": "menus", "name": "Menus", "components": [
                {"type": "Vorland.Tessel.Common.MenuManagement.MenuManager", "hasInitialMenu": True, "initialMenuIndex": 0,
                 "menus": [ref("mainCanvas", "Vorland.Game.MainCanvas"), ref("gameCanvas", "Vorland.Game.GameCanvas"),
                           ref("winCanvas", "Vorland.Game.WinCanvas"), ref("dieCanvas", "Vorland.Game.DieCanvas")]}],
             "children": [
                 {"id": "mainCanvas", "name": "MainCanvas", "active": False, "components": [
                     dict(rect((0, 0), (1, 1), (0, 0), (0, 0)), fitSafeArea=True),
                     {"type": "Vorland.Game.MainCanvas", "moveCanvas": ref("moveCanvas")}],
                  "children": [label("tapLabel", "TapToPlay", "TAP TO PLAY", (0.5, 0.62), (0, 0), (900, 160), 96, "#FFFFFF"),
                               with_component(label("levelLabel", "LevelName", spec["name"].replace("Level", "LEVEL "), (0.5, 0.72), (0, 0), (900, 140), 80, "#264653"),
                                              {"type": "Vorland.Game.LevelNumberLabel", "levelText": ref("levelLabel", "Vorland.Engine.Text")})]},
                 {"id": "gameCanvas", "name": "GameCanvas", "active": False, "components": [
                     dict(rect((0, 0), (1, 1), (0, 0), (0, 0)), fitSafeArea=True),
                     {"type": "Vorland.Game.GameCanvas", "upgradePanel": ref("shopPanel"),
                      "capacityButtonPrice": prices[0], "speedButtonPrice": prices[1], "sizeButtonPrice": prices[2], "priceButtonAmount": 2,
                      "capacityText": ref("capacityPrice", "Vorland.Engine.Text"), "speedText": ref("speedPrice", "Vorland.Engine.Text"), "sizeText": ref("sizePrice", "Vorland.Engine.Text"),
                      "capacityImage": ref("capacityButton", "Vorland.Engine.Image"), "speedImage": ref("speedButton", "Vorland.Engine.Image"),
                      "sizeImage": ref("sizeButton", "Vorland.Engine.Image"), "sizeButton": ref("sizeButton", "Vorland.Engine.Button")}],
                  "children": [{"id": "shopPanel", "name": "ShopPanel", "active": False, "components": [
                      # Hangs from the top of the safe area, just below the coin panel and the bars.
                      rect((0.5, 1), (0.5, 1), (0, -258), (1040, 470), (0.5, 1)),
                      {"type": "Vorland.Engine.Image", "color": "#264653DD", "shape": "Rounded", "raycastTarget": False}], "children": buttons}]},
                 {"id": "winCanvas", "name": "WinCanvas", "active": False, "components": [
                     rect((0, 0), (1, 1), (0, 0), (0, 0)),
                     {"type": "Vorland.Engine.Image", "color": "#00000088"},
                     {"type": "Vorland.Game.WinCanvas", "nextLevelButton": ref("nextButton", "Vorland.Engine.Button")}],
                  "children": [with_component(label("winLabel", "WinLabel", "LEVEL COMPLETE!", (0.5, 0.62), (0, 0), (1000, 160), 96, "#FFD166"),
                                              {"type": "Vorland.Game.LevelCompleteTitle", "title": ref("winLabel", "Vorland.Engine.Text")}),
                               {"id": "nextButton", "name": "NextLevelButton", "components": [
                                   rect((0.5, 0.4), (0.5, 0.4), (0, 0), (560, 180)),
                                   {"type": "Vorland.Engine.Image", "color": "#2A9D8F", "shape": "Rounded"},
                                   {"type": "Vorland.Engine.Button", "targetGraphic": ref("nextButton", "Vorland.Engine.Image")}],
                                "children": [label("nextLabel", "Label", "NEXT", (0.5, 0.5), (0, 0), (520, 160), 80)]}]},
                 {"id": "dieCanvas", "name": "DieCanvas", "active": False, "components": [
                     rect((0, 0), (1, 1), (0, 0), (0, 0)),
                     {"type": "Vorland.Engine.Image", "color": "#00000088"},
                     {"type": "Vorland.Game.DieCanvas", "tryAgainButton": ref("tryAgainButton", "Vorland.Engine.Button")}],
                  "children": [label("dieLabel", "DieLabel", "TRY AGAIN?", (0.5, 0.62), (0, 0), (1000, 160), 96, "#E76F51"),
                               {"id": "tryAgainButton", "name": "TryAgainButton", "components": [
                                   rect((0.5, 0.4), (0.5, 0.4), (0, 0), (560, 180)),
                                   {"type": "Vorland.Engine.Image", "color": "#E76F51", "shape": "Rounded"},
                                   {"type": "Vorland.Engine.Button", "targetGraphic": ref("tryAgainButton", "Vorland.Engine.Image")}],
                                "children": [label("retryLabel", "Label", "RETRY", (0.5, 0.5), (0, 0), (520, 160), 80)]}]}]}]}
    objects.append(ui)
    # Level logic: the coin manager and label, and the flow states.
    objects.append({"id": "coins", "name": "CoinManager", "components": [
        {"type": "Vorland.Game.CoinManager"},
        {"type": "Vorland.Game.CoinText", "coinText": ref("coinLabel", "Vorland.Engine.Text")}]})
    objects.append({"id": "flow", "name": "LevelFlow", "components": [
        {"type": "Vorland.Game.EntryState"},
        {"type": "Vorland.Game.GameplayState", "foodParent": ref("foodParent")},
        {"type": "Vorland.Game.FinishState"},
        {"type": "Vorland.Tessel.StateMachine.StateMachine",
         "states": [ref("flow", "Vorland.Game.EntryState"), ref("flow", "Vorland.Game.GameplayState"), ref("flow", "Vorland.Game.FinishState")]}]})
    objects.append({"id": "arrow", "name": "SellArrow", "transform": xf((0, 0.1, 0)), "components": [
        {"type": "Vorland.Game.ArrowRotateScript", "target": ref("sellArea")}]})
    # The heads-up display: it finds the level's pieces itself and builds its own canvas.
    objects.append({"id": "hud", "name": "Hud", "components": [{"type": "Vorland.Game.Hud"}]})
    # The one-time introduction of each level element, the first time a level holds it.
    objects.append({"id": "elementHints", "name": "ElementHints", "components": [{"type": "Vorland.Game.ElementHints"}]})
    return {"type": "Scene", "objects": objects}


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    names = [spec["name"] for spec in LEVELS]
    assert len(set(names)) == len(names), "level names must differ"
    # Later levels are larger: none walks slower than the first, so growing never feels like slowing down.
    for spec in LEVELS:
        assert spec["speed"] >= LEVELS[0]["speed"], f"{spec['name']} walks slower than {LEVELS[0]['name']}"
    for index, spec in enumerate(LEVELS):
        write(f"Scenes/{spec['name']}.json", level_scene(spec, index))
    # Level scenes no longer in the table are removed, so the database lists exactly the shipped ones.
    for f in os.listdir(os.path.join(ROOT, "Scenes")):
        if f.startswith("Level") and f.endswith(".json") and f[:-5] not in names:
            os.remove(os.path.join(ROOT, "Scenes", f))
    scenes = [f"Scenes/{n}" for n in names]
    with open(os.path.join(ROOT, "Modules", "LevelDatabase.json"), "w") as f:
        f.write('{ "type": "Vorland.Tessel.Common.LevelManagement.Databases.SceneLevelDatabase",\n  "levels": [\n')
        f.write(",\n".join(f'    {{ "scene": "{s}" }}' for s in scenes))
        f.write(" ] }\n")
    build = os.path.join(ROOT, "BuildScenes.json")
    with open(build) as f:
        listed = json.load(f)["scenes"]
    others = [s for s in listed if not s.startswith("Scenes/Level")]
    with open(build, "w") as f:
        f.write('{ "scenes": [' + ", ".join(f'"{s}"' for s in others + scenes) + "] }\n")


if __name__ == "__main__":
    main()
