#!/usr/bin/env bash
# The tools' fish completions as fish loads them: each tool's file, sourced
# into a fish without configuration, completes lines given to complete -C,
# which writes each word offered with its description. It checks the
# options after `zorgul-find --` and the sample maker's with the first words
# of their help, the columns of `--sort ` (also after "="), the names of
# --encoding and --color, folders for -C and the sample maker's DIR, and for
# `--street Лен` the names of the street list of the folder that -C names,
# in a folder made by the built zorgul-sample. Exits 77 (skipped) without a
# fish.
#
# Usage: fish_completion_test.sh FISH_DIR ZORGUL_FIND ZORGUL_SAMPLE
set -uo pipefail
export LC_ALL=C.UTF-8
command -v fish >/dev/null || { echo "fish is not installed (bash scripts/install-deps.sh)"; exit 77; }

scripts=$(readlink -f "$1")
find=$(readlink -f "$2")
sample=$(readlink -f "$3")
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/home/cold"
"$sample" --records 50 "$t/home/city one" >/dev/null || { echo "zorgul-sample failed"; exit 1; }
export PATH="$(dirname "$find"):$PATH"
export ZORGUL_DIRECTORY= XDG_CONFIG_HOME="$t/config" HOME="$t/home"
failures=0
cases=0
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}

# What completing the line $1 offers, sorted, one "word<TAB>description" a
# line; with $2 = words, the words alone.
complete_lines() {
  (cd "$t/home" && fish --no-config -c '
    for tool in zorgul-find zorgul-sample
      source $argv[1]/$tool.fish; or exit 3
    end
    complete -C $argv[2]' "$scripts" "$1") | { if [ "${2:-}" = words ]; then cut -f1; else cat; fi; } | LC_ALL=C sort
}

# check LINE WORD...: the line offers exactly the words given.
check() {
  local line=$1 got expected
  shift
  cases=$((cases + 1))
  got=$(complete_lines "$line" words)
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$got" = "$expected" ] || fail "'$line' offered [${got//$'\n'/|}], not [${expected//$'\n'/|}]"
}

# has LINE WORD DESCRIPTION: the line offers the word with that description
# (among others).
has() {
  cases=$((cases + 1))
  local got
  got=$(complete_lines "$1")
  grep -qxF -- "$2"$'\t'"$3" <<<"$got" || fail "'$1' did not offer '$2' ($3) among [${got//$'\n'/|}]"
}

check 'zorgul-find --so' --sort
has 'zorgul-find --so' --sort 'sort the rows as the window does'
check 'zorgul-find --sort ' phone name street house flat
check 'zorgul-find --sort=' --sort=phone --sort=name --sort=street --sort=house --sort=flat
check 'zorgul-find --encoding ' saved utf8 locale
check 'zorgul-find --color a' auto always
check 'zorgul-find --deleted ' list skip only
has 'zorgul-find --' --list-streets 'the names of the street list'
has 'zorgul-find --' --street 'the start of the street'
has 'zorgul-find --' --ignore-case 'letters match whatever their case'
has 'zorgul-find -' -0 'end each line with a NUL'
check 'zorgul-find --limit ' 
check 'zorgul-find -C co' cold/
check 'zorgul-sample ' 'city one/' cold/
check 'zorgul-sample --' --records --seed --force --help --version
has 'zorgul-sample --' --records 'the number of records'
check 'zorgul-sample --records ' 

# The street names of the sample's list that begin with Лен, for --street.
mapfile -t len < <("$find" -C "$t/home/city one" --list-streets | grep '^Лен')
[ ${#len[@]} -gt 0 ] || fail "the sample's street list has no street of Лен"
check "zorgul-find -C 'city one' --street Лен" "${len[@]}"
check 'zorgul-find -C ~/city\ one -S Лен' "${len[@]}"
check "zorgul-find '-Ccity one' --street=Лен" "${len[@]/#/--street=}"
check 'zorgul-find --street Лен' 

echo "$cases cases, $failures failed"
[ "$failures" -eq 0 ]
