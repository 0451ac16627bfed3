#!/usr/bin/env bash
# Builds the installer from the folder of the stripped programs:
#   make-msi.sh FOLDER zorgul.wxs OUTPUT.msi
# wixl (Debian's msitools) writes no text outside ASCII and leaves the
# database's code page unset, so the installer is built with ASCII stand-ins
# and then given the code page of Russian Windows (1251) and its Russian
# names by msibuild, which converts them from UTF-8. Each long name goes with
# the 8.3 name that Windows Installer wants beside it.
set -euo pipefail
folder="$1"
wxs="$2"
out="$3"
export LC_ALL=C.UTF-8

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$folder" && wixl -a x64 -o "$tmp/zorgul.msi" "$wxs")

printf '\r\n\r\n1251\t_ForceCodepage\r\n' > "$tmp/_ForceCodepage.idt"
msibuild "$tmp/zorgul.msi" -i "$tmp/_ForceCodepage.idt"
msibuild "$tmp/zorgul.msi" -s "Зоргуль: телефонный справочник" "$(msiinfo suminfo "$tmp/zorgul.msi" | sed -n 's/^Author: //p')" "x64;1049"
msibuild "$tmp/zorgul.msi" \
  -q "UPDATE Property SET Value='Зоргуль' WHERE Property='ProductName'" \
  -q "UPDATE Directory SET DefaultDir='ZORGUL|Зоргуль' WHERE Directory='INSTALLDIR'" \
  -q "UPDATE Directory SET DefaultDir='ZORGUL|Зоргуль' WHERE Directory='DATADIR'" \
  -q "UPDATE File SET FileName='README.TXT|ПРОЧТИ.txt' WHERE File='README.txt'" \
  -q "UPDATE Shortcut SET Name='ZORGUL|Зоргуль' WHERE Shortcut='ZorgulShortcut'" \
  -q "UPDATE Shortcut SET Description='Телефонный справочник' WHERE Shortcut='ZorgulShortcut'" \
  -q "UPDATE LaunchCondition SET Description='Уже установлена более новая версия Зоргуля.' WHERE Condition='NOT WIX_DOWNGRADE_DETECTED'"

# Nothing of the stand-ins may be left.
if msiinfo suminfo "$tmp/zorgul.msi" | grep -q 'ZRGL_'; then
  echo "make-msi: a stand-in name is left in the summary" >&2
  exit 1
fi
for table in Property Directory File Shortcut LaunchCondition; do
  if msiinfo export "$tmp/zorgul.msi" "$table" | grep -q 'ZRGL_\|^INSTALLDIR.*ZORGUL$'; then
    echo "make-msi: a stand-in name is left in the table $table" >&2
    exit 1
  fi
done
mv "$tmp/zorgul.msi" "$out"
