#!/usr/bin/env bash
# Plays the real game in a private X server: first start on an empty configuration (splash,
# language choice), a parcel carried from one column to another, pause and resume, quitting
# with the confirmation; then the stored settings and a second start.
#
# usage: play_game.sh <path to morvane> <artifact folder>
set -euo pipefail

game=$1
artifacts=$2
mkdir -p "$artifacts"

for tool in Xvfb xdotool xwininfo convert; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "e2e: FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then import -window root "$artifacts/e2e-failure.png" 2>/dev/null || true; fi
  [ -f "$work/game.log" ] && sed 's/^/e2e: game: /' "$work/game.log" >&2
  exit 1
}
log() { echo "e2e: $*"; }

source "$(dirname "$0")/xvfb.sh"

# --- a private X server on a free display -----------------------------------------------
start_xvfb || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
log "X server on $DISPLAY"

export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
config="$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"

# Prints the id of a visible window with this exact name and size.
window_of() {
  local name=$1 width=$2 height=$3 id geometry
  for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
    geometry=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    if [ "$geometry" = "${width}x${height}" ]; then echo "$id"; return 0; fi
  done
  return 1
}
has_window() { window_of "$@" >/dev/null; }
no_window() { ! window_of "$@" >/dev/null; }
position_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'
}
game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

start_game() {
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for 10 has_window "Morvane V2.3" 500 366 || fail "the main window did not appear"
  main=$(window_of "Morvane V2.3" 500 366)
}

# Answers the quit confirmation with Yes (and the high-score offer, if any, with Cancel).
quit_game() {
  xdotool mousemove --window "$main" 128 16 click 1  # ExitBtn
  wait_for 5 has_window "Morvane" 261 103 || fail "no quit confirmation"
  local dialog
  dialog=$(window_of "Morvane" 261 103)
  xdotool mousemove --window "$dialog" 78 81 click 1  # Yes
  local end=$((SECONDS + 10))
  until game_gone; do
    if has_window "Morvane - Highscore" 360 329 || has_window "Morvane - Bestenliste" 360 329; then
      local table
      table=$(window_of "Morvane - Highscore" 360 329 || window_of "Morvane - Bestenliste" 360 329)
      xdotool mousemove --window "$table" 231 309 click 1  # Cancel
    fi
    [ $SECONDS -ge $end ] && fail "the game did not end after Yes"
    sleep 0.05
  done
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=""
}

