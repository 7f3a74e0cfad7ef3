#!/bin/sh
# Rewrites tests/fingerprints/engine_fingerprints.txt from the engine as it is
# now. Run it only when a change of sound is meant, and say in the commit why
# the sound changed (the fingerprint tests name the cases that moved).
# Usage: tools/fingerprints/regenerate.sh [build directory]
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build-fingerprints}"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DLUMADRIFT_TESTS=ON >/dev/null
cmake --build "$BUILD" --target engine_fingerprint_tests -j"$(nproc)"
"$BUILD/tests/fingerprints/engine_fingerprint_tests" --write="$ROOT/tests/fingerprints/engine_fingerprints.txt"
git -C "$ROOT" diff --stat -- tests/fingerprints/engine_fingerprints.txt || true
