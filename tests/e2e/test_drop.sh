#!/usr/bin/env bash
# Drag and drop through XDND, as from a file manager: text dragged onto the
# window is refused and changes nothing; two JPEG files dragged onto it are
# taken as a copy and the first of them opens on the source page.
# Usage: test_drop.sh GAZOU ARTIFACTS DRAG_SOURCE
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 3 ]] || fail "usage: $0 <gazou binary> <artifacts dir> <drag source binary>"
DRAG_SOURCE=$3
[[ -x $DRAG_SOURCE ]] || fail "drag source '$DRAG_SOURCE' is not executable"
e2e_setup "$1" "$2" drop

readonly SOURCE_TITLE='gazou-e2e-drag-source'

# Two pictures far apart: the second one open instead of the first is plain to see.
mkdir -p "$WORK/pictures"
first=$WORK/pictures/first.jpg
second=$WORK/pictures/second.jpg
convert -size 480x320 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 30,30 200,150' \
    -quality 95 "$first"
convert -size 320x480 gradient:'#102080-#f0f0a0' -quality 95 "$second"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted drop-startup
read -r left top shown_w shown_h < <(fit_rect "$PAGE_W" "$PAGE_H" 480 320)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
convert "$first" -scale "${shown_w}x${shown_h}!" "$WORK/first-shown.png"
target_x=$((PAGE_X + PAGE_W / 2)) target_y=$((PAGE_Y + PAGE_H / 2))

# drag_onto_page taken|refused ARGUMENTS...: starts the drag source beside the
# window with ARGUMENTS, drags from it onto the middle of the source page,
# drops there and sets DROP_ANSWER to what the drag source was told. A drop
# that the page is to take waits for the page to say so first.
drag_onto_page() {
    local out=$WORK/drag-source.out source_pid expected=$1
    shift
    "$DRAG_SOURCE" $((WIN_X + WIN_W + 40)) 100 "$@" >"$out" 2>"$WORK/drag-source.err" &
    source_pid=$!
    SERVER_PIDS+=("$source_pid")
    local source_window
    source_window=$(wait_for_source_window)
    # shellcheck disable=SC2034 # all set by the eval, not all needed
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$source_window")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool mousedown 1
    wait_until "the drag to start" grep -qx dragging "$out"
    # In steps, as a hand moves: XDND finds the target under each position.
    local step
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((X + WIDTH / 2 + (target_x - X - WIDTH / 2) * step / 8)) \
            $((Y + HEIGHT / 2 + (target_y - Y - HEIGHT / 2) * step / 8))
        sleep 0.1
    done
    # The target answers each position. One that takes the drop must have
    # said so before the button goes up: Qt drops only where it was told it
    # may. A refusal leaves the answer as it was: no sign to wait for.
    if [[ $expected == taken ]]; then
        wait_until "the page to answer the drag" grep -q '^answer: ' "$out"
    fi
    screenshot "drop-dragging-$DROP_COUNT" >/dev/null
    xdotool mouseup 1
    wait_until "the drag source to hear how its drop was answered" grep -q '^drop: ' "$out"
    DROP_ANSWER=$(sed -n 's/^drop: //p' "$out")
    local started=$SECONDS
    wait "$source_pid" || fail "the drag source failed: $(cat "$WORK/drag-source.err")"
    note "drag source ended $((SECONDS - started))s after the drop"
    DROP_COUNT=$((DROP_COUNT + 1))
}
DROP_COUNT=1

wait_for_source_window() {
    wait_until "the drag source's window" source_window_visible
    xdotool search --onlyvisible --name "^$SOURCE_TITLE\$" | head -n 1
}

source_window_visible() {
    [[ -n $(xdotool search --onlyvisible --name "^$SOURCE_TITLE\$" 2>/dev/null) ]]
}

drag_onto_page refused --text "$first"
note "text dropped: $DROP_ANSWER"
[[ $DROP_ANSWER == refused ]] || fail "a drop of text was answered with '$DROP_ANSWER', not refused"
# Nothing may have opened. The drag source answered only once the X server
# had passed on all of the drag, so gazou takes a double click on the page
# after it: its report of the source picture's size says that none is open.
xdotool mousemove "$target_x" "$target_y" click --repeat 2 --delay 80 1
expect_message drop-after-text "SrcBitmap.Size = 0 x 0"
page_all_white() {
    local shot
    shot=$(screenshot drop-after-text)
    crop "$shot" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H" "$WORK/page.png"
    [[ $(convert "$WORK/page.png" -format '%[fx:minima]' info:) == 1 ]]
}
wait_until "the page to be all white again once the report has closed" page_all_white

drag_onto_page taken --urls "file://$first" "file://$second"
note "files dropped: $DROP_ANSWER"
[[ $DROP_ANSWER == copy ]] || fail "a drop of two files was answered with '$DROP_ANSWER', not copy"
wait_until "the source page to show the first dropped picture" \
    screen_region_matches drop-opened "$picture_x" "$picture_y" "$shown_w" "$shown_h" "$WORK/first-shown.png" 0.025

quit_with_alt_f4
