#!/usr/bin/env python3
"""Plays every shipped level with the autoplay player, headless, and prints what happened.

    python3 tools/autoplay_levels.py [--peekshot build/peekshot] [--jobs N] [--seed S] [--levels 0,3,7]

Each level is one process, `peekshot --headless --level N --autoplay --seed S`, in a scratch
save of its own, so the levels run side by side (--jobs, the number of processors by default).
The table shows, per level: the result, frames and game seconds until it was won or lost, the
gunman's health left, shots and hits, the gold the clear paid (kills and the level's reward, read
back from the run's save) and the gold of one save that cleared every level so far in order.
That last column is the running sum of the clears' pay: a clear only ever adds to the save's gold,
and the autoplay player never buys anything, so one save played from the first level on holds
exactly this much after each level.

Exits 1 when a level is not cleared, when the shop (every weapon and character) is not paid for
by level 15, or when the curve does not rise: over the last ten levels the bot must keep less
health and take longer, on average, than over the first ten.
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

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")
GAME_SCENE = os.path.join(ASSETS, "Scenes", "Game_Scene.scene.json")
CATALOGUES = ("Data/Main.weapons.json", "Data/Main.characters.json")
# A player who clears the levels in order can buy the whole shop after this level (1-based).
SHOP_BY_LEVEL = 15
# The curve is read over blocks of this many levels at either end.
CURVE_BLOCK = 10
# One level run may take this long in real seconds before it counts as hung.
RUN_TIMEOUT = 300


def shipped_level_count():
    with open(GAME_SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    found = []

    def walk(obj):
        for c in obj.get("components", []):
            if c.get("type") == "LevelLoader":
                found.append(len(c.get("levelPrefabs", [])))
        for child in obj.get("children", []):
            walk(child)
    for obj in scene.get("objects", scene.get("children", [])):
        walk(obj)
    if not found:
        raise SystemExit(f"{GAME_SCENE}: no LevelLoader")
    return found[0]


def shop_price():
    total = 0
    for path in CATALOGUES:
        with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
            total += sum(int(item.get("price", 0)) for item in json.load(f)["items"])
    return total


def play(peekshot, level, seed):
    """One level in a scratch save: its report line, exit code and the gold the save ended with."""
    with tempfile.TemporaryDirectory(prefix=f"peekshot-level{level}-") as data_dir:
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
        save = os.path.join(data_dir, "Full", "save.json")
        if os.path.isfile(save):
            try:
                with open(save, encoding="utf-8") as f:
                    gold = int(json.load(f).get("gold", 0))
            except (OSError, ValueError, json.JSONDecodeError):
                gold = None
        tail = "\n".join(line for line in (err or "").splitlines() if not line.startswith("[info]"))[-600:]
        return {"level": level, "rc": rc, "report": report, "gold": gold, "cmd": " ".join(cmd), "stderr": tail}


def mean(values):
    return sum(values) / len(values) if values else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--peekshot", default=os.path.join(ROOT, "build", "peekshot"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--levels", help="comma-separated level ids (0-based); all shipped levels by default")
    args = parser.parse_args()

    count = shipped_level_count()
    levels = list(range(count))
    if args.levels:
        levels = [int(v) for v in re.split(r"[,\s]+", args.levels.strip()) if v]
        bad = [v for v in levels if not 0 <= v < count]
        if bad:
            raise SystemExit(f"no such level: {bad} (the game ships {count})")
    whole_game = levels == list(range(count))

    start = time.monotonic()
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = list(pool.map(lambda lv: play(args.peekshot, lv, args.seed), levels))
    wall = time.monotonic() - start

    price = shop_price()
    failures = []
    in_order = 0
    affordable_at = None
    print(f"{'level':>5} {'result':<8} {'frames':>7} {'seconds':>8} {'health':>7} {'shots':>6} {'hits':>5}"
          f" {'paid':>6} {'gold in order':>13}")
    for run in runs:
        r = run["report"] or {}
        result = r.get("result", "none")
        paid = run["gold"]
        if paid is not None:
            in_order += paid
        if affordable_at is None and in_order >= price:
            affordable_at = run["level"]
        health = f"{r.get('health', '-')}/{r.get('maxHealth', '-')}" if r else "-"
        print(f"{run['level'] + 1:>5} {result:<8} {r.get('frames', '-'):>7} {r.get('seconds', '-'):>8} {health:>7}"
              f" {r.get('shots', '-'):>6} {r.get('hits', '-'):>5} {paid if paid is not None else '-':>6}"
              f" {in_order:>13}")
        if run["rc"] != 0 or result != "cleared":
            failures.append(f"level {run['level'] + 1} (id {run['level']}) not cleared: {result}, exit {run['rc']}\n"
                            f"  replay: PEEKSHOT_DATA_DIR=$(mktemp -d) {run['cmd']}\n  {run['stderr']}")

    cleared = [run for run in runs if (run["report"] or {}).get("result") == "cleared"]
    print(f"\n{len(cleared)} of {len(runs)} levels cleared, seed {args.seed}, {args.jobs} at a time, "
          f"{wall:.1f} s wall time")
    print(f"the shop (every weapon and character) costs {price} gold; "
          + (f"a save that clears the levels in order can buy it after level {affordable_at + 1}"
             if affordable_at is not None else "the levels played never pay that much"))

    if whole_game:
        if affordable_at is None or affordable_at + 1 > SHOP_BY_LEVEL:
            failures.append(f"the shop is not paid for by level {SHOP_BY_LEVEL}")
        if len(cleared) == len(runs) and count >= 2 * CURVE_BLOCK:
            first, last = runs[:CURVE_BLOCK], runs[-CURVE_BLOCK:]
            share = lambda run: run["report"]["health"] / max(1, run["report"]["maxHealth"])
            h0, h1 = mean([share(x) for x in first]), mean([share(x) for x in last])
            f0, f1 = mean([x["report"]["frames"] for x in first]), mean([x["report"]["frames"] for x in last])
            print(f"curve: health left {h0:.0%} over the first {CURVE_BLOCK} levels, {h1:.0%} over the last; "
                  f"frames {f0:.0f} and {f1:.0f}")
            if not h1 < h0:
                failures.append("the curve does not rise: the bot keeps as much health at the end as at the start")
            if not f1 > f0:
                failures.append("the curve does not rise: the last levels take no longer than the first")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
