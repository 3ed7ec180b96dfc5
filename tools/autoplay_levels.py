#!/usr/bin/env python3
"""Plays every shipped level with the autoplay player, headless, and prints what happened.

    python3 tools/autoplay_levels.py [--peekshot build/peekshot] [--jobs N] [--seed S] [--levels 0,3,7]

Each level is one process, `peekshot --headless --level N --autoplay --seed S`, in a scratch
save of its own, so the levels run side by side (--jobs, the number of processors by default).
The save a level starts from is the one a player would hold who cleared every level before it in
order and went shopping after each clear (tools/economy.py holds that model): what each clear
pays (the level's reward and its kills, read off the level templates) adds up, he buys the items
of both shops in price order as soon as he can afford the next one, and takes the toughest
character and the dearest automatic gun or pistol he owns (the autoplay player holds the strip
and fires; it does not shop). `--fresh` plays every level from a new save with the first
character and the pistol instead.

The table shows, per level: the loadout, the result, frames and game seconds until it was won or
lost, the gunman's health left, shots and hits, the gold the clear paid (read back from the
run's save) and the gold earned so far in order, before spending.

Exits 1 when a level is not cleared, when a clear pays other than the economy counts, when the
prices break the economy's rule (something new affordable every 2 to 4 levels up the whole shop,
which costs the pay up to level 35 within 10 %; see tools/economy.py), or when the curve is not
the one the campaign is built to (shopping saves only: a fresh save is held to clearing the
levels). The curve, read off the health the gunman has left as a share of his full health:
  - over each ten levels on average: 75 % over 1-10, 65 % over 11-20 and 50 % over 21-30, each
    within 7 points, and 35 to 45 % over 31-40; every ten below the ten before it, and over the
    last ten he keeps less health and takes longer, on average, than over the first ten;
  - from level 6 on, no level leaves more than 20 points above the mean of the five before it,
    and from level 11 on none is cleared untouched;
  - the last level of each ten is its set piece: it leaves at least 10 points less than the
    mean of the nine before it, and level 40 leaves less than any other level;
  - every level takes 25 to 120 s of game time;
  - no enemy's shot takes more than 45 % of the full health of the character the shopping player
    holds at that level (the toughness raises a level's damage, never to a shot that all but kills).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import economy

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")
GAME_SCENE = os.path.join(ASSETS, "Scenes", "Game_Scene.scene.json")
# The curve is read over blocks of this many levels at either end.
CURVE_BLOCK = 10
# A level is played out within this much game time, and takes at least this much.
LONGEST_LEVEL_SECONDS = 120
SHORTEST_LEVEL_SECONDS = 25
# The health a shopping player keeps, on average over each ten levels: (low, high) shares.
TEN_HEALTH = ((0.68, 0.82), (0.58, 0.72), (0.43, 0.57), (0.35, 0.45))
LAST_TEN_HEALTH = TEN_HEALTH[-1]
# Past the first five levels, none leaves more than this share above the mean of the five before.
JUMP_OVER_FIVE = 0.20
# From this level on (1-based), a clear with the gunman untouched is too easy.
TOUCHED_FROM_LEVEL = 11
# A ten's last level, its set piece, leaves at least this much less than the mean of the nine before.
SET_PIECE_MARGIN = 0.10
# No enemy shot takes more than this share of the shopping player's character's full health.
BIGGEST_SHOT = 0.45
# One level run may take this long in real seconds before it counts as hung.
RUN_TIMEOUT = 300


def play(peekshot, level, seed, save=None):
    """One level in a scratch save (a new one, or `save`): its report line, exit code and the
    gold the clear paid."""
    with tempfile.TemporaryDirectory(prefix=f"peekshot-level{level}-") as data_dir:
        start_gold = 0
        if save is not None:
            os.makedirs(os.path.join(data_dir, "Full"))
            with open(os.path.join(data_dir, "Full", "save.json"), "w", encoding="utf-8") as f:
                json.dump(save, f)
            start_gold = save["gold"]
        env = dict(os.environ, PEEKSHOT_DATA_DIR=data_dir)
        cmd = [peekshot, "--headless", "--level", str(level), "--autoplay", "--seed", str(seed)]
        try:
            done = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=RUN_TIMEOUT)
            rc, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            rc, out, err = None, e.stdout or "", f"killed after {RUN_TIMEOUT} s"
            out = out.decode() if isinstance(out, bytes) else out
        report = None
        for line in out.splitlines():
            if line.startswith('{"level"'):
                try:
                    report = json.loads(line)
                except json.JSONDecodeError:
                    pass
        gold = None
        save_file = os.path.join(data_dir, "Full", "save.json")
        if os.path.isfile(save_file):
            try:
                with open(save_file, encoding="utf-8") as f:
                    gold = int(json.load(f).get("gold", 0)) - start_gold
            except (OSError, ValueError, json.JSONDecodeError):
                gold = None
        tail = "\n".join(line for line in (err or "").splitlines() if not line.startswith("[info]"))[-600:]
        loadout = f"c{save['selectedCharacterId']} w{save['selectedWeaponId']}" if save else "c0 w0"
        return {"level": level, "rc": rc, "report": report, "gold": gold, "cmd": " ".join(cmd), "stderr": tail,
                "loadout": loadout, "save": save}


def mean(values):
    return sum(values) / len(values) if values else 0.0


def biggest_shot(level_template):
    """The hardest-hitting enemy's attackDamage in a level, as its template sets it."""
    kinds, biggest = {}, 0

    def kind_damage(path):
        if path not in kinds:
            with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
                kinds[path] = next((int(c.get("attackDamage", 0)) for c in json.load(f).get("components", [])
                                    if c.get("type") == "Enemy"), 0)
        return kinds[path]

    def walk(obj):
        nonlocal biggest
        if "Enemy_" in obj.get("template", ""):
            damage = obj.get("set", {}).get("Enemy", {}).get("attackDamage", kind_damage(obj["template"]))
            biggest = max(biggest, int(damage))
        for child in obj.get("children", []):
            walk(child)
    with open(os.path.join(ASSETS, level_template), encoding="utf-8") as f:
        walk(json.load(f))
    return biggest


