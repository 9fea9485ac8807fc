#!/usr/bin/env bash
# gazou-batch against its floor on many large photos, and its peak memory per
# worker. The floor (bench/batch_floor.cpp) reads, decodes, encodes and writes
# the same files with libjpeg-turbo alone, at gazou's settings. Each piece of
# work runs right after a floor run of its own (floor, gazou-batch, floor,
# gazou-batch, ...), so that both see the same load on a shared machine, and
# every round repeats all of them; the ratios are taken within each pair.
# Usage: bench/batch_bench.sh [COPIES] [ROUNDS]   (defaults 20 and 3)
# Environment: WORKERS (default 2) for both programs; COMPARE=PROGRAM runs
# another gazou-batch (say, of another branch) right after each pair as well;
# PEERS=1 also times ImageMagick's convert beside negative and rigid.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly COPIES=${1:-20}
readonly ROUNDS=${2:-3}
readonly WORKERS=${WORKERS:-2}
readonly WIDTH=6000 HEIGHT=4000

tools/install-deps.sh imagemagick time libbenchmark-dev
cmake -S . -B build-batch-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_TESTS=OFF -DGAZOU_BENCH=ON >/dev/null
cmake --build build-batch-perf --target gazou-batch batch_floor >/dev/null
readonly BATCH=$PWD/build-batch-perf/src/batch/gazou-batch
readonly FLOOR=$PWD/build-batch-perf/bench/batch_floor
# The Debian name of ImageMagick 6's convert, else whatever convert is found.
CONVERT=$(command -v convert-im6.q16 || command -v convert)
readonly CONVERT
readonly WORK=$PWD/build-batch-perf/bench-work
mkdir -p "$WORK/in"

# A photo-like picture: a plasma fractal with a little sensor noise.
if [[ ! -f $WORK/photo.jpg ]]; then
    "$CONVERT" -seed 7 -size ${WIDTH}x${HEIGHT} plasma:fractal -attenuate 0.25 +noise Gaussian -quality 92 \
        "$WORK/photo.jpg"
fi
for i in $(seq -w 1 "$COPIES"); do
    [[ -f $WORK/in/$i.jpg ]] || cp "$WORK/photo.jpg" "$WORK/in/$i.jpg"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

# measure COMMAND...: sets WALL and CPU (user + system, children included)
# of one run, with the outputs made fresh.
measure() {
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time" "$@" >/dev/null
    read -r WALL user system <"$WORK/time"
    CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
}

# The pieces of work: a name and gazou-batch's steps.
readonly WORKS=(
    "copy|--effect copy"
    "negative|--effect negative"
    "monochrome|--effect monochrome"
    "vivid|--effect vivid"
    "rigid|--effect rigid"
    "gunya|--effect gunya"
    "turn right|--turn right"
    "dark frame|--frame dark"
)

echo "$COPIES copies of a ${WIDTH} x ${HEIGHT} JPEG ($(stat -c %s "$WORK/photo.jpg") bytes), $(nproc) processors," \
    "-j $WORKERS, $ROUNDS rounds; load average $(load) at the start"
echo
readonly COMPARE=${COMPARE:-}
if [[ -n $COMPARE ]]; then
    echo "COMPARE: $COMPARE"
    echo
    echo "| round | work | load | floor: wall, CPU | gazou-batch: wall, CPU | wall ratio | CPU ratio | COMPARE: wall, CPU | wall ratio | CPU ratio |"
    echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
else
    echo "| round | work | load | floor: wall, CPU | gazou-batch: wall, CPU | wall ratio | CPU ratio |"
    echo "| --- | --- | --- | --- | --- | --- | --- |"
