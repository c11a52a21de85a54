#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset fuzz: clang, sanitizers) and runs
# each for a bounded time on seeds made by the fixture builders. A finding
# stops that harness; its input is kept in build/fuzz/findings/ and the
# script fails. Once it is mended, the input goes to
# tests/fuzz/findings/<harness>/, which every test run replays (ctest
# fuzz_replay.*) and which seeds the harness here as well.
#
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
#
# The seeds include the maximal .wirf and .con images, and inputs may be as
# long as the longest of them.
#
# Harnesses: fuzz_checkread (bytes as a file: CheckFile, Read by path),
# fuzz_readforms (bytes through Read from memory and by descriptor, and each
# format's reader), fuzz_roundtrip (a configuration from the bytes: Save,
# Read, Save give the same file but for the save time). The corpora grow in
# build/fuzz/corpus/ from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(fuzz_checkread fuzz_readforms fuzz_roundtrip)

cmake --preset fuzz
cmake --build --preset fuzz -j 6

bin=build/fuzz/tests/fuzz
root=build/fuzz
"$bin/fuzz_seeds" "$root/seeds"
mkdir -p "$root/findings"
# Inputs may be as long as the longest seed (the maximal configuration);
# libFuzzer would otherwise cap them at a few kilobytes.
max_len=$(find "$root/seeds" -type f -printf '%s\n' | sort -n | tail -n 1)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
for h in "${harnesses[@]}"; do
  mkdir -p "$root/corpus/$h"
  kept=()
  [ -d "tests/fuzz/findings/$h" ] && kept=("tests/fuzz/findings/$h")
  echo "== $h: $seconds s"
  if ! "$bin/$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
      -dict="$bin/wiring.dict" -artifact_prefix="$root/findings/$h-" \
      "$root/corpus/$h" "$root/seeds/$h" "${kept[@]}" > "$root/$h.log" 2>&1; then
    failed+=("$h")
    tail -n 60 "$root/$h.log"
  else
    grep -E "^stat::number_of_executed_units|^Done" "$root/$h.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (inputs in $root/findings/, logs in $root/<harness>.log)"
  exit 1
fi
echo "no findings"
