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

# --- Weapons, hits and deaths ---------------------------------------------------------------
# Each shot is a noise crack (its band sets the gun's voice) over a falling sine thump (its
# weight); every effect is peak-normalised to -3 dB so none stands far above the others.
# shot NAME LENGTH CRACK_LOW CRACK_HIGH CRACK_DECAY THUMP_FROM THUMP_TO THUMP_LENGTH [EXTRA EFFECTS...]
shot() {
    local name="$1" len="$2" lo="$3" hi="$4" decay="$5" from="$6" to="$7" tlen="$8"
    shift 8
    sox "${fmt[@]}" -n "$tmp/${name}_crack.wav" synth "$len" noise gain -6 sinc "$lo-$hi" fade q 0.001 "$len" "$decay"
    sox "${fmt[@]}" -n "$tmp/${name}_thump.wav" synth "$tlen" sine "$from-$to" fade q 0.001 "$tlen" "$tlen" pad 0 "$(awk "BEGIN{print $len-$tlen}")"
    sox "${fmt[@]}" -m "$tmp/${name}_crack.wav" "$tmp/${name}_thump.wav" "$tmp/${name}_mix.wav" "$@"
    sox "${fmt[@]}" "$tmp/${name}_mix.wav" "$out/$name.wav" gain -n -3 rate 22050
}
shot Fire_Pistol        0.22 700 6000 0.2  150 60 0.14
shot Fire_SMG           0.13 1200 7000 0.12 170 80 0.08
shot Fire_Shotgun       0.55 200 3200 0.52 95 35 0.42 reverb 25 50 40
shot Fire_AssaultRifle  0.24 500 5000 0.22 125 50 0.16
shot Fire_Sniper        0.8 1400 8000 0.3  75 28 0.5 echo 0.8 0.6 140 0.35 reverb 30 50 60

# A bullet striking cover: a dull knock with a short bright chip.
sox "${fmt[@]}" -n "$tmp/knock.wav" synth 0.12 sine 230-70 fade q 0.001 0.12 0.1
sox "${fmt[@]}" -n "$tmp/chip.wav" synth 0.12 noise gain -6 sinc 1800-6500 fade q 0.001 0.05 0.045 pad 0 0.07
sox "${fmt[@]}" -m "$tmp/knock.wav" "$tmp/chip.wav" "$out/Bullet_Impact.wav" gain -n -3 rate 22050

# The reload: the magazine out, a new one in, then the slide racked, all metal clicks.
click() { sox "${fmt[@]}" -n "$tmp/$1.wav" synth "$2" noise gain -6 sinc "$3" fade q 0.001 "$2" "$4" gain "$5"; }
click r_out 0.05 1500-5000 0.045 -6
click r_in 0.07 700-3500 0.06 0
click r_rack1 0.06 2000-7000 0.05 -3
click r_rack2 0.09 900-4500 0.08 0
sox "${fmt[@]}" -n "$tmp/r_gap1.wav" trim 0 0.25
sox "${fmt[@]}" -n "$tmp/r_gap2.wav" trim 0 0.18
sox "${fmt[@]}" -n "$tmp/r_gap3.wav" trim 0 0.07
sox "${fmt[@]}" "$tmp/r_out.wav" "$tmp/r_gap1.wav" "$tmp/r_in.wav" "$tmp/r_gap2.wav" "$tmp/r_rack1.wav" \
    "$tmp/r_gap3.wav" "$tmp/r_rack2.wav" "$out/Reload.wav" gain -n -3 rate 22050

# The gunman going down: a short falling cry, then the body hitting the floor.
sox "${fmt[@]}" -n "$tmp/cry.wav" synth 0.4 sawtooth 330-150 gain -6 sinc 300-2400 tremolo 18 40 fade q 0.02 0.4 0.2
sox "${fmt[@]}" -n "$tmp/fall.wav" synth 0.3 sine 90-40 fade q 0.002 0.3 0.26 pad 0.38
sox "${fmt[@]}" -n "$tmp/fall_n.wav" synth 0.25 noise lowpass 700 fade q 0.002 0.25 0.22 pad 0.38
sox "${fmt[@]}" -m "$tmp/cry.wav" "$tmp/fall.wav" "$tmp/fall_n.wav" "$out/Player_Die.wav" gain -n -3 rate 22050

# The enemies' shot: darker and duller than any of the gunman's, so the ear tells them apart.
shot Enemy_Fire         0.26 250 2600 0.24 110 45 0.18

# An enemy going down: a lower grunt, then the fall.
sox "${fmt[@]}" -n "$tmp/grunt.wav" synth 0.3 sawtooth 180-90 gain -6 sinc 200-1600 tremolo 24 50 fade q 0.01 0.3 0.16
sox "${fmt[@]}" -m "$tmp/grunt.wav" "$tmp/fall.wav" "$tmp/fall_n.wav" "$out/Enemy_Die.wav" gain -n -3 rate 22050

