#!/usr/bin/env python3
"""Writes the character parts in Assets/Sprites/Characters/<Name>/: for every character the eight
parts an animator moves (body, head, arm0_L, arm1_L, hand_L, arm0_R, arm1_R, hand_R), each with an
all-white twin for the hit flash (<part>_White.svg), and the sidecars that put each pivot where the
part turns. The gunman's six looks follow their shop pictures (tools/make_shop_sprites.py).

Run with --rig to print the poses (docs/art.md holds them), with --catalogue to print the part
sprites and hit flash pairs of each catalogue character.
The SVGs are committed; run this only to change them."""
import math
import sys

from art_style import (Sprite, capsule, circle, ellipse, light, path, poly, rect, shade, n)

# The rig, in sprite pixels (100 = one world unit). Everything below is drawn around these.
HIP_Y = 85          # Player_Body's pivot above the feet when standing
SHOULDER = (24, 42)  # arm0 pivots in Player_Body (left one at -x)
NECK_Y = 50          # Player_Head's pivot in Player_Body
UPPER = 28           # shoulder to elbow: Arm1 sits at (0, UPPER) in Arm0
FORE = 25            # elbow to wrist: Hand sits at (0, FORE) in Arm1
GRIP = 6             # wrist to the middle of the fist: Gun_0 sits at (0, GRIP) in Hand
UPPER_R, FORE_R, FIST_R = 7, 6, 7.5

BOOT = "#2b2622"
BRASS = "#c9a13b"
BELT = "#3a2f25"
GLOVE = "#2a2b30"

# name, accent (the shop picture's background), skin, outfit, headgear, hair, gloves
GUNMEN = [
    ("Rookie", "#3b6ea5", "#f0c8a0", "#4f6b3a", "cap", "#5a3a22", False),
    ("Scout", "#4d8b5a", "#c99a6e", "#6b5a3a", "bandana", "#2a1d14", False),
    ("Heavy", "#8a5a3b", "#e2b48c", "#3f4a55", "helmet", "#7a5432", True),
    ("Elite", "#5b3b8a", "#a8744f", "#33333c", "beret", "#17120e", True),
    ("Veteran", "#7a6a2e", "#d9a57a", "#5d5a3c", "boonie", "#8c8c88", True),
    ("Marshal", "#2e6f73", "#8a5a3c", "#34495c", "peaked", "#1f1610", True),
]


# Squad members fight beside the gunman and are seen from behind like him, in clear friendly
# blue with a bright cyan band. name, accent, skin, outfit, headgear, hair, gloves
SQUAD = [
    ("Squad", "#7fd3ff", "#d8a67c", "#2f6fb3", "helmet", "#3a2616", False),
]

# Enemies face the gunman, so they are seen from the front; every one wears the hostile red.
ENEMY_RED = "#d63a2c"
# name, skin, shirt, trousers, gloves (None: bare hands), kit
ENEMIES = [
    ("Rifleman", "#e0b08a", "#b39a68", "#6e5e40", None, "cap"),
    ("Heavy", "#b98560", "#4d5340", "#3a3e33", "#2a2b30", "armour"),
    ("Marksman", "#8d5a3c", "#5b3a3a", "#3e2a2a", "#2a2b30", "hood"),
]


# The gunman is seen from behind: his back is to the camera and he aims up the screen.

def legs_part(trousers, wide=0):
    """Both legs from the hips (the pivot) down to the boots, drawn upright. The rig keeps this
    part upright whatever the upper body does, so a seat under the belt fills the hips as the
    torso turns above it; crouched, the animator squashes it so the boots stay on the ground."""
    s = Sprite(-32 - wide, 32 + wide, -HIP_Y - 6, 10, rim=True)
    s.add(rect(-24 - wide, -20, 48 + 2 * wide, 26, trousers, r=9))
    for side in (-1, 1):
        x0 = 4 if side > 0 else -25 - wide
        s.add(rect(x0, -HIP_Y + 12, 21 + wide, HIP_Y - 10, trousers, r=5))
        s.add(rect(x0 - 1, -HIP_Y - 1, 23 + wide, 17, BOOT, r=5))
    return s


