#!/usr/bin/env python3
"""Writes the desktop icon, app/peekshot.svg: the gunman peeking out from behind a crate,
his gun up, under the gold crosshair ring, on the menu's night blue. The same flat shapes,
outline and palette as the in-game art (tools/art_style.py). The file is committed;
`cmake --install` copies it to share/icons/hicolor/scalable/apps/peekshot.svg.

The icon is drawn in a 256 x 256 box, y down as in the SVG itself."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art_style import OUTLINE, ROOT, light, n, shade  # noqa: E402

NIGHT = "#1d2430"     # the menu camera's background
GOLD = "#f2c14e"      # the menu's gold
WOOD = "#b07a45"      # the crates of the levels
SKIN = "#e2b48c"
HELMET = "#4f6b3a"
GUN = "#3a3f48"
W = 6                 # the outline at icon size


def attrs(fill, outline=True):
    s = f' fill="{fill}"'
    if outline:
        s += f' stroke="{OUTLINE}" stroke-width="{W}" stroke-linejoin="round"'
    return s


def rect(x, y, w, h, fill, r=0, outline=True):
    rr = f' rx="{n(r)}"' if r else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{rr}{attrs(fill, outline)}/>'


def circle(cx, cy, r, fill, outline=True):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{attrs(fill, outline)}/>'


def poly(points, fill, outline=True):
    pts = " ".join(f"{n(x)},{n(y)}" for x, y in points)
    return f'<polygon points="{pts}"{attrs(fill, outline)}/>'


def icon():
    parts = [
        rect(8, 8, 240, 240, NIGHT, r=44, outline=False),
        # The crosshair: a ring and four ticks, where he aims.
        f'<circle cx="86" cy="84" r="46" fill="none" stroke="{GOLD}" stroke-width="10"/>',
    ]
    for x, y, w, h in ((81, 22, 10, 28), (81, 118, 10, 28), (24, 79, 28, 10), (120, 79, 28, 10)):
        parts.append(rect(x, y, w, h, GOLD, r=4, outline=False))
    parts.append(circle(86, 84, 7, GOLD, outline=False))
    # The gunman: helmet and face over the crate's edge, the pistol held out toward the ring.
    parts += [
        rect(150, 148, 40, 26, GUN, r=5),                                   # the hands' grip
        poly([(152, 144), (114, 122), (106, 138), (144, 160)], GUN),       # the barrel, aimed up-left
        circle(190, 128, 30, SKIN),
        poly([(158, 126), (162, 98), (190, 88), (218, 98), (222, 126)], HELMET),
        rect(154, 120, 72, 12, shade(HELMET), r=6),
        rect(172, 132, 12, 8, OUTLINE, r=3, outline=False),                 # the eye on the target
    ]
    # The crate he hides behind, in front of him.
    wood_dark = shade(WOOD, 0.3)
    parts += [
        rect(40, 168, 176, 64, WOOD, r=6),
        rect(40, 168, 176, 12, light(WOOD, 0.2), r=6),
        rect(46, 186, 18, 40, wood_dark, outline=False),
        rect(192, 186, 18, 40, wood_dark, outline=False),
        poly([(64, 222), (80, 222), (192, 190), (176, 190)], wood_dark, outline=False),
        rect(40, 168, 176, 64, "none", r=6),
    ]
    body = "\n  ".join(parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f"  {body}\n</svg>\n")


if __name__ == "__main__":
    path = os.path.join(ROOT, "app", "peekshot.svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(icon())
    print(os.path.relpath(path, ROOT))
