# Shared by the end-to-end test and the start-up benchmark: polling, and a private X server.
# Source it; the caller owns $work (a scratch folder) and kills $xvfb_pid on exit.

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
}