# A pane giving way: a bright crash, then shards ringing as they fall (fixed pitches and times,
# so the file is the same on every run).
sox "${fmt[@]}" -n "$tmp/crash.wav" synth 0.5 noise gain -6 sinc 2500-9000 fade q 0.001 0.5 0.45
shards=("$tmp/crash.wav")
i=0
for ping in 3100:0.03 4700:0.07 3900:0.12 5600:0.16 2800:0.21 5100:0.27 4300:0.33 6200:0.4 3500:0.47 4900:0.55; do
    sox "${fmt[@]}" -n "$tmp/shard$i.wav" synth 0.12 sine "${ping%%:*}" fade q 0.001 0.12 0.11 gain -9 pad "${ping##*:}"
    shards+=("$tmp/shard$i.wav")
    i=$((i + 1))
done
sox "${fmt[@]}" -m "${shards[@]}" "$out/Glass_Break.wav" gain -n -3 rate 22050

# --- Feedback: hits, hurts, kills, gold and the menus ----------------------------------------
# A bullet striking a body: a soft, low thud with a short muffled slap, duller than cover.
sox "${fmt[@]}" -n "$tmp/thud.wav" synth 0.14 sine 160-55 fade q 0.001 0.14 0.12
sox "${fmt[@]}" -n "$tmp/slap.wav" synth 0.14 noise gain -6 sinc 300-1800 fade q 0.001 0.06 0.055 pad 0 0.08
sox "${fmt[@]}" -m "$tmp/thud.wav" "$tmp/slap.wav" "$out/Hit_Body.wav" gain -n -3 rate 22050

# A bullet striking the ground: a dusty puff of low noise over a faint knock.
sox "${fmt[@]}" -n "$tmp/dust.wav" synth 0.16 noise gain -6 sinc 150-1200 fade q 0.002 0.16 0.14
sox "${fmt[@]}" -n "$tmp/gknock.wav" synth 0.1 sine 120-60 fade q 0.001 0.1 0.09 gain -6 pad 0 0.06
sox "${fmt[@]}" -m "$tmp/dust.wav" "$tmp/gknock.wav" "$out/Hit_Ground.wav" gain -n -3 rate 22050

# The gunman hit: a short pained grunt over the body's thud, so it reads as him, not an enemy.
sox "${fmt[@]}" -n "$tmp/ouch.wav" synth 0.22 sawtooth 260-170 gain -6 sinc 300-2200 tremolo 30 40 fade q 0.005 0.22 0.14
sox "${fmt[@]}" -m "$tmp/ouch.wav" "$tmp/thud.wav" "$out/Player_Hurt.wav" gain -n -3 rate 22050

# His health low: two low heartbeat pulses, felt more than heard.
beat() { sox "${fmt[@]}" -n "$tmp/$1.wav" synth 0.12 sine 62-48 fade q 0.004 0.12 0.1 gain "$2"; }
beat hb1 -1
beat hb2 -4
sox "${fmt[@]}" -n "$tmp/hb_gap.wav" trim 0 0.1
sox "${fmt[@]}" "$tmp/hb1.wav" "$tmp/hb_gap.wav" "$tmp/hb2.wav" "$out/Low_Health.wav" gain -n -3 rate 22050

# A kill confirmed: a dry tick and a bright ping a fifth up, short enough to stack.
sox "${fmt[@]}" -n "$tmp/k1.wav" synth 0.05 square 1320 gain -10 fade q 0.001 0.05 0.04
sox "${fmt[@]}" -n "$tmp/k2.wav" synth 0.18 sine 1980 fade q 0.001 0.18 0.16 gain -4 pad 0.04
sox "${fmt[@]}" -m "$tmp/k1.wav" "$tmp/k2.wav" "$out/Kill_Confirm.wav" gain -n -3 rate 22050

# Gold paid: two coin pings, the second higher.
coin() { sox "${fmt[@]}" -n "$tmp/$1.wav" synth 0.22 sine "$2" sine "$3" fade q 0.001 0.22 0.2 pad "$4"; }
coin g1 2093 3136 0
coin g2 2637 3951 0.07
sox "${fmt[@]}" -m "$tmp/g1.wav" "$tmp/g2.wav" "$out/Gold_Paid.wav" gain -n -3 rate 22050

# The count-up's tick: one tiny coin click, quieter by nature than any other effect.
sox "${fmt[@]}" -n "$out/Count_Tick.wav" synth 0.04 sine 2637 fade q 0.001 0.04 0.035 gain -n -9 rate 22050

# A tap on something locked: a dull double buzz, low and short; a square wave is dense, so
# its peak sits lower to match the others in loudness.
sox "${fmt[@]}" -n "$tmp/l1.wav" synth 0.09 square 140 gain -6 lowpass 900 fade q 0.003 0.09 0.05
sox "${fmt[@]}" -n "$tmp/l_gap.wav" trim 0 0.05
sox "${fmt[@]}" "$tmp/l1.wav" "$tmp/l_gap.wav" "$tmp/l1.wav" "$out/Locked.wav" gain -n -8 rate 22050

# Buying in a shop: the register's three rising coin notes.
note b1 0.08 E6 0.03
note b2 0.08 G6 0.03
note b3 0.3 C7 0.25
sox "${fmt[@]}" "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$out/Shop_Buy.wav" gain -n -3 rate 22050

# Choosing an owned item: a soft two-note step up, the click's quiet cousin.
note s1 0.07 G5 0.03
note s2 0.16 D6 0.12
sox "${fmt[@]}" "$tmp/s1.wav" "$tmp/s2.wav" "$out/Shop_Select.wav" gain -n -3 rate 22050

echo "made: $(ls "$out"/*.wav | tr '\n' ' ')"
