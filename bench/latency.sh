#!/usr/bin/env bash
# Key-to-screen latency of the real window: a Release build of gazou on a
# 1920 x 1080 Xvfb screen, driven by XTest key presses, timed from the key to
# the changed picture on the screen (bench/latency/screen_probe.cpp), over
# RUNS rounds (default 7), at 24 and 96 megapixels, both the elapsed time and
# the processor time of gazou's main thread in it (which the other work of a
# shared machine does not stretch):
#   open  Return in the Open dialog to the picture on the 処理前 page
#   turn  右回転 chosen in the Edit menu to the turned picture shown
#   make  くっきり chosen in the Make menu (24 MP only) to the result shown
# Right after each key, the least work behind it runs once
# (bench/latency/latency_reference.cpp, one process serving the whole run),
# so that key and reference alternate and see the same load; each round's
# ratio is taken within the round. Make has a second reference, the same work
# with its result then put on the screen (make-shown), drawn on the lower half
# of a screen twice the window's height. The first key of each kind in a window is
# reported apart from the steady ones that follow it. Last, the peak memory
# (VmHWM) of the window after a 96-megapixel photo was opened and turned
# four times.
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

# The window fills the upper half; make-shown's reference draws on the lower.
# shellcheck disable=SC2034 # read by lib.sh
E2E_SCREEN=1920x2160x24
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

# The reference program, serving one request a line for the whole run.
coproc REFERENCE_SERVER { "$REFERENCE" serve; }
# reference WORK FILE: prints "ELAPSED PROCESSOR" of one run of WORK's reference on this page.
reference() {
  echo "$1 $2 $PAGE_W $PAGE_H" >&"${REFERENCE_SERVER[1]}"
  local answer
  read -r answer <&"${REFERENCE_SERVER[0]}"
  echo "$answer"
}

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

declare -A TIMES PROCESSOR WAITING REF_TIMES REF_PROCESSOR SHOWN_TIMES SHOWN_PROCESSOR
LOADS=()
# record KEY FILE "ELAPSED PROCESSOR WAITING": the key's figures, then its
# reference's, measured right after it.
record() {
  local elapsed processor waiting ref_elapsed ref_processor
  read -r elapsed processor waiting <<<"$3"
  read -r ref_elapsed ref_processor <<<"$(reference "${1%-*}" "$2")"
  TIMES[$1]+="$elapsed "
  PROCESSOR[$1]+="$processor "
  WAITING[$1]+="$waiting "
  REF_TIMES[$1]+="$ref_elapsed "
  REF_PROCESSOR[$1]+="$ref_processor "
  local shown=""
  if [[ $1 == make-* ]]; then
    local shown_elapsed shown_processor
    read -r shown_elapsed shown_processor <<<"$(reference make-shown "$2")"
    SHOWN_TIMES[$1]+="$shown_elapsed "
    SHOWN_PROCESSOR[$1]+="$shown_processor "
    shown="; shown on the screen $shown_elapsed ms ($shown_processor)"
  fi
  LOADS+=("$(cut -d' ' -f1 /proc/loadavg)")
  note "$1: $elapsed ms ($processor ms on a processor, $waiting ms waiting for one); reference $ref_elapsed ms ($ref_processor)$shown"
}

# 24 MP: Open (the two pictures in turn), くっきり from the 処理前 page, 右回転.
start_window
for ((run = 0; run < RUNS; run++)); do
  photo=$PICTURES/photo-24mp-$((run % 2)).jpg
  record open-24 "$photo" "$(timed_open "$photo")"
  record make-24 "$photo" "$(timed_menu_entry alt+m r)"
  record turn-24 "$photo" "$(timed_menu_entry alt+e r)"
done
quit_with_alt_f4

# 96 MP in a fresh window: the peak memory once a photo has been opened and
# turned four times, then Open and one turn for the other runs.
start_window
photo=$PICTURES/photo-96mp-0.jpg
record open-96 "$photo" "$(timed_open "$photo")"
for _ in 1 2 3 4; do record turn-96 "$photo" "$(timed_menu_entry alt+e r)"; done
PEAK_KB=$(awk '/^VmHWM:/ { print $2 }' "/proc/$GAZOU_PID/status")
for ((run = 1; run < RUNS; run++)); do
  photo=$PICTURES/photo-96mp-$((run % 2)).jpg
  record open-96 "$photo" "$(timed_open "$photo")"
  record turn-96 "$photo" "$(timed_menu_entry alt+e r)"
done
quit_with_alt_f4
eval "exec ${REFERENCE_SERVER[1]}>&-"
wait "$REFERENCE_SERVER_PID"

