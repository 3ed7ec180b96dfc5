#!/usr/bin/env python3
"""Writes the enemies' content: the three enemy templates, their animator controller and the
health bar over their heads.

    python3 tools/make_enemies.py

Outputs (committed, like the art):
    Assets/Templates/Characters/Enemy_Rifleman.template.json
    Assets/Templates/Characters/Enemy_Heavy.template.json
    Assets/Templates/Characters/Enemy_Marksman.template.json
    Assets/Data/Enemy.controller.json
    Assets/Templates/UI/Enemy_HealthBar.template.json

The rig (offsets, poses, sorting orders, collider and health bar placement) is the one in
docs/art.md; the kinds differ in health, fire pattern, gun, pace and reward. A level places an
instance and gives it its paths through "set" (pathPoints or pathSets).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_characters import ENEMY_POSES, legs_scale  # noqa: E402  (the one table of poses)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")

# ---- the rig ------------------------------------------------------------------------------

# Local z rotation of each arm part, the same standing and crouched.
POSE = {"Head": 0.0, "Arm0_L": 166.6, "Arm1_L": -45.9, "Hand_L": 59.3,
        "Arm0_R": 172.3, "Arm1_R": 115.8, "Hand_R": -108.0}
# Crouched behind cover the enemy folds as the gunman does: the hips come down with the squashed
# legs (the boots stay on the ground), the torso leans in and the head sinks.
STANDING, CROUCHED = ENEMY_POSES["standing"], ENEMY_POSES["crouched"]
BODY_STANDING = [0, -STANDING["body_y"] / 100]
BODY_CROUCHED = [0, -CROUCHED["body_y"] / 100]
# Sorting offsets of a figure seen from the front, on the enemies' base of 100; the legs go
# under the torso.
ORDER = {"legs": -1, "body": 0, "head": 1, "arm0_L": 2, "arm1_L": 3, "arm0_R": 4, "arm1_R": 5, "gun": 6,
         "hand_L": 7, "hand_R": 8}
# The order every figure and prop of the field shares, so the camera sorts them by where they
# stand (the cover props of tools/make_level_templates.py use the same).
DEPTH_ORDER = 200
GUN_PATH = "Enemy_Body/Enemy_Arm0_R/Enemy_Arm1_R/Enemy_Hand_R/Enemy_Gun"

KINDS = {
    # The line infantry: a steady rifle, two sets of three.
    "Rifleman": {
        "muzzle": 0.60, "scale": 1.0,
        "enemy": {"maxHealth": 100, "moveSpeed": 2.0, "bulletsPerSet": 3, "intervalBetweenBullets": 0.2,
                  "delayBetweenSets": 1.5, "delay_Start_Fire": 0.3, "numberOfSets": 2,
                  "fire_Angle_Min": -5, "fire_Angle_Max": 5, "attackDamage": 5, "goldReward": 10,
                  "standDelayMin": 1.5, "standDelayMax": 3.5, "enemyWeaponType": "Assault_rifle"},
    },
    # Slow and tough, long bursts with a wide spread.
    "Heavy": {
        "muzzle": 0.65, "scale": 1.1,
        "enemy": {"maxHealth": 180, "moveSpeed": 1.3, "bulletsPerSet": 6, "intervalBetweenBullets": 0.12,
                  "delayBetweenSets": 1.2, "delay_Start_Fire": 0.5, "numberOfSets": 3,
                  "fire_Angle_Min": -10, "fire_Angle_Max": 10, "attackDamage": 3, "goldReward": 25,
                  "standDelayMin": 2.5, "standDelayMax": 4.5, "enemyWeaponType": "SMG",
                  "stunDuration": 0.8},
    },
    # Few, precise, hard-hitting shots after a long aim.
    "Marksman": {
        "muzzle": 0.75, "scale": 1.0,
        "enemy": {"maxHealth": 70, "moveSpeed": 2.4, "bulletsPerSet": 1, "intervalBetweenBullets": 0.2,
                  "delayBetweenSets": 2.2, "delay_Start_Fire": 0.9, "numberOfSets": 2,
                  "fire_Angle_Min": -1, "fire_Angle_Max": 1, "attackDamage": 15, "goldReward": 15,
                  "standDelayMin": 2.0, "standDelayMax": 4.0, "enemyWeaponType": "Sniper"},
    },
}


def sprite(kind, part):
    return f"Sprites/Characters/Enemy_{kind}/{part}.svg"


def part(name, kind, file, position, rotation, children=()):
    obj = {"name": name, "layer": "Enemy", "position": position}
    if rotation:
        obj["rotation"] = rotation
    obj["components"] = [{"type": "SpriteRenderer", "sprite": sprite(kind, file),
                          "sortingOrder": 100 + ORDER[file]}]
    if children:
        obj["children"] = list(children)
    return obj


def enemy_template(kind, kind_data):
    gun = {
        "name": "Enemy_Gun", "layer": "Enemy", "position": [0, 0.06],
        "components": [{"type": "SpriteRenderer", "sprite": f"Sprites/Weapons/Enemy_Gun_{kind}.svg",
                        "sortingOrder": 100 + ORDER["gun"]}],
        "children": [{"name": "FirePoint", "position": [0, kind_data["muzzle"]]}],
    }
    arm_l = part("Enemy_Arm0_L", kind, "arm0_L", [0.24, 0.42], POSE["Arm0_L"], [
        part("Enemy_Arm1_L", kind, "arm1_L", [0, 0.28], POSE["Arm1_L"], [
            part("Enemy_Hand_L", kind, "hand_L", [0, 0.25], POSE["Hand_L"])])])
    arm_r = part("Enemy_Arm0_R", kind, "arm0_R", [-0.24, 0.42], POSE["Arm0_R"], [
        part("Enemy_Arm1_R", kind, "arm1_R", [0, 0.28], POSE["Arm1_R"], [
            part("Enemy_Hand_R", kind, "hand_R", [0, 0.25], POSE["Hand_R"], [gun])])])
    legs = part("Enemy_Legs", kind, "legs", [0, 0], 0)
    legs["scale"] = legs_scale(CROUCHED)
    body = part("Enemy_Body", kind, "body", BODY_CROUCHED, 180, [
        legs,
        part("Enemy_Head", kind, "head", [0, CROUCHED["head_y"] / 100], POSE["Head"]),
        arm_l, arm_r,
        {"name": "DiePoint", "position": [0, 0.3]},
    ])
    body["scale"] = [CROUCHED["torso"], CROUCHED["torso"]]
    body["tag"] = "Enemy"
    # Hidden behind cover until the stand-up clip switches the body on.
    body["components"].append({"type": "BoxCollider2D", "size": [0.7, 1.75], "offset": [0, 0.05],
                               "enabled": False})
    # Its hit box, outlined under --gizmos.
    body["components"].append({"type": "Collider_Visualizer"})

    parts = [("Enemy_Body", "body"), ("Enemy_Body/Enemy_Legs", "legs"), ("Enemy_Body/Enemy_Head", "head"),
             ("Enemy_Body/Enemy_Arm0_L", "arm0_L"), ("Enemy_Body/Enemy_Arm0_L/Enemy_Arm1_L", "arm1_L"),
             ("Enemy_Body/Enemy_Arm0_L/Enemy_Arm1_L/Enemy_Hand_L", "hand_L"),
             ("Enemy_Body/Enemy_Arm0_R", "arm0_R"), ("Enemy_Body/Enemy_Arm0_R/Enemy_Arm1_R", "arm1_R"),
             ("Enemy_Body/Enemy_Arm0_R/Enemy_Arm1_R/Enemy_Hand_R", "hand_R")]
    sprite_parts = [{"renderer": {"path": path}, "normalSprite": sprite(kind, file),
                     "whiteSprite": sprite(kind, file + "_White")} for path, file in parts]

    enemy = {"type": "Enemy", "spriteParts": sprite_parts,
             "healthBarPrefab": "Templates/UI/Enemy_HealthBar.template.json",
             "healthBarOffset": [0, 1.2],
             "bulletTag": "Bullet_Enemy", "firePoint": {"path": GUN_PATH + "/FirePoint"},
             "muzzleFlashTag": "Muzzle_Flash", "dieEffectTag": "Death_Effect",
             "effect_Die_Point": {"path": "Enemy_Body/DiePoint"},
             "audioPoint": {"path": "Enemy_Body"}}
    enemy.update(kind_data["enemy"])
    for clip in ("fireSFX_Pistol", "fireSFX_SMG", "fireSFX_Shotgun", "fireSFX_AssaultRifle", "fireSFX_Sniper"):
        enemy[clip] = "Audio/Enemy_Fire.wav"
    enemy["dieSFX"] = "Audio/Enemy_Die.wav"

    root = {"name": f"Enemy_{kind}", "layer": "Enemy", "rotation": 180}
    if kind_data["scale"] != 1.0:
        root["scale"] = [kind_data["scale"], kind_data["scale"]]
    # The root stands at the feet: the whole figure sorts in depth by where it stands, its parts
    # keeping their own order inside it. Legs upright and hips over the feet whichever way the
    # enemy turns to aim.
    rig = {"type": "UprightLegs", "hips": {"path": "Enemy_Body", "component": "Transform"},
           "legs": {"path": "Enemy_Body/Enemy_Legs", "component": "Transform"}}
    root["components"] = [{"type": "SortingGroup", "sortingOrder": DEPTH_ORDER},
                          {"type": "Animator", "controller": "Data/Enemy.controller.json"}, enemy, rig]
    root["children"] = [body]
    return root


# ---- the animator controller ----------------------------------------------------------------

def fold_tracks(poses, length):
    """The torso's lean, the legs' squash and the head's height, from pose to pose."""
    def keys(value):
        values = [value(p) for p in poses]
        return [[0, values[0]]] if length == 0 else [[0, values[0]], [length, values[1]]]
    return [{"path": "Enemy_Body", "property": "scale", "keys": keys(lambda p: [p["torso"], p["torso"]])},
            {"path": "Enemy_Body/Enemy_Legs", "property": "scale", "keys": keys(legs_scale)},
            {"path": "Enemy_Body/Enemy_Head", "property": "position", "keys": keys(lambda p: [0, p["head_y"] / 100])}]


