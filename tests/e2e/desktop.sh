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
#
# Each started process's id is kept, and only those are ended.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

desktop_pids=()
desktop_kind=""

_desktop_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (scripts/setup installs it)" >&2; return 1; }
  done
}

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
        --socket="$WAYLAND_DISPLAY" --config="$work/weston.ini" --idle-time=0 \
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
