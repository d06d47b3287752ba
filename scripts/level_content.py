"""What each shipped level holds: its palette, its food (kinds, sizes, capacities, prices), its
obstacles and its walking speed and shop prices. make_levels.py turns every entry of LEVELS into a
scene around the scaffolding all levels share (camera, character, zones, menus).

To add a level, append an entry to LEVELS and run python3 scripts/make_levels.py. The entry's food
groups are placed by `layout`: small food near the start, larger food farther out, never closer to
an obstacle or to other food than the character can reach.

Upgrade thresholds, with the character's default values: the largest edible size is 1.0, then 1.4,
1.96, 2.744 and 3.8416 after each size purchase; food is edible while its capacity is below the
character's capacity of 2, then 4, 8, 16 and 32 after each capacity purchase. Prices double after
each purchase. No level walks slower than the first (6 m/s); the larger fields walk faster.

Level elements, brought in one every three levels and mixed afterwards: golden food (`golden=N` on
a food group), speed pads (`pads=N`), rollers that patrol a clear row (`rollers=N`), a gate across
the back of the field (`gate=DEPTH`, with `where="key"` food that opens it and `where="back"` food
behind it) and the feast bell (`bell=True`).
"""
import math
import random

# Body colours of each food kind (the painted details are the mesh's own).
KIND_COLOURS = {
    "apple": ["#D62828", "#E63946", "#8AC926", "#F4D35E"],
    "sphere": ["#F77F00", "#FCBF49", "#9D4EDD"],
    "candy": ["#FF70A6", "#70D6FF", "#B388EB", "#FFD670"],
    "lollipop": ["#EF476F", "#118AB2", "#06D6A0", "#9B5DE5"],
    "burger": ["#FFB703", "#FB8500"],
    "cheese": ["#FFD23F", "#F9C74F"],
    "donut": ["#FF85A1", "#6F4E37", "#F8F9FA", "#80ED99"],
    "cupcake": ["#FFAFCC", "#A2D2FF", "#CDB4DB", "#FFF1B5"],
    "icecream": ["#FFC8DD", "#B9FBC0", "#FFF3B0", "#8D5B4C"],
    "carrot": ["#F3722C", "#F8961E"],
    "pizza": ["#FFBA08", "#F48C06"],
    "sushi": ["#FF8C61", "#E63946", "#90BE6D"],
}


def palette(ground, wall, obstacle, sky):
    return dict(ground=ground, wall=wall, obstacle=obstacle, sky=sky)


def F(count, size, capacity, price, golden=0, where=""):
    """`count` loose food of one kind. `golden` > 1 makes them golden food worth that many times
    the price. In a level with a gate, `where="key"` food (ringed) opens the gate once eaten and
    `where="back"` food lies behind it."""
    return ("food", count, size, capacity, price, golden, where)


def C(pieces, size, capacity, price):
    """One cake: `pieces` food in a ring, removed as a whole once the last piece is eaten."""
    return ("cake", pieces, size, capacity, price, 0, "")


