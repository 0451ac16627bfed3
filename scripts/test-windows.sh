#!/usr/bin/env bash
# Tests the Windows build under Wine: every unit and window test of the cross
# build (ctest; the installer's test among them), then one scripted run of
# zorgul.exe as the portable zip gives it, unpacked into a scratch folder with
# a sample directory made by the zip's zorgul-sample.exe, through the X
# server as a person works it: type a Cyrillic surname, Enter, save, and
# compare the saved file with what the zorgul-find of both builds prints for
# the same query; copy rows; start it again in its folder, beside the window
# of another folder, and see it come to the front. An X server (Xvfb) of its own serves the run; it and the Wine server
# are ended by their own ids when the script ends.
#   scripts/test-windows.sh BUILD_WINDOWS [BUILD_LINUX] [JOBS]
set -euo pipefail

build="$(cd "$1" && pwd)"
linux="${2:-}"
jobs="${3:-8}"
here="$(cd "$(dirname "$0")" && pwd)"
runner="$here/wine-run.sh"
source "$here/xvfb.sh"

keeper_pid=""
cleanup() {
  # The programs that Wine failed to start, and which were started again.
  if [ -s "$build/wine-failed-starts.log" ]; then
    echo "test-windows: Wine failed to start $(wc -l < "$build/wine-failed-starts.log") program(s), each started again:"
    cat "$build/wine-failed-starts.log"
  fi
  # The Wine server of this build's prefix (and every Wine program of it),
  # then the X server.
  if [ -n "$keeper_pid" ]; then kill "$keeper_pid" 2>/dev/null || true; fi
  WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT

# With ZORGUL_SCREEN_DIR set, the scripted run also keeps a picture of the
# window with its list's context menu open (menu.xwd).
start_xvfb 90
# One Wine server for the whole run, rather than one started (and its
# services with it) for each test program.
# Its services are started now, away from ctest's output: a service that
# a test program started would hold ctest's pipes open for the whole run.
WINEPREFIX="$build/wine-prefix" wineserver -k 2>/dev/null || true  # one left from the build's test discovery
WINEPREFIX="$build/wine-prefix" wineserver -p
# Wine's desktop process (explorer.exe /desktop), which the first window
# starts, stays only while some program holds the desktop; one that a window
# test had started would hold that test's pipes until it ended, a second or
# more after the test, and ctest waits for them. So a program that only
# waits (the system's ping, the usual pause of Windows scripts) holds the
# desktop for the whole run, started here with the services.
ZORGUL_WINE_BUILD="$build" "$runner" ping -n 86400 127.0.0.1 >/dev/null 2>&1 </dev/null &
keeper_pid=$!
"$runner" "$build/win/win_tests.exe" --gtest_list_tests >/dev/null 2>&1 </dev/null || true

rm -f "$build/wine-failed-starts.log"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The dialogs under a Western system language (ANSI code page 1252), where
# a font of the default character set has no Cyrillic.
echo "test-windows: the dialogs' font under an English system language"
ZORGUL_WINE_LOCALE=en_US.UTF-8 "$runner" "$build/win/win_tests.exe" \
  --gtest_filter='Win32DialogFontTest.*' --gtest_brief=1 </dev/null
# The list's columns on a screen of 144 DPI (150 %), in a Wine prefix of its
# own that is set so.
echo "test-windows: the list's columns at 144 DPI"
dpi_build="$build/wine-dpi144"
mkdir -p "$dpi_build"
ZORGUL_WINE_BUILD="$dpi_build" "$runner" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
  </dev/null >/dev/null 2>&1
ZORGUL_WINE_BUILD="$dpi_build" "$runner" "$build/win/win_tests.exe" \
  --gtest_filter='Win32ListTest.ColumnTitlesFitAtTheScreensDpi' --gtest_brief=1 </dev/null
WINEPREFIX="$dpi_build/wine-prefix" wineserver -k 2>/dev/null || true

# The scripted run needs the Linux build's tools and xdotool.
# xdotool reads the Cyrillic it types as UTF-8 only in a UTF-8 locale, and a
# bare machine has none set.
export LC_ALL=C.UTF-8
if [ -z "$linux" ] || [ ! -x "$linux/tools/zorgul-find" ] || ! command -v xdotool >/dev/null; then
  echo "test-windows: no Linux build or xdotool: the scripted run is skipped"
  exit 0
fi
work="$build/scripted-run"
rm -rf "$work"
mkdir -p "$work/unpacked"
zip=("$build"/zorgul-*-windows-x64.zip)
[ -f "${zip[0]}" ] || { echo "test-windows: no portable zip in $build (make windows)"; exit 1; }
python3 -m zipfile -e "${zip[0]}" "$work/unpacked"
packed=("$work"/unpacked/zorgul-*)
packed="${packed[0]}"
"$runner" "$packed/zorgul-sample.exe" --records 5000 --seed 7 "$work" >/dev/null </dev/null
# Waits until a window with that title is shown, while the process given
# (if any) runs; its id.
# A minute at most: once, on a machine loaded by other builds, the window had
# not appeared within 20 s.
window_of() {
  local id=""
  for _ in $(seq 600); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}
# The window of the unpacked zip, in the scripted run's folder. The shipped
# programs leave no start mark, so the runner cannot tell a start that Wine
# dropped (now and then, when many programs start at once, Wine ends one
# before it has run any of it): a window program that ends before its window
# appeared is started again, at most twice; one that runs without a window
# for a minute fails the run.
main=""
for attempt in 1 2 3; do
  (cd "$work" && exec "$runner" "$packed/zorgul.exe") &
  program=$!
  main="$(window_of 'Зоргуль' "$program")" && break
  kill -0 "$program" 2>/dev/null && break
  status=0
  wait "$program" || status=$?
  echo "test-windows: zorgul.exe ended with status $status before its window appeared (start $attempt)"
done
[ -n "$main" ] || { echo "test-windows: the main window did not appear"; exit 1; }
sleep 1  # drawn, and its key map read
# The keyboard goes to the window through a click on its title bar; from
# there on the dialog's own keys reach every control, in the template's tab
# order (phone, name, street, house, flat, list, "Поиск", "Сохранить", ...),
# whatever the font makes of the layout. Focus starts in the phone input.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
sleep 0.3
xdotool key Tab
sleep 0.2
# Wine drops keys that come before it has read a key map for a new script,
# so a first key of the script primes it and is removed.
xdotool type --delay 250 "Ж"
sleep 0.5
xdotool key End shift+Home BackSpace
sleep 0.3
xdotool type --delay 250 "Иванов"
sleep 0.3
xdotool key Return
sleep 1
# From the name input to "Сохранить", and press it.
for _ in 1 2 3 4 5 6; do xdotool key Tab; sleep 0.1; done
xdotool key space
save="$(window_of 'Сохранить|Save')" || { echo "test-windows: the save dialog did not appear"; kill "$program"; exit 1; }
sleep 1
xdotool type --delay 100 'Z:'"${work//\//\\}"'\found'
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [ -s "$work/found.txt" ] && break; sleep 0.1; done
sleep 0.5

# Copying, with the keyboard and the mouse, read back from the X clipboard,
# to which Wine gives the window's Unicode text: back from "Сохранить" to the
# list, Home (which selects the first row), Ctrl+C; Down twice to row 3,
# Ctrl+C; then a right click on a row of the list's middle, whose menu's
# second item copies that row's number.
copy_failed=""
if command -v xclip >/dev/null; then
  LC_ALL=C.UTF-8 "$linux/tools/zorgul-find" -C "$work" --name "Иванов" --tsv | tail -n +2 > "$work/rows.tsv" || true
  clip() { xclip -o -selection clipboard 2>/dev/null || true; }
  xdotool key shift+Tab
  sleep 0.2
  xdotool key shift+Tab
  sleep 0.2
  xdotool key Home
  sleep 0.3
  xdotool key ctrl+c
  sleep 0.5
  first="$(clip)"
  if [ "$first" != "$(sed -n 1p "$work/rows.tsv")" ]; then
    copy_failed="Home and Ctrl+C in the list gave '$first', not the first row"
  fi
  xdotool key Down Down
  sleep 0.3
  xdotool key ctrl+c
  sleep 0.5
  copied="$(clip)"
  if [ "$copied" != "$(sed -n 3p "$work/rows.tsv")" ]; then
    copy_failed="${copy_failed:+$copy_failed; }Ctrl+C on row 3 gave '$copied'"
  fi
  # The list spans 72 to 248 of the dialog's 261 units of height, below
  # the title bar; a point 40 % down the list lies on a row.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  x=$((X + WIDTH / 5))
  y=$((Y + 20 + (HEIGHT - 20) * (72 + 176 * 2 / 5) / 261))
  xdotool mousemove "$x" "$y" click 3
  sleep 1
  [ -n "${ZORGUL_SCREEN_DIR:-}" ] && cp "$ZORGUL_SCREEN_DIR/Xvfb_screen0" "$ZORGUL_SCREEN_DIR/menu.xwd"
  # Esc closes the menu; Ctrl+C tells which row the click selected.
  xdotool key Escape
  sleep 0.3
  xdotool key ctrl+c
  sleep 0.5
  clicked="$(clip)"
  if ! grep -qxF -- "$clicked" "$work/rows.tsv" || [ "$clicked" = "$copied" ]; then
    copy_failed="${copy_failed:+$copy_failed; }the right click selected no other row ('$clicked')"
  fi
  xdotool mousemove "$x" "$y" click 3
  sleep 1
  xdotool key Down Down Return
  sleep 0.5
  number="$(clip)"
  if [ "$number" != "${clicked%%$'\t'*}" ]; then
    copy_failed="${copy_failed:+$copy_failed; }«Копировать номер» gave '$number', not the phone of '$clicked'"
  fi
  if [ -z "$copy_failed" ]; then
    echo "test-windows: Home and Ctrl+C copied the first row ('$first'), Ctrl+C row 3 ('$copied'); a right click selected '$clicked', whose menu copied '$number'"
  fi
else
  echo "test-windows: no xclip: the copying is not checked"
fi

# One window per folder: the window of another folder opens beside the
# first and takes the focus with a click on its title; a start in the first
# window's folder then ends with 0 and no box, and the first window has the
# focus again. (A start that Wine drops before it has run, with status 1 and
# no word, is started again, at most twice.)
front_failed=""
mkdir -p "$work/other"
cp "$work/phone.dbf" "$work/streets.bin" "$work/other/"
(cd "$work/other" && exec "$runner" "$packed/zorgul.exe") &
other_program=$!
other=""
for _ in $(seq 600); do
  other="$(xdotool search --onlyvisible --name 'Зоргуль' 2>/dev/null | grep -vx "$main" | head -1 || true)"
  [ -n "$other" ] && break
  sleep 0.1
done
if [ -z "$other" ]; then
  front_failed="the other folder's window did not appear"
else
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$other")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
  sleep 0.5
  [ "$(xdotool getwindowfocus)" = "$other" ] || front_failed="the other folder's window did not take the focus"
  for attempt in 1 2 3; do
    status=0
    (cd "$work" && exec "$runner" "$packed/zorgul.exe") 2>"$work/second.err" </dev/null || status=$?
    [ "$status" -ne 1 ] || [ -s "$work/second.err" ] && break
  done
  if [ "$status" -ne 0 ] || ! grep -q "brought to the front" "$work/second.err" || grep -q "Ошибка" "$work/second.err"; then
    front_failed="${front_failed:+$front_failed; }a second start in the folder ended with $status: $(tr '\n' ' ' < "$work/second.err")"
  fi
  for _ in $(seq 50); do [ "$(xdotool getwindowfocus)" = "$main" ] && break; sleep 0.1; done
  if [ "$(xdotool getwindowfocus)" != "$main" ]; then
    front_failed="${front_failed:+$front_failed; }after a second start the focus is not in the folder's window"
  fi
fi
if [ -z "$front_failed" ]; then
  echo "test-windows: a start in the folder of the open window ended with 0 and brought that window to the front, over the other folder's window"
fi

# Ends a window as a person does: a click on its title bar gives it the
# keyboard, and Esc closes it. (Wine takes no key sent to a window that it
# has not made active itself, as xdotool's --window does for a window
# without the focus.) The first window lies over the other folder's, at the
# same place: it is ended first. A window that is not ended within 10 s is
# killed, and the run fails.
end_failed=""
end_window() {
  local window=$1 pid=$2
  if [ -n "$window" ] && xdotool getwindowgeometry "$window" >/dev/null 2>&1; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
    sleep 0.3
    xdotool key Escape || true
  fi
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    end_failed="a window did not end with Esc within 10 s, and was killed"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}
end_window "$main" "$program"
end_window "$other" "$other_program"
if [ -n "$end_failed" ]; then
  echo "test-windows: $end_failed"
  exit 1
fi
if [ -n "$front_failed" ]; then
  echo "test-windows: one window per folder: $front_failed"
  exit 1
fi
if [ -n "$copy_failed" ]; then
  echo "test-windows: copying: $copy_failed"
  exit 1
fi

# What the lookup of either build prints for the same query.
LC_ALL=C.UTF-8 "$linux/tools/zorgul-find" -C "$work" --encoding saved --name "Иванов" > "$work/expected.txt" || true
"$runner" "$packed/zorgul-find.exe" -C "$work" --encoding saved --name "Иванов" > "$work/expected-windows.txt" </dev/null || true
if [ -s "$work/expected.txt" ] && cmp -s "$work/found.txt" "$work/expected.txt" &&
   cmp -s "$work/found.txt" "$work/expected-windows.txt"; then
  echo "test-windows: the scripted run of the unpacked zip saved what zorgul-find and zorgul-find.exe print ($(wc -l < "$work/expected.txt") rows)"
else
  echo "test-windows: the scripted run's file differs from the output of zorgul-find or zorgul-find.exe"
  ls -la "$work"
  exit 1
fi
