#!/bin/sh
# Every case of bench/window_idle in a real window next to a bare SDL window, on a virtual X display
# (Xvfb, SDL's GL renderer on Mesa's software rasteriser; drags replayed through the X server with
# xdotool), with the ratios to the bare window of the same run.
#   bench/window_idle.sh [BUILD_DIR] [DISPLAY_NUMBER] [window_idle options and cases]
# BUILD_DIR defaults to build-rel (a Release build with -DQUILTORA_BENCH=ON), the display to :57;
# for example: bench/window_idle.sh build-rel 57 --seconds 5 --runs 5 menu corner chalk-drag
# The cases: consent menu book colour chalk sewing wash wardrobe (idle), corner, sections final
# repair-choice full-wardrobe (still), chalk-drag scissors-drag sewing-drag wardrobe-drag, road;
# the headless start to exit is always measured. A full run of 5 rounds takes about 15 minutes.
set -e
build=${1:-build-rel}
number=${2:-57}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing (apt-get install xdotool)" >&2; exit 1; }
Xvfb ":$number" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT INT TERM
sleep 1
DISPLAY=":$number" SDL_AUDIODRIVER=dummy "$build/window_idle" "$@"
