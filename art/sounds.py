"""Music and sound effects, synthesised here and encoded to mono 44.1 kHz
mp3 with lame.

The music tracks are written as loops: every note that rings past the end of
the loop wraps round to its start, so the last bar flows into the first.
The clipper buzz is a steady, gently wobbling hum meant to be restarted
every five seconds.
"""
import array
import math
import os
import random
import subprocess
import tempfile
import wave

RATE = 44100
TAU = 2 * math.pi


def hz(note):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((note - 69) / 12.0)


class Track:
    def __init__(self, seconds, loop=True):
        self.n = int(round(seconds * RATE))
        self.buf = array.array("f", bytes(4 * self.n))
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        i0 = int(start * RATE)
        n, buf = self.n, self.buf
        for k, v in enumerate(samples):
            j = i0 + k
            if j >= n:
                if not self.loop:
                    break
                j %= n
            buf[j] += v * gain

    def normalised(self, peak=0.85):
        top = max(1e-9, max(abs(v) for v in self.buf))
        return [v * peak / top for v in self.buf]


def env(k, n, attack, release):
    a = min(1.0, k / max(1.0, attack * RATE))
    r = min(1.0, (n - k) / max(1.0, release * RATE))
    return a * r


def pluck(f, dur, bright=3):
    n = int(dur * RATE)
    out = []
    for k in range(n):
        t = k / RATE
        s = sum(math.sin(TAU * f * h * t) / h ** 1.3 for h in range(1, bright + 1))
        out.append(s * math.exp(-t * 5.0) * env(k, n, 0.004, 0.03))
    return out


def bell(f, dur):
    n = int(dur * RATE)
    parts = ((1.0, 1.0, 2.5), (2.76, 0.4, 4.0), (5.4, 0.2, 7.0), (2.0, 0.3, 3.0))
    return [sum(a * math.sin(TAU * f * m * k / RATE) * math.exp(-k / RATE * d) for m, a, d in parts) * env(k, n, 0.002, 0.05)
            for k in range(n)]


def bass(f, dur):
    n = int(dur * RATE)
    out = []
    for k in range(n):
        t = k / RATE
        s = math.sin(TAU * f * t) + 0.35 * math.sin(TAU * 2 * f * t) + 0.12 * math.sin(TAU * 3 * f * t)
        out.append(s * math.exp(-t * 2.5) * env(k, n, 0.006, 0.04))
    return out


def pad(freqs, dur):
    n = int(dur * RATE)
    out = []
    for k in range(n):
        t = k / RATE
        s = sum(math.sin(TAU * f * t) + 0.2 * math.sin(TAU * 2.003 * f * t) for f in freqs)
        out.append(s * env(k, n, 0.3, 0.4) / len(freqs))
    return out


def kick():
    n = int(0.22 * RATE)
    out, ph = [], 0.0
    for k in range(n):
        t = k / RATE
        f = 50 + 90 * math.exp(-t * 30)
        ph += TAU * f / RATE
        out.append(math.sin(ph) * math.exp(-t * 14))
    return out


def hat(rng, dur=0.035):
    n = int(dur * RATE)
    out, prev = [], 0.0
    for k in range(n):
        x = rng.uniform(-1, 1)
        out.append((x - prev) * math.exp(-k / RATE * 90))   # crude high-pass
        prev = x
    return out


def song(bpm, bars, chords, melody, key, seed, style):
    beat = 60.0 / bpm
    tr = Track(bars * 4 * beat)
    rng = random.Random(seed)
    k, h = kick(), [hat(rng) for _ in range(4)]
    for bar in range(bars):
        root, quality = chords[bar % len(chords)]
        third = 3 if quality == "m" else 4
        chord = [key + root, key + root + third, key + root + 7]
        t0 = bar * 4 * beat
        tr.add(t0, pad([hz(n + 12) for n in chord], 4 * beat), 0.10)
        for b in range(4):
            tr.add(t0 + b * beat, bass(hz(key + root - 12 + (7 if (style == "funk" and b == 2) else 0)), beat * 0.9), 0.32)
            if style != "calm":
                tr.add(t0 + b * beat, k, 0.45 if b % 2 == 0 else 0.25)
                tr.add(t0 + (b + 0.5) * beat, h[b], 0.12)
        line = melody[bar % len(melody)]
        step = 4.0 * beat / len(line)
        for i, deg in enumerate(line):
            if deg is None:
                continue
            note = key + 12 + [0, 2, 4, 5, 7, 9, 11, 12, 14, 16][deg]
            voice = bell(hz(note + 12), step * 2.5) if style == "calm" else pluck(hz(note), step * 1.8)
            tr.add(t0 + i * step, voice, 0.22 if style == "calm" else 0.3)
    return tr


