#!/bin/sh
# Installs the Debian packages that building and testing the game need (only the missing ones).
set -e
PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
libsdl2-ttf-dev libvorbis-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-dejavu-core python3 xvfb xdotool x11-utils
clang clang-format libclang-rt-dev valgrind sox libsox-fmt-base"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
