#!/usr/bin/env python3
"""Writes the tutorial cards in Assets/Sprites/UI: three small pictures of the one control of
the game, each a touch strip with a finger on it and the gunman above it.

  Tutorial_Press.svg  the finger goes down: he steps out and fires
  Tutorial_Slide.svg  the finger slides along the strip: his aim turns with it
  Tutorial_Lift.svg   the finger comes up: he ducks behind cover and reloads
  Tutorial_Panel.svg  the plate they stand on, the menus' panel drawn tall

The gunman wears the rookie's shop colours and is seen from behind, as in play; the strip and the
arrows are the gold of the menus. The SVGs are committed; run this only to change them."""
import math

from art_style import OUTLINE, OUTLINE_W, Sprite, circle, light, n, path, poly, rect, shade

SIZE = 320            # each card is square, in picture pixels, y up from the bottom edge
TILE = "#2b3546"      # the panel's inner tone
STRIP = "#1d2430"
GOLD = "#f2c14e"      # menus and buttons
BULLET = "#ffd23f"    # the gunman's tracer
FLAME = "#ffc83d"
FIRE_LINE = "#6e2608"
LASER = "#ff3550"
SKIN = "#f0c8a0"
OUTFIT = "#4f6b3a"    # the rookie
GUN = "#3a3f46"
WOOD = "#b07a45"

STRIP_Y0, STRIP_Y1 = 40, 88


def ring(cx, cy, r, colour, width, extra=""):
    return (f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="none" stroke="{colour}" '
            f'stroke-width="{n(width)}"{extra}/>')


def card():
    s = Sprite(0, SIZE, 0, SIZE, raster_scale=2)
    s.add(rect(4, 4, SIZE - 8, SIZE - 8, TILE, r=28))
    # The touch strip along the bottom, as it lies under the thumb in play.
    s.add(rect(28, STRIP_Y0, SIZE - 56, STRIP_Y1 - STRIP_Y0, STRIP, r=24))
    s.add(rect(40, STRIP_Y0 + 10, SIZE - 80, STRIP_Y1 - STRIP_Y0 - 20, light(STRIP, 0.12), r=14, outline=False))
    return s


def finger(x, tip_y):
    """An index finger seen from the front, its tip at (x, tip_y), the hand below the card's edge."""
    return [
        rect(x - 17, 6, 34, tip_y - 6, SKIN, r=17),
        rect(x - 10, tip_y - 24, 20, 16, light(SKIN, 0.35), r=7, outline=False),  # the nail
        rect(x - 16, 8, 32, 14, shade(SKIN, 0.12), r=6, outline=False),          # the knuckle's shadow
    ]


def gunman(x, feet_y, aim_deg=0, crouch=False):
    """The gunman from behind, his gun arm raised along aim_deg (0 is straight up, positive to the left).
    Returns the shapes and the muzzle's position."""
    shapes = []
    if not crouch:
        shapes += [rect(x - 20, feet_y, 16, 44, shade(OUTFIT, 0.3), r=6),
                   rect(x + 4, feet_y, 16, 44, shade(OUTFIT, 0.3), r=6)]
        body_y = feet_y + 38
    else:
        body_y = feet_y + 6
    shapes.append(rect(x - 28, body_y, 56, 66, OUTFIT, r=14))
    shapes.append(rect(x - 28, body_y, 14, 66, shade(OUTFIT), r=7, outline=False))
    head_y = body_y + 66 + 20
    shapes.append(circle(x, head_y, 24, SKIN))
    shapes.append(path(f"M{n(x - 25)} {n(head_y + 2)} Q{n(x)} {n(head_y + 44)} {n(x + 25)} {n(head_y + 2)} Z", OUTFIT))
    # The gun arm from the right shoulder, turned by the aim.
    sx, sy = x + 22, body_y + 56
    a = math.radians(aim_deg)
    dx, dy = -math.sin(a), math.cos(a)
    px, py = -dy, dx  # across the arm

    def bar(length, half, colour, start=0.0):
        x0, y0 = sx + dx * start, sy + dy * start
        x1, y1 = sx + dx * (start + length), sy + dy * (start + length)
        pts = [(x0 + px * half, y0 + py * half), (x1 + px * half, y1 + py * half),
               (x1 - px * half, y1 - py * half), (x0 - px * half, y0 - py * half)]
        return poly(pts, colour)

    if crouch:
        shapes.append(rect(sx - 8, sy - 40, 16, 44, OUTFIT, r=8))          # the arm down, the gun held low
        shapes.append(rect(sx - 5, sy - 62, 10, 30, GUN, r=3))
        return shapes, None
    shapes.append(bar(36, 8, OUTFIT))
    shapes.append(bar(32, 5, GUN, start=32))
    muzzle = (sx + dx * 64, sy + dy * 64)
    return shapes, muzzle


