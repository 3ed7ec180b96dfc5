#!/usr/bin/env python3
"""Checks that the content generators in tools/ still write exactly the files that are committed.

The art, the templates, the scenes and the sounds are made by scripts (tools/make_*) and their
output is committed. A file touched up by hand afterwards, or a script changed and not run
again, means the next person to run that script silently loses or changes something. So this
copies the tracked files (as they are in the work tree) to a scratch directory, runs every
generator there, one after another in the order below, and compares what they leave with what
was copied: a file that changed, a file a generator wrote that is not committed, and a
committed file a generator removed are each named, with the script that did it.

Every tools/make_* must be in GENERATORS or in EXEMPT with a reason, so a new generator cannot
be forgotten here. The sounds are compared byte for byte too: sox runs with a fixed seed (-R)
and no dither (-D), so the same script makes the same bytes with the same sox.

    tools/check_generated.py [--keep] [ROOT]
        exit 0 when every generator wrote the committed files, 1 on a difference (or a generator
        not listed), 2 when the check cannot run (no git, a tool missing, a generator failing)
    --keep  leaves the scratch copy in place and prints where it is, to look at what was written
"""
import difflib
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

# sox with its Ogg Vorbis format, and the Debian packages that bring them.
SOX = ("sox", "sox libsox-fmt-base")

# Script (under tools/), how to run it, and the tools it needs. Art first, then the content built
# on it, so a generator that reads another's output reads the fresh one.
GENERATORS = [
    ("make_shop_sprites.py", "python3", []),
    ("make_weapons.py", "python3", []),
    ("make_characters.py", "python3", []),
    ("make_effects.py", "python3", []),
    ("make_levels.py", "python3", []),
    ("make_menu_sprites.py", "python3", []),
    ("make_tutorial.py", "python3", []),
    ("make_icon.py", "python3", []),
    ("make_enemies.py", "python3", []),
    ("make_main_scene.py", "python3", []),
    ("make_level_templates.py", "python3", []),
    ("make_economy_doc.py", "python3", []),
    ("make_sounds.sh", "bash", [SOX]),
    ("make_music.py", "python3", [SOX]),
    ("make_audio_fixtures.sh", "bash", [SOX]),
]

# tools/make_* that are not run here, each with the reason. None today.
EXEMPT: dict[str, str] = {}

SOUNDS = (".wav", ".ogg")
TIMEOUT = 300  # seconds for one generator; all of them together take a few seconds
DIFF_LINES = 20  # lines of a text file's difference shown


def unlisted_generators(tools: pathlib.Path) -> list[str]:
    listed = {name for name, _, _ in GENERATORS} | set(EXEMPT)
    return sorted(p.name for p in tools.glob("make_*") if p.is_file() and p.name not in listed)


def missing_tools(needed) -> list[str]:
    """What the listed generators need and this machine lacks, as lines naming the packages."""
    problems = []
    for command, packages in sorted(set(needed)):
        if shutil.which(command) is None:
            problems.append(f"'{command}' is not installed (Debian: apt-get install {packages})")
        elif command == "sox":
            # The music and a test fixture are Ogg Vorbis, a format sox only has with its plugins.
            formats = subprocess.run(["sox", "-h"], capture_output=True, text=True).stdout
            if "vorbis" not in formats:
                problems.append(f"sox cannot write Ogg Vorbis (Debian: apt-get install {packages})")
    return problems


def tracked_files(root: pathlib.Path) -> list[str]:
    out = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], capture_output=True, check=True)
    return [p for p in out.stdout.decode("utf-8").split("\0") if p]


def copy_tracked(root: pathlib.Path, files: list[str], scratch: pathlib.Path) -> None:
    for rel in files:
        src = root / rel
        dst = scratch / rel
        if src.is_symlink():
            dst.parent.mkdir(parents=True, exist_ok=True)
            os.symlink(os.readlink(src), dst)
        elif src.is_file():  # a file deleted in the work tree, or a submodule, is left out
            dst.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(src, dst)


def snapshot(scratch: pathlib.Path) -> dict[str, str]:
    """Every file under scratch (a link by its target), by path, as a digest."""
    state = {}
    for dirpath, dirnames, filenames in os.walk(scratch):
        dirnames[:] = [d for d in dirnames if d != "__pycache__"]
        for name in filenames:
            path = pathlib.Path(dirpath) / name
            rel = path.relative_to(scratch).as_posix()
            if path.is_symlink():
                state[rel] = "link:" + os.readlink(path)
            else:
                state[rel] = hashlib.sha256(path.read_bytes()).hexdigest()
    return state


