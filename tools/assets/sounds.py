#!/usr/bin/python3
"""Synthesises the game's sounds and writes them as 16-bit mono WAV (run by tools/assets/build).

    sounds.py OUTDIR

Every sound is built from sine partials and filtered noise with fixed random seeds, so each run
gives the same samples. Mono throughout: OpenAL places only mono sounds in space. The wind is
made periodic over its length (noise filtered through the FFT, which wraps), so its loop has no
seam.
"""

import os
import sys
import wave

import numpy as np

RATE = 22050


def seconds(n):
    return int(round(n * RATE))


def times(length):
    return np.arange(seconds(length)) / RATE


def noise(length, seed):
    return np.random.default_rng(seed).standard_normal(seconds(length))


def band(signal, low, high, soft=0.15):
    """Band-pass through the FFT with soft edges (a raised cosine over soft x the edge)."""
    spectrum = np.fft.rfft(signal)
    f = np.fft.rfftfreq(len(signal), 1.0 / RATE)

    def edge(x, at):
        width = max(at * soft, 1.0)
        return np.clip((x - (at - width)) / (2.0 * width), 0.0, 1.0)

    gain = edge(f, low) * (1.0 - edge(f, high))
    return np.fft.irfft(spectrum * gain, len(signal))


def decay(length, time_constant, attack=0.003):
    t = times(length)
    rise = np.clip(t / attack, 0.0, 1.0) if attack > 0 else 1.0
    return rise * np.exp(-t / time_constant)


def sweep(length, start_hz, end_hz, curve=1.0):
    """Phase of a sine gliding exponentially from start_hz to end_hz."""
    t = times(length)
    frequency = start_hz * (end_hz / start_hz) ** ((t / length) ** curve)
    return 2.0 * np.pi * np.cumsum(frequency) / RATE


def tone(length, hz, partials=((1, 1.0),)):
    t = times(length)
    return sum(a * np.sin(2.0 * np.pi * hz * k * t) for k, a in partials)


def place(total, start, piece):
    """piece laid into silence of total seconds, starting at start seconds."""
    out = np.zeros(seconds(total))
    i = seconds(start)
    n = min(len(piece), len(out) - i)
    out[i:i + n] += piece[:n]
    return out


def normalise(signal, peak):
    return signal * (peak / np.max(np.abs(signal)))


def fade_out(signal, length=0.01):
    n = min(seconds(length), len(signal))
    signal = signal.copy()
    signal[-n:] *= np.linspace(1.0, 0.0, n)
    return signal


def step():
    """A foot in dry snow: a few grains of high crunch on a soft low thump, 0.13 s."""
    length = 0.13
    rng = np.random.default_rng(101)
    grains = np.zeros(seconds(length))
    for start in np.sort(rng.uniform(0.0, 0.06, 9)):
        grains += place(length, start, noise(0.025, int(rng.integers(1 << 30))) * decay(0.025, 0.006, 0.001))
    crunch = band(grains, 900.0, 5000.0)
    thump = np.sin(sweep(length, 140.0, 80.0)) * decay(length, 0.025)
    return normalise(crunch + 0.5 * normalise(thump, np.max(np.abs(crunch))), 0.75)


def jump():
    """A springy rising 'hup' with a puff of breath, 0.26 s."""
    length = 0.26
    voice = np.sin(sweep(length, 260.0, 640.0, 0.7)) + 0.3 * np.sin(2.0 * sweep(length, 260.0, 640.0, 0.7))
    puff = band(noise(length, 201), 600.0, 3000.0) * decay(length, 0.03)
    body = voice * decay(length, 0.09, 0.008)
    return fade_out(normalise(body + 0.25 * normalise(puff, 1.0), 0.7))


def land():
    """Landing in snow: a low thud dropping in pitch under a muffled crunch, 0.32 s."""
    length = 0.32
    thud = np.sin(sweep(length, 95.0, 50.0, 0.5)) * decay(length, 0.08, 0.002)
    crunch = band(noise(length, 301), 200.0, 2500.0) * decay(length, 0.06, 0.002)
    return fade_out(normalise(thud + 0.35 * normalise(crunch, 1.0), 0.9))