def body_back(outfit, accent, gear):
    """The torso, from the belt to the shoulders; the pivot is the hips."""
    s = Sprite(-36, 36, -20, 60, rim=True)
    torso = "M-22 -8 L22 -8 L29 40 Q30 54 16 55 L-16 55 Q-30 54 -29 40 Z"
    s.add(path(torso, outfit))
    # Soft second tone down the right side of the back.
    s.add(path("M6 -6 L21 -6 L27 40 Q28 51 16 52 L8 52 Z", shade(outfit, 0.18), outline=False))
    if gear == "cap":          # a small pack with the shop colour on its flap
        s.add(rect(-15, 6, 30, 34, shade(outfit, 0.3), r=6), rect(-15, 28, 30, 12, accent, r=5))
    elif gear == "bandana":    # a cross strap and a knife sheath
        s.add(poly([(-24, 44), (-16, 48), (24, 0), (16, -4)], "#4a3a26"),
              rect(-20, -4, 8, 20, accent, r=3))
    elif gear == "helmet":     # a plate carrier with two pouches
        s.add(rect(-21, 0, 42, 48, shade(outfit, 0.3), r=7),
              rect(-16, 6, 13, 14, accent, r=3), rect(3, 6, 13, 14, accent, r=3))
    elif gear == "boonie":     # a bedroll across the shoulders, a bandolier of rounds, a canteen
        s.add(poly([(-27, 40), (-19, 46), (24, 0), (16, -6)], "#4a3a26"))
        for t in range(1, 5):
            s.add(circle(-23 + 43 * t / 5, 43 - 46 * t / 5, 2.6, BRASS))
        s.add(rect(-22, 44, 44, 11, accent, r=5.5), rect(-8, 44, 4, 11, shade(accent, 0.35), outline=False),
              rect(4, 44, 4, 11, shade(accent, 0.35), outline=False),
              rect(13, -12, 10, 14, shade(outfit, 0.3), r=4))
    elif gear == "peaked":     # a long coat: its collar in the shop colour, braid, a cross strap
        s.add(rect(-1.5, -6, 3, 38, shade(outfit, 0.35), outline=False),
              poly([(-24, 42), (-16, 46), (22, 0), (14, -4)], "#2a221b"),
              path("M-15 50 Q0 58 15 50 L14 44 Q0 50 -14 44 Z", accent),
              rect(-31, 42, 16, 7, BRASS, r=3), rect(15, 42, 16, 7, BRASS, r=3))
    else:                      # a vest with the shop colour on its trim
        s.add(path("M-20 -4 L20 -4 L24 44 L-24 44 Z", shade(outfit, 0.25)),
              rect(-24, 38, 48, 7, accent, r=3), rect(-3, -4, 6, 48, accent, outline=False))
    s.add(rect(-24, -13, 48, 9, BELT, r=3))
    return s


