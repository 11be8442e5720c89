#!/usr/bin/env bash
# The game against the floor our toolkit sets: a bare Qt window of the game's size with one
# label, built with the same flags. The two are launched in turn (interleaved), first on X11 (a
# private Xvfb), then on Wayland (a private headless weston), each launch with a fresh home whose
# settings skip the language choice. For each launch:
#   - window mapped: from the launch until the first window is visible; on X11 the server's
#     MapNotify, on Wayland the first commit of a surface that has a buffer attached (from the
#     client library's own protocol log, WAYLAND_DEBUG=1, which both programs print alike);
#   - resident memory (VmRSS) 1 s after mapping;
#   - processor over the idle seconds that follow (the game's clock running, the splash gone),
#     all threads, from the kernel's run-time counters (and utime + stime, in clock ticks).
# Prints the median of the runs for each and the ratios game / bare window. Sound goes to a
# private PulseAudio null sink when PulseAudio is installed, as on a desktop with a sound server.
# The game's clock only wakes it for ticks that change the board (special parcels changing
# phase, arrivals), so its idle cost depends on the board it deals; for comparison the bare
# window is also measured redrawing one cell as often as a busy board changes (5 a second).
#
# usage: measure_floor.sh <morvane> <bare_window> [runs, default 5] [idle seconds, default 10]
set -euo pipefail

game=$1
bare=$2
runs=${3:-5}
idle_seconds=${4:-10}
source "$(dirname "$0")/../../tests/e2e/xvfb.sh"
require_tools bench Xvfb xev weston stdbuf || exit 1

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM


mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
unset QT_WAYLAND_DISABLE_WINDOWDECORATION

if command -v pulseaudio >/dev/null; then
  export PULSE_RUNTIME_PATH="$work/runtime/pulse" PULSE_SERVER="unix:$work/pulse.socket"
  unset PULSE_SINK
  HOME="$work" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr --log-level=error \
    -L "module-native-protocol-unix socket=$work/pulse.socket auth-anonymous=1" \
    -L "module-null-sink sink_name=floor rate=48000 channels=2" >"$work/pulse.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$work/pulse.socket" || { echo "bench: PulseAudio did not start"; exit 1; }
  sound="private PulseAudio null sink"
else
  export SDL_AUDIODRIVER=dummy
  sound="no sound server (SDL's dummy device)"
fi

launch_env=()  # extra environment of a launch
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
# Run time of every thread of a process, in nanoseconds.
run_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'
}
# The same for the threads that feed the sound device (SDL names them SDLAudio...): while a
# device is open they stream silence whether or not a clip plays.
sound_ns() {
  local task s=0
  for task in /proc/"$1"/task/*; do
    case $(cat "$task/comm" 2>/dev/null) in SDLAudio*) s=$((s + $(cut -d' ' -f1 "$task/schedstat"))) ;; esac
  done
  echo "$s"
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# A fresh home for one launch; sets HOME and XDG_CONFIG_HOME. A stored language skips the
# language dialog; sound stays at its default (on).
fresh_home() {
  local home
  home=$(mktemp -d "$work/home.XXXX")
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
  mkdir -p "$XDG_CONFIG_HOME/Pelmora/Morvane"
  printf '[common]\ntongue=0\n' >"$XDG_CONFIG_HOME/Pelmora/Morvane/V2.ini"
}

# --- when the window became visible ----------------------------------------------------------

# X11: every map on the screen, stamped by a watcher that runs for the whole X11 part.
start_map_watcher() {
  : >"$work/maps"
  stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    case $line in MapNotify*) echo "${EPOCHREALTIME/./}" >>"$work/maps" ;; esac
  done &
  pids+=($!)
  sleep 0.5  # until xev has selected the events
}
# Prints the microsecond time of the first map after line `seen` of the watcher's file.
x11_mapped_at() {
  local seen=$1
  wait_for 30 bash -c "[ \$(wc -l <'$work/maps') -gt $seen ]" || return 1
  sed -n "$((seen + 1))p" "$work/maps"
}

# Wayland: the protocol log stamps each request with the wall clock in microseconds, wrapped
# at 2^32 and printed as milliseconds. The first commit of a surface after a buffer was
# attached to it is the moment the compositor can show the window.
wayland_mapped_at() {
  local log=$1 launch_us=$2 stamp
  wait_for 30 grep -qs 'wl_surface@[0-9]*\.attach(wl_buffer' "$log" || return 1
  stamp=""
  for _ in $(seq 500); do
    stamp=$(awk '
      match($0, /wl_surface@[0-9]+\.attach\(wl_buffer/) {
        s = substr($0, RSTART, RLENGTH); sub(/\.attach.*/, "", s); attached[s] = 1; next
      }
      match($0, /wl_surface@[0-9]+\.commit\(\)/) {
        s = substr($0, RSTART, RLENGTH); sub(/\.commit.*/, "", s)
        if (s in attached) { t = $0; sub(/\].*/, "", t); sub(/^\[ */, "", t); print t; exit }
      }' "$log")
    [ -n "$stamp" ] && break
    sleep 0.01
  done
  [ -n "$stamp" ] || return 1
  # Back to microseconds on the launch's clock: the log's value is (wall time mod 2^32) us.
  awk -v s="$stamp" -v l="$launch_us" 'BEGIN {
    m = 4294967296; us = int(s * 1000 + 0.5); base = l - (l % m)
    t = base + us; if (t < l) t += m; printf "%.0f\n", t }'
}

