#!/usr/bin/env python3
"""Writes the level art: the cover props (Assets/Sprites/Props) and one background per theme
(Assets/Sprites/Backgrounds: a warehouse, a street, a rooftop at dusk, a desert base, a
harbour at night, a snowed-in mountain outpost and a factory hall). Props stand on their pivot, the middle of their foot, and carry the
dark outline; backgrounds are flat, muted and unlined so that the outlined, saturated characters,
the crosshair and the laser read in front of them. A background is 10.8 x 19.2 units, a 9:16
picture a little larger than the 10 x 17.8 view, centred on its pivot.
Each background's floor, the ground every foot and prop of its levels stands on, is written
beside it as Backgrounds/<Name>.floor.json: {"floor": [[x, y], ...]}, a polygon in world units
about the picture's middle (where a level puts the background), y up.
The SVGs are committed; run this only to change them."""
import json
import os

from art_style import PPU, SPRITES, Sprite, circle, ellipse, light, mix, n, path, poly, rect, shade

BG_W, BG_H = 1080, 1920


# --- Cover props ------------------------------------------------------------------------------

def crate(w, h, wood="#b07a45"):
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    top = h * 0.16
    s.add(rect(-w / 2, 0, w, h - top, wood, r=3))
    s.add(poly([(-w / 2, h - top), (w / 2, h - top), (w / 2 - 6, h), (-w / 2 + 6, h)], light(wood, 0.2)))
    b = w * 0.1
    dark = shade(wood, 0.3)
    for x in (-w / 2, w / 2 - b):                      # the frame's posts
        s.add(rect(x, 0, b, h - top, dark, outline=False))
    s.add(rect(-w / 2, 0, w, b, dark, outline=False), rect(-w / 2, h - top - b, w, b, dark, outline=False))
    s.add(poly([(-w / 2 + b, b), (-w / 2 + 2 * b, b), (w / 2 - b, h - top - 2 * b), (w / 2 - b, h - top - b),
                (w / 2 - 2 * b, h - top - b), (-w / 2 + b, 2 * b)], dark, outline=False))   # the brace
    s.add(rect(-w / 2, 0, w, h - top, "none", r=3))  # the outline again over the inner boards
    return s


def sandbag_wall(bags=5, rows=3):
    """Bags laid like bricks, rows of bags and bags - 1 in turn, centred on the pivot."""
    bag_w, bag_h = 46, 22
    w = bags * bag_w
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, (rows - 1) * (bag_h - 3) + bag_h + 3)
    sand = "#c8b07a"
    for row in range(rows):
        y = row * (bag_h - 3)
        count = bags - row % 2
        for i in range(count):
            x = -count * bag_w / 2 + i * bag_w
            tone = sand if (i + row) % 3 else mix(sand, "#a8905a", 0.6)
            s.add(rect(x, y, bag_w, bag_h, tone, r=10))
            s.add(rect(x + 6, y + 3, bag_w - 12, 5, shade(tone, 0.15), r=2.5, outline=False))
    return s


def concrete_barrier(w=200, h=90):
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    grey = "#a4a6a8"
    s.add(path(f"M{n(-w / 2)} 0 L{n(w / 2)} 0 L{n(w / 2 - 14)} 30 L{n(w / 2 - 24)} {h} L{n(-w / 2 + 24)} {h} "
               f"L{n(-w / 2 + 14)} 30 Z", grey))
    s.add(path(f"M{n(w / 2)} 0 L{n(w / 2 - 14)} 30 L{n(w / 2 - 24)} {h} L{n(w / 2 - 40)} {h} L{n(w / 2 - 30)} 30 "
               f"L{n(w / 2 - 16)} 0 Z", shade(grey, 0.2), outline=False))
    # A hazard band: yellow and black, clipped by hand to the slope.
    band_y0, band_y1 = 46, 64
    s.add(rect(-w / 2 + 20, band_y0, w - 40, band_y1 - band_y0, "#e0b228"))
    for i in range(7):
        x = -w / 2 + 26 + i * 24
        s.add(poly([(x, band_y0), (x + 10, band_y0), (x + 18, band_y1), (x + 8, band_y1)], "#262626", outline=False))
    s.add(rect(-w / 2 + 20, band_y0, w - 40, band_y1 - band_y0, "none"))
    return s


GLASS = "#a9d8ef"
FRAME = "#7b8794"


