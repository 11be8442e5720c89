#!/usr/bin/env bash
# Measures the real game in a private X server:
#   - time from launch until the main window is mapped (aim: 120 ms),
#   - resident memory after start-up (aim: under 55 MB),
#   - processor use while a game idles with its clock running, over 10 s (aim: under 0.5 %),
#   - processor use during a blocking animation: the board emptied at game over (aim: under 5 %).
#
# usage: measure_game.sh <path to morvane> [runs for the start-up time, default 5]
set -euo pipefail

game=$1
runs=${2:-5}
source "$(dirname "$0")/../../tests/e2e/xvfb.sh"
require_tools bench Xvfb xdotool xwininfo xev import stdbuf || exit 1

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
xev_pid=""
cleanup() {
  for pid in "$game_pid" "$xev_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM


start_xvfb || { echo "bench: Xvfb did not start"; exit 1; }
export XDG_CONFIG_HOME="$work/config"
# The sound device is whatever the machine has (none on a headless one).
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# A language is stored, so only the splash comes up; sound off keeps the audio path idle.
mkdir -p "$XDG_CONFIG_HOME/Pelmora/Morvane"
printf '[common]\ntongue=0\nsound=0\n' >"$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, in clock ticks
hz=$(getconf CLK_TCK)
main_window() { xdotool search --onlyvisible --name '^Morvane V2.3$' 2>/dev/null | head -n1; }
stop_game() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
}

# --- time until the main window is mapped --------------------------------------------------
# xev reports every map on the screen; the first one after the launch is the main window.
best=""
all=()
for run in $(seq 1 "$runs"); do
  : >"$work/maps"
  stdbuf -oL xev -root -event substructure 2>/dev/null > >(
    while IFS= read -r line; do
      case $line in MapNotify*) echo "$(now_ms)" >>"$work/maps" ;; esac
    done) &
  xev_pid=$!
  # xev has selected the events once it has printed nothing for a moment; a map of our own
  # would be counted, so give it time to connect.
  sleep 0.5
  start=$(now_ms)
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for 10 test -s "$work/maps" || { echo "bench: no window was mapped"; cat "$work/game.log"; exit 1; }
  mapped=$(( $(head -n1 "$work/maps") - start ))
  all+=("$mapped")
  if [ -z "$best" ] || [ "$mapped" -lt "$best" ]; then best=$mapped; fi
  kill "$xev_pid" 2>/dev/null || true
  wait "$xev_pid" 2>/dev/null || true
  xev_pid=""
  if [ "$run" -lt "$runs" ]; then stop_game; fi
done
sorted=$(printf '%s\n' "${all[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
echo "window mapped after launch: median ${median} ms, best ${best} ms (runs: ${all[*]}; aim 120 ms)"

# --- resident memory after start-up ----------------------------------------------------------
wait_for 10 bash -c "xdotool search --onlyvisible --name '^Splash\$' >/dev/null 2>&1" || true
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Splash\$' >/dev/null 2>&1" || true
sleep 0.5
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status")
awk -v k="$rss_kb" 'BEGIN {printf "resident memory after start-up: %.1f MB (aim: under 55 MB)\n", k / 1024}'

# --- processor use while the game idles ---------------------------------------------------------
t0=$(ticks "$game_pid"); s0=$(now_ms)
sleep 10
t1=$(ticks "$game_pid"); s1=$(now_ms)
awk -v t="$((t1 - t0))" -v hz="$hz" -v ms="$((s1 - s0))" \
  'BEGIN {printf "processor while idling with the clock running: %.2f %% of a core over %.1f s (aim: under 0.5 %%)\n", 100 * t / hz / (ms / 1000), ms / 1000}'

# --- processor use during a blocking animation ----------------------------------------------------
# Left alone, a column overflows; the board is then emptied column by column with the vanish
# animation, and the game-over message follows. Without a player nothing else removes parcels,
# so the first drop in the number of parcels on the board marks the start of the animation.
main=$(main_window)
parcels_on_board() {
  import -window "$main" "$work/board.png" 2>/dev/null || return 1
  # Each column's 15 cells averaged to one gray value each; an empty cell is black.
  local columns=() c
  for c in 0 1 2 3; do
    columns+=('(' -clone 0 -crop "55x300+$((45 + 76 * c))+49" +repage -resize '1x15!' ')')
  done
  convert "$work/board.png" "${columns[@]}" -delete 0 +append -colorspace gray txt:- |
    awk -F'[()]' 'NR > 1 {split($2, v, ","); if (v[1] + 0 > 10) n++} END {print n + 0}'
}
game_over_shown() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null); do
    xwininfo -id "$id" | grep -q 'Width: 261' && return 0
  done
  return 1
}
echo "waiting for the game to end by overflow (a few minutes at most) ..."
previous=$(parcels_on_board)
end=$((SECONDS + 600))
a0=""
while [ $SECONDS -lt $end ]; do
  count=$(parcels_on_board)
  if [ "$count" -lt "$previous" ]; then
    a0=$(ticks "$game_pid"); m0=$(now_ms)
    break
  fi
  previous=$count
  sleep 0.1
done
if [ -n "$a0" ] && wait_for 60 game_over_shown; then
  a1=$(ticks "$game_pid"); m1=$(now_ms)
  awk -v t="$((a1 - a0))" -v hz="$hz" -v ms="$((m1 - m0))" \
    'BEGIN {printf "processor during the game-over animation: %.2f %% of a core over %.1f s (aim: under 5 %%)\n", 100 * t / hz / (ms / 1000), ms / 1000}'
else
  echo "processor during the game-over animation: not measured (no game over seen)"
fi
stop_game
