# Private desktops for end-to-end runs: a bare X server, an X server with a window manager
# (openbox), and a Wayland compositor (weston's X11 backend inside the X server, so xdotool
# input reaches its clients). Source it; the caller owns $work (a scratch folder).
#
#   start_desktop bare|openbox|weston   sets DISPLAY (and for weston WAYLAND_DISPLAY,
#                                       XDG_RUNTIME_DIR, QT_QPA_PLATFORM=wayland and
#                                       weston_window, the X window showing weston's 1000 x 720
#                                       output at the screen's top-left corner)
#   stop_desktop                        ends what start_desktop started (also on EXIT when
#                                       the caller's trap calls it)
#   e2e_fail PREFIX PICTURE MESSAGE     the run's failure report (see below)
#
# Each started process's id is kept, and only those are ended.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

desktop_pids=()

# e2e_fail PREFIX PICTURE MESSAGE...: ends the run as failed, with the message, a picture of
# the screen in PICTURE (none when empty or no display is up) and the game's own output
# ($work/game.log), each line marked with PREFIX.
e2e_fail() {
  local prefix=$1 picture=$2
  shift 2
  echo "$prefix: FAIL: $*" >&2
  if [ -n "$picture" ] && [ -n "${DISPLAY:-}" ]; then import -window root "$picture" 2>/dev/null || true; fi
  [ -f "$work/game.log" ] && sed "s/^/$prefix: game: /" "$work/game.log" >&2
  exit 1
}
desktop_kind=""

_desktop_tools() { require_tools desktop "$@" >&2; }

_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_desktop() {
  desktop_kind=$1
  case "$desktop_kind" in
    bare|openbox|weston) ;;
    *) echo "desktop: unknown kind '$desktop_kind' (bare, openbox, weston)" >&2; return 1 ;;
  esac
  _desktop_tools Xvfb xdotool xprop || return 1
  start_xvfb || { echo "desktop: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; return 1; }
  desktop_pids+=("$xvfb_pid")
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb

  case "$desktop_kind" in
    openbox)
      _desktop_tools openbox || return 1
      # A private configuration home: no user autostart, no session manager.
      XDG_CONFIG_HOME="$work/openbox-config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
      desktop_pids+=("$!")
      wait_for 10 _wm_running || { echo "desktop: openbox did not start: $(cat "$work/openbox.log")" >&2; return 1; }
      ;;
    weston)
      _desktop_tools weston || return 1
      export XDG_RUNTIME_DIR="$work/runtime"
      mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
      # One plain colour and no panel, so windows stand out on screenshots; no animations,
      # so what is seen is the final state.
      cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0

[shell]
background-color=0xff204060
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
      export WAYLAND_DISPLAY="wayland-morvane-$$"
      weston --backend=x11-backend.so --use-pixman --width=1000 --height=720 \
        --socket="$WAYLAND_DISPLAY" --config="$work/weston.ini" --idle-time=0 --debug \
        >"$work/weston.log" 2>&1 &
      desktop_pids+=("$!")
      wait_for 15 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
        { echo "desktop: weston did not start: $(cat "$work/weston.log")" >&2; return 1; }
      # weston names its output window in its log.
      wait_for 10 _weston_window_found ||
        { echo "desktop: no weston output window: $(cat "$work/weston.log")" >&2; return 1; }
      weston_window=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
      # weston follows the pointer only after it has entered the output window, so the
      # output is smaller than the screen and the pointer comes in from outside.
      xdotool mousemove 1020 760 && sleep 0.1 && xdotool mousemove 990 710
      export QT_QPA_PLATFORM=wayland
      ;;
  esac
}

_weston_window_found() { grep -q 'x11 output .*window id' "$work/weston.log"; }

stop_desktop() {
  local i pid
  # Newest first: the compositor or window manager before the X server below it.
  for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
    pid=${desktop_pids[$i]}
    kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  desktop_pids=()
  return 0
}

# --- windows, found and driven the same way on every desktop ------------------------------
# A window handle is the X window id on X11; on Wayland (no global window positions for
# clients) it is "x,y", the window's inner top-left on weston's output, read from weston's
# scene graph; the output sits at the X screen's top-left, so that is also the X position.

# Qt's own decoration on Wayland: left, top, right and bottom border.
weston_csd=(3 30 3 3)

# Views of weston's scene graph as "left top right bottom title", one per line.
weston_views() {
  timeout 5 weston-debug scene-graph 2>/dev/null | awk '
    /role xdg_toplevel/ {
      title = ""
      if (match($0, /top-level window \x27.*\x27 of /)) title = substr($0, RSTART + 18, RLENGTH - 23)
      want = 1; next
    }
    want && /position:/ {
      gsub(/[(),]/, " "); print $2, $3, $5, $6, title; want = 0
    }'
}

# find_window NAME WIDTH HEIGHT: the handle of the visible window with this exact title and
# inner size; fails when there is none.
find_window() {
  local name=$1 width=$2 height=$3 id geometry
  if [ "$desktop_kind" = weston ]; then
    weston_views | awk -v n="$name" -v w="$width" -v h="$height" \
      -v l="${weston_csd[0]}" -v t="${weston_csd[1]}" -v r="${weston_csd[2]}" -v b="${weston_csd[3]}" '
      { title = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", title) }
      title != n { next }
      $3 - $1 == w && $4 - $2 == h { print $1 "," $2; found = 1; exit }
      $3 - $1 == w + l + r && $4 - $2 == h + t + b { print $1 + l "," $2 + t; found = 1; exit }
      END { exit !found }'
    return
  fi
  for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
    geometry=$(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    if [ "$geometry" = "${width}x${height}" ]; then echo "$id"; return 0; fi
  done
  return 1
}
has_window() { find_window "$@" >/dev/null; }
no_window() { ! find_window "$@" >/dev/null; }

# inner_position HANDLE: "x,y" of the window's inner area on the screen.
inner_position() {
  if [ "$desktop_kind" = weston ]; then echo "$1"; return; fi
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'
}

# outer_frame HANDLE: "left top width height" of the window with the window manager's frame
# (X11 only; a bare server adds none).
outer_frame() {
  local extents left=0 right=0 top=0 bottom=0 x y w h
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# pointer_to HANDLE X Y: the pointer at (X, Y) of the window's inner area.
pointer_to() {
  if [ "$desktop_kind" = weston ]; then
    local ox=${1%,*} oy=${1#*,}
    xdotool mousemove "$((ox + $2))" "$((oy + $3))"
  else
    xdotool mousemove --window "$1" "$2" "$3"
  fi
}

# click_window HANDLE X Y [BUTTON]
click_window() {
  pointer_to "$1" "$2" "$3"
  xdotool click "${4:-1}"
}

# shot_window HANDLE WIDTH HEIGHT FILE: a picture of the window's inner area.
shot_window() {
  if [ "$desktop_kind" = weston ]; then
    local ox=${1%,*} oy=${1#*,}
    import -window root -crop "${2}x${3}+${ox}+${oy}" +repage "$4" 2>/dev/null
  else
    import -window "$1" "$4" 2>/dev/null
  fi
}