# name, palette, food kinds, layout style, field (width, depth), walking speed, shop prices
# (capacity, speed, size), food groups. Groups are placed in order, so list the small food first.
# `trees` gives pillar obstacles a crown of that colour.
LEVELS = [
    dict(name="Level1", theme="Orchard", pal=palette("#A7D676", "#6A994E", "#386641", "#BDE0FE"), kinds=["apple"],
         style="open", field=(14, 24), speed=6.0, prices=(10, 10, 10),
         groups=[F(14, 0.5, 1, 5)]),
    dict(name="Level2", theme="Candy shop", pal=palette("#FFD6E8", "#C77DFF", "#9D4EDD", "#FFE5EC"), kinds=["candy", "lollipop"],
         style="open", field=(16, 24), speed=6.0, prices=(20, 20, 20),
         groups=[F(14, 0.6, 1, 6), C(4, 0.4, 0, 4), C(4, 0.4, 0, 4)]),
    dict(name="Level3", theme="Burger joint", pal=palette("#F6D7A7", "#9C6644", "#BC6C25", "#FFE8D6"), kinds=["burger", "cheese"],
         style="pillars", field=(18, 24), speed=6.0, prices=(30, 30, 15),
         groups=[F(14, 0.6, 1, 7), F(2, 1.3, 1, 20)]),
    dict(name="Level4", theme="Bakery", pal=palette("#F3E9DC", "#A47148", "#C08552", "#FAEDCD"), kinds=["cupcake", "donut"],
         style="walls1", field=(18, 26), speed=6.0, prices=(15, 30, 30),
         groups=[F(12, 0.5, 1, 7), F(3, 0.9, 2, 22)]),
    # New: golden food.
    dict(name="Level5", theme="Ice cream beach", pal=palette("#FAE3B4", "#2A9D8F", "#E9C46A", "#A9DEF9"), kinds=["icecream"],
         style="islands2", field=(20, 28), speed=6.0, prices=(15, 25, 15),
         groups=[F(14, 0.7, 1, 8), F(2, 0.7, 1, 8, golden=3), C(4, 0.5, 0, 5), F(2, 1.3, 2, 30)]),
    dict(name="Level6", trees="#6A994E", theme="Vegetable patch", pal=palette("#B5C99A", "#6B4226", "#7F5539", "#E9F5DB"), kinds=["carrot", "apple"],
         style="pillars", field=(22, 30), speed=6.0, prices=(15, 15, 15),
         groups=[F(12, 0.7, 1, 9), F(3, 1.3, 1, 14), F(1, 1.3, 1, 14, golden=3), F(1, 1.8, 2, 40)]),
    dict(name="Level7", theme="Pizzeria", pal=palette("#EDC9AF", "#9B2226", "#AE2012", "#FFF3E0"), kinds=["pizza", "cheese"],
         style="walls2", field=(22, 32), speed=6.0, prices=(15, 20, 15),
         groups=[F(12, 0.8, 1, 10), C(4, 0.5, 1, 6), F(2, 1.3, 2, 18), F(1, 1.9, 3, 50)]),
    # New: speed pads.
    dict(name="Level8", theme="Sushi bar", pal=palette("#D8E2DC", "#264653", "#2F3E46", "#CAD2C5"), kinds=["sushi"],
         style="islands3", field=(24, 34), speed=6.0, prices=(15, 15, 20), pads=3,
         groups=[F(12, 0.8, 1, 11), C(5, 0.6, 1, 6), F(3, 1.2, 3, 24), F(1, 1.9, 3, 50)]),
    dict(name="Level9", theme="Donut factory", pal=palette("#E0D7F5", "#5A189A", "#7B2CBF", "#F3E8FF"), kinds=["donut"],
         style="maze", field=(24, 36), speed=6.0, prices=(15, 20, 15), pads=2,
         groups=[F(12, 0.8, 1, 11), F(3, 1.3, 2, 20), C(4, 0.7, 1, 8), F(2, 1.9, 3, 40)]),
    dict(name="Level10", theme="Fruit market", pal=palette("#FFF3B0", "#E09F3E", "#9E2A2B", "#FFF8E1"), kinds=["apple", "sphere"],
         style="pillars", field=(26, 38), speed=6.5, prices=(15, 15, 15), pads=3,
         groups=[F(14, 0.8, 1, 12), F(2, 0.8, 1, 12, golden=4), F(3, 1.3, 2, 18), F(3, 1.9, 3, 30), F(1, 2.6, 3, 60)]),
    # New: rollers.
    dict(name="Level11", theme="Midnight candy", pal=palette("#C8B6FF", "#3C096C", "#240046", "#B8C0FF"), kinds=["lollipop", "candy"],
         style="walls3", field=(26, 40), speed=6.5, prices=(15, 15, 15), rollers=2,
         groups=[F(12, 0.8, 1, 12), C(5, 0.6, 0, 6), F(3, 1.3, 3, 22), F(2, 1.9, 3, 40), F(1, 2.6, 5, 70)]),
    dict(name="Level12", theme="Snowy bakery", pal=palette("#EDF6F9", "#83C5BE", "#006D77", "#E2ECE9"), kinds=["cupcake"],
         style="islands4", field=(28, 40), speed=6.5, prices=(15, 15, 15), rollers=1, pads=2,
         groups=[F(12, 0.9, 1, 13), C(4, 0.7, 1, 8), F(4, 1.3, 3, 22), F(2, 1.9, 5, 45), F(1, 2.7, 5, 80)]),
    dict(name="Level13", theme="Burger rush", pal=palette("#FFE5B4", "#6F1D1B", "#99582A", "#FFF1E6"), kinds=["burger"],
         style="maze", field=(28, 42), speed=6.5, prices=(15, 15, 15), rollers=2,
         groups=[F(12, 0.9, 1, 13), F(2, 0.9, 1, 13, golden=3), F(4, 1.3, 2, 20), F(3, 1.9, 3, 35), F(2, 2.7, 5, 70)]),
    # New: a gate opened by eating the ringed food.
    dict(name="Level14", theme="Sorbet bay", pal=palette("#CDEAC0", "#FF8FAB", "#FB6F92", "#D0F4DE"), kinds=["icecream", "candy"],
         style="pillars", field=(28, 42), speed=6.5, prices=(15, 15, 15), gate=10,
         groups=[F(8, 0.9, 1, 14), F(3, 0.9, 1, 14, where="key"), C(6, 0.6, 0, 7), F(4, 1.3, 3, 24), F(3, 1.9, 5, 40, where="back"),
                 F(3, 0.9, 1, 14, where="back"), F(1, 2.7, 9, 100, where="back")]),
    dict(name="Level15", theme="Harvest", pal=palette("#DDB892", "#7F5539", "#B08968", "#FFE6A7"), kinds=["carrot", "apple", "sphere"],
         style="walls3", field=(30, 44), speed=6.5, prices=(15, 15, 15), gate=10, pads=2,
         groups=[F(8, 0.9, 1, 14), F(3, 1.3, 3, 22, where="key"), F(4, 1.9, 3, 35), F(3, 0.9, 1, 14, where="back"),
                 F(2, 2.7, 5, 60, where="back"), F(1, 3.5, 9, 120, where="back")]),
    dict(name="Level16", theme="Pizza oven", pal=palette("#F4D58D", "#708D81", "#BF0603", "#FFF5D7"), kinds=["pizza"],
         style="islands4", field=(30, 46), speed=6.5, prices=(15, 15, 15), rollers=2,
         groups=[F(12, 0.9, 1, 12), F(2, 1.3, 3, 19, golden=3), C(6, 0.7, 1, 6), F(4, 1.3, 3, 19), F(3, 1.9, 5, 34), F(2, 2.7, 9, 64)]),
    # New: the feast bell.
    dict(name="Level17", theme="Sushi train", pal=palette("#E9EDC9", "#344E41", "#3A5A40", "#F1FAEE"), kinds=["sushi"],
         style="walls4", field=(30, 46), speed=6.5, prices=(15, 15, 15), bell=True,
         groups=[F(12, 0.9, 1, 12), C(5, 0.7, 1, 6), F(4, 1.3, 3, 20), F(3, 1.9, 5, 36), F(2, 2.7, 9, 72)]),
    dict(name="Level18", theme="Sugar rush", pal=palette("#FFCCD5", "#590D22", "#A4133C", "#FFF0F3"), kinds=["donut", "lollipop", "candy"],
         style="maze", field=(32, 46), speed=6.5, prices=(15, 15, 15), bell=True, rollers=2,
         groups=[F(12, 0.9, 1, 12), C(6, 0.7, 0, 6), F(4, 1.3, 3, 20), F(3, 1.9, 5, 32), F(1, 2.7, 9, 64), F(1, 3.6, 9, 80)]),
    dict(name="Level19", trees="#E9C46A", theme="Golden orchard", pal=palette("#FCEFB4", "#BC6C25", "#8B5E34", "#FEFAE0"), kinds=["apple", "sphere"],
         style="pillars", field=(32, 50), speed=6.5, prices=(15, 15, 15), pads=3,
         groups=[F(14, 0.9, 1, 12), F(4, 0.9, 1, 12, golden=3), F(5, 1.3, 3, 21), F(3, 1.9, 5, 36), F(2, 2.7, 9, 64),
                 F(1, 3.6, 9, 112, golden=2)]),
    # New: the magnet.
    dict(name="Level20", theme="Grand feast", pal=palette("#E2ECE9", "#3D405B", "#E07A5F", "#F4F1DE"),
         kinds=["burger", "pizza", "donut", "cupcake", "icecream", "sushi"],
         style="maze", field=(32, 50), speed=7.0, prices=(15, 15, 15), gate=11, magnet=True,
         groups=[F(8, 0.9, 1, 10), C(6, 0.7, 1, 5), F(4, 1.3, 3, 16, where="key"), F(3, 1.9, 5, 27), F(4, 0.9, 1, 10, where="back"),
                 F(1, 2.7, 9, 48, where="back"), F(1, 3.6, 9, 84, where="back")]),
    dict(name="Level21", theme="Tea party", pal=palette("#F1E3D3", "#99C1B9", "#8E7DBE", "#F2D0A9"), kinds=["cupcake", "donut"],
         style="pillars", field=(34, 50), speed=7.0, prices=(15, 15, 15), pads=3, rollers=1,
         groups=[F(11, 0.9, 1, 10), F(3, 1.3, 3, 16, golden=3), C(6, 0.7, 1, 5), F(5, 1.3, 3, 16), F(3, 1.9, 5, 27), F(2, 2.7, 9, 51),
                 F(1, 3.6, 9, 90)]),
    dict(name="Level22", theme="Candy factory", pal=palette("#FDE2FF", "#7209B7", "#B5179E", "#FFF0FB"), kinds=["candy", "lollipop"],
         style="maze", field=(34, 50), speed=7.0, prices=(15, 15, 15), rollers=3,
         groups=[F(10, 0.9, 1, 10), C(6, 0.6, 0, 5), F(3, 0.9, 1, 10, golden=4), F(5, 1.3, 3, 16), F(3, 1.9, 5, 27), F(1, 2.7, 9, 51),
                 F(1, 3.6, 9, 90)]),
    dict(name="Level23", theme="Night market", pal=palette("#CAD2C5", "#2B2D42", "#8D99AE", "#EDF2F4"), kinds=["sushi", "pizza"],
         style="walls3", field=(36, 54), speed=7.0, prices=(15, 15, 15), gate=11, pads=3, magnet=True,
         groups=[F(10, 0.9, 1, 10), F(4, 1.3, 3, 16, where="key"), F(4, 1.9, 5, 27), F(4, 0.9, 1, 10, where="back"),
                 F(3, 2.7, 9, 51, where="back"), F(1, 3.6, 9, 90, where="back")]),
    dict(name="Level24", theme="Picnic", pal=palette("#C7F9CC", "#38A3A5", "#57CC99", "#E8FFF0"), kinds=["apple", "cheese"],
         style="islands4", field=(36, 54), speed=7.0, prices=(15, 15, 15), bell=True, rollers=2,
         groups=[F(16, 0.9, 1, 10), C(6, 0.7, 1, 5), F(5, 1.3, 3, 16), F(4, 1.9, 5, 27), F(2, 2.7, 9, 51), F(1, 3.6, 9, 90)]),
    dict(name="Level25", theme="Chocolate mill", pal=palette("#E6CCB2", "#7F5539", "#9C6644", "#EDE0D4"), kinds=["donut", "cupcake"],
         style="maze", field=(32, 50), speed=7.0, prices=(15, 15, 15), gate=12, rollers=2,
         groups=[F(10, 0.9, 1, 10), F(4, 1.3, 3, 16, where="key"), C(6, 0.7, 1, 5), F(4, 1.9, 5, 28), F(4, 0.9, 1, 10, where="back"),
                 F(2, 2.7, 9, 53, where="back"), F(1, 3.6, 9, 93, where="back")]),
    dict(name="Level26", trees="#52B788", theme="Beach barbecue", pal=palette("#FFE8A3", "#E76F51", "#F4A261", "#FFF6D5"), kinds=["burger", "sushi"],
         style="pillars", field=(36, 56), speed=7.0, prices=(15, 15, 15), pads=3, rollers=2, bell=True,
         groups=[F(14, 0.9, 1, 10), F(3, 1.3, 3, 16, golden=3), F(5, 1.3, 3, 16), F(4, 1.9, 5, 28), F(3, 2.7, 9, 53), F(1, 3.6, 9, 93)]),
    dict(name="Level27", theme="Frozen feast", pal=palette("#E0FBFC", "#3D5A80", "#98C1D9", "#F0FBFF"), kinds=["icecream", "candy"],
         style="ring", field=(38, 56), speed=7.0, prices=(15, 15, 15), gate=12, pads=3,
         groups=[F(10, 0.9, 1, 10), F(3, 0.9, 1, 10, golden=4), F(4, 1.3, 3, 16, where="key"), F(4, 1.9, 5, 28), F(5, 0.9, 1, 10, where="back"),
                 F(3, 2.7, 9, 53, where="back"), F(1, 3.6, 9, 96, where="back")]),
    dict(name="Level28", theme="Royal kitchen", pal=palette("#F8EDEB", "#6D597A", "#B56576", "#FCF5F3"), kinds=["cupcake", "pizza", "donut"],
         style="walls4", field=(36, 54), speed=7.0, prices=(15, 15, 15), rollers=3, bell=True, magnet=True,
         groups=[F(10, 0.9, 1, 10), F(3, 1.3, 3, 17, golden=3), C(6, 0.7, 1, 5), F(5, 1.3, 3, 17), F(4, 1.9, 5, 29), F(2, 2.7, 9, 54),
                 F(1, 3.6, 9, 96)]),
    dict(name="Level29", trees="#F4A261", theme="Harvest fair", pal=palette("#EAD7A4", "#8B5E34", "#A68A64", "#FBF3DB"), kinds=["carrot", "apple", "sphere"],
         style="pillars", field=(38, 58), speed=7.0, prices=(15, 15, 15), gate=12, pads=3, rollers=2,
         groups=[F(12, 0.9, 1, 11), F(5, 1.3, 3, 17, where="key"), F(4, 1.9, 5, 29), F(6, 0.9, 1, 11, where="back"),
                 F(3, 2.7, 9, 54, where="back"), F(2, 3.6, 9, 96, where="back", golden=2)]),
    dict(name="Level30", theme="The great banquet", pal=palette("#FFF1E6", "#3D405B", "#E07A5F", "#FDF7F2"),
         kinds=["burger", "pizza", "donut", "cupcake", "icecream", "sushi", "apple", "cheese"],
         style="maze", field=(34, 50), speed=7.0, prices=(15, 15, 15), gate=12, pads=3, rollers=2, bell=True, magnet=True,
         groups=[F(8, 0.9, 1, 11), F(3, 0.9, 1, 11, golden=4), C(6, 0.7, 1, 5), F(4, 1.3, 3, 17, where="key"), F(3, 1.9, 5, 29),
                 F(4, 0.9, 1, 11, where="back"), F(2, 2.7, 9, 54, where="back"), F(1, 3.6, 9, 102, where="back")]),
]

