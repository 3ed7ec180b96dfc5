#!/usr/bin/env python3
"""Writes the level templates from one table, tools/levels.json.

    python3 tools/make_level_templates.py

Outputs (committed, like the art): Assets/Templates/Levels/<name>.template.json for every level
of the table, and the list of them, by level id, in the LevelLoader of
Assets/Scenes/Game_Scene.scene.json (only that list is rewritten; the rest of the scene stays as
it is), so the table, the templates and the game's level count never disagree.

A level is made of:
    Background      the theme's picture (Sprites/Backgrounds/<theme>.svg)
    LevelSettings   Level_Gold_Reward (the clear's pay) and Level_Attack_Manager (attackers at once)
    ObjectPool      bullets, flashes, hits and deaths, sized for the number of enemies
    Routes          one object per gunman route, its points P01.. from cover to shooting position
    Cover           the gunman's covers (drawn only) and the field's props (they stop bullets)
    Paths           the enemies' waypoints
    Enemies         one Enemy_<kind> instance per post, with its paths; a level's "toughness"
                    scales the kind's maxHealth and attackDamage (veterans of later levels)
    Squad, Glass    squad members and glass panes, when their templates exist
    Player          the gunman, on his first route's cover, with his routes

Every foot (the gunman's route points, the enemies' posts and path points, the squad members)
and the base of every prop and glass pane must stand on the floor of the level's background
(Sprites/Backgrounds/<theme>.floor.json, written by tools/make_levels.py), and an enemy standing
at the end of a path must stay inside the 9:16 picture; a level that breaks either is refused,
naming the level, what stands where, and the theme.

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
FLOOR = "Sprites/Backgrounds/{theme}.floor.json"
PROP = "Sprites/Props/{prop}.svg"
GAME_SCENE = os.path.join(ASSETS, "Scenes", "Game_Scene.scene.json")
LEVEL_TEMPLATE = "Templates/Levels/{name}.template.json"
# The enemy fields a level's toughness may scale.
TOUGHNESS_FIELDS = ("maxHealth", "attackDamage")

# The order every figure and prop of the field shares: the game camera draws them from far to
# near by where they stand (a prop's pivot is its foot), so an enemy waits behind the cover
# nearer than him and the gunman stands before his own.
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


# Lines of sight. An enemy out at the end of a path is open to the gunman's shot when, from at
# least one of his shooting positions, lines from his muzzle to the middle and both sides of the
# standing enemy's body cross no solid cover. (Glass is left out: it breaks.) An enemy with no
# open path can never be shot and the level cannot be won: that is an error. A single hidden
# path only makes the gunman wait for the next attack, and is noted.
MUZZLE_OFF_ROUTE_END = (0.29, 1.36)  # the gun's fire point off the end of a route, as at cover
BODY_STANDING_Y = -0.85        # the standing enemy's body under its root (tools/make_enemies.py)
BODY_SIDE_SHARE = 0.4          # the side lines aim this share of the body's width off its middle


def segment_hits_box(a, b, box):
    """True when the segment a-b passes through the box (x0, y0, x1, y1)."""
    t0, t1 = 0.0, 1.0
    for axis in (0, 1):
        d = b[axis] - a[axis]
        lo, hi = box[axis], box[axis + 2]
        if abs(d) < 1e-9:
            if not lo < a[axis] < hi:
                return False
            continue
        u0, u1 = (lo - a[axis]) / d, (hi - a[axis]) / d
        if u0 > u1:
            u0, u1 = u1, u0
        t0, t1 = max(t0, u0), min(t1, u1)
        if t0 >= t1:
            return False
    return True


def enemy_body(kind):
    """The body collider's (offset, size) of a kind's template."""
    with open(os.path.join(ASSETS, ENEMY.format(kind=kind)), encoding="utf-8") as f:
        template = json.load(f)
    for child in template.get("children", []):
        if child.get("name") == "Enemy_Body":
            for c in child.get("components", []):
                if c.get("type") == "BoxCollider2D":
                    return c.get("offset", [0, 0]), c["size"]
    raise TableError(f"{ENEMY.format(kind=kind)}: no Enemy_Body collider")


def open_to_a_route(stand, kind, muzzles, boxes):
    offset, size = enemy_body(kind)
    centre = (stand[0] + offset[0], stand[1] + BODY_STANDING_Y + offset[1])
    aims = [(centre[0] + k * BODY_SIDE_SHARE * size[0], centre[1]) for k in (0, 1, -1)]
    return any(all(not segment_hits_box(m, aim, box) for aim in aims for box in boxes) for m in muzzles)


# The picture the levels are laid out for: the game camera's view (half height 9.6) on a 9:16
# screen, about the middle of the background. A standing enemy keeps this far inside its edges,
# for his arms, his gun and the health bar over his head.
PICTURE_HALF = (5.4, 9.6)
PICTURE_MARGIN = 0.3
GLASS_WIDTH = 1.2  # the pane's frame (Templates/Props/Glass_Pane.template.json)


def floor_of(theme, cache={}):
    """The background's floor polygon, world units, as its art script wrote it."""
    if theme not in cache:
        path = FLOOR.format(theme=theme)
        if not asset_exists(path):
            raise TableError(f"no floor {path} beside the background (tools/make_levels.py writes it)")
        with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
            cache[theme] = [tuple(p) for p in json.load(f)["floor"]]
    return cache[theme]


