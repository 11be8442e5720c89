#!/usr/bin/env bash
# Plays the real game in a private X server with the keyboard only (xdotool key): the column
# cursor appears, parcels are taken, carried and dropped until a triple scores, the game is
# paused and resumed, the new-game question is refused and the quit question accepted.
#
# usage: play_keys.sh <path to morvane> <artifact folder>
set -euo pipefail

game=$1
artifacts=$2
mkdir -p "$artifacts"

source "$(dirname "$0")/desktop.sh"
require_tools e2e-keys Xvfb xdotool xwininfo xdpyinfo convert || exit 1

work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { e2e_fail "e2e-keys" "$artifacts/e2e-keys-failure.png" "$@"; }
log() { echo "e2e-keys: $*"; }

start_desktop bare || fail "no X server"
log "X server on $DISPLAY"

export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy
config="$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"
mkdir -p "$(dirname "$config")"
printf '[common]\ntongue=0\n' >"$config"  # no language choice: the splash only

game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }
key() { xdotool key --delay 40 "$@"; }

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 20 has_window "Morvane V2.3" 500 366 || fail "the main window did not appear"
main=$(find_window "Morvane V2.3" 500 366)
wait_for 5 has_window "Splash" 200 150 || fail "no splash"
wait_for 6 no_window "Splash" 200 150 || fail "the splash did not close by itself"
sleep 0.3

# --- what the board shows ---------------------------------------------------------------
shot() { import -window "$main" "$1" 2>/dev/null; }
# One line per column: the number of parcels, then the signature of each slot from 1 up.
# The window's board starts 33 below its top; slot j of column c is at (45 + 76c, 316 - 20j).
read_board() {
  local c args=()
  for c in 0 1 2 3; do args+=(\( "$1" -crop "55x280+$((45 + 76 * c))+$((33 + 36))" +repage \)); done
  # Inner parts only: the cursor's frame may lie on the edges of the cells next to it.
  convert "${args[@]}" -crop 55x20 +repage -shave 4x4 -format '%[fx:mean] %#\n' info: |
    awk '{mean[NR - 1] = $1; sig[NR - 1] = $2}
         END {
           for (c = 0; c < 4; c++) {
             n = 0; line = ""
             # 14 tiles per column, top first: tile t is slot 14 - t.
             for (j = 1; j <= 14; j++) {
               t = c * 14 + 14 - j
               if (mean[t] < 0.04) break
               n = j; line = line " " sig[t]
             }
             print n line
           }
         }'
}
frame_at() {  # image, column: the cursor's yellow beside the hand cell
  convert "$1" -crop "1x1+$((45 + 76 * $2 - 2))+$((33 + 16 + 10))" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
digit() { echo $(($1 + 1)); }

# --- the cursor comes with the first board key -------------------------------------------------
shot "$work/start.png"
[ "$(frame_at "$work/start.png" 1)" != "255,224,32" ] || fail "a cursor before any key"
key 2
sleep 0.2
shot "$work/cursor.png"
[ "$(frame_at "$work/cursor.png" 1)" = "255,224,32" ] || fail "no cursor frame on column 2 after the key 2 (focus: $(xdotool getwindowfocus getwindowname))"
log "cursor shown on column 2"

# --- take, carry and drop until a triple scores -----------------------------------------------
move() {  # from, to
  key "$(digit "$1")" space "$(digit "$2")" space
  sleep 0.1
}
cleared() {  # column, most parcels it may hold
  shot "$work/after.png"
  local after f
  mapfile -t after < <(read_board "$work/after.png")
  read -r -a f <<<"${after[$1]}"
  [ "${f[0]}" -le "$2" ]
}
scored=no
last_to=-1
for step in $(seq 1 40); do
  shot "$work/board.png"
  mapfile -t cols < <(read_board "$work/board.png")
  declare -a n top second
  for c in 0 1 2 3; do
    read -r -a f <<<"${cols[$c]}"
    n[$c]=${f[0]}
    top[$c]=${f[${f[0]}]:-}
    second[$c]=""
    [ "${f[0]}" -ge 2 ] && second[$c]=${f[$((f[0] - 1))]}
  done
  plan=""
  paired() { [ "${n[$1]}" -ge 2 ] && [ "${top[$1]}" = "${second[$1]}" ]; }
  # Somewhere to put a parcel aside: the lowest column but these, keeping pairs on top.
  aside() {
    local c lo=-1
    for c in 0 1 2 3; do
      case " $* " in *" $c "*) continue ;; esac
      paired $c && continue
      [ "${n[$c]}" -lt 12 ] && { [ $lo -lt 0 ] || [ "${n[$c]}" -lt "${n[$lo]}" ]; } && lo=$c
    done
    echo $lo
  }
  for a in 0 1 2 3; do
    for b in 0 1 2 3; do
      [ $b -ne $a ] && [ "${n[$a]}" -ge 1 ] && [ "${n[$b]}" -ge 1 ] || continue
      # A pair on top of a and its match on top of b: the triple.
      if paired $a && [ "${top[$b]}" = "${top[$a]}" ]; then plan="$b $a triple"; break 2; fi
    done
  done
  for a in 0 1 2 3; do
    [ -z "$plan" ] && paired $a || continue
    # The match lies under the top of b: put that top aside.
    for b in 0 1 2 3; do
      [ $b -ne $a ] && [ "${n[$b]}" -ge 2 ] && [ "${second[$b]}" = "${top[$a]}" ] || continue
      c=$(aside $a $b)
      [ "$c" -ge 0 ] && { plan="$b $c uncover"; break 2; }
    done
  done
  if [ -z "$plan" ]; then
    # Two equal tops make a pair.
    for a in 0 1 2 3; do
      for b in 0 1 2 3; do
        [ $b -ne $a ] && [ "${n[$a]}" -ge 1 ] && [ "${n[$a]}" -lt 12 ] && [ "${n[$b]}" -ge 1 ] &&
          [ "${top[$b]}" = "${top[$a]}" ] && { plan="$b $a pair"; break 2; }
      done
    done
  fi
  if [ -z "$plan" ]; then
    # Else uncover another parcel: the tallest column's top aside, rather not the parcel just
    # moved and rather not from a pair.
    for rule in keep-last keep-pairs any; do
      hi=-1
      for c in 0 1 2 3; do
        [ "${n[$c]}" -ge 1 ] || continue
        [ $rule = keep-last ] && [ $c -eq "$last_to" ] && continue
        [ $rule != any ] && paired $c && continue
        { [ $hi -lt 0 ] || [ "${n[$c]}" -gt "${n[$hi]}" ]; } && hi=$c
      done
      [ $hi -ge 0 ] || continue
      c=$(aside $hi)
      if [ "$c" -lt 0 ]; then  # every other column holds a pair: cover the lowest
        for d in 0 1 2 3; do
          [ $d -ne $hi ] && [ "${n[$d]}" -lt 12 ] && { [ "$c" -lt 0 ] || [ "${n[$d]}" -lt "${n[$c]}" ]; } && c=$d
        done
      fi
      [ "$c" -ge 0 ] && { plan="$hi $c dig"; break; }
    done
  fi
  [ -n "$plan" ] || { sleep 0.5; continue; }
  read -r from to why <<<"$plan"
  log "step $step: counts ${n[*]}, $why: column $(digit "$from") to $(digit "$to")"
  move "$from" "$to"
  last_to=$to
  # The triple rises out of its column: two fewer than before the drop (or one, with an
  # arrival meanwhile).
  if [ "$why" = triple ] && wait_for 5 cleared "$to" $((n[to] - 1)); then scored=yes; break; fi
