#!/usr/bin/env bash
# Works the Linux window (the Qt build) under limits of its address space on
# real X servers of its own, as scripts/memory-check.py says: a sample
# directory of the size that `make run` makes, limits from 60,000 to 200,000
# KiB, a few at a time, each batch on an X server of its own (ended by its
# id when the script ends).
#   scripts/test-memory.sh BUILD [SERVERS]
set -euo pipefail

build="$(cd "$1" && pwd)"
servers="${2:-4}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "test-memory: $tool is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
[ -x "$build/app/zorgul" ] || { echo "test-memory: no $build/app/zorgul"; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

displays=()
next=140
for _ in $(seq "$servers"); do
  start_xvfb "$next"
  pids+=("$xvfb_pid")
  displays+=("$DISPLAY")
  next=$((${DISPLAY#:} + 1))
done
"$build/tools/zorgul-sample" "$work" >/dev/null
list="$(IFS=,; echo "${displays[*]}")"
python3 "$here/memory-check.py" "$build/app/zorgul" "$work" "$list" $(seq 60000 5000 200000) 92500 97500
