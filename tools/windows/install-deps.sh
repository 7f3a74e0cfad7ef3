#!/bin/bash
# Installs what the Windows cross-build needs and builds the libraries that
# Debian ships for Linux only, static, for x86_64-w64-mingw32:
#   - mingw-w64 (posix threads), wine, zlib for mingw, pefile for the checks;
#   - libpng and libjpeg-turbo from Debian's source packages;
#   - GoogleTest from Debian's googletest sources (for the tests under wine).
# The libraries land in build-windows-deps/prefix; a stamp there makes a
# second run in the same tree (the build after the tests, say) a no-op.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DEPS="${KA_WINDOWS_DEPS_DIR:-$ROOT/build-windows-deps}"
PREFIX="$DEPS/prefix"
TOOLCHAIN="$ROOT/cmake/toolchains/x86_64-w64-mingw32.cmake"
JOBS="${KA_WINDOWS_JOBS:-$(nproc)}"
# Bump when a recipe below changes, so existing trees rebuild.
STAMP="$PREFIX/.ka-windows-deps-3"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

packages=(
    cmake make dpkg-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev
    googletest
    wine wine64
    python3-pefile
    xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# apt-get source needs source entries mirroring the configured binary ones.
SRC_LIST=/etc/apt/sources.list.d/ka-windows-deb-src.sources
need_sources=0
[ -f "$SRC_LIST" ] || need_sources=1

if [ "${#missing[@]}" -gt 0 ] || [ "$need_sources" -eq 1 ]; then
    if [ "$need_sources" -eq 1 ]; then
        [ -f /etc/apt/sources.list.d/debian.sources ] || {
            echo "No /etc/apt/sources.list.d/debian.sources to mirror as deb-src" >&2; exit 1; }
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | $SUDO tee "$SRC_LIST" >/dev/null
    fi
    $SUDO apt-get update
    if [ "${#missing[@]}" -gt 0 ]; then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
fi

if [ -f "$STAMP" ]; then
    exit 0
fi

rm -rf "$DEPS/src" "$DEPS/build" "$PREFIX"
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX"

# The security archive may list a newer libpng whose sources it no longer
# carries: take the release's version of both.
(cd "$DEPS/src" && apt-get source -q libpng1.6/bookworm libjpeg-turbo/bookworm)
PNG_SRC="$(find "$DEPS/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
JPEG_SRC="$(find "$DEPS/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"

cross_cmake() {
    local name="$1" src="$2"
    shift 2
    cmake -S "$src" -B "$DEPS/build/$name" \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DKA_WINDOWS_DEPS_PREFIX="$PREFIX" \
        "$@"
    cmake --build "$DEPS/build/$name" -j"$JOBS"
    cmake --install "$DEPS/build/$name"
}

cross_cmake libpng "$PNG_SRC" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a

# No SIMD: it would need nasm, and the plug-in decodes its images once.
cross_cmake libjpeg-turbo "$JPEG_SRC" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

# The framework's JPEG loader compiles with JPEG_INTERNALS, so jpeglib.h pulls
# in jpegint.h, which upstream does not install.
install -m 644 "$JPEG_SRC/jpegint.h" "$PREFIX/include/jpegint.h"
# It also declares jpeglib's `boolean` inside a namespace of its own and
# imports it from there; the Windows jconfig.h leaves the typedef out once
# windows.h has declared a global one, so declare it unconditionally (the
# same type, so the two declarations agree).
sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* declared even after rpcndr.h: the same type */|' \
    "$PREFIX/include/jconfig.h"
grep -q '^#if 1 /\* declared even after rpcndr.h' "$PREFIX/include/jconfig.h" || {
    echo "jconfig.h: the boolean guard was not found" >&2; exit 1; }

cross_cmake googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF

touch "$STAMP"
echo "Windows dependencies installed in $PREFIX"