def pose_of(body):
    return STANDING if body == BODY_STANDING else CROUCHED


def pose_tracks(body_from, body_to, length):
    keys = [[0, body_from]] if length == 0 else [[0, body_from], [length, body_to]]
    tracks = [{"path": "Enemy_Body", "property": "position", "keys": keys}]
    tracks += fold_tracks([pose_of(body_from), pose_of(body_to)], length)
    arms = [("Enemy_Body/Enemy_Head", "Head"), ("Enemy_Body/Enemy_Arm0_L", "Arm0_L"),
            ("Enemy_Body/Enemy_Arm0_L/Enemy_Arm1_L", "Arm1_L"),
            ("Enemy_Body/Enemy_Arm0_L/Enemy_Arm1_L/Enemy_Hand_L", "Hand_L"),
            ("Enemy_Body/Enemy_Arm0_R", "Arm0_R"), ("Enemy_Body/Enemy_Arm0_R/Enemy_Arm1_R", "Arm1_R"),
            ("Enemy_Body/Enemy_Arm0_R/Enemy_Arm1_R/Enemy_Hand_R", "Hand_R")]
    for path, name in arms:
        tracks.append({"path": path, "property": "rotation", "keys": [[0, POSE[name]]]})
    tracks.append({"path": "Enemy_Body", "property": "rotation", "keys": [[0, 180]]})
    tracks.append({"path": GUN_PATH, "property": "position", "keys": [[0, [0, 0.06]]]})
    return tracks


