#!/usr/bin/env bash
# Builds and tests ORVEK: checks the formatting, then the normal build, the
# Release build and the AddressSanitizer + UndefinedBehaviorSanitizer build
# (warnings are errors in all), every unit, scenario, end-to-end and
# packaging test of each, then each fuzz target for a bounded time when
# clang's libFuzzer is there. Needs no terminal.
#   ORVEK_FUZZ_SECONDS  seconds per fuzz target (default 60, 0 skips fuzzing)
#   ORVEK_JOBS          parallel jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=${ORVEK_JOBS:-$(nproc)}
fuzz_seconds=${ORVEK_FUZZ_SECONDS:-60}

./install-packages.sh --tests

failed=()

echo "=== format"
./check-format.sh || failed+=(format)

# A failing build or test is noted and the next configuration still runs,
# so that one run reports everything.
build_and_test() {
    local dir=$1
    shift
    echo "=== $dir: build"
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
    ninja -C "$dir" -j"$jobs" || return 1
    echo "=== $dir: test"
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 2>&1 |
        tee "$dir/ctest.log" || return 1
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_WERROR=ON || failed+=(build)
build_and_test build-release -DCMAKE_BUILD_TYPE=Release -DORVEK_WERROR=ON || failed+=(build-release)
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DORVEK_SANITIZE=ON -DORVEK_BENCH=OFF \
        -DORVEK_WERROR=ON || failed+=(build-asan)

fuzzer_works() {
    command -v clang++ >/dev/null || return 1
    local probe
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null
    local ok=$?
    rm -rf "$probe"
    return $ok
}

if [ "$fuzz_seconds" -gt 0 ] && [ -d tests/fuzz ] && fuzzer_works; then
    echo "=== build-fuzz: build"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVEK_FUZZ=ON -DORVEK_SANITIZE=ON -DORVEK_TESTS=OFF -DORVEK_BENCH=OFF -DORVEK_WERROR=ON \
        >/dev/null
    ninja -C build-fuzz -j"$jobs" || failed+=(build-fuzz)
    seeds=()
    [ -d tests/data/nmea ] && seeds+=("$root/tests/data/nmea")
    for d in tests/fuzz/corpus_*; do [ -d "$d" ] && seeds+=("$root/$d"); done
    found=0
    for target in build-fuzz/tests/fuzz/fuzz_*; do
        [ -x "$target" ] || continue
        found=$((found + 1))
        name=$(basename "$target")
        corpus=$(mktemp -d)
        mkdir -p build-fuzz/artifacts
        echo "=== fuzz: $name for ${fuzz_seconds} s"
        "$target" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 \
            -artifact_prefix="$root/build-fuzz/artifacts/$name-" "$corpus" "${seeds[@]}" 2>"$corpus.log" || {
            tail -n 60 "$corpus.log"
            echo "fuzz target $name found a failure" >&2
            failed+=("$name")
        }
        grep -E '^(Done|stat::number_of_executed_units)' "$corpus.log" || true
        rm -rf "$corpus" "$corpus.log"
    done
    echo "=== fuzz: $found target(s) ran"
else
    echo "=== fuzz: skipped (no clang libFuzzer, no targets, or ORVEK_FUZZ_SECONDS=0)"
fi

# The test summaries of the builds close the output.
for dir in build build-release build-asan; do
    [ -f "$dir/ctest.log" ] || continue
    echo "=== $dir:"
    grep -h -E 'tests passed, [0-9]+ tests? failed out of' "$dir/ctest.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "=== FAILED: ${failed[*]}" >&2
    exit 1
fi
