#!/usr/bin/env bash
# The menu entry's launcher, run in a scratch folder beside a stand-in for
# zorgul that notes the folder it was started in: which folder it chooses
# (the environment, the settings file, the current folder), and the box and
# the message when that folder lacks the directory's files.
#
# Usage: LauncherTest.sh LAUNCHER
# The checks are single-quoted on purpose: check evaluates them.
# shellcheck disable=SC2016,SC2088
set -uo pipefail

launcher=$(readlink -f "$1")
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0
cases=0

# The launcher and the stand-in, side by side as they are installed.
mkdir -p "$t/bin" "$t/tools" "$t/home" "$t/config/zorgul"
cp "$launcher" "$t/bin/zorgul-launch"
chmod +x "$t/bin/zorgul-launch"
cat >"$t/bin/zorgul" <<'EOF'
#!/bin/sh
pwd >"$STARTED"
exit 7
EOF
# A box tool that notes which tool it is and the text it was given.
cat >"$t/box" <<'EOF'
#!/bin/sh
{ printf '%s\n' "${0##*/}"; for a in "$@"; do printf '%s\n' "$a"; done; } >"$BOX"
EOF
chmod +x "$t/bin/zorgul" "$t/box"
# Only the commands the launcher needs, so that no box tool of this machine
# is found.
for command in readlink sed; do ln -s "$(command -v "$command")" "$t/tools/$command"; done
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
directory "$t/half" phone.dbf
directory "$t/empty"
directory "$t/space dir" phone.dbf streets.bin

# run NAME BOXTOOLS CWD [NAME=VALUE]... : runs the launcher from CWD with a
# clean environment, the box tools named (zenity, kdialog, xmessage; "-" for
# none) on its PATH, and the settings given. Leaves status, started (the
# stand-in's folder, empty when it did not run), box and err.
run() {
  local name=$1 tools=$2 cwd=$3
  shift 3
  rm -rf "$t/boxbin" "$t/started" "$t/box.log"
  mkdir -p "$t/boxbin"
  if [ "$tools" != - ]; then
    for tool in $tools; do ln -s "$t/box" "$t/boxbin/$tool"; done
  fi
  (cd "$cwd" && env -i HOME="$t/home" PATH="$t/boxbin:$t/tools" STARTED="$t/started" \
    BOX="$t/box.log" "$@" "${LAUNCH:-$t/bin/zorgul-launch}") >"$t/out" 2>"$t/err"
  status=$?
  started=$(cat "$t/started" 2>/dev/null)
  box=$(cat "$t/box.log" 2>/dev/null)
  err=$(cat "$t/err")
  current=$name
}

check() {
  cases=$((cases + 1))
  if ! eval "$1"; then
    failures=$((failures + 1))
    echo "FAILED [$current]: $1"
    echo "  status=$status started='$started'"
    echo "  box: $box"
    echo "  stderr: $err"
  fi
}

# Starts zorgul in the folder chosen, with zorgul's exit status.
starts_in() {
  check "[ \"\$status\" = 7 ] && [ \"\$started\" = \"$1\" ] && [ -z \"\$box\" ] && [ -z \"\$err\" ]"
}

printf '~/dir\r\n' >"$t/config/zorgul/directory"
run "environment first" zenity "$t/cur" ZORGUL_DIRECTORY="$t/env" XDG_CONFIG_HOME="$t/config"
starts_in "$t/env"
run "settings file, ~ and a CR" zenity "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/home/dir"
run "empty environment value" zenity "$t/cur" ZORGUL_DIRECTORY= XDG_CONFIG_HOME="$t/config"
starts_in "$t/home/dir"
mkdir -p "$t/home/.config/zorgul"
printf 'dir' >"$t/home/.config/zorgul/directory"
run "default settings folder, relative to home, no line end" zenity "$t/cur"
starts_in "$t/home/dir"
run "relative XDG_CONFIG_HOME is ignored" zenity "$t/cur" XDG_CONFIG_HOME=config
starts_in "$t/home/dir"
printf '%s\nsecond line\n' "$t/abs" >"$t/config/zorgul/directory"
run "absolute path, first line only" zenity "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/abs"
printf '%s\n' "$t/space dir" >"$t/config/zorgul/directory"
run "a folder name with a space" zenity "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/space dir"
printf '\n%s\n' "$t/abs" >"$t/config/zorgul/directory"
run "empty first line: current folder" zenity "$t/cur" XDG_CONFIG_HOME="$t/config"
starts_in "$t/cur"
run "nothing named: current folder" zenity "$t/cur" XDG_CONFIG_HOME="$t/nowhere"
starts_in "$t/cur"
LAUNCH="$t/tools/linked-launch" run "started through a link" - "$t/cur" ZORGUL_DIRECTORY="$t/env"
starts_in "$t/env"

