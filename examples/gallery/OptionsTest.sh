#!/usr/bin/env bash
# The gallery's command line: --help prints the usage and ends with 0; an unknown option, and an argument
# that would be ignored, is refused with one line on stderr and exit code 2; --live without a display says
# so and ends with 1; none of them writes anything (no folder named after an argument). Where Xvfb is
# installed, a --page that names no form page is refused on a display of its own too (started here, not by
# xvfb-run, whose clean-up fails now and then when several run at once).
# Usage: OptionsTest.sh <gallery>. Works in a fresh folder under TMPDIR, removed on success.
set -euo pipefail
gallery=$(realpath "$1")
base=$(mktemp -d "${TMPDIR:-/tmp}/qelta-options.XXXXXX")
work=$base/cwd
mkdir "$work"
cd "$work"
xpid=
cleanup() { [[ -z $xpid ]] || { kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; } || true; }
trap cleanup EXIT
fail() { echo "$*" >&2; ls -A "$work" >&2; exit 1; }

# run <expected status> <word the gallery's one line names> <arguments...>: run under ${prefix[@]} (an
# environment); nothing on stdout, nothing written. The display libraries may print lines of their own
# on stderr: only the gallery's is counted.
prefix=()
run() {
  local expected=$1 word=$2 status=0 err
  shift 2
  "${prefix[@]}" "$gallery" "$@" >"$base/out" 2>"$base/err" || status=$?
  err=$(cat "$base/err")
  [[ $status -eq $expected ]] || fail "gallery $* ended with $status, not $expected: $err"
  [[ $(grep -c '^gallery' <<<"$err") -eq 1 ]] || fail "gallery $* said: $err"
  [[ $err == *"$word"* ]] || fail "the refusal of gallery $* does not name $word: $err"
  [[ ! -s $base/out ]] || fail "gallery $* printed: $(cat "$base/out")"
  [[ -z $(ls -A) ]] || fail "gallery $* wrote files"
}

status=0
"$gallery" --help >"$base/out" 2>"$base/err" || status=$?
[[ $status -eq 0 ]] || fail "gallery --help ended with $status"
grep -q '^usage: gallery' "$base/out" || fail "gallery --help printed no usage: $(cat "$base/out")"
[[ ! -s $base/err ]] || fail "gallery --help wrote to stderr: $(cat "$base/err")"
[[ -z $(ls -A) ]] || fail "gallery --help wrote files"

run 2 no-such-option --no-such-option
run 2 --page --page
run 2 first first second
run 2 x.png --page x.png
run 2 folder --live folder
run 2 b.png --live --page a.png --page b.png
prefix=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
run 1 'no display' --live
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$base/display" 2>/dev/null &
  xpid=$!
  for ((i = 0; i < 100; ++i)); do [[ -s $base/display ]] && break; sleep 0.1; done
  [[ -s $base/display ]] || fail "Xvfb did not start"
  prefix=(env DISPLAY=":$(cat "$base/display")")
  run 2 nonexist.png --live --page nonexist.png
fi
cd / && rm -rf "$base"
echo "--help prints the usage, unknown options and ignored arguments are refused, --live without a display ends with 1, nothing is written"
