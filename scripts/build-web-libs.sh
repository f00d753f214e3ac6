#!/bin/sh
# Builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and the libraries under them (zlib, libpng,
# freetype, libogg, libvorbis) as static emscripten libraries from the Debian sources that
# scripts/install-web-deps.sh unpacked. They go into one prefix in the web cache, named after the
# compiler, the source versions and this script, so a second build finds them and skips all this.
# Prints the prefix on its last line.
set -e
cd "$(dirname "$0")/.."
. ./scripts/web-cache.sh
command -v emcc >/dev/null || { echo "emcc is missing: run scripts/install-web-deps.sh" >&2; exit 1; }
# Debian's emscripten ships its system libraries prebuilt; it must never try to rebuild them.
export EM_FROZEN_CACHE=1
[ -d /usr/share/nodejs ] && export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

src() {  # the unpacked source folder of a Debian source package, e.g. src libsdl2
    d=$(ls -d "$WEB_SRC_DIR/$1"-[0-9]*/ 2>/dev/null | sort | tail -n 1)
    [ -n "$d" ] || { echo "no unpacked source for $1: run scripts/install-web-deps.sh" >&2; exit 1; }
    echo "${d%/}"
}
ZLIB=$(src zlib); PNG=$(src libpng1.6); FREETYPE=$(src freetype); OGG=$(src libogg)
VORBIS=$(src libvorbis); SDL=$(src libsdl2); IMAGE=$(src libsdl2-image)
MIXER=$(src libsdl2-mixer); TTF=$(src libsdl2-ttf)

key=$( (emcc --version | head -n 1; for d in $ZLIB $PNG $FREETYPE $OGG $VORBIS $SDL $IMAGE $MIXER $TTF; do
        basename "$d"; done; cat "$0") | sha256sum | cut -c1-16)
PREFIX="$WEB_CACHE_DIR/libs-$key"
if [ -f "$PREFIX/.complete" ]; then
    echo "Web libraries are up to date"
    echo "$PREFIX"
    exit 0
fi

WORK="$WEB_CACHE_DIR/build-$key"
rm -rf "$PREFIX" "$WORK"
mkdir -p "$PREFIX/lib" "$PREFIX/include" "$WORK"
JOBS=${JOBS:-8}
export CFLAGS="-O2"
started=$(date +%s)

# Every CMake build: emscripten's toolchain, static, installed into the prefix, found there.
cm() {  # cm <name> <source> [cmake options...]
    name=$1; source=$2; shift 2
    emcmake cmake -S "$source" -B "$WORK/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$WORK/$name.log" 2>&1
    cmake --build "$WORK/$name" -j "$JOBS" >>"$WORK/$name.log" 2>&1
    cmake --install "$WORK/$name" >>"$WORK/$name.log" 2>&1
    echo "  built $name"
}
ZLIB_OPTS="-DZLIB_LIBRARY=$PREFIX/lib/libz.a -DZLIB_INCLUDE_DIR=$PREFIX/include"

zlib_chain() {
    # zlib's CMake build wants a folder its Debian source does not carry; its own configure works.
    cp -r "$ZLIB" "$WORK/zlib"
    (cd "$WORK/zlib" && emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j "$JOBS" libz.a &&
        emmake make install) >"$WORK/zlib.log" 2>&1
    echo "  built zlib"
    cm libpng "$PNG" $ZLIB_OPTS -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    # freetype links the same zlib as everything else (its own copy would clash at link time).
    cm freetype "$FREETYPE" $ZLIB_OPTS -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

vorbis_chain() {
    # libogg's size checks run a compiled program, which emscripten cannot: the sizes are known.
    cm libogg "$OGG" -DINSTALL_DOCS=OFF \
        -DHAVE_INT16_SIZE=TRUE -DINT16_SIZE=2 -DHAVE_UINT16_SIZE=TRUE -DUINT16_SIZE=2 \
        -DHAVE_U_INT16_SIZE=TRUE -DU_INT16_SIZE=2 -DHAVE_INT32_SIZE=TRUE -DINT32_SIZE=4 \
        -DHAVE_UINT32_SIZE=TRUE -DUINT32_SIZE=4 -DHAVE_U_INT32_SIZE=TRUE -DU_INT32_SIZE=4 \
        -DHAVE_INT64_SIZE=TRUE -DINT64_SIZE=8 -DHAVE_SHORT_SIZE=TRUE -DSHORT_SIZE=2 \
        -DHAVE_INT_SIZE=TRUE -DINT_SIZE=4 -DHAVE_LONG_SIZE=TRUE -DLONG_SIZE=4 \
        -DHAVE_LONG_LONG_SIZE=TRUE -DLONG_LONG_SIZE=8
    cm libvorbis "$VORBIS" -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a"
}

sdl_chain() {
    cm SDL2 "$SDL" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}

fail() { echo "web library build failed; logs in $WORK" >&2; exit 1; }
echo "Building the web libraries (once per version) into $PREFIX"
zlib_chain & z=$!
vorbis_chain & v=$!
sdl_chain & s=$!
wait $z || fail; wait $v || fail; wait $s || fail

SDL_OPTS="-DSDL2_DIR=$PREFIX/lib/cmake/SDL2"
cm SDL2_image "$IMAGE" $SDL_OPTS $ZLIB_OPTS -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" & i=$!
cm SDL2_mixer "$MIXER" $SDL_OPTS -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -Dvorbisfile_LIBRARY="$PREFIX/lib/libvorbisfile.a" -Dvorbisfile_INCLUDE_PATH="$PREFIX/include" \
    -Dvorbisfile_LINK_LIBRARIES="$PREFIX/lib/libvorbis.a;$PREFIX/lib/libogg.a" & m=$!
cm SDL2_ttf "$TTF" $SDL_OPTS $ZLIB_OPTS -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" & t=$!
wait $i || fail; wait $m || fail; wait $t || fail

touch "$PREFIX/.complete"
rm -rf "$WORK"
echo "Web libraries built in $(( $(date +%s) - started )) s"
echo "$PREFIX"
