#!/usr/bin/env bash
# What a person sees of a processing run on a big screen, timed on the X
# server: a Release build on a 7680 x 4320 Xvfb under Openbox, the window
# maximised, a 24-megapixel photo opened, then くっきり (Rigid) started from
# the Make menu again and again and cancelled, in turn by a click on Cancel
# and by Escape, 50 ms after its dialog is drawn. For each run the probe reports the time
# from the key to the progress dialog drawn (label and button visible) and
# from the click or Escape to the dialog gone; the script prints the median,
# the fastest and the slowest of each.
#
#   bench/dialog_latency.sh [RUNS]          (default 5 runs of each kind)
#   SCREEN=12000x9000 bench/dialog_latency.sh   another screen size
#   START=source bench/dialog_latency.sh    every Make from the 処理前 page
#   EFFECT_KEY=g bench/dialog_latency.sh    ぐにゃ (Gunya) instead of くっきり:
#       a run that lasts longer than a Rigid run of today, which at 7680 x 4320
#       can be over before the window manager has mapped the dialog
#
# The first Make waits until gazou is idle after the open (see gazou_idle).
#
# A Make leaves the 処理後 page in front, so by default only the first Make
# starts on the 処理前 page; with START=source the page is switched back
# (Shift+Space) before each one, and the result page's first paint then
# competes with the dialog's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
"$root/tools/install-deps.sh" build-essential cmake ninja-build pkg-config qt6-base-dev libjpeg62-turbo-dev \
  libgl-dev fonts-noto-cjk libbenchmark-dev xvfb xdotool xclip imagemagick x11-utils openbox libx11-dev libxtst-dev
cmake -S "$root" -B "$root/build-perf" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAZOU_BENCH=ON -DGAZOU_TESTS=OFF >/dev/null
cmake --build "$root/build-perf" --target gazou dialog_probe >/dev/null
probe=$root/build-perf/bench/dialog_probe

E2E_SCREEN=${SCREEN:-7680x4320}x24
# Screenshots of this screen take seconds.
E2E_TIMEOUT=120
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_setup "$root/build-perf/src/app/gazou" "$root/build-perf/dialog-latency" dialog-latency

photo=$WORK/photo.jpg
convert -size 6000x4000 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 400,400 2399,1599' \
    -fill '#f0e020' -draw 'circle 4800,3300 5600,3300' -quality 92 "$photo"

start_window_manager
start_gazou
"$probe" maximise "$GAZOU_TITLE"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
maximised() {
    read_window_geometry
    ((WIN_W * 10 > screen_w * 9 && WIN_H * 10 > screen_h * 9))
}
wait_until "the window to be maximised" maximised
note "window ${WIN_W}x${WIN_H}"
open_picture "$photo"

# The middle of the page shows the photo, not the white of an empty page.
photo_shown() {
    [[ $(import -window root -crop "8x8+$((WIN_X + WIN_W / 2))+$((WIN_Y + WIN_H / 2))" +repage \
        -format '%[fx:minima]' info:) != 1 ]]
}
wait_until "the photo on the source page" photo_shown

# gazou's threads together: nanoseconds on a processor (a thread that has
# ended takes its time with it, which counts as no work).
processor_ns() { cat /proc/"$GAZOU_PID"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
# Idle: less than 2 ms of processor time in 300 ms. The window prepares the
# memory of its next keys while idle, as it is while a person looks at a
# photo just opened; the screenshots that wait for the photo on this screen
# keep both processors busy, so the first Make waits until gazou is idle.
gazou_idle() {
    local before
    before=$(processor_ns)
    sleep 0.3
    (($(processor_ns) - before < 2000000))
}
wait_until "gazou to be idle after the open" gazou_idle

results=$ARTIFACTS/results
: >"$results"
made=0
for ((run = 1; run <= runs; run++)); do
    for how in cancel escape; do
        if [[ ${START:-} == source ]] && ((made++ > 0)); then
            switch_page
            # The source page's repaint of the whole screen, out of the timing.
            sleep 1
        fi
        press "$MAIN_WINDOW" alt+m
        wait_for_window "$GAZOU_TITLE" >/dev/null
        # The open Make menu holds the keyboard; the probe's key chooses the effect.
        outcome=$("$probe" run "${EFFECT_KEY:-r}" "$how" "${DELAY:-50}")
        sed "s/^/$how /" <<<"$outcome" >>"$results"
        # A run over before the cancel leaves no box saying it was cancelled.
        grep -qx ended <<<"$outcome" && continue
        box=$(wait_for_window "$GAZOU_TITLE")
        press "$box" Return
        wait_window_closed "$GAZOU_TITLE"
    done
done

# summary KIND WHAT: median, fastest and slowest of one column.
summary() {
    awk -v kind="$1" -v what="$2" '$1 == kind && $2 == what { print $3 }' "$results" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) { print "    none"; exit }
            printf "%8.1f %8.1f %8.1f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
echo
echo "Make key ${EFFECT_KEY:-r} on a ${WIN_W}x${WIN_H} window, from the ${START:-result} page, $runs runs of each kind (ms: median, fastest, slowest)"
printf '%-34s %s\n' "Make key to dialog drawn" "$(summary cancel drawn)"
printf '%-34s %s\n' "  (runs cancelled by Escape)" "$(summary escape drawn)"
printf '%-34s %s\n' "Cancel click to dialog gone" "$(summary cancel closed)"
printf '%-34s %s\n' "Escape to dialog gone" "$(summary escape closed)"
echo "Runs over before the cancel: $(grep -c ' ended$' "$results" || true) of $((runs * 2))"
printf '%-34s %8.1f\n' "First Make after the open, drawn" "$(awk '$2 == "drawn" { print $3; exit }' "$results")"
quit_with_alt_f4