def head_back(skin, outfit, gear, hair):
    # A brim wider than the head needs a wider picture; the pivot stays at the neck.
    half = 30 if gear == "boonie" else 24
    s = Sprite(-half, half, -5, 51 if gear == "boonie" else 48, rim=True)
    s.add(rect(-8, -3, 16, 14, shade(skin, 0.15), r=3))            # neck
    s.add(ellipse(-16, 22, 4.5, 6, skin), ellipse(16, 22, 4.5, 6, skin))  # ears
    s.add(ellipse(0, 22, 16, 18, skin))
    # Seen from behind the hair covers the head down to the nape.
    s.add(path("M-16 21 Q-16 40 0 40 Q16 40 16 21 Q15 9 7 7 Q0 11 -7 7 Q-15 9 -16 21 Z", hair, outline=False))
    if gear == "cap":
        s.add(path("M-17 24 Q-17 43 0 43 Q17 43 17 24 Z", outfit),
              rect(-6, 22, 12, 5, shade(outfit, 0.35), r=2, outline=False))
    elif gear == "bandana":
        s.add(rect(-17, 25, 34, 9, "#b03a2e", r=3),
              poly([(-2, 28), (-9, 12), (-3, 13)], "#b03a2e"), poly([(2, 28), (8, 13), (3, 12)], "#8e2c23"))
    elif gear == "boonie":     # the bush hat from behind: the crown over a brim wider than the head
        s.add(ellipse(0, 29, 27, 8, outfit),
              path("M-16 30 Q-17 49 0 49 Q17 49 16 30 Z", outfit),
              rect(-17, 29, 34, 5, shade(outfit, 0.35), r=2),
              path("M5 46 Q14 44 14 31 L10 31 Q10 41 5 43 Z", shade(outfit, 0.2), outline=False))
    elif gear == "peaked":     # the officer's cap from behind: its wide crown over the band
        s.add(path("M-17 26 L-22 38 Q-21 46 0 46 Q21 46 22 38 L17 26 Z", outfit),
              rect(-17, 23, 34, 6, shade(outfit, 0.45), r=2),
              path("M8 44 Q19 43 20 38 L16 29 L13 29 L16 38 Q15 41 8 42 Z", light(outfit, 0.12), outline=False))
    elif gear == "helmet":
        s.add(path("M-21 18 Q-22 46 0 46 Q22 46 21 18 Z", outfit),
              rect(-22, 16, 44, 7, "#2b333b", r=3),
              path("M4 42 Q16 40 18 24 L13 24 Q12 36 4 38 Z", shade(outfit, 0.22), outline=False))
    else:
        s.add(rect(-17, 22, 34, 4, "#111111", outline=False),            # sunglasses strap
              ellipse(3, 37, 20, 8, "#7a1f2b"), circle(-13, 35, 3, "#7a1f2b"))
    return s


def arm_segment(length, r, fill, cuff=None):
    """An arm segment drawn up from its joint, which is the pivot."""
    s = Sprite(-r - 3, r + 3, -r - 3, length + r + 3, rim=True)
    s.add(capsule(0, 0, 0, length, r, fill))
    s.add(rect(r * 0.2, -r * 0.3, r * 0.6, length + r * 0.6, shade(fill, 0.18), r=r * 0.3, outline=False))
    if cuff:
        s.add(rect(-r, length - 3, 2 * r, 6, cuff, r=2))
    return s


def hand(fill):
    s = Sprite(-FIST_R - 3, FIST_R + 3, -5, GRIP + FIST_R + 3, rim=True)
    s.add(rect(-4, -2, 8, 8, fill, r=3))                                 # wrist
    s.add(circle(0, GRIP, FIST_R, fill))
    s.add(circle(2.5, GRIP - 1.5, FIST_R * 0.5, shade(fill, 0.15), outline=False))
    return s


