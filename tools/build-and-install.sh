#!/bin/sh
# Installs the system packages, builds the plug-in in Release and installs the
# VST3 bundle into ~/.vst3. With --windows it also cross-builds the Windows
# VST3 bundle and CLAP into build-windows/deliverables.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WINDOWS=0
for arg in "$@"; do
    case "$arg" in
        --windows) WINDOWS=1 ;;
        *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
    esac
done
"$ROOT/tools/install-build-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DLUMADRIFT_TESTS=OFF
cmake --build "$ROOT/build-release" --target KALumadrift_VST3 -j"$(nproc)"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/KA Lumadrift.vst3"
cp -R "$ROOT/build-release/plugin/KALumadrift_artefacts/Release/VST3/KA Lumadrift.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/KA Lumadrift.vst3"
if [ "$WINDOWS" -eq 1 ]; then
    "$ROOT/tools/windows/build.sh" --install-to "$ROOT/build-windows/deliverables"
fi
