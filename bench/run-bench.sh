#!/usr/bin/env bash
# Times the directory search side by side with what a user would otherwise
# reach for, on generated tables of 1,000,000 and 10,000,000 records, warm:
#   the design's floor (bench_floor: 16 records per read(), prefix compared in
#   place), cat (the page cache's floor), zorgul-find for a prefix that
#   matches nothing and for a common one, sqlite3 over the same rows without
#   an index, and the window's search through its real widgets (bench_search
#   on the offscreen platform).
# Prints a Markdown table of mean times, ratios to the first line and peak
# memory, then checks the targets. The tables (about 80 MB and 800 MB, and
# their sqlite copies) are made once into $BENCH_DATA and kept for later runs.
#
# Environment: BUILD (the build folder, default build), BENCH_DATA (default
# $BUILD/bench-data), BENCH_SIZES (default "1000000 10000000"), BENCH_RUNS
# (the least runs per command, default 10).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
data=${BENCH_DATA:-$build/bench-data}
sizes=(${BENCH_SIZES:-1000000 10000000})
runs=${BENCH_RUNS:-10}

sample=$build/tools/zorgul-sample
find=$build/tools/zorgul-find
floor=$build/bench/bench_floor
search=$build/bench/bench_search
for program in "$sample" "$find" "$floor" "$search"; do
  [ -x "$program" ] || { echo "run-bench: $program is missing; make bench builds it" >&2; exit 2; }
done
for command in hyperfine sqlite3 iconv od awk; do
  command -v "$command" >/dev/null || { echo "run-bench: $command is missing (make deps)" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "run-bench: /usr/bin/time is missing (package time)" >&2; exit 2; }

# The queries: a surname prefix that no record has, and a common one.
none="Щщщ"
common="Иванов"
none_hex=$(printf '%s' "$none" | iconv -f UTF-8 -t WINDOWS-1251 | od -An -tx1 | tr -d ' \n')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Makes the table of $1 records, and its sqlite copy, when they are missing.
prepare() {
  local n=$1 dir=$data/$1
  local size=$((32 + 5 * 32 + 1 + 79 * n + 1))
  if [ ! -f "$dir/phone.dbf" ] || [ "$(stat -c %s "$dir/phone.dbf")" -ne "$size" ]; then
    echo "making a table of $n records in $dir" >&2
    rm -f "$dir/phone.sqlite"
    "$sample" --records "$n" --seed 1 "$dir"
  fi
  if [ ! -f "$dir/phone.sqlite" ]; then
    echo "importing it into sqlite (once)" >&2
    # Every row, as the lookup writes it in UTF-8, split at the two spaces
    # after each cell (no text of the sample holds two spaces). A row of
    # another number of cells stops the run: this copy, its columns below and
    # the table's size above are made for the five fields.
    "$find" -C "$dir" --all --utf8 | tr -d '\r' |
      awk -F '  ' -v OFS='\t' '
        NF != 6 { print "run-bench: a row of " NF - 1 " cells, not 5" > "/dev/stderr"; exit 1 }
        { print $1, $2, $3, $4, $5 }' >"$work/rows.tsv"
    sqlite3 "$dir/phone.sqlite.part" \
      "CREATE TABLE phone(phone TEXT, name TEXT, street TEXT, house TEXT, flat TEXT);" \
      ".mode tabs" ".import $work/rows.tsv phone"
    rm -f "$work/rows.tsv"
    local count
    count=$(sqlite3 "$dir/phone.sqlite.part" "SELECT count(*) FROM phone;")
    [ "$count" -eq "$n" ] || { echo "run-bench: sqlite holds $count rows, not $n" >&2; exit 2; }
    mv "$dir/phone.sqlite.part" "$dir/phone.sqlite"
  fi
}

# The names and commands timed, in table order; the first is the reference.
names=(floor cat find-none find-common find-common-all sqlite-none sqlite-common)
labels=(
  "design floor (\`bench_floor\`, no match)"
  "\`cat phone.dbf > /dev/null\`"
  "\`zorgul-find --name $none\` (no match)"
  "\`zorgul-find --name $common\` (first 257 rows)"
  "\`zorgul-find --all --name $common\` (every row)"
  "\`sqlite3\` \`LIKE '$none%'\` (no match, no index)"
  "\`sqlite3\` \`LIKE '$common%'\` (count, no index)"
)
commands_for() {
  local dir=$1
  commands=(
    "$floor $dir/phone.dbf $none_hex"
    "cat $dir/phone.dbf"
    "$find -C $dir --name $none"
    "$find -C $dir --name $common"
    "$find -C $dir --all --name $common"
    "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$none%';\""
    "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$common%';\""
  )
}

