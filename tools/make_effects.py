#!/usr/bin/env python3
"""Writes the bullets, effects and aiming marks in Assets/Sprites/Effects, and the world-space
health bar in Assets/Sprites/UI: the gunman's and the
enemies' bullets (warm gold against hot red, so a player always knows whose shot is whose), the
muzzle flash, bullet hit and death frames, the crosshair and the laser dot.
Bullets and flashes point up (+y), the way they fly. Every effect frame of one animation has the
same size and pivot, so swapping frames never moves it.
The SVGs are committed; run this only to change them."""
import math

from art_style import OUTLINE, OUTLINE_W, Sprite, circle, ellipse, n, path, poly, rect

GOLD = "#ffd23f"
GOLD_CORE = "#fff7cc"
RED = "#ff3550"
RED_CORE = "#ffd0d6"
FLAME_OUT = "#ff7a1a"
FLAME_MID = "#ffc83d"
FLAME_CORE = "#fff6c8"
SMOKE = "#8e939b"
SMOKE_DARK = "#676c75"
FIRE_LINE = "#6e2608"   # fire is outlined in a burnt tone of its own, same weight as the dark outline


def fire(points, fill):
    return poly(points, fill, outline=False,
                extra=f' stroke="{FIRE_LINE}" stroke-width="{n(OUTLINE_W)}" stroke-linejoin="round"')


def cluster(circles, fill, extra=""):
    """Puffs of smoke as one cloud: every puff outlined first, then every fill over the inner lines."""
    return ([circle(x, y, r, fill, extra=extra) for x, y, r in circles] +
            [circle(x, y, r, fill, outline=False, extra=extra) for x, y, r in circles])


def star(cx, cy, spikes, r_out, r_in, rot_deg=0, squash_y=1.0):
    """Points of a spiky star, the first spike at rot_deg from +y."""
    pts = []
    for i in range(spikes * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot_deg) + math.pi * i / spikes
        pts.append((cx - math.sin(a) * r, cy + math.cos(a) * r * squash_y))
    return pts


def bullet_player():
    s = Sprite(-8, 8, -19, 19, raster_scale=3)
    s.add(ellipse(0, -2, 6, 16, GOLD, outline=False, extra=' opacity="0.45"'))
    s.add(path("M0 17 Q4.5 12 4.5 4 L4.5 -14 Q0 -16 -4.5 -14 L-4.5 4 Q-4.5 12 0 17 Z", GOLD))
    s.add(rect(-1.6, -10, 3.2, 20, GOLD_CORE, r=1.6, outline=False))
    return s


def bullet_enemy():
    s = Sprite(-9, 9, -17, 17, raster_scale=3)
    s.add(ellipse(0, -2, 8, 14, RED, outline=False, extra=' opacity="0.45"'))
    s.add(ellipse(0, 0, 5.5, 13, RED))
    s.add(ellipse(0, 3, 2.2, 7, RED_CORE, outline=False))
    return s


def muzzle_flash(frame):
    # Spawned at the muzzle: the flame leaves forward (+y) from the pivot.
    s = Sprite(-24, 24, -10, 50, raster_scale=2)
    size = (0.65, 1.0, 0.8)[frame]
    rot = (0, 12, -8)[frame]
    out = [(x * size, (y * size) + 12 * size) for x, y in star(0, 0, 7, 26, 10, rot, 1.35)]
    out = [(x, max(y, -8)) for x, y in out]
    s.add(fire(out, FLAME_OUT))
    s.add(poly([(x * size, y * size + 10 * size) for x, y in star(0, 0, 5, 15, 7, rot + 18, 1.4)],
               FLAME_MID, outline=False))
    if frame < 2:
        s.add(ellipse(0, 6 * size, 6 * size, 9 * size, FLAME_CORE, outline=False))
    return s


