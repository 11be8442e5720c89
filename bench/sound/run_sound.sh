#!/usr/bin/env bash
# Measures the sound path through a real sound server: a private PulseAudio (its own runtime
# folder and socket) with a null sink, whose monitor is recorded while the sound bank plays.
#
# usage: run_sound.sh <path to bench_sound>
set -euo pipefail

bench=$1
source "$(dirname "$0")/../../tests/e2e/xvfb.sh"
require_tools bench pulseaudio pactl parecord || exit 1

work=$(mktemp -d)
pulse_pid=""
cleanup() {
  if [ -n "$pulse_pid" ] && kill -0 "$pulse_pid" 2>/dev/null; then kill "$pulse_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Nothing of the user's own sound server is touched: runtime folder, socket and home are ours.
# Like a desktop's sound server it runs at raised and real-time priority (where allowed).
mkdir -m 700 "$work/runtime"
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime" PULSE_RUNTIME_PATH="$work/runtime/pulse"
export PULSE_SERVER="unix:$work/pulse.socket"
unset PULSE_SINK PULSE_SOURCE
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
  --high-priority=yes --realtime=yes \
  --log-level=error \
  -L "module-native-protocol-unix socket=$work/pulse.socket auth-anonymous=1" \
  -L "module-null-sink sink_name=bench rate=48000 channels=2" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 200); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pulse_pid" 2>/dev/null || { echo "bench: PulseAudio did not start:"; cat "$work/pulse.log"; exit 1; }
  sleep 0.05
done
pactl info >/dev/null 2>&1 || { echo "bench: PulseAudio does not answer"; exit 1; }
echo "bench: private PulseAudio at $PULSE_SERVER, recording the null sink's monitor"

export SDL_AUDIODRIVER=pulseaudio
# A short recording latency keeps the null sink rendering in small steps, so the times at which
# the recording arrives are close to when the sink played it; much shorter, and a busy machine
# starts to tear the recording itself.
"$bench" parecord --raw --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
  --device=bench.monitor --stream-name="bench recorder"
