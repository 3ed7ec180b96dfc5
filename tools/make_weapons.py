#!/usr/bin/env python3
"""Writes the guns held in a hand, Assets/Sprites/Weapons/Gun_<Name>.svg: one per weapon of the
catalogue, in the colours of its shop picture (tools/make_shop_sprites.py). A gun is seen from
above and behind, its muzzle pointing up (+y) so that it fires along its object's up direction.
The pivot is the grip, where the fist closes; the muzzle sits straight above it at the weapon's
fire point height (its firePointOffsetY in Assets/Data/Main.weapons.json), so a fire point at
(0, firePointOffsetY) under the gun is at the muzzle.
The enemies' guns come from the same shapes in their own colours.
The SVGs are committed; run this only to change them."""
from art_style import Sprite, light, rect, shade

METAL = "#555b63"
DARK = "#1b2026"

# Rectangles (x, y, w, h, tone, corner) in sprite pixels around the grip, the muzzle's top edge at
# "muzzle". Tones: "b" body colour, "s" its shade, "l" its light, "m" metal, "d" dark.
SHAPES = {
    "Pistol": {"muzzle": 35, "parts": [
        (-5, -13, 10, 17, "s", 3), (-5.5, -3, 11, 36, "b", 3), (-2.5, 30, 5, 5, "m", 1),
        (-3, 4, 6, 22, "l", 2)]},
    "SMG": {"muzzle": 45, "parts": [
        (-3, -18, 6, 12, "s", 2), (-6, -7, 12, 36, "b", 4), (-3.5, 28, 7, 12, "m", 2),
        (-2.5, 39, 5, 6, "d", 1), (-3, 0, 6, 20, "l", 2)]},
    "Shotgun": {"muzzle": 55, "parts": [
        (-6, -34, 12, 30, "b", 4), (-6.5, -6, 13, 24, "m", 3), (-3.5, 16, 7, 39, "m", 2),
        (-5.5, 24, 11, 16, "b", 3), (-2, 50, 4, 5, "d", 1)]},
    "Assault_Rifle": {"muzzle": 60, "parts": [
        (-5, -30, 10, 25, "s", 3), (-6, -7, 12, 32, "b", 3), (-5, 24, 10, 21, "s", 3),
        (-2.5, 44, 5, 12, "m", 1), (-3.5, 54, 7, 6, "d", 2), (-2, 2, 4, 18, "l", 2)]},
    "Sniper": {"muzzle": 75, "parts": [
        (-6, -36, 12, 31, "b", 4), (-5.5, -7, 11, 34, "b", 3), (-2.5, 26, 5, 44, "m", 1),
        (-4.5, 67, 9, 8, "d", 2), (-5, -2, 10, 30, "d", 5), (-3, 24, 6, 4, "l", 2)]},
    "Machine_Gun": {"muzzle": 65, "parts": [
        (-5, -30, 10, 25, "s", 3), (-19, 0, 12, 19, "m", 3), (-8, -7, 16, 34, "b", 3),
        (-4.5, 26, 9, 25, "s", 3), (-2.5, 50, 5, 11, "m", 1), (-3.5, 60, 7, 5, "d", 2),
        (-3, 2, 6, 20, "l", 2)]},
    # A marksman's rifle: the sniper's length on a curved magazine, a longer scope.
    "Longpeek": {"muzzle": 80, "parts": [
        (-6, -36, 12, 31, "b", 4), (-5.5, -7, 11, 36, "b", 3), (-2.5, 28, 5, 47, "m", 1),
        (-4.5, 72, 9, 8, "d", 2), (-5, -4, 10, 34, "d", 5), (-3, 26, 6, 4, "l", 2)]},
    # The heaviest rifle: a long shroud, a drum under the receiver and a muzzle brake.
    "Ironhail": {"muzzle": 70, "parts": [
        (-5.5, -32, 11, 27, "s", 3), (-20, -2, 15, 18, "m", 6), (-8.5, -7, 17, 36, "b", 3),
        (-5, 28, 10, 30, "s", 3), (-2.5, 57, 5, 8, "m", 1), (-4.5, 63, 9, 7, "d", 2),
        (-3, 2, 6, 22, "l", 2)]},
}

# name, body colour (the shop picture's)
GUNS = [
    ("Pistol", "#3a3f46"),
    ("SMG", "#2f3a33"),
    ("Shotgun", "#5a3e2b"),
    ("Assault_Rifle", "#3b3b2f"),
    ("Sniper", "#2e3540"),
    ("Machine_Gun", "#2a2a2a"),
    ("Longpeek", "#4a4636"),
    ("Ironhail", "#3d3226"),
]


def gun(shape, colour):
    tones = {"b": colour, "s": shade(colour, 0.3), "l": light(colour, 0.18), "m": METAL, "d": DARK}
    parts = SHAPES[shape]["parts"]
    m = 3
    s = Sprite(min(p[0] for p in parts) - m, max(p[0] + p[2] for p in parts) + m,
               min(p[1] for p in parts) - m, SHAPES[shape]["muzzle"] + m)
    for x, y, w, h, tone, r in parts:
        # Light strips are shading: no line of their own.
        s.add(rect(x, y, w, h, tones[tone], r=r, outline=(tone != "l")))
    holes = {"Machine_Gun": (30, 37, 44), "Ironhail": (33, 40, 47)}
    for y in holes.get(shape, ()):   # holes in the barrel shroud
        s.add(rect(-1.5, y, 3, 4, DARK, r=1.5, outline=False))
    lenses = {"Sniper": (23, 0), "Longpeek": (25, -2)}
    for y in lenses.get(shape, ()):  # the scope's lenses, at either end
        s.add(rect(-3.5, y, 7, 3, "#6fb7d8", r=1.5, outline=False))
    return s


# The enemies' guns: the same shapes in their own, browner metal. enemy, shape, colour
ENEMY_GUNS = [
    ("Rifleman", "Assault_Rifle", "#4a3b30"),
    ("Heavy", "Machine_Gun", "#3a3a3a"),
    ("Marksman", "Sniper", "#3b2e2a"),
]


def main():
    for name, colour in GUNS:
        gun(name, colour).write(f"Weapons/Gun_{name}")
    for enemy, shape, colour in ENEMY_GUNS:
        gun(shape, colour).write(f"Weapons/Enemy_Gun_{enemy}")
    print("wrote", len(GUNS) + len(ENEMY_GUNS), "guns to Assets/Sprites/Weapons")


if __name__ == "__main__":
    main()
