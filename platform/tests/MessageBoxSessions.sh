#!/usr/bin/env bash
# A few programs in a row on a bare X display of their own (no window manager; only the server's built-in
# fonts, or the core fonts too), each answering a question about unsaved work a dozen times in every way a
# person or a desktop tool can (BareDesktopAnswers in DialogFormsTest.cpp). Every program must live to the
# end with every answer right.
# Usage: MessageBoxSessions.sh <platform_tests> <sessions> [<Xvfb options>...]   (needs Xvfb)
set -euo pipefail
tests=$(realpath "$1")
sessions=${2:-3}
shift 2
source "$(dirname "$0")/XvfbKit.sh"

start_xvfb -screen 0 1280x1024x24 "$@"
for ((s = 1; s <= sessions; ++s)); do
  status=0
  SDL_VIDEODRIVER=x11 "$tests" --gtest_filter='BareDesktopAnswers.*' >"$work/out" 2>&1 || status=$?
  if [[ $status -ne 0 ]] || ! grep -q '^\[  PASSED  \] 1 test\.$' "$work/out"; then
    cat "$work/out" >&2
    echo "session $s of $sessions ended with $status" >&2
    exit 1
  fi
done
echo "$sessions sessions, each program alive to the end with every answer right"
