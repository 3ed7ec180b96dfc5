#!/usr/bin/env python3
"""Writes the shop pictures in Assets/Sprites/Shop: one portrait per character, and for each
weapon its side view for the shop card and an upright picture of it.

They are drawn in the in-game style (tools/art_style.py): flat shapes with the one dark outline
at its one weight, two tones per colour at most, and the colours of the tables below, which set
the palette of every character and gun. The drawing works only from a row's figures, so a new
row draws without new code: a gun's silhouette follows from its stock, magazine and scope, a
character's kit from its headgear. The SVGs are committed; run this only to change them."""
import os

from art_style import Sprite, circle, ellipse, light, path, poly, rect, shade

try:  # the in-game hair colours, so a portrait matches the figure in the level
    from make_characters import GUNMEN
    HAIR = {row[0]: row[5] for row in GUNMEN}
except ImportError:
    HAIR = {}

# name, background, skin, outfit, headgear
CHARACTERS = [
    ("Rookie", "#3b6ea5", "#f0c8a0", "#4f6b3a", "cap"),
    ("Scout", "#4d8b5a", "#c99a6e", "#6b5a3a", "bandana"),
    ("Heavy", "#8a5a3b", "#e2b48c", "#3f4a55", "helmet"),
    ("Elite", "#5b3b8a", "#a8744f", "#33333c", "beret"),
    ("Veteran", "#7a6a2e", "#d9a57a", "#5d5a3c", "boonie"),
    ("Marshal", "#2e6f73", "#8a5a3c", "#34495c", "peaked"),
]

HAIR_DEFAULT = "#3a2616"
BANDANA = "#b03a2e"
BERET = "#7a1f2b"
STRAP = "#4a3a26"
VISOR = "#2b333b"
INK = "#17120e"
BRASS = "#c9a13b"     # cartridges, badges and braid
GLOSS = "#15181d"     # a cap's lacquered peak


def tones(c):
    """The two tones of a colour: itself and its shade; a near-black one gets a light tone
    instead, so its shapes still read inside the outline."""
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    return (c, light(c, 0.22)) if r + g + b < 150 else (c, shade(c, 0.28))


# ---- characters ---------------------------------------------------------------------------
# A portrait, 256 x 256, from the front: head and shoulders on the character's shop colour.
# Coordinates are the picture's pixels about its middle, y up.

def chest_kit(outfit, accent, gear):
    """What the character wears over the shirt, as the figure in the level wears it on its back."""
    dark = shade(outfit, 0.3)
    if gear == "cap":        # the pack's shoulder straps
        return [rect(-52, -128, 18, 62, dark, r=6), rect(34, -128, 18, 62, dark, r=6),
                rect(-52, -100, 18, 12, accent, r=4), rect(34, -100, 18, 12, accent, r=4)]
    if gear == "bandana":    # the cross strap and its knife sheath
        return [poly([(-70, -66), (-52, -60), (60, -128), (30, -128)], STRAP),
                rect(-66, -124, 20, 40, accent, r=5)]
    if gear == "helmet":     # a plate carrier with two pouches
        return [rect(-58, -128, 116, 64, dark, r=12),
                rect(-46, -118, 36, 30, accent, r=6), rect(10, -118, 36, 30, accent, r=6)]
    if gear == "boonie":     # a bandolier of rounds over one shoulder, the bedroll's strap
        a, b = (-60, -66), (40, -128)
        rounds = [circle(a[0] + (b[0] - a[0]) * t / 6, a[1] + (b[1] - a[1]) * t / 6 + 4, 5, BRASS)
                  for t in range(1, 6)]
        return [rect(34, -128, 16, 62, dark, r=6),
                poly([(-72, -62), (-50, -58), (56, -128), (26, -128)], STRAP)] + rounds
    if gear == "peaked":     # a coat buttoned to a high collar, braid on the shoulders, ribbons
        return [poly([(-30, -60), (0, -84), (30, -60), (22, -56), (0, -70), (-22, -56)], accent),
                rect(-4, -128, 8, 48, shade(outfit, 0.3), outline=False),
                circle(0, -96, 4.5, BRASS), circle(0, -116, 4.5, BRASS),
                rect(-98, -74, 40, 12, BRASS, r=4), rect(58, -74, 40, 12, BRASS, r=4),
                rect(-66, -100, 10, 8, "#b03a2e", outline=False), rect(-56, -100, 10, 8, "#3b6ea5", outline=False),
                rect(-46, -100, 10, 8, BRASS, outline=False), rect(-66, -100, 30, 8, "none")]
    # a vest with the shop colour on its trim
    return [path("M-62 -128 L-50 -70 L-22 -64 L0 -100 L22 -64 L50 -70 L62 -128 Z", shade(outfit, 0.25)),
            rect(-4, -128, 8, 30, accent, outline=False),
            poly([(-22, -64), (0, -100), (22, -64), (14, -62), (0, -84), (-14, -62)], accent)]