def bullet_hit(frame):
    s = Sprite(-24, 24, -24, 24, raster_scale=2)
    if frame == 0:
        s.add(fire(star(0, 0, 4, 15, 7, 45), FLAME_MID), circle(0, 0, 5, FLAME_CORE, outline=False))
    elif frame == 1:
        s.add(fire(star(0, 0, 6, 21, 10, 15), FLAME_OUT), poly(star(0, 0, 6, 13, 6, 45), FLAME_MID, outline=False),
              circle(0, 0, 5, FLAME_CORE, outline=False))
    else:
        s.add(*cluster([(0, 0, 9)], SMOKE, ' opacity="0.7"'))
        for i in range(6):
            a = math.radians(30 + 60 * i)
            s.add(fire([(-math.sin(a) * r + dx, math.cos(a) * r + dy) for r, dx, dy in
                        ((13, 0, 0), (21, 2.5 * math.cos(a), 2.5 * math.sin(a)), (21, -2.5 * math.cos(a), -2.5 * math.sin(a)))],
                       FLAME_MID))
    return s


def death(frame):
    s = Sprite(-60, 60, -60, 60, raster_scale=2)
    if frame == 0:
        s.add(fire(star(0, 0, 8, 34, 18, 10), FLAME_OUT), poly(star(0, 0, 8, 22, 12, 32), FLAME_MID, outline=False),
              circle(0, 0, 10, FLAME_CORE, outline=False))
    elif frame == 1:
        ring = [(-math.sin(math.radians(20 + 51.4 * i)) * 26, math.cos(math.radians(20 + 51.4 * i)) * 26, 17)
                for i in range(7)]
        s.add(*cluster(ring, SMOKE_DARK))
        s.add(fire(star(0, 0, 8, 40, 20, 0), FLAME_OUT), poly(star(0, 0, 8, 24, 13, 22), FLAME_MID, outline=False))
    elif frame == 2:
        ring = [(-math.sin(math.radians(10 + 45 * i)) * 34, math.cos(math.radians(10 + 45 * i)) * 34, 20 if i % 2 else 16)
                for i in range(8)]
        s.add(*cluster(ring + [(0, 0, 26)], SMOKE))
        s.add(circle(4, -4, 16, SMOKE_DARK, outline=False))
    else:
        for i in range(6):
            a = math.radians(35 + 60 * i)
            s.add(circle(-math.sin(a) * 42, math.cos(a) * 42 + 6, 12, SMOKE, outline=False, extra=' opacity="0.5"'))
    return s


def crosshair():
    s = Sprite(-36, 36, -36, 36, raster_scale=3)
    ring_w = 5
    # The dark line first, wider, so the red ring reads on any background.
    for colour, w in ((OUTLINE, ring_w + 2 * OUTLINE_W), (RED_AIM, ring_w)):
        s.add(f'<circle cx="0" cy="0" r="24" fill="none" stroke="{colour}" stroke-width="{n(w)}"/>')
    for a in (0, 90, 180, 270):
        x, y = -math.sin(math.radians(a)), math.cos(math.radians(a))
        pts = [(x * 34 + y * 3, y * 34 - x * 3), (x * 34 - y * 3, y * 34 + x * 3),
               (x * 16 - y * 3, y * 16 + x * 3), (x * 16 + y * 3, y * 16 - x * 3)]
        s.add(poly(pts, "#ffffff"))
    s.add(circle(0, 0, 4.5, RED_AIM))
    return s


RED_AIM = "#ff2d2d"


def laser_dot():
    s = Sprite(-12, 12, -12, 12, raster_scale=3)
    s.defs.append('<radialGradient id="glow"><stop offset="0" stop-color="#ffffff"/>'
                  f'<stop offset="0.35" stop-color="{RED_AIM}"/>'
                  f'<stop offset="1" stop-color="{RED_AIM}" stop-opacity="0"/></radialGradient>')
    s.add('<circle cx="0" cy="0" r="12" fill="url(#glow)"/>')
    return s


