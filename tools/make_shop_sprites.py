#!/usr/bin/env python3
"""Writes the shop pictures in Assets/Sprites/Shop: one icon per character, and for each
weapon its side view for the shop row and the upright sprite held in the gunman's hand.
Plain SVG, so the files stay small and diffable. The SVGs are committed; run this only
to change them."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Sprites", "Shop")

# name, background, skin, outfit, headgear
CHARACTERS = [
    ("Rookie", "#3b6ea5", "#f0c8a0", "#4f6b3a", "cap"),
    ("Scout", "#4d8b5a", "#c99a6e", "#6b5a3a", "bandana"),
    ("Heavy", "#8a5a3b", "#e2b48c", "#3f4a55", "helmet"),
    ("Elite", "#5b3b8a", "#a8744f", "#1f1f24", "beret"),
]

HEADGEAR = {
    "cap": '<path d="M86 96 Q128 52 170 96 Z" fill="{o}"/><rect x="150" y="88" width="40" height="10" rx="4" fill="{o}"/>',
    "bandana": '<rect x="84" y="86" width="88" height="18" rx="6" fill="#b03a2e"/><path d="M170 92 l22 -8 l-6 20 Z" fill="#b03a2e"/>',
    "helmet": '<path d="M80 110 Q80 50 128 50 Q176 50 176 110 Z" fill="{o}"/><rect x="76" y="104" width="104" height="10" rx="4" fill="#2b333b"/>',
    "beret": '<ellipse cx="120" cy="84" rx="50" ry="18" fill="#7a1f2b"/><rect x="98" y="122" width="60" height="12" rx="5" fill="#111"/>',
}


def character_svg(bg, skin, outfit, gear):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="36" fill="{bg}"/>
  <path d="M48 248 Q48 176 128 176 Q208 176 208 248 Z" fill="{outfit}"/>
  <rect x="112" y="150" width="32" height="32" fill="{skin}"/>
  <circle cx="128" cy="118" r="44" fill="{skin}"/>
  {HEADGEAR[gear].format(o=outfit)}
</svg>
"""


# name, colour, barrel length, body length, magazine (x offset, height), stock, scope
WEAPONS = [
    ("Pistol", "#3a3f46", 70, 90, (150, 60), False, False),
    ("SMG", "#2f3a33", 110, 130, (180, 80), False, False),
    ("Shotgun", "#5a3e2b", 190, 140, None, True, False),
    ("Assault_Rifle", "#3b3b2f", 150, 170, (200, 80), True, False),
    ("Sniper", "#2e3540", 190, 170, (210, 50), True, True),
    ("Machine_Gun", "#2a2a2a", 170, 200, (210, 100), True, False),
]


def weapon_side_svg(colour, barrel, body, mag, stock, scope):
    # Side view for the shop row, muzzle to the right, 512 x 256.
    x0 = 40 if stock else 120
    parts = []
    if stock:
        parts.append(f'<path d="M{x0} 112 L{x0 + 80} 104 L{x0 + 80} 146 L{x0} 170 Z" fill="{colour}"/>')
    bx = x0 + (80 if stock else 0)
    parts.append(f'<rect x="{bx}" y="96" width="{body}" height="46" rx="8" fill="{colour}"/>')
    parts.append(f'<rect x="{bx + body}" y="106" width="{barrel}" height="14" rx="4" fill="#555b63"/>')
    parts.append(f'<path d="M{bx + 20} 140 L{bx + 56} 140 L{bx + 46} 200 L{bx + 14} 200 Z" fill="{colour}"/>')
    if mag:
        mx, mh = mag
        parts.append(f'<rect x="{bx + mx - 90}" y="140" width="26" height="{mh}" rx="4" fill="#555b63"/>')
    if scope:
        parts.append(f'<rect x="{bx + 40}" y="72" width="100" height="18" rx="9" fill="#1b2026"/>')
        parts.append(f'<rect x="{bx + 80}" y="88" width="12" height="10" fill="#1b2026"/>')
    body_svg = "\n  ".join(parts)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="512" height="256" viewBox="0 0 512 256">
  {body_svg}
</svg>
"""


def weapon_held_svg(colour, barrel, body):
    # Upright sprite for the gunman's hand: the muzzle points up (+y), 64 wide.
    total = (barrel + body) // 2 + 24
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="64" height="{total}" viewBox="0 0 64 {total}">
  <rect x="26" y="0" width="12" height="{barrel // 2 + 4}" rx="3" fill="#555b63"/>
  <rect x="16" y="{barrel // 2}" width="32" height="{body // 2}" rx="6" fill="{colour}"/>
  <rect x="22" y="{total - 28}" width="20" height="28" rx="4" fill="{colour}"/>
</svg>
"""


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, bg, skin, outfit, gear in CHARACTERS:
        with open(os.path.join(ROOT, f"Character_{name}.svg"), "w") as f:
            f.write(character_svg(bg, skin, outfit, gear))
    for name, colour, barrel, body, mag, stock, scope in WEAPONS:
        with open(os.path.join(ROOT, f"Weapon_{name}.svg"), "w") as f:
            f.write(weapon_side_svg(colour, barrel, body, mag, stock, scope))
        with open(os.path.join(ROOT, f"Gun_{name}.svg"), "w") as f:
            f.write(weapon_held_svg(colour, barrel, body))
    print("wrote", len(os.listdir(ROOT)), "files to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
