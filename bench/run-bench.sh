#!/usr/bin/env bash
# Times the directory search on generated tables of 20,000, 1,000,000,
# 10,000,000 and 100,000,000 records against what it cannot beat and what a
# user would otherwise reach for, and checks the targets:
#   the design's first floor (bench_floor: 16 records per read(), the prefix
#   compared in place), cat (the page cache's floor), ripgrep counting the
#   same bytes, zorgul-find for a prefix that matches nothing (the full scan,
#   warm, with the threads it chooses, on one thread and on eight, and with
#   the file evicted from the page cache), for a common surname (the
#   window's 257 rows, and every row with --all) and with --all for the
#   commonest street, sqlite3 over the same rows without an index, the
#   lookup's and the window's search in one process (bench_search), the
#   window's answer to Enter on a real X server (Xvfb, bench_window_answer),
#   the start of zorgul-find (--version, against cat --version) and the
#   window's start to its map against an empty Qt dialog's.
# The commands that are held against each other are timed in rounds, every
# command once in each, and a ratio is the median of the ratios of the same
# round, so that a drift of the machine's speed between rounds (other
# programs, the host beneath it) moves both sides of a ratio alike.
# The table of 100,000,000 records (7.9 GB) is made by joining ten copies of
# the 10,000,000-record one; it is timed with the lookup, cat and ripgrep
# only, so that the run needs no sqlite copy of it and no minutes of cold
# reads.
# With BENCH_BASELINE set to the build folder of an earlier version, its
# zorgul-find, window and bench_search are timed in the same runs, on the same
# tables, and shown beside as "before".
# Before the warm runs each table is evicted from the page cache
# (posix_fadvise POSIX_FADV_DONTNEED, by vmtouch -e) and read back once, so
# that its pages are cached the same way however the file came to be written;
# the state is printed with the table.
# Prints a Markdown table per size of medians, ratios and peak memory, then
# the targets. The tables (about 9 GB with their sqlite copies) are made once
# into $BENCH_DATA and kept for later runs.
#
# Environment: BUILD (the build folder, default build), BENCH_DATA (default
# $BUILD/bench-data), BENCH_SIZES (default "20000 1000000 10000000
# 100000000"), BENCH_ROUNDS (rounds, default 5), BENCH_RUNS (runs of each
# command per round, default 5), BENCH_BASELINE (optional).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$root/$1" ;; esac; }
build=$(absolute "${BUILD:-build}")
data=$(absolute "${BENCH_DATA:-$build/bench-data}")
sizes=(${BENCH_SIZES:-20000 1000000 10000000 100000000})
rounds=${BENCH_ROUNDS:-5}
runs=${BENCH_RUNS:-5}
baseline=${BENCH_BASELINE:+$(absolute "$BENCH_BASELINE")}
# Tables larger than this get the lookup's lines, cat and ripgrep only.
most_for_every_line=10000000
# The most records that the sample maker writes; larger tables are joined.
most_sampled=50000000
joined_part=10000000

sample=$build/tools/zorgul-sample
find=$build/tools/zorgul-find
window=$build/app/zorgul
floor=$build/bench/bench_floor
threaded_floor=$build/bench/bench_threaded_floor
search=$build/bench/bench_search
answer=$build/bench/bench_window_answer
empty=$build/bench/bench_empty_dialog
for program in "$sample" "$find" "$window" "$floor" "$threaded_floor" "$search" "$answer" "$empty"; do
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
for n in "${sizes[@]}"; do
  if [ "$n" -gt "$most_sampled" ] && [ $((n % joined_part)) -ne 0 ]; then
    echo "run-bench: a table of $n records is joined from tables of $joined_part: give a multiple" >&2
    exit 2
  fi
done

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

# The size in bytes of the sample's table of $1 records.
table_bytes() { echo $((32 + 5 * 32 + 1 + 79 * $1 + 1)); }

