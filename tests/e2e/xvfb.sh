# Shared by the end-to-end tests and the benchmarks: the tools check, polling, and a private X
# server. Source it; the caller owns $work (a scratch folder) and kills $xvfb_pid on exit.

# require_tools PREFIX TOOL...: fails, naming the first tool not installed, marked with PREFIX.
require_tools() {
  local prefix=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$prefix: $tool is missing (scripts/setup installs it)"; return 1; }
  done
}

# Polls `cmd` every 20 ms until it succeeds or `seconds` pass.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.02
  done
}

# Starts Xvfb on a free display; sets xvfb_pid and DISPLAY. Fails when it does not come up.
# No reset when the last client leaves: a server resetting between two short clients (xdotool,
# a screenshot) and the game refuses the game's connection.
start_xvfb() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  wait_for 10 test -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  # The display number comes before the server takes connections.
  wait_for 5 _xvfb_answers
}
_xvfb_answers() { xdpyinfo >/dev/null 2>&1; }
