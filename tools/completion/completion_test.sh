#!/usr/bin/env bash
# The tools' bash completion as a shell uses it: sourced into a bash of its
# own, it binds both tools, completes `zorgul-find --sort ` with the five
# columns and --encoding with its names (both also after "="), offers every
# option that each tool's --help names, and folders (with spaces kept whole)
# for -C and for the sample maker's DIR, the names of --deleted and --color,
# and for --street the names of the street list of the folder that the
# lookup would use (-C's, or ZORGUL_DIRECTORY's).
#
# Usage: completion_test.sh SCRIPT ZORGUL_FIND ZORGUL_SAMPLE
set -uo pipefail
export LC_ALL=C.UTF-8

script=$(readlink -f "$1")
find=$(readlink -f "$2")
sample=$(readlink -f "$3")
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/home/city one" "$t/home/city two" "$t/home/cold"
touch "$t/home/city file"
# The street list of a folder, in the table's Windows-1251, each name ended
# by a NUL; the completion asks the tool as built for it.
printf 'Ленина ул.\0Лесная ул.\0Мира пр-т\0' | iconv -f UTF-8 -t WINDOWS-1251 > "$t/home/city one/streets.bin"
export PATH="$(dirname "$find"):$PATH"
export ZORGUL_DIRECTORY= XDG_CONFIG_HOME="$t/config"
failures=0
cases=0
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}

# The words that completing the command line "$@" offers, sorted, one a line;
# the last argument is the word being completed (empty for a new word). The
# words are split as bash splits them, the "=" of an option a word of its own.
complete_words() {
  (cd "$t/home" && bash --norc --noprofile -c '
    source "$1" || exit 3
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || exit 4
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' bash "$script" "$@") | sort
}

check() {
  local expected=$1
  shift
  cases=$((cases + 1))
  local got
  got=$(complete_words "$@" | tr '\n' ' ')
  [ "$got" = "$expected" ] || fail "completing [$*]: got [$got], expected [$expected]"
}

for tool in zorgul-find zorgul-sample; do
  cases=$((cases + 1))
  bash --norc --noprofile -c 'source "$1" && complete -p "$2"' bash "$script" "$tool" >/dev/null ||
    fail "complete -p $tool is not set after sourcing the script"
done

check "flat house name phone street " zorgul-find --sort ""
check "name " zorgul-find --sort na
check "flat house name phone street " zorgul-find --sort = ""
check "street " zorgul-find --name Иванова --sort = st
check "locale saved utf8 " zorgul-find --encoding ""
check "utf8 " zorgul-find --encoding = u
check "city one city two " zorgul-find -C "ci"
check "cold " zorgul-find -C co
check "" zorgul-find --name ""
check "--all " zorgul-find --al
check "list only skip " zorgul-find --deleted ""
check "always " zorgul-find --color = al
check "Ленина ул. Лесная ул. " zorgul-find -C "city one" --street Ле
check "Ленина ул. " zorgul-find "-Ccity one" -S Лен
check "Мира пр-т " zorgul-find -C "city one" --street = М
check "" zorgul-find -C "city one" --street Щ
check "" zorgul-find -C cold --street ""
ZORGUL_DIRECTORY="$t/home/city one" check "Ленина ул. Лесная ул. Мира пр-т " zorgul-find --street ""
check "city one city two cold " zorgul-sample --records 10 ""
check "--records " zorgul-sample --rec
check "--force " zorgul-sample --fo

# Every option of each tool's --help, and nothing else that begins with "-".
for tool in "$find" "$sample"; do
  name=$(basename "$tool")
  expected=$("$tool" --help | grep -oE '(^|[][ |,])--?[A-Za-z0-9][A-Za-z0-9-]*' | sed 's/^[][ |,]//' |
    sort -u | tr '\n' ' ')
  [ -n "$expected" ] || fail "$name --help names no option"
  check "$expected" "$name" -
done

echo "completion: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