done
[ $scored = yes ] || fail "no triple within 40 moves"
cp "$work/after.png" "$artifacts/e2e-keys-triple.png"
log "triple cleared with the keys"

# --- pause and resume -------------------------------------------------------------------------
notice_shown() {
  shot "$work/notice.png"
  awk -v r="$(convert "$work/notice.png" -crop 181x69+100+160 +repage -format '%[fx:mean.r]' info:)" \
      -v b="$(convert "$work/notice.png" -crop 181x69+100+160 +repage -format '%[fx:mean.b]' info:)" \
      'BEGIN {exit !(r < 0.02 && b > 0.04)}'
}
key p
wait_for 3 notice_shown || fail "P did not pause"
cp "$work/notice.png" "$artifacts/e2e-keys-paused.png"
key space
notice_gone() { ! notice_shown; }
wait_for 3 notice_gone || fail "Space did not resume"
log "paused with P, resumed with Space"

# --- the new-game question, refused; the quit question, accepted -------------------------------------
key ctrl+n
wait_for 5 has_window "Morvane" 261 103 || fail "Ctrl+N asked nothing although points were scored"
key Escape
wait_for 3 no_window "Morvane" 261 103 || fail "Escape did not refuse the new game"
sleep 0.2
game_gone && fail "the game ended after refusing a new game"
log "new-game question refused"

key ctrl+q
wait_for 5 has_window "Morvane" 261 103 || fail "Ctrl+Q asked nothing"
import -window root "$artifacts/e2e-keys-quit.png" 2>/dev/null || true
key Return
# The running game's points are offered to the high-score table; Escape leaves it.
wait_for 5 has_window "Morvane - Highscore" 360 329 || fail "no high-score offer after quitting with points"
key Escape
wait_for 5 game_gone || fail "the game did not end after Yes"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""
log "quit with the keys"
log "PASS"