# Makes the table of $1 records when it is missing: the sample's, or for
# more records than the sample maker writes, copies of the records of the
# table of $joined_part behind its header, with the count of the whole.
make_table() {
  local n=$1 dir=$data/$1
  local size
  size=$(table_bytes "$n")
  [ -f "$dir/phone.dbf" ] && [ "$(stat -c %s "$dir/phone.dbf")" -eq "$size" ] && return 0
  rm -f "$dir/phone.sqlite" "$dir/phone.dbf"
  mkdir -p "$dir"
  local free
  free=$(df --output=avail -B1 "$dir" | tail -n 1)
  if [ "$free" -lt $((size + (1 << 30))) ]; then
    echo "run-bench: a table of $n records takes $((size >> 20)) MiB; $dir has $((free >> 20)) MiB free" >&2
    exit 2
  fi
  if [ "$n" -le "$most_sampled" ]; then
    echo "making a table of $n records in $dir" >&2
    "$sample" --force --records "$n" --seed 1 "$dir"
    return 0
  fi
  make_table "$joined_part"
  local part=$data/$joined_part/phone.dbf
  local header=$((32 + 5 * 32 + 1)) records=$((79 * joined_part))
  echo "making a table of $n records in $dir from $((n / joined_part)) copies of $part" >&2
  {
    head -c 4 "$part"
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))"
    dd if="$part" bs=1M iflag=skip_bytes,count_bytes skip=8 count=$((header - 8)) status=none
    for _ in $(seq $((n / joined_part))); do
      dd if="$part" bs=1M iflag=skip_bytes,count_bytes skip="$header" count="$records" status=none
    done
    printf '\032'
  } >"$dir/phone.dbf.part"
  mv "$dir/phone.dbf.part" "$dir/phone.dbf"
  cp "$data/$joined_part/streets.bin" "$dir/streets.bin"
}

# Makes the sqlite copy of the table of $1 records when it is missing.
make_sqlite() {
  local n=$1 dir=$data/$1
  [ -f "$dir/phone.sqlite" ] && return 0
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
}

# The folders of the window's start: a sample of 20,000 records with its
# street list, and the same table with a street list of 1 MiB (the largest
# that the window shows): the sample's names, numbered, over and over.
make_start_folders() {
  local small=$data/start-sample big=$data/start-1mib
  if [ ! -f "$small/phone.dbf" ]; then
    "$sample" --records 20000 --seed 1 "$small"
  fi
  if [ ! -f "$big/streets.bin" ]; then
    mkdir -p "$big"
    cp "$small/phone.dbf" "$big/phone.dbf"
    tr '\0' '\n' <"$small/streets.bin" | LC_ALL=C awk '
      length($0) { names[count++] = $0 }
      END {
        for (k = 1; ; ++k) {
          for (i = 0; i < count; ++i) {
            line = names[i] " " k
            if (total + length(line) + 1 > 1048576) exit
            print line
            total += length(line) + 1
          }
        }
      }' | tr '\n' '\0' >"$big/streets.bin.part"
    mv "$big/streets.bin.part" "$big/streets.bin"
  fi
}

# The lines of the tables, and their labels; the lookup's lines are timed
# for every build.
# The lookups whose memory stays the same for any number of rows (a sorted
# list keeps its rows).
lookups=(find-none find-none-1 find-none-8 find-common find-common-all find-street-all find-none-anywhere
         find-phone-start)
