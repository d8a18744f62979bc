#!/usr/bin/env bash
# Installs the build into a scratch prefix, and the Debian package into a
# scratch root, and runs the installed program from each.
set -euo pipefail
build=$1
expected="vantrel $2"
scratch=$(mktemp -d /tmp/vantrel-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
test -f "$scratch/prefix/share/man/man1/vantrel.1"
version=$("$scratch/prefix/bin/vantrel" --version)
[ "$version" = "$expected" ] || { echo "installed program says: $version"; exit 1; }

(cd "$build" && cpack -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/vantrel_*.deb)
# Read whole first: grep -q stops at its match, and under pipefail the
# writer that it leaves behind would fail the test now and then.
dpkg-deb --info "$deb" >"$scratch/info"
grep -q "Package: vantrel" "$scratch/info"
dpkg-deb -x "$deb" "$scratch/root"
test -f "$scratch/root/usr/share/man/man1/vantrel.1"
[ "$("$scratch/root/usr/bin/vantrel" --version)" = "$version" ]
echo "installed and packaged: $version"
