#!/usr/bin/env python3
"""Synthesises the game's sounds into data/sounds/ as mono 16-bit WAV files, with the standard
library only (no numpy, no sox), from a fixed seed: the same run writes the same bytes.

Effects are 22050 Hz; the four stage themes are 11025 Hz loops (the music has nothing above
5 kHz worth the space). Loops are rendered on a ring: a note that rings past the end sounds again
from the start, filters run round the ring twice and every steady tone has a whole number of cycles
in the loop, so the last sample leads into the first as any sample into the next, with no click.
Every sound also rises from silence without a step: a one-shot fades in and out over its first and
last 3 ms, and a loop's ring is turned to start where it crosses zero most quietly.

Levels: each sound is scaled to a loudness target for its kind (RMS over the part that sounds) and
held under a peak ceiling for its kind, low enough that the music, an engine loop and an effect
played together stay under full scale. The table printed at the end lists every file's length, peak
and RMS in dBFS, its first and last samples, and for loops the step across the loop point beside the
steps inside (99th percentile, largest).

Usage: tools/make_sounds.py [data folder]
"""
import array
import math
import random
import sys
import wave
from pathlib import Path

DATA = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data")
OUT = DATA / "sounds"
FX_RATE, MUSIC_RATE = 22050, 11025
TAU = 2 * math.pi


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def db(x):
    return 20 * math.log10(x) if x > 0 else -120.0


class Track:
    """A mono buffer of floats; with loop, writes past the end wrap round to the start."""

    def __init__(self, seconds, rate, loop=False):
        self.rate, self.loop = rate, loop
        self.n = int(round(seconds * rate))
        self.x = array.array("d", bytes(8 * self.n))

    def add(self, start, signal, gain=1.0):
        i0, n, x = int(round(start * self.rate)), self.n, self.x
        for k, v in enumerate(signal):
            j = i0 + k
            if j >= n:
                if not self.loop:
                    break
                j %= n
            x[j] += v * gain


# ---------- signals (lists of floats) ----------

def envelope(n, rate, attack=0.003, decay=0.3, release=0.004, hold=0.0):
    """Linear attack, optional hold, exponential decay (time constant decay, seconds), and a short
    linear release into the last sample so a note never ends on a step."""
    a, h, r = max(1, int(attack * rate)), int(hold * rate), max(1, int(release * rate))
    out = []
    for i in range(n):
        if i < a:
            e = i / a
        elif i < a + h:
            e = 1.0
        else:
            e = math.exp(-(i - a - h) / (decay * rate)) if decay > 0 else 1.0
        if i >= n - r:
            e *= (n - 1 - i) / r
        out.append(e)
    return out


def partial_tone(freq, dur, rate, partials, attack=0.003, decay=0.3, release=0.004, hold=0.0, vibrato=0.0):
    """Sum of sine partials (frequency multiple, amplitude, decay factor: below 1 the partial dies
    away faster than the note) under one envelope; partials past the rate's Nyquist limit are left out."""
    n = int(dur * rate)
    env = envelope(n, rate, attack, decay, release, hold)
    out = [0.0] * n
    for mult, amp, decay_mult in partials:
        f = freq * mult
        if f >= rate * 0.45:
            continue
        extra = (1 / (decay * decay_mult) - 1 / decay) / rate if decay > 0 and decay_mult < 1 else 0.0
        w, phase = TAU * f / rate, 0.0
        for i in range(n):
            phase += w * (1 + vibrato * math.sin(TAU * 5.5 * i / rate)) if vibrato else w
            out[i] += amp * math.sin(phase) * (math.exp(-extra * i) if extra else 1.0)
    return [v * e for v, e in zip(out, env)]


def sweep_tone(f_start, f_end, dur, rate, partials=((1, 1.0),), attack=0.001, decay=0.1, curve=0.05):
    """A tone gliding from f_start to f_end (exponentially, time constant curve seconds)."""
    n = int(dur * rate)
    env = envelope(n, rate, attack, decay)
    out, phase = [], 0.0
    for i in range(n):
        f = f_end + (f_start - f_end) * math.exp(-i / (curve * rate))
        phase += TAU * f / rate
        out.append(env[i] * sum(a * math.sin(m * phase) for m, a in partials))
    return out


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def one_pole_lowpass(sig, cutoff, rate):
    a = 1 - math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for v in sig:
        y += a * (v - y)
        out.append(y)
    return out


