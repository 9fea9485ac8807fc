#!/usr/bin/env bash
# gazou-batch's peak memory on hostile inputs, each run measured by GNU time
# (maximum resident set size, the kernel's VmHWM):
# - four 189-byte bombs (arithmetic-coded flat 23170 x 23170 grey JPEGs as
#   cjpeg writes them, 125 bytes, padded with 64 zero bytes, each decoding to
#   2 GiB) with
#   -j 1 and -j 8, and -j 8 again under an address-space limit that leaves
#   room for one of them at a time;
# - a photo at the start of a sparse file of 4 GiB.
# Usage: bench/batch_memory.sh   (needs GNU time: apt-get install time)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-batch-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-batch-perf --target gazou-batch >/dev/null
readonly BATCH=$PWD/build-batch-perf/src/batch/gazou-batch
readonly WORK=$PWD/build-batch-perf/memory-work
rm -rf "$WORK" && mkdir -p "$WORK/in" "$WORK/out"
trap 'rm -rf "$WORK"' EXIT

for i in 1 2 3 4; do
    cat tests/fuzz/regressions/jpeg/arithmetic-grey-23170x23170-flat-cjpeg.jpg >"$WORK/in/bomb$i.jpg"
    head -c 64 /dev/zero >>"$WORK/in/bomb$i.jpg"
done
echo "bombs: $(stat -c %s "$WORK/in/bomb1.jpg") bytes each; MemAvailable $(awk '/^MemAvailable/ { printf "%.1f GB", $2 / 1e6 }' /proc/meminfo)"

# run LABEL ARGS...: one run over the bombs, with its peak memory and time.
run() {
    local label=$1
    shift
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    /usr/bin/time -f '%M %e' -o "$WORK/time" "$@" -o "$WORK/out" "$WORK"/in/bomb*.jpg 2>"$WORK/stderr" || true
    read -r peak wall <"$WORK/time"
    printf '| %s | %.0f MB | %s s | %s written |\n' "$label" "$(awk -v k="$peak" 'BEGIN { print k * 1024 / 1e6 }')" \
        "$wall" "$(find "$WORK/out" -name '*.jpg' | wc -l)"
    [[ ! -s $WORK/stderr ]] || sed 's/^/    /' "$WORK/stderr"
}
echo "| run over four bombs | peak RSS | wall | outputs |"
echo "| --- | --- | --- | --- |"
run "-j 1" "$BATCH" -j 1
run "-j 8" "$BATCH" -j 8
# One bomb needs twice its picture (the picture, then the encoded file beside
# it): 4.3 GB. Six leave room for one at a time.
run "-j 8, ulimit -v 6 GB" bash -c 'ulimit -v 6000000 && exec "$@"' bash "$BATCH" -j 8

# A photo at the start of a 4 GiB file: the rest reads as zeros.
convert -seed 3 -size 1600x1200 plasma:fractal -quality 90 "$WORK/huge.jpg"
truncate -s 4G "$WORK/huge.jpg"
rm -rf "$WORK/out" && mkdir "$WORK/out"
/usr/bin/time -f '%M %e' -o "$WORK/time" "$BATCH" -o "$WORK/out" "$WORK/huge.jpg"
read -r peak wall <"$WORK/time"
printf '\na 1600 x 1200 photo at the start of a 4 GiB file: peak RSS %.0f MB, %s s\n' \
    "$(awk -v k="$peak" 'BEGIN { print k * 1024 / 1e6 }')" "$wall"