def headgear(gear, outfit, hair):
    """The hat over the hair, front view."""
    if gear == "cap":
        o, o2 = tones(outfit)
        return [path("M-50 22 Q-50 78 0 78 Q50 78 50 22 Z", outfit),
                path("M12 74 Q46 66 48 26 L34 26 Q34 58 12 66 Z", o2, outline=False),
                rect(-10, 48, 20, 14, shade(outfit, 0.35), r=4),
                path("M-58 26 Q0 8 58 26 L56 14 Q0 -4 -56 14 Z", shade(outfit, 0.35))]
    if gear == "bandana":
        return [path("M-48 20 Q-50 70 0 70 Q50 70 48 20 Q0 32 -48 20 Z", hair),
                path("M-50 18 Q0 32 50 18 L50 40 Q0 52 -50 40 Z", BANDANA),
                poly([(48, 30), (72, 40), (66, 18)], BANDANA), poly([(48, 28), (68, 10), (58, 4)], shade(BANDANA, 0.28))]
    if gear == "helmet":
        o, o2 = tones(outfit)
        return [path("M-60 16 Q-62 88 0 88 Q62 88 60 16 Z", outfit),
                path("M14 82 Q52 74 54 22 L42 22 Q40 64 14 72 Z", o2, outline=False),
                rect(-64, 8, 128, 16, VISOR, r=6),
                rect(-60, -50, 12, 62, VISOR, r=5), rect(48, -50, 12, 62, VISOR, r=5)]
    if gear == "boonie":     # a soft bush hat, its wide brim drooping at the sides
        o, o2 = tones(outfit)
        return [path("M-40 40 Q-42 88 0 90 Q42 88 40 40 Z", outfit),
                path("M12 86 Q38 80 38 44 L28 44 Q28 74 12 80 Z", o2, outline=False),
                rect(-42, 40, 84, 12, shade(outfit, 0.35), r=3),
                path("M-82 26 Q-84 42 -40 44 Q0 50 40 44 Q84 42 82 26 Q40 38 0 36 Q-40 38 -82 26 Z", outfit),
                path("M-78 30 Q-40 40 0 39 Q40 40 78 30 Q80 36 62 39 Q0 44 -62 39 Q-80 36 -78 30 Z", o2,
                     outline=False)]
    if gear == "peaked":     # an officer's cap: a wide crown, a lacquered peak, a brass badge
        return [path("M-44 42 L-62 72 Q-60 86 0 86 Q60 86 62 72 L44 42 Z", outfit),
                path("M20 84 Q54 82 56 72 L40 46 L30 46 L42 72 Q40 80 20 80 Z", light(outfit, 0.12), outline=False),
                rect(-46, 32, 92, 14, shade(outfit, 0.45), r=3),
                rect(-46, 30, 92, 4, BRASS, outline=False),
                poly([(0, 70), (6, 62), (14, 60), (8, 54), (10, 46), (0, 50), (-10, 46), (-8, 54), (-14, 60), (-6, 62)], BRASS),
                path("M-48 32 Q0 16 48 32 L40 20 Q0 8 -40 20 Z", GLOSS),
                path("M-30 24 Q0 16 30 24 L28 22 Q0 14 -28 22 Z", "#5d6b7a", outline=False)]
    # beret, tilted over one ear, and dark glasses
    return [path("M-48 26 Q-50 64 0 64 Q50 64 48 26 Z", hair),
            path("M-56 40 Q-52 82 10 84 Q64 82 58 50 Q30 34 -56 40 Z", BERET),
            path("M14 80 Q54 76 54 52 L44 48 Q40 70 14 72 Z", shade(BERET, 0.28), outline=False),
            circle(-44, 46, 7, BERET),
            rect(-40, -4, 34, 18, "#111111", r=7), rect(6, -4, 34, 18, "#111111", r=7),
            rect(-8, 6, 16, 4, "#111111", outline=False),
            rect(-34, 6, 12, 4, "#5d6b7a", r=2, outline=False), rect(12, 6, 12, 4, "#5d6b7a", r=2, outline=False)]


