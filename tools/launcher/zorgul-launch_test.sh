#!/usr/bin/env bash
# The menu entry's launcher, run in a scratch folder beside a stand-in for
# zorgul that notes the folder it was started in: which folder it chooses
# (the environment, the configuration file, the current folder), what it
# makes of a configuration file that cannot be used, and what it says on
# standard error when the folder lacks the directory's files. The box itself
# is tested through its widgets (launcher/LaunchBox_test.cpp); here, with
# no display, one that cannot be reached, and a first start on Xvfb. The
# runs are in a Russian locale (made by localedef for the test), with the
# message catalogue beside the launcher as it is installed, and read the
# Russian words; a few under the C locale read the English ones.
#
# Usage: zorgul-launch_test.sh LAUNCHER CATALOGUE_FOLDER
# (CATALOGUE_FOLDER: the build's share/locale, which holds LANGUAGE/LC_MESSAGES/zorgul.mo)
# The checks are single-quoted on purpose: check evaluates them.
# shellcheck disable=SC2016,SC2088
set -uo pipefail

launcher=$(readlink -f "$1")
catalogues=$(readlink -f "$2")
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0
cases=0

# The launcher and the stand-in, side by side as they are installed, and the
# catalogues where the launcher looks for them (../share/locale).
mkdir -p "$t/bin" "$t/tools" "$t/home" "$t/config/zorgul" "$t/share" "$t/locale"
cp "$launcher" "$t/bin/zorgul-launch"
cp -r "$catalogues" "$t/share/locale"
# The Russian locale, in a folder of the test's own (LOCPATH): nothing is
# installed on the machine.
if ! localedef -i ru_RU -f UTF-8 "$t/locale/ru_RU.UTF-8" >"$t/localedef" 2>&1; then
  echo "localedef ru_RU.UTF-8 failed (the locales package: bash scripts/install-deps.sh):"
  cat "$t/localedef"
  exit 1
fi
russian=(LOCPATH="$t/locale" LC_ALL=ru_RU.UTF-8)
cat >"$t/bin/zorgul" <<'STANDIN'
#!/bin/sh
pwd >"$STARTED"
exit 7
STANDIN
chmod +x "$t/bin/zorgul"
ln -s "$t/bin/zorgul-launch" "$t/tools/linked-launch"

# A directory folder with the files given.
directory() {
  local dir=$1
  shift
  mkdir -p "$dir"
  for name in "$@"; do : >"$dir/$name"; done
}
directory "$t/env" phone.dbf streets.bin
directory "$t/home/dir" phone.dbf streets.bin
directory "$t/abs" phone.dbf streets.bin
directory "$t/cur" phone.dbf streets.bin
directory "$t/cur/rel" phone.dbf streets.bin
directory "$t/cdpath/elsewhere" phone.dbf streets.bin
directory "$t/dash/-" phone.dbf streets.bin
directory "$t/half" phone.dbf
directory "$t/empty"
directory "$t/space dir" phone.dbf streets.bin
config=$t/config/zorgul/directory

# run NAME CWD [NAME=VALUE]... : runs the launcher from CWD with a clean
# environment (no display, the Russian locale) and the settings given (which
# may set another LC_ALL). Leaves status, started (the stand-in's folder,
# empty when it did not run) and err.
run() {
  local name=$1 cwd=$2
  shift 2
  rm -f "$t/started"
  (cd "$cwd" && env -i HOME="$t/home" PATH=/usr/bin:/bin STARTED="$t/started" "${russian[@]}" "$@" \
    timeout 20 "${LAUNCH:-$t/bin/zorgul-launch}") >"$t/out" 2>"$t/err"
  status=$?
  started=$(cat "$t/started" 2>/dev/null)
  err=$(cat "$t/err")
  current=$name
}

check() {
  cases=$((cases + 1))
  if ! eval "$1"; then
    failures=$((failures + 1))
    echo "FAILED [$current]: $1"
    echo "  status=$status started='$started'"
    echo "  stderr: $err"
  fi
}

# Starts zorgul in the folder chosen, with zorgul's exit status.
starts_in() {
  check "[ \"\$status\" = 7 ] && [ \"\$started\" = \"$1\" ] && [ -z \"\$err\" ]"
}
# Starts nothing, says so on standard error with the words given, ends with 1.
refuses() {
  check '[ "$status" = 1 ] && [ -z "$started" ]'
  local words
  for words in "$@"; do
    check "[[ \$err == *\"$words\"* ]]"
  done
}

