#!/bin/sh
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests and the headless scenario scripts.
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTORA_SANITIZE=ON -DQUILTORA_BENCH=OFF
cmake --build build-test
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
cd build-test && ctest --output-on-failure -j "$(nproc)"
