#!/usr/bin/env bash
# Installs the build into a scratch prefix, and the Debian package into a
# scratch root, and runs the installed program from each.
set -euo pipefail
build=$1
expected="vantrel $2"
scratch=$(mktemp -d /tmp/vantrel-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
test -f "$scratch/prefix/share/man/man1/vantrel.1.gz"
version=$("$scratch/prefix/bin/vantrel" --version)
[ "$version" = "$expected" ] || { echo "installed program says: $version"; exit 1; }

(cd "$build" && cpack -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/vantrel_*.deb)
# Read whole first: grep -q stops at its match, and under pipefail the
# writer that it leaves behind would fail the test now and then.
dpkg-deb --info "$deb" >"$scratch/info"
grep -q "Package: vantrel" "$scratch/info"
dpkg-deb -x "$deb" "$scratch/root"
# Debian's conventions: the manual page by gzip -9n (no name, no time
# stamp: bytes 4-7 of the header are zero), the program stripped.
page="$scratch/root/usr/share/man/man1/vantrel.1.gz"
gzip -t "$page"
[ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = "0000000000" ] || { echo "gzip header names the file or its time"; exit 1; }
[ "$(od -An -tu1 -j8 -N1 "$page" | tr -d ' ')" = "2" ] || { echo "manual page not compressed with -9"; exit 1; }
readelf -S "$scratch/root/usr/bin/vantrel" >"$scratch/sections"
if grep -qE '\.symtab|\.debug_info' "$scratch/sections"; then
  echo "the packaged program is not stripped"; exit 1
fi
[ "$("$scratch/root/usr/bin/vantrel" --version)" = "$version" ]
echo "installed and packaged: $version"
