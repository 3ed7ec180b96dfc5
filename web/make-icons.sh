#!/usr/bin/env bash
# Draws the home-screen icons (web/icon-192.png, web/icon-512.png) from the game's own icon,
# app/peekshot.svg, with headless Chromium; the PNGs are committed. Browsers that will not take
# an SVG icon for the home screen take these. Run it again after the icon changes.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

profile="$(mktemp -d)"
page="$(mktemp --suffix=.html)"
trap 'rm -rf "$profile" "$page"' EXIT
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi
for size in 192 512; do
  # The icon alone, filling a page of exactly its size.
  printf '<!doctype html><html><body style="margin:0;background:transparent"><img src="file://%s" width="%s" height="%s" style="display:block"></body></html>\n' \
    "$PWD/app/peekshot.svg" "$size" "$size" >"$page"
  chromium "${sandbox[@]}" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --hide-scrollbars \
    --default-background-color=00000000 --window-size="$size,$size" \
    --screenshot="$PWD/web/icon-$size.png" "file://$page" >/dev/null 2>&1
  echo "web/icon-$size.png"
done
