#!/usr/bin/env python3
"""Measures the game's beat analysis on real recordings, side by side with other trackers.

    python3 tools/tempo_compare.py FOLDER [--game build/release/app/lyric-arcade] [--json OUT]

FOLDER holds audio files (WAV, Ogg Vorbis, FLAC, Opus). For each file it runs the game's
`--analyse` and, as independent references, `aubio tempo` and `aubio beat` (Debian's aubio-tools),
the fixed-tempo estimator of Debian's vamp-examples through `vamp-simple-host` (it looks at the
first ten seconds only), and an autocorrelation of an onset envelope computed here (numpy, from
Debian's python3-numpy; a listen-free check). A MIDI file of the same name beside the audio (a
rhythm game's chart, whose tempo a person set by ear) adds its tempo.

The reference tempo of a track is the chart's when there is one, else the mean of the readings
that agree within 2 % (at least two); a track without two agreeing readings is left out of the
figures and listed. Our reading counts as right within 2 % of the reference; double, half and
3:2 readings are counted apart. Beats: F-measure at +-70 ms against the beats two trackers
agree on (aubio's beats that a dynamic-programming tracker run here on the onset envelope at the
reference tempo also has, within 70 ms), over the stretches where they agree, on the tracks where
they agree on at least 30 % of aubio's beats; beats in the first 5 s left out (as the usual
evaluation does). F against aubio's beats alone is shown beside it, and against a chart's beats
(its quarter notes through its tempo map, from the audio's start) where there is one. The tracks are split in two halves by a hash of their names, so that a change
made while looking at one half can be checked on the other.

Nothing here is part of the test suite; the recordings stay outside the repository.
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

try:
    import numpy as np
except ImportError:  # the autocorrelation check is skipped
    np = None

AUDIO = (".wav", ".ogg", ".oga", ".flac", ".opus")
TOLERANCE = 0.02
WINDOW = 0.07


def run(cmd, env=None):
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=600, env=env)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return p.stdout if p.returncode == 0 else None


def as_wav(path, tmp):
    """A WAV copy for the trackers that read only WAV reliably; None when none can be made."""
    if path.lower().endswith(".wav"):
        return path
    out = os.path.join(tmp, hashlib.md5(path.encode()).hexdigest() + ".wav")
    ext = os.path.splitext(path)[1].lower()
    tools = {".ogg": ["oggdec", "-Q", "-o", out, path], ".oga": ["oggdec", "-Q", "-o", out, path],
             ".flac": ["flac", "-s", "-d", "-o", out, path], ".opus": ["opusdec", "--quiet", path, out]}
    cmd = tools.get(ext)
    if cmd and shutil.which(cmd[0]) and run(cmd) is not None and os.path.exists(out):
        return out
    return None


def ours(game, path):
    start = time.monotonic()
    out = run([game, "--analyse", path])
    seconds = time.monotonic() - start
    if out is None:
        return None
    a = json.loads(out)
    a["wall"] = seconds
    return a


def aubio_tempo(wav):
    start = time.monotonic()
    out = run(["aubio", "tempo", "-i", wav])
    seconds = time.monotonic() - start
    if not out:
        return None, seconds
    try:
        return float(out.split()[0]), seconds
    except ValueError:
        return None, seconds


def aubio_beats(wav):
    out = run(["aubio", "beat", "-i", wav])
    if not out:
        return []
    return [float(line.split()[0]) for line in out.splitlines() if line.strip()]


def vamp_tempo(wav):
    env = dict(os.environ)
    env.setdefault("VAMP_PATH", "/usr/lib/x86_64-linux-gnu/vamp:/usr/lib/vamp")
    out = run(["vamp-simple-host", "vamp-example-plugins:fixedtempo:tempo", wav], env)
    if not out:
        return None
    for line in out.splitlines():
        parts = line.split(":")
        if len(parts) >= 2:
            try:
                return float(parts[-1].split()[0])
            except (ValueError, IndexError):
                pass
    return None


def minutes(wav):
    try:
        with wave.open(wav) as w:
            return w.getnframes() / w.getframerate() / 60
    except (wave.Error, EOFError, OSError):
        return None


def read_wav(wav):
    with wave.open(wav) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if width != 2:
        return None, rate
    x = np.frombuffer(raw, np.int16).astype(np.float32) / 32768
    return x.reshape(-1, channels).mean(axis=1), rate


def onset_envelope(wav):
    """A log spectral-flux envelope (2048-sample windows, hop 512, all bins, less its half-second
    running mean), and its frames a second; (None, 0) when the file cannot be read."""
    if np is None:
        return None, 0
    try:
        x, rate = read_wav(wav)
    except (wave.Error, EOFError):
        return None, 0
    if x is None or len(x) < rate * 8:
        return None, 0
    n, hop = 2048, 512
    frames = 1 + (len(x) - n) // hop
    window = np.hanning(n).astype(np.float32)
    flux = np.empty(frames, np.float32)
    prev = None
    for start in range(0, frames, 2048):
        idx = np.arange(start, min(frames, start + 2048))
        seg = np.stack([x[i * hop:i * hop + n] for i in idx]) * window
        mag = np.log1p(100 * np.abs(np.fft.rfft(seg, axis=1)))
        if prev is None:
            prev = mag[:1]
        d = np.diff(np.concatenate([prev, mag]), axis=0)
        flux[idx] = np.maximum(d, 0).sum(axis=1)
        prev = mag[-1:]
    fps = rate / hop
    k = int(fps * 0.5)
    flux = np.maximum(flux - np.convolve(flux, np.ones(k) / k, mode="same"), 0)
    return flux / (flux.std() or 1), fps


def acf_tempo(env, fps):
    """Tempo from the envelope's autocorrelation, weighted towards 120 beats a minute by a
    log-normal of one octave (the usual listener prior)."""
    if env is None:
        return None
    c = env - env.mean()
    m = 1 << int(np.ceil(np.log2(2 * len(c))))
    spectrum = np.fft.rfft(c, m)
    r = np.fft.irfft(spectrum * np.conj(spectrum))[:len(c)]
    lags = np.arange(1, len(r))
    bpm = 60 * fps / lags
    prior = np.exp(-0.5 * np.log2(bpm / 120) ** 2)
    score = np.where((bpm >= 40) & (bpm <= 240), r[1:] * prior, -np.inf)
    i = int(np.argmax(score))
    # Parabolic interpolation around the peak (lag i + 1).
    if 1 <= i < len(score) - 1 and np.isfinite(score[i - 1]) and np.isfinite(score[i + 1]):
        a, b, c3 = r[i], r[i + 1], r[i + 2]
        den = a - 2 * b + c3
        off = 0.5 * (a - c3) / den if den != 0 else 0
        return float(60 * fps / (lags[i] + off))
    return float(bpm[i])


def dp_beats(env, fps, bpm, shift):
    """Beats by dynamic programming over the envelope at a given tempo (each beat earns the
    onset where it falls and pays for a gap unlike the period), in seconds."""
    if env is None or not bpm:
        return []
    period = 60 * fps / bpm
    n = len(env)
    score = env.astype(np.float64).copy()
    back = np.full(n, -1)
    gaps = np.arange(int(round(period / 2)), int(round(2 * period)) + 1)
    cost = -100 * np.log(gaps / period) ** 2
    for t in range(gaps[0], n):
        prev = t - gaps
        ok = prev >= 0
        cand = score[prev[ok]] + cost[ok]
        j = int(np.argmax(cand))
        if cand[j] > 0:
            score[t] += cand[j]
            back[t] = prev[ok][j]
    t = int(np.argmax(score[max(0, n - int(period)):])) + max(0, n - int(period))
    beats = []
    while t >= 0:
        beats.append(t / fps + shift)
        t = back[t]
    return beats[::-1]


def read_vlq(data, i):
    """A MIDI variable-length number at data[i:]: its value and the index after it."""
    value = 0
    while i < len(data):
        b = data[i]
        i += 1
        value = (value << 7) | (b & 0x7F)
        if not b & 0x80:
            break
    return value, i


def midi_tempo(path):
    """The tempo a MIDI file holds longest (its tempo map's main tempo) and its beats in
    seconds (a chart's start is the audio's), or None."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    if data[:4] != b"MThd":
        return None
    division = struct.unpack(">H", data[12:14])[0]
    if division & 0x8000 or division == 0:
        return None
    pos, events, last_tick = 14, [], 0
    while pos + 8 <= len(data):
        kind, length = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + length]
        pos += 8 + length
        if kind != b"MTrk":
            continue
        i, tick, status = 0, 0, 0
        while i < len(body):
            last_tick = max(last_tick, tick)
            delta, i = read_vlq(body, i)
            tick += delta
            if i >= len(body):
                break
            b = body[i]
            if b == 0xFF:
                meta = body[i + 1]
                size, i = read_vlq(body, i + 2)
                if meta == 0x51 and size == 3:
                    events.append((tick, int.from_bytes(body[i:i + 3], "big")))
                i += size
            elif b in (0xF0, 0xF7):
                size, i = read_vlq(body, i + 1)
                i += size
            else:
                if b & 0x80:
                    status, i = b, i + 1
                i += 1 if status >> 4 in (0xC, 0xD) else 2
    if not events:
        return None
    events.sort()
    end = max(max(tick for tick, _ in events) + 16 * division, last_tick)
    held = {}
    for (t, us), nxt in zip(events, events[1:] + [(end, None)]):
        held[us] = held.get(us, 0) + (nxt[0] - t) * us  # weighted by time, not ticks
    # Its beats: every quarter note through the tempo map, to its last event.
    beats, seconds, at = [], 0.0, 0
    tempo = events[0][1] if events[0][0] == 0 else 500000
    changes = [e for e in events if e[0] > 0]
    for tick in range(0, last_tick + 1, division):
        while changes and changes[0][0] <= tick:
            seconds += (changes[0][0] - at) * tempo / division / 1e6
            at, tempo = changes[0]
            changes.pop(0)
        beats.append(seconds + (tick - at) * tempo / division / 1e6)
    return 60e6 / max(held, key=held.get), beats