def on_floor(floor, p, edge=1e-3):
    """Inside the polygon or on its edge."""
    inside = False
    for (ax, ay), (bx, by) in zip(floor, floor[-1:] + floor[:-1]):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length2)) if length2 else 0.0
        if ((ax + dx * t - p[0]) ** 2 + (ay + dy * t - p[1]) ** 2) ** 0.5 <= edge:
            return True
        if (ay > p[1]) != (by > p[1]) and p[0] < ax + (p[1] - ay) * dx / dy:
            inside = not inside
    return inside


def enemy_scale(kind):
    with open(os.path.join(ASSETS, ENEMY.format(kind=kind)), encoding="utf-8") as f:
        scale = json.load(f).get("scale", [1, 1])
    return abs(scale[0]), abs(scale[1])


def check_staging(where, theme, feet, bases, standing):
    """Refuses a level whose feet or prop bases leave the theme's floor, or whose enemy stands
    up outside the picture. feet: (what, point); bases: (what, at, width); standing: (what, kind, point)."""
    floor = floor_of(theme)
    for what, p in feet:
        if not on_floor(floor, p):
            raise TableError(f"{where}: {what} stands at {r2(p)}, off the floor of the theme {theme}")
    for what, at, width in bases:
        for x in (at[0] - width / 2, at[0] + width / 2):
            if not on_floor(floor, (x, at[1])):
                raise TableError(f"{where}: the base of {what} at {r2(at)} leaves the floor of the theme {theme}")
    for what, kind, p in standing:
        (_, _), size = enemy_body(kind)
        sx, sy = enemy_scale(kind)
        half, height = size[0] * sx / 2, size[1] * sy
        if (p[0] - half < -PICTURE_HALF[0] + PICTURE_MARGIN or p[0] + half > PICTURE_HALF[0] - PICTURE_MARGIN
                or p[1] + height > PICTURE_HALF[1] - PICTURE_MARGIN):
            raise TableError(f"{where}: {what}, standing at {r2(p)}, leaves the picture of the theme {theme}")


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


def enemy_fields(kind, cache={}):
    """The Enemy component's fields of a kind's template, as the kind ships them."""
    if kind not in cache:
        with open(os.path.join(ASSETS, ENEMY.format(kind=kind)), encoding="utf-8") as f:
            template = json.load(f)
        found = [c for c in template.get("components", []) if c.get("type") == "Enemy"]
        if not found:
            raise TableError(f"{ENEMY.format(kind=kind)}: no Enemy component")
        cache[kind] = found[0]
    return cache[kind]


def toughened(kind, toughness, where):
    """The kind's fields scaled by the level's toughness, rounded to whole points."""
    fields = {}
    for field, factor in toughness.items():
        if field not in TOUGHNESS_FIELDS:
            raise TableError(f"{where}: toughness field {field!r} is not one of {', '.join(TOUGHNESS_FIELDS)}")
        if not isinstance(factor, (int, float)) or factor <= 0:
            raise TableError(f"{where}: toughness {field} must be a number above 0, not {factor!r}")
        base = enemy_fields(kind).get(field)
        if not isinstance(base, (int, float)):
            raise TableError(f"{ENEMY.format(kind=kind)}: Enemy has no number {field}")
        fields[field] = max(1, round(base * factor))
    return fields


def transform_ref(ident):
    return {"ref": ident, "component": "Transform"}