def biquad(sig, kind, freq, rate, q=0.707, ring=False):
    """RBJ cookbook filter ("low", "high", "band"); with ring, runs round the signal twice and keeps
    the second pass, so a loop's start sees the filter state its end left."""
    w = TAU * freq / rate
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2 * q)
    if kind == "low":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
    elif kind == "high":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
    else:
        b = [alpha, 0.0, -alpha]
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2 = b[0] / a0, b[1] / a0, b[2] / a0
    a1, a2 = a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    passes = 2 if ring else 1
    out = []
    for p in range(passes):
        out = []
        for v in sig:
            y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, y
            out.append(y)
    return out


def scaled(sig, env):
    return [v * e for v, e in zip(sig, env)]


# ---------- instruments ----------

def pluck(m, dur, rate, bright=1.0):
    """Marimba-like: a strong fundamental and a quick bright partial."""
    return partial_tone(midi(m), dur, rate, [(1, 1.0, 1), (3.99, 0.3 * bright, 0.25), (9.9, 0.06 * bright, 0.1)],
                        attack=0.002, decay=0.28)


def bell(m, dur, rate, decay=0.7):
    return partial_tone(midi(m), dur, rate, [(1, 1.0, 1), (2.0, 0.45, 0.6), (3.01, 0.2, 0.4), (4.17, 0.16, 0.3),
                                             (5.43, 0.08, 0.2)], attack=0.002, decay=decay)


def bass(m, dur, rate, tone=3):
    partials = [(k, 1.0 / k, 1 / (1 + 0.3 * k)) for k in range(1, tone + 1)]
    return partial_tone(midi(m), dur, rate, partials, attack=0.006, decay=0.35)


def square_lead(m, dur, rate):
    partials = [(k, 1.0 / k, 1) for k in (1, 3, 5, 7)]
    return partial_tone(midi(m), dur, rate, partials, attack=0.008, decay=0.22, vibrato=0.002)


def oud(m, dur, rate):
    partials = [(k, 1.0 / k ** 1.2, 1 / (1 + 0.5 * k)) for k in range(1, 9)]
    return partial_tone(midi(m), dur, rate, partials, attack=0.002, decay=0.25)


def brass(m, dur, rate):
    partials = [(k, 1.0 / k, 1) for k in range(1, 9)]
    return partial_tone(midi(m), dur, rate, partials, attack=0.025, decay=0.0, hold=dur, release=0.06,
                        vibrato=0.003)


def pad(m, dur, rate):
    """Slow swell of three slightly detuned soft saws."""
    n = int(dur * rate)
    env = envelope(n, rate, attack=dur * 0.35, decay=0.0, release=dur * 0.35)
    out = [0.0] * n
    for detune in (-0.004, 0.0, 0.004):
        f = midi(m) * (1 + detune)
        for k in range(1, 6):
            if f * k >= rate * 0.45:
                break
            w, amp = TAU * f * k / rate, 1.0 / (k * k)
            for i in range(n):
                out[i] += amp * math.sin(w * i)
    return [v * e / 3 for v, e in zip(out, env)]


def kick(rate, amp=1.0):
    return [v * amp for v in sweep_tone(130, 42, 0.3, rate, decay=0.12, curve=0.03)]


def snare(rate, rng, amp=1.0):
    n = int(0.18 * rate)
    body = sweep_tone(220, 170, 0.18, rate, decay=0.05, curve=0.02)
    hiss = scaled(biquad(noise(n, rng), "band", 2200 if rate > 12000 else 1800, rate, q=0.8), envelope(n, rate, 0.001, 0.06))
    return [amp * (0.5 * b + 1.1 * h) for b, h in zip(body, hiss)]


def hat(rate, rng, amp=1.0, decay=0.025):
    n = int((decay * 5) * rate)
    return [amp * v for v in scaled(biquad(noise(n, rng), "high", min(7000, rate * 0.33), rate), envelope(n, rate, 0.001, decay))]


