#!/bin/sh
# Builds the game and starts it in a window. Extra arguments go to the game (e.g. --fullscreen).
#   ./run.sh --web [--port N]    builds the web version into build-web/ and serves it, compressed,
#                                on http://127.0.0.1:8000/ (or port N; the page is build-web/index.html)
#   ./run.sh --web --build-only  builds the web version and stops
set -e
cd "$(dirname "$0")"
if [ "$1" = "--web" ]; then
    shift
    port=8000
    build_only=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --build-only) build_only=1 ;;
            --port) [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }; port="$2"; shift ;;
            --port=*) port="${1#--port=}" ;;
            *) echo "unknown argument for --web: $1" >&2; exit 2 ;;
        esac
        shift
    done
    case "$port" in ''|*[!0-9]*) echo "--port needs a number, not '$port'" >&2; exit 2 ;; esac
    ./scripts/build-web.sh
    if [ -n "$build_only" ]; then
        echo "The web version is in build-web/ (index.html)."
        exit 0
    fi
    exec python3 tools/web/serve.py --port "$port" build-web
fi
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILTORA_TESTS=OFF -DQUILTORA_BENCH=OFF
cmake --build build --target quiltora
exec ./build/quiltora "$@"
