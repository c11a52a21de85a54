#!/usr/bin/env bash
# Builds with the asan preset (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs the tests under the sanitizers.
#
#   scripts/asan.sh        the model and the core file layer (no Qt needed)
#   scripts/asan.sh all    everything the preset builds, through ctest
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake --preset asan
if [ "${1:-}" = all ]; then
  cmake --build --preset asan -j 6
  ctest --preset asan
  exit 0
fi
cmake --build --preset asan -j 6 --target model_tests platform_core_tests
for t in build/asan/tests/model/model_tests build/asan/tests/platform/platform_core_tests; do
  echo "== $t"
  "$t" --gtest_brief=1
done
