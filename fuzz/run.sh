#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and libFuzzer and runs them.
#
#   fuzz/run.sh TARGET|all [SECONDS]   fuzz each target for SECONDS (default 60)
#   fuzz/run.sh merge TARGET|all       replace fuzz/corpus/TARGET (the kept
#                                      corpus) by the fewest inputs that reach
#                                      all it and the runs reached
#
# Targets: key_decoder, line_editor, player, program, questionnaire, terminfo.
# Before fuzzing, the inputs in fuzz/regressions/TARGET are replayed. A run starts from
# fuzz/corpus/TARGET and adds what it finds to $BUILD/corpus/TARGET; crashes,
# timeouts and their inputs go to $BUILD/artifacts/TARGET. Extra libFuzzer flags:
# FUZZ_FLAGS="-max_len=1024 ...". Build directory: BUILD (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(key_decoder line_editor player program questionnaire terminfo)
BUILD=${BUILD:-build-fuzz}
FUZZ_FLAGS=${FUZZ_FLAGS:-}

usage() {
  sed -n '4,7p' "$0" | sed 's/^# //' >&2
  exit 2
}

[ $# -ge 1 ] || usage
mode=fuzz
if [ "$1" = merge ]; then
  mode=merge
  shift
  [ $# -ge 1 ] || usage
fi
which=$1
seconds=${2:-60}
if [ "$which" = all ]; then
  targets=("${TARGETS[@]}")
else
  case " ${TARGETS[*]} " in
    *" $which "*) targets=("$which") ;;
    *) echo "fuzz/run.sh: no target '$which' (${TARGETS[*]} or all)" >&2; exit 2 ;;
  esac
fi
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz/run.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S fuzz -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)"

# One report per finding, and a core dump from none of them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:disable_coredump=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in "${targets[@]}"; do
  bin=$BUILD/fuzz_$t
  kept=fuzz/corpus/$t
  work=$BUILD/corpus/$t
  mkdir -p "$kept" "$work" "$BUILD/artifacts/$t"
  if [ "$mode" = merge ]; then
    fresh=$(mktemp -d)
    # The fewest inputs that reach every edge reached so far (hit counts aside),
    # so that the kept corpus stays small.
    "$bin" -set_cover_merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 \
      "$fresh" "$kept" "$work" 2>&1 | tail -n 1
    find "$kept" -type f -delete
    cp "$fresh"/* "$kept"/ 2>/dev/null || true
    rm -rf "$fresh"
    echo "$t: $(find "$kept" -type f | wc -l) files in $kept"
    continue
  fi

  regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $t: replaying ${#regressions[@]} regression input(s)"
    if ! "$bin" -runs=1 -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >/dev/null 2>"$BUILD/artifacts/$t/regressions.log"; then
      tail -n 40 "$BUILD/artifacts/$t/regressions.log" >&2
      failed+=("$t (regression)")
      continue
    fi
  fi

  echo "== $t: fuzzing for ${seconds}s"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of flags
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD/artifacts/$t/" "${dict[@]}" $FUZZ_FLAGS "$work" "$kept" \
    2>"$BUILD/artifacts/$t/fuzz.log"; then
    tail -n 60 "$BUILD/artifacts/$t/fuzz.log" >&2
    failed+=("$t")
    continue
  fi
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$BUILD/artifacts/$t/fuzz.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz/run.sh: failed: ${failed[*]} (inputs in $BUILD/artifacts/)" >&2
  exit 1
fi
