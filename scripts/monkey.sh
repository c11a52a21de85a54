#!/usr/bin/env bash
# Runs the random editor user for a while, one seed after another, and
# prints the seed of every failing sequence so that it can be replayed:
#
#   scripts/monkey.sh [minutes] [seed]
#
# minutes: how long to run (default 10); seed: the first seed (default: from
# the clock); MONKEY_STEPS: steps per sequence (default 300); MONKEY_BIN: the
# test program to run (default: the one the default preset builds).
# Replay one sequence with its steps printed:
#   MONKEY_SEED=<seed> MONKEY_VERBOSE=1 build/default/tests/monkey/monkey_tests --gtest_filter=MonkeyReplay.*
set -uo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
seed=${2:-$(date +%s)}
export MONKEY_STEPS=${MONKEY_STEPS:-300}
export QT_QPA_PLATFORM=offscreen
cmake --preset default >/dev/null && cmake --build --preset default -j 6 --target monkey_tests >/dev/null || exit 2
bin=${MONKEY_BIN:-build/default/tests/monkey/monkey_tests}
log=$(mktemp -d)
end=$(( $(date +%s) + minutes * 60 ))
runs=0
failures=0
while [ "$(date +%s)" -lt "$end" ]; do
  if ! MONKEY_SEED=$seed timeout 600 "$bin" --gtest_filter='MonkeyReplay.*' >"$log/out" 2>&1; then
    failures=$((failures + 1))
    echo "FAILED seed $seed: $(grep -m1 '^seed ' "$log/out" || tail -3 "$log/out")"
  fi
  runs=$((runs + 1))
  seed=$((seed + 1))
done
rm -rf "$log"
echo "$runs sequences of $MONKEY_STEPS steps, $failures failed"
[ "$failures" -eq 0 ]