words() { tr ' ' '\n' <<<"$1" | grep .; }
first_of() { words "$1" | head -n 1; }
# The steady keys: all but the first of each kind in a window.
steady_of() { words "$1" | tail -n +2; }
# ratios A B: the ratio of each round, A's word over B's, one a line.
ratios() { paste -d' ' <(words "$1") <(words "$2") | awk '{ printf "%.2f\n", $1 / $2 }'; }
range_of() { sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%s - %s", low, high }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A GOALS=([open]=1.3 [turn]=1.5 [make]=1.2)
# The kinds of key, in the order of both tables.
readonly KEYS=(open-24 turn-24 make-24 open-96 turn-96)
echo
echo "Load average (1 min) at each key: $(printf '%s\n' "${LOADS[@]}" | range_of), median $(printf '%s\n' "${LOADS[@]}" | median)"
echo
echo "Steady keys (all but the first of each kind in a window), elapsed time in ms; the key over its reference"
echo "within each round, median and range; then the same for the main thread's processor time:"
echo
echo "| work | size | rounds | key: each round | key: median | reference: median | key / reference: median (range) | goal | processor: key / reference, median (range) | waiting for a processor: median |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for key in "${KEYS[@]}"; do
  work=${key%-*} mp=${key#*-}
  keys=$(steady_of "${TIMES[$key]}" | xargs)
  refs=$(steady_of "${REF_TIMES[$key]}" | xargs)
  key_processor=$(steady_of "${PROCESSOR[$key]}" | xargs)
  ref_processor=$(steady_of "${REF_PROCESSOR[$key]}" | xargs)
  echo "| $work | $mp MP | $(words "$keys" | wc -l) | $keys | $(words "$keys" | median) | $(words "$refs" | median) |" \
    "$(ratios "$keys" "$refs" | median) ($(ratios "$keys" "$refs" | range_of)) | <= ${GOALS[$work]} |" \
    "$(ratios "$key_processor" "$ref_processor" | median) ($(ratios "$key_processor" "$ref_processor" | range_of)) |" \
    "$(steady_of "${WAITING[$key]}" | median) |"
done
echo
echo "Make's steady keys against the second reference, the same work with the result put on the screen:"
echo
echo "| work | size | rounds | key: median | reference shown: median | key / reference shown: median (range) | processor: key / reference shown, median (range) |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
keys=$(steady_of "${TIMES[make-24]}" | xargs)
shown=$(steady_of "${SHOWN_TIMES[make-24]}" | xargs)
key_processor=$(steady_of "${PROCESSOR[make-24]}" | xargs)
shown_processor=$(steady_of "${SHOWN_PROCESSOR[make-24]}" | xargs)
echo "| make | 24 MP | $(words "$keys" | wc -l) | $(words "$keys" | median) | $(words "$shown" | median) |" \
  "$(ratios "$keys" "$shown" | median) ($(ratios "$keys" "$shown" | range_of)) |" \
  "$(ratios "$key_processor" "$shown_processor" | median) ($(ratios "$key_processor" "$shown_processor" | range_of)) |"
echo
echo "First keys of a window against the steady ones of the same window (goal: at most 1.3), elapsed and processor time in ms:"
echo
echo "| work | size | first | steady median | first / steady | first: processor | steady: processor median | first / steady, processor | first: its reference | first / its reference |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
for key in "${KEYS[@]}"; do
  work=${key%-*} mp=${key#*-}
  first=$(first_of "${TIMES[$key]}")
  steady=$(steady_of "${TIMES[$key]}" | median)
  first_processor=$(first_of "${PROCESSOR[$key]}")
  steady_processor=$(steady_of "${PROCESSOR[$key]}" | median)
  first_reference=$(first_of "${REF_TIMES[$key]}")
  echo "| $work | $mp MP | $first | $steady | $(ratio "$first" "$steady") | $first_processor | $steady_processor |" \
    "$(ratio "$first_processor" "$steady_processor") | $first_reference | $(ratio "$first" "$first_reference") |"
done
pixel_bytes=$((12000 * 8000 * 4))
awk -v peak="$PEAK_KB" -v pixels="$pixel_bytes" 'BEGIN {
  limit = 2.1 * pixels + 100 * 1048576
  printf "\nVmHWM after a 96 MP photo was opened and turned four times: %.0f MB = %.2f x its pixel bytes (goal: at most %.0f MB)\n",
    peak * 1024 / 1e6, peak * 1024 / pixels, limit / 1e6 }'
