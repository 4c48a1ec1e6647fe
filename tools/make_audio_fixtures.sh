#!/usr/bin/env bash
# Makes the small MP3 fixtures of the audio tests into tests/fixtures/audio/ (committed; run again only to
# change them). Needs sox and lame.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/tests/fixtures/audio"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# A 2-second 440 Hz stereo tone, 44.1 kHz, constant bit rate, with an ID3v1 title.
sox -D -n -r 44100 -c 2 -b 16 "$tmp/tone.wav" synth 2 sine 440 vol 0.5
lame --quiet -b 64 --cbr --tt Tone --id3v1-only "$tmp/tone.wav" "$out/tone_cbr.mp3"

# A 61.5-second mono tone at a low rate: its length reads 01:01.
sox -D -n -r 8000 -c 1 -b 16 "$tmp/long.wav" synth 61.5 sine 300 vol 0.5
lame --quiet -b 8 --cbr -m m "$tmp/long.wav" "$out/mono_8k_61s.mp3"

# A 3-second variable bit rate file without its information header (lame -t), so its length is known only
# by walking every frame.
sox -D -n -r 44100 -c 2 -b 16 "$tmp/sweep.wav" synth 3 sine 200-4000 vol 0.5
lame --quiet -V 6 -t "$tmp/sweep.wav" "$out/vbr_no_header.mp3"

# A loud tone (near full scale) for saturation checks.
sox -D -n -r 44100 -c 2 -b 16 "$tmp/loud.wav" synth 1 square 100 vol 0.98
lame --quiet -b 128 --cbr "$tmp/loud.wav" "$out/loud_square.mp3"

# A file that is not MP3 at all.
printf 'This is a text file, not audio.\n%.0s' $(seq 1 40) > "$out/not_audio.mp3"

ls -l "$out"
