#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's own source packages, with
# Debian's emscripten, into one prefix: SDL2, SDL2_image (its bundled stb_image and nanosvg),
# freetype and SDL2_ttf, SDL2_mixer (its bundled stb_vorbis and WAV), Box2D, fmt and
# nlohmann-json. Emscripten's own "ports" would download at build time, and Debian freezes
# their cache, so they are never used.
#
#   web/build-deps.sh CACHE_DIR
#
# CACHE_DIR/src holds the unpacked sources, CACHE_DIR/build the build trees, and
# CACHE_DIR/prefix the result. A prefix whose stamp names this script's recipe is reused as
# it is; any change to this file rebuilds it. Needs deb-src lines for apt-get source (./dev
# adds them when run as root) and dpkg-dev to unpack.
set -euo pipefail

cache="${1:?usage: web/build-deps.sh CACHE_DIR}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
src="$cache/src"
work="$cache/build"
prefix="$cache/prefix"
jobs="${PEEKSHOT_WEB_JOBS:-$(nproc)}"

recipe="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)"
if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  echo "web deps: $prefix is up to date"
  exit 0
fi

# Source package, version (as Debian 12 has it), directory apt-get source unpacks to.
packages=(
  "libsdl2 2.26.5+dfsg-1 libsdl2-2.26.5+dfsg"
  "libsdl2-image 2.6.3+dfsg-1 libsdl2-image-2.6.3+dfsg"
  "freetype 2.12.1+dfsg-5+deb12u4 freetype-2.12.1+dfsg"
  "libsdl2-ttf 2.20.1+dfsg-2 libsdl2-ttf-2.20.1+dfsg"
  "libsdl2-mixer 2.6.2+dfsg-2 libsdl2-mixer-2.6.2+dfsg"
  "box2d 2.4.1-3 box2d-2.4.1"
  "fmtlib 9.1.0+ds1-2 fmtlib-9.1.0+ds1"
  "nlohmann-json3 3.11.2-2 nlohmann-json3-3.11.2"
)

mkdir -p "$src"
for p in "${packages[@]}"; do
  read -r name version dir <<<"$p"
  if [ -d "$src/$dir" ]; then continue; fi
  echo "web deps: apt-get source $name"
  # A security update may move the version on; the newest the mirror has is taken then,
  # but its directory must still be the one named above.
  (cd "$src" && apt-get source -q "$name=$version" </dev/null || apt-get source -q "$name" </dev/null)
  if [ ! -d "$src/$dir" ]; then
    echo "web deps: apt-get source $name did not unpack $dir (a newer version? update this list)" >&2
    exit 1
  fi
done

rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# -O2: the game's own code is what a frame spends its time in; the libraries gain little from -O3.
common=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)

build_one() { # NAME SOURCE_DIR [cmake args...]
  local name="$1" dir="$2" start=$SECONDS
  shift 2
  echo "web deps: building $name"
  emcmake cmake -S "$src/$dir" -B "$work/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 &&
    cmake --build "$work/$name" --parallel "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || {
    echo "web deps: $name failed; the end of $work/$name.log:" >&2
    tail -30 "$work/$name.log" >&2
    exit 1
  }
  echo "web deps: $name done ($((SECONDS - start)) s)"
}

build_one sdl2 libsdl2-2.26.5+dfsg \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

build_one sdl2_image libsdl2-image-2.6.3+dfsg \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF

build_one freetype freetype-2.12.1+dfsg \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

build_one sdl2_ttf libsdl2-ttf-2.20.1+dfsg \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

build_one sdl2_mixer libsdl2-mixer-2.6.2+dfsg \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_OGG=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF

build_one box2d box2d-2.4.1 \
  -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

build_one fmt fmtlib-9.1.0+ds1 -DFMT_DOC=OFF -DFMT_TEST=OFF

build_one nlohmann_json nlohmann-json3-3.11.2 -DJSON_BuildTests=OFF -DJSON_Install=ON

echo "$recipe" >"$prefix/.recipe"
echo "web deps: $prefix ready ($(du -sh "$prefix" | cut -f1))"
