#!/usr/bin/env bash
# Times the directory search on generated tables of 1,000,000 and 10,000,000
# records against what it cannot beat and what a user would otherwise reach
# for, and checks the targets:
#   the design's first floor (bench_floor: 16 records per read(), the prefix
#   compared in place), cat (the page cache's floor), ripgrep counting the
#   same bytes, zorgul-find for a prefix that matches nothing (the full scan,
#   warm, on one thread and on eight, and with the file evicted from the page
#   cache), for a common surname (the window's 257 rows, and
#   every row with --all) and with --all for the commonest street, sqlite3
#   over the same rows without an index, the lookup's and the window's search
#   in one process (bench_search), and the window's answer to Enter on a real
#   X server (Xvfb, bench_window_answer).
# With BENCH_BASELINE set to the build folder of an earlier version, its
# zorgul-find, window and bench_search are timed in the same runs, on the same
# tables, and shown beside as "before".
# Before the warm runs each table is evicted from the page cache
# (posix_fadvise POSIX_FADV_DONTNEED, by vmtouch -e) and read back once, so
# that its pages are cached the same way however the file came to be written;
# the state is printed with the table.
# Prints a Markdown table per size of medians, ratios and peak memory, then
# the targets. The tables (about 80 MB and 800 MB, and their sqlite copies)
# are made once into $BENCH_DATA and kept for later runs.
#
# Environment: BUILD (the build folder, default build), BENCH_DATA (default
# $BUILD/bench-data), BENCH_SIZES (default "1000000 10000000"), BENCH_RUNS
# (the least runs per command, default 10), BENCH_BASELINE (optional).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$root/$1" ;; esac; }
build=$(absolute "${BUILD:-build}")
data=$(absolute "${BENCH_DATA:-$build/bench-data}")
sizes=(${BENCH_SIZES:-1000000 10000000})
runs=${BENCH_RUNS:-10}
baseline=${BENCH_BASELINE:+$(absolute "$BENCH_BASELINE")}

sample=$build/tools/zorgul-sample
find=$build/tools/zorgul-find
window=$build/app/zorgul
floor=$build/bench/bench_floor
search=$build/bench/bench_search
answer=$build/bench/bench_window_answer
for program in "$sample" "$find" "$window" "$floor" "$search" "$answer" "$build/bench/bench_window_start" \
  "$build/bench/bench_empty_dialog"; do
  [ -x "$program" ] || { echo "run-bench: $program is missing; make bench builds it" >&2; exit 2; }
done
if [ -n "$baseline" ]; then
  for program in tools/zorgul-find app/zorgul bench/bench_search; do
    [ -x "$baseline/$program" ] || { echo "run-bench: $baseline/$program is missing" >&2; exit 2; }
  done
fi
for command in hyperfine sqlite3 iconv od awk vmtouch Xvfb rg; do
  command -v "$command" >/dev/null || { echo "run-bench: $command is missing (make deps)" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "run-bench: /usr/bin/time is missing (package time)" >&2; exit 2; }

# The queries: a surname prefix that no record has, the commonest surname
# (Иванов and Иванова, 2.5% of the sample's records) and the commonest street
# (8.6%).
none="Щщщ"
common="Иванов"
street="Ленина ул."
none_hex=$(printf '%s' "$none" | iconv -f UTF-8 -t WINDOWS-1251 | od -An -tx1 | tr -d ' \n')
# The same bytes as a pattern of ripgrep's (bytes, not UTF-8 characters).
none_rg="(?-u)$(printf '%s' "$none_hex" | sed 's/../\\x&/g')"

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A real X server for the window's answer, without a window manager.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "run-bench: Xvfb did not start" >&2; exit 2; }
display=:$(cat "$work/display")

