#!/usr/bin/env bash
# Plays the real game on a private desktop: first start on an empty configuration (splash,
# language choice), a parcel carried from one column to another, pause and resume, quitting
# with the confirmation; then the stored settings and a second start. The desktop is a bare X
# server, an X server with openbox, or weston (Wayland) inside an X server; each adds the
# checks that only it can make.
#
# usage: play_game.sh <path to morvane> <artifact folder> [bare|openbox|weston]
set -euo pipefail

game=$1
artifacts=$2
desktop=${3:-bare}
mkdir -p "$artifacts"
# The bare run's pictures keep their old names (the README's screenshot is one of them).
shots=morvane
[ "$desktop" = bare ] || shots="e2e-$desktop"

source "$(dirname "$0")/desktop.sh"
require_tools e2e Xvfb xdotool xwininfo xprop convert import || exit 1

work=$(mktemp -d)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { e2e_fail "e2e[$desktop]" "$artifacts/$shots-failure.png" "$@"; }
log() { echo "e2e[$desktop]: $*"; }

# --- a private desktop --------------------------------------------------------------------
start_desktop "$desktop" || fail "the $desktop desktop did not start"
log "desktop $desktop on $DISPLAY${WAYLAND_DISPLAY:+, Wayland $WAYLAND_DISPLAY}"
x11=yes
[ "$desktop" = weston ] && x11=no

export XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy
config="$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"
desktop_entry="$(dirname "$0")/../../packaging/org.example.Morvane.desktop"

game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }

start_game() {
  launch_ms=$(($(date +%s%N) / 1000000))
  "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_for 10 has_window "Morvane V2.3" 500 366 || fail "the main window did not appear"
  main=$(find_window "Morvane V2.3" 500 366)
}

# Where PlaceOverMainForm puts a dialog of this outer size, from the main window's outer frame.
expected_dialog_corner() {  # dialog outer width, height
  local ml mt mw mh
  read -r ml mt mw mh < <(outer_frame "$main")
  echo "$((ml + (mw - $1) / 2)) $((mt + mh - (366 + $2) / 2))"
}
dialogs_checked=0
# Under a window manager, checks that a dialog's frame is where the rule says.
check_dialog_place() {  # handle, name for the log
  [ "$desktop" = openbox ] || return 0
  local dl dt dw dh el et
  sleep 0.2  # what the window manager does after mapping is part of what is checked
  read -r dl dt dw dh < <(outer_frame "$1")
  read -r el et < <(expected_dialog_corner "$dw" "$dh")
  [ "$dl,$dt" = "$el,$et" ] || fail "$2 first opened with its frame at $dl,$dt, not at $el,$et"
  log "$2: frame ${dw}x${dh} at $dl,$dt as placed over the main window"
  dialogs_checked=$((dialogs_checked + 1))
}

# Answers the quit confirmation with Yes (and the high-score offer, if any, with Cancel).
# answer_dialog TITLE WIDTH HEIGHT WHAT X Y: waits for the dialog, checks where it was placed,
# clicks (X, Y) in it and waits until it has closed.
answer_dialog() {
  local title=$1 width=$2 height=$3 what=$4 dialog
  wait_for 5 has_window "$title" "$width" "$height" || fail "no $what"
  dialog=$(find_window "$title" "$width" "$height")
  check_dialog_place "$dialog" "$what"
  click_window "$dialog" "$5" "$6"
  wait_for 3 no_window "$title" "$width" "$height" || fail "the $what did not close"
}

quit_game() {
  click_window "$main" 128 16  # ExitBtn
  wait_for 5 has_window "Morvane" 261 103 || fail "no quit confirmation"
  local dialog
  dialog=$(find_window "Morvane" 261 103)
  check_dialog_place "$dialog" "quit confirmation"
  click_window "$dialog" 78 81  # Yes
  local end=$((SECONDS + 10))
  until game_gone; do
    if has_window "Morvane - Highscore" 360 329 || has_window "Morvane - Bestenliste" 360 329; then
      local table
      table=$(find_window "Morvane - Highscore" 360 329 || find_window "Morvane - Bestenliste" 360 329)
      click_window "$table" 231 309  # Cancel
    fi
    [ $SECONDS -ge $end ] && fail "the game did not end after Yes"
    sleep 0.05
  done
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=""
}

