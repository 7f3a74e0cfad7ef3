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

# The state blob fuzzer: a tree of its own built with clang and the
# sanitizers, only the fuzz target, then one minute of fuzzing from the
# committed seed blobs (new finds go to build-fuzz/corpus; a crash, a hang of
# more than 10 s on one blob or a broken invariant fails the run).
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMADRIFT_TESTS=OFF -DLUMADRIFT_FUZZ=ON
cmake --build "$ROOT/build-fuzz" -j"$(nproc)" --target state_blob_fuzzer
mkdir -p "$ROOT/build-fuzz/corpus" "$ROOT/build-fuzz/artifacts"
"$ROOT/build-fuzz/tests/fuzz/state_blob_fuzzer" -max_total_time=60 -timeout=10 -max_len=16384 \
    -dict="$ROOT/tests/fuzz/state.dict" -artifact_prefix="$ROOT/build-fuzz/artifacts/" \
    "$ROOT/build-fuzz/corpus" "$ROOT/tests/fuzz/corpus"