# Makes the table of $1 records, and its sqlite copy, when they are missing.
prepare() {
  local n=$1 dir=$data/$1
  local size=$((32 + 5 * 32 + 1 + 79 * n + 1))
  if [ ! -f "$dir/phone.dbf" ] || [ "$(stat -c %s "$dir/phone.dbf")" -ne "$size" ]; then
    echo "making a table of $n records in $dir" >&2
    rm -f "$dir/phone.sqlite"
    "$sample" --force --records "$n" --seed 1 "$dir"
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

# The lines of the table, and their labels; the lookup's lines are timed for
# every build.
lookups=(find-none find-none-1 find-none-8 find-common find-common-all find-street-all)
declare -A label
label[floor]="design's first floor (\`bench_floor\`, 16 records a read, no match)"
label[cat]="\`cat phone.dbf > /dev/null\`"
label[rg]="\`rg -c -a\` for the same bytes (no match)"
label[find-none]="\`zorgul-find --name $none\` (no match: the full scan)"
label[find-none-1]="the same with \`ZORGUL_THREADS=1\` (one thread)"
label[find-none-8]="the same with \`ZORGUL_THREADS=8\`"
label[find-common]="\`zorgul-find --name $common\` (first 257 rows)"
label[find-common-all]="\`zorgul-find --all --name $common\` (every row, 2.5%)"
label[find-street-all]="\`zorgul-find --all --street '$street'\` (every row, 8.6%)"
label[sqlite-none]="\`sqlite3\` \`LIKE '$none%'\` (no match, no index)"
label[sqlite-common]="\`sqlite3\` \`LIKE '$common%'\` (count, no index)"
label[cat-cold]="\`cat phone.dbf > /dev/null\`, cold (evicted with \`vmtouch -e\`)"
label[find-none-cold]="\`zorgul-find --name $none\`, cold"
label[LookupSearch]="lookup's search loop in process (\`bench_search\`, no match)"
label[LookupSearch16]="the same with reads of 16 records (the control; before: as it was)"
label[WindowSearch]="window's search in process, offscreen (\`bench_search\`, no match)"
label[find-none-x]="\`zorgul-find --name $none\`, timed right before the window on Xvfb"
label[window-x]="window's search on Xvfb, Enter to answer (\`bench_window_answer\`, no match)"
lines=(floor cat rg find-none find-none-1 find-none-8 find-common find-common-all find-street-all sqlite-none sqlite-common
       cat-cold find-none-cold LookupSearch LookupSearch16 WindowSearch find-none-x window-x)
declare -A median sd mem cached
# Reads hyperfine's CSV into median and sd (milliseconds) for size $1.
read_times() {
  local n=$1
  while IFS=, read -r name _ s m _; do
    median[$n,$name]=$(awk -v v="$m" 'BEGIN { printf "%.2f", v * 1000 }')
    sd[$n,$name]=$(awk -v v="$s" 'BEGIN { printf "%.2f", v * 1000 }')
  done < <(tail -n +2 "$work/times.csv")
}

# Peak resident memory in KiB of one run of a command line.
peak() {
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}

# The builds whose lookup and window are timed: "now" and maybe "before".
builds=(now)
declare -A folder=([now]=$build)
if [ -n "$baseline" ]; then builds+=(before); folder[before]=$baseline; fi

for n in "${sizes[@]}"; do
  prepare "$n"
  dir=$data/$n
  table=$dir/phone.dbf

  # Warm: every command in one hyperfine run, the lookups of both builds,
  # after the table was evicted from the page cache and read back once.
  vmtouch -qe "$table"
  cat "$table" "$dir/phone.sqlite" >/dev/null
  cached[$n]=$(vmtouch "$table" | awk '/Resident Pages/ { print $NF }')
  hf=(-n floor "$floor $table $none_hex" -n cat "cat $table"
      -n rg "rg -c -a '$none_rg' $table")
  for b in "${builds[@]}"; do
    f=${folder[$b]}/tools/zorgul-find
    hf+=(-n "$b:find-none" "$f -C $dir --name $none"
         -n "$b:find-none-1" "env ZORGUL_THREADS=1 $f -C $dir --name $none"
         -n "$b:find-none-8" "env ZORGUL_THREADS=8 $f -C $dir --name $none"
         -n "$b:find-common" "$f -C $dir --name $common"
         -n "$b:find-common-all" "$f -C $dir --all --name $common"
         -n "$b:find-street-all" "$f -C $dir --all --street '$street'")
  done
  hf+=(-n sqlite-none "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$none%';\""
       -n sqlite-common "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$common%';\"")
  echo "timing $n records, warm" >&2
  hyperfine -N -i --style basic --warmup 3 --min-runs "$runs" --export-csv "$work/times.csv" "${hf[@]}" >&2
  read_times "$n"

  # Cold: the table evicted from the page cache before every run. A cold
  # read is at the mercy of the disk and the host beneath it, so the commands
  # take turns in three rounds, and each one's figure is the median of its
  # three round medians.
  hf=(-n cat-cold "cat $table")
  for b in "${builds[@]}"; do hf+=(-n "$b:find-none-cold" "${folder[$b]}/tools/zorgul-find -C $dir --name $none"); done
  declare -A rounds=()
  for round in 1 2 3; do
    echo "timing $n records, cold, round $round" >&2
    hyperfine -N -i --style basic --runs "$runs" --prepare "vmtouch -qe $table" \
      --export-csv "$work/times.csv" "${hf[@]}" >&2
    read_times "$n"
    for key in cat-cold "${builds[@]/%/:find-none-cold}"; do
      rounds[$key]+="${median[$n,$key]} ${sd[$n,$key]},"
    done
  done
  for key in "${!rounds[@]}"; do
    median[$n,$key]=$(echo "${rounds[$key]}" | tr ',' '\n' | grep -v '^$' | sort -n | awk 'NR == 2 { print $1 }')
    sd[$n,$key]=$(echo "${rounds[$key]}" | tr ',' '\n' | grep -v '^$' | sort -n | awk 'NR == 2 { print $2 }')
  done
  cat "$table" >/dev/null

  # In one process each: the lookup's loop, the same with reads of 16 records
  # (the control: the design's first reads, everything else as now; the
  # earlier build reads 16 records anyway) and the window's search offscreen.
  for b in "${builds[@]}"; do
    "${folder[$b]}/bench/bench_search" --table_dir="$dir" \
      --benchmark_filter='^(LookupSearch/FullScan|LookupSearch/FullScan16|WindowSearch/FullScan)$' \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      --benchmark_format=csv 2>/dev/null >"$work/search.csv"
    for which in LookupSearch/FullScan LookupSearch/FullScan16 WindowSearch/FullScan; do
      line=${which%/FullScan}
      line=${line/\/FullScan16/16}
      grep -q "\"$which" "$work/search.csv" || continue
      for stat in median stddev; do
        value=$(grep "\"${which}_$stat\"" "$work/search.csv" | awk -F, '{ t = $3; u = $5; gsub(/"/, "", u);
          f = u == "ns" ? 1e-6 : u == "us" ? 1e-3 : u == "s" ? 1e3 : 1; printf "%.2f", t * f }')
        if [ "$stat" = median ]; then median[$n,$b:$line]=$value; else sd[$n,$b:$line]=$value; fi
      done
      mem[$n,$b:$line]=$(peak "${folder[$b]}/bench/bench_search" --table_dir="$dir" \
        --benchmark_filter="^$which\$")
    done
    if [ "$b" = before ]; then
      median[$n,before:LookupSearch16]=${median[$n,before:LookupSearch]}
      sd[$n,before:LookupSearch16]=${sd[$n,before:LookupSearch]}
    fi
  done

  # The window on a real X server: Enter in the surname input, to the
  # answer; the lookup's full scan is timed again right before it, since the
  # machine's speed of reading the page cache drifts between the phases.
  for b in "${builds[@]}"; do
    echo "timing the window of $b on $n records" >&2
    hyperfine -N -i --style basic --warmup 2 --runs "$runs" --export-csv "$work/times.csv" \
      -n "$b:find-none-x" "${folder[$b]}/tools/zorgul-find -C $dir --name $none" >&2
    read_times "$n"
    (cd "$dir" && DISPLAY=$display QT_QPA_PLATFORM=xcb \
      "$answer" --runs "$runs" -- "${folder[$b]}/app/zorgul" 2>/dev/null) >"$work/answer"
    median[$n,$b:window-x]=$(awk '/^median/ { print $2 }' "$work/answer")
    sd[$n,$b:window-x]=$(grep -v median "$work/answer" | awk '{ s += $1; q += $1 * $1; k++ }
      END { m = s / k; v = q / k - m * m; printf "%.2f", (v > 0 ? sqrt(v) : 0) }')
  done

  # Peak memory of one run of each command.
  mem[$n,floor]=$(peak "$floor" "$table" "$none_hex")
  mem[$n,cat]=$(peak cat "$table")
  mem[$n,sqlite-none]=$(peak sqlite3 "$dir/phone.sqlite" "SELECT count(*) FROM phone WHERE name LIKE '$none%';")
  mem[$n,sqlite-common]=$(peak sqlite3 "$dir/phone.sqlite" "SELECT count(*) FROM phone WHERE name LIKE '$common%';")
  for b in "${builds[@]}"; do
    f=${folder[$b]}/tools/zorgul-find
    mem[$n,$b:find-none]=$(peak "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-none-1]=$(peak env ZORGUL_THREADS=1 "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-none-8]=$(peak env ZORGUL_THREADS=8 "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-common]=$(peak "$f" -C "$dir" --name "$common")
    mem[$n,$b:find-common-all]=$(peak "$f" -C "$dir" --all --name "$common")
    mem[$n,$b:find-street-all]=$(peak "$f" -C "$dir" --all --street "$street")
  done
done

# The window's start, from the start of its program to its mapped window on
# Xvfb (bench_window_start): in a folder with the sample's streets.bin and in
# one with a street list of 1 MiB (the largest the window takes: 88,307
# names), beside the same toolkit's empty dialog (bench_empty_dialog) and a
# dialog of one label, the floor of any window with text. The commands take
# turns in five rounds; each figure is the median of the round medians.
window_start=$build/bench/bench_window_start
empty_dialog=$build/bench/bench_empty_dialog
starts=(empty-dialog label-dialog)
declare -A start_label start_median
start_label[empty-dialog]="an empty dialog of the toolkit (\`bench_empty_dialog\`)"
start_label[label-dialog]="a dialog of one label (\`bench_empty_dialog --label\`)"
if [ -x "$window_start" ] && [ -x "$empty_dialog" ]; then
  for kind in sample 1mib; do
    mkdir -p "$work/start-$kind"
    "$sample" --records 1000 --seed 1 "$work/start-$kind" >/dev/null
  done
  # Names of a city's streets, each with its NUL, cut at exactly 1 MiB.
  awk 'BEGIN { for (n = 0; n < 200000; n++) printf "Улица %d%c", n, 0 }' </dev/null |
    iconv -f UTF-8 -t WINDOWS-1251 >"$work/streets.all"
  head -c 1048576 "$work/streets.all" >"$work/start-1mib/streets.bin"
  for b in "${builds[@]}"; do
    for kind in sample 1mib; do
      starts+=("$b:window-$kind")
      start_label[$b:window-$kind]="$b: \`zorgul\`, $( [ $kind = sample ] && echo "the sample's streets.bin ($(stat -c %s "$work/start-sample/streets.bin") bytes)" || echo "a streets.bin of 1 MiB")"
    done
  done
  declare -A start_rounds=()
  for round in 1 2 3 4 5; do
    echo "timing the window's start, round $round" >&2
    for what in "${starts[@]}"; do
      case $what in
        empty-dialog) command=("$empty_dialog"); folder_of=$work ;;
        label-dialog) command=("$empty_dialog" --label); folder_of=$work ;;
        *:window-*) command=("${folder[${what%%:*}]}/app/zorgul"); folder_of=$work/start-${what##*-} ;;
      esac
      m=$(cd "$folder_of" && DISPLAY=$display QT_QPA_PLATFORM=xcb \
          "$window_start" --runs "$runs" -- "${command[@]}" 2>/dev/null | awk '/^median/ { print $2 }')
      start_rounds[$what]+="$m "
    done
  done
  for what in "${starts[@]}"; do
    start_median[$what]=$(echo "${start_rounds[$what]}" | tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  done
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else print "—" }'; }
mib() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }' || echo "—"; }
# The value of line $2 for build $3 on size $1: lines that belong to no build
# (floor, cat, sqlite) have one value for every build.
value() {
  local n=$1 line=$2 b=$3 table=$4
  local -n values=$table
  if [ -n "${values[$n,$b:$line]:-}" ]; then echo "${values[$n,$b:$line]}"
  elif [ "$b" = now ]; then echo "${values[$n,$line]:-}"
  fi
}
shown() { [ -n "$1" ] && echo "$1 ± $2" || echo "—"; }