def hit_marker(kill):
    """Four short ticks around the crosshair's centre, on the diagonals so they never hide its
    own marks: white when a shot hurts, red and longer when it kills."""
    s = Sprite(-36, 36, -36, 36, raster_scale=3)
    inner, outer, half = (12, 30, 3.2) if kill else (13, 25, 2.6)
    colour = RED_AIM if kill else "#ffffff"
    for a in (45, 135, 225, 315):
        x, y = -math.sin(math.radians(a)), math.cos(math.radians(a))
        pts = [(x * outer + y * half, y * outer - x * half), (x * outer - y * half, y * outer + x * half),
               (x * inner - y * half, y * inner + x * half), (x * inner + y * half, y * inner - x * half)]
        s.add(poly(pts, colour))
    return s


def damage_vignette():
    """The red that creeps in from the screen's edges when the gunman is hit: clear in the middle
    (where he aims), deepening only near the border. Stretched over the whole screen."""
    s = Sprite(-54, 54, -96, 96, raster_scale=2)
    s.defs.append('<radialGradient id="edge" cx="0.5" cy="0.5" r="0.72">'
                  '<stop offset="0.55" stop-color="#d01020" stop-opacity="0"/>'
                  '<stop offset="0.85" stop-color="#d01020" stop-opacity="0.45"/>'
                  '<stop offset="1" stop-color="#8a0010" stop-opacity="0.8"/></radialGradient>')
    s.add('<rect x="-54" y="-96" width="108" height="192" fill="url(#edge)"/>')
    return s


def health_bar():
    """The world-space health bar: a dark back with a line, and a plain white fill that the code
    tints green, yellow or red. Both 1.0 x 0.14 units, the fill inset so the back frames it."""
    back = Sprite(-50, 50, -7, 7, raster_scale=3)
    back.add(rect(-48.25, -5.25, 96.5, 10.5, "#2a2e36", r=4))
    fill = Sprite(-50, 50, -7, 7, raster_scale=3)
    fill.add(rect(-46, -3, 92, 6, "#ffffff", r=2.5, outline=False))
    return back, fill


def hud_health_bar():
    """The gunman's health bar on the screen: a framed trough and the part that fills it.
    The frame is the game's dark outline round a lighter rim and a near-black trough, so the
    bar reads on every floor; the fill is light grey with a white band along its top and a
    darker one along its foot, so the colour the code tints it takes the game's two tones.
    Both are drawn for a 520 x 64 rectangle; the fill goes in the frame inset by 8."""
    frame = Sprite(0, 520, 0, 64, raster_scale=2)
    frame.add(rect(2.5, 2.5, 515, 59, "#4a515e", r=16, outline=False,
                   extra=f' stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"'),
              rect(7.5, 7.5, 505, 49, "#101218", r=11, outline=False))
    fill = Sprite(0, 504, 0, 48, raster_scale=2)
    fill.add(rect(0, 0, 504, 48, "#d4d4d4", r=9, outline=False),
             rect(0, 0, 504, 12, "#a9a9a9", r=6, outline=False),
             rect(6, 30, 492, 11, "#ffffff", r=5, outline=False))
    return frame, fill


def main():
    bullet_player().write("Effects/Bullet_Player")
    bullet_enemy().write("Effects/Bullet_Enemy")
    for i in range(3):
        muzzle_flash(i).write(f"Effects/Muzzle_Flash_{i}")
        bullet_hit(i).write(f"Effects/Hit_{i}")
    for i in range(4):
        death(i).write(f"Effects/Death_{i}")
    crosshair().write("Effects/Crosshair")
    laser_dot().write("Effects/Laser_Dot")
    hit_marker(False).write("Effects/Hit_Marker")
    hit_marker(True).write("Effects/Hit_Marker_Kill")
    damage_vignette().write("UI/Damage_Vignette")
    back, fill = health_bar()
    back.write("UI/HealthBar_Back")
    fill.write("UI/HealthBar_Fill")
    frame, fill = hud_health_bar()
    frame.write("UI/HUD_HealthBar_Frame")
    fill.write("UI/HUD_HealthBar_Fill")
    print("wrote the effects to Assets/Sprites/Effects")


if __name__ == "__main__":
    main()