def text_diff(before: pathlib.Path, after: pathlib.Path, rel: str) -> list[str]:
    try:
        a = before.read_text(encoding="utf-8").splitlines()
        b = after.read_text(encoding="utf-8").splitlines()
    except (UnicodeDecodeError, OSError):
        return []
    lines = list(difflib.unified_diff(a, b, f"committed/{rel}", f"generated/{rel}", lineterm="", n=2))
    if len(lines) > DIFF_LINES:
        lines = lines[:DIFF_LINES] + [f"... ({len(lines) - DIFF_LINES} more lines)"]
    return ["    " + line for line in lines]


def sox_version() -> str:
    out = subprocess.run(["sox", "--version"], capture_output=True, text=True).stdout.strip()
    return out.split(":", 1)[-1].strip() or "an unknown version"


def main() -> int:
    args = sys.argv[1:]
    keep = "--keep" in args
    args = [a for a in args if a != "--keep"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent).resolve()
    tools = root / "tools"
    if not tools.is_dir():
        print(f"check_generated: no tools/ under {root}", file=sys.stderr)
        return 2
    if shutil.which("git") is None:
        print("check_generated: git is not installed (Debian: apt-get install git)", file=sys.stderr)
        return 2

    missing = [name for name, _, _ in GENERATORS if not (tools / name).is_file()]
    if missing:
        for name in missing:
            print(f"check_generated: tools/{name} is listed in GENERATORS but does not exist", file=sys.stderr)
        return 2
    problems = missing_tools(need for _, _, needs in GENERATORS for need in needs)
    if problems:
        for p in problems:
            print(f"check_generated: {p}", file=sys.stderr)
        print("check_generated: the generators cannot all run here, so nothing was compared", file=sys.stderr)
        return 2

    try:
        files = tracked_files(root)
    except subprocess.CalledProcessError as e:
        print(f"check_generated: git ls-files failed in {root}: {e.stderr.decode(errors='replace').strip()}",
              file=sys.stderr)
        return 2

    start = time.monotonic()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="peekshot-generated-"))
    try:
        copy_tracked(root, files, scratch)
        return run_and_compare(root, scratch, set(files), start)
    finally:
        if keep:
            print(f"check_generated: the generators' output is kept in {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


def run_and_compare(root: pathlib.Path, scratch: pathlib.Path, tracked: set[str], start: float) -> int:
    """Runs the generators in scratch, a copy of root's tracked files, and reports what changed."""
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    committed = snapshot(scratch)
    writer: dict[str, str] = {}  # path -> the last generator that changed it
    state = committed
    for name, runner, _ in GENERATORS:
        command = [sys.executable if runner == "python3" else runner, f"tools/{name}"]
        try:
            result = subprocess.run(command, cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            print(f"check_generated: tools/{name} did not finish in {TIMEOUT} s", file=sys.stderr)
            return 2
        if result.returncode != 0:
            print(f"check_generated: tools/{name} failed (exit {result.returncode}):", file=sys.stderr)
            for line in (result.stderr or result.stdout).strip().splitlines()[-15:]:
                print(f"    {line}", file=sys.stderr)
            return 2
        after = snapshot(scratch)
        for rel in set(state) | set(after):
            if state.get(rel) != after.get(rel):
                writer[rel] = name
        state = after

    problems = []  # one line a difference, each followed by the lines that show it, if any
    count = 0
    sounds = False
    for rel in sorted(set(committed) | set(state)):
        if committed.get(rel) == state.get(rel):
            continue
        by = f"tools/{writer.get(rel, '?')}"
        if rel not in state:
            problems.append(f"{rel}: committed, but {by} removes it")
        elif rel not in committed:
            if rel in tracked:
                problems.append(f"{rel}: written by {by}, but deleted from the work tree")
            else:
                problems.append(f"{rel}: written by {by}, but not committed")
        else:
            problems.append(f"{rel}: {by} writes it differently from the committed file")
            problems.extend(text_diff(root / rel, scratch / rel, rel))
        count += 1
        sounds = sounds or rel.endswith(SOUNDS)

    for name in unlisted_generators(root / "tools"):
        problems.append(f"tools/{name}: a generator that tools/check_generated.py does not run "
                        "(add it to GENERATORS, or to EXEMPT with the reason)")
        count += 1

    took = time.monotonic() - start
    if problems:
        for p in problems:
            print(p)
        if sounds:
            print(f"check_generated: the sounds are compared byte for byte; they were made here with "
                  f"{sox_version()} (a different sox or Vorbis encoder can write other bytes)")
        print("check_generated: run the generator and commit its output, or teach it what was changed by hand")
        print(f"check_generated: {count} difference(s) "
              f"between the generators and the committed files ({took:.1f} s)")
        return 1
    exempt = f", {len(EXEMPT)} exempt" if EXEMPT else ""
    print(f"check_generated: all {len(GENERATORS)} generators in tools/ write exactly the committed files"
          f"{exempt} ({took:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
