#!/usr/bin/env bash
# Remakes the Ogg Vorbis test files from sines synthesised here (needs python3 and oggenc from
# Debian's vorbis-tools). The files are committed, so the tests need neither.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp" <<'PY'
import math, struct, sys, wave
def write(path, rate, seconds, freqs):
    n = int(rate * seconds)
    with wave.open(path, "wb") as w:
        w.setnchannels(len(freqs)); w.setsampwidth(2); w.setframerate(rate)
        frames = bytearray()
        for i in range(n):
            for f in freqs:
                frames += struct.pack("<h", int(16383 * math.sin(2 * math.pi * f * i / rate)))
        w.writeframes(bytes(frames))
write(sys.argv[1] + "/mono.wav", 48000, 0.5, [440])
write(sys.argv[1] + "/stereo.wav", 44100, 0.4, [500, 1500])
write(sys.argv[1] + "/stereo_short.wav", 44100, 0.1, [500, 1500])
PY
oggenc -Q -q 6 --serial 1 -o sine_440_mono_48k.ogg "$tmp/mono.wav"
oggenc -Q -q 6 --serial 2 -o sine_500_1500_stereo_44k.ogg "$tmp/stereo.wav"
# The song readers' files (needs flac and opusenc from Debian's flac and opus-tools): tagged
# sines in FLAC (stereo, 16-bit, 44.1 kHz) and Ogg Opus (mono).
flac -s -f --best --no-padding -T "TITLE=Tone Étude" -T "ARTIST=Our Own" -o sine_500_1500_stereo_44k.flac "$tmp/stereo_short.wav"
opusenc --quiet --bitrate 32 --serial 3 --title "Tone Étude" --artist "Our Own" "$tmp/mono.wav" sine_440_mono_48k.opus
