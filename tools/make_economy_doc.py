#!/usr/bin/env python3
"""Writes docs/economy.md: the shop's ladder and, level by level, what a player who clears the
levels in order has earned and holds, from the catalogues and the level templates as they are
(tools/economy.py computes it). Run it after changing a price, an item or a level's pay; the
generated-files check fails while the page and the content disagree."""
import os

import economy

PAGE = os.path.join(economy.ROOT, "docs", "economy.md")

INTRO = """\
# The economy

Written by `tools/make_economy_doc.py` from the catalogues (`Assets/Data/Main.weapons.json`,
`Main.characters.json`) and the level templates; change those, run it, commit both. The model
and the rule are in `tools/economy.py`, which `tools/autoplay_levels.py` uses for the save it
plays each level from, and `python3 tools/economy.py` prints this table and checks the rule
without the game; after a change to the levels' pay, `python3 tools/economy.py --fit` gives the
prices that space the ladder evenly again (`--fit --write` puts them in the catalogues).

## The player it counts for

He clears the levels in order. Each clear pays the level's reward and every enemy's gold, as the
templates set them (`autoplay_levels.py` fails a run whose clear paid anything else). After each
clear he shops: the two shops are one ladder, cheapest first, and he buys the next rung as soon
as he can afford it. He plays each level with the toughest character he owns and the dearest
automatic gun or pistol (the autoplay player holds the strip and fires); a shotgun and the
scoped rifles are his to buy and to try, not the ones he carries.

## The rule

- Something new comes within reach every {gap_low} to {gap_high} levels, counting the first purchase
  from the start of the campaign, all the way up the ladder.
- The whole shop costs what the campaign pays up to level {by} within {tolerance}, so the top rung,
  the dearest item, is bought at about level {by} and the last levels are played with everything.

Today the shop costs {total:,} gold and the campaign pays {paid_by:,} up to level {by}
({delta}), {paid_all:,} in all.

## The ladder

| rung | item | shop | price | what it gives |
|---:|---|---|---:|---|
"""


def gives(kind, item):
    if kind == "character":
        return f"{item['maxHealth']} health"
    pellets = f" × {item['shotgunPelletCount']} pellets" if item.get("weaponType") == "Shotgun" else ""
    return (f"{item['bulletDamage']} damage{pellets}, {item['maxAmmo']} rounds, "
            f"{item['burstCount']} shot{'s' if item['burstCount'] != 1 else ''} a burst ({item.get('weaponType')})")


def page():
    rows = economy.campaign()
    characters, weapons = economy.catalogue(economy.CHARACTERS), economy.catalogue(economy.WEAPONS)
    ladder = economy.shop_ladder(characters, weapons)
    total = sum(price for price, _, _ in ladder)
    by = min(economy.SHOP_BY_LEVEL, len(rows))
    paid_by = rows[by - 1]["earned"]
    text = INTRO.format(gap_low=economy.PURCHASE_GAP[0], gap_high=economy.PURCHASE_GAP[1], by=economy.SHOP_BY_LEVEL,
                        tolerance=f"{economy.SHOP_TOLERANCE:.0%}".replace("%", " %"), total=total,
                        paid_by=paid_by, delta=f"{(total - paid_by) / paid_by if paid_by else 0:+.1%}".replace("%", " %"),
                        paid_all=rows[-1]["earned"])
    free = [("character", i) for i in characters if int(i.get("price", 0)) == 0] + \
           [("weapon", i) for i in weapons if int(i.get("price", 0)) == 0]
    for kind, item in free:
        text += f"| — | {economy.name(kind, item)} | {kind}s | free | {gives(kind, item)}, from the start |\n"
    for rung, (price, kind, item) in enumerate(ladder, 1):
        text += f"| {rung} | {economy.name(kind, item)} | {kind}s | {price:,} | {gives(kind, item)} |\n"
    text += ("\n## Level by level\n\n"
             "What each clear pays, what all the clears have paid so far (before spending), the loadout he\n"
             "plays the level with, what he buys after it and the gold he keeps.\n\n")
    text += economy.table(rows) + "\n"
    failures = economy.rule_failures(rows)
    if failures:
        text += "\n**The rule is broken today:**\n\n" + "".join(f"- {f}\n" for f in failures)
    return text


def main():
    with open(PAGE, "w", encoding="utf-8") as f:
        f.write(page())
    print(os.path.relpath(PAGE, economy.ROOT))


if __name__ == "__main__":
    main()
