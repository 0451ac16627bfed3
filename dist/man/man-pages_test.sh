#!/usr/bin/env bash
# The manual pages as man shows them: each renders without a warning of man or
# groff, its Russian words come out as written, and the page of each tool
# names every option that the program's --help names. The tools' Russian
# pages (made from the English ones and ru.po beside this script) translate
# every piece of the English page, render as cleanly, are what man -L ru
# shows, and name every option too.
#
# Usage: man-pages_test.sh MANDIR ZORGUL_FIND ZORGUL_SAMPLE ZORGUL
# MANDIR holds the pages as built (zorgul.1, zorgul-find.1, ...), and the
# tools' Russian ones in ru/.
set -uo pipefail
# Every tool of the check (man, col, grep) reads the pages' UTF-8 as text,
# whatever locale the caller has (a bare CI machine has none, and col drops
# the bytes it cannot read as characters).
export LC_ALL=C.UTF-8

mandir=$1
find=$(readlink -f "$2")
sample=$(readlink -f "$3")
window=$(readlink -f "$4")
command -v man >/dev/null || { echo "man is not installed (bash scripts/install-deps.sh)"; exit 1; }

t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$t/man1" "$t/ru/man1"
cp "$mandir"/*.1 "$t/man1/"
cp "$mandir"/ru/*.1 "$t/ru/man1/"
failures=0
cases=0
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}

# In the tree's root, so that a page that is a .so link finds its target.
cd "$t" || exit 1
for page in man1/*.1 ru/man1/*.1; do
  cases=$((cases + 1))
  if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
      >/dev/null 2>"$t/warnings" || [ -s "$t/warnings" ]; then
    fail "$page: $(cat "$t/warnings")"
  fi
done

# Each page rendered once, into a file: grep -q stops reading at its first
# match, and under pipefail the writer's broken pipe would fail the check.
render() { LC_ALL=C.UTF-8 MANWIDTH=80 man -l "man1/$1.1" 2>/dev/null | col -bx >"$t/$1.txt"; }
render zorgul-find
render zorgul-launch
cases=$((cases + 1))
grep -qx ' *zorgul-find -C ~/directory --name Иванова' "$t/zorgul-find.txt" ||
  fail "zorgul-find.1: the example does not render as written"
cases=$((cases + 1))
grep -qF "zorgul-find --all --tsv | awk -F '\t' 'NR > 1 { n[\$3]++ }" "$t/zorgul-find.txt" ||
  fail "zorgul-find.1: the script example does not render as written"
cases=$((cases + 1))
grep -qx ' *zorgul-find --encoding saved > list.txt' "$t/zorgul-find.txt" ||
  fail "zorgul-find.1: the example of the saved bytes does not render as written"
cases=$((cases + 1))
# Filled text, in words: the lines may break and stretch anywhere.
tr -s ' \n' '  ' <"$t/zorgul-find.txt" >"$t/zorgul-find.words"
grep -qF 'are written as \t, \n, \r and \\, as' "$t/zorgul-find.words" ||
  fail "zorgul-find.1: the TSV escapes do not render as written"
cases=$((cases + 1))
grep -q 'ZORGUL_DIRECTORY' "$t/zorgul-launch.txt" || fail "zorgul-launch.1: does not show the launcher's page"

# Every option of the usage text, as the page's source spells it (\-\-name),
# in both languages where the program has a Russian page (the tools; the
# window's page is English only).
for tool in "$find" "$sample" "$window"; do
  name=$(basename "$tool")
  options=$("$tool" --help | grep -oE '(^|[][ |,])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed 's/^[][ |,]//' | sort -u)
  [ -n "$options" ] || fail "$name --help names no option"
  for option in $options; do
    pages=("man1/$name.1")
    [ "$name" = zorgul ] || pages+=("ru/man1/$name.1")
    for page in "${pages[@]}"; do
      cases=$((cases + 1))
      grep -qF -- "${option//-/\\-}" "$page" || fail "$page does not name $option"
    done
  done
done

# The Russian pages: every piece of the English page translated, and man -L
# ru shows them, in Russian, where the English pages are the default. (man
# looks in a folder's language subfolders when MANPATH names it, not -M.)
for name in zorgul-find zorgul-sample; do
  cases=$((cases + 1))
  python3 "$here/translate-page.py" --check "$here/$name.1" "$here/ru.po" >"$t/untranslated" ||
    fail "$name.1: pieces that ru.po lacks: $(cat "$t/untranslated")"
  cases=$((cases + 1))
  LC_ALL=C.UTF-8 MANWIDTH=80 MANPATH=$t man -L ru -P cat "$name" 2>/dev/null | col -bx >"$t/$name.ru.txt"
  grep -q '^ОПИСАНИЕ' "$t/$name.ru.txt" && grep -q '^ПАРАМЕТРЫ' "$t/$name.ru.txt" &&
    ! grep -qE '^(DESCRIPTION|OPTIONS)' "$t/$name.ru.txt" || fail "man -L ru $name is not the Russian page"
  cases=$((cases + 1))
  LC_ALL=C.UTF-8 MANWIDTH=80 MANPATH=$t man -L en -P cat "$name" 2>/dev/null | col -bx >"$t/$name.en.txt"
  grep -q '^DESCRIPTION' "$t/$name.en.txt" || fail "man -L en $name is not the English page"
done

echo "manual pages: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
