#!/usr/bin/env python3
"""Writes the menu's UI art in Assets/Sprites/Menu: buttons, level tiles and their lock and
cleared badge, page dots, shop cards with their highlight frame, the buy / select / selected
button faces, stat and sound icons, slider parts and the sound panel.

The menu wears the HUD's colours (navy panels, gold for what matters most, the shop
pictures' blue and green) and the one dark outline of every sprite. Each picture is drawn at
half the size it has on the 1080 x 1920 reference screen and rasterised three times over, so
it stays sharp on big phones; its aspect is the aspect it is shown at (UI images stretch).
The outputs are committed; run this only to change them."""
from art_style import Sprite, circle, light, path, poly, rect, shade

NAVY = "#1d2430"
NAVY_2 = "#2b3546"
CARD = "#243042"
GOLD = "#f2c14e"
GOLD_DARK = "#8a5a12"
BLUE = "#3b6ea5"
GREEN = "#4d8b5a"
GREY = "#3a3f46"
RED = "#d63a2c"
WHITE = "#ffffff"
DIM = "#4a5568"
STAGE = "#56657c"
LOCK = "#9aa3b2"         # the padlock: it must read through the dimming of a locked button        # behind the guns and faces: light enough for dark steel to read


def sprite(w, h):
    """A UI sprite w x h sprite pixels with the pivot in the middle."""
    return Sprite(-w / 2, w / 2, -h / 2, h / 2, raster_scale=3)


def plate(w, h, fill, r, band=True):
    """A rounded plate with the outline and a soft light band along its top."""
    shapes = [rect(-w / 2 + 2, -h / 2 + 2, w - 4, h - 4, fill, r=r)]
    if band:
        shapes.append(rect(-w / 2 + 10, h / 2 - 10 - h * 0.22, w - 20, h * 0.22, light(fill, 0.3), r=h * 0.11,
                           outline=False))
    shapes.append(rect(-w / 2 + 6, -h / 2 + 5, w - 12, h * 0.16, shade(fill, 0.3), r=h * 0.08, outline=False))
    return shapes


def check(cx, cy, s, fill=WHITE):
    """A check mark s wide, centred on (cx, cy)."""
    pts = [(-0.5, 0.05), (-0.3, 0.25), (-0.12, 0.05), (0.32, 0.5), (0.5, 0.3), (-0.12, -0.35)]
    return poly([(cx + x * s, cy + y * s) for x, y in pts], fill)


def coin(cx, cy, r):
    return [circle(cx, cy, r, GOLD), circle(cx, cy, r * 0.62, "none", extra=f' stroke-opacity="0.35"'),
            rect(cx - r * 0.14, cy - r * 0.45, r * 0.28, r * 0.9, GOLD_DARK, r=r * 0.1, outline=False)]


def speaker(cx, cy, s, fill=WHITE, waves=True):
    shapes = [poly([(cx - 0.45 * s, cy - 0.18 * s), (cx - 0.2 * s, cy - 0.18 * s), (cx + 0.08 * s, cy - 0.42 * s),
                    (cx + 0.08 * s, cy + 0.42 * s), (cx - 0.2 * s, cy + 0.18 * s), (cx - 0.45 * s, cy + 0.18 * s)], fill)]
    if waves:
        for k, rr in enumerate((0.22, 0.4)):
            a = cx + 0.12 * s
            shapes.append(path(f"M{a + rr * s * 0.5:.1f} {cy + rr * s:.1f} Q{a + rr * s * 1.3:.1f} {cy:.1f} "
                               f"{a + rr * s * 0.5:.1f} {cy - rr * s:.1f}", "none", outline=False,
                               extra=f' stroke-width="{4 + k}" stroke="{fill}" stroke-linecap="round"'))
    return shapes