# --- pixels -----------------------------------------------------------------------------
shot() { shot_window "$main" 500 366 "$1"; }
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
# The show effect starts at the pointer: away from where the window and the splash will be.
xdotool mousemove 100 100
sleep 0.1
import -window root "$work/desktop-before.png"
start_time=$SECONDS
start_game
log "main window at $(inner_position "$main")"
if [ $x11 = yes ]; then
  # The window class ties the window to its desktop entry.
  wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= *//p')
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
  [ -n "$startup_class" ] && [[ "$wm_class" == *"\"$startup_class\""* ]] ||
    fail "WM_CLASS $wm_class does not match StartupWMClass '$startup_class'"
  log "WM_CLASS $wm_class matches the desktop entry"
fi
wait_for 5 has_window "Splash" 200 150 || fail "no splash"
log "splash shown"
if [ $x11 = yes ]; then
  # Nothing of the show effect (its outline grows from the pointer to the window) remains
  # 1.5 s after the start, while the splash is up.
  wait_ms=$((1500 - ($(date +%s%N) / 1000000 - launch_ms)))
  [ $wait_ms -gt 0 ] && sleep "$(awk -v m=$wait_ms 'BEGIN {print m / 1000}')"
  import -window root "$work/desktop-1500.png"
  shot_ms=$(($(date +%s%N) / 1000000 - launch_ms))
  cp "$work/desktop-1500.png" "$artifacts/$shots-at-1500ms.png"
  area="160x90+40+40"
  [ "$(convert "$work/desktop-before.png" -crop $area +repage -format '%#' info:)" = \
    "$(convert "$work/desktop-1500.png" -crop $area +repage -format '%#' info:)" ] ||
    fail "something of the show effect is still on screen at 1.5 s"
  splash_state="splash still up"
  has_window "Splash" 200 150 || splash_state="splash already gone"
  log "nothing of the show effect left at $shot_ms ms after the start ($splash_state)"
fi
# Clicked once it has settled where the desktop put it (a compositor may still place it).
splash=""
for _ in $(seq 20); do
  first=$(find_window "Splash" 200 150) || break
  sleep 0.15
  again=$(find_window "Splash" 200 150) || break
  if [ "$first" = "$again" ]; then splash=$again; break; fi
done
if [ -n "$splash" ]; then
  click_window "$splash" 100 75
  wait_for 3 no_window "Splash" 200 150 || fail "the splash did not close on a click"
fi

answer_dialog "Morvane V2.3" 320 91 "language choice" 194 61  # "Ich spreche deutsch."
log "German chosen"

# The about dialog: placed like the others, closed with OK.
click_window "$main" 448 16  # InfoBtn
answer_dialog "Info über ..." 309 322 "about dialog" 260 303  # OK

# The high-score table, shown without an entry, and closed.
click_window "$main" 100 16  # HighScoreBtn
answer_dialog "Morvane - Bestenliste" 360 329 "high-score table" 231 309  # Cancel

if [ "$desktop" = openbox ]; then
  # The rules open beside the game: right of it, else left, over it only by what is missing.
  click_window "$main" 420 16  # RulesBtn
  wait_for 5 has_window "Morvane - Spielregeln" 640 520 || fail "no rules window"
  rules=$(find_window "Morvane - Spielregeln" 640 520)
  sleep 0.2
  read -r ml mt mw mh < <(outer_frame "$main")
  read -r rl rt rw rh < <(outer_frame "$rules")
  read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  room_right=$((sw - ml - mw))
  if [ $room_right -ge "$rw" ] || [ $room_right -ge "$ml" ]; then el=$((ml + mw)); else el=$((ml - rw)); fi
  [ $el -gt $((sw - rw)) ] && el=$((sw - rw))
  [ $el -lt 0 ] && el=0
  et=$mt
  [ $et -gt $((sh - rh)) ] && et=$((sh - rh))
  [ $et -lt 0 ] && et=0
  [ "$rl,$rt" = "$el,$et" ] || fail "the rules window's frame is at $rl,$rt, not beside the game at $el,$et"
  log "rules window: frame ${rw}x${rh} at $rl,$rt, beside the game as far as the screen allows"
  # openbox closes the active window: the rules, made active first.
  xdotool windowactivate --sync "$rules" key alt+F4
  wait_for 3 no_window "Morvane - Spielregeln" 640 520 || fail "the rules window did not close"
fi

# Sound off, to see the switch stored.
click_window "$main" 72 16
sleep 0.3

