#!/bin/sh
# The game in a real window on a virtual X server: both roads played by a script in the window and
# compared with the same script played headless; then the plain game driven by real X input (taps
# and a drag through xdotool), photographed from the X server, and closed the way a window manager
# closes a window (WM_DELETE_WINDOW), which must save the preferences and exit 0.
#   run_window.sh QUILTORA SOURCE_DIR WORK_DIR
set -u
QUILTORA=$1
SRC=$2
WORK=$3
HERE=$SRC/tests/window
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
    echo "skipped: Xvfb or xdotool is not installed (scripts/install-deps.sh installs both)"
    exit 77
fi
rm -rf "$WORK"
mkdir -p "$WORK"
fail() {
    echo "FAILED: $*"
    exit 1
}

# A display of our own: Xvfb picks a free number and tells it on a file descriptor.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
for i in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(cat "$WORK/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# Leaks are the headless tests' business; the X libraries keep a few of their own until exit.
export ASAN_OPTIONS=detect_leaks=0

# 1. Both roads, in the window and headless: the same frames, drawn by two video drivers.
mkdir -p "$WORK/win" "$WORK/headless"
"$QUILTORA" --script "$HERE/roads.txt" --prefs-dir "$WORK/win/prefs" --screenshot-dir "$WORK/win" \
    >"$WORK/win/out.txt" 2>&1 || fail "the windowed play-through: $(tail -n 3 "$WORK/win/out.txt")"
SDL_VIDEODRIVER=dummy "$QUILTORA" --headless --script "$HERE/roads.txt" --prefs-dir "$WORK/headless/prefs" \
    --screenshot-dir "$WORK/headless" >"$WORK/headless/out.txt" 2>&1 ||
    fail "the headless play-through: $(tail -n 3 "$WORK/headless/out.txt")"
for shot in garment repair; do
    python3 "$HERE/xwin.py" compare "$WORK/win/$shot.png" "$WORK/headless/$shot.png" 4 ||
        fail "the window's $shot picture differs from the headless one"
done

# 2. Real X input: the game as a player starts it. A sanitizer build on a busy machine can take
# seconds to start or to change screens, so each tap waits for the screen it is meant for, as the
# game reports it to its log, and then for the screen's entrance to settle.
mkdir -p "$WORK/x"
"$QUILTORA" --prefs-dir "$WORK/x/prefs" >"$WORK/x/out.txt" 2>&1 &
GAME=$!
game_gone() {
    if kill -0 $GAME 2>/dev/null; then
        echo "the game is still running; its last lines: $(tail -n 5 "$WORK/x/out.txt")"
    else
        wait $GAME
        echo "the game ended with $?; its last lines: $(tail -n 5 "$WORK/x/out.txt")"
    fi
}
wait_for_screen() {
    for i in $(seq 1 600); do
        grep -q "\"screen_name\":\"$1\"" "$WORK/x/prefs/analytics-hits.jsonl" 2>/dev/null && { sleep "$2"; return; }
        kill -0 $GAME 2>/dev/null || break
        sleep 0.1
    done
    fail "the game never showed $1: $(game_gone)"
}
# The game's own window (SDL names its process on it), not whatever else is called Quiltora.
WID=$(timeout 60 xdotool search --sync --onlyvisible --pid $GAME | head -n 1)
[ -n "$WID" ] || fail "no game window came up: $(game_gone)"
click() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1 || fail "the game window is gone: $(game_gone)"
}
# The consent popup comes first; its screen is counted only once the consent is given.
for i in $(seq 1 600); do
    grep -q "first frame presented" "$WORK/x/out.txt" && break
    kill -0 $GAME 2>/dev/null || break
    sleep 0.1
done
grep -q "first frame presented" "$WORK/x/out.txt" || fail "the game never drew its first frame: $(game_gone)"
sleep 2
click 640 520        # agree to the consent
wait_for_screen "MainMenu" 0.8
click 640 420        # play
wait_for_screen "Selection Screen" 0.6
click 270 360        # the girl's section
sleep 0.4
click 1185 622       # next: the pattern book opens
wait_for_screen "Dress Selection Screen" 2.5
# Drag the right-hand page over to the left.
xdotool mousemove --window "$WID" 900 422 mousedown 1
for x in 860 820 780 740 700 660 620 600; do
    xdotool mousemove --window "$WID" "$x" 422
    sleep 0.015
done
xdotool mouseup 1
sleep 3
python3 "$HERE/xwin.py" shot "$WID" "$WORK/x/window.ppm" || fail "the window could not be photographed: $(game_gone)"
SDL_VIDEODRIVER=dummy "$QUILTORA" --headless --script "$HERE/book_turn.txt" --prefs-dir "$WORK/x/reference" \
    --screenshot-dir "$WORK/x" >"$WORK/x/reference.txt" 2>&1 || fail "the headless reference: $(tail -n 3 "$WORK/x/reference.txt")"
python3 "$HERE/xwin.py" compare "$WORK/x/window.ppm" "$WORK/x/book.png" 12 ||
    fail "the window after the X taps and drag does not look like the headless reference"

# 3. The window manager's close: the game saves and ends with 0.
python3 "$HERE/xwin.py" close "$WID"
for i in $(seq 1 100); do kill -0 $GAME 2>/dev/null || break; sleep 0.1; done
if kill -0 $GAME 2>/dev/null; then
    kill $GAME
    fail "the game did not end on the close message"
fi
wait $GAME
rc=$?
[ "$rc" -eq 0 ] || fail "the game ended with $rc on the close message: $(tail -n 5 "$WORK/x/out.txt")"
grep -q '"ADS_ENABLED": 1' "$WORK/x/prefs/prefs.json" || fail "the consent given by X taps was not saved on close"
grep -q 'Dress Selection Screen' "$WORK/x/prefs/analytics-hits.jsonl" || fail "the X taps did not reach the pattern book"
echo "window test passed"
