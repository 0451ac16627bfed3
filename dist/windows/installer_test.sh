#!/usr/bin/env bash
# The installer as an administrator deploys it, in a Wine prefix of its own:
# a silent install with DATADIR, the files under Program Files, the
# Start-menu shortcut «Зоргуль» (to the launcher) and its working folder,
# the lookup without -C in DATADIR, the window started there through the
# launcher (its window comes up on the directory), the uninstaller's entry;
# then a silent uninstall that leaves nothing of the program and keeps the
# directory's files; and once more without DATADIR, for the default folder
# and the first start that asks for a folder and remembers it.
#   installer_test.sh zorgul-V-x64.msi zorgul-sample.exe VERSION
# Needs an X server for the window: its own Xvfb, else DISPLAY.
set -euo pipefail
msi="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
sample="$2"
here="$(cd "$(dirname "$0")" && pwd)"
runner="$here/../../scripts/wine-run.sh"
export LC_ALL=C.UTF-8

scratch="$(mktemp -d)"
export ZORGUL_WINE_BUILD="$scratch"
prefix="$scratch/wine-prefix"
program=""
# An X server of the test's own where Xvfb is installed: the first start
# types into the launcher's box and the folder picker, and keys typed on a
# display that other tests' windows share would reach theirs.
source "$here/../../scripts/xvfb.sh"
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
if command -v Xvfb >/dev/null; then start_xvfb 160; fi
fail() { echo "installer_test: $*" >&2; exit 1; }
run() { "$runner" "$@" </dev/null; }
# The programs that the uninstaller lists, in UTF-8: it writes in the
# console's code page, 866 under the Russian locale that the runner sets.
installed_programs() { run uninstaller --list | tr -d '\0' | iconv -f CP866 -t UTF-8; }

# What a shortcut (.lnk) points to and where it starts: "TARGET|WORKDIR".
lnk_fields() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 0x01:  # a list of item ids
    at += 2 + struct.unpack_from("<H", data, at)[0]
target = ""
if flags & 0x02:  # the link's information, with the target's local path
    size, header = struct.unpack_from("<II", data, at)
    local = struct.unpack_from("<I", data, at + 16)[0]
    end = data.index(b"\0", at + local)
    target = data[at + local:end].decode("cp1251", "replace")
    if header >= 0x24:
        wide = struct.unpack_from("<I", data, at + 28)[0]
        raw = data[at + wide:]
        target = raw[:raw.index(b"\0\0") + 1].decode("utf-16-le", "replace").rstrip("\0")
    at += size
texts = {}
unicode = bool(flags & 0x80)
for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "args"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if unicode else 1
        raw = data[at + 2:at + 2 + count * width]
        texts[name] = raw.decode("utf-16-le" if unicode else "cp1251")
        at += 2 + count * width
print((target + "|" + texts.get("workdir", "")).replace("\0", ""))
PY
}

shortcut() { find "$prefix/drive_c" -name 'Зоргуль.lnk' 2>/dev/null | head -1; }
installed="$prefix/drive_c/Program Files/Зоргуль"

# The directory's folder, with a sample directory in it, before the install.
run wineboot --init >/dev/null 2>&1 || true
data="$prefix/drive_c/Справочник"
mkdir -p "$data"
run "$sample" --records 2000 'C:\Справочник' >/dev/null || fail "the sample maker failed"
[ -s "$data/phone.dbf" ] || fail "no sample directory in $data"

run msiexec /i "$msi" /qn 'DATADIR=C:\Справочник' || fail "the silent install failed"
for file in zorgul.exe zorgul-launch.exe zorgul-find.exe zorgul-sample.exe LICENSE.txt ПРОЧТИ.txt locale/ru/LC_MESSAGES/zorgul.mo; do
  [ -f "$installed/$file" ] || fail "the install has no $file in Program Files\\Зоргуль"
