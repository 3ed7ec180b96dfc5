#!/usr/bin/env python3
"""Checks that the engine's modules depend on each other in one direction only.

Every file under engine/<module>/ may include headers of its own module and of modules
lower in the order below; modules on one line are peers and do not include each other.
The engine includes no game header (every quoted include names an engine/ path).
The order is explained in engine/README.md; change both together.

    tools/check_layers.py [ROOT]    exit 0 when every include goes down, 1 otherwise
"""
import pathlib
import re
import sys

# Lowest first. A module may include its own headers and those of earlier lines.
ORDER = [
    ["math"],
    ["routine"],
    ["core"],
    ["reflect"],
    ["scene"],
    ["platform"],
    ["physics", "render", "anim", "audio", "input"],
    ["ui"],
    ["app"],
]

RANK = {module: rank for rank, line in enumerate(ORDER) for module in line}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(root: pathlib.Path) -> list[str]:
    engine = root / "engine"
    problems = []
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root)
        module = path.relative_to(engine).parts[0]
        if module not in RANK:
            problems.append(f"{rel}: module '{module}' is not in the order (tools/check_layers.py, engine/README.md)")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            parts = target.split("/")
            if len(parts) < 3 or parts[0] != "engine":
                problems.append(f"{rel}:{number}: includes \"{target}\", which is not an engine header")
                continue
            other = parts[1]
            if other == module:
                continue
            if other not in RANK:
                problems.append(f"{rel}:{number}: includes \"{target}\" from unknown module '{other}'")
            elif RANK[other] == RANK[module]:
                problems.append(f"{rel}:{number}: {module} includes its peer {other} (\"{target}\")")
            elif RANK[other] > RANK[module]:
                problems.append(f"{rel}:{number}: {module} includes \"{target}\" from {other}, which is above it")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    if not (root / "engine").is_dir():
        print(f"check_layers: no engine/ under {root}", file=sys.stderr)
        return 1
    problems = check(root)
    for p in problems:
        print(p)
    order = " < ".join(", ".join(line) for line in ORDER)
    if problems:
        print(f"check_layers: {len(problems)} include(s) against the order {order}")
        return 1
    print(f"check_layers: every engine include follows {order}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
