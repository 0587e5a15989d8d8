#!/bin/bash
# Builds the dictionary fuzz target with clang in its own build directory and
# runs it over the seed corpus for a bounded time: run-fuzz.sh [SECONDS]
# (default 60). Exits non-zero when the fuzzer finds a crash, a hang, a
# sanitizer report or a broken check. The build directory is build-fuzz in
# the source tree unless MORVA_FUZZ_BUILD names another.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${MORVA_FUZZ_BUILD:-$root/build-fuzz}

mkdir -p "$build"
cmake -S "$root" -B "$build" -DMORVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target dictionary_fuzz -j2

# The fuzzer adds what it finds to its working corpus; the seeds stay as
# they are.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/dictionary_fuzz/seeds/* "$corpus"/

"$build"/tests/dictionary_fuzz/dictionary_fuzz -max_total_time="$seconds" -timeout=10 \
  -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