def body_front(shirt, kit):
    """The torso seen from the front; the pivot is the hips."""
    s = Sprite(-44, 44, -20, 62, rim=True)
    s.add(path("M-22 -8 L22 -8 L29 40 Q30 54 16 55 L-16 55 Q-30 54 -29 40 Z", shirt))
    s.add(path("M-6 -6 L-21 -6 L-27 40 Q-28 51 -16 52 L-8 52 Z", shade(shirt, 0.18), outline=False))
    if kit == "cap":           # chest rig with a red scarf at the neck
        s.add(rect(-18, 10, 12, 14, shade(shirt, 0.3), r=3), rect(6, 10, 12, 14, shade(shirt, 0.3), r=3),
              path("M-16 56 Q0 44 16 56 L12 40 Q0 34 -12 40 Z", ENEMY_RED))
    elif kit == "armour":      # a heavy plate vest and shoulder guards, red plates
        s.add(path("M-27 -4 L27 -4 L31 48 L-31 48 Z", shade(shirt, 0.25)),
              rect(-20, 8, 40, 30, ENEMY_RED, r=5), rect(-3, 8, 6, 30, shade(ENEMY_RED, 0.3), outline=False),
              ellipse(-34, 46, 11, 9, shade(shirt, 0.1)), ellipse(34, 46, 11, 9, shade(shirt, 0.1)))
    else:                      # a ragged cloak over the shoulders, a red sash
        s.add(path("M-30 50 L-36 -10 L-28 -2 L-24 -14 L-18 -4 L-12 -12 L-8 4 L8 4 L12 -12 L18 -4 L24 -14 "
                   "L28 -2 L36 -10 L30 50 Q0 60 -30 50 Z", shade(shirt, 0.12)),
              path("M-8 4 L8 4 L12 50 L-12 50 Z", shirt, outline=False),
              poly([(-24, 46), (-14, 50), (22, 0), (12, -4)], ENEMY_RED))
    s.add(rect(-24, -13, 48, 9, BELT, r=3))
    return s


def head_front(skin, kit):
    s = Sprite(-25, 25, -5, 50, rim=True)
    s.add(rect(-8, -3, 16, 14, shade(skin, 0.15), r=3))
    if kit == "hood":          # the hood frames the face from behind
        s.add(path("M-23 8 Q-26 46 0 48 Q26 46 23 8 Q12 2 0 2 Q-12 2 -23 8 Z", "#4a2f30"))
    s.add(ellipse(-16, 22, 4.5, 6, skin), ellipse(16, 22, 4.5, 6, skin))
    s.add(ellipse(0, 22, 16, 18, skin))
    s.add(path("M8 8 Q14 14 15 24 Q16 36 6 39 Q14 30 12 18 Z", shade(skin, 0.12), outline=False))
    eye = "#1c1f26"
    if kit == "cap":
        s.add(ellipse(-6, 22, 2.4, 3, eye, outline=False), ellipse(6, 22, 2.4, 3, eye, outline=False),
              poly([(-11, 29), (-2, 26), (-2, 28), (-11, 31)], eye, outline=False),
              poly([(11, 29), (2, 26), (2, 28), (11, 31)], eye, outline=False),
              rect(-5, 11, 10, 2.5, shade(skin, 0.45), r=1, outline=False),
              path("M-17 28 Q-17 42 0 42 Q17 42 17 28 Z", "#6e5e40"),
              rect(-18, 27, 36, 5, ENEMY_RED, r=2),
              rect(-14, 24, 28, 6, shade("#6e5e40", 0.3), r=3))          # the brim, towards us
    elif kit == "armour":
        s.add(path("M-21 14 Q-23 46 0 46 Q23 46 21 14 Z", "#4d5340"),
              rect(-17, 17, 34, 11, ENEMY_RED, r=5),                          # the visor
              rect(-13, 21, 12, 3, light(ENEMY_RED, 0.4), r=1.5, outline=False),
              rect(-5, 9, 10, 2.5, shade(skin, 0.45), r=1, outline=False))
    else:
        s.add(rect(-15, 18, 30, 9, "#1c1f26", r=4),                          # goggles
              circle(-6, 22.5, 3.5, "#ff4a3a", outline=False), circle(6, 22.5, 3.5, "#ff4a3a", outline=False),
              path("M-15 15 L15 15 L12 6 Q0 2 -12 6 Z", "#4a2f30"))          # a face cloth
    return s


def enemy_parts(skin, shirt, trousers, gloves, kit):
    wide = 5 if kit == "armour" else 0
    parts = {"body": body_front(shirt, kit), "legs": legs_part(trousers, wide), "head": head_front(skin, kit)}
    for side in ("L", "R"):
        parts[f"arm0_{side}"] = arm_segment(UPPER, UPPER_R, shirt)
        parts[f"arm1_{side}"] = arm_segment(FORE, FORE_R, shirt if gloves or kit == "hood" else skin,
                                            cuff=shade(shirt, 0.35))
        parts[f"hand_{side}"] = hand(gloves or skin)
    return parts


