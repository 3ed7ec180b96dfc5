#!/usr/bin/env bash
# Regenerates the game's synthesised sounds in Assets/Audio with sox (Debian: apt-get
# install sox). The WAV files are committed; run this only to change them.
# -R keeps the noise generator repeatable, so the same script makes the same files.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."

out=Assets/Audio
mkdir -p "$out"
fmt=(-R -D -r 44100 -c 1 -b 16)
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A button click: a very short, bright tick.
sox "${fmt[@]}" -n "$out/UI_Click.wav" synth 0.035 sine 2200 fade q 0.001 0.035 0.03 gain -8 rate 22050

# A gunshot: a noise crack over a low thump, both dying fast.
sox "${fmt[@]}" -n "$tmp/crack.wav" synth 0.3 noise lowpass 3500 fade q 0.001 0.3 0.28
sox "${fmt[@]}" -n "$tmp/thump.wav" synth 0.3 sine 110-45 fade q 0.001 0.3 0.25
sox "${fmt[@]}" -m "$tmp/crack.wav" "$tmp/thump.wav" "$out/Gun_Shot.wav" gain -n -3 rate 22050

# Level cleared: a rising major arpeggio that rings out.
note() { sox "${fmt[@]}" -n "$tmp/$1.wav" synth "$2" pluck "$3" fade q 0.005 "$2" "$4" gain -4; }
note c1 0.12 C5 0.05
note c2 0.12 E5 0.05
note c3 0.12 G5 0.05
note c4 0.6 C6 0.45
sox "${fmt[@]}" "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c4.wav" "$out/Level_Clear.wav" gain -n -3 rate 22050

# Level failed: a slow falling minor line.
note f1 0.22 G4 0.08
note f2 0.22 Eb4 0.08
note f3 0.7 C4 0.5
sox "${fmt[@]}" "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav" "$out/Level_Fail.wav" gain -n -3 rate 22050

echo "made: $(ls "$out"/*.wav | tr '\n' ' ')"
