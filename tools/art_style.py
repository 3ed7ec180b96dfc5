"""The one look of Peekshot's in-game art, shared by every sprite generator in tools/.

Shapes are written in sprite pixels with the pivot at (0, 0) and y pointing up (the way the
world is), so a part's joint is exactly where the code and the rig say it is; `Sprite.write`
turns that into an SVG (y down) and writes the `.sprite` sidecar with the matching pivot.
100 sprite pixels make one world unit (a metre of the scene).

Only what SDL2_image's SVG reader draws is used: path, rect, circle, ellipse, polygon, groups
with transforms, linear and radial gradients. No filters, masks or text.
"""
import json
import os
import re

PPU = 100                     # sprite pixels per world unit
OUTLINE = "#1c1f26"           # the dark outline on every character, gun and prop
OUTLINE_W = 3.5               # its weight in sprite pixels (0.035 units), the same everywhere
WHITE = "#ffffff"
# A character's light rim: a band just outside the dark outline, so a figure in dark clothes
# still stands off a dark floor while the outline keeps it off a light one.
RIM = "#eef1f5"
RIM_W = 2.0                   # its width outside the outline, in sprite pixels

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SPRITES = os.path.join(ROOT, "Assets", "Sprites")


def mix(a, b, t):
    """Colour between hex a (t = 0) and hex b (t = 1)."""
    pa = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    pb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(pa, pb))


def shade(c, t=0.28):
    """The second tone of a two-tone fill: the colour pulled toward deep blue-black."""
    return mix(c, "#10131c", t)


def light(c, t=0.25):
    return mix(c, "#ffffff", t)


def n(v):
    """A number for SVG: short, no trailing zeros, no '-0'."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def stroke(outline=True):
    return f' stroke="{OUTLINE}" stroke-width="{n(OUTLINE_W)}" stroke-linejoin="round"' if outline else ""


# Shape helpers. Coordinates are sprite pixels, pivot at the origin, y up.

def rect(x, y, w, h, fill, r=0, outline=True, extra=""):
    rr = f' rx="{n(r)}"' if r else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{rr} fill="{fill}"{stroke(outline)}{extra}/>'


def circle(cx, cy, r, fill, outline=True, extra=""):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="{fill}"{stroke(outline)}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, outline=True, extra=""):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" fill="{fill}"{stroke(outline)}{extra}/>'


def poly(points, fill, outline=True, extra=""):
    pts = " ".join(f"{n(x)},{n(y)}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}"{stroke(outline)}{extra}/>'


def path(d, fill, outline=True, extra=""):
    return f'<path d="{d}" fill="{fill}"{stroke(outline)}{extra}/>'


def capsule(x0, y0, x1, y1, r, fill, outline=True):
    """A limb: a rounded bar from (x0, y0) to (x1, y1), r wide on each side (vertical bars only)."""
    assert x0 == x1
    return rect(x0 - r, min(y0, y1) - r, 2 * r, abs(y1 - y0) + 2 * r, fill, r=r, outline=outline)


def rim_copy(shape):
    """The shape filled and lined in the rim's colour, the line RIM_W wider on each side."""
    s = re.sub(r' stroke(-width|-linejoin)?="[^"]*"', "", shape)
    s = re.sub(r'fill="[^"]*"', f'fill="{RIM}"', s, count=1)
    return s.replace("/>", f' stroke="{RIM}" stroke-width="{n(OUTLINE_W + 2 * RIM_W)}" stroke-linejoin="round"/>', 1)


class Sprite:
    """One SVG sprite: shapes drawn around the pivot, and its bounds in sprite pixels."""

    def __init__(self, xmin, xmax, ymin, ymax, raster_scale=2, ppu=PPU, rim=False):
        # A rimmed sprite is that much larger all round, so the band is not cut at its edges.
        pad = RIM_W if rim else 0
        self.xmin, self.xmax, self.ymin, self.ymax = xmin - pad, xmax + pad, ymin - pad, ymax + pad
        self.rim = rim
        self.raster_scale = raster_scale
        self.ppu = ppu
        self.defs = []
        self.shapes = []
        self.haze = None          # (colour, amount): every colour pulled toward it, for backgrounds

    def add(self, *shapes):
        self.shapes.extend(s for s in shapes if s)
        return self

    def size(self):
        return self.xmax - self.xmin, self.ymax - self.ymin

    def pivot(self):
        w, h = self.size()
        return round(-self.xmin / w, 4), round(-self.ymin / h, 4)

    def svg(self, white=False):
        w, h = self.size()
        shapes = self.shapes
        if self.rim:
            # Every shape first in the rim's colour with a wider line, under all of them: the
            # shapes on top cover it inside the figure, so it shows only round the silhouette.
            shapes = [rim_copy(s) for s in self.shapes] + self.shapes
        body = "\n    ".join(shapes)
        defs = f"  <defs>\n    {chr(10).join(self.defs)}\n  </defs>\n" if self.defs else ""
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{n(w)}" height="{n(h)}" '
                f'viewBox="0 0 {n(w)} {n(h)}">\n{defs}'
                f'  <g transform="translate({n(-self.xmin)} {n(self.ymax)}) scale(1 -1)">\n    {body}\n  </g>\n</svg>\n')
        if self.haze:
            # Distance: a background sits back in the air of its theme, behind the outlined actors.
            text = re.sub(r"#[0-9a-fA-F]{6}", lambda m: mix(m.group(0), *self.haze), text)
        if white:
            # The hit flash: the same silhouette, every fill and line white.
            text = re.sub(r"#[0-9a-fA-F]{6}", WHITE, text)
        return text

    def write(self, rel, white=False):
        """Writes Assets/Sprites/<rel>.svg and its sidecar; returns the path under Assets/."""
        full = os.path.join(SPRITES, rel + ".svg")
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(self.svg(white))
        side = {"pixelsPerUnit": self.ppu, "pivot": list(self.pivot())}
        if self.raster_scale != 1:
            side["rasterScale"] = self.raster_scale
        with open(full + ".sprite", "w") as f:
            f.write(json.dumps(side) + "\n")
        return "Sprites/" + rel + ".svg"

    def describe(self):
        w, h = self.size()
        px, py = self.pivot()
        return f"{n(w / self.ppu)} × {n(h / self.ppu)}", f"({px:g}, {py:g})"