def clank(rate, rng, base=420, amp=1.0, decay=0.18):
    """Struck metal: inharmonic partials and a scrape of noise."""
    ratios = [(1, 1.0), (2.76, 0.6), (5.40, 0.35), (8.93, 0.2)]
    tone = partial_tone(base, decay * 4, rate, [(r, a, 1 / (1 + 0.4 * r)) for r, a in ratios], attack=0.001, decay=decay)
    n = len(tone)
    hit = scaled(biquad(noise(n, rng), "band", min(base * 4, rate * 0.4), rate, q=2), envelope(n, rate, 0.0005, 0.01))
    return [amp * (t + 0.6 * h) for t, h in zip(tone, hit)]


def frame_drum(rate, rng, low=True, amp=1.0):
    if low:
        body = sweep_tone(110, 70, 0.4, rate, decay=0.16, curve=0.04)
        n = len(body)
        thud = scaled(one_pole_lowpass(noise(n, rng), 400, rate), envelope(n, rate, 0.001, 0.03))
        return [amp * (b + 0.5 * t) for b, t in zip(body, thud)]
    n = int(0.12 * rate)
    return [amp * v for v in scaled(biquad(noise(n, rng), "band", 2000, rate, q=1.5), envelope(n, rate, 0.0005, 0.025))]


def shaker(rate, rng, amp=1.0):
    n = int(0.09 * rate)
    env = envelope(n, rate, 0.01, 0.03)
    return [amp * v for v in scaled(biquad(noise(n, rng), "high", min(5000, rate * 0.3), rate), env)]


def jingle(rate, rng, amp=1.0):
    """A few small bells shaken at once."""
    out = [0.0] * int(0.35 * rate)
    for _ in range(4):
        t = rng.uniform(0, 0.03)
        f = rng.uniform(1900, 2600) if rate > 12000 else rng.uniform(1500, 2100)
        tone = partial_tone(f, 0.3, rate, [(1, 1.0, 1), (1.51, 0.5, 0.6)], attack=0.001, decay=0.06)
        i0 = int(t * rate)
        for k, v in enumerate(tone):
            if i0 + k < len(out):
                out[i0 + k] += 0.25 * amp * v
    return out


# ---------- music ----------

class Song:
    def __init__(self, bpm, bars, rate=MUSIC_RATE):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.track = Track(bars * 4 * self.beat, rate, loop=True)
        self.rate = rate

    def at(self, bar, beat):
        return (bar * 4 + beat) * self.beat

    def put(self, bar, beat, signal, gain):
        self.track.add(self.at(bar, beat), signal, gain)


CHORDS = {  # root (MIDI, octave 3) and the chord's tones as semitones above it
    "G": (55, (0, 4, 7)), "D": (50, (0, 4, 7)), "Em": (52, (0, 3, 7)), "C": (48, (0, 4, 7)), "Am": (57, (0, 3, 7)),
    "F": (53, (0, 4, 7)), "E": (52, (0, 4, 7)), "Bm": (59, (0, 3, 7)),
}


def chord_tones(name, octave_shift=0):
    root, tones = CHORDS[name]
    return [root + 12 * octave_shift + t for t in tones]