def write_character(name, parts):
    out = {}
    for part, sprite in parts.items():
        out[part] = sprite.write(f"Characters/{name}/{part}")
        sprite.write(f"Characters/{name}/{part}_White", white=True)
    return out


def gunman_parts(accent, skin, outfit, gear, hair, gloves):
    sleeve = outfit
    hand_fill = GLOVE if gloves else skin
    parts = {
        "body": body_back(outfit, accent, gear),
        "legs": legs_part(shade(outfit, 0.35)),
        "head": head_back(skin, outfit, gear, hair),
    }
    for side in ("L", "R"):
        parts[f"arm0_{side}"] = arm_segment(UPPER, UPPER_R, sleeve)
        parts[f"arm1_{side}"] = arm_segment(FORE, FORE_R, sleeve if gloves else light(sleeve, 0.1),
                                            cuff=shade(sleeve, 0.35))
        parts[f"hand_{side}"] = hand(hand_fill)
    return parts


# --- The rig and its poses -------------------------------------------------------------------

def direction(deg):
    """Where a part drawn along +y points after turning deg degrees (counter-clockwise)."""
    a = math.radians(deg)
    return -math.sin(a), math.cos(a)


def solve_arm(shoulder, grip, gun_deg, elbow_out):
    """Local rotations (arm0, arm1, hand) that put the fist's middle on grip with the hand at gun_deg.
    elbow_out is +1 to bend the elbow to the right of the shoulder-wrist line, -1 to the left."""
    gx, gy = direction(gun_deg)
    wx, wy = grip[0] - gx * GRIP, grip[1] - gy * GRIP
    dx, dy = wx - shoulder[0], wy - shoulder[1]
    d = min(math.hypot(dx, dy), UPPER + FORE - 0.01)
    base = math.degrees(math.atan2(-dx, dy))          # rotation that points a part at the wrist
    bend = math.degrees(math.acos((UPPER ** 2 + d ** 2 - FORE ** 2) / (2 * UPPER * d)))
    a0 = base - elbow_out * bend
    ex, ey = direction(a0)
    ex, ey = shoulder[0] + ex * UPPER, shoulder[1] + ey * UPPER
    a1 = math.degrees(math.atan2(-(wx - ex), wy - ey))
    wrap = lambda a: (a + 180) % 360 - 180
    return wrap(a0), wrap(a1 - a0), wrap(gun_deg - a1)


# Crouched at cover the figure folds: the legs squash to CROUCH_LEGS of their height with the
# boots still on the ground (so the hips come down with them), the torso leans away from the
# camera, which reads as a uniform CROUCH_TORSO scale, and the head sinks between the shoulders.
# Together that is well under 60 % of the standing height.
CROUCH_LEGS = 0.33
CROUCH_TORSO = 0.85

POSES = {
    # Standing at the shooting position: the gun up the screen beside his head, the left hand
    # reaching behind the head to cup the right one. Gun_0 points straight up, so bullets leave
    # along the body's up.
    "standing": {"body_y": HIP_Y, "head_deg": 0, "gun_deg": 0, "head_y": NECK_Y, "legs": 1.0, "torso": 1.0,
                 "grip_R": (25, 78), "grip_L": (19, 72)},
    # Crouched at cover: folded low, the gun held upright at the right shoulder, the elbow down,
    # the left hand out of sight behind the back, the head down.
    "crouched": {"body_y": round(HIP_Y * CROUCH_LEGS), "head_deg": -6, "gun_deg": 0, "head_y": 38,
                 "legs": CROUCH_LEGS, "torso": CROUCH_TORSO, "grip_R": (29, 46), "grip_L": (20, 40)},
}


