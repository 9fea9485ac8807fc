#!/usr/bin/env bash
# What carrying the photos' metadata over costs gazou-batch: one run over
# photos with an EXIF block (camera, date, GPS, orientation, thumbnail) and an
# ICC profile, and the same run with --strip, alternating, so that the ratio
# holds on a shared machine.
# Usage: bench/metadata_bench.sh [COPIES] [ROUNDS]   (defaults 20 and 4)
# Needs ImageMagick 6, GNU time, exif and Ghostscript's colour profiles
# (apt-get install imagemagick time exif libgs-common); with valgrind, it also
# counts the instructions of one photo either way.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly COPIES=${1:-20}
readonly ROUNDS=${2:-4}
readonly WIDTH=6000 HEIGHT=4000
readonly PROFILE=/usr/share/color/icc/ghostscript/srgb.icc

cmake -S . -B build-batch-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-batch-perf --target gazou-batch >/dev/null
readonly BATCH=$PWD/build-batch-perf/src/batch/gazou-batch
CONVERT=$(command -v convert-im6.q16 || command -v convert)
readonly CONVERT
readonly WORK=$PWD/build-batch-perf/metadata-work
mkdir -p "$WORK/in"

# A photo-like picture taken on its side, with what a camera records.
photo=$WORK/photo.jpg
if [[ ! -f $photo ]]; then
    "$CONVERT" -seed 7 -size ${WIDTH}x${HEIGHT} plasma:fractal -attenuate 0.25 +noise Gaussian -quality 92 \
        -profile "$PROFILE" "$photo"
    "$CONVERT" -seed 8 -size 160x120 plasma:fractal -quality 90 "$WORK/thumbnail.jpg"
    tag() { exif --no-fixup "$@" -o "$photo" "$photo" >/dev/null; }
    tag --create-exif --ifd=0 -t Make --set-value=Canon
    tag --ifd=0 -t Model --set-value='Canon EOS 5D Mark IV'
    tag --ifd=0 -t Orientation --set-value=6
    tag --ifd=EXIF -t DateTimeOriginal --set-value='2024:05:06 07:08:09'
    tag --ifd=EXIF -t PixelXDimension --set-value=$WIDTH
    tag --ifd=EXIF -t PixelYDimension --set-value=$HEIGHT
    tag --ifd=GPS -t GPSLatitudeRef --set-value=N
    tag --ifd=GPS -t GPSLatitude --set-value='35 1 39 1 2919 100'
    tag --ifd=GPS -t GPSLongitudeRef --set-value=E
    tag --ifd=GPS -t GPSLongitude --set-value='139 1 44 1 2836 100'
    tag --insert-thumbnail="$WORK/thumbnail.jpg"
fi
for i in $(seq -w 1 "$COPIES"); do
    [[ -f $WORK/in/$i.jpg ]] || cp "$photo" "$WORK/in/$i.jpg"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }

# measure ARGS...: sets WALL and CPU (user + system) of one gazou-batch run
# over every copy, with the outputs made fresh.
measure() {
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    /usr/bin/time -f '%e %U %S' -o "$WORK/time" "$BATCH" -j 2 --effect negative "$@" -o "$WORK/out" "$WORK"/in/*.jpg
    read -r WALL user system <"$WORK/time"
    CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
}

identify -verbose "$photo" | grep -E '^ *(Profile-|Geometry)'
echo "$COPIES copies of that ${WIDTH} x ${HEIGHT} JPEG ($(stat -c %s "$photo") bytes), $(nproc) processors"
echo "| round | kept: wall, CPU | --strip: wall, CPU | wall ratio | CPU ratio |"
echo "| --- | --- | --- | --- | --- |"
kept_wall=0 kept_cpu=0 stripped_wall=0 stripped_cpu=0
for round in $(seq "$ROUNDS"); do
    # Which goes first alternates, so that a change in the machine's load
    # between the two halves of a round weighs on both alike.
    if ((round % 2)); then
        measure && kw=$WALL kc=$CPU
        measure --strip && sw=$WALL sc=$CPU
    else
        measure --strip && sw=$WALL sc=$CPU
        measure && kw=$WALL kc=$CPU
    fi
    echo "| $round | $kw s, $kc s | $sw s, $sc s | $(ratio "$kw" "$sw") | $(ratio "$kc" "$sc") |"
    kept_wall=$(sum "$kept_wall" "$kw") kept_cpu=$(sum "$kept_cpu" "$kc")
    stripped_wall=$(sum "$stripped_wall" "$sw") stripped_cpu=$(sum "$stripped_cpu" "$sc")
done
echo "| all | $kept_wall s, $kept_cpu s | $stripped_wall s, $stripped_cpu s |" \
    "$(ratio "$kept_wall" "$stripped_wall") | $(ratio "$kept_cpu" "$stripped_cpu") |"

# The instructions one photo costs (valgrind's count, which the machine's
# load does not move), with and without --strip: the whole run of the
# program, its start included, so the difference is all the metadata costs.
if command -v valgrind >/dev/null; then
    echo
    echo "| one photo, -j 1, under valgrind --tool=callgrind | instructions |"
    echo "| --- | --- |"
    declare -A refs
    for variant in kept stripped; do
        options=()
        [[ $variant == stripped ]] && options=(--strip)
        rm -rf "$WORK/out" && mkdir "$WORK/out"
        valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.$variant" "$BATCH" -j 1 --effect negative \
            "${options[@]}" -o "$WORK/out" "$WORK/in/01.jpg" 2>"$WORK/valgrind.log"
        refs[$variant]=$(sed -n 's/.*Collected : //p' "$WORK/valgrind.log")
        echo "| $variant | ${refs[$variant]} |"
    done
    echo "| kept / stripped | $(awk -v a="${refs[kept]}" -v b="${refs[stripped]}" 'BEGIN { printf "%.5f", a / b }') |"
fi

# What a result carries: the profile, and the EXIF block rewritten for the upright picture.
rm -rf "$WORK/out" && mkdir "$WORK/out"
"$BATCH" --effect negative -o "$WORK/out" "$WORK/in/01.jpg"
identify -verbose "$WORK/out/01.jpg" | grep -E '^ *(Profile-|Geometry|exif:Orientation|exif:thumbnail)'
rm -rf "$WORK/out"