def face(gear, skin, hair):
    """Eyes, brows, nose and mouth; dark glasses cover the eyes of the one who wears them."""
    shapes = []
    if gear != "beret":
        shapes += [ellipse(-20, 2, 6, 7, INK, outline=False), ellipse(20, 2, 6, 7, INK, outline=False),
                   circle(-18, 4, 2, "#ffffff", outline=False), circle(22, 4, 2, "#ffffff", outline=False),
                   rect(-32, 14, 24, 6, hair, r=3, outline=False), rect(8, 14, 24, 6, hair, r=3, outline=False)]
    if gear == "boonie":     # a grey beard round the jaw, a moustache over the mouth
        shapes += [path("M-44 -2 Q-46 -42 0 -48 Q46 -42 44 -2 Q38 -18 20 -24 Q0 -30 -20 -24 Q-38 -18 -44 -2 Z", hair),
                   path("M-22 -22 Q0 -14 22 -22 Q16 -30 0 -27 Q-16 -30 -22 -22 Z", shade(hair, 0.2), outline=False)]
    shapes += [path("M-4 -4 L-8 -18 L4 -18 Z", shade(skin, 0.2), outline=False),
               path("M-14 -30 Q0 -38 14 -30", "none", outline=False,
                    extra=f' stroke="{shade(skin, 0.45)}" stroke-width="4" stroke-linecap="round"')]
    return shapes


def character_sprite(bg, skin, outfit, gear, hair):
    s = Sprite(-128, 128, -128, 128)
    b, b2 = tones(bg)
    o, o2 = tones(outfit)
    # The card's plate in the shop colour, its lower half in the second tone.
    s.add(rect(-120, -120, 240, 240, bg, r=36),
          path("M-118 -40 Q0 -10 118 -60 L118 -84 Q118 -118 84 -118 L-84 -118 Q-118 -118 -118 -84 Z", b2, outline=False),
          rect(-120, -120, 240, 240, "none", r=36))
    # Shoulders and chest, cut by the plate's bottom edge.
    s.add(path("M-100 -118 Q-100 -62 -44 -56 L44 -56 Q100 -62 100 -118 Z", outfit),
          path("M30 -58 L44 -56 Q100 -62 100 -118 L60 -118 Q62 -74 30 -58 Z", o2, outline=False))
    s.add(*chest_kit(outfit, bg, gear))
    # The neck, the ears and the head.
    s.add(rect(-18, -66, 36, 30, shade(skin, 0.15), r=8),
          ellipse(-46, 2, 10, 14, skin), ellipse(46, 2, 10, 14, skin),
          ellipse(0, 8, 44, 52, skin),
          path("M16 -40 Q42 -28 44 8 Q44 30 34 46 Q48 8 16 -40 Z", shade(skin, 0.15), outline=False))
    # Hair at the temples, under whatever is worn on the head.
    s.add(path("M-44 18 Q-46 60 0 62 Q46 60 44 18 Q30 40 0 40 Q-30 40 -44 18 Z", hair, outline=False))
    s.add(*face(gear, skin, hair))
    s.add(*headgear(gear, outfit, hair))
    return s


# ---- weapons ------------------------------------------------------------------------------

METAL = "#555b63"
DARK = "#1b2026"
GLASS = "#6fb7d8"

# name, colour, barrel length, body length, magazine (x offset, height), stock, scope
WEAPONS = [
    ("Pistol", "#3a3f46", 70, 90, (150, 60), False, False),
    ("SMG", "#2f3a33", 110, 130, (180, 80), False, False),
    ("Shotgun", "#5a3e2b", 190, 140, None, True, False),
    ("Assault_Rifle", "#3b3b2f", 150, 170, (200, 80), True, False),
    ("Sniper", "#2e3540", 190, 170, (210, 50), True, True),
    ("Machine_Gun", "#2a2a2a", 170, 200, (210, 100), True, False),
    ("Longpeek", "#4a4636", 210, 180, (200, 80), True, True),
    ("Ironhail", "#4a3a2a", 190, 210, (200, 110, "drum"), True, False),
]

STOCK = 80          # a stock's length, in the table's units