def controller():
    def trigger(name):
        return [{"parameter": name, "mode": "Trigger"}]

    return {
        "parameters": [{"name": n, "type": "Trigger"} for n in ("StandUp", "SitDown", "IsFire", "Die")],
        "states": [
            {"name": "Crouch", "clip": {"length": 0, "tracks": pose_tracks(BODY_CROUCHED, None, 0)}},
            # Up from cover; hittable once up.
            {"name": "StandUp", "clip": {"length": 0.2, "tracks": pose_tracks(BODY_CROUCHED, BODY_STANDING, 0.2),
                                         "events": [{"time": 0.2, "method": "EnableBodyCollider"}]}},
            {"name": "Stand", "clip": {"length": 0, "tracks": pose_tracks(BODY_STANDING, None, 0)}},
            # Every shot kicks the gun back.
            {"name": "Fire", "clip": {"length": 0.08, "tracks": pose_tracks(BODY_STANDING, None, 0)[:-1] + [
                {"path": GUN_PATH, "property": "position",
                 "keys": [[0, [0, 0.06]], [0.03, [0, 0.0]], [0.08, [0, 0.06]]]}]}},
            # Down behind cover; out of reach as soon as it starts ducking.
            {"name": "SitDown", "clip": {"length": 0.2, "tracks": pose_tracks(BODY_STANDING, BODY_CROUCHED, 0.2),
                                         "events": [{"time": 0, "method": "DisableBodyCollider"}]}},
            # Falls back and lies there until the enemy is removed.
            # The fall lets the legs go, so the body goes down in one piece.
            {"name": "Die", "clip": {"length": 0.4, "tracks": [
                {"path": "Enemy_Body", "property": "rotation", "keys": [[0, 180], [0.4, 265]]},
                {"path": "Enemy_Body", "property": "position", "keys": [[0, BODY_STANDING], [0.4, [0, -0.3]]]}]
                + fold_tracks([STANDING], 0)
                + [{"path": "", "component": "UprightLegs", "field": "holdUpright", "keys": [[0, False]]}]}},
        ],
        "defaultState": "Crouch",
        "transitions": [
            {"from": "Crouch", "to": "StandUp", "conditions": trigger("StandUp")},
            {"from": "StandUp", "to": "Stand", "exitTime": 1},
            {"from": "Stand", "to": "Fire", "conditions": trigger("IsFire")},
            {"from": "Fire", "to": "Fire", "conditions": trigger("IsFire"), "canTransitionToSelf": True},
            {"from": "Fire", "to": "Stand", "exitTime": 1},
            {"from": "Stand", "to": "SitDown", "conditions": trigger("SitDown")},
            {"from": "Fire", "to": "SitDown", "conditions": trigger("SitDown")},
            {"from": "StandUp", "to": "SitDown", "conditions": trigger("SitDown")},
            {"from": "SitDown", "to": "Crouch", "exitTime": 1},
            {"from": "AnyState", "to": "Die", "conditions": trigger("Die")},
        ],
    }


