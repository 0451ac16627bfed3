#!/usr/bin/env bash
# Installs from Debian's packages what the project needs to build, test and run.
# Packages already present are left alone; the package lists are refreshed only
# when a needed package is not known to apt yet.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core
  clang libclang-rt-14-dev
  # make format and make lint
  clang-format clang-tidy
  xvfb libx11-dev sqlite3 time hyperfine vmtouch ripgrep
  # the .deb (dpkg-shlibdeps, file; dpkg-buildflags for the hardening) and the
  # tests of what it installs, lintian's and the software centre's checks
  dpkg-dev file desktop-file-utils man-db bsdextrautils python3 lintian appstream appstream-compose
  # the tools' message catalogues (msgfmt at build time; xgettext and msgcmp
  # in their test)
  gettext
  # the Windows build and its tests under Wine; locales also for the lookup's
  # test of a terminal that is neither UTF-8 nor Windows-1251 (localedef's
  # sources of a KOI8-R locale)
  g++-mingw-w64-x86-64-posix wine wine64 fonts-wine googletest locales xdotool
  # the Windows zip and installer (python3 packs the zip)
  wixl msitools
  # the window's copying through the real X clipboard, and its accessibility
  # tree over AT-SPI in a D-Bus session of its own
  xclip dbus-daemon at-spi2-core python3-pyatspi
  # the tests of the tools' zsh and fish completions
  zsh fish
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

known() {
  local p
  for p in "$@"; do
    apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]' || return 1
  done
}

if ! known "${missing[@]}"; then
  $sudo apt-get update -qq
fi
echo "installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
  || { $sudo apt-get update -qq &&
       $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