class Shapes:
    """Shapes in the table's units (bore line at y 0, muzzle to the right), placed and sized
    to fit the picture only when written, so the outline keeps its weight whatever the scale."""

    def __init__(self):
        self.items = []

    def rect(self, x, y, w, h, fill, r=0, outline=True):
        self.items.append(("rect", (x, y, w, h, r), fill, outline))

    def poly(self, pts, fill, outline=True):
        self.items.append(("poly", pts, fill, outline))

    def circle(self, cx, cy, r, fill, outline=True):
        self.items.append(("circle", (cx, cy, r), fill, outline))

    def bounds(self):
        xs, ys = [], []
        for kind, g, _, _ in self.items:
            if kind == "rect":
                xs += [g[0], g[0] + g[2]]
                ys += [g[1], g[1] + g[3]]
            elif kind == "poly":
                xs += [p[0] for p in g]
                ys += [p[1] for p in g]
            else:
                xs += [g[0] - g[2], g[0] + g[2]]
                ys += [g[1] - g[2], g[1] + g[2]]
        return min(xs), max(xs), min(ys), max(ys)

    def draw(self, sprite, box_w, box_h, most=1.6):
        x0, x1, y0, y1 = self.bounds()
        k = min(box_w / (x1 - x0), box_h / (y1 - y0), most)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        X = lambda x: (x - cx) * k
        Y = lambda y: (y - cy) * k
        for kind, g, fill, outline in self.items:
            if kind == "rect":
                x, y, w, h, r = g
                sprite.add(rect(X(x), Y(y), w * k, h * k, fill, r=r * k, outline=outline))
            elif kind == "poly":
                sprite.add(poly([(X(x), Y(y)) for x, y in g], fill, outline=outline))
            else:
                sprite.add(circle(X(g[0]), Y(g[1]), g[2] * k, fill, outline=outline))
        return k


def trigger(g, x, y):
    """A trigger guard hanging under the receiver at x, its top at y."""
    g.rect(x, y - 22, 30, 24, "none", r=10)
    g.rect(x + 12, y - 14, 5, 12, DARK, r=2, outline=False)


def handgun(g, colour, barrel, body, mag):
    c, c2 = tones(colour)
    length = body + barrel * 0.6
    g.poly([(4, -10), (40, -10), (32, -84), (-6, -84)], colour)                # grip, raked back
    g.poly([(10, -20), (32, -20), (26, -74), (4, -74)], c2, outline=False)
    if mag:
        g.rect(-8, -92, 42, 10, METAL, r=3)                                    # magazine base in the grip
    g.rect(6, -16, length - 14, 18, c2)                                        # frame under the slide
    trigger(g, 34, -14)
    g.rect(0, 0, length, 24, colour, r=4)                                      # the slide over the barrel
    g.rect(4, 16, length - 8, 5, c2, r=2, outline=False)
    for i in range(4):                                                         # grip serrations
        g.rect(8 + i * 7, 4, 3, 12, DARK, outline=False)
    g.rect(length - 2, 6, 8, 12, DARK, r=2)                                    # muzzle
    g.rect(6, 24, 8, 6, DARK), g.rect(length - 12, 24, 6, 6, DARK)             # sights


def compact(g, colour, barrel, body, mag):
    """A gun without a stock and a long barrel: an SMG, its magazine ahead of the grip."""
    c, c2 = tones(colour)
    g.poly([(14, -16), (44, -16), (36, -80), (6, -80)], colour)
    if mag:
        mx, mh = mag
        x = min(max(mx - 90, 56), body - 30)
        g.rect(x, -18 - mh * 0.95, 24, mh * 0.95 + 4, METAL, r=4)
        g.rect(x + 4, -14 - mh * 0.95, 6, mh * 0.8, shade(METAL, 0.28), outline=False)
    trigger(g, 40, -16)
    g.rect(-30, -4, 34, 10, DARK, r=4)                                         # the folded stock's end
    g.rect(0, -18, body, 40, colour, r=6)
    g.rect(6, -14, body - 12, 9, c2, r=3, outline=False)
    g.rect(body, -5, barrel * 0.55, 14, METAL, r=3)
    g.rect(body + barrel * 0.55 - 6, -7, 14, 18, DARK, r=3)
    g.rect(10, 22, 14, 8, DARK), g.rect(body - 14, 22, 8, 10, DARK)


