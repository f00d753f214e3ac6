#!/bin/sh
# Builds the game and starts it in a window. Extra arguments go to the game (e.g. --fullscreen).
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build --target quiltora
exec ./build/quiltora "$@"
