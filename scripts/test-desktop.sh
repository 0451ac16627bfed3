#!/usr/bin/env bash
# Works the Linux window (the Qt build) on a real X server with the real X
# clipboard and the desktop's accessibility bus, as scripts/desktop-check.py
# says: an X server (Xvfb) and a D-Bus session of its own, ended by their own
# ids when the script ends.
#   scripts/test-desktop.sh BUILD
set -euo pipefail

build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb.sh"
# pyatspi is the system's Python package.
python=/usr/bin/python3
for tool in Xvfb xdotool xclip dbus-run-session "$python"; do
  command -v "$tool" >/dev/null || { echo "test-desktop: $tool is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
"$python" -c 'import pyatspi' 2>/dev/null ||
  { echo "test-desktop: pyatspi is not installed (bash scripts/install-deps.sh)"; exit 1; }
[ -x "$build/app/zorgul" ] || { echo "test-desktop: no $build/app/zorgul"; exit 1; }

work="$(mktemp -d)"
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# With ZORGUL_SCREEN_DIR set, desktop-check.py takes its pictures from the
# screen's memory.
start_xvfb 120

"$build/tools/zorgul-sample" --records 60 --seed 7 "$work" >/dev/null
export QT_QPA_PLATFORM=xcb  # the X server, not the offscreen platform of the unit tests
# The session's bus ends with the check; the accessibility bus and registry
# that it starts on demand end with it.
dbus-run-session -- "$python" "$here/desktop-check.py" "$build/app/zorgul" "$build/tools/zorgul-find" "$work"