done
# The installed tools read the installed catalogue: Russian under the
# Russian system that the runner sets.
help="$(run "$installed/zorgul-find.exe" --help)" || true
case "$help" in *'Использование:'*) ;; *) fail "the installed zorgul-find.exe does not speak Russian: $help" ;; esac
link="$(shortcut)"
[ -n "$link" ] || fail "no Start-menu shortcut «Зоргуль»"
fields="$(lnk_fields "$link")"
target="${fields%%|*}"
workdir="${fields#*|}"
case "$target" in *'Program Files\Зоргуль\zorgul-launch.exe') ;; *) fail "the shortcut points to «$target»" ;; esac
[ "${workdir%\\}" = 'C:\Справочник' ] || fail "the shortcut starts in «$workdir», not in DATADIR"
installed_programs | grep -q 'Зоргуль' || fail "no uninstaller entry «Зоргуль»"
# The lookup without -C searches DATADIR, the folder that the installer
# keeps in the registry, whatever folder it is started in.
rows="$(cd "$prefix/drive_c" && env -u ZORGUL_DIRECTORY "$runner" "$installed/zorgul-find.exe" --limit 3 </dev/null)" ||
  fail "the installed zorgul-find.exe without -C failed: $rows"
[ "$(printf '%s\n' "$rows" | grep -c .)" = 3 ] || fail "zorgul-find.exe without -C did not search DATADIR: $rows"

# The program started as the shortcut starts it: in its working folder.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
  (cd "$data" && exec env -u ZORGUL_DIRECTORY "$runner" "$installed/zorgul-launch.exe" </dev/null 2>"$scratch/start.err") &
  program=$!
  window=""
  for _ in $(seq 200); do
    window="$(xdotool search --onlyvisible --name '^Зоргуль$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the installed program showed no window in its working folder"
  if xdotool search --onlyvisible --name 'Фатальная ошибка' >/dev/null 2>&1; then
    fail "the installed program could not open the directory in its working folder"
  fi
  # The launcher's box has the window's name; it would say why on standard
  # error first.
  if grep -q 'zorgul-launch:' "$scratch/start.err"; then
    fail "the launcher did not start the window in DATADIR: $(cat "$scratch/start.err")"
  fi
  xdotool key --window "$window" Escape || true
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
else
  echo "installer_test: no display or xdotool: the start through the shortcut is skipped"
fi

run msiexec /x "$msi" /qn || fail "the silent uninstall failed"
[ ! -e "$installed" ] || fail "Program Files\\Зоргуль is left: $(ls "$installed")"
[ -z "$(shortcut)" ] || fail "the shortcut is left"
if installed_programs | grep -q 'Зоргуль'; then fail "the uninstaller entry is left"; fi
if run reg query 'HKLM\Software\Zorgul' >/dev/null 2>&1; then fail "the registry key is left"; fi
[ -s "$data/phone.dbf" ] || fail "the uninstall took the directory's files"

# Without DATADIR: the folder Зоргуль in ProgramData, made by the install
# and taken away again while it is empty.
run msiexec /i "$msi" /qn || fail "the silent install without DATADIR failed"
fields="$(lnk_fields "$(shortcut)")"
workdir="${fields#*|}"
[ "${workdir%\\}" = 'C:\ProgramData\Зоргуль' ] || fail "the default folder is «$workdir»"
public="$prefix/drive_c/ProgramData/Зоргуль"
[ -d "$public" ] || fail "the default folder was not made"

