#!/usr/bin/env bash
# Tests of scripts/wine-run.sh: it starts a program again only when Wine
# failed before the program started (the program left no start mark), at
# most twice, and says each retry on standard error and in the build
# folder's wine-failed-starts.log.
#   scripts/wine-run_test.sh            with a stand-in wine on PATH (no Wine needed)
#   scripts/wine-run_test.sh PROBE.exe  with Wine itself: the probe of the
#                                       Windows build, which runs and fails
#                                       at once, runs exactly once
set -euo pipefail

runner="$(cd "$(dirname "$0")" && pwd)/wine-run.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ $# -eq 1 ]; then
  runs="$scratch/runs"
  status=0
  ZORGUL_PROBE_RUNS="Z:${runs//\//\\}" "$runner" "$1" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
  [ "$status" -eq 2 ] || fail "the probe ended with status $status, not 2: $(cat "$scratch/err")"
  count=0
  [ ! -f "$runs" ] || count=$(wc -l <"$runs")
  [ "$count" -eq 1 ] || fail "the probe ran $count times, not once"
  [ "$failures" -eq 0 ] && echo "the probe ran once and its status 2 came back"
  exit $((failures > 0))
fi

# A build folder whose Wine prefix, locale and fonts are ready, so that the
# runner sets nothing up, and a stand-in for wine that counts its calls and
# acts as STANDIN says: "never" fails before starting the program, "once"
# fails so the first time only, "runs" starts it, and it fails with status 2.
build="$scratch/build"
mkdir -p "$build/wine-prefix/drive_c/windows/Fonts" "$build/locale/ru_RU.UTF-8" "$scratch/bin"
touch "$build/wine-prefix/.zorgul-ready" "$build/wine-prefix/drive_c/windows/Fonts/marlett.ttf"
cat >"$scratch/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
calls="$STANDIN_CALLS"
echo "$*" >>"$calls"
started() {
  mark="${ZORGUL_START_MARK#Z:}"
  : >"${mark//\\//}"
}
case "$STANDIN" in
  never) exit 1 ;;
  once) [ "$(wc -l <"$calls")" -eq 1 ] && exit 1; started; exit 0 ;;
  runs) started; exit 2 ;;
esac
STANDIN
chmod +x "$scratch/bin/wine"
# A program of the build carries the mark's variable in UTF-16; the
# system's own programs do not.
ours="$scratch/ours.exe"
theirs="$scratch/theirs.exe"
printf 'MZ Z\0O\0R\0G\0U\0L\0_\0S\0T\0A\0R\0T\0_\0M\0A\0R\0K\0\0\0' >"$ours"
printf 'MZ PING\0' >"$theirs"

# STANDIN PROGRAM STATUS CALLS RETRIES: the runner's status, the calls of
# wine and the retries said and logged.
check() {
  local standin="$1" program="$2" want_status="$3" want_calls="$4" want_retries="$5"
  local case="$standin, $(basename "$program")"
  rm -f "$scratch/calls" "$build/wine-failed-starts.log"
  local status=0
  PATH="$scratch/bin:$PATH" STANDIN="$standin" STANDIN_CALLS="$scratch/calls" ZORGUL_WINE_BUILD="$build" \
    "$runner" "$program" an-argument >"$scratch/out" 2>"$scratch/err" || status=$?
  local calls retries logged
  calls=$(wc -l <"$scratch/calls")
  retries=$(grep -c '^wine-run: Wine ended .* before the program started; starting it again$' "$scratch/err" || true)
  logged=0
  [ ! -f "$build/wine-failed-starts.log" ] || logged=$(wc -l <"$build/wine-failed-starts.log")
  [ "$status" -eq "$want_status" ] || fail "$case: status $status, not $want_status"
  [ "$calls" -eq "$want_calls" ] || fail "$case: wine was called $calls times, not $want_calls"
  [ "$retries" -eq "$want_retries" ] || fail "$case: $retries retries said, not $want_retries: $(cat "$scratch/err")"
  [ "$logged" -eq "$want_retries" ] || fail "$case: $logged retries logged, not $want_retries"
  grep -qx "$program an-argument" "$scratch/calls" || fail "$case: wine was not given the program and its argument"
}
check never "$ours" 1 3 2    # Wine never starts it: two retries, then its status
check once "$ours" 0 2 1     # a failed start, then a run
check runs "$ours" 2 1 0     # it ran and failed at once: never repeated
check never "$theirs" 1 1 0  # no mark to tell a start by: never repeated
[ "$failures" -eq 0 ] && echo "wine-run retries only the starts that did not happen"
exit $((failures > 0))