printf '~/dir\r\n' >"$config"
run "environment first" "$t/cur" ZORGUL_DIRECTORY="$t/env" XDG_CONFIG_HOME="$t/config"
starts_in "$t/env"
run "configuration file, ~ and a CR" "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/home/dir"
run "empty environment value" "$t/cur" ZORGUL_DIRECTORY= XDG_CONFIG_HOME="$t/config"
starts_in "$t/home/dir"
mkdir -p "$t/home/.config/zorgul"
printf 'dir' >"$t/home/.config/zorgul/directory"
run "default configuration folder, relative to home, no line end" "$t/cur"
starts_in "$t/home/dir"
run "relative XDG_CONFIG_HOME is ignored" "$t/cur" XDG_CONFIG_HOME=config
starts_in "$t/home/dir"
printf '%s\nsecond line\n' "$t/abs" >"$config"
run "absolute path, first line only" "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/abs"
printf '\xEF\xBB\xBF%s \t \r\n' "$t/abs" >"$config"
run "a byte-order mark and trailing blanks are dropped" "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/abs"
printf '%s\n' "$t/space dir" >"$config"
run "a folder name with a space" "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/space dir"
printf '\n%s\n' "$t/abs" >"$config"
run "empty first line: current folder" "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/cur"
run "nothing named: current folder" "$t/cur" XDG_CONFIG_HOME="$t/nowhere"
starts_in "$t/cur"
LAUNCH="$t/tools/linked-launch" run "started through a link" "$t/cur" ZORGUL_DIRECTORY="$t/env"
starts_in "$t/env"

# A relative ZORGUL_DIRECTORY is taken from the current folder only: CDPATH
# does not lead elsewhere, and "-" is a folder of that name, not OLDPWD.
run "relative ZORGUL_DIRECTORY from the current folder" "$t/cur" ZORGUL_DIRECTORY=rel \
  CDPATH="$t/cdpath"
starts_in "$t/cur/rel"
run "CDPATH has no meaning" "$t/cur" ZORGUL_DIRECTORY=elsewhere CDPATH="$t/cdpath"
refuses "Папки справочника нет:"$'\n'"elsewhere"
run "- is a folder's name" "$t/dash" ZORGUL_DIRECTORY=- OLDPWD="$t/env"
starts_in "$t/dash/-"
run "- is not the previous folder" "$t/cur" ZORGUL_DIRECTORY=- OLDPWD="$t/env"
refuses "Папки справочника нет:"$'\n'"-"

# A folder that lacks files: zorgul is not started, standard error names
# the folder, what it lacks and where the folder came from.
run "one file missing" "$t/cur" ZORGUL_DIRECTORY="$t/half"
refuses "В папке справочника нет файла streets.bin:"$'\n'"$t/half" \
  "Эту папку назвала переменная окружения ZORGUL_DIRECTORY." \
  "или первая строка файла $t/home/.config/zorgul/directory."
check '[[ $err == "zorgul-launch: "* && $err != *"phone.dbf и"* ]]'

printf '%s\n' "$t/empty" >"$config"
run "both files missing" "$t/cur" XDG_CONFIG_HOME="$t/config"
refuses "В папке справочника нет файлов phone.dbf и streets.bin:"$'\n'"$t/empty" \
  "Эту папку назвал файл настройки $config."

run "current folder lacks files" "$t/empty" XDG_CONFIG_HOME="$t/nowhere"
refuses "нет файлов phone.dbf и streets.bin:"$'\n'"$t/empty" "Это текущая папка"

# Under the C locale, and in a locale of a language without a catalogue,
# the same words are English, the source, whole.
nl=$'\n'
english="zorgul-launch: The directory's folder has no file streets.bin:$nl$t/half$nl$nl"
english+="This folder was named by the environment variable ZORGUL_DIRECTORY.$nl$nl"
english+="The directory's folder is set by the environment variable ZORGUL_DIRECTORY or by the first"
english+=" line of the file $t/home/.config/zorgul/directory."
for plain in C C.UTF-8; do
  run "one file missing, $plain locale" "$t/cur" ZORGUL_DIRECTORY="$t/half" LC_ALL=$plain
  check '[ "$status" = 1 ] && [ -z "$started" ] && [ "$err" = "$english" ]'
done
run "no folder, C locale" "$t/empty" XDG_CONFIG_HOME="$t/nowhere" ZORGUL_DIRECTORY="$t/missing" LC_ALL=C
refuses "The directory's folder does not exist:"$'\n'"$t/missing"

run "a folder that does not exist" "$t/cur" ZORGUL_DIRECTORY="$t/missing"
refuses "Папки справочника нет:"$'\n'"$t/missing"

