#!/usr/bin/env bash
# Cancel in the middle of a run of くっきり on a large result page: the
# dialog closes, "キャンセルされました" is reported, and the result page shows
# the rows finished before the press as Rigid made them and the rest as the
# plain copy, with one boundary between the two.
set -euo pipefail
# A page of about 6 megapixels: a run of a few thousand rows, so that it is
# still under way when its dialog appears; screenshots of the large screen
# take a while, so the waits are longer.
E2E_SCREEN=3072x2304x24
E2E_TIMEOUT=300
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" cancel

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$source_jpeg"

start_gazou
xdotool windowmove --sync "$MAIN_WINDOW" 0 0
resize_window cancel-startup 3000 2250
note "page ${PAGE_W}x${PAGE_H}"
open_picture "$source_jpeg"

# The picture's place on the page: the results fill it the same way.
read -r left top result_w result_h < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
result_x=$((PAGE_X + left)) result_y=$((PAGE_Y + top))

# shown_result NAME: the result as the page shows it, into NAME.png; the
# page draws a result at the size it was made, so this is the result itself.
shown_result() {
    import -window root -crop "${result_w}x${result_h}+${result_x}+${result_y}" +repage "$WORK/$1.png"
}

# A settled page: two screenshots show the same result, with gazou caught up
# between them.
page_settled() {
    shown_result "$1" && cp "$WORK/$1.png" "$WORK/$1-before.png" && caught_up "$MAIN_WINDOW" && shown_result "$1" &&
        [[ $(compare -metric AE "$WORK/$1.png" "$WORK/$1-before.png" null: 2>&1) == 0 ]]
}

# A whole run of コピーするだけ (Ctrl+P): its dialog may close before it is ever
# mapped, so the page itself tells when the copy is there.
expected_shown "$source_jpeg" "$WORK/source-shown.png"
plain_shown() {
    page_settled plain && below "$(rmse "$WORK/plain.png" "$WORK/source-shown.png")" "$SHOWN_LIMIT"
}
press "$MAIN_WINDOW" ctrl+p
wait_until "the plain copy on the result page" plain_shown

# A whole run of くっきり: the probe holds gazou for a moment when the dialog
# appears, which tells that the run has started.
stop_gazou_on_map 'Processing...'
choose_from_menu alt+m r
stopped_window "くっきり: no progress dialog appeared"
kill -CONT "$GAZOU_PID"
wait_until "くっきり: the progress dialog to close" no_progress_dialog
# The page may still show the plain copy for a moment after the dialog has gone.
rigid_shown() {
    page_settled rigid && ! below "$(rmse "$WORK/rigid.png" "$WORK/plain.png")" 0.001
}
wait_until "くっきり: the result page to settle on a result apart from the plain copy" rigid_shown

# The run is stopped the moment its dialog is mapped, Cancel is clicked
# while it stands still, and the run goes on to read the click after a row.
stop_gazou_on_map 'Processing...'
choose_from_menu alt+m r
stopped_window "the probe could not stop gazou when the progress dialog appeared"
dialog=$STOPPED_WINDOW
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
# The Cancel button lies at 77, 53 in the dialog, 81 x 27.
xdotool mousemove $((DIALOG_X + 117)) $((DIALOG_Y + 66)) click 1
kill -CONT "$GAZOU_PID"

expect_message cancel "キャンセルされました"
# Until the page is painted after the cancel it may still show the whole
# Rigid result of the run before. (It may also show the plain copy the run
# started from, which the rows done, if Rigid left them as they were, match.)
partial_shown() {
    page_settled partial && [[ $(compare -metric AE "$WORK/partial.png" "$WORK/rigid.png" null: 2>&1) != 0 ]]
}
wait_until "the result page to settle after the cancel on another picture than the whole Rigid result" partial_shown
cp "$WORK/partial.png" "$ARTIFACTS/cancel-partial.png"

# rows_equal A B: one line per row, 1 where the two pictures' rows are equal.
rows_equal() {
    local height
    height=$(identify -format '%h' "$1")
    convert "$1" "$2" -compose difference -composite -threshold 0 -scale "1x${height}!" -depth 16 txt:- |
        awk 'NR > 1 { print ($2 == "(0,0,0)") ? 1 : 0 }'
}
paste -d ' ' <(rows_equal "$WORK/partial.png" "$WORK/rigid.png") <(rows_equal "$WORK/partial.png" "$WORK/plain.png") |
    awk '
        $1 == 1 && !plain_seen { rigid++; next }
        $2 == 1 { plain_seen = 1; plain++; next }
        { bad = NR }
        END {
            printf "%d %d %d\n", rigid, plain, bad
        }' >"$WORK/rows"
read -r rigid_rows plain_rows bad_row <"$WORK/rows"
note "partial result: $rigid_rows rows as Rigid made them, then $plain_rows rows of the plain copy"
((bad_row == 0)) || fail "row $bad_row of the partial result is neither Rigid's nor the plain copy's"
((rigid_rows > 0)) || fail "the cancelled run kept no processed row"
((plain_rows > 0)) || fail "the cancelled run processed every row"

quit_with_alt_f4
