#!/usr/bin/env python3
"""Writes the level art: the cover props (Assets/Sprites/Props) and one background per theme
(Assets/Sprites/Backgrounds: a warehouse, a street, a rooftop at dusk, a desert base and a
harbour at night). Props stand on their pivot, the middle of their foot, and carry the
dark outline; backgrounds are flat, muted and unlined so that the outlined, saturated characters,
the crosshair and the laser read in front of them. A background is 10.8 x 19.2 units, a 9:16
picture a little larger than the 10 x 17.8 view, centred on its pivot.
The SVGs are committed; run this only to change them."""
from art_style import Sprite, circle, ellipse, light, mix, n, path, poly, rect, shade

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
    }


# --- Backgrounds ----------------------------------------------------------------------------

def background():
    # Drawn in picture pixels with y up from the bottom edge; the pivot is the middle.
    return Sprite(-BG_W / 2, BG_W / 2, -BG_H / 2, BG_H / 2, raster_scale=1)


def floor_lines(s, vx, vy, y_top, colour, count=9, spread=1.6):
    """Floor seams running toward the vanishing point (vx, vy), clipped at y_top."""
    for i in range(count + 1):
        x_bottom = -BG_W * spread / 2 + i * BG_W * spread / count
        t = (y_top - (-BG_H / 2)) / (vy - (-BG_H / 2))
        x_top = x_bottom + (vx - x_bottom) * t
        s.add(poly([(x_bottom - 3, -BG_H / 2), (x_bottom + 3, -BG_H / 2), (x_top + 1, y_top), (x_top - 1, y_top)],
                   colour, outline=False))


def rack(s, side, wall_y, vy, foot=1400, wall_height=300, levels=3):
    """A pallet rack standing on the floor line from (side * foot, bottom) toward the vanishing point."""
    def at(u, v):
        # u: 0 at the picture's edge, 1 at the far wall; v: 0 on the floor, 1 on top.
        t_edge = 1 - 540 / foot
        t = t_edge + (((wall_y + 960) / (vy + 960)) - t_edge) * u
        x = side * foot * (1 - t)
        y = -960 + t * (vy + 960)
        return x, y + v * wall_height * (1 - t) / (1 - (wall_y + 960) / (vy + 960))
    frame, beam = "#2b3138", "#5c4a36"
    s.add(poly([at(0, 0), at(1, 0), at(1, 1), at(0, 1)], "#262c32", outline=False))
    boxes = ("#6d5a44", "#5a6650", "#6a5f48", "#585f6a")
    for k in range(levels):
        for j in range(4):
            u0, u1 = j / 4 + 0.03, (j + 1) / 4 - 0.03
            v0, v1 = k / levels + 0.04, (k + 1) / levels - 0.08
            s.add(poly([at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)], boxes[(j + k) % 4], outline=False))
    for k in range(levels + 1):
        v = k / levels
        s.add(poly([at(0, v), at(1, v), at(1, v + 0.03), at(0, v + 0.03)], beam, outline=False))
    for j in range(5):
        u = j / 4
        s.add(poly([at(u - 0.012, 0), at(u + 0.012, 0), at(u + 0.012, 1.03), at(u - 0.012, 1.03)], frame,
                   outline=False))


def warehouse():
    s = background()
    s.haze = ("#7c838c", 0.35)
    wall_y = 240          # where the floor meets the far wall
    # Far wall: corrugated sheet metal, high windows, a roller door.
    s.add(rect(-540, wall_y, 1080, 960 - wall_y, "#3e4852", outline=False))
    for i in range(28):
        s.add(rect(-540 + i * 40 + 4, wall_y, 10, 960 - wall_y, "#36404a", outline=False))
    for x in (-430, -150, 130, 410):
        s.add(rect(x - 100, 640, 200, 120, "#71899b", outline=False),
              rect(x - 100, 640, 200, 120, "none", outline=False, extra=' stroke="#2c333b" stroke-width="8"'),
              rect(x - 2, 640, 4, 120, "#2c333b", outline=False))
    s.add(rect(-540, 860, 1080, 26, "#2c333b", outline=False))        # roof truss
    for x in range(-540, 540, 90):
        s.add(poly([(x, 886), (x + 8, 886), (x + 53, 960), (x + 45, 960)], "#2c333b", outline=False))
    s.add(rect(-120, wall_y, 240, 300, "#59636d", outline=False))     # the roller door
    for y in range(wall_y + 12, wall_y + 300, 24):
        s.add(rect(-120, y, 240, 5, "#4a535c", outline=False))
    # Floor: polished concrete with seams toward the door and a worn yellow lane.
    s.add(rect(-540, -960, 1080, wall_y + 960, "#4d5259", outline=False),
          rect(-540, 20, 1080, wall_y - 20, "#5d626a", outline=False))    # the lit far floor
    floor_lines(s, 0, wall_y + 400, wall_y, "#555a61")
    for y in (-600, -260, 20, 170):
        s.add(rect(-540, y, 1080, 5, "#555a61", outline=False))
    s.add(poly([(-300, -960), (-250, -960), (-60, wall_y), (-78, wall_y)], "#8a7a3c", outline=False),
          poly([(250, -960), (300, -960), (78, wall_y), (60, wall_y)], "#8a7a3c", outline=False))
    # Pallet racks down both sides, in the same perspective as the floor seams.
    for side in (-1, 1):
        rack(s, side, wall_y, vy=wall_y + 400)
    return s