# An enemy is drawn upright from the front; Enemy_Body is turned 180° in the enemy's object, whose
# up points at its target (down the screen). The gun therefore points down in the drawing
# (gun 180°), which is along the enemy's up. The character's right arm is on the screen's left.
ENEMY_POSES = {
    "standing": {"body_y": HIP_Y, "head_deg": 0, "gun_deg": 180, "head_y": NECK_Y, "legs": 1.0, "torso": 1.0,
                 "grip_R": (-4, 16), "grip_L": (-4, -4)},
    "crouched": {"body_y": round(HIP_Y * CROUCH_LEGS), "head_deg": 0, "gun_deg": 180, "head_y": 38,
                 "legs": CROUCH_LEGS, "torso": CROUCH_TORSO, "grip_R": (-4, 16), "grip_L": (-4, -4)},
}


def legs_scale(pose):
    """The legs' local scale under the torso: the torso's scale undone, the crouch's squash applied."""
    return [round(1 / pose["torso"], 4), round(pose["legs"] / pose["torso"], 4)]


def arm_angles(pose, front):
    """(left arm, right arm) local rotations for a pose; the front view swaps the shoulders."""
    right_shoulder = (-SHOULDER[0] if front else SHOULDER[0], SHOULDER[1])
    left_shoulder = (-right_shoulder[0], SHOULDER[1])
    bend = -1          # elbows bend outwards (the front view mirrors the shoulders and the turn)
    return (solve_arm(left_shoulder, pose["grip_L"], pose["gun_deg"], bend),
            solve_arm(right_shoulder, pose["grip_R"], pose["gun_deg"], -bend))


def rig_text():
    u = lambda v: n(v / 100)
    d = lambda v: f"{v:.1f}"
    lines = []
    for who, poses, front in (("gunman, squad", POSES, False), ("enemy", ENEMY_POSES, True)):
        for pose, p in poses.items():
            l, r = arm_angles(p, front)
            # An enemy's body hangs in its turned object: (0, -y) at 180° puts the hips y above the feet.
            body = f"(0, -{u(p['body_y'])}) rot 180" if front else f"(0, {u(p['body_y'])})"
            lx, ly = legs_scale(p)
            lines.append(f"| {who} {pose} | {body} | {n(p['torso'])} | ({n(lx)}, {n(ly)}) | (0, {u(p['head_y'])}) "
                         f"| {d(p['head_deg'])} | {d(l[0])} | {d(l[1])} "
                         f"| {d(l[2])} | {d(r[0])} | {d(r[1])} | {d(r[2])} | 0 |")
    return "\n".join(lines)


PART_ORDER = ["body", "legs", "head", "arm0_L", "arm1_L", "hand_L", "arm0_R", "arm1_R", "hand_R"]


def catalogue_text():
    """The part fields of each catalogue character (ids in GUNMEN order), hitFlashParts in the
    hierarchy order of the player's renderers: ready to merge into Assets/Data/Main.characters.json."""
    import json
    entries = []
    for i, (name, *_rest) in enumerate(GUNMEN):
        e = {"id": i}
        for part in PART_ORDER:
            e[part] = f"Sprites/Characters/{name}/{part}.svg"
        e["hitFlashParts"] = [{"normalSprite": f"Sprites/Characters/{name}/{part}.svg",
                               "whiteSprite": f"Sprites/Characters/{name}/{part}_White.svg"} for part in PART_ORDER]
        entries.append(e)
    return json.dumps(entries, indent=2)


def main():
    if "--rig" in sys.argv:
        print(rig_text())
        return
    if "--catalogue" in sys.argv:
        print(catalogue_text())
        return
    for name, accent, skin, outfit, gear, hair, gloves in GUNMEN + SQUAD:
        write_character(name, gunman_parts(accent, skin, outfit, gear, hair, gloves))
    for name, skin, shirt, trousers, gloves, kit in ENEMIES:
        write_character(f"Enemy_{name}", enemy_parts(skin, shirt, trousers, gloves, kit))
    print("wrote the character parts to Assets/Sprites/Characters")


if __name__ == "__main__":
    main()
