#!/usr/bin/env bash
# The resizable main window on real desktops:
#   - Xvfb with openbox: resized to twice its size the board shows every pixel doubled;
#     maximised it fills the screen; F11 and Escape; the size and state come back at the next
#     start; at a 1.5 device ratio the board fills its window (no band);
#   - weston (its X11 backend inside Xvfb, the game on Qt's Wayland platform): the
#     decoration's maximise on a fixed-size dialog and on the main window, full screen and
#     restore all leave the game running, and it quits normally afterwards.
# Screenshots of every step are left in the artifact folder. The desktops are desktop.sh's.
#
# usage: scale_desktops.sh <path to morvane> <artifact folder>
set -euo pipefail

game=$1
artifacts=$2
mkdir -p "$artifacts"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/desktop.sh"
require_tools e2e Xvfb openbox weston xdotool xwininfo import convert compare || exit 1

work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  stop_desktop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { e2e_fail "e2e" "$artifacts/scale-failure.png" "$@"; }
log() { echo "e2e: $*"; }

export SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

fresh_config() {  # [tongue]
  export XDG_CONFIG_HOME="$work/config-$1"
  mkdir -p "$XDG_CONFIG_HOME/Pelmora/Morvane"
  if [ "$1" != none ]; then printf '[common]\ntongue=%s\n' "$1" >"$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"; fi
  config="$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"
}
game_alive() { kill -0 "$game_pid" 2>/dev/null; }
game_gone() { ! game_alive; }
launch() {
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
}
finish_game() {  # waits for the game to end by itself and checks its status
  wait_for 10 game_gone || fail "the game did not end"
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=""
}

# === openbox ==================================================================================
start_desktop openbox || fail "no openbox desktop"
log "openbox on $DISPLAY"

window_of() {  # name, minimum width: a visible window with this exact name, at least that wide
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(client_size "$id" | cut -dx -f1)" -ge "$2" ] && { echo "$id"; return 0; }
  done
  return 1
}
client_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
has_size() { [ "$(client_size "$1")" = "$2" ]; }
close_splash() {
  wait_for 10 window_of Splash 200 >/dev/null || fail "no splash"
  xdotool mousemove --window "$(window_of Splash 200)" 100 75 click 1
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Splash\$' >/dev/null 2>&1" ||
    fail "the splash did not close"
}
quit_x11() {  # ExitBtn, then Yes
  xdotool mousemove --window "$main" 128 16 click 1
  wait_for 5 window_of Morvane 261 >/dev/null || fail "no quit confirmation"
  xdotool mousemove --window "$(window_of Morvane 261)" 78 81 click 1
  finish_game
}

fresh_config 0
launch
wait_for 10 window_of "Morvane V2.3" 500 >/dev/null || fail "the main window did not appear"
main=$(window_of "Morvane V2.3" 500)
has_size "$main" 500x366 || fail "the first start is $(client_size "$main"), not 500x366"
close_splash
xdotool mousemove --window "$main" 44 16 click 1  # PauseBtn: the board holds still
sleep 0.5
import -window "$main" "$artifacts/scale-openbox-1x.png"

# Into the corner first, so the larger window stays on the screen for its screenshot (after
# the game has settled its own placement, which takes moves in its first moments as the
# window manager's).
sleep 1.5
xdotool windowmove "$main" 4 30
xdotool windowsize "$main" 1000 699
wait_for 5 has_size "$main" 1000x699 || fail "the window was not resized: $(client_size "$main")"
sleep 0.5
import -window "$main" "$artifacts/scale-openbox-2x.png"
# Every board pixel doubled, the pause notice (drawn as text at each size) aside.
convert "$artifacts/scale-openbox-1x.png" -crop 500x333+0+33 +repage \
  -fill black -draw "rectangle 100,127 280,195" -filter point -resize 200% "$work/want.png"
convert "$artifacts/scale-openbox-2x.png" -crop 1000x666+0+33 +repage \
  -fill black -draw "rectangle 200,254 561,391" "$work/got.png"
differing=$(compare -metric AE "$work/want.png" "$work/got.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the board at twice the size differs from the doubled board in $differing pixels"
log "twice the size: the board doubled pixel for pixel"

# Maximise by a double click on the title bar, as a player would.
read -r left top < <(xwininfo -id "$main" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
xdotool mousemove $((left + 300)) $((top - 8)) click --repeat 2 --delay 80 1
screen_w=$(xwininfo -root | awk '/Width:/ {print $2}')
screen_h=$(xwininfo -root | awk '/Height:/ {print $2}')
maximised() { local s; s=$(client_size "$main"); [ "${s%x*}" -ge $((screen_w - 4)) ] && [ "${s#*x}" -ge $((screen_h - 60)) ]; }
wait_for 5 maximised || fail "maximise did not fill the screen: $(client_size "$main") on ${screen_w}x${screen_h}"
sleep 0.5
maximised_size=$(client_size "$main")
import -window root "$artifacts/scale-openbox-maximised.png"
log "maximised: $maximised_size on ${screen_w}x${screen_h}"

xdotool windowactivate --sync "$main" key F11
wait_for 5 has_size "$main" "${screen_w}x${screen_h}" || fail "F11 did not go full screen: $(client_size "$main")"
sleep 0.3
import -window root "$artifacts/scale-openbox-fullscreen.png"
xdotool key Escape
wait_for 5 has_size "$main" "$maximised_size" || fail "Escape did not come back maximised: $(client_size "$main")"
log "F11 full screen, Escape back to maximised"

quit_x11
placement=$(sed -n 's/^MainForm=//p' "$config")
# Maximised, with the normal rectangle of the window at twice the size (frame included).
normal_width=$(echo "$placement" | awk -F, '{print $6 - $4}')
case $placement in 200,0,3,*) ;; *) fail "maximised not stored: MainForm=$placement" ;; esac
[ "$normal_width" -ge 1000 ] && [ "$normal_width" -le 1020 ] ||
  fail "the normal rectangle was not kept: MainForm=$placement"