def write_mp3(samples, path, kbps):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, wav_path = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in samples)).tobytes())
        subprocess.run(["lame", "--quiet", "-m", "m", "--cbr", "-b", str(kbps), "--resample", "44.1", wav_path, path],
                       check=True)
    finally:
        os.unlink(wav_path)


def effect(seconds, fn, peak=0.8):
    n = int(seconds * RATE)
    out = [fn(k / RATE, k, n) for k in range(n)]
    top = max(1e-9, max(abs(v) for v in out))
    return [v * peak / top for v in out]


def buzz():
    # 5.5 s of clipper hum: a rounded saw at 118 Hz with a slow wobble; the
    # wobble period divides 5.5 s so that the start and end match.
    seconds = 5.5
    n = int(seconds * RATE)
    out, ph = [], 0.0
    for k in range(n):
        t = k / RATE
        f = 118 + 3 * math.sin(TAU * t * 2 / seconds * 11)
        ph += TAU * f / RATE
        s = sum(math.sin(h * ph) / h for h in range(1, 7)) * 0.6
        s *= 0.75 + 0.25 * math.sin(TAU * t * 30)
        out.append(s * env(k, n, 0.02, 0.03))
    top = max(abs(v) for v in out)
    return [v * 0.55 / top for v in out]      # a steady hum: quieter than the one-shot effects


def build(assets):
    out = os.path.join(assets, "sounds")
    C, F, G = 48, 53, 55
    write_mp3(song(110, 16, [(0, ""), (9, "m"), (5, ""), (7, "")],
                   [[0, None, 2, 4, None, 4, 5, 4], [5, None, 4, 2, 0, None, 2, None],
                    [3, None, 5, 7, None, 5, 4, 3], [4, 2, 4, 6, None, 4, None, None]], C, 1, "pop").normalised(), 
              os.path.join(out, "bgm_01.mp3"), 96)
    write_mp3(song(124, 20, [(0, ""), (5, ""), (9, "m"), (7, "")],
                   [[0, 0, 2, None, 4, None, 2, 0], [3, None, 3, 5, None, 7, 5, None],
                    [5, 4, 5, None, 7, None, 5, 4], [4, None, 2, None, 1, None, None, None]], F, 2, "funk").normalised(),
              os.path.join(out, "bgm_02.mp3"), 96)
    write_mp3(song(96, 16, [(0, ""), (4, "m"), (5, ""), (7, "")],
                   [[4, None, 7, None, 5, None, 4, None], [2, None, 4, None, 6, None, 4, None],
                    [3, None, 5, None, 7, None, 8, None], [6, None, 5, None, 4, None, None, None]], G, 3, "calm").normalised(),
              os.path.join(out, "bgm_03.mp3"), 96)
    tap = effect(0.09, lambda t, k, n: math.sin(TAU * (900 - 3000 * t) * t) * math.exp(-t * 45) * env(k, n, 0.001, 0.01))
    write_mp3(tap, os.path.join(out, "effect_01.mp3"), 96)
    rng = random.Random(7)
    state = {"lp": 0.0}

    def sweep(t, k, n):
        a = 0.02 + 0.5 * t / 0.6
        state["lp"] += a * (rng.uniform(-1, 1) - state["lp"])
        tone = 0.4 * math.sin(TAU * (300 * t + 900 * t * t))
        return (state["lp"] * 1.6 + tone) * math.sin(math.pi * k / n)
    write_mp3(effect(0.6, sweep), os.path.join(out, "effect_02.mp3"), 96)
    write_mp3(buzz(), os.path.join(out, "effect_03.mp3"), 96)
    chime = Track(1.4, loop=False)
    for i, note in enumerate((72, 76, 79, 84)):
        chime.add(i * 0.09, bell(hz(note), 1.1), 0.5)
    write_mp3(chime.normalised(0.8), os.path.join(out, "effect_04.mp3"), 96)

    def uhoh(t, k, n):
        f = 520 if t < 0.28 else 390
        wob = 1 + 0.03 * math.sin(TAU * 7 * t)
        seg = t if t < 0.28 else t - 0.3
        v = (math.sin(TAU * f * wob * t) + 0.3 * math.sin(TAU * 2 * f * wob * t)) * math.exp(-seg * 4)
        return v * (0 if 0.26 < t < 0.3 else 1) * env(k, n, 0.01, 0.05)
    write_mp3(effect(0.75, uhoh), os.path.join(out, "effect_05.mp3"), 96)
    print("wrote sounds")
