#!/bin/sh
# Runs the fuzzers of the game's loaders side by side for longer than CTest does.
#   scripts/fuzz.sh [SECONDS]      (default 3600 each; needs the clang build that ./test.sh makes)
# Each starts from the game's own files and the inputs kept in tests/fuzz/regressions; a fault
# stops its fuzzer and leaves the input in build-fuzz/runs/NAME/crashes/.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-3600}
[ -x build-fuzz/fuzz_Layout ] || { echo "no fuzzer build: run ./test.sh first" >&2; exit 1; }
status=0
pids=""
for name in Layout Prefs Script Picture Strings Wardrobe; do
    cmake -DFUZZER="$PWD/build-fuzz/fuzz_$name" -DNAME=$name -DSECONDS="$seconds" -DSOURCE="$PWD" \
          -DWORK="$PWD/build-fuzz/runs/$name" -P tests/fuzz/run_fuzzer.cmake > "build-fuzz/fuzz-$name.log" 2>&1 &
    pids="$pids $!"
done
for pid in $pids; do wait "$pid" || status=1; done
for name in Layout Prefs Script Picture Strings Wardrobe; do
    printf '%-8s %s\n' "$name" "$(grep -E 'stat::number_of_executed_units|found a fault' "build-fuzz/fuzz-$name.log" | tr '\n' ' ')"
done
exit $status