log "stored: MainForm=$placement"

launch
wait_for 10 window_of "Morvane V2.3" 1000 >/dev/null || fail "the window did not come back maximised"
main=$(window_of "Morvane V2.3" 1000)
wait_for 5 maximised || fail "the second start is $(client_size "$main"), not maximised"
close_splash
log "second start: maximised again ($(client_size "$main"))"
quit_x11

# At a 1.5 device ratio (what a 150 % desktop sets) the board fills the window: its lower
# right corner, where the old whole-factor board left a black band, shows the brick wall.
fresh_config 0
QT_SCALE_FACTOR=1.5 launch
wait_for 10 window_of "Morvane V2.3" 700 >/dev/null || fail "no window at 1.5"
main=$(window_of "Morvane V2.3" 700)
has_size "$main" 750x549 || fail "at 1.5 the window is $(client_size "$main"), not 750x549"
close_splash
sleep 0.3
import -window "$main" "$artifacts/scale-openbox-1.5x.png"
corner=$(convert "$artifacts/scale-openbox-1.5x.png" -crop 60x40+680+500 +repage -colorspace gray -format '%[fx:mean]' info:)
awk -v m="$corner" 'BEGIN {exit !(m > 0.15)}' || fail "at 1.5 the board's corner is dark (mean $corner): a band"
log "1.5 device ratio: the board fills the window"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=""

stop_desktop

# === weston ===================================================================================
start_desktop weston || fail "no weston desktop"
log "weston in $DISPLAY"
alive_or_fail() { game_alive || fail "the game ended after $1"; }
# Qt's decoration on a window of inner width w: maximise is 37 from the inner right edge,
# 15 above the inner area.
maximise() { click_window "$1" $(($2 - 37)) -15; sleep 1; }
# Weston's output is 1000 x 720; maximised, the decoration takes its share of it.
max_w=$((1000 - weston_csd[0] - weston_csd[2]))
max_h=$((720 - weston_csd[1] - weston_csd[3]))

fresh_config none
launch
wait_for 15 has_window "Morvane V2.3" 320 91 || fail "no language choice under weston"
maximise "$(find_window "Morvane V2.3" 320 91)" 320
alive_or_fail "maximising the language dialog"
wait_for 5 has_window "Morvane V2.3" 320 91 || fail "the language dialog did not keep its size"
import -window root "$artifacts/scale-weston-dialog-maximise.png"
log "weston: the fixed-size dialog survives the decoration's maximise and keeps its size"
click_window "$(find_window "Morvane V2.3" 320 91)" 194 29  # "I speak english."
sleep 0.5

wait_for 5 has_window "Morvane V2.3" 500 366 || fail "no main window under weston"
main=$(find_window "Morvane V2.3" 500 366)
# A new game (no points yet, so no question): nobody plays, and the first game may already be
# near its end by overflow.
click_window "$main" 16 16  # StartBtn
import -window root "$artifacts/scale-weston-1x.png"
maximise "$main" 500
alive_or_fail "maximising the main window"
wait_for 5 has_window "Morvane V2.3" $max_w $max_h || fail "the main window was not maximised"
import -window root "$artifacts/scale-weston-maximised.png"
log "weston: maximised (${max_w}x${max_h})"
xdotool key F11
sleep 1
alive_or_fail "full screen"
import -window root "$artifacts/scale-weston-fullscreen.png"
xdotool key Escape
sleep 1
alive_or_fail "leaving full screen"
wait_for 5 has_window "Morvane V2.3" $max_w $max_h || fail "not maximised again after Escape"
maximise "$(find_window "Morvane V2.3" $max_w $max_h)" $max_w
alive_or_fail "restoring"
wait_for 5 has_window "Morvane V2.3" 500 366 || fail "the main window did not come back to its size"
main=$(find_window "Morvane V2.3" 500 366)
log "weston: full screen, back, restored: still running"

# The game goes on: parcels keep arriving on the board.
board="500x333+${main%,*}+$((${main#*,} + 33))"
import -window root "$work/a.png"
board_moved() {
  import -window root "$work/b.png" 2>/dev/null &&
    [ "$(convert "$work/a.png" -crop "$board" +repage -format '%#' info:)" != \
      "$(convert "$work/b.png" -crop "$board" +repage -format '%#' info:)" ]
}
wait_for 6 board_moved || fail "the board stood still"
cp "$work/b.png" "$artifacts/scale-weston-restored.png"

click_window "$main" 128 16  # ExitBtn
wait_for 5 has_window "Morvane" 261 103 || fail "no quit confirmation under weston"
click_window "$(find_window "Morvane" 261 103)" 78 81  # Yes
finish_game
grep -qx 'tongue=0' "$config" || fail "the language was not stored: $(cat "$config")"
# The compositor places the window, so only its size and state are the game's to keep.
grep -qE '^MainForm=200,0,1,-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$' "$config" ||
  fail "the window's size was not stored: $(cat "$config")"
log "weston: quit normally, settings stored"
log "PASS"
