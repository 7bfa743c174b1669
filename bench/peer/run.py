#!/usr/bin/env python3
"""Our Cards scene against the peer scene (bench/peer/cards, Godot 3), in a window under Xvfb
on Mesa's software rasteriser, both pinned to the same cores with LP_NUM_THREADS rasteriser
threads, run alternately. Each sample is two runs of a program, a short and a long one, so
that start-up falls out: CPU per frame = (CPU of the long run - CPU of the short run) /
(frames of the long run - frames of the short run), counting every thread of the process.
Prints each sample, then the median and range for both and the ratio peer / ours.

  python3 bench/peer/run.py                          # ours at Low against the peer's GLES2
  python3 bench/peer/run.py --ours-graphics high --peer-driver GLES3 --peer-msaa 4
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def start_xvfb():
    """An X server of its own (800 x 1334, so that our window opens at 674 x 1200), or None."""
    for _ in range(5):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "800x1334x24", "-nolisten", "tcp"], pass_fds=(write_fd,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            display = f.readline().strip()
        if display:
            return xvfb, display
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        time.sleep(0.5)
    return None, None


def cpu_seconds(cmd, env, timeout):
    """Runs `cmd`; returns (its CPU seconds, user and system, all threads; its stdout)."""
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen(cmd, env=env, stdout=out, stderr=subprocess.DEVNULL)
        deadline = time.time() + timeout
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid:
                break
            if time.time() > deadline:
                p.kill()
                pid, status, usage = os.wait4(p.pid, 0)
                raise RuntimeError(f"timed out: {' '.join(cmd)}")
            time.sleep(0.05)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode(errors="replace")
    if p.returncode != 0:
        raise RuntimeError(f"exit {p.returncode}: {' '.join(cmd)}")
    return usage.ru_utime + usage.ru_stime, text


def run_ours(args, frames, env, scratch):
    data = scratch / f"ours-{frames}"
    shutil.rmtree(data, ignore_errors=True)
    report = data / "report.json"
    cmd = ["taskset", "-c", args.cores, str(args.ours), "--autoplay", "--scene", "Cards",
           "--seed", "5", "--frames", str(frames), "--graphics", args.ours_graphics,
           "--data-dir", str(data), "--report", str(report)]
    env = dict(env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", SDL_VIDEODRIVER="x11")
    cpu, _ = cpu_seconds(cmd, env, timeout=frames / 10 + 60)
    r = json.loads(report.read_text())
    if r["graphics"]["windowFrames"] == 0:
        raise RuntimeError("our program opened no window")
    return cpu, r


def run_peer(args, frames, env):
    cmd = ["taskset", "-c", args.cores, args.godot, "--path", str(ROOT / "bench/peer/cards"),
           "--video-driver", args.peer_driver, "--", f"--frames={frames}",
           f"--msaa={args.peer_msaa}"]
    cpu, out = cpu_seconds(cmd, env, timeout=frames / 5 + 60)
    if f"peer frames {frames}" not in out:
        raise RuntimeError("the peer scene did not finish its frames")
    return cpu


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--short", type=int, default=120, help="frames of the short runs")
    ap.add_argument("--long", type=int, default=720, help="frames of the long runs")
    ap.add_argument("--cores", default="8-12", help="taskset's list for both programs")
    ap.add_argument("--threads", default="4", help="LP_NUM_THREADS")
    ap.add_argument("--ours", type=Path, default=ROOT / "build/release/app/lyric-arcade")
    ap.add_argument("--ours-graphics", default="low")
    ap.add_argument("--godot", default="godot3")
    ap.add_argument("--peer-driver", default="GLES2", choices=["GLES2", "GLES3"])
    ap.add_argument("--peer-msaa", default="0", choices=["0", "2", "4"])
    args = ap.parse_args()
    for tool in ("Xvfb", "taskset", args.godot):
        if not shutil.which(tool):
            sys.exit(f"peer: {tool} is missing (Debian: xvfb, util-linux, godot3)")
    if not args.ours.exists():
        sys.exit(f"peer: {args.ours} is missing (cmake --preset release && "
                 "cmake --build --preset release)")
    xvfb, display = start_xvfb()
    if not display:
        sys.exit("peer: no X server")
    ours, peer = [], []
    try:
        env = dict(os.environ, DISPLAY=":" + display, LP_NUM_THREADS=args.threads)
        env.pop("mesa_glthread", None)
        with tempfile.TemporaryDirectory(prefix="la_peer_") as tmp:
            scratch = Path(tmp)
            for i in range(args.runs):
                short_cpu, _ = run_ours(args, args.short, env, scratch)
                long_cpu, report = run_ours(args, args.long, env, scratch)
                o = (long_cpu - short_cpu) / (args.long - args.short) * 1000
                p_short = run_peer(args, args.short, env)
                p_long = run_peer(args, args.long, env)
                p = (p_long - p_short) / (args.long - args.short) * 1000
                ours.append(o)
                peer.append(p)
                g = report["graphics"]
                print(f"run {i + 1}: ours {o:.2f} ms CPU a frame ({g['level']}, {g['samples']}x, "
                      f"render scale {g['renderScale']:.2f}; frame cost median "
                      f"{g['frameCostMs']['median']:.1f} ms), peer {p:.2f} ms", flush=True)
    finally:
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
    om, pm = statistics.median(ours), statistics.median(peer)
    print(f"ours (--graphics {args.ours_graphics}): median {om:.2f} ms CPU a frame "
          f"({min(ours):.2f}-{max(ours):.2f})")
    print(f"peer ({args.peer_driver}, MSAA {args.peer_msaa}x): median {pm:.2f} ms CPU a frame "
          f"({min(peer):.2f}-{max(peer):.2f})")
    ratios = [p / o for p, o in zip(peer, ours)]
    print(f"ratio peer / ours: {pm / om:.2f}x of the medians (per run "
          f"{min(ratios):.2f}-{max(ratios):.2f}x)")


if __name__ == "__main__":
    main()
