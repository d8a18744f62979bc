#!/usr/bin/env bash
# Builds and runs the benchmarks, then prints a summary table: for each
# figure Vantrel's value, the reference's, their ratio and the goal. The
# figures never fail the run; a benchmark that cannot measure does.
# The build goes to build-bench (VANTREL_BENCH_BUILD=DIR for another).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VANTREL_BENCH_BUILD:-$ROOT/build-bench}"
TOOLS="record_session session_bytes type_ahead startup redirected check_script edit_script key_latency raw_echo plain_copy wine_bench"

# Debian packages: the build, the emulator, the ncurses reference and the
# terminfo entries it and the bounds read (st-256color is in ncurses-term), callgrind,
# strace for the system calls per key.
DEPS="cmake g++ make pkg-config libvterm-dev libncurses-dev ncurses-term valgrind strace"
missing=$(for p in $DEPS; do dpkg -s "$p" >/dev/null 2>&1 || echo "$p"; done)
if [ -n "$missing" ]; then
  echo "Installing:" $missing
  if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

cmake -S "$ROOT" -B "$BUILD" -DVANTREL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
# shellcheck disable=SC2086
if ! cmake --build "$BUILD" -j"$(nproc)" --target vantrel $TOOLS >"$BUILD/bench-build.log" 2>&1; then
  cat "$BUILD/bench-build.log"
  echo "bench: the build failed (is bench/ added to the root CMakeLists.txt under VANTREL_BENCH?)" >&2
  exit 1
fi

TOOL="$BUILD/bench"
VANTREL="$BUILD/vantrel"
LOG="$BUILD/bench-results.txt"
: >"$LOG"
failed=""
step() {
  local name=$1
  shift
  echo
  if ! "$@" | tee -a "$LOG"; then failed="$failed $name"; fi
}

step session_bytes sh -c "'$TOOL/record_session' '$VANTREL' '$TOOL/session-frames.txt' && \
  '$TOOL/session_bytes' '$TOOL/session-frames.txt' '$TOOL/session-bytes.csv'"
step redirected "$TOOL/redirected" "$VANTREL" "$TOOL/plain_copy"
step startup "$TOOL/startup" "$VANTREL"
step type_ahead "$TOOL/type_ahead" "$VANTREL"
step check_script "$TOOL/check_script" "$VANTREL"
step edit_script "$TOOL/edit_script" "$VANTREL"
step key_latency "$TOOL/key_latency" "$VANTREL" "$TOOL/raw_echo"

# The Windows build under wine, in the wine tests' own prefix, with one
# wineserver kept up for all its runs and stopped after them.
if make -C "$ROOT" --no-print-directory windows >"$BUILD/bench-windows.log" 2>&1 &&
  make -C "$ROOT" --no-print-directory deps DEPS="wine wine64" >>"$BUILD/bench-windows.log" 2>&1; then
  export WINEPREFIX="$ROOT/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k >/dev/null 2>&1 || true
  [ -f "$WINEPREFIX/system.reg" ] || timeout 300 wine wineboot --init </dev/null >/dev/null 2>&1
  wineserver -p
  timeout 120 wine wineboot </dev/null >/dev/null 2>&1
  step wine_bench "$TOOL/wine_bench" "$VANTREL" "$ROOT/build-windows/vantrel.exe" \
    "$(command -v /usr/lib/wine/wine64 || command -v wine)" "$WINEPREFIX"
  wineserver -k >/dev/null 2>&1 || true
else
  cat "$BUILD/bench-windows.log"
  failed="$failed wine_bench"
fi

echo
echo "Summary ($(date -u +%Y-%m-%d), $(nproc) CPUs; frames per session in $TOOL/session-bytes.csv)"
echo
echo "| Figure | Vantrel | Reference | Ratio | Goal | Met |"
echo "|---|---|---|---|---|---|"
grep '^| ' "$LOG" || true
if [ -n "$failed" ]; then
  echo "bench: could not measure:$failed" >&2
  exit 1
fi
