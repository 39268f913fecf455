#!/usr/bin/env bash
# A few programs in a row on a bare X display of their own (no window manager, only the server's built-in
# fonts, no zenity on the PATH), each answering a question about unsaved work a dozen times in every way
# a person or a desktop tool can (BareDesktopAnswers in DialogFormsTest.cpp). Every program must live to
# the end with every answer right.
# Usage: MessageBoxSessions.sh <platform_tests> <sessions>   (needs Xvfb)
set -euo pipefail
tests=$(realpath "$1")
sessions=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/qelta-boxes.XXXXXX")
xpid=
cleanup() { [[ -z $xpid ]] || { kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; } || true; rm -rf "$work"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -fp built-ins 3>"$work/display" 2>/dev/null &
xpid=$!
for ((i = 0; i < 100; ++i)); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
for ((s = 1; s <= sessions; ++s)); do
  status=0
  DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 PATH=/nonexistent \
    "$tests" --gtest_filter='BareDesktopAnswers.*' >"$work/out" 2>&1 || status=$?
  if [[ $status -ne 0 ]] || ! grep -q '^\[  PASSED  \] 1 test\.$' "$work/out"; then
    cat "$work/out" >&2
    echo "session $s of $sessions ended with $status" >&2
    exit 1
  fi
done
echo "$sessions sessions, each program alive to the end with every answer right"
