#!/bin/sh
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests, the headless scenario scripts, the fuzzers of the loaders, a run under valgrind and the
# web build played in a headless browser.
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The loaders' fuzzers (a clang build) and the game without sanitizers (for valgrind and the
# memory checks); CTest runs them beside the sanitizer build.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_FUZZ=ON \
    -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build-fuzz
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build-plain --target quiltora
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_BENCH=OFF \
    -DQUILTORA_FUZZ_DIR="$PWD/build-fuzz" -DQUILTORA_PLAIN_GAME="$PWD/build-plain/quiltora"
cmake --build build-test
# The web page for the browser test (its libraries are built once and kept in the user's cache).
./scripts/build-web.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
cd build-test && ctest --output-on-failure -j "$(nproc)"
