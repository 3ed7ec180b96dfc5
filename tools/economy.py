#!/usr/bin/env python3
"""The campaign's economy: what the levels pay, what the shop costs, and what a player who
clears the levels in order can afford at each one.

    python3 tools/economy.py [--fit [--write]]

prints the shopping table (the one docs/economy.md holds, written by tools/make_economy_doc.py)
and the rule below, and exits 1 when the catalogues and the levels break it. --fit prints the
prices that space the ladder's rungs evenly from level 2 to level 35 on what the levels pay
today, each purchase half a level's pay clear of the next level's, so a retuned reward moves
nothing; --write puts them into the catalogues (then run tools/make_economy_doc.py).

The model. A player clears the levels in order; each clear pays the level's reward and every
enemy's gold, as the level templates set them. After each clear he goes shopping: the two shops
are one ladder, every item of both catalogues by price, and he buys the next rung as soon as he
can afford it (two in one visit if the gold is there). He plays each level with the toughest
character he owns and the dearest automatic gun or pistol: the autoplay player holds the strip
and fires, so a shotgun's or a scoped rifle's slow rhythm is his to buy, not to carry.

The rule the prices keep. Something new comes within reach every PURCHASE_GAP levels (2 to 4,
counting the first from the start of the campaign), all the way up the ladder; its top rung,
the dearest item, is the last one bought, and the whole shop costs what the campaign has paid by
level SHOP_BY_LEVEL (35) within SHOP_TOLERANCE (10 %, about two levels' pay), so the last
purchase falls at about level 35 and the last five levels are played with everything.
tools/autoplay_levels.py checks it on every full run, and so does this script.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")
GAME_SCENE = os.path.join(ASSETS, "Scenes", "Game_Scene.scene.json")
WEAPONS, CHARACTERS = "Data/Main.weapons.json", "Data/Main.characters.json"

# Levels from one purchase to the next (the first counted from the start): no fewer, no more.
PURCHASE_GAP = (2, 4)
# The whole shop costs what the campaign pays up to this level (1-based), within the tolerance.
SHOP_BY_LEVEL = 35
SHOP_TOLERANCE = 0.10
# The guns a player who holds the strip to fire takes, dearest first among those he owns.
HELD_GUNS = ("Pistol", "SMG", "Assault_rifle")


def catalogue(path):
    with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
        return json.load(f)["items"]


def level_templates():
    """The level templates the game scene's LevelLoader lists, by level id."""
    with open(GAME_SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    found = []

    def walk(obj):
        for c in obj.get("components", []):
            if c.get("type") == "LevelLoader":
                found.append(list(c.get("levelPrefabs", [])))
        for child in obj.get("children", []):
            walk(child)
    for obj in scene.get("objects", scene.get("children", [])):
        walk(obj)
    if not found:
        raise SystemExit(f"{GAME_SCENE}: no LevelLoader")
    return found[0]


def clear_pay(level_template):
    """What clearing the level pays: its reward and every enemy's gold, as the templates set them."""
    kinds = {}

    def kind_reward(path):
        if path not in kinds:
            with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
                template = json.load(f)
            kinds[path] = next((int(c.get("goldReward", 10)) for c in template.get("components", [])
                                if c.get("type") == "Enemy"), 0)
        return kinds[path]
    total = 0

    def walk(obj):
        nonlocal total
        for c in obj.get("components", []):
            if c.get("type") == "Level_Gold_Reward":
                total += int(c.get("rewardGold", 100))
        if "Enemy_" in obj.get("template", ""):
            total += int(obj.get("set", {}).get("Enemy", {}).get("goldReward", kind_reward(obj["template"])))
        for child in obj.get("children", []):
            walk(child)
    with open(os.path.join(ASSETS, level_template), encoding="utf-8") as f:
        walk(json.load(f))
    return total


def shop_ladder(characters, weapons):
    """Every item on sale, cheapest first: (price, kind, item); kind is "character" or "weapon"."""
    rungs = [(int(i.get("price", 0)), "character", i) for i in characters if int(i.get("price", 0)) > 0]
    rungs += [(int(i.get("price", 0)), "weapon", i) for i in weapons if int(i.get("price", 0)) > 0]
    # Ties (none today) go to the character first: health keeps him alive.
    return sorted(rungs, key=lambda r: (r[0], r[1] != "character", r[2]["id"]))


def loadout(characters, weapons, owned_c, owned_w):
    """The toughest character and the dearest held gun he owns (any gun, if he owns no held one)."""
    best_c = max((i for i in characters if i["id"] in owned_c), key=lambda i: (int(i.get("maxHealth", 0)), i["id"]))
    held = [i for i in weapons if i["id"] in owned_w and i.get("weaponType") in HELD_GUNS] or \
           [i for i in weapons if i["id"] in owned_w]
    best_w = max(held, key=lambda i: (int(i.get("price", 0)), i["id"]))
    return best_c, best_w


def campaign(count=None):
    """Level by level (0-based), what a player who clears them in order and shops holds.

    Each entry: level, the save he starts it with (`save`, ready for the game), the character
    and weapon he plays it with, `pay` (what its clear pays), `earned` (all the clears have paid
    up to and including it), `bought` (the items he buys after it, as (kind, item)) and `left`
    (the gold he keeps after that shopping)."""
    characters, weapons = catalogue(CHARACTERS), catalogue(WEAPONS)
    prefabs = level_templates()
    count = len(prefabs) if count is None else count
    owned_c = {i["id"] for i in characters if int(i.get("price", 0)) == 0}
    owned_w = {i["id"] for i in weapons if int(i.get("price", 0)) == 0}
    ladder = shop_ladder(characters, weapons)
    gold, earned, rows = 0, 0, []
    for level in range(count):
        character, weapon = loadout(characters, weapons, owned_c, owned_w)
        save = {"selectedCharacterId": character["id"], "selectedWeaponId": weapon["id"], "gold": gold,
                "unlockedWeaponIds": sorted(owned_w), "unlockedCharacterIds": sorted(owned_c),
                "clearedLevelIds": list(range(level)), "lastSelectedLevelId": level}
        pay = clear_pay(prefabs[level]) if level < len(prefabs) else 0
        gold += pay
        earned += pay
        bought = []
        while ladder and ladder[0][0] <= gold:
            price, kind, item = ladder.pop(0)
            gold -= price
            (owned_c if kind == "character" else owned_w).add(item["id"])
            bought.append((kind, item))
        rows.append({"level": level, "save": save, "character": character, "weapon": weapon, "pay": pay,
                     "earned": earned, "bought": bought, "left": gold})
    return rows


def shop_price():
    return sum(price for price, _, _ in shop_ladder(catalogue(CHARACTERS), catalogue(WEAPONS)))


def rule_failures(rows=None):
    """What breaks the economy's rule, one line each; empty when it holds."""
    rows = campaign() if rows is None else rows
    failures = []
    ladder = shop_ladder(catalogue(CHARACTERS), catalogue(WEAPONS))
    purchases = [(row["level"] + 1, name(kind, item)) for row in rows for kind, item in row["bought"]]
    low, high = PURCHASE_GAP
    previous, previous_name = 0, "the start"
    for level, what in purchases:
        gap = level - previous
        if not low <= gap <= high:
            failures.append(f"{what} (level {level}) comes {gap} level{'s' if gap != 1 else ''} after "
                            f"{previous_name}, not {low} to {high}")
        previous, previous_name = level, f"{what} (level {level})"
    if len(purchases) < len(ladder):
        unbought = [name(kind, item) for _, kind, item in ladder[len(purchases):]]
        failures.append(f"never affordable over the {len(rows)} levels: {', '.join(unbought)}")
    total = sum(price for price, _, _ in ladder)
    if len(rows) >= SHOP_BY_LEVEL:
        by = rows[SHOP_BY_LEVEL - 1]["earned"]
        if abs(total - by) > SHOP_TOLERANCE * by:
            failures.append(f"the shop costs {total:,} gold, the campaign pays {by:,} up to level {SHOP_BY_LEVEL}: "
                            f"more than {SHOP_TOLERANCE:.0%} apart")
    return failures


def name(kind, item):
    """An item's shop name, from its shop picture (Sprites/Shop/Weapon_<Name>.svg, Character_<Name>.svg)."""
    sprite = item.get("weaponSprite" if kind == "weapon" else "playerIcon", "")
    base = os.path.splitext(os.path.basename(sprite))[0]
    return base.split("_", 1)[1].replace("_", " ") if "_" in base else f"{kind} {item['id']}"


def table(rows=None):
    """The shopping table, as markdown rows: one a level."""
    rows = campaign() if rows is None else rows
    lines = ["| level | pays | earned so far | plays it with | buys after the clear | gold left |",
             "|---:|---:|---:|---|---|---:|"]
    for row in rows:
        bought = ", ".join(f"{name(kind, item)} ({int(item['price']):,})" for kind, item in row["bought"]) or "—"
        held = f"{name('character', row['character'])} ({row['character'].get('maxHealth')} health), " \
               f"{name('weapon', row['weapon'])}"
        lines.append(f"| {row['level'] + 1} | {row['pay']:,} | {row['earned']:,} | {held} | {bought} | {row['left']:,} |")
    return "\n".join(lines)


def fit_prices(rows=None):
    """The ladder's items with the prices that put rung k's purchase at level 2 + 33 k / (n - 1),
    each rung's running total midway between two clears' earnings, in fifties: [(kind, item, price)]."""
    rows = campaign() if rows is None else rows
    ladder = shop_ladder(catalogue(CHARACTERS), catalogue(WEAPONS))
    earned = [0] + [row["earned"] for row in rows]
    first, last = PURCHASE_GAP[0], min(SHOP_BY_LEVEL, len(rows))
    out, spent, previous = [], 0, 0
    for k, (_, kind, item) in enumerate(ladder):
        level = round(first + (last - first) * k / max(1, len(ladder) - 1))
        target = (earned[level - 1] + earned[level]) / 2
        # Never below the rung before, so the ladder keeps its order.
        price = max(previous + 50, round((target - spent) / 50) * 50)
        out.append((kind, item, price))
        spent, previous = spent + price, price
    return out


def write_prices(fitted):
    for path, kind in ((CHARACTERS, "character"), (WEAPONS, "weapon")):
        with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
            data = json.load(f)
        prices = {item["id"]: price for k, item, price in fitted if k == kind}
        for item in data["items"]:
            if item["id"] in prices:
                item["price"] = prices[item["id"]]
        with open(os.path.join(ASSETS, path), "w", encoding="utf-8") as f:
            f.write(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def main():
    if "--fit" in sys.argv:
        fitted = fit_prices()
        for kind, item, price in fitted:
            print(f"{name(kind, item):<14} {int(item.get('price', 0)):>7,} -> {price:>7,}")
        if "--write" in sys.argv:
            write_prices(fitted)
            print(f"written to {CHARACTERS} and {WEAPONS}; now run tools/make_economy_doc.py")
        return 0
    rows = campaign()
    print(table(rows))
    failures = rule_failures(rows)
    total = shop_price()
    print(f"\nthe shop costs {total:,} gold; the campaign pays {rows[min(SHOP_BY_LEVEL, len(rows)) - 1]['earned']:,} "
          f"up to level {SHOP_BY_LEVEL} and {rows[-1]['earned']:,} in all")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
