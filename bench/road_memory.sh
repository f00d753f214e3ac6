#!/bin/sh
# Peak memory along both roads (tests/window/roads.txt) in a real window on a virtual X display
# (Xvfb, SDL's GL renderer on Mesa's software rasteriser), next to a bare SDL window: for each
# screen, the road played up to it and a moment on it, and the peak resident size of the run
# (median of RUNS runs), with the ratio to the bare window's.
#   [QUILTORA=BINARY] bench/road_memory.sh [BUILD_DIR] [RUNS] [--headless]
# BUILD_DIR defaults to build-rel (a build without sanitizers); RUNS to 5. With --headless the
# road is played off screen (SDL's software renderer) and the bare program is headless too.
set -e
build=${1:-build-rel}
runs=${2:-5}
mode=${3:-}
game=${QUILTORA:-$build/quiltora}  # another binary of the same build (an older one, say)
here=$(cd "$(dirname "$0")/.." && pwd)
road=$here/tests/window/roads.txt
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
xvfb=
if [ "$mode" != --headless ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb=$!
    for i in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$work/display")"
fi
export SDL_AUDIODRIVER=dummy

# The bare window: SDL, a renderer and one presented frame.
c++ -O2 -o "$work/bare" "$here/bench/bare_window.cpp" $(sdl2-config --cflags --libs)

# Peak resident size in KiB of a command.
peak() {
    /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

bare=$(for r in $(seq "$runs"); do peak "$work/bare" $mode; done | median)
printf '%-22s %8s %7s\n' screen "peak MiB" ratio
printf '%-22s %8.1f %7s\n' "bare window" "$(echo "$bare / 1024" | bc -l)" 1.00

# The screens of the road and the last line of the script that reaches each.
screen_lines() {
    awk '/^tap AgreeButton/ {print NR + 1 " menu"}
         /^tap PlayButton/ && !p++ {print NR " sections"}
         /^tap NextButton/ && !b++ {print NR + 1 " book"}
         /^tap Garments/ {print NR " colour"}
         /^wait 3.1/ {print NR " colour-cut"}
         /^tap ChalkButton/ {print NR " cutting"}
         /^tap ScissorsButton/ {print NR " cutting-scissors"}
         /^expect front SewingPanel/ {print NR " sewing"}
         /^screenshot garment/ {print NR " garment-final"}
         /^tap RepairingSection/ {print NR " sections-again"}
         /^tap GarmentChoice/ {print NR " repair"}
         /^tap IronItem/ {print NR " repair-iron"}
         /^tap Patches$/ {print NR " repair-patches"}
         /^screenshot repair/ {print NR " repair-final"}
         /^expect front MainMenu/ {m++; if (m == 2) print NR " menu-at-the-end"}' "$road"
}
echo "frames 1" >"$work/consent.txt"
{
    echo "0 consent"
    screen_lines
} | while read -r last name; do
    if [ "$last" -gt 0 ]; then head -n "$last" "$road" | grep -v '^screenshot' >"$work/$name.txt"; fi
    echo "wait 1" >>"$work/$name.txt"
    kib=$(for r in $(seq "$runs"); do
        prefs="$work/prefs-$name-$r"
        peak "$game" $mode --script "$work/$name.txt" --prefs-dir "$prefs" --screenshot-dir "$work"
        rm -rf "$prefs"
    done | median)
    printf '%-22s %8.1f %7.2f\n' "$name" "$(echo "$kib / 1024" | bc -l)" "$(echo "$kib / $bare" | bc -l)"
done