# A folder that lacks files: zorgul is not started, the box and standard
# error name the folder and what it lacks.
run "one file missing" zenity "$t/cur" ZORGUL_DIRECTORY="$t/half" DISPLAY=:9
check '[ "$status" = 1 ] && [ -z "$started" ]'
check '[ "$(head -n 1 <<<"$box")" = zenity ]'
check '[[ $box == *"--error"* && $box == *"--no-markup"* ]]'
check '[[ $box == *"нет файла streets.bin"* && $box == *"$t/half"* && $box == *"ZORGUL_DIRECTORY"* ]]'
check '[[ $box != *"phone.dbf и"* ]]'
check '[ "$err" = "zorgul-launch: $t/half: has no streets.bin (the folder named by ZORGUL_DIRECTORY)" ]'

printf '%s\n' "$t/empty" >"$t/config/zorgul/directory"
run "both files missing, kdialog" "kdialog xmessage" "$t/cur" XDG_CONFIG_HOME="$t/config" DISPLAY=:9
check '[ "$status" = 1 ] && [ -z "$started" ] && [ "$(head -n 1 <<<"$box")" = kdialog ]'
check '[[ $box == *"нет файлов phone.dbf и streets.bin"* && $box == *"$t/empty"* ]]'
check '[[ $box == *"Эту папку назвал файл $t/config/zorgul/directory."* ]]'
check '[[ $err == *"$t/empty: has neither phone.dbf nor streets.bin (the folder named in $t/config/zorgul/directory)" ]]'

run "current folder lacks files, xmessage" xmessage "$t/empty" XDG_CONFIG_HOME="$t/nowhere" DISPLAY=:9
check '[ "$status" = 1 ] && [ -z "$started" ] && [ "$(head -n 1 <<<"$box")" = xmessage ]'
check '[[ $box == *"has neither phone.dbf nor streets.bin (the folder current;"* && $box == *"  $t/empty"* ]]'
check '[[ $box != *"Это текущая папка"* ]]'

run "a folder that does not exist" zenity "$t/cur" ZORGUL_DIRECTORY="$t/missing" WAYLAND_DISPLAY=wayland-0
check '[ "$status" = 1 ] && [ -z "$started" ] && [ "$(head -n 1 <<<"$box")" = zenity ]'
check '[[ $box == *"не открыть"* && $box == *"$t/missing"* ]]'
check '[[ $err == "zorgul-launch: $t/missing: cannot be entered"* ]]'

run "xmessage needs X, not Wayland" xmessage "$t/cur" ZORGUL_DIRECTORY="$t/half" WAYLAND_DISPLAY=wayland-0
check '[ "$status" = 1 ] && [ -z "$box" ] && [[ $err == *"has no streets.bin"* ]]'
run "no display: standard error only" "zenity kdialog xmessage" "$t/cur" ZORGUL_DIRECTORY="$t/half"
check '[ "$status" = 1 ] && [ -z "$box" ] && [[ $err == *"has no streets.bin"* ]]'
run "no box tool: standard error only" - "$t/cur" ZORGUL_DIRECTORY="$t/half" DISPLAY=:9
check '[ "$status" = 1 ] && [ -z "$box" ] && [[ $err == *"has no streets.bin"* ]]'

echo "launcher: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
