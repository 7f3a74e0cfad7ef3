#!/bin/bash
# Cross-builds the Windows deliverables in Release with mingw-w64:
#   KA Lumadrift.vst3/Contents/x86_64-win/KA Lumadrift.vst3   (the VST3 bundle)
#   KA Lumadrift.clap
# in build-windows, after installing what that needs (install-deps.sh).
#
#   tools/windows/build.sh [--install-to <folder>] [target...]
#
# --install-to copies both deliverables into the folder. Extra arguments are
# further targets to build (the Windows tests, say). KA_WINDOWS_JOBS sets the
# number of compile jobs (default: all cores).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${KA_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
DEPS_PREFIX="${KA_WINDOWS_DEPS_DIR:-$ROOT/build-windows-deps}/prefix"
JOBS="${KA_WINDOWS_JOBS:-$(nproc)}"

install_to=""
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --install-to) install_to="$2"; shift 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

"$ROOT/tools/windows/install-deps.sh"

cmake -S "$ROOT" -B "$BUILD" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DKA_WINDOWS_DEPS_PREFIX="$DEPS_PREFIX" \
    -DCMAKE_BUILD_TYPE=Release \
    -DLUMADRIFT_TESTS=ON \
    ${KA_LINUX_REFERENCE:+-DKA_LINUX_REFERENCE="$KA_LINUX_REFERENCE"}

# The generated makefiles build several goals one after another, each waiting
# for the last one's slowest file; "all" holds the deliverables, so it is
# built as the one goal then.
goals=(KALumadrift_VST3 KALumadrift_CLAP ${targets[@]+"${targets[@]}"})
for target in ${targets[@]+"${targets[@]}"}; do
    [ "$target" = all ] && goals=(all)
done
cmake --build "$BUILD" -j"$JOBS" --target "${goals[@]}"

if [ -n "$install_to" ]; then
    mkdir -p "$install_to"
    vst3_bundle="$BUILD/plugin/KALumadrift_artefacts/Release/VST3/KA Lumadrift.vst3"
    rm -rf "$install_to/KA Lumadrift.vst3" "$install_to/KA Lumadrift.clap"
    cp -R "$vst3_bundle" "$install_to/"
    if [ -f "$BUILD/plugin/clap/KA Lumadrift.clap" ]; then
        cp "$BUILD/plugin/clap/KA Lumadrift.clap" "$install_to/"
    fi
    echo "Windows deliverables in $install_to"
fi