def curve_faults(shares, tens):
    """What breaks the curve. shares: (level id, health share left) of every level in order;
    tens: their means over each ten."""
    faults = []
    for i, (h, (low, high)) in enumerate(zip(tens, TEN_HEALTH)):
        span = f"levels {i * CURVE_BLOCK + 1}-{(i + 1) * CURVE_BLOCK}"
        if not low - 0.005 <= h <= high + 0.005:
            faults.append(f"{span} leave {h:.0%} of the gunman's health, not {low:.0%} to {high:.0%}")
        if i and not h < tens[i - 1]:
            faults.append(f"the curve does not fall: {span} leave {h:.0%}, the ten before {tens[i - 1]:.0%}")
    by_level = dict(shares)
    for k, (level, h) in enumerate(shares):
        before = [x for _, x in shares[max(0, k - 5):k]]
        if level >= 5 and len(before) == 5 and h > mean(before) + JUMP_OVER_FIVE + 0.005:
            faults.append(f"level {level + 1} leaves {h:.0%}, more than {JUMP_OVER_FIVE:.0%} above the "
                          f"{mean(before):.0%} of the five before it")
        if level + 1 >= TOUCHED_FROM_LEVEL and h >= 1:
            faults.append(f"level {level + 1} is cleared untouched")
        if (level + 1) % CURVE_BLOCK == 0:
            nine = [by_level[x] for x in range(level - CURVE_BLOCK + 1, level) if x in by_level]
            if nine and not h <= mean(nine) - SET_PIECE_MARGIN + 0.005:
                faults.append(f"level {level + 1}, a set piece, leaves {h:.0%}, not {SET_PIECE_MARGIN:.0%} under "
                              f"the {mean(nine):.0%} of the nine before it")
    if shares and shares[-1][0] == len(shares) - 1:
        last_level, last = shares[-1]
        easier = [level + 1 for level, h in shares[:-1] if h <= last]
        if easier:
            faults.append(f"level {last_level + 1}, the last, leaves {last:.0%}; levels "
                          f"{', '.join(map(str, easier))} leave no more")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--peekshot", default=os.path.join(ROOT, "build", "peekshot"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--levels", help="comma-separated level ids (0-based); all shipped levels by default")
    parser.add_argument("--fresh", action="store_true", help="every level from a new save, first character and pistol")
    parser.add_argument("--known-uncleared", default="",
                        help="comma-separated level ids (0-based) the player is known not to clear yet: reported, "
                             "not failed; one of them cleared fails, so the list is kept short and true")
    args = parser.parse_args()
    known = {int(v) for v in re.split(r"[,\s]+", args.known_uncleared.strip()) if v}

    count = len(economy.level_templates())
    levels = list(range(count))
    if args.levels:
        levels = [int(v) for v in re.split(r"[,\s]+", args.levels.strip()) if v]
        bad = [v for v in levels if not 0 <= v < count]
        if bad:
            raise SystemExit(f"no such level: {bad} (the game ships {count})")
    whole_game = levels == list(range(count))

    rows = economy.campaign(count)
    start = time.monotonic()
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        saves = None if args.fresh else [row["save"] for row in rows]
        runs = list(pool.map(lambda lv: play(args.peekshot, lv, args.seed, saves[lv] if saves else None), levels))
    wall = time.monotonic() - start

    failures = []
    in_order = 0
    print(f"{'level':>5} {'loadout':<7} {'result':<8} {'frames':>7} {'seconds':>8} {'health':>7} {'shots':>6} {'hits':>5}"
          f" {'paid':>6} {'gold in order':>13}")
    for run in runs:
        r = run["report"] or {}
        result = r.get("result", "none")
        paid = run["gold"]
        if paid is not None:
            in_order += paid
        health = f"{r.get('health', '-')}/{r.get('maxHealth', '-')}" if r else "-"
        print(f"{run['level'] + 1:>5} {run['loadout']:<7} {result:<8} {r.get('frames', '-'):>7} {r.get('seconds', '-'):>8} {health:>7}"
              f" {r.get('shots', '-'):>6} {r.get('hits', '-'):>5} {paid if paid is not None else '-':>6}"
              f" {in_order:>13}")
        if run["level"] in known:
            if result == "cleared":
                failures.append(f"level {run['level'] + 1} (id {run['level']}) is cleared now: take it off --known-uncleared")
            continue
        if run["rc"] != 0 or result != "cleared":
            failures.append(f"level {run['level'] + 1} (id {run['level']}) not cleared: {result}, exit {run['rc']}\n"
                            f"  replay: in a data dir whose Full/save.json is {json.dumps(run['save'])}\n"
                            f"  PEEKSHOT_DATA_DIR=<that dir> {run['cmd']}\n  {run['stderr']}")
        elif paid is not None and paid != rows[run["level"]]["pay"]:
            # The shopping saves and the economy's table are only as true as this count.
            failures.append(f"level {run['level'] + 1} paid {paid} gold, the economy counts "
                            f"{rows[run['level']]['pay']} (tools/economy.py clear_pay)")

    cleared = [run for run in runs if (run["report"] or {}).get("result") == "cleared"]
    print(f"\n{len(cleared)} of {len(runs)} levels cleared, seed {args.seed}, {args.jobs} at a time, "
          f"{wall:.1f} s wall time")
    if known:
        print("known not to be cleared yet: " + ", ".join(f"level {k + 1} (id {k})" for k in sorted(known)))
    purchases = [(row["level"] + 1, economy.name(kind, item)) for row in rows for kind, item in row["bought"]]
    print(f"the shop costs {economy.shop_price():,} gold; a player who clears the levels in order buys "
          + ", ".join(f"{what} after level {level}" for level, what in purchases))

    if whole_game:
        failures += economy.rule_failures(rows)
        for row, template in zip(rows, economy.level_templates()):
            shot, health = biggest_shot(template), int(row["character"].get("maxHealth", 0))
            if shot > BIGGEST_SHOT * health:
                failures.append(f"level {row['level'] + 1}: an enemy shot takes {shot} of the {health} health of "
                                f"the character a player holds there, more than {BIGGEST_SHOT:.0%}")
        # The curve is read over the levels the player clears; the known exceptions sit out.
        curve_runs = [run for run in runs if run["level"] not in known]
        if len(cleared) == len(curve_runs) and len(curve_runs) >= 2 * CURVE_BLOCK:
            first, last = curve_runs[:CURVE_BLOCK], curve_runs[-CURVE_BLOCK:]
            share = lambda run: run["report"]["health"] / max(1, run["report"]["maxHealth"])
            h0, h1 = mean([share(x) for x in first]), mean([share(x) for x in last])
            f0, f1 = mean([x["report"]["frames"] for x in first]), mean([x["report"]["frames"] for x in last])
            print(f"curve: health left {h0:.0%} over the first {CURVE_BLOCK} levels, {h1:.0%} over the last; "
                  f"frames {f0:.0f} and {f1:.0f}")
            tens = [mean([share(x) for x in curve_runs[i:i + CURVE_BLOCK]])
                    for i in range(0, len(curve_runs) - CURVE_BLOCK + 1, CURVE_BLOCK)]
            print("health left by ten levels: " + ", ".join(
                f"{i * CURVE_BLOCK + 1}-{(i + 1) * CURVE_BLOCK} {h:.0%}" for i, h in enumerate(tens)))
            if not args.fresh:
                if not h1 < h0:
                    failures.append("the curve does not rise: the bot keeps as much health at the end as at the start")
                if not f1 > f0:
                    failures.append("the curve does not rise: the last levels take no longer than the first")
                failures += curve_faults([(run["level"], share(run)) for run in curve_runs], tens)
        for run in runs:
            seconds = (run["report"] or {}).get("seconds")
            if args.fresh or seconds is None:
                continue
            if seconds > LONGEST_LEVEL_SECONDS:
                failures.append(f"level {run['level'] + 1} takes {seconds} s of game time, "
                                f"more than {LONGEST_LEVEL_SECONDS}")
            if seconds < SHORTEST_LEVEL_SECONDS:
                failures.append(f"level {run['level'] + 1} is over in {seconds} s of game time, "
                                f"less than {SHORTEST_LEVEL_SECONDS}")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