def build_level(level, layouts, notes, hidden):
    name = name_of_level = level["name"]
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

    # The field's solid props, as boxes standing on their feet, and where the gunman shoots from.
    boxes = []
    for c in layout["cover"]:
        w, h = prop_size(c["prop"])
        boxes.append((c["at"][0] - w / 2, c["at"][1], c["at"][0] + w / 2, c["at"][1] + h))
    muzzles = [(r["points"][-1][0] + MUZZLE_OFF_ROUTE_END[0], r["points"][-1][1] + MUZZLE_OFF_ROUTE_END[1])
               for r in routes]

    # Enemies, one per post; their waypoints under Paths.
    toughness = level.get("toughness", {})
    if not isinstance(toughness, dict):
        raise TableError(f"{where}: toughness must be an object of factors")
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
        closed = [name for name, points in post["paths"].items()
                  if not open_to_a_route(points[-1], kind, muzzles, boxes)]
        if len(closed) == len(post["paths"]):
            hidden.append(f"{where}: the {kind} at post {post_name!r} comes out only where cover hides him "
                          f"from every route (paths {', '.join(closed)})")
        for path_name in closed:
            notes.append(f"{name_of_level}: the {kind} at post {post_name!r} is hidden on path {path_name}")
        for path_name, points in post["paths"].items():
            refs = []
            for k, p in enumerate(points):
                ident = f"e{i + 1}_{path_name.lower()}_{k + 1}"
                waypoints.append({"name": f"E{i + 1}_{path_name}_P{k + 1:02d}", "id": ident, "position": r2(p)})
                refs.append(transform_ref(ident))
            path_sets.append({"pathName": path_name, "points": refs})
        fields = {"pathSets": path_sets}
        fields.update(toughened(kind, toughness, where))
        enemies.append({"template": ENEMY.format(kind=kind), "name": f"Enemy_{i + 1}_{kind}",
                        "position": r2(post["at"]), "set": {"Enemy": fields}})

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

    # Everything stands on the theme's floor, and every enemy stands up inside the picture.
    feet = [(f"route {r['name']} point {k + 1}", p) for r in routes for k, p in enumerate(r["points"])]
    bases = [(f"the cover {c['prop']}", c["at"], prop_size(c["prop"])[0])
             for c in layout["playerCover"] + layout["cover"]]
    standing = []
    for e in level["enemies"]:
        post = posts[e["post"]]
        feet.append((f"the {e['kind']} at post {e['post']!r}", post["at"]))
        for path_name, points in post["paths"].items():
            feet += [(f"path {path_name} of post {e['post']!r}", p) for p in points]
            standing.append((f"the {e['kind']} of post {e['post']!r} at the end of path {path_name}", e["kind"], points[-1]))
    for i, post in enumerate(layout.get("squadPosts", [])[:wanted_squad] if squad else []):
        feet.append((f"squad member {i + 1}", post["at"]))
        if post.get("cover"):
            bases.append((f"squad member {i + 1}'s cover {post['cover']}", [post["at"][0], post["at"][1] + 0.6],
                          prop_size(post["cover"])[0]))
    bases += [(f"glass pane {i + 1}", at, GLASS_WIDTH) for i, at in enumerate(layout.get("glassPanes", [])[:len(glass)])]
    check_staging(where, theme, feet, bases, standing)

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


def write_level_list(names):
    """Puts the level templates, by level id, in the game scene's LevelLoader, touching nothing else."""
    with open(GAME_SCENE, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r'("type": "LevelLoader",\s*"levelPrefabs": \[)([^\]]*)(\n(\s*)\])')
    m = pattern.search(text)
    if not m:
        raise TableError(f"{GAME_SCENE}: no LevelLoader with a levelPrefabs list")
    pad = m.group(4) + "  "
    entries = ",\n".join(pad + json.dumps(LEVEL_TEMPLATE.format(name=n)) for n in names)
    text = text[:m.start(2)] + "\n" + entries + text[m.end(2):]
    with open(GAME_SCENE, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    levels = table["levels"]
    ids = [lv["id"] for lv in levels]
    if ids != list(range(len(levels))):
        print(f"{TABLE}: level ids must run 0, 1, 2, ... in order; they are {ids}", file=sys.stderr)
        return 1
    notes, hidden = [], []
    try:
        built = [(lv["name"], build_level(lv, table["layouts"], notes, hidden)) for lv in levels]
    except (TableError, KeyError, TypeError, ValueError) as e:
        print(f"{TABLE}: {e}", file=sys.stderr)
        return 1
    if hidden:
        print("\n".join(f"{TABLE}: {h}" for h in hidden), file=sys.stderr)
        return 1
    out_dir = os.path.join(ASSETS, "Templates", "Levels")
    # Templates of levels the table no longer has would only mislead: take them away.
    names = {f"{name}.template.json" for name, _ in built}
    for old in sorted(os.listdir(out_dir)):
        if re.fullmatch(r"Level_\d+\.template\.json", old) and old not in names:
            os.remove(os.path.join(out_dir, old))
            print("removed", old)
    for name, level in built:
        with open(os.path.join(out_dir, f"{name}.template.json"), "w", encoding="utf-8") as f:
            f.write(compact(level) + "\n")
    try:
        write_level_list([name for name, _ in built])
    except TableError as e:
        print(e, file=sys.stderr)
        return 1
    for note in notes:
        print("note:", note)
    print(f"wrote {len(built)} levels: " + ", ".join(name for name, _ in built))
    return 0


if __name__ == "__main__":
    sys.exit(main())
