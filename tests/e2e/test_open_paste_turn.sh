#!/usr/bin/env bash
# Every command that puts a new picture on the source page shows it there at
# once, whichever page is in front when it is given: Open through the file
# dialog, Paste from another program's clipboard, and both quarter turns. A
# turn that changes the picture's shape leaves the page white beside it.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" source-page

# Landscape pictures with shapes in opposite corners: a turn the wrong way, a
# mirror image or a missed turn is far from the expected picture.
first=$WORK/first.jpg second=$WORK/second.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$first"
convert -size 600x400 gradient:'#20a0e0-#e0c020' \
    -fill '#c02060' -draw 'rectangle 380,40 559,139' \
    -fill '#202020' -draw 'circle 120,300 180,300' -quality 95 "$second"
pasted_first=$WORK/pasted-first.png pasted_second=$WORK/pasted-second.png
convert -size 500x300 gradient:'#f0f0f0-#202080' -fill '#e04040' -draw 'rectangle 20,20 139,119' "$pasted_first"
convert -size 300x500 gradient:'#102010-#80f080' -fill '#4040e0' -draw 'circle 200,380 260,380' "$pasted_second"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted source-page-startup

# Shift+Space puts the result page in front; with no result it is all white.
switch_to_result_page() {
    switch_page
    wait_until "the result page to be in front" empty_page_painted "$1"
}

open_picture "$first"
expected_shown "$first" "$WORK/expected.png"
wait_page_shows "Open from the source page" source-page-open "$WORK/expected.png"

switch_to_result_page source-page-dst-before-open
open_picture "$second"
expected_shown "$second" "$WORK/expected.png"
wait_page_shows "Open from the result page" source-page-open-from-dst "$WORK/expected.png"

# 右回転(&R) and 左回転(&L) from the Edit menu, each from both pages.
choose_from_menu alt+e r
expected_shown "$second" "$WORK/expected.png" -rotate 90
wait_page_shows "右回転 from the source page" source-page-right "$WORK/expected.png"
wait_until "the page white beside the upright picture" page_blank_around_shown source-page-right-around

switch_to_result_page source-page-dst-before-left
choose_from_menu alt+e l
expected_shown "$second" "$WORK/expected.png"
wait_page_shows "左回転 from the result page" source-page-left-from-dst "$WORK/expected.png"
wait_until "the page white above and below the wide picture" page_blank_around_shown source-page-left-from-dst-around

choose_from_menu alt+e l
expected_shown "$second" "$WORK/expected.png" -rotate -90
wait_page_shows "左回転 from the source page" source-page-left "$WORK/expected.png"

switch_to_result_page source-page-dst-before-right
choose_from_menu alt+e r
expected_shown "$second" "$WORK/expected.png"
wait_page_shows "右回転 from the result page" source-page-right-from-dst "$WORK/expected.png"

# serve_clipboard PICTURE: another program owns the clipboard with a PNG.
serve_clipboard() {
    xclip -quiet -selection clipboard -t image/png -i "$1" >>"$WORK/xclip.log" 2>&1 &
    SERVER_PIDS+=("$!")
    wait_until "xclip to offer $1" clipboard_offers "$1"
}
clipboard_offers() {
    xclip -selection clipboard -t image/png -o 2>/dev/null | cmp -s - "$1"
}

serve_clipboard "$pasted_first"
press "$MAIN_WINDOW" ctrl+v
expected_shown "$pasted_first" "$WORK/expected.png"
wait_page_shows "Paste from the source page" source-page-paste "$WORK/expected.png"

switch_to_result_page source-page-dst-before-paste
serve_clipboard "$pasted_second"
press "$MAIN_WINDOW" ctrl+v
expected_shown "$pasted_second" "$WORK/expected.png"
wait_page_shows "Paste from the result page" source-page-paste-from-dst "$WORK/expected.png"

quit_with_alt_f4
