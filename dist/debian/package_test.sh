#!/usr/bin/env bash
# The .deb as a user gets it: CPack builds it from this build; its control
# fields and its file list are what the package promises; dpkg installs it
# into a scratch root, where the programs run, the menu entry validates and
# the manual pages show; and its removal leaves the root as it was. Needs no
# network: the dependencies are checked as fields, not installed.
#
# Usage: package_test.sh BUILD_DIR
# The checks are single-quoted on purpose: check evaluates them.
# shellcheck disable=SC2016,SC2034
set -uo pipefail
# A check that reads a program's output reads it to its end (grep without
# -q): under pipefail, a writer left with a closed pipe fails the check.
# The checks read UTF-8 texts, whatever locale the caller has.
export LC_ALL=C.UTF-8

build=$1
for command in cpack dpkg dpkg-deb dpkg-shlibdeps file man desktop-file-validate readelf appstreamcli fish; do
  command -v "$command" >/dev/null ||
    { echo "$command is not installed (bash scripts/install-deps.sh)"; exit 1; }
done
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failures=0
cases=0
check() {
  cases=$((cases + 1))
  if ! eval "$1"; then
    failures=$((failures + 1))
    echo "FAILED: $1"
  fi
}

# shellcheck source=make-deb.sh
. "$(dirname "$0")/make-deb.sh"
make_deb "$build" "$t"
field() { dpkg-deb -f "$deb" "$1"; }

# The control fields.
version=$("$build/tools/zorgul-sample" --version | sed -n '1s/.* //p')
check '[ "$(field Package)" = zorgul ]'
check '[ "$(field Version)" = "$version-1" ]'
check '[ "$(basename "$deb")" = "zorgul_$version-1_$(dpkg --print-architecture).deb" ]'
check '[ "$(field Architecture)" = "$(dpkg --print-architecture)" ]'
check '[ "$(field Section)" = utils ] && [ "$(field Priority)" = optional ]'
check '[[ "$(field Maintainer)" =~ ^The\ Зоргуль\ developers\ \<[^\>]+@[^\>]+\>$ ]]'
check '[ "$(field Description | sed -n 1p)" = "telephone directory lookup for the desktop" ]'
check '[ "$(field Description | wc -l)" -gt 3 ]'
# The dependencies come from the binaries (dpkg-shlibdeps gives each its
# least version), not from a list kept by hand.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  check '[[ ", $depends," == *", $library (>= "* ]]'
done
check '[[ "$depends" != *gtest* && "$depends" != *benchmark* && "$depends" != *asan* ]]'

# The files, their owners and modes; the binaries without debug information.
expected="./usr/bin/zorgul 0755
./usr/bin/zorgul-find 0755
./usr/bin/zorgul-launch 0755
./usr/bin/zorgul-sample 0755
./usr/share/applications/zorgul.desktop 0644
./usr/share/bash-completion/completions/zorgul-find 0644
./usr/share/bash-completion/completions/zorgul-sample 0644
./usr/share/doc/zorgul/README.md 0644
./usr/share/doc/zorgul/changelog.Debian.gz 0644
./usr/share/doc/zorgul/copyright 0644
./usr/share/fish/vendor_completions.d/zorgul-find.fish 0644
./usr/share/fish/vendor_completions.d/zorgul-sample.fish 0644
./usr/share/icons/hicolor/128x128/apps/zorgul.png 0644
./usr/share/icons/hicolor/16x16/apps/zorgul.png 0644
./usr/share/icons/hicolor/256x256/apps/zorgul.png 0644
./usr/share/icons/hicolor/32x32/apps/zorgul.png 0644
./usr/share/icons/hicolor/48x48/apps/zorgul.png 0644
./usr/share/icons/hicolor/64x64/apps/zorgul.png 0644
./usr/share/locale/ru/LC_MESSAGES/zorgul.mo 0644
./usr/share/man/man1/zorgul-find.1.gz 0644
./usr/share/man/man1/zorgul-launch.1.gz 0644
./usr/share/man/man1/zorgul-sample.1.gz 0644
./usr/share/man/man1/zorgul.1.gz 0644
./usr/share/man/ru/man1/zorgul-find.1.gz 0644
./usr/share/man/ru/man1/zorgul-sample.1.gz 0644
./usr/share/metainfo/zorgul.metainfo.xml 0644
./usr/share/zsh/vendor-completions/_zorgul 0644"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { m = 0; for (i = 2; i <= 10; i++) if (substr($1, i, 1) != "-") m += 2 ^ (10 - i);
  printf "%s %04o\n", $6, m }' <<<"$listing" | sort)
check '[ "$files" = "$expected" ]' || diff <(echo "$expected") <(echo "$files")
check '[ -z "$(awk "\$2 != \"root/root\"" <<<"$listing")" ]'
check '[ -z "$(awk "\$1 ~ /^d/ && \$1 != \"drwxr-xr-x\"" <<<"$listing")" ]'

