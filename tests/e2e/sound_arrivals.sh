#!/usr/bin/env bash
# Listens to the real game's first seconds: the game runs in a private X server with SDL's
# disk driver, which writes exactly what reaches the sound device. The arrivals of the first
# seconds (the first one two seconds after the deal) must be in that stream, whole, each
# ending in silence, and nothing else.
#
# usage: sound_arrivals.sh <path to morvane> <artifact folder>
set -euo pipefail

game=$1
artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
clips="$here/../../assets/clips"
mkdir -p "$artifacts"

source "$here/desktop.sh"
require_tools e2e xdotool xwininfo || exit 1
# Debian's own Python, where python3-numpy is installed.
python=/usr/bin/python3
"$python" -c "import numpy" 2>/dev/null || { echo "e2e: python3-numpy is missing (scripts/setup installs it)"; exit 1; }

work=$(mktemp -d)
game_pid=""
poll_pid=""
cleanup() {
  for pid in "$poll_pid" "$game_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
  stop_desktop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { e2e_fail "e2e sound" "" "$@"; }
log() { echo "e2e sound: $*"; }

start_desktop bare || fail "no X server"

# A language is stored, so only the splash comes up; sound on.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/Pelmora/Morvane"
printf '[common]\ntongue=0\nsound=1\n' >"$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/stream.raw"

game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

launched=$(date +%s.%N)
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
# When each part of the stream was written: the stream's size, every 10 ms.
(while true; do
   echo "$(date +%s.%N) $(stat -c %s "$work/stream.raw" 2>/dev/null || echo 0)"
   sleep 0.01
 done) >"$work/sizes.txt" &
poll_pid=$!
wait_for 10 has_window "Morvane V2.3" 500 366 || fail "the main window did not appear"
main=$(find_window "Morvane V2.3" 500 366)
log "window up; listening for two arrivals"

# Two arrivals (about 2 and 4 s after the deal), then quit: Exit, and Yes to the confirmation.
sleep "$(awk -v l="$launched" -v n="$(date +%s.%N)" 'BEGIN { w = l + 5.2 - n; print (w > 0 ? w : 0) }')"
xdotool mousemove --window "$main" 128 16 click 1
wait_for 5 has_window "Morvane" 261 103 || fail "no quit confirmation"
xdotool mousemove --window "$(find_window "Morvane" 261 103)" 78 81 click 1
wait_for 10 game_gone || fail "the game did not end after Yes"
wait "$game_pid" || fail "the game ended with an error"
game_pid=""
kill "$poll_pid" 2>/dev/null || true
wait "$poll_pid" 2>/dev/null || true
poll_pid=""
cp "$work/stream.raw" "$artifacts/sound-stream.raw"

"$python" "$here/sound_check.py" "$work/stream.raw" "$work/sizes.txt" "$launched" \
  "$clips/clip11.wav" || fail "the arrivals were not heard whole"
log "PASS"