def glass(broken, w=120, h=100):
    """A window pane in its frame; broken, only jagged shards stay in the corners."""
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    f = 7
    glass_fill = f' fill-opacity="0.45"'
    inner = (-w / 2 + f, f, w / 2 - f, h - f)
    x0, y0, x1, y1 = inner
    if not broken:
        s.add(rect(x0, y0, x1 - x0, y1 - y0, GLASS, outline=False, extra=glass_fill))
        s.add(poly([(x0 + 14, y1), (x0 + 30, y1), (x0 + 6, y0 + 30), (x0, y0 + 30), (x0, y1 - 10)], "#ffffff",
                   outline=False, extra=' fill-opacity="0.55"'),
              poly([(x0 + 40, y1), (x0 + 47, y1), (x0 + 17, y0), (x0 + 10, y0)], "#ffffff", outline=False,
                   extra=' fill-opacity="0.4"'))
    else:
        shards = [
            [(x0, y1), (x0 + 30, y1), (x0 + 12, y1 - 14), (x0 + 6, y1 - 34), (x0, y1 - 40)],
            [(x1, y1), (x1 - 22, y1), (x1 - 10, y1 - 22), (x1, y1 - 26)],
            [(x0, y0), (x0, y0 + 26), (x0 + 10, y0 + 12), (x0 + 26, y0 + 8), (x0 + 40, y0)],
            [(x1, y0), (x1 - 34, y0), (x1 - 20, y0 + 10), (x1 - 8, y0 + 30), (x1, y0 + 34)],
            [(x0 + 50, y1), (x0 + 66, y1), (x0 + 58, y1 - 12)],
        ]
        for pts in shards:
            s.add(poly(pts, GLASS, outline=False, extra=glass_fill + f' stroke="{shade(GLASS, 0.35)}" stroke-width="1.5"'))
    s.add(path(f"M{n(-w / 2)} 0 H{n(w / 2)} V{n(h)} H{n(-w / 2)} Z M{n(x0)} {n(y0)} V{n(y1)} H{n(x1)} V{n(y0)} Z",
               FRAME, extra=' fill-rule="evenodd"'))
    return s


# Street props
def car_wreck():
    s = Sprite(-123, 123, -3, 113)
    paint = "#8a3a34"
    s.add(path("M-120 20 L-120 58 Q-118 66 -104 68 L-70 70 L-44 104 Q-40 108 -30 108 L46 108 Q56 108 62 100 "
               "L86 70 L108 66 Q120 62 120 50 L120 20 Z", paint))
    s.add(path("M-36 74 L-20 100 L14 100 L14 74 Z", "#2c333b"), path("M24 74 L24 100 L50 100 L66 74 Z", "#2c333b"))
    s.add(rect(-120, 20, 240, 14, shade(paint, 0.3), r=4, outline=False))
    s.add(rect(-8, 44, 10, 4, "#1c1f26", r=2, outline=False), rect(70, 44, 10, 4, "#1c1f26", r=2, outline=False))
    for x in (-74, 74):
        s.add(circle(x, 22, 22, "#262626"), circle(x, 22, 9, "#7b8794"))
    return s


def dumpster():
    s = Sprite(-78, 78, -3, 113)
    green = "#3f6a4a"
    s.add(poly([(-70, 8), (70, 8), (75, 92), (-75, 92)], green))
    s.add(poly([(-60, 8), (60, 8), (65, 92), (-45, 92)], shade(green, 0.15), outline=False))
    for x in (-40, 0, 40):
        s.add(rect(x - 3, 16, 6, 68, shade(green, 0.3), r=2, outline=False))
    s.add(poly([(-75, 92), (75, 92), (72, 110), (-72, 110)], shade(green, 0.35)))          # the lid
    s.add(rect(-62, 0, 16, 10, "#262626", r=3), rect(46, 0, 16, 10, "#262626", r=3))      # castors
    s.add(poly([(-70, 8), (70, 8), (75, 92), (-75, 92)], "none"))
    return s


def traffic_barrier():
    s = Sprite(-93, 93, -3, 93)
    for x in (-70, 70):
        s.add(poly([(x - 16, 0), (x - 8, 0), (x + 4, 84), (x - 4, 84)], "#7b8794"),
              poly([(x + 16, 0), (x + 8, 0), (x - 4, 84), (x + 4, 84)], "#7b8794"))
    for y in (22, 56):
        s.add(rect(-90, y, 180, 24, "#f2f2ee"))
        for i in range(6):
            x = -86 + i * 32
            s.add(poly([(x, y), (x + 14, y), (x + 24, y + 24), (x + 10, y + 24)], "#d63a2c", outline=False))
        s.add(rect(-90, y, 180, 24, "none"))
    return s


# Rooftop props
def ac_unit():
    s = Sprite(-68, 68, -3, 103)
    metal = "#b8bcc0"
    s.add(rect(-65, 6, 130, 84, metal, r=4))
    s.add(poly([(-65, 90), (65, 90), (58, 100), (-58, 100)], light(metal, 0.25)))
    s.add(rect(20, 10, 42, 76, shade(metal, 0.12), r=3, outline=False))
    s.add(circle(-18, 48, 32, "#5b6066"), circle(-18, 48, 24, shade("#5b6066", 0.2), outline=False))
    for a in range(0, 180, 45):
        s.add(f'<rect x="-44" y="46" width="52" height="4" fill="#8a9096" transform="rotate({a} -18 48)"/>')
    for y in range(18, 84, 10):
        s.add(rect(26, y, 30, 3, shade(metal, 0.3), outline=False))
    s.add(rect(-60, 0, 14, 8, "#4a4f55", r=2), rect(46, 0, 14, 8, "#4a4f55", r=2))
    return s


def brick_parapet(w=220, h=70):
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    brick = "#9a5a44"
    s.add(rect(-w / 2, 0, w, h - 12, brick))
    bw, bh = 30, 11.5
    for row in range(5):
        y = row * bh
        off = (row % 2) * bw / 2
        x = -w / 2 - off
        while x < w / 2:
            x0, x1 = max(x, -w / 2), min(x + bw, w / 2)
            tone = brick if (int(x / bw) + row) % 3 else shade(brick, 0.15)
            s.add(rect(x0 + 1, y + 1, x1 - x0 - 2, bh - 2, tone, outline=False))
            x += bw
    s.add(rect(-w / 2 - 2, h - 14, w + 4, 14, "#a8a29a", r=2))          # the coping stones
    s.add(rect(-w / 2, 0, w, h - 12, "none"))
    return s