def port_theme(rng):
    """The harbour: an easy 96 bpm in G major, marimba arpeggios over a round bass, a shaker on the
    off-beats and a bell tune that answers itself."""
    s = Song(96, 12)
    prog = ["G", "D", "Em", "C"] * 2 + ["Am", "C", "D", "D"]
    arp = [0, 1, 2, 1, 0, 1, 2, 3]
    tune = [(0, 2, 1.5), (1.5, 4, 0.5), (2, 2, 1), (3, 1, 1)]  # (beat, chord tone index from the top, beats)
    for bar, name in enumerate(prog):
        tones = chord_tones(name, 1)
        tones4 = tones + [tones[0] + 12]
        for i, step in enumerate(arp):
            s.put(bar, i * 0.5, pluck(tones4[step], s.beat * 1.2, s.rate), 0.22 if i % 2 else 0.3)
        root = CHORDS[name][0] - 12
        s.put(bar, 0, bass(root, s.beat * 1.8, s.rate), 0.55)
        s.put(bar, 2, bass(root + 7, s.beat * 1.6, s.rate), 0.45)
        s.put(bar, 3.5, bass(root + 12 if bar % 2 else root + 4 + (name.endswith("m") and -1 or 0), s.beat * 0.5, s.rate), 0.3)
        for e in range(8):
            s.put(bar, e * 0.5, shaker(s.rate, rng), 0.18 if e % 2 else 0.08)
        s.put(bar, 0, kick(s.rate), 0.35)
        s.put(bar, 2.5, kick(s.rate), 0.2)
        if bar >= 4:
            mel = chord_tones(name, 2) + [chord_tones(name, 2)[0] + 12, chord_tones(name, 2)[1] + 12]
            for beat, idx, length in tune if bar % 2 == 0 else [(0.5, 3, 1), (1.5, 2, 1), (2.5, 1, 1.5)]:
                s.put(bar, beat, bell(mel[min(idx, len(mel) - 1)], s.beat * (length + 1.5), s.rate, decay=0.5), 0.2)
    return s.track


def factory_theme(rng):
    """The works: 120 bpm in A minor, a driving square bass, a four-square kick, anvil clanks on the
    back beat and a short square-wave hook from the fifth bar."""
    s = Song(120, 16)
    prog = ["Am", "Am", "F", "G"] * 3 + ["Am", "F", "G", "E"]
    bass_line = [0, 0, 12, 0, 7, 0, 12, 10]
    hook = [(0, 12), (0.5, 15), (1, 19), (2, 17), (2.5, 15), (3, 12)]
    for bar, name in enumerate(prog):
        root = CHORDS[name][0] - 24 + (12 if CHORDS[name][0] < 52 else 0)
        for i, step in enumerate(bass_line):
            s.put(bar, i * 0.5, bass(root + step, s.beat * 0.45, s.rate, tone=5), 0.32)
        for b in range(4):
            s.put(bar, b, kick(s.rate), 0.5)
            s.put(bar, b + 0.5, hat(s.rate, rng), 0.22)
        s.put(bar, 1, clank(s.rate, rng, 380), 0.3)
        s.put(bar, 3, clank(s.rate, rng, 410), 0.3)
        s.put(bar, 3.75, clank(s.rate, rng, 640, decay=0.08), 0.12)
        if bar % 4 == 3:
            s.put(bar, 2.5, snare(s.rate, rng), 0.3)
            s.put(bar, 3.5, snare(s.rate, rng), 0.35)
        if bar >= 4 and bar % 2 == 0:
            top = CHORDS[name][0]
            for beat, step in hook:
                m = top + step - 12 if name != "Am" else 57 + step - 12
                s.put(bar, beat, square_lead(m + 12, s.beat * 0.6, s.rate), 0.16)
        if bar >= 4 and bar % 2 == 1:
            for c in chord_tones(name, 1):
                s.put(bar, 0, square_lead(c, s.beat * 1.5, s.rate), 0.06)
    return s.track


def desert_theme(rng):
    """The desert: 96 bpm on D in the Hijaz mode, a drone of D and A, an oud that wanders the mode
    in phrases that come home, and a frame drum's doum and tek."""
    s = Song(96, 12)
    scale = [62, 63, 66, 67, 69, 70, 72, 74]  # D Eb F# G A Bb C D
    # The drone: whole cycles of D2 and A2 over the loop (its frequencies are set so they fit).
    loop_s = s.track.n / s.rate
    for m, amp in ((38, 0.16), (45, 0.09)):
        f = round(midi(m) * loop_s) / loop_s
        tone = [amp * (math.sin(TAU * f * i / s.rate) + 0.3 * math.sin(2 * TAU * f * i / s.rate)) *
                (0.85 + 0.15 * math.sin(TAU * 4 * i / s.track.n)) for i in range(s.track.n)]
        s.track.add(0, tone)
    rhythm = [(0, True), (0.5, False), (1.5, False), (2, True), (2.5, True), (3, False)]
    for bar in range(s.bars):
        for beat, low in rhythm:
            s.put(bar, beat, frame_drum(s.rate, rng, low), 0.45 if low else 0.3)
        s.put(bar, 3.5, frame_drum(s.rate, rng, False), 0.15)
    phrase_rng = random.Random(7)
    for phrase in range(6):  # two bars each
        idx = 4 if phrase % 2 == 0 else 2
        beat = 0.0
        while beat < 7.0:
            length = phrase_rng.choice([0.5, 0.5, 1.0, 0.25, 1.5])
            idx = max(0, min(len(scale) - 1, idx + phrase_rng.choice([-2, -1, -1, 1, 1, 2])))
            bar, b = divmod(beat, 4)
            s.put(phrase * 2 + int(bar), b, oud(scale[idx], s.beat * (length + 0.6), s.rate), 0.28)
            if length == 0.25:  # a grace note up and back
                s.put(phrase * 2 + int(bar), b + 0.125, oud(scale[min(idx + 1, 7)], s.beat * 0.4, s.rate), 0.18)
            beat += length
        s.put(phrase * 2 + 1, 3, oud(62, s.beat * 1.8, s.rate), 0.3)  # home to D at each phrase's end
    return s.track


