#!/bin/sh
# Installs the system packages, builds everything (plug-in, tests, fuzzers,
# benchmarks) and runs every test through ctest, the host checks against the
# .vst3 built here included.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/tools/install-build-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build-tests" -DCMAKE_BUILD_TYPE=Release -DLUMADRIFT_TESTS=ON
cmake --build "$ROOT/build-tests" -j"$(nproc)"
ctest --test-dir "$ROOT/build-tests" --output-on-failure -j"$(nproc)"
