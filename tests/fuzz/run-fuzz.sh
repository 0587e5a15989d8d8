#!/bin/bash
# Builds every fuzz target once with clang in its own build directory and
# runs each over its seeds for a bounded time:
#
#   run-fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS is the time for each target (default 60); the targets are the
# folders of seeds/ (default all). Each run's output goes to
# <build>/<target>.log and its closing figures are printed. Exits non-zero
# when a target found a crash, a hang, a sanitizer report or a broken check;
# the input that did it is kept as <build>/<target>-crash-..., ready to be
# added to the target's seeds once the fault is mended. The build directory
# is build-fuzz in the source tree unless MORVA_FUZZ_BUILD names another.
set -euo pipefail

seconds=${1:-60}
shift || true
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${MORVA_FUZZ_BUILD:-$root/build-fuzz}
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for dir in "$here"/seeds/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p "$build"
cmake -S "$root" -B "$build" -DMORVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzz_targets -j "${MORVA_JOBS:-2}"

# The targets' scratch drives live in memory where the machine has it: the
# DOS layer flushes every file it writes to the disk, which would otherwise
# take most of the time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# The fuzzer adds what it finds to a working corpus; the seeds stay as they
# are.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT

failed=()
for target in "${targets[@]}"; do
  seeds="$here/seeds/$target"
  [ -d "$seeds" ] || { echo "run-fuzz.sh: no fuzz target $target" >&2; exit 2; }
  mkdir -p "$corpus/$target"
  cp "$seeds"/* "$corpus/$target"/
  log="$build/$target.log"
  if "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/$target-" \
    "$corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "fuzz $target: ${runs:-?} runs in ${took:-?} s, no fault"
  else
    echo "fuzz $target: FAILED (the end of $log follows)"
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