# --- pixels -----------------------------------------------------------------------------
shot() { import -window "$main" "$1" 2>/dev/null; }
# Board cell (column c, slot j) as a crop of a window shot: the board starts 33 below the top.
cell_geometry() { echo "55x20+$((45 + 76 * $1))+$((33 + 316 - 20 * $2))"; }
cell_signature() { convert "$1" -crop "$(cell_geometry "$2" "$3")" +repage -format '%#' info:; }
cell_is_empty() {
  local mean
  mean=$(convert "$1" -crop "$(cell_geometry "$2" "$3")" +repage -colorspace gray -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN {exit !(m < 0.04)}'
}
# Parcels in column c: the filled cells from the bottom.
column_count() {
  local j=1
  while [ $j -le 14 ] && ! cell_is_empty "$1" "$2" $j; do j=$((j + 1)); done
  echo $((j - 1))
}
region_mean() {  # image, geometry, channel (r, g, b)
  convert "$1" -crop "$2" +repage -format "%[fx:mean.$3]" info:
}

# === first start on an empty configuration ==================================================
start_game
log "main window $main at $(position_of "$main")"
wait_for 5 has_window "Splash" 200 150 || fail "no splash"
splash=$(window_of "Splash" 200 150)
log "splash shown"
xdotool mousemove --window "$splash" 100 75 click 1
wait_for 3 no_window "Splash" 200 150 || fail "the splash did not close on a click"

wait_for 5 has_window "Morvane V2.3" 320 91 || fail "no language choice on the first start"
tongue=$(window_of "Morvane V2.3" 320 91)
xdotool mousemove --window "$tongue" 194 61 click 1  # "Ich spreche deutsch."
wait_for 3 no_window "Morvane V2.3" 320 91 || fail "the language choice did not close"
log "German chosen"

# Sound off, to see the switch stored.
xdotool mousemove --window "$main" 72 16 click 1
sleep 0.3

# --- carry a parcel: it leaves one column and arrives on another ------------------------------
moved=no
for attempt in 1 2 3 4 5 6 7 8; do
  shot "$work/before.png"
  counts=()
  for c in 0 1 2 3; do counts[$c]=$(column_count "$work/before.png" $c); done
  from=-1; to=-1
  for c in 0 1 2 3; do
    if [ "${counts[$c]}" -gt 0 ] && { [ $from -lt 0 ] || [ "${counts[$c]}" -gt "${counts[$from]}" ]; }; then from=$c; fi
  done
  [ $from -ge 0 ] || { sleep 0.5; continue; }
  moving=$(cell_signature "$work/before.png" $from "${counts[$from]}")
  for c in 0 1 2 3; do
    [ $c -eq $from ] && continue
    [ "${counts[$c]}" -ge 12 ] && continue
    # Not onto an equal parcel: a triple would be cleared at once.
    if [ "${counts[$c]}" -gt 0 ] && [ "$(cell_signature "$work/before.png" $c "${counts[$c]}")" = "$moving" ]; then continue; fi
    if [ $to -lt 0 ] || [ "${counts[$c]}" -lt "${counts[$to]}" ]; then to=$c; fi
  done
  [ $to -ge 0 ] || { sleep 0.5; continue; }

  y_from=$((33 + 316 - 20 * counts[$from] + 10))
  xdotool mousemove --window "$main" $((45 + 76 * from + 27)) $y_from mousedown 1
  xdotool mousemove --window "$main" $((45 + 76 * to + 27)) 120
  xdotool mousemove --window "$main" $((45 + 76 * to + 28)) 120 mouseup 1
  sleep 0.15
  shot "$work/after.png"
  new_from=$(column_count "$work/after.png" $from)
  new_to=$(column_count "$work/after.png" $to)
  # An arrival or a blinking special parcel in between spoils the comparison: try again.
  if [ "$new_from" -eq $((counts[from] - 1)) ] && [ "$new_to" -eq $((counts[to] + 1)) ] &&
     cell_is_empty "$work/after.png" $from "${counts[$from]}" &&
     [ "$(cell_signature "$work/after.png" $to "$new_to")" = "$moving" ]; then
    moved=yes
    log "parcel carried from column $from (slot ${counts[$from]}) to column $to (slot $new_to), attempt $attempt"
    break
  fi
  log "attempt $attempt spoilt (counts ${counts[*]}, now $from:$new_from $to:$new_to); again"
  sleep 0.3
done
[ $moved = yes ] || fail "the parcel did not move from one column to the other"
cp "$work/after.png" "$artifacts/morvane-running.png"

# --- pause and resume ---------------------------------------------------------------------------
notice="181x69+100+160"
xdotool mousemove --window "$main" 44 16 click 1  # PauseBtn
wait_for 3 bash -c "import -window $main '$work/paused.png' 2>/dev/null &&
  awk -v r=\$(convert '$work/paused.png' -crop $notice +repage -format '%[fx:mean.r]' info:) \
      -v b=\$(convert '$work/paused.png' -crop $notice +repage -format '%[fx:mean.b]' info:) \
      'BEGIN {exit !(r < 0.02 && b > 0.04)}'" || fail "the pause notice did not appear"
log "paused: notice shown"
sleep 2.5  # no parcel arrives while paused
shot "$work/paused2.png"
[ "$(convert "$work/paused.png" -crop 500x333+0+33 +repage -format '%#' info:)" = \
  "$(convert "$work/paused2.png" -crop 500x333+0+33 +repage -format '%#' info:)" ] ||
  fail "the board changed while paused"
xdotool mousemove --window "$main" 190 194 click 1  # on the notice
wait_for 3 bash -c "import -window $main '$work/resumed.png' 2>/dev/null &&
  awk -v r=\$(convert '$work/resumed.png' -crop $notice +repage -format '%[fx:mean.r]' info:) \
      'BEGIN {exit !(r > 0.05)}'" || fail "the pause notice did not go"
log "resumed: notice gone"

# --- quit with the confirmation -------------------------------------------------------------------
quit_game
log "quit"
[ -f "$config" ] || fail "no settings file at $config"
grep -qx 'sound=0' "$config" || fail "sound not stored as 0: $(cat "$config")"
grep -qx 'tongue=1' "$config" || fail "tongue not stored as 1: $(cat "$config")"
placement=$(sed -n 's/^MainForm=//p' "$config")
IFS=, read -r -a fields <<<"$placement"
[ "${#fields[@]}" -eq 7 ] && [ "${fields[0]}" = 200 ] || fail "MainForm is not seven fields from 200: '$placement'"
log "stored: sound=0 tongue=1 MainForm=$placement"

# === second start: no language choice, the position restored =====================================
# Move the stored position so that restoring it is seen.
sed -i "s/^MainForm=.*/MainForm=200,0,1,40,50,540,416/" "$config"
start_game
[ "$(position_of "$main")" = "40,50" ] || fail "the position was not restored: $(position_of "$main")"
wait_for 5 has_window "Splash" 200 150 || fail "no splash on the second start"
wait_for 6 no_window "Splash" 200 150 || fail "the splash did not close by itself"
sleep 1
no_window "Morvane V2.3" 320 91 || fail "the language choice came again"
log "second start: position 40,50, splash only"
shot "$artifacts/morvane-second-start.png"
quit_game
grep -q '^MainForm=200,0,1,40,50,540,416$' "$config" || fail "placement not stored back: $(grep MainForm "$config")"
log "PASS"
