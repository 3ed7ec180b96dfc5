#!/usr/bin/env bash
# Writes the small sounds the audio tests read (their output is committed):
#   tests/engine/audio_fixtures/tone_250ms_8k_mono16.wav   0.25 s, 8000 Hz, mono, 16-bit
#   tests/engine/audio_fixtures/tone_500ms_22k_mono.ogg    0.5 s, 22050 Hz, mono, Ogg Vorbis
# Needs sox (Debian: apt-get install sox libsox-fmt-base).
# -R seeds sox's random numbers (the Ogg stream's serial number among them) and -D leaves out the
# dither, so the same script makes the same bytes and tools/check_generated.py can compare them.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
out=tests/engine/audio_fixtures
mkdir -p "$out"
sox -R -D -n -r 8000 -c 1 -b 16 "$out/tone_250ms_8k_mono16.wav" synth 0.25 sine 440 vol 0.5
sox -R -D -n -r 22050 -c 1 -C 0 "$out/tone_500ms_22k_mono.ogg" synth 0.5 sine 660 vol 0.5
ls -l "$out"
