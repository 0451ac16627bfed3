#!/usr/bin/env bash
# Writes the text files IN... one after another, with a blank line between,
# as a Windows text file OUT: UTF-8 with a byte-order mark, lines ended by
# CR LF.   windows-text.sh OUT IN...
set -euo pipefail
out="$1"
shift
{
  printf '\357\273\277'
  first=1
  for file in "$@"; do
    [ "$first" = 1 ] || printf '\r\n'
    first=0
    sed 's/\r$//; s/$/\r/' "$file"
  done
} > "$out.tmp"
mv "$out.tmp" "$out"