def roof_vent():
    s = Sprite(-43, 43, -3, 113)
    metal = "#9aa0a6"
    s.add(rect(-40, 0, 80, 90, metal, r=3))
    for y in range(12, 84, 12):
        s.add(rect(-32, y, 64, 6, shade(metal, 0.3), r=2, outline=False))
    s.add(path("M-46 90 L46 90 L30 110 L-30 110 Z", shade(metal, 0.15)))
    return s


# Desert base props
def oil_drum():
    s = Sprite(-33, 33, -3, 93)
    paint = "#4f6b8a"
    s.add(rect(-30, 0, 60, 84, paint, r=6))
    s.add(rect(8, 0, 20, 84, shade(paint, 0.2), r=6, outline=False))
    for y in (20, 56):
        s.add(rect(-31, y, 62, 6, shade(paint, 0.35), r=2))
    s.add(ellipse(0, 84, 30, 6, light(paint, 0.2)))
    s.add(rect(-20, 32, 22, 16, "#e0b228", r=3, outline=False))            # a label
    return s


def hesco_wall(baskets=3, w=70, h=100):
    total = baskets * w
    s = Sprite(-total / 2 - 3, total / 2 + 3, -3, h + 8)
    sand = "#c2a878"
    for i in range(baskets):
        x = -total / 2 + i * w
        s.add(rect(x, 0, w, h, sand, r=2))
        s.add(path(f"M{n(x + 4)} {n(h)} Q{n(x + w / 2)} {n(h + 7)} {n(x + w - 4)} {n(h)} Z", light(sand, 0.1)))
        for gx in range(1, 4):
            s.add(rect(x + gx * w / 4 - 1, 2, 2, h - 4, "#8a7a5a", outline=False))
        for gy in range(1, 5):
            s.add(rect(x + 2, gy * h / 5 - 1, w - 4, 2, "#8a7a5a", outline=False))
        s.add(rect(x, 0, w, h, "none", r=2))
    return s


def container(w=240, h=130):
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    paint = "#6a7a4a"
    s.add(rect(-w / 2, 0, w, h, paint, r=3))
    for i in range(1, 16):
        x = -w / 2 + i * w / 16
        s.add(rect(x - 3, 8, 6, h - 16, shade(paint, 0.22), outline=False))
    s.add(rect(-w / 2, h - 10, w, 10, shade(paint, 0.3), outline=False), rect(-w / 2, 0, w, 10, shade(paint, 0.3), outline=False))
    for x in (-w / 2, w / 2 - 12):
        s.add(rect(x, 0, 12, h, shade(paint, 0.38), outline=False))
    s.add(rect(-w / 2, 0, w, h, "none", r=3))
    return s


# Snow outpost props
def log_pile(w=200, logs=(4, 3)):
    """Felled logs stacked in rows, their cut ends toward the viewer, snow on top."""
    r = w / logs[0] / 2
    rows = len(logs)
    h = r * 2 + (rows - 1) * r * 1.7
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 10)
    bark, cut = "#6e4a30", "#d8b07a"
    for row, count in enumerate(logs):
        y = r + row * r * 1.7
        for i in range(count):
            x = -count * r + r + i * 2 * r
            s.add(circle(x, y, r, bark))
            s.add(circle(x, y, r * 0.72, cut, outline=False), circle(x, y, r * 0.4, shade(cut, 0.15), outline=False),
                  circle(x, y, r * 0.12, shade(cut, 0.3), outline=False))
    top = r * 2 + (rows - 1) * r * 1.7
    s.add(path(f"M{n(-logs[-1] * r - 4)} {n(top - 10)} Q0 {n(top + 16)} {n(logs[-1] * r + 4)} {n(top - 10)} Z", "#eef4f8"))
    return s


