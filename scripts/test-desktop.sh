#!/usr/bin/env bash
# Works the Linux window (the Qt build) on a real X server with the real X
# clipboard and the desktop's accessibility bus, as scripts/desktop-check.py
# says: an X server (Xvfb) and a D-Bus session of its own, ended by their own
# ids when the script ends.
#   scripts/test-desktop.sh BUILD
set -euo pipefail

build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
# pyatspi is the system's Python package.
python=/usr/bin/python3
for tool in Xvfb xdotool xclip dbus-run-session "$python"; do
  command -v "$tool" >/dev/null || { echo "test-desktop: $tool is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
"$python" -c 'import pyatspi' 2>/dev/null ||
  { echo "test-desktop: pyatspi is not installed (bash scripts/install-deps.sh)"; exit 1; }
[ -x "$build/app/zorgul" ] || { echo "test-desktop: no $build/app/zorgul"; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
# ZORGUL_SCREEN_DIR, when set, gets the screen's memory as an XWD file
# (Xvfb_screen0), from which desktop-check.py takes its pictures.
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp ${ZORGUL_SCREEN_DIR:+-fbdir "$ZORGUL_SCREEN_DIR"} >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

"$build/tools/zorgul-sample" --records 60 --seed 7 "$work" >/dev/null
export QT_QPA_PLATFORM=xcb  # the X server, not the offscreen platform of the unit tests
# The session's bus ends with the check; the accessibility bus and registry
# that it starts on demand end with it.
dbus-run-session -- "$python" "$here/desktop-check.py" "$build/app/zorgul" "$build/tools/zorgul-find" "$work"