def relation(ours_bpm, ref):
    if not ours_bpm or not ref:
        return "none"
    q = ours_bpm / ref
    for name, factor in (("right", 1), ("double", 2), ("half", 0.5), ("3:2", 1.5), ("2:3", 2 / 3)):
        if abs(q / factor - 1) <= TOLERANCE:
            return name
    return "other"


def f_measure(est, ref, skip=5.0):
    est = [t for t in est if t >= skip]
    ref = [t for t in ref if t >= skip]
    if not est or not ref:
        return 0.0
    used, hits, j = [False] * len(ref), 0, 0
    for t in est:
        while j < len(ref) and ref[j] < t - WINDOW:
            j += 1
        k = j
        while k < len(ref) and ref[k] <= t + WINDOW:
            if not used[k]:
                used[k] = True
                hits += 1
                break
            k += 1
    p, r = hits / len(est), hits / len(ref)
    return 0.0 if hits == 0 else 2 * p * r / (p + r)


def agreed_beats(a, b):
    """The beats of `a` with one of `b` within the window, at their mean."""
    out, j = [], 0
    for t in a:
        while j < len(b) and b[j] < t - WINDOW:
            j += 1
        if j < len(b) and abs(b[j] - t) <= WINDOW:
            out.append((t + b[j]) / 2)
    return out