# Factory props
def machine(w=180, h=110):
    """A stamping press: a steel body on feet, a control panel and a warning stripe."""
    s = Sprite(-w / 2 - 3, w / 2 + 3, -3, h + 3)
    steel = "#6f8a7a"
    s.add(rect(-w / 2, 8, w, h - 8, steel, r=4))
    s.add(rect(-w / 2, h - 24, w, 24, shade(steel, 0.2), r=4))                # the head
    s.add(rect(-w / 2 + 14, 24, 70, 50, "#2c333b", r=3))                      # the press window
    s.add(rect(-w / 2 + 22, 32, 54, 8, "#8a9096", outline=False))
    s.add(rect(w / 2 - 56, 30, 40, 44, light(steel, 0.15), r=3))              # the control panel
    s.add(circle(w / 2 - 44, 62, 6, "#d63a2c", outline=False), circle(w / 2 - 28, 62, 6, "#4f9a4a", outline=False))
    for k in range(3):
        s.add(rect(w / 2 - 50 + k * 10, 38, 6, 14, "#1c1f26", r=1, outline=False))
    s.add(rect(-w / 2, 8, w, 10, "#e0b228", outline=False))                   # the hazard stripe
    for i in range(int(w // 20)):
        x = -w / 2 + i * 20
        s.add(poly([(x, 8), (x + 8, 8), (x + 14, 18), (x + 6, 18)], "#262626", outline=False))
    s.add(rect(-w / 2 + 6, 0, 22, 10, "#3a3f46", r=2), rect(w / 2 - 28, 0, 22, 10, "#3a3f46", r=2))
    s.add(rect(-w / 2, 8, w, h - 8, "none", r=4))
    return s


def props():
    return {
        "Crate": crate(100, 100),
        "Crate_Small": crate(70, 70),
        "Crate_Tall": crate(90, 150, "#a87040"),
        "Sandbag_Wall": sandbag_wall(),
        "Concrete_Barrier": concrete_barrier(),
        "Glass_Intact": glass(False),
        "Glass_Broken": glass(True),
        "Car_Wreck": car_wreck(),
        "Dumpster": dumpster(),
        "Traffic_Barrier": traffic_barrier(),
        "AC_Unit": ac_unit(),
        "Brick_Parapet": brick_parapet(),
        "Roof_Vent": roof_vent(),
        "Oil_Drum": oil_drum(),
        "Hesco_Wall": hesco_wall(),
        "Container": container(),
        "Log_Pile": log_pile(),
        "Machine": machine(),
    }


# --- Backgrounds ----------------------------------------------------------------------------
#
# Every background is a floor seen from the gunman's end, in one-point perspective: seams, lanes
# and kerbs run toward a vanishing point above the picture, and the floor reaches up to a far
# edge (a wall's foot, a kerb, a parapet, a quay's edge, a fence) with the backdrop beyond it.
# The levels stand every foot and every prop on that floor, so each background states it: the
# polygon the floor is filled with is also written beside the picture, in world units, as
# Backgrounds/<Name>.floor.json, and the level tools and the shipped-level test read it there.
# The far edges sit above the farthest foot of the theme's layouts (tools/levels.json).

def background(floor_top):
    # Drawn in picture pixels with y up from the bottom edge; the pivot is the middle.
    s = Sprite(-BG_W / 2, BG_W / 2, -BG_H / 2, BG_H / 2, raster_scale=1)
    s.floor = [(-BG_W / 2, -BG_H / 2), (BG_W / 2, -BG_H / 2), (BG_W / 2, floor_top), (-BG_W / 2, floor_top)]
    return s


def floor_fill(s, colour):
    """The floor itself, filled from the polygon the levels are checked against."""
    s.add(poly(s.floor, colour, outline=False))


def write_background(s, rel):
    s.write(rel)
    floor = {"floor": [[round(x / PPU, 3), round(y / PPU, 3)] for x, y in s.floor]}
    with open(os.path.join(SPRITES, rel + ".floor.json"), "w") as f:
        f.write(json.dumps(floor) + "\n")


def floor_lines(s, vx, vy, y_top, colour, count=9, spread=1.6):
    """Floor seams running toward the vanishing point (vx, vy), clipped at y_top."""
    for i in range(count + 1):
        x_bottom = -BG_W * spread / 2 + i * BG_W * spread / count
        t = (y_top - (-BG_H / 2)) / (vy - (-BG_H / 2))
        x_top = x_bottom + (vx - x_bottom) * t
        s.add(poly([(x_bottom - 3, -BG_H / 2), (x_bottom + 3, -BG_H / 2), (x_top + 1, y_top), (x_top - 1, y_top)],
                   colour, outline=False))


def cross_seams(s, y_top, vy, colour, count=6, width=5):
    """Seams across the floor, closer together as they go, the way equal steps recede."""
    for i in range(1, count + 1):
        # Equal steps on the ground, seen toward a vanishing point vy: y = vy - (vy - bottom) / (1 + k d).
        y = vy - (vy + BG_H / 2) / (1 + 0.45 * i)
        if y < y_top - 10:
            s.add(rect(-BG_W / 2, y, BG_W, width * (1 - (y + BG_H / 2) / (vy + BG_H / 2)) + 1.5, colour, outline=False))


def toward(xb, y, vy):
    """x at height y of the ground line that leaves the bottom edge at xb toward (0, vy)."""
    return xb * (1 - (y + BG_H / 2) / (vy + BG_H / 2))


def ground_strip(s, xb0, xb1, y_top, vy, fill):
    s.add(poly([(xb0, -BG_H / 2), (xb1, -BG_H / 2), (toward(xb1, y_top, vy), y_top), (toward(xb0, y_top, vy), y_top)],
               fill, outline=False))


def shelving(s, x0, x1, y0, height, levels=2):
    """Pallet shelving flat against a far wall, its boxes in muted cardboard and crate tones."""
    s.add(rect(x0, y0, x1 - x0, height, "#262c32", outline=False))
    boxes = ("#6d5a44", "#5a6650", "#6a5f48", "#585f6a")
    bays = max(1, round((x1 - x0) / 90))
    bay = (x1 - x0) / bays
    for k in range(levels):
        for j in range(bays):
            bx, by = x0 + j * bay, y0 + k * height / levels
            s.add(rect(bx + 8, by + 8, bay - 16, height / levels - 18, boxes[(j + k) % 4], outline=False))
    for k in range(levels + 1):
        s.add(rect(x0, y0 + k * height / levels - 3, x1 - x0, 6, "#5c4a36", outline=False))
    for j in range(bays + 1):
        s.add(rect(x0 + j * bay - 3, y0, 6, height + 3, "#2b3138", outline=False))


def warehouse():
    wall_y, vy = 690, 1090    # where the floor meets the far wall; the seams' vanishing point
    s = background(wall_y)
    s.haze = ("#7c838c", 0.35)
    # Far wall: corrugated sheet metal, high windows, a roller door, shelving either side of it.
    s.add(rect(-540, wall_y, 1080, 960 - wall_y, "#3e4852", outline=False))
    for i in range(28):
        s.add(rect(-540 + i * 40 + 4, wall_y, 10, 960 - wall_y, "#36404a", outline=False))
    for x in (-430, -150, 130, 410):
        s.add(rect(x - 100, wall_y + 170, 200, 70, "#71899b", outline=False),
              rect(x - 100, wall_y + 170, 200, 70, "none", outline=False, extra=' stroke="#2c333b" stroke-width="8"'),
              rect(x - 2, wall_y + 170, 4, 70, "#2c333b", outline=False))
    s.add(rect(-540, 930, 1080, 14, "#2c333b", outline=False))        # roof truss
    for x in range(-540, 540, 90):
        s.add(poly([(x, 944), (x + 8, 944), (x + 17, 960), (x + 9, 960)], "#2c333b", outline=False))
    s.add(rect(-110, wall_y, 220, 180, "#59636d", outline=False))     # the roller door
    for y in range(wall_y + 12, wall_y + 180, 20):
        s.add(rect(-110, y, 220, 4, "#4a535c", outline=False))
    shelving(s, -530, -150, wall_y, 150)
    shelving(s, 150, 530, wall_y, 150)
    # Floor: polished concrete with seams toward the door and two worn yellow lanes.
    floor_fill(s, "#4d5259")
    s.add(rect(-540, wall_y - 260, 1080, 260, "#5d626a", outline=False))    # the lit far floor
    floor_lines(s, 0, vy, wall_y, "#555a61")
    cross_seams(s, wall_y, vy, "#555a61")
    s.add(poly([(-300, -960), (-250, -960), (toward(-250, wall_y, vy), wall_y), (toward(-300, wall_y, vy), wall_y)],
               "#8a7a3c", outline=False),
          poly([(250, -960), (300, -960), (toward(300, wall_y, vy), wall_y), (toward(250, wall_y, vy), wall_y)],
               "#8a7a3c", outline=False))
    s.add(rect(-540, wall_y - 6, 1080, 10, "#3a424a", outline=False))      # the wall's kick plate
    return s


def street():
    kerb_y, vy = 670, 1070
    s = background(kerb_y)
    s.haze = ("#76808a", 0.3)
    s.add(rect(-540, kerb_y, 1080, 960 - kerb_y, "#9fb3c2", outline=False))     # evening sky
    # Shop fronts across the far end: brick and render, lit windows over awnings.
    fronts = [(-540, 230, "#8a5a48", "#a84a3c", 960), (-310, 200, "#6f6a63", "#3c6a8a", 930),
              (-110, 220, "#7a6a52", "#5a7a4a", 960), (110, 210, "#5f6b73", "#a84a3c", 940),
              (320, 220, "#866b5a", "#3c6a8a", 960)]
    for x, w, wall, awning, top in fronts:
        s.add(rect(x, kerb_y, w, top - kerb_y, wall, outline=False))
        s.add(rect(x, top - 12, w, 12, shade(wall, 0.3), outline=False))
        for k in range(3):                                                   # the first floor's windows
            wx = x + 20 + k * (w - 40) / 3
            s.add(rect(wx + 8, kerb_y + 200, (w - 40) / 3 - 16, 60, ("#c9d6dd", "#3c4650")[(k + x // 10) % 2],
                       outline=False))
        s.add(rect(x + 16, kerb_y, w - 32, 130, "#3c4650", outline=False))    # the shop window
        s.add(rect(x + w / 2 - 22, kerb_y, 44, 110, shade(wall, 0.4), outline=False))
        s.add(rect(x + 6, kerb_y + 130, w - 12, 30, awning, outline=False))
        for k in range(int((w - 12) // 40)):
            s.add(rect(x + 6 + k * 40, kerb_y + 130, 20, 30, light(awning, 0.5), outline=False))
    # Pavements, kerbs and the road toward the far end.
    floor_fill(s, "#8c8c86")
    ground_strip(s, -1100, 1100, kerb_y, vy, "#6e6e69")                     # kerbs
    ground_strip(s, -1060, 1060, kerb_y, vy, "#4a4d52")                     # asphalt
    for xb in (-1600, -1350, 1350, 1600):                                    # pavement slabs
        ground_strip(s, xb - 3, xb + 3, kerb_y, vy, "#7a7a75")
    s.add(rect(-540, kerb_y - 8, 1080, 8, "#6e6e69", outline=False))       # the far kerb
    # The broken centre line: dashes shorten toward the far end.
    y = -960
    while y < kerb_y - 10:
        k = 1 - (y + 960) / (vy + 960)
        length, gap = 150 * k, 110 * k
        y1 = min(y + length, kerb_y)
        s.add(poly([(-8 * k, y), (8 * k, y), (8 * (1 - (y1 + 960) / (vy + 960)), y1),
                    (-8 * (1 - (y1 + 960) / (vy + 960)), y1)], "#e8dca0", outline=False))
        y = y1 + gap
    # Street lamps on both pavements, smaller as they go.
    for side in (-1, 1):
        for xb, yb in ((1200, 330), (1200, 560)):
            x = side * toward(xb, yb, vy)
            k = 1 - (yb + 960) / (vy + 960)
            s.add(rect(x - 10 * k, yb, 20 * k, 900 * k, "#3a3f46", outline=False),
                  rect(x - side * 90 * k - 10 * k, yb + 885 * k, 100 * k, 16 * k, "#3a3f46", outline=False),
                  ellipse(x - side * 90 * k, yb + 880 * k, 28 * k, 11 * k, "#f2e3a0", outline=False))
    return s


def rooftop():
    ledge_y, vy = 720, 1100
    s = background(ledge_y)
    s.haze = ("#7a5f76", 0.22)
    bands = ["#e89a5a", "#d07a58", "#a85a62", "#7a4466", "#4f3560", "#2e2a4a"]
    for i, colour in enumerate(bands):                                       # the dusk sky, low to high
        s.add(rect(-540, ledge_y + i * 40, 1080, 960 - ledge_y - i * 40, colour, outline=False))
    s.add(circle(160, ledge_y + 90, 46, "#ffd08a", outline=False))           # the sun going down
    # The city beyond the parapet, against the light.
    towers = [(-540, 90, 110, "#3a3350"), (-450, 120, 80, "#2f2a44"), (-330, 80, 190, "#3a3350"),
              (-250, 140, 130, "#2f2a44"), (-110, 100, 60, "#3a3350"), (-10, 90, 160, "#2f2a44"),
              (80, 130, 100, "#3a3350"), (210, 90, 230, "#2f2a44"), (300, 120, 120, "#3a3350"),
              (420, 120, 170, "#2f2a44")]
    for x, w, tall, colour in towers:
        s.add(rect(x, ledge_y, w, tall, colour, outline=False))
        for row in range((tall - 30) // 34):
            for col in range(int(w // 30)):
                if (row * 7 + col * 3 + x // 10) % 5 == 0:
                    s.add(rect(x + 10 + col * 30, ledge_y + 24 + row * 34, 10, 14, "#f2c46a", outline=False))
    # A stair house on the left and a water tank on the right, on the next roof over.
    s.add(rect(-470, ledge_y + 10, 160, 150, "#5a4e56", outline=False), rect(-480, ledge_y + 156, 180, 12, "#6a5a62", outline=False),
          rect(-410, ledge_y + 10, 44, 80, "#2f2a34", outline=False))
    s.add(rect(330, ledge_y + 90, 120, 90, "#5a4e56", outline=False), ellipse(390, ledge_y + 180, 60, 14, "#6a5a62", outline=False))
    for x in (340, 380, 400, 440):
        s.add(rect(x - 4, ledge_y + 10, 8, 82, "#3a3238", outline=False))
    # The roof toward the parapet: roofing sheets, their seams running away from us.
    floor_fill(s, "#5c5559")
    for xb in range(-1800, 1801, 300):
        ground_strip(s, xb - 4, xb + 4, ledge_y, vy, "#4e474b")
    cross_seams(s, ledge_y, vy, "#4e474b", width=4)
    s.add(rect(-540, ledge_y - 4, 1080, 24, "#6a5a62", outline=False), rect(-540, ledge_y + 16, 1080, 12, "#7e6e74", outline=False))
    return s


def desert_base():
    wall_y, vy = 690, 1100
    s = background(wall_y)
    s.haze = ("#c9b99c", 0.25)
    s.add(rect(-540, wall_y, 1080, 960 - wall_y, "#cfdbe0", outline=False), rect(-540, 900, 1080, 60, "#b9cdd8", outline=False))
    s.add(poly([(-540, 820), (-540, 880), (-380, 910), (-200, 870), (-40, 900), (120, 862), (300, 905), (440, 878),
                (540, 890), (540, 820)], "#b59a7a", outline=False))          # far hills over the wall
    s.add(poly([(-540, 820), (-540, 850), (-300, 868), (-80, 846), (200, 860), (400, 842), (540, 856), (540, 820)],
               "#a88c6e", outline=False))
    # The base's blast wall: T-wall slabs with a gate in the middle and a watchtower.
    for i in range(12):
        x = -540 + i * 92
        if -90 < x < 60:
            continue
        s.add(rect(x + 2, wall_y, 88, 150, "#b8a98c", outline=False), rect(x + 2, wall_y + 140, 88, 10, "#a8997c", outline=False),
              rect(x + 70, wall_y, 20, 150, "#a8997c", outline=False))
    s.add(rect(-90, wall_y, 150, 110, "#6a6a5e", outline=False))
    for k in range(6):
        s.add(rect(-84 + k * 24, wall_y, 8, 110, "#58584e", outline=False))
    s.add(rect(340, wall_y, 10, 190, "#6e5a44", outline=False), rect(430, wall_y, 10, 190, "#6e5a44", outline=False),
          rect(322, wall_y + 180, 136, 60, "#8a7452", outline=False),
          poly([(312, wall_y + 240), (468, wall_y + 240), (390, wall_y + 270)], "#6e5a44", outline=False),
          rect(340, wall_y + 196, 100, 22, "#3a3a36", outline=False))
    # The sand yard up to the wall: tyre tracks toward the gate, a few stones.
    floor_fill(s, "#c9ad7f")
    s.add(rect(-540, wall_y - 200, 1080, 200, "#c2a578", outline=False))   # the wall's shade on the far sand
    for xb in (-520, -420, 380, 480):
        ground_strip(s, xb - 14, xb + 14, wall_y, vy, "#b8996a")
    for x, y, r in ((-380, -700, 16), (260, -420, 12), (-200, -100, 9), (420, 60, 8), (-460, 200, 7),
                    (120, 380, 6), (-300, 560, 5)):
        s.add(ellipse(x, y, r * 1.6, r, "#a88c62", outline=False))
    return s


def harbour_night():
    edge_y, vy = 650, 1050    # the quay's edge, the water beyond
    s = background(edge_y)
    s.haze = ("#3c4a66", 0.3)
    s.add(rect(-540, edge_y, 1080, 960 - edge_y, "#1e2740", outline=False), rect(-540, 900, 1080, 60, "#161d33", outline=False))
    for x, y, r in ((-420, 940, 3), (-250, 900, 2), (-60, 950, 3), (140, 915, 2), (330, 945, 3), (470, 905, 2)):
        s.add(circle(x, y, r, "#d8e0f0", outline=False))                  # a few stars
    s.add(circle(-330, 920, 26, "#e8e4c8", outline=False), circle(-320, 926, 23, "#1e2740", outline=False))  # the moon
    # The water beyond the quay, with the far shore's lights on it.
    s.add(rect(-540, edge_y, 1080, 150, "#24344e", outline=False))
    for x in range(-520, 540, 70):
        s.add(rect(x, edge_y + 20 + (x // 70 % 3) * 30, 34, 4, "#3e5878", outline=False))
    s.add(rect(-540, edge_y + 150, 1080, 14, "#2c3850", outline=False))
    for x in range(-500, 540, 46):
        s.add(rect(x, edge_y + 155, 8, 5, "#f0c860", outline=False))
    # Two gantry cranes on the far shore, against the sky.
    for cx, colour in ((-260, "#b84a32"), (300, "#c98a2a")):
        for dx in (-50, 50):
            s.add(rect(cx + dx - 7, edge_y + 150, 14, 150, shade(colour, 0.45), outline=False))
        s.add(rect(cx - 150, edge_y + 280, 300, 18, shade(colour, 0.35), outline=False),
              rect(cx - 65, edge_y + 210, 130, 10, shade(colour, 0.45), outline=False),
              rect(cx - 22, edge_y + 298, 44, 14, shade(colour, 0.35), outline=False))
        for k in range(8):
            x = cx - 142 + k * 37
            s.add(poly([(x, edge_y + 280), (x + 6, edge_y + 280), (x + 24, edge_y + 298), (x + 18, edge_y + 298)],
                       shade(colour, 0.55), outline=False))
    # Containers stacked at both ends of the far shore.
    stacks = ("#3f6a8a", "#8a3f3a", "#4f7a4a", "#8a6a3a")
    for side in (-1, 1):
        x0 = -540 if side < 0 else 420
        for k in range(2):
            colour = stacks[(k + (side > 0)) % 4]
            y0 = edge_y + 150 + k * 40
            s.add(rect(x0, y0, 120, 38, colour, outline=False))
            for j in range(5):
                s.add(rect(x0 + 8 + j * 23, y0 + 5, 5, 28, shade(colour, 0.3), outline=False))
    # The quay: wet concrete, painted lanes toward the water, bollards on the edge.
    floor_fill(s, "#3e434c")
    s.add(rect(-540, edge_y - 20, 1080, 20, "#565c66", outline=False))   # the quay's edge
    for xb in (-700, 700):
        ground_strip(s, xb - 10, xb + 10, edge_y - 20, vy, "#c9a83a")
    for xb in (-1500, -300, 300, 1500):
        ground_strip(s, xb - 3, xb + 3, edge_y - 20, vy, "#464b54")
    cross_seams(s, edge_y - 20, vy, "#464b54", width=4)
    for x in (-380, -140, 140, 380):
        s.add(rect(x - 10, edge_y - 24, 20, 22, "#2a2e36", outline=False), ellipse(x, edge_y - 2, 13, 5, "#3a3f48", outline=False))
    # Pools of lamp light on the quay.
    for x, y, rx in ((-300, -420, 220), (320, -60, 200), (-120, 230, 170), (260, 470, 130)):
        s.add(ellipse(x, y, rx, rx * 0.4, "#4a505a", outline=False, extra=' fill-opacity="0.6"'))
    return s


def snow_outpost():
    fence_y, vy = 690, 1100
    s = background(fence_y)
    s.haze = ("#b8c4d0", 0.25)
    s.add(rect(-540, fence_y, 1080, 960 - fence_y, "#b9c7d6", outline=False), rect(-540, 910, 1080, 50, "#a6b6c8", outline=False))
    # Mountains: grey rock with snow caps, a nearer blue ridge below them.
    base = 790
    for peak_x, peak_y, half in ((-300, 955, 300), (120, 960, 260), (430, 935, 220)):
        s.add(poly([(peak_x - half, base), (peak_x, peak_y), (peak_x + half, base)], "#7d8a9a", outline=False))
        cap = 0.35
        s.add(poly([(peak_x - half * cap, peak_y - (peak_y - base) * cap), (peak_x, peak_y),
                    (peak_x + half * cap, peak_y - (peak_y - base) * cap), (peak_x + half * 0.1, peak_y - (peak_y - base) * 0.25),
                    (peak_x - half * 0.12, peak_y - (peak_y - base) * 0.3)], "#eef2f6", outline=False))
    s.add(poly([(-540, base), (-540, 830), (-360, 850), (-160, 820), (60, 845), (260, 815), (540, 840), (540, base)],
               "#6a7c92", outline=False))
    # The snowfield beyond the fence up to the tree line, pines along it.
    s.add(rect(-540, fence_y, 1080, base - fence_y, "#d6dfe6", outline=False))
    for i, x in enumerate(range(-520, 541, 62)):
        foot = 770 + (i % 3) * 8
        tall = 60 + (i * 37 % 36)
        green = ("#3e5a4e", "#35504a", "#46604f")[i % 3]
        s.add(rect(x - 4, foot - 8, 8, 12, "#4a3a30", outline=False))
        for k in range(3):
            y0 = foot + k * tall * 0.28
            wdt = 30 - k * 8
            s.add(poly([(x - wdt, y0), (x, y0 + tall * 0.45), (x + wdt, y0)], green, outline=False))
        s.add(poly([(x - 10, foot + tall * 0.62), (x, foot + tall * 0.8), (x + 10, foot + tall * 0.62)], "#eef4f8", outline=False))
    # The outpost's fence: posts and wire across the field, a gate hut on the right.
    for x in range(-540, 541, 90):
        s.add(rect(x - 4, fence_y, 8, 80, "#5a4a3e", outline=False))
    for y in (fence_y + 26, fence_y + 54, fence_y + 74):
        s.add(rect(-540, y, 1080, 3, "#6a6e76", outline=False))
    s.add(rect(310, fence_y, 150, 110, "#7a5a42", outline=False),
          poly([(296, fence_y + 110), (474, fence_y + 110), (385, fence_y + 160)], "#eef4f8", outline=False),
          rect(360, fence_y, 36, 70, "#3a2e28", outline=False), rect(414, fence_y + 50, 26, 26, "#f2d68a", outline=False))
    # The packed snow of the yard: tracks toward the gate, and drifts.
    floor_fill(s, "#e4ebf0")
    s.add(rect(-540, fence_y - 160, 1080, 160, "#dbe3ea", outline=False))
    for xb in (-200, 200):
        ground_strip(s, xb - 16, xb + 16, fence_y, vy, "#cdd7e0")
    for x, y, rx in ((-380, -640, 160), (300, -300, 200), (-260, 40, 140), (360, 220, 120), (-120, 460, 90)):
        s.add(ellipse(x, y, rx, rx * 0.18, "#f4f8fa", outline=False))
    return s


def factory():
    wall_y, vy = 700, 1100
    s = background(wall_y)
    s.haze = ("#6c6e72", 0.3)
    # The far wall: brick below, tall lit windows above, the roof's sawtooth trusses.
    s.add(rect(-540, wall_y, 1080, 960 - wall_y, "#5a4a44", outline=False))
    for i in range(12):
        x = -540 + i * 92 + 10
        s.add(rect(x, wall_y + 90, 72, 130, "#8fa6a8", outline=False))
        for k in range(1, 3):
            s.add(rect(x, wall_y + 90 + k * 43, 72, 4, "#3a3032", outline=False))
        s.add(rect(x + 34, wall_y + 90, 4, 130, "#3a3032", outline=False))
    for x in range(-540, 541, 180):
        s.add(poly([(x, 920), (x + 180, 920), (x + 180, 960), (x, 935)], "#3e3436", outline=False))
    s.add(rect(-540, 914, 1080, 10, "#2e2628", outline=False))
    # Pipes along the foot of the wall, an overhead crane rail across the hall, its hook hanging.
    for k, colour in enumerate(("#7a4a3a", "#4a5a6a")):
        y = wall_y + 20 + k * 30
        s.add(rect(-540, y, 1080, 16, colour, outline=False), rect(-540, y + 11, 1080, 5, shade(colour, 0.3), outline=False))
    s.add(rect(-540, 880, 1080, 18, "#c98a2a", outline=False), rect(-34, 832, 68, 48, "#a8722a", outline=False),
          rect(-3, 770, 6, 62, "#2e2628", outline=False), path("M-12 770 Q0 746 12 770 L7 770 Q0 758 -7 770 Z", "#2e2628"))
    # The floor: stained concrete, painted walkways.
    floor_fill(s, "#5a5c60")
    s.add(rect(-540, wall_y - 240, 1080, 240, "#64666a", outline=False))
    floor_lines(s, 0, vy, wall_y, "#525458", count=7)
    for xb in (-760, 760):
        ground_strip(s, xb - 12, xb + 12, wall_y, vy, "#c9a83a")
    cross_seams(s, wall_y, vy, "#525458", width=4)
    for x, y, rx in ((-300, -500, 140), (260, -120, 110), (-120, 200, 90), (300, 480, 70)):
        s.add(ellipse(x, y, rx, rx * 0.3, "#505256", outline=False, extra=' fill-opacity="0.7"'))
    return s


def main():
    for name, sprite in props().items():
        sprite.write(f"Props/{name}")
    write_background(warehouse(), "Backgrounds/Warehouse")
    write_background(street(), "Backgrounds/Street")
    write_background(rooftop(), "Backgrounds/Rooftop_Dusk")
    write_background(desert_base(), "Backgrounds/Desert_Base")
    write_background(harbour_night(), "Backgrounds/Harbour_Night")
    write_background(snow_outpost(), "Backgrounds/Snow_Outpost")
    write_background(factory(), "Backgrounds/Factory")
    print("wrote the props and backgrounds")


if __name__ == "__main__":
    main()
