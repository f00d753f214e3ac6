#!/bin/sh
# Plays killed/finish.txt until the log says the garment was kept, kills the game at once with
# SIGKILL (no quit, no save of its own), then plays killed/next_run.txt on the same preference folder.
set -u
game=$1 scripts=$2 work=$3
rm -rf "$work" && mkdir -p "$work/prefs" "$work/pictures"
export XDG_PICTURES_DIR="$work/pictures" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$game" --headless --script "$scripts/finish.txt" --prefs-dir "$work/prefs" >"$work/first.out" 2>&1 &
pid=$!
tries=0
until grep -q "kept in the wardrobe" "$work/prefs/quiltora.log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 1200 ] || ! kill -0 $pid 2>/dev/null; then
        echo "the first run never kept its garment"; cat "$work/first.out"; kill -KILL $pid 2>/dev/null; exit 1
    fi
    sleep 0.05
done
kill -KILL $pid
wait $pid 2>/dev/null
"$game" --headless --script "$scripts/next_run.txt" --prefs-dir "$work/prefs" || { echo "the next run did not find the garment"; exit 1; }
