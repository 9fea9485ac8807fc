#!/usr/bin/env bash
# Shift+Space switches between the two pages; a double click on a page reports
# its picture's size, before and after a quarter turn and a Make; a double
# click on the cut-out frame belongs to the frame and reports nothing.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" reports

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$source_jpeg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted reports-startup
page_centre_x=$((PAGE_X + PAGE_W / 2)) page_centre_y=$((PAGE_Y + PAGE_H / 2))

# double_click X Y: on the screen, as a person's two quick clicks. (The
# server takes XTEST's events in order; --sync would wait for a move that
# never comes when the pointer is there already.)
double_click() {
    xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1
}

double_click "$page_centre_x" "$page_centre_y"
expect_message empty-source "SrcBitmap.Size = 0 x 0"

open_picture "$source_jpeg"
expected_shown "$source_jpeg" "$WORK/source-shown.png"
wait_page_shows "the opened picture" reports-source "$WORK/source-shown.png"
double_click "$page_centre_x" "$page_centre_y"
expect_message source "SrcBitmap.Size = 640 x 480"

# Shift+Space: to the empty result page and back.
switch_page
wait_until "the empty result page in front" empty_page_painted reports-result-page
double_click "$page_centre_x" "$page_centre_y"
expect_message empty-result "DstBitmap.Size = 0 x 0"
switch_page
wait_page_shows "the source page in front again" reports-source-again "$WORK/source-shown.png"

choose_from_menu alt+e r
expected_shown "$source_jpeg" "$WORK/turned-shown.png" -rotate 90
wait_page_shows "the turned picture" reports-turned "$WORK/turned-shown.png"
double_click "$page_centre_x" "$page_centre_y"
expect_message turned "SrcBitmap.Size = 480 x 640"

press "$MAIN_WINDOW" ctrl+p
wait_until "the result on the result page" result_shown_and_copied reports-result "$WORK/result.png"
read -r width height < <(identify -format '%w %h\n' "$WORK/result.png")
double_click "$page_centre_x" "$page_centre_y"
expect_message result "DstBitmap.Size = $width x $height"

# With the frame shown, a double click inside it reaches the frame only.
switch_page
wait_page_shows "the source page in front" reports-source-before-frame "$WORK/turned-shown.png"
choose_from_menu alt+s f
frame_drawn() {
    [[ -n $(changed_box "$ARTIFACTS/reports-source-before-frame.png" "$(screenshot reports-frame)") ]]
}
wait_until "the frame around the picture" frame_drawn
double_click "$page_centre_x" "$page_centre_y"
no_message() { [[ -z $(other_window "$GAZOU_TITLE") ]]; }
# A report would be on screen by the time the window answers the next key.
press "$MAIN_WINDOW" shift+space
wait_until "the result page in front" page_shows_exactly reports-after-frame-click "$WORK/result.png"
no_message || fail "a double click on the frame showed a message"

quit_with_alt_f4
