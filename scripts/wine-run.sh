#!/usr/bin/env bash
# Runs a Windows program of a cross build under Wine, as ctest and the test
# discovery do through CMAKE_CROSSCOMPILING_EMULATOR:
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# The Wine prefix and a Russian UTF-8 locale live in the build folder that
# holds the program (ZORGUL_WINE_BUILD overrides it), so the machine's own
# prefix and locales are never touched. The locale matters: Wine takes its
# ANSI and console code pages from it (1251 and 866 for Russian; without it
# 1252), as Windows takes them from its system locale. Both are made once per
# build folder; parallel runs wait for the one that makes them.
# ZORGUL_WINE_LOCALE names another locale (en_US.UTF-8: a Western system,
# ANSI code page 1252) for the tests that must hold on any system.
set -euo pipefail

program="$1"
shift

build="${ZORGUL_WINE_BUILD:-}"
if [ -z "$build" ]; then
  # The nearest folder above the program with a CMakeCache.txt.
  build="$(cd "$(dirname "$program")" && pwd)"
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build="$(dirname "$build")"; done
  [ -f "$build/CMakeCache.txt" ] || build="$(cd "$(dirname "$program")" && pwd)"
fi

export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$build/locale"
# Set for Wine only (the shell itself would warn before the locale exists).
wine_locale="${ZORGUL_WINE_LOCALE:-ru_RU.UTF-8}"
case "$wine_locale" in
  ??_??.UTF-8) ;;
  *) echo "wine-run: ZORGUL_WINE_LOCALE must name a UTF-8 locale such as en_US.UTF-8, not $wine_locale" >&2; exit 2 ;;
esac
locale=(env -u LANGUAGE LANG="$wine_locale" LC_ALL="$wine_locale")

# Wine's own fonts (package fonts-wine): the dialog font MS Sans Serif with
# its Cyrillic, Tahoma and the Marlett signs of the title bar's buttons, as
# Windows has them. This Wine finds them only in the prefix's font folder;
# without them it draws with the machine's fonts, wider than the dialogs were
# laid out for, and a letter in place of each title-bar sign.
wine_fonts=/usr/share/wine/fonts
prefix_fonts="$WINEPREFIX/drive_c/windows/Fonts"
fonts_wanted() { [ -f "$wine_fonts/marlett.ttf" ] && [ ! -f "$prefix_fonts/marlett.ttf" ]; }

if [ ! -f "$WINEPREFIX/.zorgul-ready" ] || [ ! -d "$LOCPATH/$wine_locale" ] || fonts_wanted; then
  mkdir -p "$build"
  exec 9>"$build/.wine-setup.lock"
  flock 9
  if [ ! -d "$LOCPATH/$wine_locale" ]; then
    mkdir -p "$LOCPATH"
    # localedef warns about the locale's own sources; only its result counts.
    localedef -i "${wine_locale%.UTF-8}" -f UTF-8 "$LOCPATH/$wine_locale" >/dev/null 2>&1 || true
    [ -d "$LOCPATH/$wine_locale" ] || { echo "wine-run: localedef could not make $wine_locale" >&2; exit 1; }
  fi
  if fonts_wanted; then
    mkdir -p "$prefix_fonts"
    cp "$wine_fonts"/* "$prefix_fonts/"
    # The prefix's start (or update) reads them into its font cache once,
    # which every program would otherwise do for itself.
    rm -f "$WINEPREFIX/.zorgul-ready"
  fi
  if [ ! -f "$WINEPREFIX/.zorgul-ready" ]; then
    "${locale[@]}" wineboot --init >/dev/null 2>&1
    # Wine draws the window frames itself (title bar, icon, close box), as
    # Windows does; under an X server without a window manager nothing
    # else would.
    "${locale[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    "${locale[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver --wait
    touch "$WINEPREFIX/.zorgul-ready"
  fi
  exec 9>&-
fi

# Now and then, when many programs start at once, Wine ends one with status
# 1 and no word before it has loaded the program at all (seen about once in
# 1,000 to 2,500 starts of the tests). Only the program can tell whether it
# ran: each program of this build leaves a mark as it starts
# (testing/StartMark.cpp), the file that ZORGUL_START_MARK names. A failure
# without the mark is a start that did not happen: the program is started
# again, at most twice, and the retry is said on standard error. A program
# that left the mark ran and is never repeated, however fast it failed; nor
# is a program that carries no mark (the system's own, such as ping), whose
# start cannot be told.
marks="$(mktemp -d)"
trap 'rm -rf "$marks"' EXIT
mark="$(cd "$marks" && pwd)/started"
# As the program sees it: Wine's drive Z: is the root of this system.
export ZORGUL_START_MARK="Z:${mark//\//\\}"
# Whether the program is one that leaves the mark: it holds the variable's
# name, in the UTF-16 of its Windows calls.
carries_mark() {
  [ -f "$program" ] &&
    LC_ALL=C grep -qaP 'Z\x00O\x00R\x00G\x00U\x00L\x00_\x00S\x00T\x00A\x00R\x00T\x00_\x00M\x00A\x00R\x00K\x00' "$program"
}
for attempt in 1 2 3; do
  rm -f "$mark"
  status=0
  "${locale[@]}" wine "$program" "$@" || status=$?
  if [ "$status" -eq 0 ] || [ -e "$mark" ] || [ "$attempt" -eq 3 ] || ! carries_mark; then
    exit "$status"
  fi
  note="wine-run: Wine ended $program $* with status $status before the program started; starting it again"
  echo "$note" >&2
  # Also kept in the build folder, where the test run reports it: ctest
  # shows a test's standard error only when the test fails.
  echo "$note" >>"$build/wine-failed-starts.log"
done