for n in "${sizes[@]}"; do
  echo
  echo "$n records, medians in milliseconds ± σ; the table evicted from the page cache"
  echo "(POSIX_FADV_DONTNEED) and read back once before the warm runs, ${cached[$n]:-?} of it"
  echo "then resident; $(nproc) cores:"
  echo
  if [ -n "$baseline" ]; then
    echo "| command | before | now | now ÷ before | now × cat | now × floor | peak MiB before | peak MiB now |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  else
    echo "| command | now | now × cat | now × floor | peak MiB now |"
    echo "|---|---:|---:|---:|---:|"
  fi
  for line in "${lines[@]}"; do
    now=$(value "$n" "$line" now median)
    reference=cat
    case $line in *-cold) reference=cat-cold ;; esac
    row="| ${label[$line]} |"
    if [ -n "$baseline" ]; then
      before=$(value "$n" "$line" before median)
      row+=" $(shown "$before" "$(value "$n" "$line" before sd)") |"
    fi
    row+=" $(shown "$now" "$(value "$n" "$line" now sd)") |"
    [ -n "$baseline" ] && row+=" $(ratio "$now" "$before") |"
    row+=" $(ratio "$now" "${median[$n,$reference]}") | $(ratio "$now" "${median[$n,floor]}") |"
    [ -n "$baseline" ] && row+=" $(mib "$(value "$n" "$line" before mem)") |"
    row+=" $(mib "$(value "$n" "$line" now mem)") |"
    echo "$row"
  done