declare -A label
label[floor]="design's first floor (\`bench_floor\`, 16 records a read, no match)"
label[cat]="\`cat phone.dbf > /dev/null\`"
label[threaded-floor]="the scan's floor in C (\`bench_threaded_floor\`, 128 KiB reads on the lookup's threads, no match)"
label[rg]="\`rg -c -a\` for the same bytes (no match)"
label[find-none]="\`zorgul-find --name $none\` (no match: the full scan)"
label[find-none-1]="the same with \`ZORGUL_THREADS=1\` (one thread)"
label[find-none-8]="the same with \`ZORGUL_THREADS=8\`"
label[find-common]="\`zorgul-find --name $common\` (first 257 rows)"
label[find-common-all]="\`zorgul-find --all --name $common\` (every row, 2.5%)"
label[find-street-all]="\`zorgul-find --all --street '$street'\` (every row, 8.6%)"
label[find-common-sorted]="\`zorgul-find --all --sort name --name $common\` (every row, sorted)"
label[find-none-anywhere]="\`zorgul-find --anywhere --name $none\` (no match inside the field)"
label[find-phone-start]="\`zorgul-find --phone-start 00\` (no match: the number's start)"
label[sqlite-none]="\`sqlite3\` \`LIKE '$none%'\` (no match, no index)"
label[sqlite-common]="\`sqlite3\` \`LIKE '$common%'\` (count, no index)"
label[cat-cold]="\`cat phone.dbf > /dev/null\`, cold (evicted with \`vmtouch -e\`)"
label[find-none-cold]="\`zorgul-find --name $none\`, cold"
label[LookupSearch]="lookup's search loop in process (\`bench_search\`, no match)"
label[LookupSearch16]="the same with reads of 16 records (the control; before: as it was)"
label[WindowSearch]="window's search in process, offscreen (\`bench_search\`, no match)"
label[find-none-x]="\`zorgul-find --name $none\`, timed right before the window on Xvfb"
label[window-x]="window's search on Xvfb, Enter to answer (\`bench_window_answer\`, no match)"
lines=(floor cat threaded-floor rg find-none find-none-1 find-none-8 find-common find-common-all find-street-all
       find-common-sorted find-none-anywhere find-phone-start sqlite-none sqlite-common
       cat-cold find-none-cold LookupSearch LookupSearch16 WindowSearch find-none-x window-x)
label[cat-version]="\`cat --version\`"
label[find-version]="\`zorgul-find --version\`"
label[empty-start]="an empty Qt dialog (\`bench_empty_dialog\`), start to map"
label[window-start]="the window, start to map, with the sample's street list"
label[window-start-1mib]="the same with a street list of 1 MiB"
start_lines=(cat-version find-version empty-start window-start window-start-1mib)

