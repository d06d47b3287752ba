#!/usr/bin/env python3
"""Measures the game's sound from its own recording (--audio-out) of an autoplay:

  music   the tempo heard in each stretch of the recording (an autocorrelation of the onset
          envelope over 12-second windows), hence the distinct pieces heard and the longest run
          of one piece; and how alike two stretches one section apart are (1.0 would be a
          section repeated unchanged);
  chimes  with the music switched off in the store: the effects' onsets, and the rate of the
          densest run of them (the largest sale's pickups).

    python3 scripts/measure_sound.py [--bin build/release/apps/vorland] [--levels 10] [--out DIR]

The game's own log names the piece of each level ("GameAudio: music ..."), printed beside.
"""
import argparse
import array
import json
import math
import os
import sqlite3
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HOP = 441  # 10 ms of 44.1 kHz


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise SystemExit(f"{path}: expected 16-bit mono")
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    return rate, data


def envelope(samples):
    """RMS per 10 ms hop."""
    env = []
    for i in range(0, len(samples) - HOP, HOP):
        s = 0
        for v in samples[i:i + HOP]:
            s += v * v
        env.append(math.sqrt(s / HOP))
    return env


def onset_strength(env):
    return [max(0.0, env[i] - env[i - 1]) for i in range(1, len(env))]


def tempo(strength, lo=80, hi=140):
    """The beat, in beats a minute, whose period best matches the onsets (autocorrelation)."""
    n = len(strength)
    mean = sum(strength) / n if n else 0
    x = [v - mean for v in strength]
    best, best_bpm = -1e30, 0
    for bpm10 in range(lo * 10, hi * 10 + 1, 5):
        lag = 6000.0 / (bpm10 / 10.0)  # hops per beat
        # Four beats, fractional lags by interpolation.
        score = 0.0
        for mult in (1, 2, 4):
            L = lag * mult
            k = int(L)
            f = L - k
            s = 0.0
            for i in range(n - k - 1):
                s += x[i] * ((1 - f) * x[i + k] + f * x[i + k + 1])
            score += s
        if score > best:
            best, best_bpm = score, bpm10 / 10.0
    return best_bpm


def similarity(samples, rate, at, length):
    """Correlation of the envelope over [at, at+length) with the one a length later."""
    a = envelope(samples[at:at + length])
    b = envelope(samples[at + length:at + 2 * length])
    n = min(len(a), len(b))
    if n < 10:
        return 0.0
    ma, mb = sum(a[:n]) / n, sum(b[:n]) / n
    ab = sum((a[i] - ma) * (b[i] - mb) for i in range(n))
    aa = sum((a[i] - ma) ** 2 for i in range(n))
    bb = sum((b[i] - mb) ** 2 for i in range(n))
    return ab / math.sqrt(aa * bb) if aa > 0 and bb > 0 else 0.0


def record(args, wav, music_on):
    data = tempfile.mkdtemp(prefix="vorland-sound-")
    cmd = [args.bin, "--headless", "--autoplay", "--data-dir", data, "--reset-progress", "--levels", str(args.levels)]
    if not music_on:
        subprocess.run([args.bin, "--headless", "--data-dir", data, "--seconds", "0.1", "--quiet"], check=True, capture_output=True)
        with sqlite3.connect(os.path.join(data, "prefs.sqlite3")) as db:
            db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('Vorland.Game__Music', 0, 0)")
    r = subprocess.run(cmd + ["--audio-out", wav], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)} failed: {r.stderr[-400:]}")
    return [line.split('"')[1] for line in r.stderr.splitlines() if "GameAudio: music" in line]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "apps", "vorland"))
    ap.add_argument("--levels", type=int, default=10)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "measure-sound"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    music_wav = os.path.join(args.out, "music.wav")
    logged = record(args, music_wav, True)
    rate, samples = read_wav(music_wav)
    window = 12 * rate
    heard = []
    for at in range(0, len(samples) - window, window):
        heard.append((at / rate, tempo(onset_strength(envelope(samples[at:at + window])))))
    # Stretches of one tempo (within 2 bpm) are one piece.
    runs = []
    for t, bpm in heard:
        if runs and abs(runs[-1][1] - bpm) <= 2.0:
            runs[-1][2] += 1
        else:
            runs.append([t, bpm, 1])
    # Tempos within 5 bpm are one piece (a swung beat reads a few bpm either way).
    distinct = []
    for bpm in sorted(round(r[1]) for r in runs if r[2] >= 2):
        if not distinct or bpm - distinct[-1][-1] > 5:
            distinct.append([bpm])
        else:
            distinct[-1].append(bpm)
    distinct = [f"{g[0]}-{g[-1]}" if g[0] != g[-1] else str(g[0]) for g in distinct]
    print(f"recording: {len(samples) / rate:.0f} s over {args.levels} levels")
    print(f"pieces by the game's log, level by level: {', '.join(logged)}")
    print(f"tempos heard in 12 s windows (stretches of 2 windows or more): {distinct} bpm -> {len(distinct)} distinct pieces")
    longest_log = max((sum(1 for _ in g) for g in _groups(logged)), default=0)
    print(f"longest run of one piece over consecutive levels (log): {longest_log}")
    # Section repeats: compare each stretch with the one a section later, at each piece's tempo.
    worst = 0.0
    for t, bpm, n in runs:
        if n < 3:
            continue
        section = int(16 * 60.0 / bpm * rate)
        start = int(t * rate)
        for k in range(n * window // section - 2):
            worst = max(worst, similarity(samples, rate, start + k * section, section))
    print(f"largest likeness of two neighbouring sections (envelope correlation, 1.0 = repeated unchanged): {worst:.2f}")

    fx_wav = os.path.join(args.out, "effects.wav")
    record(args, fx_wav, False)
    rate, fx = read_wav(fx_wav)
    st = onset_strength(envelope(fx))
    peak = max(st) if st else 0
    onsets, last = [], -100
    for i, v in enumerate(st):
        if v > 0.08 * peak and i - last >= 4:  # at least 40 ms apart
            onsets.append(i / 100.0)
            last = i
    # The densest run: onsets less than 0.3 s apart.
    best = (0, 0.0, 0.0)
    i = 0
    while i < len(onsets):
        j = i
        while j + 1 < len(onsets) and onsets[j + 1] - onsets[j] < 0.3:
            j += 1
        if j - i + 1 > best[0]:
            best = (j - i + 1, onsets[i], onsets[j])
        i = j + 1
    count, t0, t1 = best
    rate_s = (count - 1) / (t1 - t0) if t1 > t0 else 0.0
    print(f"effects (music off): {len(onsets)} onsets; the longest run: {count} sounds from {t0:.1f} s to {t1:.1f} s, "
          f"{rate_s:.1f} a second")
    return 0


def _groups(seq):
    out, cur = [], []
    for x in seq:
        if cur and cur[-1] != x:
            out.append(cur)
            cur = []
        cur.append(x)
    if cur:
        out.append(cur)
    return out


if __name__ == "__main__":
    sys.exit(main())
