#!/usr/bin/python3
"""Composes and renders the game's music loops (run by tools/assets/build).

    music.py OUTDIR

Each loop is written here as notes: its chords, bass line and melody, and the instruments that
play them (sine partials with envelopes, as sounds.py makes the sound effects). A loop is a whole
number of bars at a tempo whose beat is a whole number of samples; the notes that ring past its end
are added back onto its start, so the loop has no seam. Written as 16-bit mono WAV at 22.05 kHz,
then packed by sox into IMA ADPCM (a quarter of the size; libsndfile reads it as it reads PCM).

    menu   calm: C major, a music box over a soft pad, for the title and the menus
    day    bright: F major, plucked chords, a bell melody and sleigh bells, for the day's levels
    night  hushed: A minor, a slow pad and a low bell, for the dusk and night levels
"""

import os
import struct
import subprocess
import sys
import wave

import numpy as np

RATE = 22050
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """'A4' is 440 Hz; 'F#3', 'Bb2' as written."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def times(n):
    return np.arange(n) / RATE


def envelope(n, attack, release_at, release, hold=None):
    """Rises over attack seconds, decays towards hold (if given) and releases from release_at."""
    t = times(n)
    rise = np.clip(t / max(attack, 1e-4), 0.0, 1.0)
    fall = np.clip(1.0 - (t - release_at) / max(release, 1e-4), 0.0, 1.0)
    return rise * fall if hold is None else rise * fall * hold(t)


def partials(n, f, parts, decays=None):
    t = times(n)
    out = np.zeros(n)
    for i, (k, a) in enumerate(parts):
        voice = a * np.sin(2.0 * np.pi * f * k * t)
        if decays is not None:
            voice *= np.exp(-t / decays[i])
        out += voice
    return out


# The instruments: each takes a frequency and a length in seconds (what the score gives the note)
# and returns the samples of the note, its ringing tail included.

def music_box(f, length):
    n = int((length + 1.6) * RATE)
    tone = partials(n, f, ((1.0, 1.0), (2.0, 0.25), (4.01, 0.12), (6.2, 0.05)), (0.9, 0.45, 0.2, 0.1))
    return tone * envelope(n, 0.003, n / RATE, 0.01)


def bell(f, length):
    n = int((length + 1.2) * RATE)
    tone = partials(n, f, ((1.0, 1.0), (2.76, 0.3), (5.4, 0.1)), (0.7, 0.25, 0.1))
    return tone * envelope(n, 0.002, n / RATE, 0.01)


def pad(f, length):
    """A soft, slowly swelling chord voice: three detuned sines, a little vibrato."""
    n = int((length + 0.8) * RATE)
    t = times(n)
    wobble = 1.0 + 0.002 * np.sin(2.0 * np.pi * 4.5 * t)
    out = sum(np.sin(2.0 * np.pi * f * d * np.cumsum(wobble) / RATE) for d in (0.997, 1.0, 1.003))
    out += 0.2 * np.sin(2.0 * np.pi * 2.0 * f * t)
    return out * envelope(n, min(0.6, length * 0.5), length, 0.8)


def pluck(f, length):
    n = int((length + 0.4) * RATE)
    tone = partials(n, f, ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1)), (0.3, 0.15, 0.08, 0.05))
    return tone * envelope(n, 0.004, length, 0.3)


def bass(f, length):
    n = int((length + 0.2) * RATE)
    tone = partials(n, f, ((1, 1.0), (2, 0.3)), (0.6, 0.3))
    return tone * envelope(n, 0.01, length, 0.15)


def sleigh(f, length):
    """Sleigh bells: a short shake of high, inharmonic jingles (f only seeds their pitch)."""
    n = int(0.18 * RATE)
    t = times(n)
    rng = np.random.default_rng(int(f))
    out = np.zeros(n)
    for k in rng.uniform(5200.0, 7600.0, 6):
        out += np.sin(2.0 * np.pi * k * t + rng.uniform(0, 6.28))
    return out * np.exp(-t / 0.04) * np.clip(t / 0.002, 0.0, 1.0) / 6.0


# IMA ADPCM packs this many samples a block (sox's blocks of 256 bytes, mono); a loop of whole
# blocks decodes to exactly its samples, where a part block would be padded with a gap of silence.
BLOCK_SAMPLES = 505


class Loop:
    """bars of 4 beats at about bpm (a beat of whole ADPCM blocks); notes laid in by beat, rendered
    round so that the end meets the start."""

    def __init__(self, bpm, bars):
        self.beat = BLOCK_SAMPLES * int(round(60.0 / bpm * RATE / BLOCK_SAMPLES))
        self.length = self.beat * 4 * bars
        self.track = np.zeros(self.length)

    def seconds(self, beats):
        return beats * self.beat / RATE

    def play(self, instrument, note, at, beats, gain):
        samples = gain * instrument(hz(note) if isinstance(note, str) else note, self.seconds(beats))
        start = int(round(at * self.beat))
        for i in range(0, len(samples), self.length):
            piece = samples[i:i + self.length]
            where = (start + i) % self.length
            first = min(len(piece), self.length - where)
            self.track[where:where + first] += piece[:first]
            self.track[:len(piece) - first] += piece[first:]

    def chords(self, instrument, chords, beats_each, gain):
        for i, chord in enumerate(chords):
            for note in chord.split():
                self.play(instrument, note, i * beats_each, beats_each, gain)

    def melody(self, instrument, notes, gain, start=0.0):
        """notes: 'E5:1 D5:0.5 -:0.5 ...', a name (or - for a rest) and its beats."""
        at = start
        for word in notes.split():
            name, beats = word.split(":")
            if name != "-":
                self.play(instrument, name, at, float(beats), gain)
            at += float(beats)
        return at


def menu():
    loop = Loop(72, 8)
    loop.chords(pad, ["C3 E3 G3", "A2 E3 C4", "F2 C3 A3", "G2 D3 B3"] * 2, 4, 0.10)
    for bar, root in enumerate(["C2", "A1", "F1", "G1"] * 2):
        loop.play(bass, root, bar * 4, 3.5, 0.25)
    loop.melody(music_box, "E5:1 G5:1 C6:1.5 B5:0.5 A5:1 E5:1 C5:2 F5:1 A5:1 C6:1 A5:1 "
                           "G5:1 D5:1 B4:2 E5:1 G5:1 C6:1.5 D6:0.5 E6:1 C6:1 A5:2 "
                           "F5:1 A5:0.5 G5:0.5 F5:1 E5:1 D5:2 G4:2", 0.22)
    return loop.track


def day():
    loop = Loop(96, 8)
    chords = ["F3 A3 C4", "D3 F3 A3", "Bb2 D3 F3", "C3 E3 G3"] * 2
    for bar, chord in enumerate(chords):
        notes = chord.split()
        for eighth in range(8):
            loop.play(pluck, notes[[0, 1, 2, 1][eighth % 4]], bar * 4 + eighth * 0.5, 0.5, 0.10)
    for bar, root in enumerate(["F2", "D2", "Bb1", "C2"] * 2):
        loop.play(bass, root, bar * 4, 1.5, 0.30)
        loop.play(bass, root, bar * 4 + 2, 1.5, 0.25)
    loop.melody(bell, "C5:1 A4:1 F5:1.5 E5:0.5 D5:1 F5:1 A5:2 G5:1 F5:1 D5:1 F5:1 E5:1 C5:1 G4:2 "
                      "A4:1 C5:1 F5:1.5 G5:0.5 A5:1 G5:1 F5:2 D5:1 Bb4:1 D5:1 F5:1 E5:1.5 G5:0.5 F5:2", 0.26)
    for beat in range(32):
        loop.play(sleigh, 1000 + beat, beat + 0.5, 0.25, 0.10 if beat % 2 else 0.07)
    return loop.track


def night():
    loop = Loop(60, 8)
    loop.chords(pad, ["A2 E3 C4", "F2 C3 A3", "C3 G3 E4", "E2 B2 G#3"] * 2, 4, 0.10)
    for bar, root in enumerate(["A1", "F1", "C2", "E1"] * 2):
        loop.play(bass, root, bar * 4, 4.0, 0.22)
    loop.melody(bell, "E5:2 C5:1 B4:1 A4:3 -:1 C5:2 E5:1 G5:1 E5:3 -:1 "
                      "D5:2 C5:1 A4:1 G4:3 -:1 B4:2 G#4:1 E4:1 A4:3 -:1", 0.16)
    loop.melody(music_box, "-:1.5 A5:0.5 -:6 -:1.5 C6:0.5 -:6 -:1.5 G5:0.5 -:6 -:1.5 E5:0.5 -:6", 0.08)
    return loop.track


LOOPS = {
    "music-menu.wav": menu,
    "music-day.wav": day,
    "music-night.wav": night,
}

# The loops' loudest peak: music sits under the sound effects.
PEAK = 0.7


def write_wav(path, signal):
    samples = np.clip(np.round(signal * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(samples.tobytes())


def pack_adpcm(pcm, path):
    """sox's IMA ADPCM, with the header's bytes a second as libsndfile works them out (rounded
    down; sox rounds to nearest): libsndfile notes a mismatch in its log, which the game reads as a
    file cut short."""
    subprocess.run(["sox", "-D", "-R", pcm, "-e", "ima-adpcm", path], check=True)
    with open(path, "r+b") as f:
        header = f.read(40)
        assert header[12:16] == b"fmt " and struct.unpack("<H", header[20:22])[0] == 0x11
        rate, = struct.unpack("<I", header[24:28])
        align, = struct.unpack("<H", header[32:34])
        per_block, = struct.unpack("<H", header[38:40])
        f.seek(28)
        f.write(struct.pack("<I", rate * align // per_block))


def main():
    out = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else out
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    for name, make in LOOPS.items():
        track = make()
        track *= PEAK / np.max(np.abs(track))
        pcm = os.path.join(work, "pcm-" + name)
        write_wav(pcm, track)
        assert len(track) % BLOCK_SAMPLES == 0
        pack_adpcm(pcm, os.path.join(out, name))
        print("MUSIC %-16s %5.2f s" % (name, len(track) / RATE))


if __name__ == "__main__":
    main()
