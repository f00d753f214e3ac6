#!/bin/sh
# Installs what the web build and its browser test need (only what is missing): Debian's
# emscripten and chromium, gzip and brotli for the page's precompressed files, and the Debian
# source packages of SDL2 and the libraries under it.
# The sources are unpacked into the web library cache (see scripts/build-web-libs.sh), beside
# the libraries built from them, so nothing is fetched while building.
set -e
cd "$(dirname "$0")/.."
PACKAGES="emscripten chromium dpkg-dev python3 gzip brotli"
SOURCES="libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf zlib libpng1.6 freetype libogg libvorbis"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

# Source lines for the suites the machine already installs from, so the sources match its binaries.
srclist=/etc/apt/sources.list.d/quiltora-deb-src.sources
updated=""
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Debian's own stanzas only: their URIs live on debian.org.
        awk 'BEGIN{RS=""; ORS="\n\n"} /URIs:[^\n]*debian\.org/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*debian\.org.*\)$/deb-src \1/p' /etc/apt/sources.list >"$tmp.list"
        [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/quiltora-deb-src.list
        rm -f "$tmp.list"
    fi
    [ -s "$tmp" ] && $SUDO cp "$tmp" "$srclist" && $SUDO chmod 644 "$srclist"
    rm -f "$tmp"
    echo "Added Debian source lines"
    $SUDO apt-get update
    updated=1
fi

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    [ -n "$updated" ] || $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

# Unpacked sources, one folder per package and version, fetched once.
. ./scripts/web-cache.sh
mkdir -p "$WEB_SRC_DIR"
for s in $SOURCES; do
    v=$(apt-cache showsrc "$s" 2>/dev/null | awk '/^Version:/{print $2; exit}')
    if [ -z "$v" ] && [ -z "$updated" ]; then  # source lines there, but not read yet
        $SUDO apt-get update
        updated=1
        v=$(apt-cache showsrc "$s" 2>/dev/null | awk '/^Version:/{print $2; exit}')
    fi
    [ -n "$v" ] || { echo "No Debian source for $s" >&2; exit 1; }
    stamp="$WEB_SRC_DIR/.$s-$v.unpacked"
    [ -f "$stamp" ] && continue
    (cd "$WEB_SRC_DIR" && apt-get source --only-source -q "$s=$v")
    touch "$stamp"
done
