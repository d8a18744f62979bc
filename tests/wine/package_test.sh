#!/usr/bin/env bash
# The Windows zip: the .exe with no DLL of its own beside it or needed from
# outside the system, the README, the manual page as plain text; the .exe
# from the unpacked zip answers under wine.
#   tests/wine/package_test.sh WINDOWS_BUILD VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
zip="$build/vantrel-$version-win64.zip"
scratch=$(mktemp -d /tmp/vantrel-zip-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack >/dev/null)
unzip -q "$zip" -d "$scratch"
top="$scratch/vantrel-$version-win64"
[ "$(cd "$top" && ls | sort | tr '\n' ' ')" = "README.md vantrel.exe vantrel.txt " ] ||
  { echo "the zip holds: $(cd "$top" && ls)"; exit 1; }
if grep -q $'\x1b' "$top/vantrel.txt"; then echo "the manual text holds escape sequences"; exit 1; fi
grep -q "^NAME" "$top/vantrel.txt"
# Only the system's own DLLs are imported.
dlls=$(x86_64-w64-mingw32-objdump -p "$top/vantrel.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$dlls" = "kernel32.dll msvcrt.dll shell32.dll user32.dll " ] || { echo "imports: $dlls"; exit 1; }
version_line=$(cd "$scratch" && wine "$top/vantrel.exe" --version)
[ "$version_line" = "vantrel $version" ] || { echo "the packaged .exe says: $version_line"; exit 1; }
echo "packaged: $(basename "$zip")"
