#!/usr/bin/env python3
"""Writes the level templates from one table, tools/levels.json.

    python3 tools/make_level_templates.py

Outputs (committed, like the art): Assets/Templates/Levels/<name>.template.json for every level
of the table. The game scene's LevelLoader lists them by level id.

A level is made of:
    Background      the theme's picture (Sprites/Backgrounds/<theme>.svg)
    LevelSettings   Level_Gold_Reward (the clear's pay) and Level_Attack_Manager (attackers at once)
    ObjectPool      bullets, flashes, hits and deaths, sized for the number of enemies
    Routes          one object per gunman route, its points P01.. from cover to shooting position
    Cover           the gunman's covers (drawn only) and the field's props (they stop bullets)
    Paths           the enemies' waypoints
    Enemies         one Enemy_<kind> instance per post, with its paths
    Squad, Glass    squad members and glass panes, when their templates exist
    Player          the gunman, on his first route's cover, with his routes

Squad members and glass panes come from templates made elsewhere
(Templates/Characters/Squad_Member.template.json, Templates/Props/Glass_Pane.template.json).
While one is missing, the levels are written without it and a note says so; run the script again
once it exists.
"""
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")
TABLE = os.path.join(ROOT, "tools", "levels.json")

PLAYER = "Templates/Characters/Player.template.json"
ENEMY = "Templates/Characters/Enemy_{kind}.template.json"
SQUAD = "Templates/Characters/Squad_Member.template.json"
GLASS = "Templates/Props/Glass_Pane.template.json"
BACKGROUND = "Sprites/Backgrounds/{theme}.svg"
PROP = "Sprites/Props/{prop}.svg"

# Sorting orders, back to front: enemies wait behind the cover, the gunman stands before his.
COVER_ORDER = 200

