#!/usr/bin/env bash
# Key-to-screen latency of the real window: a Release build of gazou on a
# 1920 x 1080 Xvfb screen, driven by XTest key presses, timed from the key to
# the changed picture on the screen (bench/latency/screen_probe.cpp), medians
# over RUNS runs (default 7), at 24 and 96 megapixels, both the elapsed time
# and the processor time of gazou's main thread in it (which the other work
# of a shared machine does not stretch):
#   open  Return in the Open dialog to the picture on the 処理前 page
#   turn  右回転 chosen in the Edit menu to the turned picture shown
#   make  くっきり chosen in the Make menu (24 MP only) to the result shown
# beside the least work behind each, measured in the same run
# (bench/latency/latency_reference.cpp), and the peak memory (VmHWM) of the
# window after a 96-megapixel photo was opened and turned four times.
#
#   bench/latency.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-7}
tools/install-deps.sh build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev libgl-dev \
  fonts-noto-cjk libbenchmark-dev libopencv-dev libx11-dev libxtst-dev xvfb xdotool x11-utils xclip imagemagick
cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_BENCH=ON -DGAZOU_TESTS=OFF >/dev/null
cmake --build build-perf --target gazou screen_probe latency_reference >/dev/null
PROBE=$PWD/build-perf/bench/screen_probe
REFERENCE=$PWD/build-perf/bench/latency_reference
PICTURES=$PWD/build-perf/latency-pictures

# shellcheck disable=SC2034 # read by lib.sh
E2E_SCREEN=1920x1080x24
# shellcheck source=tests/e2e/lib.sh
source tests/e2e/lib.sh
e2e_setup "$PWD/build-perf/src/app/gazou" "$PWD/build-perf/latency-artifacts" latency

# Two camera-like pictures of each size, one the mirror of the other, so that
# every Open changes what the page shows.
declare -A SIZES=([24]="6000 4000" [96]="12000 8000")
mkdir -p "$PICTURES"
for mp in 24 96; do
  for mirrored in 0 1; do
    file=$PICTURES/photo-${mp}mp-$mirrored.jpg
    # shellcheck disable=SC2086 # the size is two words
    [[ -s $file ]] || "$REFERENCE" picture ${SIZES[$mp]} "$mirrored" "$file"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The page area of the maximised window, measured while it is still empty.
start_window() {
  rm -rf "$WORK/runtime"
  start_gazou
  xdotool windowmove "$MAIN_WINDOW" 0 0 windowsize "$MAIN_WINDOW" 1920 1080
  read_window_geometry
  wait_until "the empty page to be painted white" empty_page_painted latency-empty
  note "page ${PAGE_W}x${PAGE_H} at ${PAGE_X},${PAGE_Y}"
}

# probe KEY: presses KEY and prints the milliseconds to the settled screen.
probe() {
  "$PROBE" "$GAZOU_PID" "$1" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H"
}

timed_open() {
  press "$MAIN_WINDOW" ctrl+o
  local dialog
  dialog=$(wait_for_window "$OPEN_DIALOG_TITLE")
  press "$dialog" ctrl+a
  type_into "$dialog" "$1"
  sleep 0.3
  focus_window "$dialog"
  probe Return
  wait_window_closed Open
}

# timed_menu_entry MENU_KEY ENTRY_KEY
timed_menu_entry() {
  press "$MAIN_WINDOW" "$1"
  local menu
  menu=$(wait_for_window "$GAZOU_TITLE")
  focus_window "$menu"
  probe "$2"
}

declare -A TIMES PROCESSOR WAITING
# record KEY "ELAPSED PROCESSOR WAITING"
record() {
  local elapsed processor waiting
  read -r elapsed processor waiting <<<"$2"
  TIMES[$1]+="$elapsed "
  PROCESSOR[$1]+="$processor "
  WAITING[$1]+="$waiting "
  note "$1: $elapsed ms ($processor ms on a processor, $waiting ms waiting for one)"
}

# 24 MP: Open (the two pictures in turn), くっきり from the 処理前 page, 右回転.
start_window
for ((run = 0; run < RUNS; run++)); do
  record open-24 "$(timed_open "$PICTURES/photo-24mp-$((run % 2)).jpg")"
  record make-24 "$(timed_menu_entry alt+m r)"
  record turn-24 "$(timed_menu_entry alt+e r)"
done
declare -A PAGES
PAGES[24]="$PAGE_W $PAGE_H"
quit_with_alt_f4

# 96 MP in a fresh window: the peak memory once a photo has been opened and
# turned four times, then Open and one turn for the other runs.
start_window
record open-96 "$(timed_open "$PICTURES/photo-96mp-0.jpg")"
for _ in 1 2 3 4; do record turn-96 "$(timed_menu_entry alt+e r)"; done
PEAK_KB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAZOU_PID/status")
for ((run = 1; run < RUNS; run++)); do
  record open-96 "$(timed_open "$PICTURES/photo-96mp-$((run % 2)).jpg")"
  record turn-96 "$(timed_menu_entry alt+e r)"
done
PAGES[96]="$PAGE_W $PAGE_H"
quit_with_alt_f4

# The reference figures, on the same machine in the same run.
declare -A REFERENCES REFERENCE_PROCESSOR
for mp in 24 96; do
  read -r page_w page_h <<<"${PAGES[$mp]}"
  while read -r work elapsed processor; do
    REFERENCES[$work-$mp]=$elapsed
    REFERENCE_PROCESSOR[$work-$mp]=$processor
  done < <("$REFERENCE" measure "$PICTURES/photo-${mp}mp-0.jpg" "$page_w" "$page_h" "$RUNS")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
median_of() { tr ' ' '\n' <<<"$1" | grep . | median; }

declare -A GOALS=([open]=1.3 [turn]=1.5 [make]=1.3)
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| work | size | elapsed, each run (ms) | median | reference | ratio | processor time: median | reference | ratio | waiting for a processor: median | goal |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for key in open-24 turn-24 make-24 open-96 turn-96; do
  work=${key%-*} mp=${key#*-}
  elapsed=$(median_of "${TIMES[$key]}")
  processor=$(median_of "${PROCESSOR[$key]}")
  echo "| $work | $mp MP | ${TIMES[$key]% } | $elapsed | ${REFERENCES[$key]} | $(ratio "$elapsed" "${REFERENCES[$key]}") |" \
    "$processor | ${REFERENCE_PROCESSOR[$key]} | $(ratio "$processor" "${REFERENCE_PROCESSOR[$key]}") |" \
    "$(median_of "${WAITING[$key]}") | <= ${GOALS[$work]} |"
done
pixel_bytes=$((12000 * 8000 * 4))
awk -v peak="$PEAK_KB" -v pixels="$pixel_bytes" 'BEGIN {
  limit = 2.1 * pixels + 100 * 1048576
  printf "\nVmHWM after a 96 MP photo was opened and turned four times: %.0f MB = %.2f x its pixel bytes (goal: at most %.0f MB)\n",
    peak * 1024 / 1e6, peak * 1024 / pixels, limit / 1e6 }'
