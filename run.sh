#!/bin/sh
# Builds the game and starts it in a window. Extra arguments go to the game (e.g. --fullscreen).
#   ./run.sh --web               builds the web version into build-web/ and serves it on
#                                http://127.0.0.1:8000/ (the page is build-web/index.html)
#   ./run.sh --web --build-only  builds the web version and stops
set -e
cd "$(dirname "$0")"
if [ "$1" = "--web" ]; then
    shift
    ./scripts/build-web.sh
    if [ "$1" = "--build-only" ]; then
        echo "The web version is in build-web/ (index.html)."
        exit 0
    fi
    echo "Quiltora in the browser: http://127.0.0.1:8000/ (Ctrl+C stops)"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build --target quiltora
exec ./build/quiltora "$@"