def write_all():
    out = []

    # ---- buttons ----
    out.append(sprite(320, 85).add(*plate(320, 85, GOLD, 24)).write("Menu/Button_Gold"))
    out.append(sprite(320, 80).add(*plate(320, 80, BLUE, 22)).write("Menu/Button_Blue"))
    out.append(sprite(80, 80).add(circle(0, 0, 37, NAVY_2), circle(0, 0, 30, "none", outline=False,
                                                                   extra=f' stroke="{GOLD}" stroke-width="3"'))
               .write("Menu/Button_Round"))
    out.append(sprite(40, 40).add(*speaker(-2, 0, 36)).write("Menu/Icon_Sound"))
    out.append(sprite(40, 40).add(poly([(-16, 0), (2, 16), (2, 6), (16, 6), (16, -6), (2, -6), (2, -16)], WHITE))
               .write("Menu/Icon_Back"))
    out.append(sprite(40, 40).add(
        poly([(-14, -9), (-9, -14), (0, -5), (9, -14), (14, -9), (5, 0), (14, 9), (9, 14), (0, 5), (-9, 14), (-14, 9),
              (-5, 0)], WHITE)).write("Menu/Icon_Close"))

    # ---- level select ----
    out.append(sprite(130, 130).add(*plate(130, 130, BLUE, 26),
                                    circle(0, 30, 14, "none", outline=False,
                                           extra=f' stroke="{light(BLUE, 0.55)}" stroke-width="4"'),
                                    rect(-2, 10, 4, 40, light(BLUE, 0.55), outline=False),
                                    rect(-20, 28, 40, 4, light(BLUE, 0.55), outline=False))
               .write("Menu/Level_Open"))
    out.append(sprite(130, 130).add(*plate(130, 130, GREY, 26, band=False),
                                    path("M-16 22 L-16 34 Q-16 52 0 52 Q16 52 16 34 L16 22", "none", outline=False,
                                         extra=f' stroke="{LOCK}" stroke-width="7"'),
                                    rect(-24, -2, 48, 30, LOCK, r=6),
                                    circle(0, 14, 5, GREY, outline=False))
               .write("Menu/Level_Lock"))
    out.append(sprite(44, 44).add(circle(0, 0, 20, GREEN), check(0, 0, 24)).write("Menu/Level_Check"))
    out.append(sprite(40, 16).add(rect(-18, -6, 36, 12, GOLD, r=6)).write("Menu/Page_Open"))
    out.append(sprite(40, 16).add(rect(-8, -5, 16, 10, DIM, r=5)).write("Menu/Page_Closed"))

    # ---- shops ----
    card = sprite(450, 620)
    card.add(rect(-223, -308, 446, 616, CARD, r=34),
             rect(-205, 30, 410, 260, STAGE, r=24, outline=False),
             rect(-205, -290, 410, 300, shade(CARD, 0.25), r=24, outline=False))
    out.append(card.write("Menu/Card"))
    # The gun's card: a low stage for a picture twice as wide as it is tall, room for the figures.
    card = sprite(450, 620)
    card.add(rect(-223, -308, 446, 616, CARD, r=34),
             rect(-205, 90, 410, 200, STAGE, r=24, outline=False),
             rect(-205, -290, 410, 370, shade(CARD, 0.25), r=24, outline=False))
    out.append(card.write("Menu/Card_Wide"))
    out.append(sprite(450, 620).add(rect(-219, -304, 438, 608, "none", r=32, outline=False,
                                         extra=f' stroke="{GOLD}" stroke-width="9"'))
               .write("Menu/Card_Line"))
    # The row's button faces: the sign at the left end, the rest of the plate kept clear for
    # the word the shop writes on it (BUY and the price, EQUIP, EQUIPPED).
    out.append(sprite(300, 75).add(*plate(300, 75, GREEN, 22), *coin(-112, 0, 20)).write("Menu/Shop_Buy"))
    out.append(sprite(300, 75).add(*plate(300, 75, BLUE, 22),
                                   circle(-112, 0, 16, "none", outline=False, extra=f' stroke="{WHITE}" stroke-width="6"'))
               .write("Menu/Shop_Select"))
    out.append(sprite(300, 75).add(*plate(300, 75, GOLD, 22), check(-112, 0, 38, WHITE)).write("Menu/Shop_Selected"))

    # Stat icons: health, damage, magazine, shots per burst, pellets.
    out.append(sprite(36, 36).add(path("M0 -14 L-15 1 Q-20 8 -15 13 Q-8 19 0 10 Q8 19 15 13 Q20 8 15 1 Z", RED))
               .write("Menu/Icon_Health"))
    star = [(0, 16), (5, 6), (16, 6), (8, -2), (11, -14), (0, -7), (-11, -14), (-8, -2), (-16, 6), (-5, 6)]
    out.append(sprite(36, 36).add(poly(star, "#f08a24")).write("Menu/Icon_Damage"))
    out.append(sprite(36, 36).add(path("M-8 16 L8 16 L10 -4 Q10 -16 -2 -16 L-8 -16 Z", "#8a8f99"),
                                  rect(-6, 6, 12, 4, DIM, outline=False))
               .write("Menu/Icon_Magazine"))
    bullets = sprite(36, 36)
    for x in (-11, 0, 11):
        bullets.add(path(f"M{x - 4} -15 L{x + 4} -15 L{x + 4} 6 Q{x} 16 {x - 4} 6 Z", GOLD))
    out.append(bullets.write("Menu/Icon_Bullets"))
    # Pellets: one shot opening into a fan of shot.
    pellets = sprite(36, 36)
    pellets.add(rect(-4, -16, 8, 9, "#8a8f99", r=2))
    for x, y in ((-11, 9), (0, 12), (11, 9), (-5, 0), (6, 1)):
        pellets.add(circle(x, y, 4.2, GOLD))
    out.append(pellets.write("Menu/Icon_Pellets"))

    # ---- sound settings ----
    out.append(sprite(450, 380).add(rect(-223, -188, 446, 376, CARD, r=34),
                                    rect(-205, 110, 410, 60, NAVY, r=18, outline=False))
               .write("Menu/Panel"))
    out.append(sprite(36, 36).add(rect(2, -2, 5, 18, WHITE, outline=False), circle(-2, -10, 8, WHITE, outline=False),
                                  poly([(7, 16), (16, 10), (16, 4), (7, 9)], WHITE, outline=False))
               .write("Menu/Icon_Music"))
    out.append(sprite(36, 36).add(*speaker(-2, 0, 32)).write("Menu/Icon_Sfx"))
    out.append(sprite(300, 24).add(rect(-148, -10, 296, 20, NAVY, r=10)).write("Menu/Slider_Track"))
    out.append(sprite(300, 24).add(rect(-148, -10, 296, 20, GOLD, r=10, outline=False),
                                   rect(-140, 1, 280, 5, light(GOLD, 0.35), r=2.5, outline=False))
               .write("Menu/Slider_Fill"))
    out.append(sprite(40, 40).add(circle(0, 0, 17, WHITE), circle(0, 0, 7, GOLD, outline=False)).write("Menu/Slider_Handle"))

    # ---- home ----
    frame = sprite(430, 215)
    frame.add(rect(-213, -105, 426, 210, STAGE, r=28),
              rect(-190, -88, 380, 18, shade(STAGE, 0.3), r=9, outline=False),
              path("M-150 -70 L150 -70 L90 95 L-90 95 Z", light(STAGE, 0.22), outline=False))
    out.append(frame.write("Menu/Weapon_Frame"))

    # ---- backdrop ----
    # The menu's ground, drawn by the camera (10.8 x 19.2 units, its whole 9:16 view), so the
    # bars beside it on other screen shapes stay black like the game scene's.
    backdrop = Sprite(-54, 54, -96, 96, raster_scale=1, ppu=10)
    backdrop.add(rect(-54, -96, 108, 192, NAVY, outline=False))
    out.append(backdrop.write("Menu/Backdrop"))
    return out


if __name__ == "__main__":
    for p in write_all():
        print(p)