# --- carry a parcel: it leaves one column and arrives on another ------------------------------
moved=no
tried=" "   # pairs already tried: a one-way parcel refuses the move against its arrows
for attempt in 1 2 3 4 5 6 7 8; do
  shot "$work/before.png"
  counts=()
  for c in 0 1 2 3; do counts[$c]=$(column_count "$work/before.png" $c); done
  # Any column onto any other, tallest first, where the drop cannot make a triple: the target's
  # top differs, or only its top is equal (tops that all match happen in real deals).
  from=-1; to=-1; moving=""
  for f in $(for c in 0 1 2 3; do echo "${counts[$c]} $c"; done | sort -rn | awk '$1 > 0 {print $2}'); do
    sig=$(cell_signature "$work/before.png" $f "${counts[$f]}")
    for t in $(for c in 0 1 2 3; do echo "${counts[$c]} $c"; done | sort -n | awk '{print $2}'); do
      [ $t -eq $f ] && continue
      [ "${counts[$t]}" -ge 12 ] && continue
      case "$tried" in *" $f-$t "*) continue ;; esac
      if [ "${counts[$t]}" -gt 0 ] &&
         [ "$(cell_signature "$work/before.png" $t "${counts[$t]}")" = "$sig" ]; then
        [ "${counts[$t]}" -ge 2 ] || continue
        [ "$(cell_signature "$work/before.png" $t $((counts[t] - 1)))" = "$sig" ] && continue
      fi
      from=$f; to=$t; moving=$sig; break 2
    done
  done
  [ $from -ge 0 ] || { tried=" "; sleep 0.5; continue; }
  tried="$tried$from-$to "

  y_from=$((33 + 316 - 20 * counts[$from] + 10))
  pointer_to "$main" $((45 + 76 * from + 27)) $y_from
  xdotool mousedown 1
  pointer_to "$main" $((45 + 76 * to + 27)) 120
  pointer_to "$main" $((45 + 76 * to + 28)) 120
  xdotool mouseup 1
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
cp "$work/after.png" "$artifacts/$shots-running.png"

# --- pause and resume ---------------------------------------------------------------------------
notice="181x69+100+160"
notice_shown() {  # the blue-on-black pause notice
  shot "$work/paused.png" &&
    awk -v r="$(region_mean "$work/paused.png" $notice r)" -v b="$(region_mean "$work/paused.png" $notice b)" \
      'BEGIN {exit !(r < 0.02 && b > 0.04)}'
}
notice_gone() {
  shot "$work/resumed.png" &&
    awk -v r="$(region_mean "$work/resumed.png" $notice r)" 'BEGIN {exit !(r > 0.05)}'
}
board_of() { convert "$1" -crop 500x333+0+33 +repage -format '%#' info:; }

# The window is back from a minimise: the game shows the pause notice and stands still, and
# a click resumes it. With an argument, the first picture is also kept there.
paused_after_minimise() {
  notice_shown || fail "the game did not pause while minimised"
  shot "$work/restored.png"
  if [ -n "${1:-}" ]; then cp "$work/restored.png" "$1"; fi
  sleep 2.2
  shot "$work/restored2.png"
  [ "$(board_of "$work/restored.png")" = "$(board_of "$work/restored2.png")" ] || fail "the game runs on after the minimise"
  log "minimise paused the game"
  click_window "$main" 190 194
  wait_for 3 notice_gone || fail "the pause notice did not go after the minimise"
}

click_window "$main" 44 16  # PauseBtn
wait_for 3 notice_shown || fail "the pause notice did not appear"
log "paused: notice shown"
sleep 2.5  # no parcel arrives while paused
shot "$work/paused2.png"
[ "$(board_of "$work/paused.png")" = "$(board_of "$work/paused2.png")" ] || fail "the board changed while paused"
click_window "$main" 190 194  # on the notice
wait_for 3 notice_gone || fail "the pause notice did not go"
log "resumed: notice gone"

if [ "$desktop" = openbox ]; then
  # --- minimise through the window manager: the game pauses while iconified -------------
  xdotool windowminimize --sync "$main"
  log "minimised by the window manager"
  sleep 2.5  # a running game would take a parcel
  xdotool windowactivate --sync "$main"
  sleep 0.3
  paused_after_minimise
fi

