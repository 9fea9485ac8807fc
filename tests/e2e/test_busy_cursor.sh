#!/usr/bin/env bash
# The hourglass as the X server shows it: a 24-megapixel photo is opened and
# turned, and a result of it saved at full size, with the pointer resting on
# the page, while a probe samples the pointer's cursor (every 20 ms, every
# 5 ms during the save). The busy cursor must be on screen while the window
# is blocked or writes the file, and the ordinary cursor must come back
# afterwards.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" busy

photo=$WORK/photo.jpg
convert -size 6000x4000 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 400,400 2399,1599' \
    -fill '#f0e020' -draw 'circle 4800,3300 5600,3300' -quality 92 "$photo"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted busy-startup
pointer_x=$((PAGE_X + PAGE_W / 2)) pointer_y=$((PAGE_Y + PAGE_H / 2))
xdotool mousemove --sync "$pointer_x" "$pointer_y"
idle_cursor=$(cursor_now)
note "the page's own cursor: $idle_cursor"
cursor_is_idle() {
    [[ $(cursor_now) == "$idle_cursor" ]]
}

# expect_busy_span WHAT: the watch saw another cursor than the page's own,
# in one unbroken span, and the page's own cursor again after it.
expect_busy_span() {
    local summary
    summary=$(awk -v idle="$idle_cursor" '
        $2 == "end" { next }
        {
            cursor = $0; sub(/^[0-9]+ /, "", cursor)
            if (cursor != idle) { if (!first) first = $1; if (ended) broken = 1 }
            else if (first) { ended = $1 }
        }
        END { printf "%d %d %d\n", first, ended, broken }' "$CURSOR_WATCH_LOG")
    local first ended broken
    read -r first ended broken <<<"$summary"
    ((first > 0)) || fail "$1: the busy cursor never reached the screen (samples: $CURSOR_WATCH_LOG)"
    ((ended > 0)) || fail "$1: the busy cursor stayed after the work ended (samples: $CURSOR_WATCH_LOG)"
    ((broken == 0)) || fail "$1: the busy cursor came and went more than once (samples: $CURSOR_WATCH_LOG)"
    note "$1: busy cursor on screen from ${first} ms to ${ended} ms of the watch"
}

# The open dialog lies over the page, and the pointer must rest on the page
# itself while the dialog is still open: the dialog is moved almost off the
# screen.
press "$MAIN_WINDOW" ctrl+o
dialog=$(wait_for_window "$OPEN_DIALOG_TITLE")
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
xdotool windowmove --sync "$dialog" $((screen_w - 40)) $((screen_h - 40))
press "$dialog" ctrl+a
type_into "$dialog" "$photo"
xdotool mousemove "$pointer_x" "$pointer_y"
start_cursor_watch busy-open
press "$dialog" Return
wait_window_closed "$OPEN_DIALOG_TITLE"
read -r left top shown_w shown_h < <(fit_rect "$PAGE_W" "$PAGE_H" 6000 4000)
convert "$photo" -scale "${shown_w}x${shown_h}!" "$WORK/shown.png"
wait_until "the source page to show the photo" \
    screen_region_matches busy-opened $((PAGE_X + left)) $((PAGE_Y + top)) "$shown_w" "$shown_h" "$WORK/shown.png" 0.025
wait_until "the page's own cursor after the open" cursor_is_idle
stop_cursor_watch
expect_busy_span "open of a 6000 x 4000 photo"

start_cursor_watch busy-turn
choose_from_menu alt+e r
convert "$photo" -rotate 90 +repage "$WORK/turned.jpg"
read -r left top shown_w shown_h < <(fit_rect "$PAGE_W" "$PAGE_H" 4000 6000)
convert "$WORK/turned.jpg" -scale "${shown_w}x${shown_h}!" "$WORK/turned-shown.png"
wait_until "the source page to show the turned photo" \
    screen_region_matches busy-turned $((PAGE_X + left)) $((PAGE_Y + top)) "$shown_w" "$shown_h" "$WORK/turned-shown.png" 0.025
wait_until "the page's own cursor after the turn" cursor_is_idle
stop_cursor_watch
expect_busy_span "clockwise turn of a 6000 x 4000 photo"

# 原寸で保存 writes the 24-megapixel result once its progress dialog (whose
# widgets show the page's cursor) has closed; the busy cursor is on screen
# while it does. The write takes some 40 ms on a quick machine, so this watch
# samples every 5 ms.
choose_from_menu alt+m n
wait_until "反転 at page size" no_progress_dialog
full=$WORK/full.jpg
press "$MAIN_WINDOW" ctrl+shift+s
dialog=$(wait_for_window "$SAVE_DIALOG_TITLE")
xdotool windowmove --sync "$dialog" $((screen_w - 40)) $((screen_h - 40))
press "$dialog" ctrl+a
type_into "$dialog" "$full"
xdotool mousemove "$pointer_x" "$pointer_y"
start_cursor_watch busy-full-size 5
press "$dialog" Return
wait_until "the full-size file" readable_picture "$full"
wait_until "the page's own cursor after the full-size save" cursor_is_idle
stop_cursor_watch
[[ $(identify -format '%wx%h' "$full") == 4000x6000 ]] || fail "the full-size file is $(identify -format '%wx%h' "$full")"
expect_busy_span "原寸で保存 of the turned photo"

quit_with_alt_f4