def toward(xb, y, vy):
    """x at height y of the ground line that leaves the bottom edge at xb toward (0, vy)."""
    return xb * (1 - (y + BG_H / 2) / (vy + BG_H / 2))


def ground_strip(s, xb0, xb1, y_top, vy, fill):
    s.add(poly([(xb0, -BG_H / 2), (xb1, -BG_H / 2), (toward(xb1, y_top, vy), y_top), (toward(xb0, y_top, vy), y_top)],
               fill, outline=False))


def street():
    s = background()
    s.haze = ("#76808a", 0.3)
    kerb_y, vy = 250, 650
    s.add(rect(-540, 700, 1080, 260, "#9fb3c2", outline=False))             # evening sky
    # Shop fronts across the far end: brick and render, lit windows, awnings.
    fronts = [(-540, 230, "#8a5a48", "#a84a3c", 880), (-310, 200, "#6f6a63", "#3c6a8a", 820),
              (-110, 220, "#7a6a52", "#5a7a4a", 900), (110, 210, "#5f6b73", "#a84a3c", 840),
              (320, 220, "#866b5a", "#3c6a8a", 870)]
    for x, w, wall, awning, top in fronts:
        s.add(rect(x, kerb_y, w, top - kerb_y, wall, outline=False))
        s.add(rect(x, top - 16, w, 16, shade(wall, 0.3), outline=False))
        for row in range(3):
            y = 470 + row * 120
            if y + 70 > top - 20:
                break
            for k in range(3):
                wx = x + 20 + k * (w - 40) / 3
                s.add(rect(wx + 8, y, (w - 40) / 3 - 16, 70, ("#c9d6dd", "#3c4650")[(k + row + x // 10) % 2],
                           outline=False))
        s.add(rect(x + 16, kerb_y, w - 32, 150, "#3c4650", outline=False))    # the shop window
        s.add(rect(x + w / 2 - 22, kerb_y, 44, 120, shade(wall, 0.4), outline=False))
        s.add(rect(x + 6, kerb_y + 150, w - 12, 34, awning, outline=False))
        for k in range(int((w - 12) // 40)):
            s.add(rect(x + 6 + k * 40, kerb_y + 150, 20, 34, light(awning, 0.5), outline=False))
    # Pavements, kerbs and the road toward the far end.
    s.add(rect(-540, -960, 1080, kerb_y + 960, "#8c8c86", outline=False))
    ground_strip(s, -1100, 1100, kerb_y, vy, "#6e6e69")                     # kerbs
    ground_strip(s, -1060, 1060, kerb_y, vy, "#4a4d52")                     # asphalt
    for xb in (-1600, -1350, 1350, 1600):                                    # pavement slabs
        ground_strip(s, xb - 3, xb + 3, kerb_y, vy, "#7a7a75")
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
        for xb, yb in ((1250, -520), (1250, 40)):
            x = side * toward(xb, yb, vy)
            k = 1 - (yb + 960) / (vy + 960)
            s.add(rect(x - 6 * k, yb, 12 * k, 560 * k, "#3a3f46", outline=False),
                  rect(x - side * 60 * k - 6 * k, yb + 550 * k, 66 * k, 10 * k, "#3a3f46", outline=False),
                  ellipse(x - side * 60 * k, yb + 545 * k, 18 * k, 7 * k, "#f2e3a0", outline=False))
    return s


def rooftop():
    s = background()
    s.haze = ("#7a5f76", 0.22)
    ledge_y, vy = 420, 760
    bands = ["#e89a5a", "#d07a58", "#a85a62", "#7a4466", "#4f3560", "#2e2a4a"]
    for i, colour in enumerate(bands):                                       # the dusk sky, low to high
        s.add(rect(-540, ledge_y + i * 90, 1080, 960 - ledge_y - i * 90, colour, outline=False))
    s.add(circle(160, ledge_y + 150, 70, "#ffd08a", outline=False))          # the sun going down
    # The city beyond the parapet, against the light.
    towers = [(-540, 90, 720, "#3a3350"), (-450, 120, 610, "#2f2a44"), (-330, 80, 780, "#3a3350"),
              (-250, 140, 660, "#2f2a44"), (-110, 100, 560, "#3a3350"), (-10, 90, 700, "#2f2a44"),
              (80, 130, 600, "#3a3350"), (210, 90, 820, "#2f2a44"), (300, 120, 640, "#3a3350"),
              (420, 120, 740, "#2f2a44")]
    for x, w, top, colour in towers:
        s.add(rect(x, ledge_y, w, top - ledge_y, colour, outline=False))
        for row in range((top - ledge_y - 40) // 46):
            for col in range(int(w // 30)):
                if (row * 7 + col * 3 + x // 10) % 5 == 0:
                    s.add(rect(x + 10 + col * 30, ledge_y + 30 + row * 46, 12, 18, "#f2c46a", outline=False))
    # The parapet and the roof toward it.
    s.add(rect(-540, -960, 1080, ledge_y + 960, "#5c5559", outline=False))
    for xb in range(-1800, 1801, 300):                                       # roofing sheet seams
        ground_strip(s, xb - 4, xb + 4, ledge_y, vy, "#4e474b")
    for y in (-560, -180, 120, 300):
        s.add(rect(-540, y, 1080, 4, "#4e474b", outline=False))
    s.add(rect(-540, ledge_y - 40, 1080, 50, "#6a5a62", outline=False), rect(-540, ledge_y + 6, 1080, 14, "#7e6e74", outline=False))
    # A stair house on the left and a water tank on the right, both far.
    s.add(rect(-470, ledge_y - 30, 200, 260, "#5a4e56", outline=False), rect(-480, ledge_y + 226, 220, 16, "#6a5a62", outline=False),
          rect(-400, ledge_y - 30, 60, 130, "#2f2a34", outline=False))
    s.add(rect(320, ledge_y + 90, 150, 120, "#5a4e56", outline=False), ellipse(395, ledge_y + 210, 75, 18, "#6a5a62", outline=False))
    for x in (330, 380, 410, 460):
        s.add(rect(x - 4, ledge_y - 30, 8, 122, "#3a3238", outline=False))
    return s


def desert_base():
    s = background()
    s.haze = ("#c9b99c", 0.25)
    wall_y, vy = 380, 760
    s.add(rect(-540, 560, 1080, 400, "#cfdbe0", outline=False), rect(-540, 760, 1080, 200, "#b9cdd8", outline=False))
    s.add(poly([(-540, 560), (-540, 690), (-380, 760), (-200, 660), (-40, 720), (120, 640), (300, 740), (440, 680),
                (540, 710), (540, 560)], "#b59a7a", outline=False))          # far hills
    s.add(poly([(-540, 560), (-540, 600), (-300, 640), (-80, 590), (200, 620), (400, 580), (540, 610), (540, 560)],
               "#a88c6e", outline=False))
    s.add(rect(-540, -960, 1080, 560 + 960, "#c9ad7f", outline=False))       # the sand, up to the hills
    s.add(rect(-540, wall_y + 110, 1080, 560 - wall_y - 110, "#bfa274", outline=False))
    # The base's blast wall: T-wall slabs with a gate in the middle and a watchtower.
    for i in range(12):
        x = -540 + i * 92
        if -90 < x < 60:
            continue
        s.add(rect(x + 2, wall_y, 88, 180, "#b8a98c", outline=False), rect(x + 2, wall_y + 168, 88, 12, "#a8997c", outline=False),
              rect(x + 70, wall_y, 20, 180, "#a8997c", outline=False))
    s.add(rect(-90, wall_y, 150, 120, "#6a6a5e", outline=False))
    for k in range(6):
        s.add(rect(-84 + k * 24, wall_y, 8, 120, "#58584e", outline=False))
    s.add(rect(330, wall_y, 12, 300, "#6e5a44", outline=False), rect(440, wall_y, 12, 300, "#6e5a44", outline=False),
          rect(310, wall_y + 290, 160, 90, "#8a7452", outline=False), poly([(300, wall_y + 380), (480, wall_y + 380), (390, wall_y + 430)], "#6e5a44", outline=False),
          rect(330, wall_y + 315, 120, 30, "#3a3a36", outline=False))
    # Tyre tracks across the sand toward the gate, and a few stones.
    for xb in (-520, -420, 380, 480):
        ground_strip(s, xb - 14, xb + 14, wall_y, vy, "#b8996a")
    for x, y, r in ((-380, -700, 16), (260, -420, 12), (-200, -100, 9), (420, 60, 8), (-460, 200, 7)):
        s.add(ellipse(x, y, r * 1.6, r, "#a88c62", outline=False))
    return s


def harbour_night():
    s = background()
    s.haze = ("#3c4a66", 0.3)
    quay_y, vy = 330, 700
    s.add(rect(-540, 560, 1080, 400, "#1e2740", outline=False), rect(-540, 760, 1080, 200, "#161d33", outline=False))
    for x, y, r in ((-420, 900, 3), (-250, 820, 2), (-60, 930, 3), (140, 860, 2), (330, 910, 3), (470, 820, 2)):
        s.add(circle(x, y, r, "#d8e0f0", outline=False))                  # a few stars
    s.add(circle(-330, 800, 40, "#e8e4c8", outline=False), circle(-316, 808, 36, "#1e2740", outline=False))  # the moon
    # The water beyond the quay, with the far shore's lights on it.
    s.add(rect(-540, quay_y + 120, 1080, 560 - quay_y - 120, "#24344e", outline=False))
    for x in range(-520, 540, 70):
        s.add(rect(x, quay_y + 140 + (x // 70 % 3) * 22, 34, 5, "#3e5878", outline=False))
    s.add(rect(-540, 560, 1080, 18, "#2c3850", outline=False))
    for x in range(-500, 540, 46):
        s.add(rect(x, 566, 8, 6, "#f0c860", outline=False))
    # Two gantry cranes against the sky.
    for cx, colour in ((-260, "#b84a32"), (300, "#c98a2a")):
        for dx in (-70, 70):
            s.add(rect(cx + dx - 10, quay_y + 120, 20, 420, shade(colour, 0.45), outline=False))
        s.add(rect(cx - 200, quay_y + 500, 400, 26, shade(colour, 0.35), outline=False),
              rect(cx - 90, quay_y + 300, 180, 16, shade(colour, 0.45), outline=False),
              rect(cx - 30, quay_y + 526, 60, 50, shade(colour, 0.35), outline=False))
        for k in range(8):
            x = cx - 190 + k * 50
            s.add(poly([(x, quay_y + 500), (x + 8, quay_y + 500), (x + 33, quay_y + 526), (x + 25, quay_y + 526)],
                       shade(colour, 0.55), outline=False))
    # The quay: wet concrete, the painted lanes toward the water, stacked containers along both sides.
    s.add(rect(-540, -960, 1080, quay_y + 120 + 960, "#3e434c", outline=False))
    s.add(rect(-540, quay_y + 100, 1080, 20, "#565c66", outline=False))   # the quay's edge
    for xb in (-700, 700):
        ground_strip(s, xb - 10, xb + 10, quay_y + 100, vy, "#c9a83a")
    for xb in (-1500, -300, 300, 1500):
        ground_strip(s, xb - 3, xb + 3, quay_y + 100, vy, "#464b54")
    for y in (-620, -280, 40, 230):
        s.add(rect(-540, y, 1080, 4, "#464b54", outline=False))
    stacks = ("#3f6a8a", "#8a3f3a", "#4f7a4a", "#8a6a3a")
    for side in (-1, 1):
        x0 = -540 if side < 0 else 390
        for k in range(3):
            colour = stacks[(k + (side > 0)) % 4]
            y0 = quay_y + 120 + k * 70
            s.add(rect(x0, y0, 150, 66, colour, outline=False))
            for j in range(6):
                s.add(rect(x0 + 10 + j * 23, y0 + 8, 6, 50, shade(colour, 0.3), outline=False))
    for x in (-380, -140, 140, 380):                                       # bollards on the edge
        s.add(rect(x - 12, quay_y + 96, 24, 26, "#2a2e36", outline=False), ellipse(x, quay_y + 122, 16, 6, "#3a3f48", outline=False))
    # Pools of lamp light on the quay.
    for x, y in ((-300, -420), (320, -60), (-120, 160)):
        s.add(ellipse(x, y, 220, 90, "#4a505a", outline=False, extra=' fill-opacity="0.6"'))
    return s


def main():
    for name, sprite in props().items():
        sprite.write(f"Props/{name}")
    warehouse().write("Backgrounds/Warehouse")
    street().write("Backgrounds/Street")
    rooftop().write("Backgrounds/Rooftop_Dusk")
    desert_base().write("Backgrounds/Desert_Base")
    harbour_night().write("Backgrounds/Harbour_Night")
    print("wrote the props and backgrounds")


if __name__ == "__main__":
    main()