# Installed into a scratch root, as dpkg does on a machine.
root=$t/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-not-root "$@"; }
# The dependencies are not in the scratch root's database: dpkg is told to go
# on without them.
if ! dpkg_root --force-depends -i "$deb" >"$t/dpkg.log" 2>&1; then
  cat "$t/dpkg.log"
  echo "FAILED: dpkg -i"
  exit 1
fi
check '[ "$(dpkg_root -s zorgul | sed -n "s/^Status: //p")" = "install ok installed" ]'
check '"$root/usr/bin/zorgul-find" --help | grep "^Usage: zorgul-find" >/dev/null'
check '[ "$("$root/usr/bin/zorgul-find" --version | head -n 1)" = "zorgul-find (Зоргуль) $version" ]'
check '[ "$("$root/usr/bin/zorgul-sample" --version | head -n 1)" = "zorgul-sample (Зоргуль) $version" ]'
# Hardened as Debian's packages are: bound at start (-z now), the stack
# protector's and _FORTIFY_SOURCE's checking functions called; stripped, with
# no compiler's note.
for program in zorgul zorgul-find zorgul-sample zorgul-launch; do
  check '! file -L "$root/usr/bin/$program" | grep "with debug_info" >/dev/null'
  check 'readelf -d "$root/usr/bin/$program" | grep -E "\(FLAGS\) +BIND_NOW" >/dev/null'
  check 'readelf -d "$root/usr/bin/$program" | grep -E "\(FLAGS_1\) +Flags: NOW PIE" >/dev/null'
  check 'readelf -sW --dyn-syms "$root/usr/bin/$program" | grep " __stack_chk_fail@" >/dev/null'
  check 'readelf -sW --dyn-syms "$root/usr/bin/$program" | grep -E " __[a-z_]+_chk@" >/dev/null'
  check 'readelf -lW "$root/usr/bin/$program" | grep GNU_RELRO >/dev/null'
  check '! readelf -SW "$root/usr/bin/$program" | grep -F " .comment " >/dev/null'
done
# The changelog and the copyright file name the maintainer of the control
# file, and the copyright file is in Debian's machine-readable form.
maintainer=$(field Maintainer)
check 'zcat "$root/usr/share/doc/zorgul/changelog.Debian.gz" | sed -n "1p" | grep -F "zorgul ($version-1) " >/dev/null'
check 'zcat "$root/usr/share/doc/zorgul/changelog.Debian.gz" | grep -F " -- $maintainer  " >/dev/null'
check 'grep -Fx "Upstream-Contact: $maintainer" "$root/usr/share/doc/zorgul/copyright" >/dev/null'
check 'grep -x "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$root/usr/share/doc/zorgul/copyright" >/dev/null'
check 'grep -x "License: Expat" "$root/usr/share/doc/zorgul/copyright" >/dev/null'
# gzip -n: no name and no time inside.
check '[ "$(od -An -tx1 -j4 -N4 "$root/usr/share/doc/zorgul/changelog.Debian.gz" | tr -d " ")" = 00000000 ]'
# The software centre's entry: the release is this version, the program the
# menu entry.
check 'grep -F "<release version=\"$version\"" "$root/usr/share/metainfo/zorgul.metainfo.xml" >/dev/null'
check 'grep -F "<launchable type=\"desktop-id\">zorgul.desktop</launchable>" "$root/usr/share/metainfo/zorgul.metainfo.xml" >/dev/null'
check 'grep -x "Keywords\[ru\]=телефон;справочник;абонент;" "$root/usr/share/applications/zorgul.desktop" >/dev/null'
check 'desktop-file-validate "$root/usr/share/applications/zorgul.desktop"'
# What a software centre lists from the installed files (appstreamcli
# compose makes the catalog as Debian's archive does): «Зоргуль» with its
# menu entry and icons up to 128 pixels, taken from the icon theme.
if appstreamcli compose --no-net --prefix=/usr --result-root="$t/catalog" --origin=zorgul \
    "$root" >"$t/compose.log" 2>&1; then
  catalog=$(zcat "$t/catalog/usr/share/swcatalog/xml/zorgul.xml.gz")
  check 'grep -F "<name>Зоргуль</name>" <<<"$catalog" >/dev/null'
  check 'grep -F "<launchable type=\"desktop-id\">zorgul.desktop</launchable>" <<<"$catalog" >/dev/null'
  check 'grep -F "<icon type=\"cached\" width=\"128\" height=\"128\">" <<<"$catalog" >/dev/null'
  check 'file "$t/catalog/usr/share/swcatalog/icons/zorgul/128x128/"*.png |
    grep "PNG image data, 128 x 128" >/dev/null'
else
  cat "$t/compose.log"
  check false