def throw():
    """A whoosh: noise whose band climbs while it swells and fades, 0.4 s."""
    length = 0.4
    t = times(length) / length
    lowish = band(noise(length, 401), 300.0, 1000.0)
    highish = band(noise(length, 402), 1000.0, 3500.0)
    shape = np.sin(np.pi * t) ** 2
    whoosh = (1.0 - t) * normalise(lowish, 1.0) + t * normalise(highish, 1.0)
    return normalise(whoosh * shape, 0.8)


def hit():
    """A snowball bursting on fur: a soft splat over a short thump, 0.35 s."""
    length = 0.35
    splat = band(noise(length, 501), 150.0, 3200.0) * decay(length, 0.05, 0.001)
    thump = np.sin(sweep(length, 160.0, 70.0, 0.6)) * decay(length, 0.07, 0.001)
    crumbs = band(noise(length, 502), 2000.0, 6000.0) * place(length, 0.04, decay(0.2, 0.04))
    return fade_out(normalise(normalise(splat, 1.0) + 0.8 * thump + 0.2 * normalise(crumbs, 1.0), 0.9))


def bell(length, hz):
    """A small bell: a few slightly inharmonic partials, the higher ones dying sooner."""
    t = times(length)
    partials = ((1.0, 1.0, 0.35), (2.76, 0.35, 0.15), (5.40, 0.15, 0.07))
    return sum(a * np.sin(2.0 * np.pi * hz * k * t) * np.exp(-t / tau) for k, a, tau in partials) * \
        np.clip(t / 0.002, 0.0, 1.0)


def hat():
    """Picking the hat up: two bright bell notes a fifth apart, 0.7 s."""
    length = 0.7
    chime = place(length, 0.0, bell(0.6, 1318.5)) + place(length, 0.09, bell(0.6, 1975.5))
    return fade_out(normalise(chime, 0.6))


def carrot():
    """A carrot collected: a quick rising pluck, three bell notes within 0.35 s."""
    length = 0.35
    notes = ((0.0, 880.0), (0.05, 1108.7), (0.10, 1318.5))
    chime = sum(place(length, at, bell(length - at, hz)) for at, hz in notes)
    return fade_out(normalise(chime, 0.5))


def checkpoint():
    """A lantern lit: a soft whoosh of flame under two low bell notes a fifth apart, 0.6 s."""
    length = 0.6
    flame = band(noise(length, 47), 300.0, 1800.0) * decay(length, 0.12, 0.02)
    notes = ((0.02, 523.25), (0.12, 783.99))
    chime = sum(place(length, at, bell(length - at, hz)) for at, hz in notes)
    return fade_out(normalise(0.35 * normalise(flame, 1.0) + chime, 0.5))


def soft_square(length, hz, time_constant):
    """Odd harmonics falling off fast: a mellow square, with a short attack and a decay."""
    voice = tone(length, hz, ((1, 1.0), (3, 0.25), (5, 0.08), (7, 0.03)))
    return voice * decay(length, time_constant, 0.006)


def win():
    """Winning: a major arpeggio C E G C up, the top note held, 1.3 s."""
    length = 1.3
    notes = ((0.00, 523.25), (0.13, 659.26), (0.26, 783.99), (0.39, 1046.50))
    music = sum(place(length, at, soft_square(length - at, hz, 0.18 if hz < 1000 else 0.45)) for at, hz in notes)
    music += place(length, 0.39, 0.4 * bell(0.9, 2093.0))
    return fade_out(normalise(music, 0.6), 0.05)


