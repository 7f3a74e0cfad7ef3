#!/bin/sh
# The slow suites, after the normal tests. Two trees of their own
# (CMakePresets.json), built with clang and everything instrumented, the
# framework included:
#   build-fuzz  address and undefined-behaviour sanitizers with libFuzzer's
#               coverage: the engine and processor tests, then one minute of
#               fuzzing the state blob from the committed seed blobs, while
#               the next tree builds (new finds go to build-fuzz/corpus; a
#               crash, a hang of more than 10 s on one blob or a broken
#               invariant fails the run);
#   build-tsan  thread sanitizer: the test that runs the audio callback on one
#               thread while the message thread restores states and loads
#               presets, then the CLAP parameter bridge's, where the window
#               changes parameters on the main thread while the host's values,
#               blocks and sends run on another.
# The first report fails the run. The allocation tests replace the global
# operator new, as the address sanitizer does, so they run in the normal tree
# only.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
JOBS="$(nproc)"
cd "$ROOT"

# The longest first: the programs run side by side, one per core.
SANITIZED_TESTS="tests/processor/processor_tests tests/dsp/dsp_tests tests/processor/processor_state_tests
                 tests/processor/processor_preset_tests tests/processor/processor_thread_tests"
cmake --preset fuzz
cmake --build --preset fuzz -j"$JOBS"
echo $SANITIZED_TESTS | tr ' ' '\n' | xargs -P"$JOBS" -I{} sh -c \
    'echo "== address and undefined-behaviour sanitizers: {}"; UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/{}" --gtest_brief=1'

# The fuzzer runs on one core while the thread-sanitizer tree builds.
mkdir -p build-fuzz/corpus build-fuzz/artifacts
build-fuzz/tests/fuzz/state_blob_fuzzer -max_total_time=60 -timeout=10 -max_len=16384 \
    -dict=tests/fuzz/state.dict -artifact_prefix=build-fuzz/artifacts/ \
    build-fuzz/corpus tests/fuzz/corpus > build-fuzz/fuzz.log 2>&1 &
FUZZER=$!

cmake --preset tsan
cmake --build --preset tsan -j"$JOBS"

echo "== fuzzing the state blob (build-fuzz/fuzz.log)"
FUZZ_STATUS=0
wait "$FUZZER" || FUZZ_STATUS=$?
cat build-fuzz/fuzz.log
[ "$FUZZ_STATUS" -eq 0 ] || { echo "The state blob fuzzer failed ($FUZZ_STATUS)" >&2; exit 1; }
for program in tests/processor/processor_thread_tests tests/clap/clap_bridge_thread_tests; do
    echo "== thread sanitizer: $program"
    TSAN_OPTIONS=second_deadlock_stack=1 "build-tsan/$program" --gtest_brief=1
done
