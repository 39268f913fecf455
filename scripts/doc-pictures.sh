#!/usr/bin/env bash
# The pictures of the README and the docs/ pages (docs/images/*.png), each the gallery's picture of the same
# file name.
#   doc-pictures.sh <gallery>           draws the gallery and copies every picture the pages show into
#                                       docs/images (make doc-pictures)
#   doc-pictures.sh --check <gallery>   fails when a picture the pages show differs from the gallery's, when the
#                                       gallery draws none of that name, or when docs/images holds a picture no
#                                       page shows (make consumer-check)
# The check allows a level of antialiasing in the text (as the golden pictures do), nothing more.
set -euo pipefail
check=0
if [[ ${1:-} == --check ]]; then check=1; shift; fi
gallery=$(realpath "$1")
cd "$(dirname "$0")/.."
work=$(mktemp -d "${TMPDIR:-/tmp}/qelta-docpictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$gallery" "$work" >/dev/null

# The pictures the pages show from docs/images: ![...](docs/images/x.png) in the README, ![...](images/x.png) in
# docs/*.md.
mapfile -t shown < <(grep -oh '!\[[^]]*\]([^)]*)' README.md docs/*.md | sed -n 's|.*](\(docs/\)\{0,1\}images/\([^/)]*\))$|\2|p' |
                     sort -u)
problems=()
for picture in "${shown[@]}"; do
  if [[ ! -f $work/$picture ]]; then
    problems+=("the gallery draws no $picture")
  elif [[ $check == 0 ]]; then
    cp "$work/$picture" "docs/images/$picture"
  elif [[ ! -f docs/images/$picture ]]; then
    problems+=("docs/images/$picture is missing")
  else
    differing=$(compare -metric AE -fuzz 10% "$work/$picture" "docs/images/$picture" null: 2>&1 || true)
    [[ $differing == 0 ]] || problems+=("docs/images/$picture differs from the gallery's ($differing pixels)")
  fi
done
for file in docs/images/*.png; do
  name=${file##*/}
  [[ " ${shown[*]} " == *" $name "* ]] || problems+=("$file is shown by no page")
done
if ((${#problems[@]})); then
  printf 'doc-pictures: %s\n' "${problems[@]}" >&2
  [[ $check == 1 ]] && echo "doc-pictures: make doc-pictures makes them afresh" >&2
  exit 1
fi
if [[ $check == 1 ]]; then
  echo "doc-pictures: the ${#shown[@]} pictures of the pages are the gallery's"
else
  echo "doc-pictures: ${#shown[@]} pictures copied from the gallery into docs/images"
fi