def game_over():
    """Losing: three notes falling by steps, then a low note sagging with a slow vibrato, 1.4 s."""
    length = 1.4
    notes = ((0.00, 392.00), (0.22, 311.13), (0.44, 261.63))
    music = sum(place(length, at, soft_square(0.3, hz, 0.12)) for at, hz in notes)
    tail = 0.8
    t = times(tail)
    glide = 2.0 * np.pi * np.cumsum(246.94 * (1.0 - 0.08 * t / tail) * (1.0 + 0.012 * np.sin(2.0 * np.pi * 5.0 * t))) / RATE
    sag = (np.sin(glide) + 0.25 * np.sin(3.0 * glide) + 0.08 * np.sin(5.0 * glide)) * decay(tail, 0.35, 0.01)
    music += place(length, 0.66, sag)
    return fade_out(normalise(music, 0.6), 0.05)


def restart():
    """Starting again: two quick notes up a fifth, 0.3 s."""
    length = 0.3
    music = place(length, 0.0, soft_square(0.12, 523.25, 0.04)) + place(length, 0.08, soft_square(0.22, 783.99, 0.07))
    return fade_out(normalise(music, 0.5))


def menu_move():
    """The menus' focus moving: one soft, high tick of a small bell, 0.08 s, played quietly beside the
    game's sounds (it plays at every key press in a menu)."""
    length = 0.08
    t = times(length)
    tick = (np.sin(2.0 * np.pi * 1760.0 * t) + 0.2 * np.sin(2.0 * np.pi * 3520.0 * t)) * decay(length, 0.018, 0.002)
    return fade_out(normalise(tick, 0.35))


def menu_choose():
    """Choosing in a menu: two soft bell notes a fourth up, 0.22 s."""
    length = 0.22
    chime = place(length, 0.0, bell(0.12, 1318.5) * decay(0.12, 0.04, 0.0)) + place(length, 0.05, bell(0.17, 1760.0))
    return fade_out(normalise(chime, 0.35), 0.03)


def periodic_smooth(n, cycles, seed):
    """Smooth random values over n samples that wrap around: white noise keeping only its
    lowest `cycles` frequencies. Normalised to -1..1."""
    rng = np.random.default_rng(seed)
    spectrum = np.zeros(n // 2 + 1, dtype=complex)
    spectrum[1:cycles + 1] = rng.standard_normal(cycles) + 1j * rng.standard_normal(cycles)
    smooth = np.fft.irfft(spectrum, n)
    return smooth / np.max(np.abs(smooth))


def wind():
    """A quiet steady wind, 5 s that loop without a seam: a rushing band of noise, softer
    towards the highs, swelling gently in slow gusts, with a faint whistle that comes and goes.
    Every part is periodic over the length: the band filtering goes through the FFT of the whole
    loop and the gusts are sums of whole cycles."""
    length = 5.0
    n = seconds(length)
    spectrum = np.fft.rfft(noise(length, 1001))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    tilt = 1.0 / np.sqrt(np.maximum(f, 80.0) / 80.0)
    rush = np.fft.irfft(spectrum * tilt * ((f > 90.0) & (f < 2500.0)), n)
    whistle = np.fft.irfft(np.fft.rfft(noise(length, 1002)) * (np.abs(f - 720.0) < 25.0), n)
    gusts = 0.85 + 0.12 * periodic_smooth(n, 4, 1003)
    sway = np.clip(periodic_smooth(n, 3, 1004), 0.0, 1.0)
    air = normalise(rush, 1.0) * gusts + 0.35 * normalise(whistle, 1.0) * sway
    return normalise(air, 0.5)


SOUNDS = {
    "step.wav": step,
    "jump.wav": jump,
    "land.wav": land,
    "throw.wav": throw,
    "hit.wav": hit,
    "hat.wav": hat,
    "win.wav": win,
    "gameover.wav": game_over,
    "restart.wav": restart,
    "menu-move.wav": menu_move,
    "menu-choose.wav": menu_choose,
    "wind.wav": wind,
    "carrot.wav": carrot,
    "checkpoint.wav": checkpoint,
}


def write_wav(path, signal):
    samples = np.clip(np.round(signal * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(samples.tobytes())


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        signal = make()
        write_wav(os.path.join(out, name), signal)
        print("SOUND %-13s %5.2f s" % (name, len(signal) / RATE))


if __name__ == "__main__":
    main()
