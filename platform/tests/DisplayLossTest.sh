#!/usr/bin/env bash
# A program whose X server ends under it (the server stopped, a remote session dropped) while it waits for
# the answer to a question ends too, at once, saying why in a line of its own. It used to spin for ever
# instead: at exit, closing its windows waited on the dead connection.
# Usage: DisplayLossTest.sh <window_probe>   (WindowProbe.cpp; needs Xvfb)
set -euo pipefail
probe=$(realpath "$1")
source "$(dirname "$0")/XvfbKit.sh"
fail() { echo "$*" >&2; echo "its stderr:" >&2; cat "$work/err" >&2 || true; exit 1; }

start_xvfb -screen 0 640x480x24 -fp built-ins
SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 "$probe" ask >"$work/out" 2>"$work/err" &
child=$!
waitfor 20 grep -qs asking "$work/out" || fail "the probe never put its question"
sleep 1  # the question is up

stop_xvfb
waitfor 10 eval '! kill -0 $child 2>/dev/null' || fail "the probe still runs 10 s after its X server ended"
status=0
wait "$child" || status=$?
child=
[[ $status -ne 0 ]] || fail "the probe ended with 0 after losing its display"
grep -q '^The connection to the X display was lost; the program ends\.$' "$work/err" ||
  fail "the probe did not say why it ended"
echo "the probe ended with $status right after its X server did, and said why"