# --- one launch ---------------------------------------------------------------------------

# Appends "mapped_ms rss_kb idle_percent idle_ticks sound_thread_percent" to $work/<server>.<name>; with a fourth
# argument, only launches until the window is visible (a warm-up, not recorded).
measure_one() {
  local server=$1 name=$2 program=$3 warm_up=${4:-}
  local log="$work/$server.$name.log" seen=0 launch mapped pid rss n0 n1 a0 a1 k0 k1 s0 s1
  fresh_home
  [ "$server" = x11 ] && seen=$(wc -l <"$work/maps")
  launch=$(now_us)
  if [ "$server" = x11 ]; then
    env "${launch_env[@]}" "$program" >"$log" 2>&1 &
    pid=$!
    mapped=$(x11_mapped_at "$seen") || { echo "bench: $name mapped no window on X11"; cat "$log"; exit 1; }
  else
    env "${launch_env[@]}" WAYLAND_DEBUG=1 "$program" >"$log" 2>&1 &
    pid=$!
    mapped=$(wayland_mapped_at "$log" "$launch") ||
      { echo "bench: $name showed no window on Wayland"; grep -v '^\[' "$log"; exit 1; }
  fi
  pids+=("$pid")
  if [ -n "$warm_up" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return
  fi
  # Resident memory 1 s after the window appeared.
  sleep "$(awk -v m="$mapped" -v n="$(now_us)" 'BEGIN {d = (m + 1000000 - n) / 1e6; print (d > 0 ? d : 0)}')"
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  # Idle from 4 s after mapping, when the game's splash (3 s) has gone.
  sleep 3
  n0=$(run_ns "$pid"); a0=$(sound_ns "$pid"); k0=$(ticks "$pid"); s0=$(now_us)
  sleep "$idle_seconds"
  n1=$(run_ns "$pid"); a1=$(sound_ns "$pid"); k1=$(ticks "$pid"); s1=$(now_us)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v m="$(( (mapped - launch) ))" -v r="$rss" -v n="$((n1 - n0))" -v s="$((s1 - s0))" \
    -v k="$((k1 - k0))" -v a="$((a1 - a0))" \
    'BEGIN {printf "%.1f %d %.4f %d %.4f\n", m / 1000, r, 100 * n / 1000 / s, k, 100 * a / 1000 / s}' \
    >>"$work/$server.$name"
}

median() {  # column $2 of file $1
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}
column_list() { awk -v c="$2" '{printf "%s%s", (NR > 1 ? " " : ""), $c}' "$1"; }

report() {
  local server=$1 title=$2
  local gm bm gr br gi bi gk bk ga ba
  gm=$(median "$work/$server.game" 1); bm=$(median "$work/$server.bare" 1)
  gr=$(median "$work/$server.game" 2); br=$(median "$work/$server.bare" 2)
  gi=$(median "$work/$server.game" 3); bi=$(median "$work/$server.bare" 3)
  gk=$(median "$work/$server.game" 4); bk=$(median "$work/$server.bare" 4)
  ga=$(median "$work/$server.game" 5); ba=$(median "$work/$server.bare" 5)
  echo
  echo "$title (median of $runs, interleaved)"
  printf '  %-34s %14s %14s %8s\n' "" "bare window" "Morvane" "ratio"
  awk -v b="$bm" -v g="$gm" 'BEGIN {printf "  %-34s %11.1f ms %11.1f ms %7.2fx\n", "window mapped after launch", b, g, g / b}'
  awk -v b="$br" -v g="$gr" 'BEGIN {printf "  %-34s %11.1f MB %11.1f MB %7.2fx\n", "resident memory 1 s after mapping", b / 1024, g / 1024, g / b}'
  awk -v b="$bi" -v g="$gi" -v s="$idle_seconds" 'BEGIN {printf "  %-34s %12.3f %% %12.3f %% %8s\n", "processor idle over " s " s", b, g, "-"}'
  awk -v b="$ba" -v g="$ga" 'BEGIN {printf "  %-34s %12.3f %% %12.3f %%\n", "  of which the sound device thread", b, g}'
  awk -v r="$(median "$work/$server.bare5" 3)" 'BEGIN {printf "  %-34s %12.3f %%\n", "bare window, 5 cell repaints/s", r}'
  printf '  %-34s %14s %14s\n' "  (utime + stime, clock ticks)" "$bk" "$gk"
  echo "  runs, bare window: mapped $(column_list "$work/$server.bare" 1) ms; idle $(column_list "$work/$server.bare" 3) %"
  echo "  runs, Morvane:     mapped $(column_list "$work/$server.game" 1) ms; idle $(column_list "$work/$server.game" 3) %"
  echo "  runs, bare window with 5 repaints/s: idle $(column_list "$work/$server.bare5" 3) %"
}

echo "floor benchmark: $runs runs each, idle over $idle_seconds s, sound: $sound"
echo "  game: $game"
echo "  bare: $bare"

# Both programs on one display server, interleaved, then the report.
measure_both() {
  local server=$1 title=$2 run
  # One launch of each first, so that neither pays alone for a cold start of the server.
  measure_one "$server" bare "$bare" warm-up; measure_one "$server" game "$game" warm-up
  for run in $(seq 1 "$runs"); do
    # Alternate which program goes first, so neither always runs on a warmer machine.
    if [ $((run % 2)) -eq 1 ]; then
      measure_one "$server" bare "$bare"; measure_one "$server" game "$game"
    else
      measure_one "$server" game "$game"; measure_one "$server" bare "$bare"
    fi
    launch_env=(BARE_REPAINTS_PER_SECOND=5)
    measure_one "$server" bare5 "$bare"
    launch_env=()
  done
  report "$server" "$title"
}

# --- X11 ----------------------------------------------------------------------------------------
start_xvfb || { echo "bench: Xvfb did not start"; exit 1; }
pids+=("$xvfb_pid")
export QT_QPA_PLATFORM=xcb
start_map_watcher
measure_both x11 "X11 (Xvfb)"
unset DISPLAY

# --- Wayland ------------------------------------------------------------------------------------
weston --backend=headless-backend.so --socket=floor-wayland --idle-time=0 \
  --width=1024 --height=768 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/floor-wayland" || { echo "bench: weston did not start"; cat "$work/weston.log"; exit 1; }
export WAYLAND_DISPLAY=floor-wayland QT_QPA_PLATFORM=wayland
measure_both wayland "Wayland (weston, headless)"
