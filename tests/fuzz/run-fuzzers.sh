#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer and UBSan) into
# build-fuzz/ and runs them one after the other, each in one process at low
# priority, for SECONDS seconds each (default 3600):
#
#   tests/fuzz/run-fuzzers.sh [SECONDS] [jpeg] [metadata] [clipboard] [incr]
#
# incr reads the X clipboard, so it runs on an Xvfb of its own.
# New inputs collect in build-fuzz/corpus-TARGET/, crashes, leaks and
# timeouts in build-fuzz/findings-TARGET/, the log in build-fuzz/fuzz-TARGET.log.
# At the end it prints libFuzzer's figures (executions, peak memory, slowest
# input) and the three slowest inputs of the grown corpus.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-3600}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(jpeg metadata clipboard incr)
tools/install-deps.sh clang libclang-rt-14-dev cmake ninja-build pkg-config qt6-base-dev \
    libjpeg62-turbo-dev libpng-dev libexif-dev libexiv2-dev libgl-dev libxcb1-dev libxcb-xfixes0-dev xvfb
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAZOU_FUZZ=ON -DGAZOU_TESTS=OFF >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=(--target "fuzz_$target"); done
nice cmake --build build-fuzz "${build_targets[@]}"

export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
    program=build-fuzz/tests/fuzz/fuzz_$target
    corpus=build-fuzz/corpus-$target
    findings=build-fuzz/findings-$target
    log=build-fuzz/fuzz-$target.log
    mkdir -p "$corpus" "$findings"
    runner=()
    [[ $target == incr ]] && runner=(bash tests/xcb/with-xvfb.sh)
    echo "fuzz_$target for ${seconds}s, log in $log"
    status=0
    # The loader may rightly use up to 2 GiB for a picture that a small
    # arithmetic-coded file describes; a minute per input finds any hang.
    nice "${runner[@]}" "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "tests/fuzz/seeds/$target" >"$log" 2>&1 || status=$?
    grep -E '^stat::|^Done|ERROR|SUMMARY' "$log" || true
    echo "slowest inputs of $corpus:"
    # head stops reading after three lines: the sort before it may end on SIGPIPE.
    nice "${runner[@]}" "$program" "$corpus"/* 2>&1 | sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 ms  \1/p' | sort -rn | head -n 3 ||
        true
    [[ $status -eq 0 ]] || exit "$status"
done
