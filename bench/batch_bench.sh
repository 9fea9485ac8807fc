#!/usr/bin/env bash
# gazou-batch beside ImageMagick on many large photos, run side by side in one
# go so that the ratios hold on a shared machine, and gazou-batch's peak
# memory per worker.
# Usage: bench/batch_bench.sh [COPIES] [ROUNDS]   (defaults 20 and 1)
# Needs ImageMagick 6 and GNU time (apt-get install imagemagick time).
set -euo pipefail
cd "$(dirname "$0")/.."
readonly COPIES=${1:-20}
readonly ROUNDS=${2:-1}
readonly WIDTH=6000 HEIGHT=4000

cmake -S . -B build-batch-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-batch-perf --target gazou-batch >/dev/null
readonly BATCH=$PWD/build-batch-perf/src/batch/gazou-batch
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

# measure COMMAND...: sets WALL and CPU (user + system, children included)
# of one run, with the outputs made fresh.
measure() {
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time" "$@" >/dev/null
    read -r WALL user system <"$WORK/time"
    CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.1f", u + s }')
}

# ImageMagick on every copy, two at a time, as a shell script would run it.
export CONVERT WORK
readonly CONVERT_ALL='cd "$WORK/in" && ls ./*.jpg | xargs -P 2 -I{} "$CONVERT" {} "$@" "../out/{}"'

echo "$COPIES copies of a ${WIDTH} x ${HEIGHT} JPEG ($(stat -c %s "$WORK/photo.jpg") bytes), $(nproc) processors"
echo "| work | gazou-batch -j 2: wall, CPU | ImageMagick by xargs -P 2: wall, CPU | wall ratio | CPU ratio |"
echo "| --- | --- | --- | --- | --- |"
compare() {
    local name=$1 effect=$2
    shift 2
    measure "$BATCH" -j 2 --effect "$effect" -o "$WORK/out" "$WORK"/in/*.jpg
    local gazou_wall=$WALL gazou_cpu=$CPU
    measure bash -c "$CONVERT_ALL" convert "$@"
    echo "| $name | $gazou_wall s, $gazou_cpu s | convert $* $WALL s, $CPU s | $(ratio "$gazou_wall" "$WALL") |" \
        "$(ratio "$gazou_cpu" "$CPU") |"
}
for round in $(seq "$ROUNDS"); do
    compare "negative, round $round" negative -negate
    compare "rigid, round $round" rigid -sharpen 0x1
done

# Peak resident memory (GNU time's maximum RSS, the kernel's VmHWM) of two
# workers over the heaviest pipelines, against the decoded picture's bytes.
readonly PICTURE_KB=$((WIDTH * HEIGHT * 4 / 1024))
echo
echo "| pipeline, -j 2 | peak RSS | per worker / one picture |"
echo "| --- | --- | --- |"
for steps in "--effect negative" "--effect rigid" "--effect gunya" "--turn right --effect gunya --frame dark" \
    "--turn left --cut -0.9,-0.9,0.9,0.9 --effect rigid"; do
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    # shellcheck disable=SC2086
    /usr/bin/time -f %M -o "$WORK/time" "$BATCH" -j 2 $steps -o "$WORK/out" "$WORK"/in/0[1-4].jpg
    peak=$(cat "$WORK/time")
    echo "| $steps | $((peak / 1024)) MiB | $(ratio "$peak" $((2 * PICTURE_KB))) |"
done
rm -rf "$WORK/out"
