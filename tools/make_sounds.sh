#!/usr/bin/env bash
# Makes every sound clip of the game with sox: short effects, two looping tunes and the tool loops.
# Output: data/assets/Sounds/<Name>.ogg (Ogg Vorbis, 22050 Hz mono); WAV if this sox cannot write Ogg.
# Usage: tools/make_sounds.sh            (run from anywhere; writes into the project's data folder)
#        tools/make_sounds.sh --check    makes them aside and fails unless they are byte for byte
#                                        the committed ones (a test runs this)
# sox runs with -R (fixed random numbers), so the noise is the same on every run and the clips only
# change when this script does.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SOUNDS="$ROOT/data/assets/Sounds"
RATE=22050
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
CHECK=0
case "${1:-}" in
    "") OUT="$SOUNDS" ;;
    --check) CHECK=1 OUT="$TMP/out" ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
mkdir -p "$OUT"

if ! command -v sox >/dev/null; then
    echo "sox is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if sox -h 2>/dev/null | grep -q 'AUDIO FILE FORMATS:.* ogg'; then
    EXT=ogg
    ENC=(-C 3)
else
    [ $CHECK = 1 ] && { echo "this sox cannot write Ogg Vorbis, as the committed sounds are" >&2; exit 1; }
    EXT=wav
    ENC=(-b 16)
fi

# gen FILE EFFECTS... : a new mono clip made from nothing (synth, or trim for silence)
gen() {
    local file=$1
    shift
    sox -R -V1 -n -r "$RATE" -c 1 -b 16 "$file" "$@"
}

# fx IN OUT EFFECTS... : run effects over a clip
fx() {
    local in=$1 out=$2
    shift 2
    sox -R -V1 "$in" -r "$RATE" -c 1 -b 16 "$out" "$@"
}

# mix OUT IN... : sum clips (sox scales each by 1/count so nothing clips; the result is normalised later)
mix() {
    local out=$1
    shift
    if [ $# -eq 1 ]; then
        cp "$1" "$out"
    else
        sox -R -V1 -m "$@" -b 16 "$out"
    fi
}

# delayed IN OUT SECONDS TOTAL : IN starting after SECONDS, padded or cut to TOTAL seconds
delayed() {
    fx "$1" "$2" pad "$3" 0 trim 0 "$4" pad 0 "$4" trim 0 "$4"
}

calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# The peak of a sound file as it decodes, in dBFS.
peak_of() {
    sox -V1 "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'
}

# finish IN NAME KIND LEVEL_DB : write the final clip, its peak at LEVEL_DB below its kind's place
# in the mix (MIX). The peak is that of the file as it decodes: Ogg Vorbis comes out up to 1.5 dB
# louder or a little quieter than the samples it was given. So the clip is written a few times,
# moved each time by what it missed, and the loudest of these that does not pass the level is kept.
finish() {
    local in=$1 name=$2 kind=$3 level=$4
    local file="$OUT/$name.$EXT" want gain got best="" bestGot=""
    want=$(calc "$level + ${MIX[$kind]}")
    gain=$want
    for _ in 1 2 3 4 5 6; do
        sox -R -V1 "$in" -r "$RATE" -c 1 "${ENC[@]}" "$file" norm "$gain"
        got=$(peak_of "$file")
        if awk "BEGIN { exit !($got <= $want && (\"$bestGot\" == \"\" || $got > $bestGot + 0)) }"; then
            best=$gain
            bestGot=$got
        fi
        if awk "BEGIN { exit !($got <= $want && $got > $want - 0.1) }"; then return; fi
        gain=$(calc "$gain + ($want) - ($got) - 0.03")
    done
    if [ -z "$best" ]; then
        echo "$name: its peak comes out at $got dBFS, above $want" >&2
        exit 1
    fi
    sox -R -V1 "$in" -r "$RATE" -c 1 "${ENC[@]}" "$file" norm "$best"
}

# make_loop IN OUT SECONDS EFFECTS... : treat IN (exactly SECONDS long) as one period, apply the
# effects to three periods in a row and keep the middle one, so filter and echo tails wrap round and
# the clip loops without a seam.
make_loop() {
    local in=$1 out=$2 len=$3
    shift 3
    sox -R -V1 "$in" "$in" "$in" -b 16 "$TMP/loop3.wav" gain -n -6 "$@"
    fx "$TMP/loop3.wav" "$out" trim "$len" "$len"
}

# track NAME BEAT KIND VOLUME NOTE:BEATS... : a line of notes, one after another.
# NOTE is semitones from A4 (0 = 440 Hz) or r for a rest; KIND is pluck, bell or bass.
track() {
    local name=$1 beat=$2 kind=$3 vol=$4
    shift 4
    local i=0 files=()
    for tok in "$@"; do
        local n=${tok%%:*} b=${tok##*:}
        local d
        d=$(calc "$b * $beat")
        local f="$TMP/$name.$i.wav"
        if [ "$n" = r ]; then
            gen "$f" trim 0 "$d"
        else
            case $kind in
                pluck) gen "$f" synth "$d" pluck "%$n" vol "$vol" fade t 0.004 "$d" "$(calc "$d * 0.35")" ;;
                bell) gen "$f" synth "$d" sine "%$n" vol "$vol" fade l 0.01 "$d" "$(calc "$d * 0.9")" ;;
                bass) gen "$f" synth "$d" triangle "%$n" vol "$vol" fade t 0.01 "$d" "$(calc "$d * 0.5")" ;;
            esac
        fi
        files+=("$f")
        i=$((i + 1))
    done
    sox -R -V1 "${files[@]}" -b 16 "$TMP/$name.wav"
}

