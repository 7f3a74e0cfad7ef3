#!/bin/sh
# Rewrites tests/fingerprints/engine_fingerprints.txt (each case's hash and its
# coarse measure) from the engine as it is now. Run it only for a change of
# sound that is meant and reviewed, never to make a refactor pass (README.md,
# "Changing the output fingerprints"). It first prints how far every changed
# case moved against the stored file: put those figures in the commit.
# Usage: tools/fingerprints/regenerate.sh [build directory]
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build-fingerprints}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DLUMADRIFT_TESTS=ON >/dev/null
cmake --build "$BUILD" --target engine_fingerprint_tests -j"$(nproc)"
"$BUILD/tests/fingerprints/engine_fingerprint_tests" --gtest_brief=1 || true
"$BUILD/tests/fingerprints/engine_fingerprint_tests" --write="$ROOT/tests/fingerprints/engine_fingerprints.txt"
git -C "$ROOT" diff --stat -- tests/fingerprints/engine_fingerprints.txt || true
