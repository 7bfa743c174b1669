#!/usr/bin/env python3
"""Soaks every game scene of the catalogue: long headless autoplay runs under the given builds,
a window run of each game under Xvfb, and same-seed/other-seed determinism runs. Prints one
table per part with pass/fail against the goals and exits 1 when a goal fails.

Called by tools/soak.sh, which builds first; see `tools/soak.sh --help`."""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Registered scenes that are not games of the catalogue.
NOT_GAMES = {"BasicMainMenu", "Home", "EngineDemo", "EngineDemoSecond"}
# Game scenes that draw no random numbers at all (the free drive: the car, the road and the
# song are fixed), so every seed rightly ends in the same state.
SEED_FREE = {"StraightTrack"}
SANITIZER_LINE = re.compile(
    r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: UndefinedBehavior")

# Goals of a headless game scene run.
MAX_GROWTH_KB = 1024  # resident memory from minute 5 to the end
MAX_PEAK_KB = 40 * 1024  # release build
MAX_MEDIAN_MS = 0.1
MAX_P99_MS = 0.5
MAX_FRAME_MS = 4.0


def binary(build):
    return ROOT / "build" / build / "app" / "lyric-arcade"


def game_scenes(app):
    """The game scenes, read from the program's own list of scenes."""
    out = subprocess.run([str(app), "--headless", "--frames", "0", "--scene", "?"],
                         capture_output=True, text=True, check=False)
    m = re.search(r"scenes:(.*)", out.stderr)
    if not m:
        sys.exit(f"soak: cannot read the scene list from {app}: {out.stderr.strip()}")
    return [s for s in m.group(1).split() if s not in NOT_GAMES]


def run(cmd, env, folder, timeout):
    """Runs one program in `folder` (data folder, report, log, stderr); returns what it left."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    cmd = cmd + ["--data-dir", str(folder / "data"), "--report", str(folder / "report.json"),
                 "--log", str(folder / "log.txt")]
    began = time.monotonic()
    with open(folder / "stderr.txt", "wb") as err:
        try:
            rc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                timeout=timeout, check=False).returncode
        except subprocess.TimeoutExpired:
            rc = "timeout"
    result = {"rc": rc, "wall": time.monotonic() - began, "folder": folder}
    try:
        result["report"] = json.loads((folder / "report.json").read_text())
    except (OSError, ValueError):
        result["report"] = None
    text = (folder / "stderr.txt").read_text(errors="replace")
    result["sanitizer"] = sum(1 for line in text.splitlines() if SANITIZER_LINE.search(line))
    save = folder / "data" / "playerInfo.dat"
    result["save"] = hashlib.sha256(save.read_bytes()).hexdigest() if save.exists() else None
    return result


def parallel(jobs, tasks):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(lambda t: t(), tasks))


def mb(kb):
    return f"{kb / 1024:.1f}"


def verdict(checks):
    failed = [name for name, ok in checks if ok is False]
    return "pass" if not failed else "FAIL: " + ", ".join(failed)


def repeatable_max(reports):
    """The longest frame that every run of one seed took long over: a seeded headless run does
    the same work frame for frame, so a slow frame that another run does not repeat was the
    machine (another process had the core), not the game. A frame that one run does not list
    took at most the report's slow-frame bound (2 ms) there, unless the run had more slow
    frames than its report keeps: then the runs' own longest frames bound it."""
    if any(r.get("slowFramesDropped", 0) for r in reports):
        return min(r["frameMs"]["max"] for r in reports)
    slow = [dict(map(tuple, r["slowFrames"])) for r in reports]
    common = [min(s[f] for s in slow) for f in slow[0] if all(f in s for s in slow[1:])]
    return max(common, default=0.0)


def headless_table(build, scenes, results, minutes, repeats):
    release = build == "release"
    lines = [
        f"### Headless autoplay, {build} build, {minutes:g} min of game time per scene", "",
        "| game | games over | best (normal/hard) | log errors | sanitizer | peak RSS MB | "
        "RSS MB at 5 min / end | frame ms median / p99 / max | repeated max ms | result |",
        "|---|---|---|---|---|---|---|---|---|---|"
    ]
    failures = 0
    for scene, r, again in zip(scenes, results, repeats or [None] * len(scenes)):
        # `again`: the same seed's further runs, whose slow frames tell the machine's apart.
        rep = r["report"]
        crashed = r["rc"] != 0 or rep is None
        checks = [("crash (exit " + str(r["rc"]) + ")", not crashed),
                  ("sanitizer", r["sanitizer"] == 0)]
        again = again or []
        if again:
            checks.append(("a repeat crashed", all(x["rc"] == 0 and x["report"] for x in again)))
        if rep is None or not all(x["report"] for x in again):
            lines.append(f"| {scene} | - | - | - | {r['sanitizer']} | - | - | - | - | "
                         f"{verdict(checks)} |")
            failures += 1
            continue
        worst = None
        if again:
            worst = repeatable_max([rep] + [x["report"] for x in again])
            checks.append(("same seed, other state",
                           all(rep["stateHash"] == x["report"]["stateHash"] for x in again)))
        fm = rep["frameMs"]
        rss = rep.get("rssKbByMinute", [])
        growth = None
        if len(rss) > 10:  # a warm-up of 5 minutes, then at least 5 more
            growth = rss[-1] - rss[5]
            rss_text = f"{mb(rss[5])} / {mb(rss[-1])} ({growth:+d} KB)"
        else:
            rss_text = "n/a (short run)"
        checks.append(("log errors", rep["logErrors"] == 0))
        checks.append(("games over", rep["gamesOver"] >= 1 if minutes >= 1 else None))
        if release:
            checks += [("memory growth", None if growth is None else growth <= MAX_GROWTH_KB),
                       ("peak RSS", rep["peakRssKb"] <= MAX_PEAK_KB),
                       ("median", fm["median"] <= MAX_MEDIAN_MS),
                       ("p99", fm["p99"] <= MAX_P99_MS),
                       ("max frame", (fm["max"] if worst is None else worst) <= MAX_FRAME_MS)]
        result = verdict(checks)
        failures += result != "pass"
        lines.append(
            f"| {scene} | {rep['gamesOver']} | {rep['highScore']}/{rep['highScoreHard']} | "
            f"{rep['logErrors']} | {r['sanitizer']} | {mb(rep['peakRssKb'])} | {rss_text} | "
            f"{fm['median']:.4f} / {fm['p99']:.4f} / {fm['max']:.3f} | "
            f"{'-' if worst is None else '<= 2' if worst == 0 else f'{worst:.3f}'} | {result} |")
    lines.append("")
    if release:
        lines.append(f"Goals: exit 0, no sanitizer report, no log error, memory growth <= "
                     f"{MAX_GROWTH_KB} KB from minute 5 to the end, peak RSS <= "
                     f"{MAX_PEAK_KB // 1024} MB, frame median <= {MAX_MEDIAN_MS} ms, p99 <= "
                     f"{MAX_P99_MS} ms, no frame over {MAX_FRAME_MS:g} ms after the first. "
                     "Every scene runs three times with the same seed: all must end in the "
                     "same state, and a frame counts as slow when every run took long over it "
                     "(\"repeated max\"; the plain max includes the times another process "
                     "had the core).")
    else:
        lines.append("Goals: exit 0, no sanitizer report, no log error (the sanitizer build's "
                     "memory and frame times are shown, not judged).")
    return lines, failures


def window_table(scenes, results, seconds):
    lines = [
        f"### Window under Xvfb (software rasteriser), release build, {seconds:g} s per game, "
        "audio through SDL's disk driver", "",
        "| game | frames | frame ms median / p99 / max | audio s written | audio underruns | "
        "log errors | result |", "|---|---|---|---|---|---|---|"
    ]
    failures = 0
    for scene, r in zip(scenes, results):
        rep = r["report"]
        ok = r["rc"] == 0 and rep is not None
        if not ok:
            lines.append(f"| {scene} | - | - | - | - | - | FAIL: crash (exit {r['rc']}) |")
            failures += 1
            continue
        fm = rep["frameMs"]
        underruns = rep.get("audioUnderruns", "n/a")
        if isinstance(underruns, float) and underruns.is_integer():
            underruns = int(underruns)
        result = verdict([("log errors", rep["logErrors"] == 0),
                          ("no window opened", not no_window(r))])
        failures += result != "pass"
        if r.get("attempt", 1) > 1:
            result += f" (X server: attempt {r['attempt']})"
        lines.append(f"| {scene} | {rep['frames']} | {fm['median']:.3f} / {fm['p99']:.3f} / "
                     f"{fm['max']:.3f} | {r['audio']:.1f} | {underruns} | {rep['logErrors']} | "
                     f"{result} |")
    lines.append("")
    lines.append("Frame times include drawing (not the buffer swap). Audio seconds are the "
                 "length of the file SDL's disk driver wrote; underruns come from the report.")
    return lines, failures


def start_xvfb():
    """An X server of its own (so that parallel runs never share one) that answers, or None."""
    for _ in range(5):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "800x1500x24", "-nolisten", "tcp"], pass_fds=(write_fd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        # Two servers started at once can race for a display number; ask the one we got.
        if display and (not shutil.which("xdpyinfo") or subprocess.run(
                ["xdpyinfo", "-display", ":" + display], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, check=False).returncode == 0):
            return xvfb, display
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        time.sleep(0.5)
    return None, None


def no_window(r):
    log = r["folder"] / "log.txt"
    text = log.read_text(errors="replace") if log.exists() else ""
    return "cannot open a window" in text or "no display:" in text


def window_run(app, scene, folder, seconds, seed, threads, attempts=3):
    """A window run of `scene` on an X server of its own. An X server that took no window
    (the machine's other servers can race it for a display) is the harness's failure, not the
    game's: the run starts again on a new one, and the table says how many it took."""
    for attempt in range(1, attempts + 1):
        r = window_run_once(app, scene, folder, seconds, seed, threads)
        r["attempt"] = attempt
        if r["report"] is None or not no_window(r):
            break
    return r


def window_run_once(app, scene, folder, seconds, seed, threads):
    folder.mkdir(parents=True, exist_ok=True)
    xvfb, display = start_xvfb()
    try:
        if not display:
            return {"rc": "no X server", "report": None, "audio": 0, "sanitizer": 0,
                    "folder": folder}
        audio = folder / "audio.raw"
        env = dict(os.environ, DISPLAY=":" + display, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=str(audio), SDL_VIDEODRIVER="x11",
                   LP_NUM_THREADS=str(threads))
        r = run([str(app), "--autoplay", "--scene", scene, "--seconds", str(seconds), "--seed",
                 str(seed)], env, folder, timeout=seconds * 4 + 60)
        # 48 kHz stereo float.
        r["audio"] = audio.stat().st_size / (48000 * 2 * 4) if audio.exists() else 0
        if audio.exists():
            audio.unlink()
        return r
    finally:
        if xvfb:
            xvfb.send_signal(signal.SIGTERM)
            xvfb.wait()


def determinism_table(build, scenes, results, minutes, seeds):
    lines = [
        f"### Determinism, {build} build, {minutes:g} min of autoplay per scene, seeds "
        f"{seeds[0]}, {seeds[0]} again and {seeds[1]}", "",
        "| game | state hash (seed " + str(seeds[0]) + ") | same seed: hash, save | "
        "other seed: hash, save | result |", "|---|---|---|---|---|"
    ]
    failures = 0
    for scene, (a, b, c) in zip(scenes, results):
        reps = [x["report"] for x in (a, b, c)]
        if any(x["rc"] != 0 or x["report"] is None for x in (a, b, c)):
            lines.append(f"| {scene} | - | - | - | FAIL: a run crashed |")
            failures += 1
            continue
        same_hash = reps[0]["stateHash"] == reps[1]["stateHash"]
        same_save = a["save"] is not None and a["save"] == b["save"]
        seed_free = scene in SEED_FREE
        other_hash = reps[0]["stateHash"] != reps[2]["stateHash"] or seed_free
        other_save = a["save"] != c["save"]
        result = verdict([("same seed, other state", same_hash),
                          ("same seed, other save", same_save),
                          ("other seed, same state", other_hash)])
        failures += result != "pass"
        lines.append(f"| {scene} | {reps[0]['stateHash']} | "
                     f"{'equal' if same_hash else 'DIFFER'}, {'equal' if same_save else 'DIFFER'}"
                     f" | {'equal (no random draws)' if seed_free else 'differs' if other_hash else 'EQUAL'}, "
                     f"{'differs' if other_save else 'equal'} | {result} |")
    lines.append("")
    lines.append("Goals: the same seed ends in the same state hash and a byte-identical save "
                 "file; another seed ends in another state (its save may match when the best "
                 "scores happen to).")
    return lines, failures


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--builds", default="asan,release", help="comma-separated presets to soak")
    ap.add_argument("--minutes", type=float, default=60, help="game time per headless run")
    ap.add_argument("--window-seconds", type=float, default=60, help="0: no window runs")
    ap.add_argument("--determinism-minutes", type=float, default=10, help="0: no such runs")
    ap.add_argument("--determinism-build", default="release")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--scenes", default="", help="comma-separated scenes (default: every game)")
    ap.add_argument("--out", default=str(ROOT / "build" / "soak"))
    args = ap.parse_args()

    builds = [b for b in args.builds.split(",") if b]
    out = Path(args.out)
    for b in builds + ([args.determinism_build] if args.determinism_minutes > 0 else []) + (
            ["release"] if args.window_seconds > 0 else []):
        if not binary(b).exists():
            sys.exit(f"soak: {binary(b)} is missing; build the {b} preset first")
    scenes = args.scenes.split(",") if args.scenes else game_scenes(binary(
        (builds or [args.determinism_build])[0]))
    # Nothing in a soak asks for a sound device or a window, unless a part says so.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")

    report = [f"# Soak: {len(scenes)} game scenes on {os.cpu_count()} cores, "
              f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {args.jobs} at a time", ""]
    failures = 0

    def emit(lines):
        report.extend(lines + [""])
        print("\n".join(lines) + "\n", flush=True)

    print(report[0] + "\n", flush=True)
    seconds = args.minutes * 60
    for b in builds:
        began = time.monotonic()
        cmds = [[str(binary(b)), "--headless", "--autoplay", "--scene", s, "--seconds",
                 str(seconds), "--seed", str(args.seed)] for s in scenes]
        # The release build runs three times, to tell the game's slow frames from the machine's.
        tags = ["a", "b", "c"] if b == "release" else ["a"]
        flat = parallel(args.jobs, [
            lambda c=c, s=s, t=t: run(c, env, out / b / s / t, timeout=seconds * 2 + 600)
            for c, s in zip(cmds, scenes) for t in tags
        ])
        n = len(tags)
        results = flat[::n]
        repeats = [flat[i + 1:i + n] for i in range(0, len(flat), n)] if n > 1 else None
        lines, f = headless_table(b, scenes, results, args.minutes, repeats)
        lines.append(f"Wall time {time.monotonic() - began:.0f} s; slowest scene "
                     f"{max(r['wall'] for r in results):.0f} s.")
        failures += f
        emit(lines)

    if args.determinism_minutes > 0:
        b = args.determinism_build
        s_seconds = args.determinism_minutes * 60
        seeds = (args.seed, args.seed + 1)
        tasks = []
        for s in scenes:
            for tag, seed in (("a", seeds[0]), ("b", seeds[0]), ("c", seeds[1])):
                cmd = [str(binary(b)), "--headless", "--autoplay", "--scene", s, "--seconds",
                       str(s_seconds), "--seed", str(seed)]
                tasks.append(lambda cmd=cmd, s=s, tag=tag: run(
                    cmd, env, out / "determinism" / s / tag, timeout=s_seconds * 2 + 600))
        flat = parallel(args.jobs, tasks)
        results = [flat[i:i + 3] for i in range(0, len(flat), 3)]
        lines, f = determinism_table(b, scenes, results, args.determinism_minutes, seeds)
        failures += f
        emit(lines)

    if args.window_seconds > 0:
        if not shutil.which("Xvfb"):
            sys.exit("soak: Xvfb is missing (tools/setup.sh installs it)")
        # The software rasteriser draws on several threads; as many runs at a time as fit in
        # the cores that --jobs allows.
        threads = 4
        jobs = max(1, min(args.jobs, os.cpu_count() or 2) // threads)
        results = parallel(jobs, [
            lambda s=s: window_run(binary("release"), s, out / "window" / s, args.window_seconds,
                                   args.seed, threads) for s in scenes
        ])
        lines, f = window_table(scenes, results, args.window_seconds)
        lines[0] += f", {jobs} at a time, {threads} rasteriser threads each"
        failures += f
        emit(lines)

    verdict_line = "soak: every goal met" if failures == 0 else f"soak: {failures} row(s) FAIL"
    report.append(verdict_line)
    out.mkdir(parents=True, exist_ok=True)
    (out / "soak.md").write_text("\n".join(report) + "\n")
    print(verdict_line + f" (table in {out / 'soak.md'})")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
