# Sourced by the window tests' scripts: an X display of their own and a patient wait.

# waitfor <seconds> <command...>: true once the command succeeds (tried every 0.1 s), false after that long.
waitfor() {
  local tenths=$(($1 * 10)) i; shift
  for ((i = 0; i < tenths; ++i)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# start_xvfb <folder> <Xvfb options...>: starts Xvfb on a free display (its number written into the folder),
# sets xpid to its process and exports DISPLAY; no window manager, no TCP.
start_xvfb() {
  local folder=$1; shift
  rm -f "$folder/display"
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$folder/display" 2>/dev/null &
  xpid=$!
  waitfor 10 test -s "$folder/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$folder/display")"
}

# stop_xvfb: ends the Xvfb that start_xvfb started, if it still runs.
stop_xvfb() {
  [[ -z ${xpid:-} ]] || { kill "$xpid" && wait "$xpid"; } 2>/dev/null || true
  xpid=
}