# A configuration file that cannot be used is named with its reason, never
# taken for one that names no folder (which would start in the current
# folder, here a whole directory).
rm -f "$config"
mkdir "$config"
# The system's reason in the parentheses is in the locale's language too,
# where the C library has a translation; under C it is English.
run "a folder in the configuration file's place" "$t/cur" XDG_CONFIG_HOME="$t/config"
refuses "Файл настройки не прочесть (" "):"$'\n'"$config"$'\n\n'"В его первой строке записана папка справочника."
run "a folder in the configuration file's place, C locale" "$t/cur" XDG_CONFIG_HOME="$t/config" LC_ALL=C
refuses "zorgul-launch: The configuration file cannot be read (Is a directory):"$'\n'"$config"$'\n\n'"Its first line names the directory's folder."
rmdir "$config"
ln -s "$config" "$config"
run "a configuration file that is a loop of links" "$t/cur" XDG_CONFIG_HOME="$t/config" LC_ALL=C
refuses "The configuration file cannot be read (Too many levels of symbolic links):"$'\n'"$config"
rm "$config"
mkfifo "$config"
run "a FIFO is not read (the launcher would wait)" "$t/cur" XDG_CONFIG_HOME="$t/config"
refuses "Файл настройки не прочесть: это не обычный файл:"$'\n'"$config"
rm "$config"
head -c 10000000 /dev/zero | tr '\0' a >"$config"
run "a 10 MB line" "$t/cur" XDG_CONFIG_HOME="$t/config"
refuses "Первая строка файла настройки длиннее 4096 байт, это не имя папки:"$'\n'"$config"
check '[ "${#err}" -lt 2000 ]'
printf '/a\0b\n' >"$config"
run "a NUL byte" "$t/cur" XDG_CONFIG_HOME="$t/config"
refuses "нулевой байт"

# A display that is named but cannot be reached: standard error as without
# one, and the same status, not the toolkit's abort.
run "a display that cannot be reached" "$t/cur" ZORGUL_DIRECTORY="$t/half" DISPLAY=:97 \
  XDG_RUNTIME_DIR="$t"
refuses "В папке справочника нет файла streets.bin:"

# zorgul missing beside the launcher: said, with status 1.
mv "$t/bin/zorgul" "$t/bin/zorgul.away"
run "no zorgul beside the launcher" "$t/cur" ZORGUL_DIRECTORY="$t/env"
refuses "Зоргуль не запустить (" "):"$'\n'"$t/bin/zorgul"
run "no zorgul beside the launcher, C locale" "$t/cur" ZORGUL_DIRECTORY="$t/env" LC_ALL=C
refuses "Зоргуль cannot be started (No such file or directory):"$'\n'"$t/bin/zorgul"
mv "$t/bin/zorgul.away" "$t/bin/zorgul"

# The first start from the menu on a display (Xvfb): the box opens, Enter
# presses «Выбрать папку…», the folder typed into the folder dialog is
# written to the configuration file and zorgul starts in it; the next start
# goes straight to zorgul. Escape is «Выход». Each step waits for the window
# it needs (xdotool --sync), never for a time.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  mkdir -p "$t/xhome" "$t/run"
  chmod 700 "$t/run"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$t/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$t"' EXIT
  for _ in $(seq 400); do [ -s "$t/display" ] && break; sleep 0.05; done
  display=:$(cat "$t/display")
  # on_display NAME CWD [NAME=VALUE]... : the launcher in the background on
  # the display, its status in $t/xstatus once it ends.
  on_display() {
    local cwd=$2
    current=$1
    shift 2
    rm -f "$t/started" "$t/xstatus"
    (cd "$cwd" && env -i HOME="$t/xhome" PATH=/usr/bin:/bin STARTED="$t/started" "${russian[@]}" \
      DISPLAY="$display" XDG_RUNTIME_DIR="$t/run" "$@" timeout 60 "$t/bin/zorgul-launch" >"$t/out" 2>"$t/err"; echo $? >"$t/xstatus") &
    launched=$!
  }
  # window [SHOWN] : waits until a window of the launcher other than SHOWN is
  # visible, and prints it (the titles are not searched: xdotool does not
  # always match a Cyrillic one).
  window() {
    local w
    for _ in $(seq 400); do
      w=$(DISPLAY=$display xdotool search --onlyvisible --class zorgul-launch 2>/dev/null |
        grep -vx "${1:-none}" | head -n 1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.05
    done
    return 1
  }
  press() { DISPLAY=$display LC_ALL=C.UTF-8 xdotool "$@"; }
  ended() {
    wait "$launched"
    status=$(cat "$t/xstatus" 2>/dev/null)
    started=$(cat "$t/started" 2>/dev/null)
    err=$(cat "$t/err")
  }

  on_display "first start: a folder chosen in the box" "$t/empty"
  box=$(window) && press key Return
  window "$box" >/dev/null && press type --delay 10 "$t/abs" && press key Return
  ended
  check '[ "$status" = 7 ] && [ "$started" = "$t/abs" ]'
  check '[ "$(cat "$t/xhome/.config/zorgul/directory")" = "$t/abs" ]'
  check '[ -z "$(ls -A "$t/xhome/.config/zorgul" | grep -vx directory)" ]'
  run "the next start goes straight to zorgul" "$t/empty" HOME="$t/xhome"
  starts_in "$t/abs"

  on_display "«Выход» starts nothing" "$t/cur" ZORGUL_DIRECTORY="$t/half"
  window >/dev/null && press key Escape
  ended
  check '[ "$status" = 1 ] && [ -z "$started" ] && [[ $err == *"нет файла streets.bin"* ]]'
  check '[ "$(cat "$t/xhome/.config/zorgul/directory")" = "$t/abs" ]'
else
  echo "Xvfb or xdotool is not installed (bash scripts/install-deps.sh)"
  failures=$((failures + 1))
fi

echo "launcher: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
