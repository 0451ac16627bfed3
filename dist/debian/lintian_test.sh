#!/usr/bin/env bash
# The .deb as Debian's checker sees it: CPack builds it from this build, and
# lintian --pedantic --display-info may give only the tags of the allow
# list, each of which must still be given (a tag that went away leaves the
# list).
#
# Usage: lintian_test.sh BUILD_DIR ALLOW_LIST
set -uo pipefail
export LC_ALL=C.UTF-8

build=$1
allowList=$2
for command in cpack lintian; do
  command -v "$command" >/dev/null ||
    { echo "$command is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT

# shellcheck source=make-deb.sh
. "$(dirname "$0")/make-deb.sh"
make_deb "$build" "$t"

# The allow list's tags; a line without its reason is a fault of the list.
failures=0
allowed=()
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  tag=${line%% *}
  reason=${line#* # }
  if [ "$reason" = "$line" ] || [ -z "${reason// /}" ]; then
    echo "FAILED: $allowList: '$tag' has no reason (TAG # REASON)"
    failures=$((failures + 1))
  fi
  allowed+=("$tag")
done <"$allowList"

# lintian says as root that it would rather not run as root, on standard
# error; the tags come on standard output. --fail-on none: the tags decide
# here, and a status other than 0 is lintian's own failure.
if ! lintian --pedantic --display-info --fail-on none "$deb" >"$t/tags" 2>"$t/lintian.err"; then
  cat "$t/lintian.err"
  echo "FAILED: lintian did not run"
  exit 1
fi
given=()
while IFS= read -r line; do
  # "E: zorgul: tag-name context"
  [[ $line =~ ^[A-Z]:\ [^:]+:\ ([^ ]+) ]] || continue
  tag=${BASH_REMATCH[1]}
  given+=("$tag")
  known=no
  for a in "${allowed[@]}"; do [ "$a" = "$tag" ] && known=yes; done
  if [ "$known" = no ]; then
    echo "FAILED: lintian: $line"
    failures=$((failures + 1))
  fi
done <"$t/tags"
for a in "${allowed[@]}"; do
  seen=no
  for tag in "${given[@]}"; do [ "$a" = "$tag" ] && seen=yes; done
  if [ "$seen" = no ]; then
    echo "FAILED: $allowList lists $a, which lintian no longer gives: take it out"
    failures=$((failures + 1))
  fi
done
echo "lintian: ${#given[@]} tags, ${#allowed[@]} allowed, $failures failures"
[ "$failures" -eq 0 ]