# Peak resident memory in KiB of one run of a command line.
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}

declare -A mean sd mem
for n in "${sizes[@]}"; do
  prepare "$n"
  dir=$data/$n
  cat "$dir/phone.dbf" "$dir/phone.sqlite" >/dev/null  # warm the page cache
  commands_for "$dir"
  args=()
  for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
  echo "timing $n records" >&2
  hyperfine -N -i --style basic --warmup 3 --min-runs "$runs" --export-csv "$work/times.csv" \
    "${args[@]}" >&2
  while IFS=, read -r name m s _; do
    mean[$n,$name]=$(awk -v v="$m" 'BEGIN { printf "%.2f", v * 1000 }')
    sd[$n,$name]=$(awk -v v="$s" 'BEGIN { printf "%.2f", v * 1000 }')
  done < <(tail -n +2 "$work/times.csv")
  for i in "${!names[@]}"; do
    eval "set -- ${commands[$i]}"
    mem[$n,${names[$i]}]=$(peak "$@")
  done

  # The window's search and the lookup's own loop, in one process each, warm.
  "$search" --table_dir="$dir" --benchmark_filter='^(LookupSearch|WindowSearch)/FullScan$' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$work/search.csv"
  for which in LookupSearch WindowSearch; do
    line=$(grep "\"$which/FullScan_mean\"" "$work/search.csv")
    mean[$n,$which]=$(echo "$line" | awk -F, '{ t = $3; u = $5; gsub(/"/, "", u);
      f = u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "s" ? 1e3 : 1; printf "%.2f", t * f }')
    line=$(grep "\"$which/FullScan_stddev\"" "$work/search.csv")
    sd[$n,$which]=$(echo "$line" | awk -F, '{ t = $3; u = $5; gsub(/"/, "", u);
      f = u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "s" ? 1e3 : 1; printf "%.2f", t * f }')
    mem[$n,$which]=$(peak "$search" --table_dir="$dir" --benchmark_filter="^$which/FullScan\$")
  done
done
names+=(LookupSearch WindowSearch)
labels+=("lookup's search loop in process (\`bench_search\`, no match)"
         "window's search, real widgets, offscreen (\`bench_search\`, no match)")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The table.
header="| command |"
rule="|---|"
for n in "${sizes[@]}"; do
  header+=" $n records: mean ms ± σ | × floor |"
  rule+="---:|---:|"
done
for n in "${sizes[@]}"; do
  header+=" peak MiB ($n) |"
  rule+="---:|"
done
echo
echo "$header"
echo "$rule"
for i in "${!names[@]}"; do
  row="| ${labels[$i]} |"
  for n in "${sizes[@]}"; do
    row+=" ${mean[$n,${names[$i]}]} ± ${sd[$n,${names[$i]}]} | $(ratio "${mean[$n,${names[$i]}]}" "${mean[$n,floor]}") |"
  done
  for n in "${sizes[@]}"; do row+=" $(mib "${mem[$n,${names[$i]}]}") |"; done
  echo "$row"
done

# The targets, on the first size (and memory across the sizes).
n=${sizes[0]}
check() {  # description, value, limit, "le" or "lt"
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" -v op="$4" 'BEGIN { ok = op == "le" ? v <= l : v < l; print ok ? "met" : "MISSED" }')
  echo "- $1: $2 (target $([ "$4" = le ] && echo "≤" || echo "<") $3): $verdict"
}
echo
echo "Targets ($n records):"
check "lookup's full scan / design floor" "$(ratio "${mean[$n,find-none]}" "${mean[$n,floor]}")" 1.2 le
check "window's search / lookup's search loop, both in process" \
  "$(ratio "${mean[$n,WindowSearch]}" "${mean[$n,LookupSearch]}")" 1.3 le
check "window's search / zorgul-find run" "$(ratio "${mean[$n,WindowSearch]}" "${mean[$n,find-none]}")" 1.3 le
check "zorgul-find / sqlite3 without an index (no match)" \
  "$(ratio "${mean[$n,find-none]}" "${mean[$n,sqlite-none]}")" 1 lt
if [ "${#sizes[@]}" -gt 1 ]; then
  last=${sizes[-1]}
  growth=$(( ${mem[$last,find-none]} - ${mem[$n,find-none]} ))
  check "zorgul-find peak memory, $last records minus $n records, KiB" "${growth#-}" 1024 le
fi
