#!/usr/bin/env bash
# The baseline build of the cores holds only the version of each kernel that
# any x86-64 runs: no object in it asks which processor it runs on, while the
# program's own build does. (The two builds share every object that does not
# pick a version at run time; a kernel that picks one but was missed when
# src/CMakeLists.txt sorted the sources would bring its question along.)
# Usage: test_baseline_core.sh CORE_LIBRARY BASELINE_LIBRARY
set -euo pipefail
core=$1 baseline=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# GCC's run-time processor checks (target_clones, __builtin_cpu_supports) go
# through these two symbols of libgcc.
asks_processor() {
    local symbols
    symbols=$(nm -A "$1") || fail "nm cannot read $1"
    grep -E ' U (__cpu_model|__cpu_indicator_init)$' <<<"$symbols" | cut -d: -f2 | sort -u || true
}

in_core=$(asks_processor "$core")
[[ -n $in_core ]] || fail "no object of $core asks for the processor: this check would see nothing"
echo "-- objects that pick a kernel version at run time: $(xargs <<<"$in_core")"
in_baseline=$(asks_processor "$baseline")
[[ -z $in_baseline ]] || fail "objects of the baseline build ask for the processor: $(xargs <<<"$in_baseline")"
echo "PASS: the baseline build holds baseline kernels only"
