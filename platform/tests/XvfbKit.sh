# Sourced by the window tests' scripts: a folder of their own ($work, under TMPDIR), an X display of their
# own and a patient wait. When the script ends, the program it started in the background (its pid in
# $child), the Xvfb and the folder go.

work=$(mktemp -d "${TMPDIR:-/tmp}/qelta-xvfb.XXXXXX")
xpid= child=
end_of_script() {
  [[ -z $child ]] || kill -9 "$child" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap end_of_script EXIT

# waitfor <seconds> <command...>: true once the command succeeds (tried every 0.1 s), false after that long.
waitfor() {
  local tenths=$(($1 * 10)) i; shift
  for ((i = 0; i < tenths; ++i)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# start_xvfb <Xvfb options...>: starts Xvfb on a free display, sets xpid to its process and exports DISPLAY;
# no window manager, no TCP.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$work/display" 2>/dev/null &
  xpid=$!
  waitfor 10 test -s "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")"
}

# stop_xvfb: ends the Xvfb that start_xvfb started, if it still runs.
stop_xvfb() {
  [[ -z $xpid ]] || { kill "$xpid" && wait "$xpid"; } 2>/dev/null || true
  xpid=
}
