#!/usr/bin/env bash
# Takes the README's picture of the Linux window (the Qt build) as a person
# sees it: a sample directory of a fixed seed, the window on an X server of
# its own (Xvfb, no window manager, so the picture is the window's inside),
# a Cyrillic surname prefix typed into «Фимилия И.О.» with the keyboard and
# Enter pressed, then the window's rectangle cut out of the screen and
# written as a PNG (scripts/xwd-to-png.py). `make screenshot` runs it.
#   scripts/screenshot.sh BUILD OUT.png
# The X server and the window are ended by their own ids when it ends.
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
python=/usr/bin/python3
for tool in Xvfb xdotool "$python"; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
for program in app/zorgul tools/zorgul-sample; do
  [ -x "$build/$program" ] || { echo "screenshot: no $build/$program"; exit 1; }
done

work="$(mktemp -d)"
zorgul_pid=""
cleanup() {
  if [ -n "$zorgul_pid" ]; then kill "$zorgul_pid" 2>/dev/null || true; wait "$zorgul_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/screen" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
ZORGUL_SCREEN_DIR="$work/screen" start_xvfb 150
screen="$work/screen/Xvfb_screen0"
"$build/tools/zorgul-sample" --records 20000 --seed 7 "$work/data" >/dev/null
(cd "$work/data" && exec env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime" "$build/app/zorgul") &
zorgul_pid=$!

# The window, once it is on the display.
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name 'Зоргуль' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  kill -0 "$zorgul_pid" 2>/dev/null || { echo "screenshot: zorgul ended before its window showed"; exit 1; }
  sleep 0.1
done
[ -n "$wid" ] || { echo "screenshot: the window did not appear"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"

# Waits until the window's picture differs from $2 (when given) and then
# stays the same over two looks $1 seconds apart, and prints its digest; the
# last look stays in $work/look.xwd. The first look is the list's part of the
# window, below the inputs, where no caret blinks; the rest the whole window.
part_x=$X part_y=$((Y + HEIGHT / 3)) part_width=$WIDTH part_height=$((HEIGHT * 2 / 3))
settled() {
  local pause=$1 before=$2 last="" now
  for _ in $(seq 100); do
    sleep "$pause"
    cp "$screen" "$work/look.xwd"
    now=$("$python" "$here/xwd-to-png.py" --digest "$work/look.xwd" "$part_x" "$part_y" "$part_width" "$part_height")
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then
      echo "$now"
      return 0
    fi
    last=$now
  done
  echo "screenshot: the window's picture did not settle" >&2
  return 1
}

# A click on the window's top (the query form's frame) gives it the
# keyboard; the focus starts on «Телефон», one Tab away from the surname.
empty=$(settled 0.2 "")
xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
sleep 0.3
xdotool key --delay 80 Tab
xdotool type --delay 120 'Ива'
xdotool key --delay 80 Return
# The pointer leaves the picture: Xvfb draws it into the screen's memory.
xdotool mousemove 1279 1023
settled 0.2 "$empty" >/dev/null
# The caret blinks; a key that moves it (End, where it already stands) shows
# it for the blink's first half, in which the picture is taken.
part_y=$Y part_height=$HEIGHT
xdotool key End
settled 0.05 "" >/dev/null
mkdir -p "$(dirname "$out")"
"$python" "$here/xwd-to-png.py" "$work/look.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out"
echo "screenshot: wrote $out (${WIDTH}x${HEIGHT})"