# ---------------------------------------------------------------- the mix

# The game sums its clips as they are: the music under everything, a tool's loop while the tool
# works, and the effects over both, often two at once and sometimes the same one twice at the same
# instant (the pattern book opens with two page turns together; the settings' sound button clicks
# twice), which is twice its peak. Each clip's own level (the last number of its finish line) is
# its place among the clips of its kind; each kind sits this far down in the mix, so that what
# plays together keeps its loudest moment below -1 dBFS.
declare -A MIX=([effect]=-6 [music]=-7 [loop]=-7)

# ---------------------------------------------------------------- short effects

# Click: 50 ms soft pop (a quick rising blip)
gen "$TMP/click.wav" synth 0.05 sine 380-900 fade q 0.002 0.05 0.04
finish "$TMP/click.wav" Click effect -6

# PopUp: 0.2 s bloop
gen "$TMP/pop.wav" synth 0.2 sine 300-1100 fade q 0.005 0.2 0.12
gen "$TMP/pop2.wav" synth 0.2 sine 600-2200 vol 0.25 fade q 0.005 0.2 0.14
mix "$TMP/popm.wav" "$TMP/pop.wav" "$TMP/pop2.wav"
finish "$TMP/popm.wav" PopUp effect -3.5

# PageTurn: 0.3 s paper swish (band-passed noise, swelling then fading)
gen "$TMP/page.wav" synth 0.3 pinknoise highpass 1200 lowpass 6500 fade h 0.09 0.3 0.18 tremolo 9 30
finish "$TMP/page.wav" PageTurn effect -4

# CameraClick: 0.2 s shutter, two clicks
gen "$TMP/c1.wav" synth 0.03 whitenoise highpass 1800 fade q 0.001 0.03 0.025
gen "$TMP/c1t.wav" synth 0.03 square 1400 vol 0.3 fade q 0.001 0.03 0.028
mix "$TMP/c1m.wav" "$TMP/c1.wav" "$TMP/c1t.wav"
gen "$TMP/c2.wav" synth 0.05 whitenoise bandpass 2600 1500h fade q 0.001 0.05 0.045
delayed "$TMP/c1m.wav" "$TMP/ca.wav" 0 0.2
delayed "$TMP/c2.wav" "$TMP/cb.wav" 0.085 0.2
mix "$TMP/cam.wav" "$TMP/ca.wav" "$TMP/cb.wav"
finish "$TMP/cam.wav" CameraClick effect -3.5

# Trash: 0.4 s toss (a whoosh down into a soft thud)
gen "$TMP/t1.wav" synth 0.4 brownnoise lowpass 1500 fade q 0.02 0.4 0.3
gen "$TMP/t2.wav" synth 0.18 sine 160-55 fade q 0.003 0.18 0.14
delayed "$TMP/t2.wav" "$TMP/t2d.wav" 0.2 0.4
mix "$TMP/trash.wav" "$TMP/t1.wav" "$TMP/t2d.wav"
finish "$TMP/trash.wav" Trash effect -3

