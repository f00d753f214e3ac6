#!/bin/sh
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests, the headless scenario scripts, and the web build played in a headless browser.
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_BENCH=OFF
cmake --build build-test
# The web page for the browser test (its libraries are built once and kept in the user's cache).
./scripts/build-web.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
cd build-test && ctest --output-on-failure -j "$(nproc)"