def flash(x, y, aim_deg=0):
    a = math.radians(aim_deg)
    pts = []
    for i in range(10):
        r = 20 if i % 2 == 0 else 9
        t = a + i * math.pi / 5
        pts.append((x - math.sin(t) * r, y + 10 + math.cos(t) * r))
    return poly(pts, FLAME, outline=False,
                extra=f' stroke="{FIRE_LINE}" stroke-width="{n(OUTLINE_W)}" stroke-linejoin="round"')


def tracer(x, y):
    return rect(x - 5, y, 10, 20, BULLET, r=5)


def arrow(x, y, direction, size=22):
    """A gold arrowhead pointing left (-1), right (+1) or up (0)."""
    if direction == 0:
        pts = [(x, y + size), (x + size, y - size * 0.2), (x + size * 0.4, y - size * 0.2),
               (x + size * 0.4, y - size), (x - size * 0.4, y - size), (x - size * 0.4, y - size * 0.2),
               (x - size, y - size * 0.2)]
    else:
        d = direction
        pts = [(x + d * size, y), (x, y + size * 0.8), (x, y - size * 0.8)]
    return poly(pts, GOLD)


def press():
    s = card()
    touch_x = SIZE / 2
    s.add(ring(touch_x, (STRIP_Y0 + STRIP_Y1) / 2, 34, GOLD, 5),
          ring(touch_x, (STRIP_Y0 + STRIP_Y1) / 2, 50, GOLD, 3, ' opacity="0.55"'))
    s.add(*finger(touch_x, (STRIP_Y0 + STRIP_Y1) / 2 + 6))
    shapes, (mx, my) = gunman(150, 100)
    s.add(*shapes, flash(mx, my), tracer(mx, my + 30))
    return s


def slide():
    s = card()
    touch_x = 205
    mid = (STRIP_Y0 + STRIP_Y1) / 2
    s.add(arrow(touch_x - 62, mid, -1), arrow(touch_x + 62, mid, 1))
    s.add(*finger(touch_x, mid + 6))
    aim = -28
    shapes, (mx, my) = gunman(140, 100, aim_deg=aim)
    # The sweep of the aim, in dots, and the laser along the current angle.
    cx, cy = 162, 194
    for deg in range(-45, 46, 15):
        t = math.radians(deg)
        s.add(circle(cx - math.sin(t) * 92, cy + math.cos(t) * 92, 5, GOLD, outline=False))
    a = math.radians(aim)
    s.add(*shapes)
    s.add(f'<line x1="{n(mx)}" y1="{n(my)}" x2="{n(mx - math.sin(a) * 70)}" y2="{n(my + math.cos(a) * 70)}" '
          f'stroke="{LASER}" stroke-width="5" stroke-linecap="round"/>')
    return s


def lift():
    s = card()
    touch_x = SIZE / 2
    mid = (STRIP_Y0 + STRIP_Y1) / 2
    # The finger has left the strip: a faint ring where it was, and the way it went.
    s.add(ring(touch_x, mid, 34, GOLD, 4, ' opacity="0.45"'))
    s.add(arrow(touch_x, mid + 2, 0, size=18))
    shapes, _ = gunman(130, 108, crouch=True)
    s.add(*shapes)
    # Cover in front of him: the crate of the levels.
    s.add(rect(66, 100, 136, 82, WOOD, r=6),
          rect(78, 110, 112, 62, shade(WOOD, 0.18), r=4, outline=False),
          poly([(78, 110), (94, 110), (190, 164), (190, 172), (174, 172), (78, 120)], WOOD, outline=False))
    # The reload: a ring arrow turning over his shoulder.
    cx, cy, r = 240, 236, 36
    pts = []
    for deg in range(40, 330, 10):
        t = math.radians(deg)
        pts.append(f"{n(cx + math.cos(t) * r)} {n(cy + math.sin(t) * r)}")
    s.add(f'<path d="M{" L".join(pts)}" fill="none" stroke="{OUTLINE}" stroke-width="{n(10 + 2 * OUTLINE_W)}" '
          f'stroke-linecap="round"/>')
    s.add(f'<path d="M{" L".join(pts)}" fill="none" stroke="{GOLD}" stroke-width="10" stroke-linecap="round"/>')
    t = math.radians(40)
    hx, hy = cx + math.cos(t) * r, cy + math.sin(t) * r
    s.add(poly([(hx - 16, hy + 2), (hx + 12, hy + 10), (hx + 4, hy - 18)], GOLD))
    return s


def panel():
    """The tutorial's plate: the menus' panel (dark body, gold rim, a header bar for the title)
    drawn for a tall panel, so the header keeps its height under the title."""
    w, h = 128, 197
    s = Sprite(0, w, 0, h, raster_scale=8)
    s.add(f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="18" fill="{STRIP}" stroke="{GOLD}" stroke-width="4"/>',
          f'<rect x="10" y="{h - 30}" width="{w - 20}" height="20" rx="8" fill="{TILE}"/>')
    return s


def main():
    for name, make in (("Press", press), ("Slide", slide), ("Lift", lift), ("Panel", panel)):
        print(make().write(f"UI/Tutorial_{name}"))


if __name__ == "__main__":
    main()