# HangerSwing: 0.35 s wooden hangers knocking together on the rail, with a soft swish
gen "$TMP/h1.wav" synth 0.06 sine 900 vol 0.7 fade q 0.001 0.06 0.05
gen "$TMP/h2.wav" synth 0.06 sine 1150 vol 0.5 fade q 0.001 0.06 0.05
gen "$TMP/h3.wav" synth 0.06 sine 780 vol 0.4 fade q 0.001 0.06 0.05
gen "$TMP/hs.wav" synth 0.35 pinknoise highpass 900 lowpass 4000 vol 0.25 fade h 0.08 0.35 0.2
delayed "$TMP/h1.wav" "$TMP/h1d.wav" 0.02 0.35
delayed "$TMP/h2.wav" "$TMP/h2d.wav" 0.11 0.35
delayed "$TMP/h3.wav" "$TMP/h3d.wav" 0.21 0.35
mix "$TMP/hanger.wav" "$TMP/h1d.wav" "$TMP/h2d.wav" "$TMP/h3d.wav" "$TMP/hs.wav"
finish "$TMP/hanger.wav" HangerSwing effect -5.5

# Twirl: 0.6 s "whee": a gliding whistle up and back down over an airy swirl
gen "$TMP/tw1.wav" synth 0.6 sine 520-1560 vol 0.6 fade q 0.02 0.6 0.25 tremolo 14 35
gen "$TMP/tw2.wav" synth 0.6 pinknoise highpass 1500 lowpass 7000 vol 0.3 fade h 0.2 0.6 0.3 tremolo 7 60
mix "$TMP/twirl.wav" "$TMP/tw1.wav" "$TMP/tw2.wav"
finish "$TMP/twirl.wav" Twirl effect -4

# Boing: 0.45 s, a toy answering a tap: a wooden tock, then a spring's wobble (a sine gliding down
# and trembling 14 times a second, dying away)
gen "$TMP/bo1.wav" synth 0.45 sine 560-240 tremolo 14 70 fade q 0.004 0.45 0.3
gen "$TMP/bo2.wav" synth 0.03 sine 950 vol 0.3 fade q 0.001 0.03 0.025
delayed "$TMP/bo2.wav" "$TMP/bo2d.wav" 0 0.45
mix "$TMP/boing.wav" "$TMP/bo1.wav" "$TMP/bo2d.wav"
finish "$TMP/boing.wav" Boing effect -5

# NotYet: 0.36 s soft "uh-uh" for a step that is not open yet: two low, round notes, the second a
# minor third below the first; quiet, never a scolding buzz
gen "$TMP/ny1.wav" synth 0.14 triangle %-5 fade q 0.01 0.14 0.08 lowpass 1200
gen "$TMP/ny2.wav" synth 0.17 triangle %-8 fade q 0.01 0.17 0.11 lowpass 1200
delayed "$TMP/ny2.wav" "$TMP/ny2d.wav" 0.19 0.36
delayed "$TMP/ny1.wav" "$TMP/ny1d.wav" 0 0.36
mix "$TMP/notyet.wav" "$TMP/ny1d.wav" "$TMP/ny2d.wav"
finish "$TMP/notyet.wav" NotYet effect -9

# Sparkle: 0.6 s twinkle, a high sine arpeggio (C E G C E G, two octaves up)
parts=()
i=0
for n in 27 31 34 39 43 46; do
    gen "$TMP/s$i.wav" synth 0.3 sine "%$n" fade l 0.003 0.3 0.28
    delayed "$TMP/s$i.wav" "$TMP/sd$i.wav" "$(calc "$i * 0.055")" 0.6
    parts+=("$TMP/sd$i.wav")
    i=$((i + 1))
done
mix "$TMP/spark.wav" "${parts[@]}"
fx "$TMP/spark.wav" "$TMP/spark2.wav" gain -n -6 reverb 40 50 30 trim 0 0.6 fade t 0 0.6 0.15
finish "$TMP/spark2.wav" Sparkle effect -3.5

# LevelSuccess: 1 s rising arpeggio into a bright chord
track succ 0.1 pluck 0.7 -2:1 3:1 7:1 10:1 15:7
fx "$TMP/succ.wav" "$TMP/succ2.wav" gain -n -6 reverb 30 50 40 trim 0 1 fade t 0 1 0.3
finish "$TMP/succ2.wav" LevelSuccess effect -3

# LevelFailed: 0.8 s gentle falling "oh-oh" (soft, not scary)
track fail 0.2 bell 0.8 3:1 2:1 -2:2
fx "$TMP/fail.wav" "$TMP/fail2.wav" tremolo 6 25 trim 0 0.8
finish "$TMP/fail2.wav" LevelFailed effect -4

