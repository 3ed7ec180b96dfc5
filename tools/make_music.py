#!/usr/bin/env python3
"""Writes the game's two music loops with sox: Assets/Audio/Music_Menu.ogg (relaxed, C major,
100 beats a minute, 12 bars) and Assets/Audio/Music_Level.ogg (driving, A minor, 120 beats a
minute, 16 bars).

Every note is rendered to exactly its slot on a sixteenth-note grid and dies inside it, so the
tracks line up to the sample and a loop's last bar leads straight back into its first. The
reverb and the compressor would leave a tail at the end and an empty start, so each mix is
played twice in a row through them and the second pass is kept: what sounds at its start is
exactly what follows its end, and the loop joins without a click.

Needs sox with Ogg Vorbis (Debian: sox, libsox-fmt-base). -R seeds the noise, the dither and the Ogg
stream's serial number the same way every run, so the same script makes the same bytes (with the
same sox and Vorbis encoder). The OGG files are committed; run this only to change them."""
import os
import shutil
import subprocess
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "Assets", "Audio")
RATE = 44100
FMT = ["-D", "-r", str(RATE), "-c", "1", "-b", "16"]

NOTE_NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
              "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def hz(name):
    """'A4' -> 440.0"""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE_NAMES[pitch] + 12 * (octave + 1) - 69) / 12)


def sox(*args):
    # -R: the noise and the dither are seeded the same way every run.
    subprocess.run(["sox", "-R", *args], check=True, stderr=subprocess.DEVNULL)


class Song:
    def __init__(self, tmp, sixteenth):
        self.tmp = tmp
        self.step = sixteenth          # samples per sixteenth note
        self.cache = {}

    def seconds(self, steps):
        return steps * self.step / RATE

    def note(self, voice, steps, pitch=None, gain=0.0):
        """A file of exactly steps sixteenths: the voice sounding from its start, silent at its end."""
        key = (voice, steps, pitch, gain)
        if key in self.cache:
            return self.cache[key]
        path = os.path.join(self.tmp, f"n{len(self.cache)}.wav")
        n = steps * self.step
        d = self.seconds(steps)
        f = hz(pitch) if pitch else 0
        if voice == "rest":
            sox(*FMT, "-n", path, "trim", "0", f"{n}s")
        elif voice == "kick":
            sox(*FMT, "-n", path, "synth", f"{n}s", "sine", "150-42", "fade", "q", "0.002", f"{n}s", f"{d * 0.9}",
                "gain", str(-1 + gain))
        elif voice == "snare":
            sox(*FMT, "-n", path, "synth", f"{n}s", "noise", "gain", "-8", "sinc", "300-7000",
                "fade", "q", "0.001", f"{n}s", f"{min(d, 0.16)}", "gain", str(-3 + gain))
        elif voice == "hat":
            sox(*FMT, "-n", path, "synth", f"{n}s", "noise", "gain", "-8", "sinc", "7000-14000",
                "fade", "q", "0.001", f"{n}s", f"{min(d, 0.05)}", "gain", str(-9 + gain))
        elif voice == "bass":
            sox(*FMT, "-n", path, "synth", f"{n}s", "square", f"{f}", "gain", "-10", "lowpass", "600", "lowpass", "900",
                "fade", "q", "0.004", f"{n}s", f"{d * 0.35}", "gain", str(-2 + gain))
        elif voice == "softbass":
            sox(*FMT, "-n", path, "synth", f"{n}s", "sine", f"{f}", "fade", "h", "0.01", f"{n}s", f"{d * 0.6}",
                "gain", str(-4 + gain))
        elif voice == "pluck":
            sox(*FMT, "-n", path, "synth", f"{n}s", "pluck", f"{f}", "fade", "q", "0.002", f"{n}s", f"{d * 0.4}",
                "gain", str(-8 + gain))
        elif voice == "lead":
            sox(*FMT, "-n", path, "synth", f"{n}s", "square", f"{f}", "gain", "-12", "lowpass", "2800",
                "tremolo", "6", "20", "fade", "q", "0.01", f"{n}s", f"{d * 0.3}", "gain", str(-4 + gain))
        elif voice == "bell":
            sox(*FMT, "-n", path, "synth", f"{n}s", "sine", f"{f}", "fade", "p", "0.002", f"{n}s", f"{d * 0.95}",
                "gain", str(-6 + gain))
        else:
            raise ValueError(voice)
        self.cache[key] = path
        return path

    def track(self, name, events, length):
        """events: (start step, voice, steps, pitch, gain); gaps become rests. One file of length steps."""
        files, at = [], 0
        for start, voice, steps, pitch, gain in sorted(events):
            assert start >= at, f"{name}: overlapping notes at step {start}"
            if start > at:
                files.append(self.note("rest", start - at))
            files.append(self.note(voice, steps, pitch, gain))
            at = start + steps
        assert at <= length, f"{name}: runs past the loop"
        if at < length:
            files.append(self.note("rest", length - at))
        path = os.path.join(self.tmp, f"track_{name}.wav")
        sox(*FMT, *files, path)
        return path

    def master(self, tracks, length, out, effects):
        """Mixes (file, volume) tracks and writes the loop: two passes through the effects, the second kept."""
        mix = os.path.join(self.tmp, "mix.wav")
        args = []
        for path, volume in tracks:
            args += ["-v", str(volume), path]
        sox("-m", *args, mix)
        twice = os.path.join(self.tmp, "twice.wav")
        sox(mix, mix, twice)
        n = length * self.step
        looped = os.path.join(self.tmp, "looped.wav")
        sox(twice, looped, *effects, "trim", f"{n}s", f"{n}s")
        sox(looped, "-C", "3", out, "gain", "-n", "-4")