done

if [ -n "${start_median[empty-dialog]:-}" ]; then
  echo
  echo "The window's start to its mapped window on Xvfb, medians of five round medians in milliseconds:"
  echo
  echo "| start | ms | × empty dialog |"
  echo "|---|---:|---:|"
  for what in "${starts[@]}"; do
    echo "| ${start_label[$what]} | ${start_median[$what]} | $(ratio "${start_median[$what]}" "${start_median[empty-dialog]}") |"
  done
fi

# The targets, on every size.
verdicts=()
check() {  # description, value, limit
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v != "" && v <= l) ? "met" : "MISSED" }')
  verdicts+=("$verdict")
  echo "- $1: $2 (target ≤ $3): $verdict"
}
echo
echo "Targets:"
for n in "${sizes[@]}"; do
  cat_limit=1.6
  [ "$n" -lt 10000000 ] && cat_limit=2
  check "$n: full scan ÷ cat, warm" "$(ratio "${median[$n,now:find-none]}" "${median[$n,cat]}")" "$cat_limit"
  threads_limit=0.5
  [ "$n" -lt 10000000 ] && threads_limit=0.8
  check "$n: full scan on 8 threads ÷ cat, warm" \
    "$(ratio "${median[$n,now:find-none-8]}" "${median[$n,cat]}")" "$threads_limit"
  check "$n: full scan on 8 threads ÷ ripgrep, warm" \
    "$(ratio "${median[$n,now:find-none-8]}" "${median[$n,rg]}")" 0.6
  check "$n: full scan ÷ the 16-record floor" "$(ratio "${median[$n,now:find-none]}" "${median[$n,floor]}")" 0.3
  check "$n: full scan ÷ cat, cold" "$(ratio "${median[$n,now:find-none-cold]}" "${median[$n,cat-cold]}")" 1.1
  check "$n: --all on the commonest surname ÷ the floor's full scan" \
    "$(ratio "${median[$n,now:find-common-all]}" "${median[$n,floor]}")" 0.6
  check "$n: --all on the commonest street ÷ the floor's full scan" \
    "$(ratio "${median[$n,now:find-street-all]}" "${median[$n,floor]}")" 0.5
  check "$n: window on Xvfb minus the lookup's full scan, ms" \
    "$(awk -v a="${median[$n,now:window-x]}" -v b="${median[$n,now:find-none-x]}" 'BEGIN { printf "%.2f", a - b }')" 50
  check "$n: window's search ÷ lookup's loop, both in process" \
    "$(ratio "${median[$n,now:WindowSearch]}" "${median[$n,now:LookupSearch]}")" 1.3
  check "$n: zorgul-find ÷ sqlite3 without an index (no match)" \
    "$(ratio "${median[$n,now:find-none]}" "${median[$n,sqlite-none]}")" 1
  for line in "${lookups[@]}"; do
    check "$n: peak memory of \`zorgul-find\` ${line#find-}, MiB" "$(mib "${mem[$n,now:$line]}")" 12
  done
done
if [ "${#sizes[@]}" -gt 1 ]; then
  first=${sizes[0]}
  last=${sizes[-1]}
  for line in "${lookups[@]}"; do
    growth=$(( ${mem[$last,now:$line]} - ${mem[$first,now:$line]} ))
    check "peak memory of \`zorgul-find\` ${line#find-}, $last minus $first records, KiB" "${growth#-}" 1024
  done
fi
if [ -n "${start_median[empty-dialog]:-}" ]; then
  check "the window's start, the sample's streets.bin ÷ an empty dialog" \
    "$(ratio "${start_median[now:window-sample]}" "${start_median[empty-dialog]}")" 1.1
  check "the window's start, a streets.bin of 1 MiB ÷ an empty dialog" \
    "$(ratio "${start_median[now:window-1mib]}" "${start_median[empty-dialog]}")" 1.2
  check "the window's start, a streets.bin of 1 MiB ÷ the sample's" \
    "$(ratio "${start_median[now:window-1mib]}" "${start_median[now:window-sample]}")" 1.1
fi
case " ${verdicts[*]} " in *" MISSED "*) exit 1 ;; esac
exit 0