# The first start from the menu in the empty default folder: the launcher's
# box names the folder and the reason; «Выбрать папку…» on a folder with a
# directory opens the window there, and the folder is remembered, so that
# the next start goes straight to the window and the lookup without -C
# searches it too.
if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
  chosen="$prefix/drive_c/Chosen"
  mkdir -p "$chosen"
  run "$sample" --records 500 'C:\Chosen' >/dev/null || fail "the sample maker failed for C:\Chosen"
  launcher="$installed/zorgul-launch.exe"
  # The first window shown whose name is $1, while the launcher runs (a
  # minute at most: a loaded machine has once taken more than 20 s).
  await_window() {
    local found=""
    for _ in $(seq 600); do
      found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
      [ -n "$found" ] && break
      kill -0 "$program" 2>/dev/null || break
      sleep 0.1
    done
    printf '%s' "$found"
  }
  # Waits for the launcher to end; its status.
  await_launcher() {
    for _ in $(seq 200); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    local status=0
    wait "$program" || status=$?
    program=""
    return "$status"
  }
  # Starts the launcher as the shortcut does, with its standard error in $1,
  # and waits for its first window (named $2), in $shown. The shipped
  # programs leave no start mark, so a start that Wine dropped (it ends one
  # now and then before it has run any of it) is told only by an end
  # without a window: such a start is made again, at most twice.
  start_launcher() {
    shown=""
    for _ in 1 2 3; do
      (cd "$public" && exec env -u ZORGUL_DIRECTORY "$runner" "$launcher" </dev/null 2>"$1") &
      program=$!
      shown="$(await_window "$2")"
      [ -n "$shown" ] && return 0
      kill -0 "$program" 2>/dev/null && return 1
      wait "$program" || true
      program=""
    done
    return 1
  }
  # Focuses the box $shown through a click on its title bar.
  focus_box() {
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$shown")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
    sleep 0.3
  }
  # «Выход» (the next button after «Выбрать папку…») ends with status 1
  # and remembers nothing.
  start_launcher "$scratch/quit.err" '^Зоргуль$' || fail "the first start showed no box: $(cat "$scratch/quit.err")"
  focus_box
  xdotool key Tab Return
  status=0
  await_launcher || status=$?
  [ "$status" = 1 ] || fail "«Выход» ended the launcher with $status, not 1"
  if find "$prefix/drive_c/users" -path '*AppData/Roaming/Зоргуль/directory' | grep -q .; then
    fail "«Выход» remembered a folder"
  fi

  start_launcher "$scratch/first.err" '^Зоргуль$' || fail "the first start showed no box: $(cat "$scratch/first.err")"
  grep -q 'C:\\ProgramData\\Зоргуль' "$scratch/first.err" || fail "the box does not name the folder: $(cat "$scratch/first.err")"
  grep -q 'В папке справочника нет файлов phone.dbf и streets.bin' "$scratch/first.err" ||
    fail "the box does not say why: $(cat "$scratch/first.err")"
  # «Выбрать папку…» is the box's default button.
  focus_box
  xdotool key Return
  picker="$(await_window '^Папка справочника$')"
  [ -n "$picker" ] || fail "«Выбрать папку…» showed no folder picker"
  # The picker's name field has the focus: the folder's path and Enter.
  sleep 1
  xdotool type --delay 100 'C:\Chosen'
  sleep 0.3
  xdotool key Return
  window="$(await_window '^Зоргуль$')"
  [ -n "$window" ] || fail "the folder chosen opened no window"
  sleep 1
  xdotool search --onlyvisible --name '^Зоргуль$' >/dev/null || fail "no window after the choice"
  config="$(find "$prefix/drive_c/users" -path '*AppData/Roaming/Зоргуль/directory' | head -1)"
  [ -n "$config" ] || fail "the folder chosen was not remembered in AppData"
  [ "$(tr -d '\r' < "$config")" = 'C:\Chosen' ] || fail "the remembered folder is «$(cat "$config")»"
  window="$(xdotool search --onlyvisible --name '^Зоргуль$' | head -1)"
  xdotool key --window "$window" Escape || true
  await_launcher || fail "the launcher ended with $? after the window"

  start_launcher "$scratch/next.err" '^Зоргуль$' || fail "the next start showed no window: $(cat "$scratch/next.err")"
  window="$shown"
  sleep 1
  if grep -q 'zorgul-launch:' "$scratch/next.err"; then
    fail "the next start did not go straight to the window: $(cat "$scratch/next.err")"
  fi
  xdotool key --window "$window" Escape || true
  await_launcher || fail "the launcher ended with $? after the second window"

  rows="$(cd "$prefix/drive_c" && env -u ZORGUL_DIRECTORY "$runner" "$installed/zorgul-find.exe" --limit 3 </dev/null)" ||
    fail "zorgul-find.exe without -C failed after the choice: $rows"
  [ "$(printf '%s\n' "$rows" | grep -c .)" = 3 ] || fail "zorgul-find.exe does not search the folder chosen: $rows"
else
  echo "installer_test: no display or xdotool: the first start is skipped"
fi
run msiexec /x "$msi" /qn || fail "the second uninstall failed"
[ ! -e "$public" ] || fail "the empty default folder is left"
echo "installer_test: installed, started and uninstalled cleanly"
