#!/usr/bin/env bash
# Under a window manager the main window cannot be shrunk below a page of
# 320 x 240 pixels, so a result made at the size of the result page is never
# a thumbnail: with the window shrunk as far as it goes, a 640 x 480 picture
# gives a result of 320 x 240, and that is what Copy hands out. Copy's key
# comes right after the Make's: under a window manager the window must take
# its keys again once the progress dialog has gone.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" window-size

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$source_jpeg"

start_window_manager
start_gazou
start_size="${WIN_W}x${WIN_H}"

# As small as a person could drag it; the window manager holds the window to
# the limits the program asks for.
resize_window window-size-shrunk 60 40
note "window shrunk from $start_size to ${WIN_W}x${WIN_H}, page ${PAGE_W}x${PAGE_H}"
((PAGE_W >= 320 && PAGE_H >= 240)) || fail "the page shrank to ${PAGE_W}x${PAGE_H}, below 320 x 240"

open_picture "$source_jpeg"
# Keys typed while Open still runs do not reach the window: Ctrl+P waits
# until the page shows the picture.
expected_shown "$source_jpeg" "$WORK/shown.png"
wait_page_shows "the opened picture" window-size-opened "$WORK/shown.png"
press "$MAIN_WINDOW" ctrl+p
copied=$WORK/copied.png
copy_result() {
    press "$MAIN_WINDOW" ctrl+c
    xclip -selection clipboard -t image/png -o >"$copied" 2>/dev/null && readable_picture "$copied"
}
wait_until "Copy to hand out the result" copy_result
cp "$copied" "$ARTIFACTS/window-size-copied.png"
read -r width height < <(identify -format '%w %h\n' "$copied")
[[ "$width $height" == "320 240" ]] || fail "the result of the smallest window is ${width}x${height}, not 320x240"
note "result of the smallest window: ${width}x${height}"

quit_with_alt_f4