def stock(g, colour, tone):
    """A long gun's stock from the butt (x 0) to the receiver (x STOCK)."""
    g.poly([(STOCK + 2, 16), (STOCK + 2, -14), (34, -24), (8, -44), (0, -44), (0, 10), (10, 16)], colour)
    g.poly([(STOCK - 2, -8), (34, -18), (10, -38), (4, -38), (4, -24), (34, -12), (STOCK - 2, -2)], tone, outline=False)
    g.rect(-8, -46, 10, 64, DARK, r=3)                                         # butt pad


def shotgun(g, colour, barrel, body):
    """A stock and no magazine: a pump gun, the tube under its barrel and a ribbed forend."""
    c, c2 = tones(colour)
    stock(g, colour, c2)
    rx = STOCK + body * 0.5
    end = rx + (body * 0.5) + barrel
    g.rect(rx, -12, end - rx - 24, 12, shade(METAL, 0.28), r=4)                # the tube magazine
    g.rect(rx, 2, end - rx, 12, METAL, r=3)                                    # the barrel
    g.rect(end - 6, 14, 6, 6, DARK, r=2)                                       # bead sight
    g.rect(STOCK - 4, -16, rx - STOCK + 10, 34, METAL, r=5)                    # receiver
    g.rect(STOCK + 2, 8, rx - STOCK - 2, 6, light(METAL, 0.2), r=2, outline=False)
    trigger(g, STOCK + 8, -14)
    pump = rx + body * 0.35
    g.rect(pump, -18, 84, 26, colour, r=8)                                     # the pump
    for i in range(5):
        g.rect(pump + 12 + i * 14, -14, 5, 18, c2, r=2, outline=False)


