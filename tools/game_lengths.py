#!/usr/bin/env python3
"""Median game length and score per scene, from headless autoplay runs.

Runs the release program with --autoplay in each named scene for each seed, reads the bot's
"Autoplay: SCENE over after S s, score N" log lines and prints one row per scene that ended
games: games, median length, median score, lowest and highest score. The bot keeps to the
scene's game and plays both its modes, so a scene's rows gather from every run of that game.

    python3 tools/game_lengths.py [--seconds 600] [--seeds 1,2,3,4,5] [--jobs 6] SCENE...

With no scene it runs every game's normal scene.
"""

import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "release", "app", "lyric-arcade")
LINE = re.compile(r"Autoplay: (\S+) over after ([0-9.]+) s, score (-?\d+)")
GAMES = ["WordCircle", "RisingLetters", "Cards", "LapRacing", "Climbing", "PushTiles",
         "Pillars", "CubeShooter", "SoulFlight"]


def run(scene, seed, seconds):
    with tempfile.TemporaryDirectory() as data:
        log = os.path.join(data, "run.log")
        subprocess.run([PROGRAM, "--headless", "--autoplay", "--scene", scene, "--seconds",
                        str(seconds), "--seed", str(seed), "--data-dir", data, "--log", log],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(log, encoding="utf-8", errors="replace") as f:
            return [(m.group(1), float(m.group(2)), int(m.group(3)))
                    for m in map(LINE.search, f) if m]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenes", nargs="*", default=GAMES)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--seeds", default="1,2,3,4,5")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    if not os.access(PROGRAM, os.X_OK):
        sys.exit(f"no program at {PROGRAM}: build the release preset first")
    seeds = [int(s) for s in args.seeds.split(",") if s]
    games = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(run, scene, seed, args.seconds)
                for scene in args.scenes for seed in seeds]
        for future in runs:
            for scene, length, score in future.result():
                games.setdefault(scene, []).append((length, score))
    print(f"{'scene':<22}{'games':>6}{'median s':>10}{'median score':>14}{'min':>6}{'max':>6}")
    for scene in sorted(games):
        lengths = [g[0] for g in games[scene]]
        scores = [g[1] for g in games[scene]]
        print(f"{scene:<22}{len(lengths):>6}{statistics.median(lengths):>10.1f}"
              f"{statistics.median(scores):>14.1f}{min(scores):>6}{max(scores):>6}")


if __name__ == "__main__":
    main()