# EndGame: 1.5 s jingle (quick run up, then a ringing chord)
track endrun 0.11 pluck 0.7 3:1 7:1 10:1 15:1 10:1 15:1
chord=()
for n in 3 7 10 15; do
    gen "$TMP/ec$n.wav" synth 0.84 pluck "%$n" fade t 0.004 0.84 0.5
    chord+=("$TMP/ec$n.wav")
done
mix "$TMP/endchord.wav" "${chord[@]}"
sox -R -V1 "$TMP/endrun.wav" "$TMP/endchord.wav" -b 16 "$TMP/end.wav" gain -n -6 reverb 35 50 50 trim 0 1.5 fade t 0 1.5 0.3
finish "$TMP/end.wav" EndGame effect -2.5

# Soap: 0.5 s bubbly squish (little rising chirps over a wet rustle)
parts=()
i=0
for spec in "0.00 500-1400" "0.07 700-1900" "0.15 450-1200" "0.24 800-2200" "0.33 600-1600"; do
    read -r at sweep <<<"$spec"
    gen "$TMP/b$i.wav" synth 0.06 sine "$sweep" fade q 0.003 0.06 0.04
    delayed "$TMP/b$i.wav" "$TMP/bd$i.wav" "$at" 0.5
    parts+=("$TMP/bd$i.wav")
    i=$((i + 1))
done
gen "$TMP/soapn.wav" synth 0.5 pinknoise bandpass 1800 1200h vol 0.25 fade h 0.05 0.5 0.2
mix "$TMP/soap.wav" "${parts[@]}" "$TMP/soapn.wav"
finish "$TMP/soap.wav" Soap effect -2.5

# Shower: 1 s of running water
gen "$TMP/shower.wav" synth 1 whitenoise highpass 900 lowpass 7000 tremolo 13 15 fade h 0.1 1 0.25
finish "$TMP/shower.wav" Shower effect -4.5

# ---------------------------------------------------------------- music (seamless loops)

# MenuMusic: cheerful tune in C major, 100 beats a minute, 4 bars = 9.6 s
BEAT=0.6
track mmel $BEAT pluck 0.8 \
    3:0.5 7:0.5 10:1 7:0.5 10:0.5 15:1 \
    12:1 10:0.5 8:0.5 7:1 5:1 \
    5:0.5 7:0.5 8:1 10:0.5 8:0.5 5:1 \
    7:1 5:0.5 2:0.5 3:2
track mbass $BEAT bass 0.55 \
    -21:1 -14:1 -21:1 -14:1 \
    -28:1 -21:1 -28:1 -21:1 \
    -26:1 -19:1 -26:1 -19:1 \
    -21:1 -14:1 -21:1 -26:1
# a soft shaker on the off-beats
gen "$TMP/shk1.wav" synth 0.3 whitenoise highpass 6000 vol 0.18 fade q 0.002 0.3 0.27
gen "$TMP/shk0.wav" trim 0 0.3
shaker=()
for _ in $(seq 16); do shaker+=("$TMP/shk0.wav" "$TMP/shk1.wav"); done
sox -R -V1 "${shaker[@]}" -b 16 "$TMP/mshk.wav"
mix "$TMP/menu.wav" "$TMP/mmel.wav" "$TMP/mbass.wav" "$TMP/mshk.wav"
make_loop "$TMP/menu.wav" "$TMP/menuloop.wav" 9.6 reverb 25 50 40
finish "$TMP/menuloop.wav" MenuMusic music -4

# GameMusic: calmer tune in G major, about 83 beats a minute, 4 bars = 11.52 s
BEAT=0.72
track gmel $BEAT bell 0.7 \
    2:1 5:1 7:1 5:1 \
    3:1 7:1 5:2 \
    0:1 5:1 9:1 7:1 \
    5:2 2:1 -2:1
track garp $BEAT bell 0.22 \
    -2:0.5 2:0.5 5:0.5 2:0.5 -2:0.5 2:0.5 5:0.5 2:0.5 \
    -9:0.5 -5:0.5 -2:0.5 -5:0.5 -9:0.5 -5:0.5 -2:0.5 -5:0.5 \
    -7:0.5 -3:0.5 0:0.5 -3:0.5 -7:0.5 -3:0.5 0:0.5 -3:0.5 \
    -2:0.5 2:0.5 5:0.5 2:0.5 -2:0.5 2:0.5 5:0.5 2:0.5
track gbass $BEAT bass 0.5 \
    -26:2 -19:2 \
    -21:2 -14:2 \
    -19:2 -12:2 \
    -26:2 -19:2