# Pool sizes: the gunman's bullets cover a machine gun's long burst in flight; enemy bullets and
# effects grow with the number of enemies; squad members fire their own bullets.
def pools(enemies, squad_members=0):
    squad = [{"tag": "Bullet_Squad", "prefab": "Templates/Bullets/Bullet_Squad.template.json",
              "size": 8 * squad_members}] if squad_members else []
    return squad + [
        {"tag": "Bullet_Player", "prefab": "Templates/Bullets/Bullet_Player.template.json", "size": 30},
        {"tag": "Bullet_Enemy", "prefab": "Templates/Bullets/Bullet_Enemy.template.json", "size": 6 + 4 * enemies},
        {"tag": "Muzzle_Flash", "prefab": "Templates/Effects/Muzzle_Flash.template.json", "size": 4 + enemies},
        {"tag": "Hit_Human", "prefab": "Templates/Effects/Hit_Effect.template.json", "size": 8},
        {"tag": "Hit_Object", "prefab": "Templates/Effects/Hit_Effect.template.json", "size": 8},
        {"tag": "Death_Effect", "prefab": "Templates/Effects/Death_Effect.template.json", "size": 2 + enemies // 2},
    ]


class TableError(Exception):
    pass


def asset_exists(path):
    return os.path.isfile(os.path.join(ASSETS, path))


def prop_size(prop):
    """The prop's picture in world units (100 pixels a unit), less its outline's margin."""
    path = PROP.format(prop=prop)
    if not asset_exists(path):
        raise TableError(f"no prop picture {path}")
    with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
        head = f.read(400)
    m = re.search(r'width="([\d.]+)" height="([\d.]+)"', head)
    if not m:
        raise TableError(f"{path}: no width and height")
    return (float(m.group(1)) - 6) / 100, (float(m.group(2)) - 6) / 100


def r2(v):
    return [round(float(v[0]), 3), round(float(v[1]), 3)]


def prop_object(name, prop, at, solid):
    """A cover prop standing on its foot at `at`. Solid ones stop bullets and the laser."""
    w, h = prop_size(prop)
    o = {"name": name}
    if solid:
        o["tag"] = "HitBox"
        o["layer"] = "HitBox"
    o["position"] = r2(at)
    o["components"] = [{"type": "SpriteRenderer", "sprite": PROP.format(prop=prop), "sortingOrder": COVER_ORDER}]
    if solid:
        o["components"].append({"type": "BoxCollider2D", "size": [round(w, 3), round(h, 3)],
                                "offset": [0, round(h / 2, 3)]})
    return o


def transform_ref(ident):
    return {"ref": ident, "component": "Transform"}


def build_level(level, layouts, notes):
    name = level["name"]
    where = f"level {level.get('id')} ({name})"
    layout_name = level.get("layout")
    if layout_name not in layouts:
        raise TableError(f"{where}: unknown layout {layout_name!r}")
    layout = layouts[layout_name]
    theme = level["theme"]
    if not asset_exists(BACKGROUND.format(theme=theme)):
        raise TableError(f"{where}: no background {BACKGROUND.format(theme=theme)}")
    low, high = level["attackers"]
    if not 1 <= low <= high:
        raise TableError(f"{where}: attackers {level['attackers']} is not a range 1 <= min <= max")
    routes = layout["routes"]
    if len(routes) < 2:
        raise TableError(f"{where}: the gunman needs two routes or more")

    children = []
    children.append({"name": "Background", "position": [0, 0], "components": [
        {"type": "SpriteRenderer", "sprite": BACKGROUND.format(theme=theme), "sortingLayerName": "Background"}]})
    children.append({"name": "LevelSettings", "components": [
        {"type": "Level_Gold_Reward", "rewardGold": int(level["reward"])},
        {"type": "Level_Attack_Manager", "minConcurrent": low, "maxConcurrent": high}]})
    pool = {"name": "ObjectPool", "components": [{"type": "ObjectPool", "pools": pools(len(level["enemies"]))}]}
    children.append(pool)

    # The gunman's routes: each point a child, walked in name order.
    route_objects = []
    for i, route in enumerate(routes):
        if len(route["points"]) < 2:
            raise TableError(f"{where}: route {route['name']} needs a cover point and a shooting position")
        route_objects.append({"name": f"Route_{route['name']}", "id": f"route{i}", "children": [
            {"name": f"P{k + 1:02d}", "position": r2(p)} for k, p in enumerate(route["points"])]})
    children.append({"name": "Routes", "children": route_objects})

    # Cover: the gunman's own (drawn only: he rises over it to shoot) and the field's props.
    covers = [prop_object(f"PlayerCover_{i + 1}_{c['prop']}", c["prop"], c["at"], solid=False)
              for i, c in enumerate(layout["playerCover"])]
    field = sorted(enumerate(layout["cover"]), key=lambda e: -e[1]["at"][1])
    covers += [prop_object(f"Cover_{i + 1}_{c['prop']}", c["prop"], c["at"], solid=True) for i, c in field]

    # Enemies, one per post; their waypoints under Paths.
    posts = layout["posts"]
    used = set()
    waypoints, enemies = [], []
    for i, e in enumerate(level["enemies"]):
        post_name, kind = e["post"], e["kind"]
        if post_name not in posts:
            raise TableError(f"{where}: unknown post {post_name!r} in layout {layout_name}")
        if post_name in used:
            raise TableError(f"{where}: two enemies wait at post {post_name!r}")
        used.add(post_name)
        if not asset_exists(ENEMY.format(kind=kind)):
            raise TableError(f"{where}: no enemy template {ENEMY.format(kind=kind)}")
        post = posts[post_name]
        if not post["paths"]:
            raise TableError(f"{where}: post {post_name!r} has no path")
        path_sets = []
        for path_name, points in post["paths"].items():
            refs = []
            for k, p in enumerate(points):
                ident = f"e{i + 1}_{path_name.lower()}_{k + 1}"
                waypoints.append({"name": f"E{i + 1}_{path_name}_P{k + 1:02d}", "id": ident, "position": r2(p)})
                refs.append(transform_ref(ident))
            path_sets.append({"pathName": path_name, "points": refs})
        enemies.append({"template": ENEMY.format(kind=kind), "name": f"Enemy_{i + 1}_{kind}",
                        "position": r2(post["at"]), "set": {"Enemy": {"pathSets": path_sets}}})

    # Squad members and glass, when their templates exist.
    squad, glass = [], []
    wanted_squad, wanted_glass = int(level.get("squad", 0)), int(level.get("glass", 0))
    if wanted_squad > len(layout.get("squadPosts", [])):
        raise TableError(f"{where}: {wanted_squad} squad members, layout {layout_name} has fewer posts")
    if wanted_glass > len(layout.get("glassPanes", [])):
        raise TableError(f"{where}: {wanted_glass} glass panes, layout {layout_name} has fewer spots")
    if wanted_squad and not asset_exists(SQUAD):
        notes.append(f"{name}: {wanted_squad} squad member(s) left out, {SQUAD} does not exist yet")
    elif wanted_squad:
        for i, post in enumerate(layout["squadPosts"][:wanted_squad]):
            member = {"template": SQUAD, "name": f"Squad_{i + 1}", "position": r2(post["at"])}
            if post.get("set"):
                member["set"] = post["set"]
            squad.append(member)
            if post.get("cover"):
                cover_at = [post["at"][0], post["at"][1] + 0.6]
                covers.append(prop_object(f"SquadCover_{i + 1}_{post['cover']}", post["cover"], cover_at, solid=False))
    if wanted_glass and not asset_exists(GLASS):
        notes.append(f"{name}: {wanted_glass} glass pane(s) left out, {GLASS} does not exist yet")
    elif wanted_glass:
        glass = [{"template": GLASS, "name": f"Glass_{i + 1}", "position": r2(at)}
                 for i, at in enumerate(layout["glassPanes"][:wanted_glass])]

    children.append({"name": "Cover", "children": covers})
    children.append({"name": "Paths", "children": waypoints})
    children.append({"name": "Enemies", "children": enemies})
    if squad:
        children.append({"name": "Squad", "children": squad})
        pool["components"][0]["pools"] = pools(len(level["enemies"]), len(squad))
    if glass:
        children.append({"name": "Glass", "children": glass})

    # The gunman waits at the cover of his first route.
    children.append({"template": PLAYER, "name": "Player", "position": r2(routes[0]["points"][0]), "set": {
        "Player": {"routes": [{"name": r["name"], "root": transform_ref(f"route{i}")} for i, r in enumerate(routes)]}}})

    return {"name": name, "children": children}


def compact(value, indent=0):
    """JSON with short lists and small objects on one line, like the hand-written content."""
    one_line = json.dumps(value, ensure_ascii=False)
    if len(one_line) + indent <= 100 and not (isinstance(value, dict) and ("children" in value or "components" in value)):
        return one_line
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f'{pad}{json.dumps(k, ensure_ascii=False)}: {compact(v, indent + 2)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        items = [pad + compact(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return one_line


def main():
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    levels = table["levels"]
    ids = [lv["id"] for lv in levels]
    if ids != list(range(len(levels))):
        print(f"{TABLE}: level ids must run 0, 1, 2, ... in order; they are {ids}", file=sys.stderr)
        return 1
    notes = []
    try:
        built = [(lv["name"], build_level(lv, table["layouts"], notes)) for lv in levels]
    except (TableError, KeyError, TypeError, ValueError) as e:
        print(f"{TABLE}: {e}", file=sys.stderr)
        return 1
    out_dir = os.path.join(ASSETS, "Templates", "Levels")
    for name, level in built:
        with open(os.path.join(out_dir, f"{name}.template.json"), "w", encoding="utf-8") as f:
            f.write(compact(level) + "\n")
    for note in notes:
        print("note:", note)
    print(f"wrote {len(built)} levels: " + ", ".join(name for name, _ in built))
    return 0


if __name__ == "__main__":
    sys.exit(main())
