#!/usr/bin/env bash
# The live gallery's whole tour on a bare Xvfb display: every form page shows in turn, each as the window
# before it is closed (as a window manager closes it), in the order of the form pages, then the gallery
# ends with 0. It used to show 6 of them: closing the first page's window, the program's last, ended the
# application, and every later page returned at once until a topic's scripted user started afresh.
# Usage: LiveTourTest.sh <gallery> <x_window_tool>   (needs Xvfb)
set -euo pipefail
gallery=$(realpath "$1") tool=$(realpath "$2")
source "$(dirname "$0")/../../platform/tests/XvfbKit.sh"
fail() { echo "$*" >&2; echo "its stdout:" >&2; cat "$work/live.log" >&2; echo "its stderr:" >&2; cat "$work/live.err" >&2; exit 1; }
shown() { grep -c '^live: ' "$work/live.log" || true; }

start_xvfb -screen 0 1280x1024x24
# The form pages, in order, as the gallery names them when asked for one it does not have.
export SDL_VIDEODRIVER=x11
"$gallery" --live --page none.png 2>"$work/pages" >/dev/null || true
sed -n 's/^.*; the form pages are //p' "$work/pages" | tr -d ' ' | tr ',' '\n' >"$work/expected"
pages=$(wc -l <"$work/expected")
[[ $pages -gt 0 ]] || { cat "$work/pages" >&2; echo "the gallery named no form pages" >&2; exit 1; }

"$gallery" --live >"$work/live.log" 2>"$work/live.err" &
child=$!
closed=0 asked=$SECONDS
while kill -0 "$child" 2>/dev/null; do
  ((SECONDS < 120)) || fail "the tour still runs after 2 minutes, $(shown) of $pages pages shown"
  now=$(shown)
  # Close the page's window once it shows, and again now and then while no next page comes.
  if ((now > closed || (now > 0 && SECONDS - asked >= 3))); then
    if "$tool" close "$child" >/dev/null; then closed=$now asked=$SECONDS; fi
  fi
  sleep 0.05
done
status=0
wait "$child" || status=$?
child=
[[ $status -eq 0 ]] || fail "the gallery ended with $status"
sed -n 's/^live: \([^ ]*\) at .*/\1/p' "$work/live.log" >"$work/seen"
diff "$work/expected" "$work/seen" >&2 || fail "the tour showed other pages than the $pages form pages (above: - missing, + extra)"
[[ ! -s $work/live.err ]] || fail "the gallery said something on stderr"
echo "the live tour showed its $pages form pages in turn, then ended with 0"