def winter_theme(rng):
    """The winter works: 90 bpm in E minor, a soft pad, a celesta tune, sleigh-like jingles and a
    far-off clank of the works muffled by snow."""
    s = Song(90, 12)
    prog = ["Em", "C", "G", "D"] * 3
    tune = [[(0, 71, 1), (1, 74, 1), (2, 76, 2)], [(0, 72, 1.5), (1.5, 71, 0.5), (2, 67, 2)],
            [(0, 74, 1), (1, 71, 1), (2, 67, 1), (3, 71, 1)], [(0, 69, 3), (3, 66, 1)]]
    for bar, name in enumerate(prog):
        for c in chord_tones(name, 0):
            s.put(bar, 0, pad(c, s.beat * 4.6, s.rate), 0.16)
        root = CHORDS[name][0] - 12
        s.put(bar, 0, bass(root, s.beat * 3, s.rate), 0.45)
        s.put(bar, 2.5, bass(root + 7, s.beat * 1.4, s.rate), 0.25)
        s.put(bar, 0, kick(s.rate), 0.3)
        s.put(bar, 2, kick(s.rate), 0.18)
        for e in (1, 3):
            s.put(bar, e, jingle(s.rate, rng), 0.5)
        s.put(bar, 1.5, hat(s.rate, rng, decay=0.04), 0.1)
        s.put(bar, 3.5, hat(s.rate, rng, decay=0.04), 0.1)
        if bar % 4 == 2:
            s.put(bar, 2.75, one_pole_lowpass(clank(s.rate, rng, 300, decay=0.3), 900, s.rate), 0.25)
        if bar >= 4:
            for beat, m, length in tune[bar % 4]:
                s.put(bar, beat, bell(m + 12, s.beat * (length + 2), s.rate, decay=0.6), 0.2)
                s.put(bar, beat + 0.75, bell(m + 12, s.beat * 1.5, s.rate, decay=0.3), 0.05)  # echo
    return s.track


# ---------- effects ----------

def engine_loop(f0, seconds, brightness, roughness, rng):
    """A diesel on a ring: harmonics of the crank frequency, pulsed at the firing rate, over a rumble
    of filtered noise. Every frequency is a whole number of cycles per loop."""
    t = Track(seconds, FX_RATE, loop=True)
    n, per = t.n, 1.0 / seconds
    f0 = round(f0 / per) * per
    fire = f0 / 2
    harmonics = [(k, 1.0 / k ** (1.6 - 0.6 * brightness)) for k in range(1, 16)]
    for i in range(n):
        ph = TAU * f0 * i / FX_RATE
        v = sum(a * math.sin(k * ph + 0.7 * k) for k, a in harmonics)
        pulse = 1 + 0.45 * math.sin(TAU * fire * i / FX_RATE) + 0.1 * math.sin(TAU * 2 * per * i / FX_RATE)
        t.x[i] = v * pulse
    rumble = biquad(noise(n, rng), "low", 180 + 500 * brightness, FX_RATE, q=0.9, ring=True)
    for i in range(n):
        t.x[i] += roughness * 6 * rumble[i] * (1 + 0.6 * math.sin(TAU * fire * i / FX_RATE))
    t.x = array.array("d", biquad(list(t.x), "low", 700 + 1500 * brightness, FX_RATE, ring=True))
    return t


