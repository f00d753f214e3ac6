#!/bin/sh
# Builds the web version into build-web/ (the page is build-web/index.html, beside its script, wasm
# and data): installs what is missing, builds the libraries once per version, then the game.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/install-web-deps.sh
libs=$(./scripts/build-web-libs.sh | tail -n 1)
export EM_FROZEN_CACHE=1
[ -d /usr/share/nodejs ] && export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# QUILTORA_WERROR=ON in the environment (test.sh sets it) makes a warning stop the build.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_WEB_LIBS="$libs" \
    -DQUILTORA_WERROR="${QUILTORA_WERROR:-OFF}" >/dev/null
cmake --build build-web --target quiltora