if [ "$desktop" = weston ]; then
  # --- minimise with the decoration's button: the game pauses, unseen ---------------------
  click_window "$main" $((441 - weston_csd[0])) $((14 - weston_csd[1]))
  wait_for 3 no_window "Morvane V2.3" 500 366 || fail "the window did not minimise"
  log "minimised with the title bar's button"
  sleep 2.5  # a running game would take a parcel
  xdotool keydown super key Tab keyup super  # weston's switcher brings it back
  wait_for 3 has_window "Morvane V2.3" 500 366 || fail "the window did not come back"
  main=$(find_window "Morvane V2.3" 500 366)
  sleep 0.3
  paused_after_minimise "$artifacts/$shots-after-minimise.png"
fi

# --- quit with the confirmation -------------------------------------------------------------------
[ $x11 = yes ] && read -r frame_left frame_top frame_width frame_height < <(outer_frame "$main")
quit_game
log "quit"
[ -f "$config" ] || fail "no settings file at $config"
grep -qx 'sound=0' "$config" || fail "sound not stored as 0: $(cat "$config")"
grep -qx 'tongue=1' "$config" || fail "tongue not stored as 1: $(cat "$config")"
if [ $x11 = yes ]; then
  placement=$(sed -n 's/^MainForm=//p' "$config")
  IFS=, read -r -a fields <<<"$placement"
  [ "${#fields[@]}" -eq 7 ] && [ "${fields[0]}" = 200 ] || fail "MainForm is not seven fields from 200: '$placement'"
  # The outer frame is what is stored, and what is restored below.
  [ "${fields[3]},${fields[4]},${fields[5]},${fields[6]}" = \
    "$frame_left,$frame_top,$((frame_left + frame_width)),$((frame_top + frame_height))" ] ||
    fail "MainForm $placement is not the outer frame ${frame_width}x${frame_height} at $frame_left,$frame_top"
  log "stored: sound=0 tongue=1 MainForm=$placement (the outer frame)"
else
  # The compositor places windows: no position of its own is stored. The window's size is
  # (the game's to remember), at the place where the window would be centred on the output.
  IFS=, read -r -a fields <<<"$(sed -n 's/^MainForm=//p' "$config")"
  [ "${#fields[@]}" -eq 7 ] || fail "MainForm is not seven fields on Wayland: $(grep MainForm "$config")"
  width=$((fields[5] - fields[3])) height=$((fields[6] - fields[4]))
  [ "${fields[3]},${fields[4]}" = "$(((1000 - width) / 2)),$(((720 - height) / 2))" ] ||
    fail "a position of the compositor's was stored on Wayland: $(grep MainForm "$config")"
  log "stored: sound=0 tongue=1, the size at the centred place (no position of the compositor's)"
  # Qt reports a broken Wayland conversation on its output.
  if grep -Eiq 'protocol error|wl_display.*error|wayland.*(fatal|error)' "$work/game.log"; then
    fail "Wayland errors: $(grep -Ei 'protocol error|wl_display|wayland' "$work/game.log" | head -n 5)"
  fi
  log "no Wayland protocol error in the output"
fi

# === second start: no language choice, the position restored =====================================
# A stored position away from the centre, so that restoring it is seen.
sed -i '/^MainForm=/d' "$config"
echo "MainForm=200,0,1,40,50,540,416" >>"$config"
start_game
if [ $x11 = yes ]; then
  read -r frame_left frame_top frame_width frame_height < <(outer_frame "$main")
  [ "$frame_left,$frame_top" = "40,50" ] || fail "the position was not restored: frame at $frame_left,$frame_top"
fi
wait_for 5 has_window "Splash" 200 150 || fail "no splash on the second start"
wait_for 6 no_window "Splash" 200 150 || fail "the splash did not close by itself"
sleep 1
no_window "Morvane V2.3" 320 91 || fail "the language choice came again"
[ $x11 = yes ] && log "second start: frame at 40,50, splash only" || log "second start: splash only"
shot "$artifacts/$shots-second-start.png"
import -window root "$artifacts/$shots-desktop.png" 2>/dev/null || true
quit_game
if [ $x11 = yes ]; then
  expected="200,0,1,40,50,$((40 + frame_width)),$((50 + frame_height))"
  grep -q "^MainForm=$expected\$" "$config" || fail "placement not stored back as $expected: $(grep MainForm "$config")"
else
  grep -q '^MainForm=200,0,1,40,50,' "$config" || fail "the stored position was not kept: $(grep MainForm "$config")"
fi
[ "$desktop" = openbox ] && { [ $dialogs_checked -ge 5 ] || fail "only $dialogs_checked dialogs checked"; }
log "PASS in $((SECONDS - start_time)) s"
