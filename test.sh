#!/bin/sh
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests, the headless scenario scripts, the fuzzers of the loaders, a run under valgrind and the
# web build played in a headless browser. Warnings stop every build here.
#   ./test.sh --quick    only the sanitizer build, its unit tests and the scenario scripts (minutes,
#                        for while you work; CI runs everything)
set -e
cd "$(dirname "$0")"
quick=""
case "$1" in
    --quick) quick=1 ;;
    "") ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh
export QUILTORA_WERROR=ON
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
if [ -n "$quick" ]; then
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_BENCH=OFF \
        -DQUILTORA_WERROR=ON
    cmake --build build-test
    cd build-test && exec ctest --output-on-failure -j "$(nproc)" -L quick
fi
# The loaders' fuzzers (a clang build) and the game without sanitizers (for valgrind and the
# memory checks); CTest runs them beside the sanitizer build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_FUZZ=ON \
    -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF -DQUILTORA_WERROR=ON
cmake --build build-fuzz
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF \
    -DQUILTORA_WERROR=ON
cmake --build build-plain --target quiltora
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_BENCH=OFF \
    -DQUILTORA_FUZZ_DIR="$PWD/build-fuzz" -DQUILTORA_PLAIN_GAME="$PWD/build-plain/quiltora" -DQUILTORA_WERROR=ON
cmake --build build-test
# The web page for the browser test (its libraries are built once and kept in the user's cache).
./scripts/build-web.sh
cd build-test && ctest --output-on-failure -j "$(nproc)"
