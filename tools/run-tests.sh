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
"$ROOT/tools/windows/run-tests.sh" # the Windows deliverables, cross-built, tested under wine

# The slow suites: the engine and processor tests under the address and
# undefined-behaviour sanitizers, one minute of fuzzing the state blob, and the
# two-thread tests of the processor and the CLAP parameter bridge under the
# thread sanitizer.
"$ROOT/tools/run-sanitizer-tests.sh"