def menu_song(tmp):
    # 100 beats a minute: a sixteenth is 0.15 s.
    s = Song(tmp, 6615)
    bars = 12
    L = bars * 16
    chords = [("C", ["C4", "E4", "G4", "C5"], "C2"), ("A", ["A3", "C4", "E4", "A4"], "A1"),
              ("F", ["F3", "A3", "C4", "F4"], "F1"), ("G", ["G3", "B3", "D4", "G4"], "G1")]
    drums, bass, arp, bell = [], [], [], []
    melody = [  # (bar, step in bar, steps, pitch): a light tune over bars 4-11
        (4, 0, 4, "E5"), (4, 4, 4, "G5"), (4, 8, 8, "C6"),
        (5, 0, 4, "A5"), (5, 4, 4, "G5"), (5, 8, 8, "E5"),
        (6, 0, 4, "F5"), (6, 4, 4, "A5"), (6, 8, 4, "C6"), (6, 12, 4, "A5"),
        (7, 0, 8, "G5"), (7, 8, 8, "D5"),
        (8, 0, 4, "E5"), (8, 4, 4, "G5"), (8, 8, 4, "C6"), (8, 12, 4, "E6"),
        (9, 0, 8, "C6"), (9, 8, 4, "A5"), (9, 12, 4, "G5"),
        (10, 0, 4, "A5"), (10, 4, 4, "F5"), (10, 8, 8, "C5"),
        (11, 0, 8, "D5"), (11, 8, 8, "G4"),
    ]
    for bar in range(bars):
        b = bar * 16
        name, tones, root = chords[bar % 4]
        drums.append((b, "kick", 4, None, -3))
        drums.append((b + 8, "snare", 4, None, -6))
        for q in (4, 12):
            drums.append((b + q, "hat", 4, None, 0))
        bass.append((b, "softbass", 8, root, 0))
        bass.append((b + 8, "softbass", 8, root[:-1] + str(int(root[-1]) + 1), -2))
        for i in range(8):
            arp.append((b + 2 * i, "pluck", 2, tones[[0, 1, 2, 3, 2, 1, 2, 1][i]], -2 if i % 2 else 0))
    for bar, step, steps, pitch in melody:
        bell.append((bar * 16 + step, "bell", steps, pitch, 0))
    tracks = [(s.track("drums", drums, L), 0.7), (s.track("bass", bass, L), 0.8),
              (s.track("arp", arp, L), 0.9), (s.track("bell", bell, L), 0.55)]
    s.master(tracks, L, os.path.join(OUT, "Music_Menu.ogg"), ["reverb", "40", "50", "70", "compand", "0.02,0.2", "-60,-60,-20,-14,0,-6"])


def level_song(tmp):
    # 120 beats a minute: a sixteenth is 0.125 s.
    s = Song(tmp, 5513)
    bars = 16
    L = bars * 16
    chords = [("Am", ["A4", "C5", "E5"], "A2"), ("F", ["F4", "A4", "C5"], "F2"),
              ("C", ["C4", "E4", "G4"], "C3"), ("G", ["G4", "B4", "D5"], "G2")]
    drums_k, drums_s, hats, bass, arp, lead = [], [], [], [], [], []
    motif_a = [(0, 2, "A5"), (2, 2, "C6"), (4, 4, "E6"), (8, 2, "D6"), (10, 2, "C6"), (12, 4, "A5")]
    motif_b = [(0, 4, "G5"), (4, 2, "A5"), (6, 2, "C6"), (8, 6, "D6"), (14, 2, "E6")]
    for bar in range(bars):
        b = bar * 16
        name, tones, root = chords[bar % 4]
        fill = bar % 4 == 3
        kicks = (0, 6, 8) if not fill else (0, 6, 8, 10)
        for k in kicks:
            drums_k.append((b + k, "kick", 2, None, 0))
        drums_s.append((b + 4, "snare", 4, None, 0))
        if fill:
            for k in (12, 13, 14, 15):
                drums_s.append((b + k, "snare", 1, None, -4 + (k - 12)))
        else:
            drums_s.append((b + 12, "snare", 4, None, 0))
        for h in range(0, 16, 2):
            hats.append((b + h, "hat", 2, None, 0 if h % 4 == 2 else -3))
        for e in range(8):
            pitch = root if e != 6 else root[:-1] + str(int(root[-1]) + 1)
            bass.append((b + 2 * e, "bass", 2, pitch, 0 if e % 2 == 0 else -2))
        if bar >= 2:
            order = [0, 1, 2, 1] * 4
            for i in range(16):
                arp.append((b + i, "pluck", 1, tones[order[i]], 0 if i % 4 == 0 else -3))
        if 4 <= bar < 12:
            motif = motif_a if (bar // 2) % 2 == 0 else motif_b
            if bar % 2 == 0:
                for st, steps, pitch in motif:
                    lead.append((b + st, "lead", steps, pitch, 0))
    tracks = [(s.track("kick", drums_k, L), 0.9), (s.track("snare", drums_s, L), 0.6),
              (s.track("hats", hats, L), 0.5), (s.track("bass", bass, L), 0.8),
              (s.track("arp", arp, L), 0.7), (s.track("lead", lead, L), 0.6)]
    s.master(tracks, L, os.path.join(OUT, "Music_Level.ogg"), ["reverb", "25", "50", "50", "compand", "0.01,0.15", "-60,-60,-18,-12,0,-5"])


def main():
    os.makedirs(OUT, exist_ok=True)
    tmp = tempfile.mkdtemp()
    try:
        menu_song(tmp)
        level_song(tmp)
    finally:
        shutil.rmtree(tmp)
    print("wrote Music_Menu.ogg and Music_Level.ogg to Assets/Audio")


if __name__ == "__main__":
    main()
