#!/usr/bin/env bash
# Builds the fuzzer with clang and runs it for a bounded time over a corpus of
# seed files and the saved regression inputs (regressions/, every input that
# once crashed it, kept after the fix). Exits nonzero when an input crashes,
# hangs, leaks or breaks a promise of the path it follows; the input is then
# left in the build directory's fuzz-artifacts/ and kept in regressions/, to
# be committed with its fix.
#
# Usage: run-fuzz.sh [SECONDS]     (default 60)
# Environment: ZORGUL_FUZZ_BUILD, the build directory (default build-fuzz at
# the top of the work tree).
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${ZORGUL_FUZZ_BUILD:-$root/build-fuzz}"

cmake --preset fuzz -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target dbf_fuzz dbf_fuzz_seeds -j"${JOBS:-$(nproc)}"

fuzzer="$build/fuzz/dbf_fuzz"
artifacts="$build/fuzz-artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts" "$work/corpus"
"$build/fuzz/dbf_fuzz_seeds" "$work/corpus"

# Every saved input once, on its own, so that a regression is named plainly.
shopt -s nullglob
saved=("$here"/regressions/*)
if ((${#saved[@]})); then
  echo "dbf_fuzz: ${#saved[@]} regression inputs"
  "$fuzzer" -artifact_prefix="$artifacts/" "${saved[@]}"
  cp "${saved[@]}" "$work/corpus/"
fi

echo "dbf_fuzz: fuzzing for ${seconds}s"
started="$work/started"
touch "$started"
# The corpus is a scratch directory: seeds, the saved regressions, and
# whatever the run adds.
# Its progress lines go to a log; the log's end is shown, and the whole log
# when the run fails.
log="$build/fuzz.log"
if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$work/corpus" >"$log" 2>&1; then
  tail -n 15 "$log"
  echo "dbf_fuzz: no crash in ${seconds}s (log: $log)"
else
  status=$?
  cat "$log"
  echo "dbf_fuzz: FAILED with status $status; the input is in $artifacts/"
  for found in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
    if [ "$found" -nt "$started" ]; then
      cp "$found" "$here/regressions/"
      echo "dbf_fuzz: kept as fuzz/regressions/$(basename "$found")"
    fi
  done
  exit "$status"
fi
