#!/usr/bin/env python3
"""Writes the level art: the cover props (Assets/Sprites/Props) and one background per theme
(Assets/Sprites/Backgrounds). Props stand on their pivot, the middle of their foot, and carry the
dark outline; backgrounds are flat, muted and unlined so that the outlined, saturated characters,
the crosshair and the laser read in front of them. A background is 10.8 x 19.2 units, a 9:16
picture a little larger than the 10 x 17.8 view, centred on its pivot.
The SVGs are committed; run this only to change them."""
from art_style import Sprite, ellipse, light, mix, n, path, poly, rect, shade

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


def props():
    return {
        "Crate": crate(100, 100),
        "Crate_Small": crate(70, 70),
        "Crate_Tall": crate(90, 150, "#a87040"),
        "Sandbag_Wall": sandbag_wall(),
        "Concrete_Barrier": concrete_barrier(),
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


def main():
    for name, sprite in props().items():
        sprite.write(f"Props/{name}")
    warehouse().write("Backgrounds/Warehouse")
    print("wrote the props and backgrounds")


if __name__ == "__main__":
    main()