def near(est, ref, period):
    """The beats of `est` within a period of a beat of `ref`: the stretches where the references
    agree, so that our beats elsewhere are not counted against us or for us."""
    out, j = [], 0
    for t in est:
        while j < len(ref) and ref[j] < t - period:
            j += 1
        if j < len(ref) and abs(ref[j] - t) <= period:
            out.append(t)
    return out


def reference(readings):
    """The chart's tempo, else the mean of the largest group agreeing within 2 % (two or more)."""
    if readings.get("midi"):
        return readings["midi"], "chart"
    values = [(k, v) for k, v in readings.items() if v]
    best = []
    for _, v in values:
        group = [w for _, w in values if abs(w / v - 1) <= TOLERANCE]
        if len(group) > len(best):
            best = group
    if len(best) >= 2:
        return sum(best) / len(best), "agreed"
    return None, "no agreement"


def half_of(name):
    return int(hashlib.md5(name.encode()).hexdigest(), 16) % 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--game", default="build/release/app/lyric-arcade")
    parser.add_argument("--json", help="write every reading to this file")
    parser.add_argument("--references", help="a --json file of an earlier run: its trackers' "
                        "readings and beats are taken from it, and only ours is run again")
    args = parser.parse_args()
    cached = {}
    if args.references:
        with open(args.references) as f:
            cached = {r["name"]: r for r in json.load(f)}
    if not shutil.which("aubio"):
        print("tempo_compare: aubio (Debian's aubio-tools) is needed", file=sys.stderr)
        return 2
    files = sorted(f for f in os.listdir(args.folder) if f.lower().endswith(AUDIO))
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for name in files:
            path = os.path.join(args.folder, name)
            a = ours(args.game, path)
            wav = None if name in cached else as_wav(path, tmp)
            row = {"name": name, "half": half_of(name), "ours": a["bpm"] if a else None,
                   "fit": a["fit"] if a else None, "oursSeconds": a["wall"] if a else None,
                   "length": a["seconds"] if a else None}
            old = cached.get(name)
            if old:
                readings = {k: old.get(k) for k in ("aubio", "vamp", "acf", "midi")}
                row["aubioSeconds"] = old.get("aubioSeconds")
                row["minutes"] = old.get("minutes")
            else:
                readings = {}
                env, fps = onset_envelope(wav) if wav else (None, 0)
                row["minutes"] = minutes(wav) if wav else None
                if wav:
                    readings["aubio"], row["aubioSeconds"] = aubio_tempo(wav)
                    readings["vamp"] = vamp_tempo(wav)
                    readings["acf"] = acf_tempo(env, fps)
                mid = os.path.splitext(path)[0] + ".mid"
                chart = midi_tempo(mid) if os.path.exists(mid) else None
                readings["midi"] = chart[0] if chart else None
                row["chartBeats"] = chart[1] if chart else []
            row.update(readings)
            row["ref"], row["refKind"] = reference(readings)
            # The game refuses songs over 15 minutes: they are not its to read.
            if row["minutes"] and row["minutes"] > 15:
                row["ref"], row["refKind"] = None, "over 15 minutes"
            row["ours vs ref"] = relation(row["ours"], row["ref"])
            row["aubio vs ref"] = relation(readings.get("aubio"), row["ref"])
            if old:
                row["theirs"], row["own"] = old.get("theirs", []), old.get("own", [])
                row["chartBeats"] = old.get("chartBeats") or []
                mid = os.path.splitext(path)[0] + ".mid"
                if not row["chartBeats"] and os.path.exists(mid):
                    # An older cache may lack the chart's beats; the chart is quick to read.
                    chart = midi_tempo(mid)
                    row["chartBeats"] = chart[1] if chart else []
            elif row["ref"] and wav:
                # The beats two trackers agree on: aubio's, where the envelope's own beats at
                # the reference tempo fall within 70 ms of them.
                row["theirs"] = aubio_beats(wav)
                row["own"] = dp_beats(env, fps, row["ref"], 1024 / (fps * 512) if fps else 0)
            if a and row.get("chartBeats"):
                # The chart's beats, where the song is charted (a person placed them by ear).
                chart_beats = row["chartBeats"]
                row["F chart"] = f_measure(near(a["beats"], chart_beats, 60 / row["midi"]),
                                           chart_beats)
                if row.get("theirs"):
                    row["F aubio chart"] = f_measure(near(row["theirs"], chart_beats,
                                                          60 / row["midi"]), chart_beats)
            if row["ref"] and a and row.get("theirs"):
                theirs = row["theirs"]
                agreed = agreed_beats(theirs, row["own"])
                row["agreed"] = len(agreed) / max(1, len(theirs))
                row["F aubio"] = f_measure(a["beats"], theirs)
                if len(agreed) >= 0.3 * max(1, len(theirs)):
                    row["F"] = f_measure(near(a["beats"], agreed, 60 / row["ref"]), agreed)
            rows.append(row)
            print(f"{name[:34]:34} ours {fmt(row['ours'])} aubio {fmt(readings.get('aubio'))} "
                  f"vamp {fmt(readings.get('vamp'))} acf {fmt(readings.get('acf'))} "
                  f"chart {fmt(readings.get('midi'))} -> ref {fmt(row['ref'])} "
                  f"{row['ours vs ref']:6} aubio {row['aubio vs ref']:6} "
                  f"F {fmt(row.get('F'), 2)} (vs aubio {fmt(row.get('F aubio'), 2)}, agreed "
                  f"{fmt(row.get('agreed'), 2)}) fit {fmt(row['fit'], 2)}", flush=True)
    summary(rows)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=1)
    return 0