# median: the times of each command, milliseconds; sd: its σ, of the round
# in the middle; round: each round's median, by size, command and round.
declare -A median sd mem cached round round_sd threads_of
# The median of the numbers given.
median_of() {
  printf '%s\n' "$@" | { grep -v '^$' || true; } | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Reads hyperfine's CSV into round r (milliseconds) for size $1.
read_round() {
  local n=$1 r=$2
  while IFS=, read -r name _ s m _; do
    round[$n,$name,$r]=$(awk -v v="$m" 'BEGIN { printf "%.3f", v * 1000 }')
    round_sd[$n,$name,$r]=$(awk -v v="$s" 'BEGIN { printf "%.2f", v * 1000 }')
  done < <(tail -n +2 "$work/times.csv")
}
# The median of the rounds of command $2 on size $1 into median and sd.
settle() {
  local n=$1 name=$2 r values=()
  for r in $(seq "$rounds"); do values+=("${round[$n,$name,$r]:-}"); done
  median[$n,$name]=$(median_of "${values[@]}")
  [ -n "${median[$n,$name]}" ] || return 0
  median[$n,$name]=$(awk -v v="${median[$n,$name]}" 'BEGIN { printf "%.2f", v }')
  for r in $(seq "$rounds"); do
    if [ "${round[$n,$name,$r]:-}" = "$(median_of "${values[@]}")" ]; then sd[$n,$name]=${round_sd[$n,$name,$r]:-}; fi
  done
  [ -n "${sd[$n,$name]:-}" ] || sd[$n,$name]=${round_sd[$n,$name,1]:-}
}
# The median over the rounds of command $2's time ÷ command $3's on size $1,
# or — when either was not timed.
round_ratio() {
  local n=$1 a=$2 b=$3 r ratios=()
  for r in $(seq "$rounds"); do
    local x=${round[$n,$a,$r]:-} y=${round[$n,$b,$r]:-}
    [ -n "$x" ] && [ -n "$y" ] && ratios+=("$(awk -v x="$x" -v y="$y" 'BEGIN { if (y > 0) print x / y }')")
  done
  local m
  m=$(median_of "${ratios[@]}")
  [ -n "$m" ] && awk -v v="$m" 'BEGIN { printf "%.2f", v }' || echo "—"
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

# The start: zorgul-find --version against cat --version, and the window's
# start to its map against an empty Qt dialog's, in rounds.
make_start_folders
for r in $(seq "$rounds"); do
  echo "timing the starts, round $r" >&2
  hf=(-n cat-version "cat --version")
  for b in "${builds[@]}"; do hf+=(-n "$b:find-version" "${folder[$b]}/tools/zorgul-find --version"); done
  hyperfine -N -i --style basic --warmup 3 --runs $((runs * 4)) --export-csv "$work/times.csv" "${hf[@]}" >&2
  read_round start "$r"
  starts=(empty-start:"$empty":start-sample)
  for b in "${builds[@]}"; do
    starts+=("$b:window-start:${folder[$b]}/app/zorgul:start-sample" "$b:window-start-1mib:${folder[$b]}/app/zorgul:start-1mib")
  done
  for entry in "${starts[@]}"; do
    place=${entry##*:}
    rest=${entry%:*}
    program=${rest##*:}
    key=${rest%:*}
    (cd "$data/$place" && DISPLAY=$display QT_QPA_PLATFORM=xcb \
      "$answer" --start --runs "$runs" -- "$program" 2>/dev/null) >"$work/answer"
    round[start,$key,$r]=$(awk '/^median/ { print $2 }' "$work/answer")
    round_sd[start,$key,$r]=$(grep -v median "$work/answer" | awk '{ s += $1; q += $1 * $1; k++ }
      END { m = s / k; v = q / k - m * m; printf "%.2f", (v > 0 ? sqrt(v) : 0) }')
  done
done
for key in cat-version empty-start; do settle start "$key"; done
for b in "${builds[@]}"; do for line in find-version window-start window-start-1mib; do settle start "$b:$line"; done; done

for n in "${sizes[@]}"; do
  make_table "$n"
  every=1
  [ "$n" -gt "$most_for_every_line" ] && every=0
  [ "$every" -eq 1 ] && make_sqlite "$n"
  dir=$data/$n
  table=$dir/phone.dbf

  # Warm: every command once per round, the lookups of both builds, after
  # the table was evicted from the page cache and read back once.
  vmtouch -qe "$table"
  cat "$table" >/dev/null
  [ "$every" -eq 1 ] && cat "$dir/phone.sqlite" >/dev/null
  cached[$n]=$(vmtouch "$table" | awk '/Resident Pages/ { print $NF }')
  # The threads that the lookup chooses for the table (DefaultScanThreads):
  # the square root of its megabytes, one below 4, at most the cores.
  threads=$(awk -v m=$(( $(stat -c %s "$table") >> 20 )) -v c="$(nproc)" \
    'BEGIN { t = m < 4 ? 1 : int(sqrt(m)); if (t > c) t = c; print t }')
  threads_of[$n]=$threads
  hf=(-n cat "cat $table" -n rg "rg -c -a '$none_rg' $table"
      -n threaded-floor "$threaded_floor $table $none_hex $threads")
  [ "$every" -eq 1 ] && hf+=(-n floor "$floor $table $none_hex")
  for b in "${builds[@]}"; do
    f=${folder[$b]}/tools/zorgul-find
    # The lines with ZORGUL_THREADS run through env, which costs a program
    # more: the default is held against them through env too (an empty
    # ZORGUL_THREADS is no setting).
    hf+=(-n "$b:find-none" "$f -C $dir --name $none"
         -n "$b:find-none-env" "env ZORGUL_THREADS= $f -C $dir --name $none"
         -n "$b:find-none-1" "env ZORGUL_THREADS=1 $f -C $dir --name $none"
         -n "$b:find-none-8" "env ZORGUL_THREADS=8 $f -C $dir --name $none"
         -n "$b:find-common" "$f -C $dir --name $common"
         -n "$b:find-common-all" "$f -C $dir --all --name $common"
         -n "$b:find-street-all" "$f -C $dir --all --street '$street'"
         -n "$b:find-common-sorted" "$f -C $dir --all --sort name --name $common"
         -n "$b:find-none-anywhere" "$f -C $dir --anywhere --name $none"
         -n "$b:find-phone-start" "$f -C $dir --phone-start 00")
  done
  if [ "$every" -eq 1 ]; then
    hf+=(-n sqlite-none "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$none%';\""
         -n sqlite-common "sqlite3 $dir/phone.sqlite \"SELECT count(*) FROM phone WHERE name LIKE '$common%';\"")
  fi
  for r in $(seq "$rounds"); do
    echo "timing $n records, warm, round $r" >&2
    hyperfine -N -i --style basic --warmup 1 --runs "$runs" --export-csv "$work/times.csv" "${hf[@]}" >&2
    read_round "$n" "$r"
  done
  for key in floor cat threaded-floor rg sqlite-none sqlite-common; do settle "$n" "$key"; done
  for b in "${builds[@]}"; do for line in "${lookups[@]}" find-none-env; do settle "$n" "$b:$line"; done; done

  if [ "$every" -eq 1 ]; then
    # Cold: the table evicted from the page cache before every run, in the
    # same rounds.
    hf=(-n cat-cold "cat $table")
    for b in "${builds[@]}"; do hf+=(-n "$b:find-none-cold" "${folder[$b]}/tools/zorgul-find -C $dir --name $none"); done
    for r in $(seq "$rounds"); do
      echo "timing $n records, cold, round $r" >&2
      hyperfine -N -i --style basic --runs "$runs" --prepare "vmtouch -qe $table" \
        --export-csv "$work/times.csv" "${hf[@]}" >&2
      read_round "$n" "$r"
    done
    settle "$n" cat-cold
    for b in "${builds[@]}"; do settle "$n" "$b:find-none-cold"; done
    cat "$table" >/dev/null

    # In one process each: the lookup's loop, the same with reads of 16
    # records (the control: the design's first reads, everything else as
    # now; the earlier build reads 16 records anyway) and the window's search
    # offscreen.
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
    # answer; the lookup's full scan is timed again right before it, since
    # the machine's speed of reading the page cache drifts between the
    # phases.
    for b in "${builds[@]}"; do
      echo "timing the window of $b on $n records" >&2
      hyperfine -N -i --style basic --warmup 2 --runs "$runs" --export-csv "$work/times.csv" \
        -n "$b:find-none-x" "${folder[$b]}/tools/zorgul-find -C $dir --name $none" >&2
      read_round "$n" x
      median[$n,$b:find-none-x]=$(awk -v v="${round[$n,$b:find-none-x,x]}" 'BEGIN { printf "%.2f", v }')
      sd[$n,$b:find-none-x]=${round_sd[$n,$b:find-none-x,x]}
      (cd "$dir" && DISPLAY=$display QT_QPA_PLATFORM=xcb \
        "$answer" --runs "$runs" -- "${folder[$b]}/app/zorgul" 2>/dev/null) >"$work/answer"
      median[$n,$b:window-x]=$(awk '/^median/ { print $2 }' "$work/answer")
      sd[$n,$b:window-x]=$(grep -v median "$work/answer" | awk '{ s += $1; q += $1 * $1; k++ }
        END { m = s / k; v = q / k - m * m; printf "%.2f", (v > 0 ? sqrt(v) : 0) }')
    done
  fi

  # Peak memory of one run of each command.
  mem[$n,cat]=$(peak cat "$table")
  mem[$n,threaded-floor]=$(peak "$threaded_floor" "$table" "$none_hex" "$threads")
  if [ "$every" -eq 1 ]; then
    mem[$n,floor]=$(peak "$floor" "$table" "$none_hex")
    mem[$n,sqlite-none]=$(peak sqlite3 "$dir/phone.sqlite" "SELECT count(*) FROM phone WHERE name LIKE '$none%';")
    mem[$n,sqlite-common]=$(peak sqlite3 "$dir/phone.sqlite" "SELECT count(*) FROM phone WHERE name LIKE '$common%';")
  fi
  for b in "${builds[@]}"; do
    f=${folder[$b]}/tools/zorgul-find
    mem[$n,$b:find-none]=$(peak "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-none-1]=$(peak env ZORGUL_THREADS=1 "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-none-8]=$(peak env ZORGUL_THREADS=8 "$f" -C "$dir" --name "$none")
    mem[$n,$b:find-common]=$(peak "$f" -C "$dir" --name "$common")
    mem[$n,$b:find-common-all]=$(peak "$f" -C "$dir" --all --name "$common")
    mem[$n,$b:find-street-all]=$(peak "$f" -C "$dir" --all --street "$street")
    mem[$n,$b:find-common-sorted]=$(peak "$f" -C "$dir" --all --sort name --name "$common")
    mem[$n,$b:find-none-anywhere]=$(peak "$f" -C "$dir" --anywhere --name "$none")
    mem[$n,$b:find-phone-start]=$(peak "$f" -C "$dir" --phone-start 00)
  done
done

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
# The key of line $2 for build $3 on size $1 in the rounds.
key_of() {
  if [ -n "${round[$1,$3:$2,1]:-}" ]; then echo "$3:$2"
  elif [ "$3" = now ]; then echo "$2"
  fi
}
# Line $2 of build $3 on size $1 held against line $4 (no build's, or the
# same build's): the median of the rounds' ratios where both were timed in
# rounds, else the ratio of the medians.
held() {
  local n=$1 line=$2 b=$3 against=$4
  local a r
  a=$(key_of "$n" "$line" "$b")
  r=$(key_of "$n" "$against" "$b")
  if [ -n "$a" ] && [ -n "$r" ]; then round_ratio "$n" "$a" "$r"
  else ratio "$(value "$n" "$line" "$b" median)" "$(value "$n" "$against" "$b" median)"
  fi
}
shown() { [ -n "$1" ] && echo "$1 ± $2" || echo "—"; }

# Prints the table of the lines $3... of size $1 (or "start"), held against
# line $2 in the column "now × $2".
print_table() {
  local n=$1 reference=$2
  shift 2
  local floored=0 header="| command |" rule="|---|"
  [ -n "${median[$n,floor]:-}" ] && floored=1
  [ -n "$baseline" ] && header+=" before |" && rule+="---:|"
  header+=" now |" && rule+="---:|"
  [ -n "$baseline" ] && header+=" now ÷ before |" && rule+="---:|"
  header+=" now × $reference |" && rule+="---:|"
  [ "$floored" -eq 1 ] && header+=" now × floor |" && rule+="---:|"
  [ -n "$baseline" ] && header+=" peak MiB before |" && rule+="---:|"
  header+=" peak MiB now |" && rule+="---:|"
  echo "$header"
  echo "$rule"
  local line
  for line in "$@"; do
    local now against=$reference
    now=$(value "$n" "$line" now median)
    case $line in *-cold) against=cat-cold ;; esac
    [ -n "$now" ] || [ -n "$(value "$n" "$line" before median)" ] || continue
    local row="| ${label[$line]} |"
    if [ -n "$baseline" ]; then
      local before
      before=$(value "$n" "$line" before median)
      row+=" $(shown "$before" "$(value "$n" "$line" before sd)") |"
    fi
    row+=" $(shown "$now" "$(value "$n" "$line" now sd)") |"
    [ -n "$baseline" ] && row+=" $(ratio "$now" "$before") |"
    row+=" $(held "$n" "$line" now "$against") |"
    [ "$floored" -eq 1 ] && row+=" $(held "$n" "$line" now floor) |"
    [ -n "$baseline" ] && row+=" $(mib "$(value "$n" "$line" before mem)") |"
    row+=" $(mib "$(value "$n" "$line" now mem)") |"
    echo "$row"
  done
}

echo
echo "The starts, medians in milliseconds ± σ, ratios the medians of the rounds' ratios; $(nproc) cores:"
echo
print_table start cat-version cat-version find-version
echo
print_table start empty-start empty-start window-start window-start-1mib
for n in "${sizes[@]}"; do
  echo
  echo "$n records, medians in milliseconds ± σ, ratios the medians of the rounds' ratios; the"
  echo "table evicted from the page cache (POSIX_FADV_DONTNEED) and read back once before the warm"
  echo "runs, ${cached[$n]:-?} of it then resident; $(nproc) cores:"
  echo
  print_table "$n" cat "${lines[@]}"
done

# The targets, on every size.
verdicts=()
check() {  # description, value, limit
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v != "" && v != "—" && v <= l) ? "met" : "MISSED" }')
  verdicts+=("$verdict")
  echo "- $1: $2 (target ≤ $3): $verdict"
}
echo
echo "Targets:"
check "the start: zorgul-find --version ÷ cat --version" "$(held start find-version now cat-version)" 1.3
check "the window's start to its map ÷ an empty Qt dialog's, the sample's street list" \
  "$(held start window-start now empty-start)" 1.1
check "the window's start to its map ÷ an empty Qt dialog's, a street list of 1 MiB" \
  "$(held start window-start-1mib now empty-start)" 1.2
for n in "${sizes[@]}"; do
  if [ "$n" -lt 1000000 ]; then
    # Both through env. The same path as one thread: a ratio within the
    # run's noise of 1.
    check "$n: full scan ÷ the same on one thread, warm" "$(held "$n" find-none-env now find-none-1)" 1.05
    continue
  fi
  cat_limit=0.2
  [ "$n" -lt 100000000 ] && cat_limit=0.3
  [ "$n" -lt 10000000 ] && cat_limit=0.8
  check "$n: full scan ÷ cat, warm" "$(held "$n" find-none now cat)" "$cat_limit"
  check "$n: full scan ÷ ripgrep, warm" "$(held "$n" find-none now rg)" 0.6
  check "$n: --all --sort name on the commonest surname ÷ unsorted" \
    "$(held "$n" find-common-sorted now find-common-all)" 1.2
  check "$n: the full scan for a text anywhere in its field ÷ the prefix scan" \
    "$(held "$n" find-none-anywhere now find-none)" 1.5
  check "$n: the full scan for a phone's start ÷ the prefix scan" "$(held "$n" find-phone-start now find-none)" 1.5
  if [ "$n" -le "$most_for_every_line" ]; then
    check "$n: full scan ÷ the 16-record floor" "$(held "$n" find-none now floor)" 0.3
    check "$n: full scan ÷ cat, cold" "$(held "$n" find-none-cold now cat-cold)" 1.1
    check "$n: --all on the commonest surname ÷ the floor's full scan" "$(held "$n" find-common-all now floor)" 0.6
    check "$n: window on Xvfb minus the lookup's full scan, ms" \
      "$(awk -v a="${median[$n,now:window-x]}" -v b="${median[$n,now:find-none-x]}" 'BEGIN { printf "%.2f", a - b }')" 50
    check "$n: window's search ÷ lookup's loop, both in process" \
      "$(ratio "${median[$n,now:WindowSearch]}" "${median[$n,now:LookupSearch]}")" 1.3
    check "$n: zorgul-find ÷ sqlite3 without an index (no match)" "$(held "$n" find-none now sqlite-none)" 1
  fi
  if [ "$n" -eq 10000000 ]; then
    check "$n: --all on the commonest street ÷ cat, warm" "$(held "$n" find-street-all now cat)" 1.5
  fi
  for line in "${lookups[@]}"; do
    check "$n: peak memory of \`zorgul-find\` ${line#find-}, MiB" "$(mib "${mem[$n,now:$line]}")" 12
  done
done
# Flat: from the smallest table of a million records or more to the largest,
# on as many threads. A thread takes its buffers (two blocks of 128 KiB) and
# its stack, so a line on the threads that the lookup chooses is held
# against the smallest table on as many threads as the largest: its memory
# grows with the threads, at most the cores, never with the records.
large=()
for n in "${sizes[@]}"; do [ "$n" -ge 1000000 ] && large+=("$n"); done
if [ "${#large[@]}" -gt 1 ]; then
  last=${large[-1]}
  same=$last
  for n in "${large[@]}"; do
    if [ "${threads_of[$n]}" -eq "${threads_of[$last]}" ]; then
      same=$n
      break
    fi
  done
  for line in "${lookups[@]}"; do
    first=${large[0]}
    case $line in find-none-1 | find-none-8) ;; *) [ "$same" != "$last" ] && first=$same ;; esac
    growth=$(( ${mem[$last,now:$line]} - ${mem[$first,now:$line]} ))
    check "peak memory of \`zorgul-find\` ${line#find-}, $last minus $first records, KiB" "${growth#-}" 1024
  done
fi
case " ${verdicts[*]} " in *" MISSED "*) exit 1 ;; esac
exit 0
