#!/usr/bin/env bash
# Under a window manager the main window takes its keys again after a run
# whose progress dialog was on the screen, and the next run shows the same
# dialog window again instead of creating a new one. A run is stopped the
# moment its dialog is mapped and cancelled with a click on Cancel; then
# Copy's key must reach the window. Twice, so that the second run shows the
# window the first one hid.
set -euo pipefail
# A page of about 6 megapixels: a run long enough to be still under way when
# the window manager has mapped its dialog. Screenshots of the large screen
# take a while, so the waits are longer.
E2E_SCREEN=3072x2304x24
E2E_TIMEOUT=300
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" keys-after-dialog

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$source_jpeg"

start_window_manager
start_gazou
resize_window keys-after-dialog-startup 3000 2200
note "page ${PAGE_W}x${PAGE_H}"
open_picture "$source_jpeg"
expected_shown "$source_jpeg" "$WORK/shown.png"
wait_page_shows "the opened picture" keys-after-dialog-opened "$WORK/shown.png"

dialogs=()
for run in 1 2; do
    stop_gazou_on_map 'Processing...'
    choose_from_menu alt+m r
    stopped_window "run $run: no progress dialog appeared"
    dialogs+=("$STOPPED_WINDOW")
    # Where the dialog's own window lies on the screen, inside the window
    # manager's frame (xdotool counts the frame's edge twice).
    dialog_x=$(xwininfo -id "$STOPPED_WINDOW" | awk '/Absolute upper-left X/ { print $NF }')
    dialog_y=$(xwininfo -id "$STOPPED_WINDOW" | awk '/Absolute upper-left Y/ { print $NF }')
    # The Cancel button lies at 77, 53 in the dialog, 81 x 27.
    xdotool mousemove $((dialog_x + 117)) $((dialog_y + 66)) click 1
    kill -CONT "$GAZOU_PID"
    wait_until "run $run: the progress dialog to close" no_progress_dialog
    box=$(wait_for_window "$GAZOU_TITLE")
    press "$box" Return
    wait_window_closed "$GAZOU_TITLE"
    wait_until "run $run: Copy after the cancel to hand out the result" copied_result "$WORK/copied-$run.png"
    cp "$WORK/copied-$run.png" "$ARTIFACTS/keys-after-dialog-copied-$run.png"
    note "run $run: dialog window ${dialogs[-1]}; the main window took Copy's key after it had gone"
done
[[ ${dialogs[1]} == "${dialogs[0]}" ]] ||
    fail "the second run showed a new dialog window (${dialogs[1]}) instead of the first run's (${dialogs[0]})"

quit_with_alt_f4