def long_gun(g, colour, barrel, body, mag, scope):
    """A stock and a magazine: a rifle; a tall magazine makes it a machine gun on a bipod, a
    short one under a scope a bolt-action sniper, a drum a heavy rifle with a brake on its
    muzzle and a red-dot sight."""
    c, c2 = tones(colour)
    mh = mag[1]
    drum = len(mag) > 2 and mag[2] == "drum"
    heavy = mh >= 100 and not drum
    r0, r1 = STOCK, STOCK + body
    muzzle = r1 + barrel
    stock(g, colour, c2)
    if heavy:                                                                  # bipod, folded forward
        g.poly([(r1 + barrel * 0.55, -6), (r1 + barrel * 0.55 + 8, -6), (r1 + barrel * 0.3 + 8, -58),
                (r1 + barrel * 0.3, -58)], DARK)
        g.poly([(r1 + barrel * 0.55, -6), (r1 + barrel * 0.55 + 8, -6), (r1 + barrel * 0.75 + 8, -58),
                (r1 + barrel * 0.75, -58)], DARK)
    # The magazine under the receiver: a box, a curved one, or a short one.
    x = r0 + min(max(mag[0] - 90, 60), body - 40)
    if drum:
        rd = mh * 0.36
        g.rect(x + 4, -30, 26, 20, METAL, r=4)                                # the drum's neck
        g.circle(x + 17, -24 - rd, rd, METAL)
        g.circle(x + 17, -24 - rd, rd * 0.55, shade(METAL, 0.28), outline=False)
        g.circle(x + 17, -24 - rd, rd * 0.18, DARK, outline=False)
    elif heavy:
        g.rect(x - 16, -14 - mh * 0.6, 64, mh * 0.6 + 2, METAL, r=6)
        g.rect(x - 10, -8 - mh * 0.6, 52, 12, shade(METAL, 0.28), r=4, outline=False)
    elif mh <= 60:
        g.rect(x, -14 - mh * 0.7, 30, mh * 0.7 + 2, METAL, r=4)
    else:
        g.poly([(x, -12), (x + 30, -12), (x + 46, -12 - mh * 0.9), (x + 18, -16 - mh * 0.95)], METAL)
        g.poly([(x + 6, -14), (x + 14, -14), (x + 24, -10 - mh * 0.8), (x + 18, -12 - mh * 0.82)],
               shade(METAL, 0.28), outline=False)
    g.poly([(r0 + 22, -12), (r0 + 48, -12), (r0 + 40, -64), (r0 + 14, -64)], colour)   # pistol grip
    trigger(g, r0 + 46, -12)
    # Barrel, handguard and muzzle.
    g.rect(r1, -2, barrel, 10 if not heavy else 12, METAL, r=3)
    guard = barrel * (0.55 if heavy else 0.45)
    g.rect(r1 - 4, -14, guard, 30, c2 if heavy else colour, r=6)
    for i in range(int(guard // 22)):                                          # cooling slots
        g.rect(r1 + 8 + i * 22, -4, 12, 8, DARK, r=3, outline=False)
    if drum:                                                                   # the brake, slotted
        g.rect(muzzle - 30, -9, 36, 24, DARK, r=4)
        for i in range(3):
            g.rect(muzzle - 24 + i * 10, -3, 5, 12, METAL, r=2, outline=False)
        g.poly([(r1 + guard - 6, -14), (r1 + guard + 8, -14), (r1 + guard + 4, -56), (r1 + guard - 8, -56)],
               colour)                                                         # a grip under the guard
    else:
        g.rect(muzzle - 16, -6, 20, 18, DARK, r=3)
    g.rect(r0, -14, body, 32, colour, r=5)                                     # receiver
    g.rect(r0 + 6, -10, body - 12, 8, c2, r=3, outline=False)
    if scope:
        g.rect(r0 + 150 * body / 170 - 14, 4, 10, 14, DARK, r=4)               # the bolt's knob
        g.circle(r0 + 150 * body / 170 - 9, 22, 7, METAL)
        sx, sw = r0 + body * 0.18, body * 0.62
        g.rect(sx + sw * 0.25, 16, 10, 12, DARK), g.rect(sx + sw * 0.7, 16, 10, 12, DARK)
        g.rect(sx, 26, sw, 20, DARK, r=10)
        g.rect(sx - 10, 22, 22, 28, DARK, r=6), g.rect(sx + sw - 12, 22, 26, 28, DARK, r=6)
        g.rect(sx + sw + 8, 28, 5, 16, GLASS, r=2, outline=False)
    elif drum:                                                                 # rail and red-dot sight
        g.rect(r0 + body * 0.2, 18, body * 0.7, 6, DARK, r=2)
        g.rect(r0 + body * 0.42, 22, 40, 24, DARK, r=8)
        g.rect(r0 + body * 0.42 + 30, 28, 5, 12, "#e0483a", r=2, outline=False)
    elif heavy:                                                                # carry handle
        g.poly([(r0 + body * 0.3, 18), (r0 + body * 0.36, 40), (r0 + body * 0.66, 40), (r0 + body * 0.72, 18),
                (r0 + body * 0.64, 18), (r0 + body * 0.6, 30), (r0 + body * 0.42, 30), (r0 + body * 0.38, 18)], DARK)
        g.rect(muzzle - 30, 8, 6, 14, DARK)
    else:
        g.rect(r0 + 10, 18, 16, 10, DARK, r=2), g.rect(r1 + guard - 4, 16, 8, 16, DARK)


def weapon_side_sprite(colour, barrel, body, mag, has_stock, scope):
    """The shop card's side view, muzzle to the right, 512 x 256."""
    g = Shapes()
    if not has_stock:
        (handgun if barrel <= 80 else compact)(g, colour, barrel, body, mag)
    elif not mag:
        shotgun(g, colour, barrel, body)
    else:
        long_gun(g, colour, barrel, body, mag, scope)
    s = Sprite(-256, 256, -128, 128)
    g.draw(s, 470, 210)
    return s


def weapon_held_sprite(colour, barrel, body):
    """The gun upright, muzzle up, 64 wide."""
    c, c2 = tones(colour)
    total = (barrel + body) // 2 + 24
    s = Sprite(-32, 32, 0, total)
    s.add(rect(-6, total - barrel // 2 - 6, 12, barrel // 2 + 4, METAL, r=3),
          rect(-16, total - barrel // 2 - body // 2 - 2, 32, body // 2, colour, r=6),
          rect(-10, 2, 20, 28, c2, r=4))
    return s


def main():
    for name, bg, skin, outfit, gear in CHARACTERS:
        character_sprite(bg, skin, outfit, gear, HAIR.get(name, HAIR_DEFAULT)).write(f"Shop/Character_{name}")
    for name, colour, barrel, body, mag, has_stock, scope in WEAPONS:
        weapon_side_sprite(colour, barrel, body, mag, has_stock, scope).write(f"Shop/Weapon_{name}")
        weapon_held_sprite(colour, barrel, body).write(f"Shop/Gun_{name}")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Sprites", "Shop")
    print("wrote", len(os.listdir(root)), "files to", os.path.normpath(root))


if __name__ == "__main__":
    main()