def starting_sound(rng):
    """Starter motor cranking, the engine catching, a rev and its settle back to idle."""
    t = Track(3.6, FX_RATE)
    crank_n = int(0.95 * FX_RATE)
    whirr = biquad(noise(crank_n, rng), "band", 900, FX_RATE, q=1.2)
    for i in range(crank_n):
        chug = 0.55 + 0.45 * math.sin(TAU * 7.5 * i / FX_RATE)
        whine = math.sin(TAU * (140 + 30 * i / crank_n) * i / FX_RATE)
        t.x[i] += (0.5 * whirr[i] + 0.25 * whine) * chug * min(1, i / 400) * (1 if i < crank_n - 200 else (crank_n - i) / 200)
    start = int(0.85 * FX_RATE)
    n = t.n - start
    phase = 0.0
    rumble = biquad(noise(n, rng), "low", 400, FX_RATE)
    for i in range(n):
        s = i / FX_RATE
        f = 36 + 60 * (1 - math.exp(-s / 0.18)) * math.exp(-s / 0.7)  # catch, rev, settle to idle
        phase += TAU * f / FX_RATE
        v = sum(math.sin(k * phase + 0.7 * k) / k ** 1.2 for k in range(1, 12))
        amp = min(1, s / 0.05) * (1 if s < 2.2 else max(0.0, 1 - (s - 2.2) / 0.5))
        t.x[start + i] += amp * 0.35 * (v * (1 + 0.4 * math.sin(phase / 2)) + 4 * rumble[i])
    return t


def gear_sound(rng):
    t = Track(0.25, FX_RATE)
    t.add(0, sweep_tone(95, 50, 0.12, FX_RATE, decay=0.035, curve=0.02), 0.9)
    for at, amp in ((0.0, 1.0), (0.028, 0.6)):
        n = int(0.05 * FX_RATE)
        t.add(at, scaled(biquad(noise(n, rng), "band", 2600, FX_RATE, q=1.6), envelope(n, FX_RATE, 0.0005, 0.006)), amp)
    t.add(0.028, partial_tone(1750, 0.12, FX_RATE, [(1, 1, 1), (2.3, 0.5, 0.5)], attack=0.0005, decay=0.025), 0.15)
    return t


def click_sound(rng):
    t = Track(0.06, FX_RATE)
    n = int(0.03 * FX_RATE)
    t.add(0, scaled(biquad(noise(n, rng), "band", 3200, FX_RATE, q=1.4), envelope(n, FX_RATE, 0.0003, 0.004)), 1.0)
    t.add(0, partial_tone(1500, 0.05, FX_RATE, [(1, 1, 1)], attack=0.0005, decay=0.008), 0.5)
    return t


def tick_sound():
    # A dry wooden tick for the clock's last seconds: a knock and a short high ring, drawn without the
    # shared noise source so adding it leaves every other sound's bytes as they were.
    t = Track(0.12, FX_RATE)
    t.add(0, partial_tone(1900, 0.08, FX_RATE, [(1, 1, 1), (2.7, 0.35, 0.6)], attack=0.0005, decay=0.018), 1.0)
    t.add(0, partial_tone(620, 0.1, FX_RATE, [(1, 1, 1)], attack=0.0008, decay=0.03), 0.6)
    return t


def backup_sound():
    t = Track(1.0, FX_RATE, loop=True)
    t.add(0.0, partial_tone(1000, 0.45, FX_RATE, [(1, 1, 1), (3, 0.25, 1), (5, 0.08, 1)], attack=0.004, decay=0.0,
                            hold=0.45, release=0.006))
    return t