def fmt(v, digits=1):
    return f"{v:6.{digits}f}" if isinstance(v, float) else "     -"


def summary(rows):
    def line(label, part):
        scored = [r for r in part if r["ref"]]
        n = len(scored)
        if n == 0:
            return
        kinds = {}
        for r in scored:
            kinds[r["ours vs ref"]] = kinds.get(r["ours vs ref"], 0) + 1
        aubio_right = sum(r["aubio vs ref"] == "right" for r in scored)
        fs = [r["F"] for r in scored if "F" in r]
        mean_f = sum(fs) / len(fs) if fs else float("nan")
        fa = [r["F aubio"] for r in scored if "F aubio" in r]
        mean_fa = sum(fa) / len(fa) if fa else float("nan")
        print(f"{label}: {len(part)} tracks, {n} with a reference; ours right on "
              f"{kinds.get('right', 0)} ({100 * kinds.get('right', 0) / n:.0f} %), double "
              f"{kinds.get('double', 0)}, half {kinds.get('half', 0)}, 3:2 or 2:3 "
              f"{kinds.get('3:2', 0) + kinds.get('2:3', 0)}, other {kinds.get('other', 0)}, "
              f"none {kinds.get('none', 0)}; aubio right on {aubio_right} "
              f"({100 * aubio_right / n:.0f} %); beats F at 70 ms against the agreed beats "
              f"({len(fs)} tracks) mean {mean_f:.3f}, >= 0.85 on {sum(f >= 0.85 for f in fs)}; "
              f"against aubio's alone mean {mean_fa:.3f}")

    print()
    line("all", rows)
    line("half 0", [r for r in rows if r["half"] == 0])
    line("half 1", [r for r in rows if r["half"] == 1])
    charted = [r for r in rows if "F chart" in r]
    if charted:
        ours_c = [r["F chart"] for r in charted]
        aubio_c = [r["F aubio chart"] for r in charted if "F aubio chart" in r]
        listed = lambda values: ", ".join(f"{v:.2f}" for v in values)
        print(f"beats F at 70 ms against the charts' beats ({len(charted)} tracks): ours mean "
              f"{sum(ours_c) / len(ours_c):.3f} ({listed(ours_c)}), aubio mean "
              f"{sum(aubio_c) / max(1, len(aubio_c)):.3f} ({listed(aubio_c)})")
    left = [r["name"] + (" (over 15 minutes)" if r["refKind"] == "over 15 minutes" else "")
            for r in rows if not r["ref"]]
    if left:
        print(f"no reference ({len(left)}): {', '.join(left)}")
    secs = [(r["oursSeconds"], r.get("aubioSeconds"), r["length"]) for r in rows
            if r["oursSeconds"] and r["length"]]
    if secs:
        total = sum(s[2] for s in secs)
        print(f"wall time for {total / 60:.1f} minutes of audio: ours {sum(s[0] for s in secs):.1f} s"
              f", aubio tempo {sum(s[1] or 0 for s in secs):.1f} s")


if __name__ == "__main__":
    sys.exit(main())