mix "$TMP/game.wav" "$TMP/gmel.wav" "$TMP/garp.wav" "$TMP/gbass.wav"
make_loop "$TMP/game.wav" "$TMP/gameloop.wav" 11.52 reverb 45 60 60
finish "$TMP/gameloop.wav" GameMusic music -5

# ---------------------------------------------------------------- tool loops (seamless)

# ChalkLoop: 1.5 s scratchy strokes (band-passed noise, rough strokes 6 times a second)
gen "$TMP/chalk.wav" synth 1.5 whitenoise
make_loop "$TMP/chalk.wav" "$TMP/chalkloop.wav" 1.5 bandpass 3200 2500h highpass 900 tremolo 6 70 tremolo 44 30
finish "$TMP/chalkloop.wav" ChalkLoop loop -6

# ScissorsLoop: 1.2 s, snip-snip ... snip-snip
gen "$TMP/snipn.wav" synth 0.07 whitenoise bandpass 4200 2500h fade q 0.002 0.07 0.06
gen "$TMP/snipt.wav" synth 0.07 sine 2600-1800 vol 0.4 fade q 0.001 0.07 0.065
mix "$TMP/snip.wav" "$TMP/snipn.wav" "$TMP/snipt.wav"
parts=()
i=0
for at in 0 0.22 0.6 0.82; do
    delayed "$TMP/snip.wav" "$TMP/sn$i.wav" "$at" 1.2
    parts+=("$TMP/sn$i.wav")
    i=$((i + 1))
done
mix "$TMP/sciss.wav" "${parts[@]}"
make_loop "$TMP/sciss.wav" "$TMP/scissloop.wav" 1.2 reverb 15 50 20
finish "$TMP/scissloop.wav" ScissorsLoop loop -3

# SewingLoop: 1 s, a fast mechanical tick (15 a second) over the motor's hum
gen "$TMP/tickn.wav" synth 1470s whitenoise bandpass 2200 1800h fade q 0.0005 0.02 0.018 pad 0 1450s
gen "$TMP/tickt.wav" synth 1470s sine 160-70 vol 0.7 fade q 0.0005 0.03 0.028 pad 0 1440s
mix "$TMP/tick1.wav" "$TMP/tickn.wav" "$TMP/tickt.wav"
fx "$TMP/tick1.wav" "$TMP/tick2.wav" trim 0 1470s
fx "$TMP/tick2.wav" "$TMP/ticks.wav" repeat 14
gen "$TMP/hum.wav" synth 1 sawtooth 105 vol 0.25
mix "$TMP/sew.wav" "$TMP/ticks.wav" "$TMP/hum.wav"
fx "$TMP/sew.wav" "$TMP/sew1.wav" trim 0 1
make_loop "$TMP/sew1.wav" "$TMP/sewloop.wav" 1 lowpass 5000
finish "$TMP/sewloop.wav" SewingLoop loop -5

# SprayLoop: 1.5 s even hiss
gen "$TMP/spray.wav" synth 1.5 whitenoise
make_loop "$TMP/spray.wav" "$TMP/sprayloop.wav" 1.5 highpass 2500 lowpass 9000
finish "$TMP/sprayloop.wav" SprayLoop loop -6

# SteamLoop: 2 s soft hiss with a low rumble, breathing slowly
gen "$TMP/steamh.wav" synth 2 pinknoise
gen "$TMP/steamr.wav" synth 2 brownnoise
make_loop "$TMP/steamh.wav" "$TMP/steamh2.wav" 2 highpass 1500 lowpass 6000 tremolo 1 35
make_loop "$TMP/steamr.wav" "$TMP/steamr2.wav" 2 lowpass 220 vol 2
mix "$TMP/steam.wav" "$TMP/steamh2.wav" "$TMP/steamr2.wav"
finish "$TMP/steam.wav" SteamLoop loop -8

if [ $CHECK = 0 ]; then
    echo "sounds written to data/assets/Sounds (.$EXT)"
    exit 0
fi
stale=0
for file in "$OUT"/*; do
    name=$(basename "$file")
    if ! cmp -s "$file" "$SOUNDS/$name"; then
        echo "data/assets/Sounds/$name is not what tools/make_sounds.sh makes" >&2
        stale=1
    fi
done
for file in "$SOUNDS"/*; do
    name=$(basename "$file")
    [ -e "$OUT/$name" ] || { echo "data/assets/Sounds/$name is not made by tools/make_sounds.sh" >&2; stale=1; }
done
[ $stale = 0 ] || { echo "run tools/make_sounds.sh and commit the sounds it writes" >&2; exit 1; }
echo "the committed sounds are what tools/make_sounds.sh makes"
