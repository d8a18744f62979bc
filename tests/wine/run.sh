#!/usr/bin/env bash
# The Windows build's tests under wine: the unit tests built for Windows
# (ctest in the Windows build), then the .exe run from the Linux build's
# test programs. One prefix of the tests' own in the Windows build, and one
# wineserver kept up for all of them (each start of wine then costs a
# fraction of a second), stopped at the end whatever happened.
#   tests/wine/run.sh LINUX_BUILD WINDOWS_BUILD VERSION
set -euo pipefail
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
version=$3
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX="$windows_build/wine-prefix"
export WINEDEBUG=-all
# No .NET or browser engine to install into a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The console programs need no display.
unset DISPLAY WAYLAND_DISPLAY

wineserver -k >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "wine: making the tests' prefix in $WINEPREFIX"
  log="$windows_build/wine-prefix.log"
  # wineboot waits for the prefix to be complete; bounded all the same. It
  # may end with a complaint of its own (no 32-bit wine here) and still have
  # made the prefix: the registry on disk, once its server has gone, decides.
  timeout 300 wine wineboot --init </dev/null >"$log" 2>&1 || true
  timeout 60 wineserver -w || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    cat "$log" >&2
    echo "wine: the prefix could not be made" >&2
    exit 1
  fi
fi
wineserver -p
# The first program started brings up wine's own services, which stay as
# long as the server and keep the streams they were given: here none, so
# that no test's pipe is held open after its program is gone.
timeout 120 wine wineboot </dev/null >/dev/null 2>&1 || true

failed=""
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then failed="$failed $name"; fi
}
step "unit tests built for Windows" \
  bash -c "cd '$windows_build' && ctest --output-on-failure --timeout 600"
step "the process tests and transcripts against the .exe" \
  timeout 900 "$linux_build/tests/wine/wine_process_tests"
step "both builds, the console on a pty, the faults" \
  timeout 900 "$linux_build/tests/wine/wine_tests"
step "the zip" "$here/package_test.sh" "$windows_build" "$version"
if [ -n "$failed" ]; then
  echo "wine tests failed:$failed" >&2
  exit 1
fi
echo "wine tests: all passed"