PLAYER_SIZES = [1.0, 1.4, 1.96, 2.744, 3.8416]
PLAYER_CAPACITIES = [2, 4, 8, 16, 32]


def food_radius(size):
    return 0.25 + 0.3 * size


def box_distance(x, z, ob):
    ox, oz, sx, sz = ob[:4]
    dx = max(abs(x - ox) - sx / 2, 0)
    dz = max(abs(z - oz) - sz / 2, 0)
    return math.hypot(dx, dz)


def obstacles_for(style, w, d):
    """Obstacles as (x, z, size x, size z, mesh) in the food area (z from 3 to d - 4); the start
    area with the sell and shop spots stays open."""
    z0, z1 = 4.0, d - 4.0
    out = []
    if style == "pillars":
        rows = int((z1 - z0) / 5.5)
        for r in range(rows):
            z = z0 + 2.5 + r * 5.5
            off = 0 if r % 2 == 0 else 2.75
            x = -w / 2 + 3.5 + off
            while x < w / 2 - 3:
                out.append((round(x, 2), round(z, 2), 1.2, 1.2, "cylinder"))
                x += 5.5
    elif style.startswith("walls") or style == "maze":
        n = int(style[5:]) if style.startswith("walls") else max(2, int((z1 - z0) / 8))
        gap = 4.5
        for i in range(n):
            z = z0 + (i + 1) * (z1 - z0) / (n + 1)
            left = i % 2 == 0
            span = w - gap
            cx = (w / 2 - span / 2) if left else (-w / 2 + span / 2)
            out.append((round(cx, 2), round(z, 2), round(span, 2), 0.8, "box"))
            if style == "maze" and i + 1 < n:
                # A spur from this wall part-way into the lane above turns the lane into a bend.
                zn = z0 + (i + 2) * (z1 - z0) / (n + 1)
                sx = -w / 6 if left else w / 6
                length = (zn - z) * 0.4
                out.append((round(sx, 2), round(z + 0.4 + length / 2, 2), 0.8, round(length, 2), "box"))
    elif style.startswith("islands"):
        n = int(style[7:])
        cols = 2
        rows = (n + 1) // 2
        size = min(7.0, (w - 8) / 2)
        for i in range(n):
            cx = (-1 if i % cols == 0 else 1) * (w / 4)
            cz = z0 + 3 + (i // cols + 0.5) * (z1 - z0 - 3) / rows
            h = size / 2
            # A low hedge on three sides; the open side faces the middle of the field.
            openx = 1 if cx < 0 else -1
            out.append((round(cx, 2), round(cz - h, 2), size, 0.7, "box"))
            out.append((round(cx, 2), round(cz + h, 2), size, 0.7, "box"))
            out.append((round(cx - openx * h, 2), round(cz, 2), 0.7, size, "box"))
    elif style == "ring":
        cz = (z0 + z1) / 2 + 2
        out.append((0, round(cz, 2), 6, 6, "cylinder"))
        for sx in (-1, 1):
            out.append((round(sx * (w / 2 - 5), 2), round(cz - 6, 2), 1.2, 1.2, "cylinder"))
            out.append((round(sx * (w / 2 - 5), 2), round(cz + 6, 2), 1.2, 1.2, "cylinder"))
    return out


GATE_GAP = 3.2  # width of the door in a gate wall


def gate_parts(spec, w, d):
    """A gate level's wall across the field with a door in the middle: returns the wall's z, the
    two wall pieces and the door, as obstacles (x, z, size x, size z, mesh)."""
    zg = round(d - 4.0 - spec["gate"], 2)
    half = (w / 2 - GATE_GAP / 2)
    walls = [(round(sx * (GATE_GAP / 2 + half / 2), 2), zg, round(half, 2), 0.8, "box") for sx in (-1, 1)]
    return zg, walls, (0, zg, GATE_GAP, 0.8, "door")


def free_runs(obstacles, z, w, margin):
    """The stretches of the row at depth z (as (x0, x1)) that keep `margin` from every obstacle."""
    runs, x, start = [], -w / 2 + 1.4, None
    while x <= w / 2 - 1.4:
        ok = all(box_distance(x, z, ob) > margin for ob in obstacles)
        if ok and start is None:
            start = x
        if not ok and start is not None:
            runs.append((start, x - 0.25))
            start = None
        x += 0.25
    if start is not None:
        runs.append((start, x - 0.25))
    return runs


def layout(spec, index):
    """The level's obstacles, food and elements placed on a jittered grid: returns obstacles, food
    as a list of ("food", x, z, size, capacity, price, kind, colour, golden, where) and
    ("cake", x, z, pieces, size, capacity, price, kind, colour, ""), and the elements as a dict
    (gate: (wall z, door obstacle); pads, rollers: lists of (x, z) and (x0, x1, z); bell, magnet: (x, z))."""
    rng = random.Random(1000 + index)
    w, d = spec["field"]
    obstacles = obstacles_for(spec["style"], w, d)
    elements = {"pads": [], "rollers": [], "bell": None, "gate": None, "magnet": None}
    door = None
    zg = None
    if spec.get("gate"):
        zg, walls, door = gate_parts(spec, w, d)
        # The layout's own obstacles keep a lane's width from the gate wall and stay out of the back.
        obstacles = [ob for ob in obstacles if ob[1] + ob[3] / 2 < zg - 3.0] + walls
        elements["gate"] = (zg, door)
    solid = obstacles + ([door] if door else [])
    slots = []
    z = 3.5
    while z <= d - 4.5:
        x = -w / 2 + 1.8
        while x <= w / 2 - 1.8:
            slots.append((x + rng.uniform(-0.5, 0.5), z + rng.uniform(-0.5, 0.5)))
            x += 1.6
        z += 1.6
    # Nearer first, with a little shuffle so rows do not fill strictly left to right.
    slots.sort(key=lambda p: math.hypot(p[0] * 0.8, p[1]) + rng.uniform(0, 2.5))
    placed = []  # (x, z, radius)
    items = []
    kinds = spec["kinds"]
    for gi, group in enumerate(spec["groups"]):
        what, count, size, cap, price, golden, where = group
        assert size <= PLAYER_SIZES[-1] and cap < PLAYER_CAPACITIES[-1], f"{spec['name']}: food no upgrade can make edible"
        assert not where or zg is not None, f"{spec['name']}: food for a gate in a level without one"
        r = food_radius(size)
        # A cake needs room for its ring of pieces.
        need = r + 0.8 + (0.8 if what == "cake" else 0)
        for k in range(1 if what == "cake" else count):
            kind = kinds[(gi + k) % len(kinds)] if what == "food" else kinds[gi % len(kinds)]
            for si, (x, z) in enumerate(slots):
                if zg is not None and ((where == "back") != (z > zg)):
                    continue
                if any(box_distance(x, z, ob) < need + 0.6 for ob in solid):
                    continue
                if any(math.hypot(x - px, z - pz) < need + pr + 0.5 for px, pz, pr in placed):
                    continue
                slots.pop(si)
                placed.append((x, z, need))
                colour = "#FFC300" if golden else rng.choice(KIND_COLOURS[kind])
                if what == "cake":
                    items.append(("cake", round(x, 2), round(z, 2), count, size, cap, price, kind, colour, ""))
                else:
                    items.append(("food", round(x, 2), round(z, 2), size, cap, price, kind, colour, golden, where))
                break
            else:
                raise SystemExit(f"{spec['name']}: no room for food of size {size}; make the field larger")
    front_limit = zg - 1.5 if zg is not None else d - 4.5

    def open_spot(x, z, room):
        return (3.5 <= z <= front_limit and all(box_distance(x, z, ob) > room for ob in solid)
                and all(math.hypot(x - px, z - pz) > pr + room for px, pz, pr in placed))

    # Speed pads: on open floor in the front part, spread out, nearest the start first.
    for x, z in sorted(slots, key=lambda p: p[1]):
        if len(elements["pads"]) >= spec.get("pads", 0):
            break
        if z >= 5 and open_spot(x, z, 1.4) and all(math.hypot(x - px, z - pz) > 7 for px, pz in elements["pads"]):
            elements["pads"].append((round(x, 2), round(z, 2)))
            placed.append((x, z, 1.0))
    if len(elements["pads"]) < spec.get("pads", 0):
        raise SystemExit(f"{spec['name']}: no room for {spec['pads']} speed pads")
    # Rollers: each patrols the longest clear stretch of a row, rows at least 5 m apart.
    rows = []
    z = 6.0
    while z <= front_limit - 1.0:
        runs = [r for r in free_runs(solid, z, w, 1.5) if r[1] - r[0] >= 5.0]
        if runs:
            rows.append((z, max(runs, key=lambda r: r[1] - r[0])))
        z += 0.5
    wanted = spec.get("rollers", 0)
    if wanted:
        chosen = []
        # Spread over the rows: every so many metres, the first clear row.
        step = max(5.0, (front_limit - 6.0) / (wanted + 1))
        target = 6.0 + step
        for z, run in rows:
            if len(chosen) < wanted and z >= target and all(abs(z - cz) >= 5 for _, _, cz in chosen):
                chosen.append((round(run[0], 2), round(run[1], 2), z))
                target = z + step
        if len(chosen) < wanted:
            raise SystemExit(f"{spec['name']}: no clear row for {wanted} rollers")
        elements["rollers"] = chosen
    def place_single(key, share, what):
        """One element on open floor about `share` of the way in, near the middle."""
        for x, z in sorted(slots, key=lambda p: abs(p[1] - front_limit * share) + abs(p[0]) * 0.3):
            if open_spot(x, z, 1.6):
                elements[key] = (round(x, 2), round(z, 2))
                placed.append((x, z, 1.0))
                return
        raise SystemExit(f"{spec['name']}: no room for {what}")

    # The feast bell about a third of the way in; the magnet half way, where food lies all round.
    if spec.get("bell"):
        place_single("bell", 1 / 3, "the feast bell")
    if spec.get("magnet"):
        place_single("magnet", 1 / 2, "the magnet")
    # With the gate closed everything in front must be reachable; the back once it is open.
    front = [it for it in items if it[-1] != "back"]
    back = [it for it in items if it[-1] == "back"]
    for key in ("bell", "magnet"):
        if elements[key]:
            front.append(("food", elements[key][0], elements[key][1], 1.0))
    check_reachable(spec, solid, front)
    if back:
        check_reachable(spec, obstacles, back)
    if zg is not None:
        assert any(it[-1] == "key" for it in items) and back, f"{spec['name']}: a gate needs key food and food behind it"
    return obstacles, items, elements


def check_reachable(spec, obstacles, items, clearance=0.8, cell=0.5):
    """Every food must be reachable from the start on a grid like the autoplayer's."""
    w, d = spec["field"]
    x0, z0 = -w / 2, -3.0
    nx, nz = int(w / cell), int(d / cell)
    def free(ix, iz):
        x, z = x0 + (ix + 0.5) * cell, z0 + (iz + 0.5) * cell
        if x < -w / 2 + clearance or x > w / 2 - clearance or z < -3 + clearance or z > d - 3 - clearance:
            return False
        return all(box_distance(x, z, ob) > clearance for ob in obstacles)
    seen = set()
    start = (int((0 - x0) / cell), int((0 - z0) / cell))
    todo = [start]
    seen.add(start)
    while todo:
        ix, iz = todo.pop()
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c = (ix + dx, iz + dz)
            if c not in seen and 0 <= c[0] < nx and 0 <= c[1] < nz and free(*c):
                seen.add(c)
                todo.append(c)
    for item in items:
        x, z = item[1], item[2]
        r = food_radius(item[3] if item[0] == "food" else item[4])
        near = any((int((x - x0) / cell) + dx, int((z - z0) / cell) + dz) in seen
                   for dx in range(-4, 5) for dz in range(-4, 5)
                   if math.hypot(dx * cell, dz * cell) <= r + 0.55)
        if not near:
            raise SystemExit(f"{spec['name']}: the food at ({x}, {z}) cannot be reached; move the obstacles")
