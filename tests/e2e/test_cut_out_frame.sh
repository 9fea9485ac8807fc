#!/usr/bin/env bash
# The cut-out frame on screen: 自由選択 draws the dashed XOR outline around the
# whole picture, the outline follows the pointer while a corner or the whole
# frame is dragged, and a Make processes the framed part only, whether it is
# given from the source page or from the result page where the last Make left
# the window.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" frame

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$source_jpeg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted frame-startup
open_picture "$source_jpeg"
expected_shown "$source_jpeg" "$WORK/source-shown.png"
wait_page_shows "the opened picture" frame-plain "$WORK/source-shown.png"
plain=$ARTIFACTS/frame-plain.png

# The picture's rectangle inside the paint box, whose origin is PAGE_X, PAGE_Y.
read -r d_left d_top dw dh < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
CUT=(-1 -1 1 1)

# frame_bounds: where the frame control lies for CUT, in screen pixels.
frame_bounds() {
    local left top width height
    left=$(round_half_even "($dw * ${CUT[0]} + 2 * $d_left + $dw) * 0.5")
    top=$(round_half_even "($dh * ${CUT[1]} + 2 * $d_top + $dh) * 0.5")
    width=$(round_half_even "(${CUT[2]} - ${CUT[0]}) * $dw * 0.5")
    height=$(round_half_even "(${CUT[3]} - ${CUT[1]}) * $dh * 0.5")
    echo $((PAGE_X + left)) $((PAGE_Y + top)) "$width" "$height"
}

# The outline is the only difference from the plain picture, so the box of
# changed pixels is the frame control's rectangle.
outline_at() {
    local shot
    shot=$(screenshot "$1")
    [[ $(changed_box "$plain" "$shot") == "$2" ]]
}

wait_outline() {
    local expected
    expected=$(frame_bounds)
    wait_until "$1: the outline at $expected" outline_at "$2" "$expected"
    note "$1: outline at $expected"
}

choose_from_menu alt+s f
wait_outline "自由選択" frame-whole

# drag FROM_X FROM_Y DX DY SHOT_NAME NEW_CUT...: presses at a screen point,
# moves the pointer in steps and checks that the outline has followed half
# way, then at the end, before the button is released.
drag() {
    local x=$1 y=$2 dx=$3 dy=$4 name=$5
    shift 5
    local half_cut=("${@:1:4}") end_cut=("${@:5:4}")
    xdotool mousemove --sync "$x" "$y" mousedown 1
    local step
    for step in 1 2 3 4; do
        xdotool mousemove --sync $((x + dx * step / 8)) $((y + dy * step / 8))
    done
    CUT=("${half_cut[@]}")
    wait_outline "half way" "$name-half"
    for step in 5 6 7 8; do
        xdotool mousemove --sync $((x + dx * step / 8)) $((y + dy * step / 8))
    done
    CUT=("${end_cut[@]}")
    wait_outline "at the end" "$name-end"
    xdotool mouseup 1
}

# cut_edge START TRAVEL SIDE: a dragged edge, START + TRAVEL / SIDE * 2.
cut_edge() {
    awk -v s="$1" -v t="$2" -v side="$3" 'BEGIN { printf "%.17g\n", s + t / side * 2 }'
}

# The bottom-right corner, pressed 3 pixels inside the frame's corner, up and
# left by about half the picture: the frame keeps its top-left corner.
read -r fx fy fw fh < <(frame_bounds)
dx=$((-dw / 2)) dy=$((-dh / 2))
drag $((fx + fw - 3)) $((fy + fh - 3)) "$dx" "$dy" frame-corner \
    -1 -1 "$(cut_edge 1 $((dx * 4 / 8)) "$dw")" "$(cut_edge 1 $((dy * 4 / 8)) "$dh")" \
    -1 -1 "$(cut_edge 1 "$dx" "$dw")" "$(cut_edge 1 "$dy" "$dh")"
corner_cut=("${CUT[@]}")

# The whole frame, pressed in its middle, right and down by a quarter.
read -r fx fy fw fh < <(frame_bounds)
mx=$((dw / 4)) my=$((dh / 4))
moved() { cut_edge "${corner_cut[$1]}" "$2" "$3"; }
drag $((fx + fw / 2)) $((fy + fh / 2)) "$mx" "$my" frame-move \
    "$(moved 0 $((mx * 4 / 8)) "$dw")" "$(moved 1 $((my * 4 / 8)) "$dh")" \
    "$(moved 2 $((mx * 4 / 8)) "$dw")" "$(moved 3 $((my * 4 / 8)) "$dh")" \
    "$(moved 0 "$mx" "$dw")" "$(moved 1 "$my" "$dh")" "$(moved 2 "$mx" "$dw")" "$(moved 3 "$my" "$dh")"
note "cut-out after the drags: ${CUT[*]}"

# The framed part in source pixels, and the result page's view of it.
source_left=$(round_half_even "(1 + ${CUT[0]}) * 640 * 0.5")
source_top=$(round_half_even "(1 + ${CUT[1]}) * 480 * 0.5")
source_right=$(round_half_even "(1 + ${CUT[2]}) * 640 * 0.5")
source_bottom=$(round_half_even "(1 + ${CUT[3]}) * 480 * 0.5")
framed=$WORK/framed.png
convert "$source_jpeg" -crop $((source_right - source_left))x$((source_bottom - source_top))+${source_left}+${source_top} \
    +repage "$framed"
note "framed part of the source: ${source_left},${source_top} to ${source_right},${source_bottom}"

# 白黒(&M) from the source page: each pixel the mean of its three colours.
choose_from_menu alt+m m
expected_shown "$framed" "$WORK/mono.png" -grayscale Average
wait_page_shows "白黒 from the source page shows the framed part" frame-mono "$WORK/mono.png"

# 反転(&N) from the result page, where 白黒 left the window: the frame is
# not on screen now, but it still marks the part to process.
choose_from_menu alt+m n
expected_shown "$framed" "$WORK/negative.png" -negate
wait_page_shows "反転 from the result page shows the framed part" frame-negative "$WORK/negative.png"

quit_with_alt_f4