fi
check 'grep -qx "Icon=zorgul" "$root/usr/share/applications/zorgul.desktop"'
check 'grep -qx "Exec=zorgul-launch" "$root/usr/share/applications/zorgul.desktop"'
for size in 16 32 48 64 128 256; do
  check 'file "$root/usr/share/icons/hicolor/${size}x$size/apps/zorgul.png" |
    grep "PNG image data, $size x $size, 8-bit/color RGBA" >/dev/null'
done
# The sample maker's folder, started through the installed launcher: the
# launcher finds the installed zorgul beside it, and the box names the
# missing file, in English under C.UTF-8 and in Russian in a Russian locale
# (made by localedef for the test), from the installed catalogue.
"$root/usr/bin/zorgul-sample" --records 10 "$t/directory" >/dev/null
rm "$t/directory/streets.bin"
launch() {
  env -u DISPLAY -u WAYLAND_DISPLAY ZORGUL_DIRECTORY="$t/directory" "$@" \
    "$root/usr/bin/zorgul-launch" 2>&1 >/dev/null
}
nl=$'\n'
launch_err=$(launch)
launch_status=$?
check '[ "$launch_status" -eq 1 ] && [[ $launch_err == *"has no file streets.bin:$nl$t/directory"* ]]'
mkdir -p "$t/locale"
if localedef -i ru_RU -f UTF-8 "$t/locale/ru_RU.UTF-8" >"$t/localedef.log" 2>&1; then
  launch_err=$(launch LOCPATH="$t/locale" LC_ALL=ru_RU.UTF-8)
  launch_status=$?
  check '[ "$launch_status" -eq 1 ] && [[ $launch_err == *"нет файла streets.bin:$nl$t/directory"* ]]'
else
  cat "$t/localedef.log"
  check false
fi
# The installed lookup reads the installed sample maker's table.
check '[ "$("$root/usr/bin/zorgul-find" -C "$t/directory" --all --tsv | wc -l)" -eq 11 ]'
# grep reads each page to its end (no -q): a grep that stopped at its match
# would leave man and col writing into a closed pipe, which pipefail counts
# as a failure once a page is longer than a pipe's buffer.
manpage() { LC_ALL=C.UTF-8 MANWIDTH=80 man -M "$root/usr/share/man" -P cat "$1" 2>&1 | col -bx; }
check 'manpage zorgul-find | grep -E "^ +zorgul-find +- look up telephone directory subscribers" >/dev/null'
check 'manpage zorgul-launch | grep -E "^ +zorgul, +zorgul-launch +- look up" >/dev/null'
check 'manpage zorgul-sample | grep "SOURCE_DATE_EPOCH" >/dev/null'
check 'manpage zorgul | grep "Сохранить writes the rows" >/dev/null'
# man looks in the language's subfolder of a folder that MANPATH names.
check 'LC_ALL=C.UTF-8 MANWIDTH=80 MANPATH=$root/usr/share/man man -L ru -P cat zorgul-find 2>&1 | col -bx |
  grep -E "^ +zorgul-find +- +поиск +абонентов +телефонного +справочника" >/dev/null'
# The completion as bash-completion loads it for a command: the file of the
# command's name, sourced; it binds the tool and offers the columns of --sort.
completions=$root/usr/share/bash-completion/completions
for tool in zorgul-find zorgul-sample; do
  check 'bash --norc -c "source \"$completions/$tool\" && complete -p $tool" >/dev/null'
done
check '[ "$(bash --norc -c "source \"$completions/zorgul-find\"; COMP_WORDS=(zorgul-find --sort \"\");
  COMP_CWORD=2; _zorgul_find; echo \${COMPREPLY[*]}")" = "phone name street house flat" ]'
# zsh's function file names both tools for compinit; fish's file of a tool
# offers the columns of --sort (their own tests complete more).
check '[ "$(sed -n 1p "$root/usr/share/zsh/vendor-completions/_zorgul")" = "#compdef zorgul-find zorgul-sample" ]'
check '[ "$(fish --no-config -c "source $root/usr/share/fish/vendor_completions.d/zorgul-find.fish
  complete -C\"zorgul-find --sort \"" | cut -f1 | tr "\n" " ")" = "flat house name phone street " ]'

# Removed (purged): nothing of it stays, only dpkg's own database.
if ! dpkg_root --purge zorgul >"$t/dpkg.log" 2>&1; then
  cat "$t/dpkg.log"
  echo "FAILED: dpkg --purge"
  exit 1
fi
check '[ -z "$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
  -not -path "$root/var/lib/dpkg" -not -path "$root/var/lib/dpkg/*")" ]' ||
  find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg/*"
check '[ -z "$(ls "$root/var/lib/dpkg/info" | grep "^zorgul\.")" ]'
status=$(dpkg_root -s zorgul 2>/dev/null | sed -n 's/^Status: //p')
check '[ -z "$status" ] || [[ $status == *" not-installed" ]]'

echo "package: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
