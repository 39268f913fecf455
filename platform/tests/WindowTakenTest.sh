#!/usr/bin/env bash
# A program whose windows another client takes away on a bare X display (no window manager): a tool that
# closes windows destroys them (as xdotool's windowclose does), or a client asks them to close as a window
# manager does. A question's or the save dialog's window destroyed answers its cancel answer and the program
# goes on; its main window taken ends Run, and the program ends with 0, saying no more than one line per
# window gone. It used to end with 1 now and then: the error of its last request to its window gone came in
# after the backend had quit, when Xlib's own handler was in place again.
# Usage: WindowTakenTest.sh <window_probe> <x_window_tool> <runs>   (needs Xvfb)
set -euo pipefail
probe=$(realpath "$1") tool=$(realpath "$2") runs=${3:-20}
source "$(dirname "$0")/XvfbKit.sh"
fail() { echo "run $run ($mode, main window ${how}ed): $*" >&2; echo "its stdout:" >&2; cat "$work/out" >&2; echo "its stderr:" >&2; cat "$work/err" >&2; exit 1; }
said() { grep -q "^$1\$" "$work/out"; }

start_xvfb -screen 0 1024x768x24
modes=(run ask save) cancelled=([1]=7 [2]=0)  # what the question (No) and the save dialog (false) answer
titles=([1]=Confirm [2]="Save As")
for ((run = 1; run <= runs; ++run)); do
  m=$((run % 3)) mode=${modes[$((run % 3))]} how=destroy
  ((run % 4 != 0)) || how=close
  SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$probe" "$mode" >"$work/out" 2>"$work/err" &
  child=$!
  if [[ $mode != run ]]; then
    waitfor 20 said asking || fail "it never asked"
    waitfor 10 "$tool" destroy "$child" "${titles[$m]}" || fail "no window \"${titles[$m]}\" to destroy"
    waitfor 10 grep -q '^answered' "$work/out" || fail "the window destroyed did not answer"
    said "answered ${cancelled[$m]}" || fail "the window destroyed did not give the cancel answer ${cancelled[$m]}"
  fi
  waitfor 20 said running || fail "it never ran"
  waitfor 10 "$tool" "$how" "$child" Probe || fail "no main window to take"
  waitfor 10 eval '! kill -0 $child 2>/dev/null' || fail "it still runs 10 s after its main window went"
  status=0
  wait "$child" || status=$?
  child=
  [[ $status -eq 0 ]] || fail "it ended with $status"
  said "Run ended" || fail "Run did not end"
  others=$(grep -cv '^X window 0x[0-9a-f]* is gone (request [0-9.]* failed); the program goes on\.$' "$work/err" || true)
  [[ $others -eq 0 ]] || fail "it said more than that its windows were gone"
done
echo "$runs programs whose windows another client took ended with 0"
