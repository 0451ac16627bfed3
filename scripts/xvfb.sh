# An X server of a script's own, for the scripts that run windows on one:
#   source scripts/xvfb.sh; start_xvfb FIRST_DISPLAY; ...; stop_xvfb
# start_xvfb starts Xvfb (1280x1024, no TCP) on the first display number
# from FIRST_DISPLAY that no X server uses yet, exports DISPLAY, sets
# xvfb_pid and waits for the server's socket. ZORGUL_SCREEN_DIR, when set,
# gets the screen's memory as an XWD file (Xvfb_screen0). stop_xvfb ends the
# server it started, if any.
xvfb_pid=""

start_xvfb() {
  local display=$1
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp ${ZORGUL_SCREEN_DIR:+-fbdir "$ZORGUL_SCREEN_DIR"} >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