# ---- the health bar -------------------------------------------------------------------------

def health_bar():
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {
        "name": "Enemy_HealthBar",
        # Shown with the body collider: hidden while the enemy is behind cover.
        "active": False,
        "components": [
            {"type": "RectTransform", "sizeDelta": [1.0, 0.14]},
            {"type": "Canvas", "renderMode": "WorldSpace"},
        ],
        "children": [
            {"name": "Back", "components": [
                dict({"type": "RectTransform"}, **stretch),
                {"type": "Image", "sprite": "Sprites/UI/HealthBar_Back.svg", "raycastTarget": False}]},
            {"name": "Slider", "components": [
                dict({"type": "RectTransform"}, **stretch),
                {"type": "Slider", "interactable": False, "fillRect": {"path": "Fill Area/Fill",
                                                                      "component": "RectTransform"},
                 "minValue": 0, "maxValue": 100, "value": 100}],
             "children": [
                 {"name": "Fill Area", "components": [
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-0.08, -0.08]}],
                  "children": [
                      {"name": "Fill", "components": [
                          dict({"type": "RectTransform"}, **stretch),
                          {"type": "Image", "sprite": "Sprites/UI/HealthBar_Fill.svg", "color": [0, 1, 0, 1],
                           "raycastTarget": False}]}]}]},
        ],
    }


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2, ensure_ascii=False)
        f.write("\n")


def main():
    for kind, kind_data in KINDS.items():
        write(f"Templates/Characters/Enemy_{kind}.template.json", enemy_template(kind, kind_data))
    write("Data/Enemy.controller.json", controller())
    write("Templates/UI/Enemy_HealthBar.template.json", health_bar())


if __name__ == "__main__":
    main()
