#!/usr/bin/env bash
# 原寸で保存 of a 24-megapixel camera photo (EXIF and ICC profile) with くっきり
# and a dark surround, from the real menu of a Release build on Xvfb, beside
# gazou-batch -j 1 with the same file and options, run in turn RUNS times
# (default 5); the window's time runs from Return in the save dialog to the
# file in place, gazou-batch's is the whole process. Also the window's peak
# memory (VmHWM) before the first full-size save and after the last.
#
#   bench/full_size_save.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
tools/install-deps.sh build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev libexif-dev \
  libexiv2-dev libxcb1-dev libxcb-xfixes0-dev libgl-dev libxkbcommon-dev fonts-noto-cjk xvfb xdotool x11-utils \
  imagemagick python3
cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-perf --target gazou gazou-batch >/dev/null
BATCH=$PWD/build-perf/src/batch/gazou-batch

# shellcheck disable=SC2034 # read by lib.sh
E2E_TIMEOUT=300
# shellcheck source=tests/e2e/lib.sh
source tests/e2e/lib.sh
e2e_setup "$PWD/build-perf/src/app/gazou" "$PWD/build-perf/full-size-artifacts" full-size-bench

# A camera-like 6000 x 4000 photo with the camera EXIF block and ICC profile
# of the metadata fixtures.
seeds=tests/fuzz/seeds/metadata
photo=$WORK/photo.jpg
convert "$seeds/camera-little-endian-thumbnail.jpg" exif:"$WORK/camera.exif"
convert "$seeds/xmp-orientation-icc.jpg" icc:"$WORK/camera.icc"
convert -size 6000x4000 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 400,400 2400,1600' \
  -fill '#f0e020' -draw 'circle 4400,2800 5000,2800' -attenuate 0.4 +noise Gaussian -quality 92 \
  -profile "$WORK/camera.icc" "$WORK/plain.jpg"
python3 - "$WORK/plain.jpg" "$WORK/camera.exif" "$photo" <<'PY'
import sys
jpeg, exif = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
marker = b'\xff\xe1' + (len(exif) + 2).to_bytes(2, 'big') + exif
open(sys.argv[3], 'wb').write(jpeg[:2] + marker + jpeg[2:])
PY
out=$WORK/out
mkdir -p "$out/batch"

start_gazou
wait_until "the empty page" empty_page_painted full-size-bench-empty
open_picture "$photo"
choose_from_menu alt+m r
wait_until "くっきり at page size" no_progress_dialog
choose_from_menu alt+v d
vmhwm() { awk '/^VmHWM:/ { print $2 }' "/proc/$GAZOU_PID/status"; }
PEAK_BEFORE_KB=$(vmhwm)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# window_run: 原寸で保存 to a new name; prints the milliseconds from Return in
# the save dialog to the file in place.
window_run() {
  local target=$out/window-$1.jpg start
  choose_from_menu alt+f a
  local dialog
  dialog=$(wait_for_window "$SAVE_DIALOG_TITLE")
  press "$dialog" ctrl+a
  type_into "$dialog" "$target"
  focus_window "$dialog"
  start=$(now_ms)
  xdotool key Return
  until [[ -e $target ]]; do sleep 0.005; done
  echo $(($(now_ms) - start))
  wait_until "the progress dialog to close" no_progress_dialog
}

batch_run() {
  local start
  start=$(now_ms)
  "$BATCH" -j 1 --force --effect rigid --frame dark -o "$out/batch" "$photo"
  echo $(($(now_ms) - start))
}

WINDOW_TIMES=() BATCH_TIMES=()
for ((run = 0; run < RUNS; run++)); do
  WINDOW_TIMES+=("$(window_run "$run")")
  BATCH_TIMES+=("$(batch_run)")
  note "run $run: window ${WINDOW_TIMES[-1]} ms, gazou-batch ${BATCH_TIMES[-1]} ms"
done
PEAK_AFTER_KB=$(vmhwm)
cmp "$out/window-0.jpg" "$out/batch/photo.jpg" || fail "the window's file differs from gazou-batch's"
quit_with_alt_f4

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
window=$(median "${WINDOW_TIMES[@]}") batch=$(median "${BATCH_TIMES[@]}")
pixel_kb=$((6000 * 4000 * 4 / 1024))
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| | each run (ms) | median (ms) |"
echo "| --- | --- | --- |"
echo "| 原寸で保存 (window) | ${WINDOW_TIMES[*]} | $window |"
echo "| gazou-batch -j 1 | ${BATCH_TIMES[*]} | $batch |"
awk -v w="$window" -v b="$batch" 'BEGIN { printf "ratio window / gazou-batch: %.2f (goal <= 1.2)\n", w / b }'
awk -v before="$PEAK_BEFORE_KB" -v after="$PEAK_AFTER_KB" -v pixels="$pixel_kb" 'BEGIN {
  printf "VmHWM before: %.0f MB, after: %.0f MB, growth %.0f MB = %.2f x the full-size pixel bytes", \
    before / 1024, after / 1024, (after - before) / 1024, (after - before) / pixels
  printf " (goal <= 2.5 x %.0f MB)\n", pixels / 1024 }'
