#!/usr/bin/env bash
# Each catalogue translates every text of the programs that read it, the
# tools and the menu entry's launcher: the template that xgettext takes from
# their sources (each literal given to Translated) is held against the .po
# file by msgcmp, and msgfmt finds no text untranslated or fuzzy and no
# translation whose %s differ from its English text's.
#
# Usage: catalogue_test.sh PROJECT_FOLDER LANGUAGE...
set -uo pipefail
export LC_ALL=C.UTF-8
project=$1
shift
# The folders whose sources speak through the catalogue: the tools and the
# launcher, all under tools/.
folders=("$project/tools/terminal" "$project/tools/lookup" "$project/tools/sample" "$project/tools/launcher")
for command in xgettext msgcmp msgfmt; do
  command -v "$command" >/dev/null || { echo "$command is missing (the gettext package)"; exit 1; }
done
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0
# template OUTPUT FOLDER... : the template of the texts in the sources of
# the folders (their tests left out).
template() {
  local out=$1
  shift
  local sources
  sources=$(find "$@" -name '*.cpp' ! -name '*_test.cpp' | sort)
  # shellcheck disable=SC2086
  xgettext --from-code=UTF-8 --language=C++ --keyword=Translated --no-location -o "$out" $sources
}
template "$t/zorgul.pot" "${folders[@]}" || { echo "FAILED: xgettext"; exit 1; }
[ "$(grep -c '^msgid ' "$t/zorgul.pot")" -gt 40 ] || { echo "FAILED: the template holds few texts"; exit 1; }
# Each folder gives texts of its own: one that is no longer scanned, or
# whose texts no longer go through Translated, is noticed.
for folder in "${folders[@]}"; do
  template "$t/one.pot" "$folder" && [ "$(grep -c '^msgid ' "$t/one.pot")" -gt 5 ] ||
    { echo "FAILED: $folder gives the template few texts"; exit 1; }
done
for language in "$@"; do
  po=$project/tools/po/$language.po
  if ! msgcmp "$po" "$t/zorgul.pot" 2>"$t/msgcmp"; then
    failures=$((failures + 1))
    echo "FAILED: $language.po lacks texts:"
    cat "$t/msgcmp"
  fi
  statistics=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1)
  if [[ $statistics == *untranslated* || $statistics == *fuzzy* || $statistics == *error* ]]; then
    failures=$((failures + 1))
    echo "FAILED: $language.po: $statistics"
  fi
done
echo "catalogues: $# languages, $failures failed"
[ "$failures" -eq 0 ]