def crash_sound(rng):
    t = Track(0.8, FX_RATE)
    t.add(0, sweep_tone(80, 34, 0.4, FX_RATE, decay=0.12, curve=0.05), 0.9)
    n = int(0.6 * FX_RATE)
    raw, y, out = noise(n, rng), 0.0, []
    for i, v in enumerate(raw):  # a lowpass that closes from bright to dull: the crunch settling
        cutoff = 400 + 6000 * math.exp(-i / (0.08 * FX_RATE))
        y += (1 - math.exp(-TAU * cutoff / FX_RATE)) * (v - y)
        out.append(y)
    t.add(0, scaled(out, envelope(n, FX_RATE, 0.001, 0.12)), 1.3)
    for _ in range(28):  # crumpling grains
        g = int(rng.uniform(0.004, 0.012) * FX_RATE)
        t.add(rng.uniform(0.0, 0.3), scaled(biquad(noise(g, rng), "band", rng.uniform(1200, 4500), FX_RATE, q=2),
                                            envelope(g, FX_RATE, 0.0005, 0.003)), rng.uniform(0.2, 0.6))
    for _ in range(5):  # loose metal
        t.add(rng.uniform(0.0, 0.15), clank(FX_RATE, rng, rng.uniform(300, 1300), decay=0.06), 0.22)
    return t


def cash_sound():
    t = Track(0.6, FX_RATE)
    coin = [(1, 1.0, 1), (2.4, 0.3, 0.5), (4.1, 0.15, 0.35), (6.3, 0.06, 0.2)]
    t.add(0.0, partial_tone(midi(83), 0.5, FX_RATE, coin, attack=0.001, decay=0.12), 0.7)
    t.add(0.075, partial_tone(midi(88), 0.52, FX_RATE, coin, attack=0.001, decay=0.18), 0.8)
    return t


def destination_sound(rng):
    """A short brass fanfare: three quick notes up the C major chord, a held top note over the full
    chord, a drum roll into a timpani hit and a sparkle of bells."""
    t = Track(2.4, FX_RATE)
    for i, m in enumerate((72, 76, 79)):
        t.add(i * 0.14, brass(m, 0.13, FX_RATE), 0.35)
    t.add(0.42, brass(84, 1.3, FX_RATE), 0.35)
    for m in (60, 64, 67):
        t.add(0.42, brass(m, 1.3, FX_RATE), 0.2)
    for i in range(6):
        t.add(0.06 * i, snare(FX_RATE, rng), 0.12 + 0.04 * i)
    t.add(0.42, sweep_tone(110, 65, 0.9, FX_RATE, partials=((1, 1.0), (1.5, 0.4)), decay=0.35, curve=0.08), 0.7)
    for i, m in enumerate((96, 100, 103, 108)):
        t.add(1.0 + 0.09 * i, bell(m, 0.8, FX_RATE, decay=0.25), 0.12)
    return t


def fireworks_sound(rng):
    """Rockets bursting on a four-second ring: a muffled boom, then crackles falling away."""
    t = Track(4.0, FX_RATE, loop=True)
    for at in (0.1, 0.75, 1.6, 2.2, 2.95, 3.5):
        at += rng.uniform(-0.05, 0.05)
        n = int(0.6 * FX_RATE)
        t.add(at, sweep_tone(70, 32, 0.6, FX_RATE, decay=0.18, curve=0.08), 0.6)
        t.add(at, scaled(one_pole_lowpass(noise(n, rng), 500, FX_RATE), envelope(n, FX_RATE, 0.002, 0.15)), 1.2)
        for _ in range(rng.randint(35, 60)):
            g = int(rng.uniform(0.001, 0.004) * FX_RATE)
            when = at + 0.08 + rng.expovariate(1 / 0.35)
            t.add(when, scaled(biquad(noise(g, rng), "high", 2500, FX_RATE), envelope(g, FX_RATE, 0.0002, 0.001)),
                  rng.uniform(0.15, 0.7) * math.exp(-(when - at) / 0.9))
    return t


# ---------- levels and files ----------

KINDS = {  # target RMS over the sounding part and peak ceiling, dBFS
    "music": (-23.0, -7.0),
    "engine": (-22.0, -9.0),
    "effect": (-17.0, -4.0),
}


