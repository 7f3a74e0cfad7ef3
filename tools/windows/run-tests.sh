#!/bin/bash
# The Windows deliverables' tests, run after the Linux ones:
#   1. the Linux module's rendering of the comparison scenarios, from the
#      Linux test tree (build-tests, or KA_LINUX_BUILD_DIR);
#   2. the cross-build of both deliverables and every Windows test program;
#   3. ctest on the Windows tree under wine and Xvfb: the bare VST3 host,
#      the framework's VST3 host, the CLAP test host, the editor screenshot,
#      the export/import/version-resource check and the portable unit tests.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
LINUX_BUILD="${KA_LINUX_BUILD_DIR:-$ROOT/build-tests}"
BUILD="${KA_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
JOBS="${KA_WINDOWS_JOBS:-$(nproc)}"

if [ ! -f "$LINUX_BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$LINUX_BUILD" -DCMAKE_BUILD_TYPE=Release -DLUMADRIFT_TESTS=ON
fi
cmake --build "$LINUX_BUILD" -j"$JOBS" --target vst3_linux_reference

KA_LINUX_REFERENCE="$LINUX_BUILD/tests/windows/linux-reference.kar" \
    "$ROOT/tools/windows/build.sh" all

# The fingerprints and the kit's own tests are Linux-only and not built in the
# Windows tree (tests/CMakeLists.txt, tests/kit/CMakeLists.txt say why).
"$ROOT/tests/windows/run-under-wine.sh" "$BUILD/wineprefix" \
    ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS"