fi
declare -A WALL_RATIOS CPU_RATIOS COMPARE_WALL_RATIOS COMPARE_CPU_RATIOS
for round in $(seq "$ROUNDS"); do
    for work in "${WORKS[@]}"; do
        name=${work%%|*}
        steps=${work#*|}
        measure "$FLOOR" -j "$WORKERS" -o "$WORK/out" "$WORK"/in/*.jpg
        floor_wall=$WALL floor_cpu=$CPU
        # shellcheck disable=SC2086
        measure "$BATCH" -j "$WORKERS" $steps -o "$WORK/out" "$WORK"/in/*.jpg
        wall_ratio=$(ratio "$WALL" "$floor_wall")
        cpu_ratio=$(ratio "$CPU" "$floor_cpu")
        WALL_RATIOS[$name]+="$wall_ratio "
        CPU_RATIOS[$name]+="$cpu_ratio "
        row="| $round | $name | $(load) | $floor_wall s, $floor_cpu s | $WALL s, $CPU s | $wall_ratio | $cpu_ratio |"
        if [[ -n $COMPARE ]]; then
            # shellcheck disable=SC2086
            measure "$COMPARE" -j "$WORKERS" $steps -o "$WORK/out" "$WORK"/in/*.jpg
            COMPARE_WALL_RATIOS[$name]+="$(ratio "$WALL" "$floor_wall") "
            COMPARE_CPU_RATIOS[$name]+="$(ratio "$CPU" "$floor_cpu") "
            row+=" $WALL s, $CPU s | $(ratio "$WALL" "$floor_wall") | $(ratio "$CPU" "$floor_cpu") |"
        fi
        echo "$row"
    done
done

# median and range of a list of numbers
spread() {
    tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.2f (%.2f - %.2f)", m, v[1], v[NR] }'
}
echo
echo "Ratios to the floor over $ROUNDS rounds, median (lowest - highest); load average $(load) at the end:"
echo
if [[ -n $COMPARE ]]; then
    echo "| work | CPU ratio | wall ratio | COMPARE: CPU ratio | wall ratio |"
    echo "| --- | --- | --- | --- | --- |"
else
    echo "| work | CPU ratio | wall ratio |"
    echo "| --- | --- | --- |"
fi
for work in "${WORKS[@]}"; do
    name=${work%%|*}
    row="| $name | $(spread "${CPU_RATIOS[$name]}") | $(spread "${WALL_RATIOS[$name]}") |"
    [[ -n $COMPARE ]] && row+=" $(spread "${COMPARE_CPU_RATIOS[$name]}") | $(spread "${COMPARE_WALL_RATIOS[$name]}") |"
    echo "$row"
done

if [[ ${PEERS:-0} == 1 ]]; then
    # ImageMagick on every copy, WORKERS at a time, as a shell script would
    # run it; the inner shell expands the variables.
    export CONVERT WORK
    # shellcheck disable=SC2016
    readonly CONVERT_ALL='cd "$WORK/in" && ls ./*.jpg | xargs -P "$WORKERS" -I{} "$CONVERT" {} "$@" "../out/{}"'
    export WORKERS
    echo
    echo "| work | gazou-batch: wall, CPU | ImageMagick by xargs -P $WORKERS: wall, CPU | wall ratio | CPU ratio |"
    echo "| --- | --- | --- | --- | --- |"
    peer() {
        local name=$1 effect=$2
        shift 2
        measure "$BATCH" -j "$WORKERS" --effect "$effect" -o "$WORK/out" "$WORK"/in/*.jpg
        local gazou_wall=$WALL gazou_cpu=$CPU
        measure bash -c "$CONVERT_ALL" convert "$@"
        echo "| $name | $gazou_wall s, $gazou_cpu s | convert $* $WALL s, $CPU s | $(ratio "$gazou_wall" "$WALL") |" \
            "$(ratio "$gazou_cpu" "$CPU") |"
    }
    peer negative negative -negate
    peer rigid rigid -sharpen 0x1
fi

# Peak resident memory (GNU time's maximum RSS, the kernel's VmHWM) of two
# workers over the heaviest pipelines on four of the files, against the
# decoded picture's bytes.
readonly PICTURE_KB=$((WIDTH * HEIGHT * 4 / 1024))
inputs=("$WORK"/in/*.jpg)
echo
echo "| pipeline, -j 2 | peak RSS | per worker / one picture |"
echo "| --- | --- | --- |"
for steps in "--effect negative" "--effect rigid" "--effect gunya" "--turn right --effect gunya --frame dark" \
    "--turn left --cut -0.9,-0.9,0.9,0.9 --effect rigid"; do
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    # shellcheck disable=SC2086
    /usr/bin/time -f %M -o "$WORK/time" "$BATCH" -j 2 $steps -o "$WORK/out" "${inputs[@]:0:4}"
    peak=$(cat "$WORK/time")
    echo "| $steps | $((peak / 1024)) MiB | $(ratio "$peak" $((2 * PICTURE_KB))) |"
done
rm -rf "$WORK/out"