def sounding_rms(x, rate):
    """RMS over the 20 ms windows within 30 dB of the loudest one (the part that sounds)."""
    w = max(1, int(0.02 * rate))
    windows = [sum(v * v for v in x[i:i + w]) / len(x[i:i + w]) for i in range(0, len(x), w)]
    top = max(windows) or 1e-12
    kept = [p for p in windows if p >= top * 1e-3]
    return math.sqrt(sum(kept) / len(kept))


def level(track, kind):
    rms_target, peak_ceiling = (10 ** (v / 20) for v in KINDS[kind])
    x = track.x
    peak = max(abs(v) for v in x) or 1.0
    gain = min(rms_target / max(sounding_rms(x, track.rate), 1e-9), peak_ceiling / peak)
    track.x = array.array("d", (v * gain for v in x))


EDGE_FADE = 0.003  # seconds of fade at both ends of a one-shot


def fade_edges(track):
    """A one-shot rises from silence and falls back into it over EDGE_FADE (half a cosine), so it
    starts and ends on zero whatever its envelope does there."""
    n, x = track.n, track.x
    m = min(n // 2, max(1, int(EDGE_FADE * track.rate)))
    for i in range(m):
        g = 0.5 - 0.5 * math.cos(math.pi * i / m)
        x[i] *= g
        x[n - 1 - i] *= g


def start_at_zero_crossing(track, search=0.05):
    """Turns a loop's ring so that it starts where it crosses zero most quietly within the last
    `search` seconds before its start: its first play rises from silence without a step, and the
    join, one sample into the next on the ring, stays what it was."""
    n, x = track.n, track.x
    w = min(n - 1, int(search * track.rate))
    start = min(range(n - w, n + 1), key=lambda i: (abs(x[(i - 1) % n]) + abs(x[i % n]), -i)) % n
    track.x = x[start:] + x[:start]


def write_wav(path, track):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in track.x))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(track.rate)
        w.writeframes(pcm.tobytes())
    return pcm


def report(name, track, pcm):
    x = [v / 32767 for v in pcm]
    peak = max(abs(v) for v in x)
    line = f"{name:24s} {len(x) / track.rate:6.2f} s  {track.rate:5d} Hz  peak {db(peak):6.1f} dBFS  " \
           f"RMS {db(math.sqrt(sum(v * v for v in x) / len(x))):6.1f} dBFS (sounding {db(sounding_rms(x, track.rate)):6.1f})  " \
           f"ends {pcm[0]:4d} {pcm[-1]:4d}"
    if track.loop:
        steps = sorted(abs(pcm[i] - pcm[i - 1]) for i in range(1, len(pcm)))
        line += f"  loop step {abs(pcm[0] - pcm[-1])} (inside: 99% under {steps[len(steps) * 99 // 100]}, largest {steps[-1]})"
    print(line)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20261223)
    sounds = [
        ("click.wav", "effect", lambda: click_sound(rng)),
        ("gear.wav", "effect", lambda: gear_sound(rng)),
        ("engine_idle.wav", "engine", lambda: engine_loop(36, 2.0, 0.2, 0.25, rng)),
        ("engine_drive.wav", "engine", lambda: engine_loop(58, 2.0, 0.7, 0.35, rng)),
        ("engine_start.wav", "engine", lambda: starting_sound(rng)),
        ("reverse_beep.wav", "effect", backup_sound),
        ("crash.wav", "effect", lambda: crash_sound(rng)),
        ("coin.wav", "effect", cash_sound),
        ("destination.wav", "effect", lambda: destination_sound(rng)),
        ("fireworks.wav", "effect", lambda: fireworks_sound(rng)),
        ("theme_port.wav", "music", lambda: port_theme(rng)),
        ("theme_factory.wav", "music", lambda: factory_theme(rng)),
        ("theme_desert.wav", "music", lambda: desert_theme(rng)),
        ("theme_factory_winter.wav", "music", lambda: winter_theme(rng)),
        ("tick.wav", "effect", tick_sound),
    ]
    only = set(sys.argv[2:])
    for name, kind, make in sounds:
        if only and name not in only:
            continue
        track = make()
        if track.loop:
            start_at_zero_crossing(track)
        else:
            fade_edges(track)
        level(track, kind)
        report(name, track, write_wav(OUT / name, track))


if __name__ == "__main__":
    main()
