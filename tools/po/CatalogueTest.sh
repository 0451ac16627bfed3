#!/usr/bin/env bash
# Each catalogue translates every text of the tools: the template that
# xgettext takes from the sources (each literal given to Translated) is held
# against the .po file by msgcmp, and msgfmt finds no text untranslated or
# fuzzy and no translation whose %s differ from its English text's.
#
# Usage: CatalogueTest.sh TOOLS_FOLDER LANGUAGE...
set -uo pipefail
export LC_ALL=C.UTF-8
tools=$1
shift
for command in xgettext msgcmp msgfmt; do
  command -v "$command" >/dev/null || { echo "$command is missing (the gettext package)"; exit 1; }
done
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0
sources=$(find "$tools" -name '*.cpp' ! -name '*_test.cpp' | sort)
# shellcheck disable=SC2086
xgettext --from-code=UTF-8 --language=C++ --keyword=Translated --no-location -o "$t/zorgul.pot" $sources ||
  { echo "FAILED: xgettext"; exit 1; }
[ "$(grep -c '^msgid ' "$t/zorgul.pot")" -gt 40 ] || { echo "FAILED: the template holds few texts"; exit 1; }
for language in "$@"; do
  po=$tools/po/$language.po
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
