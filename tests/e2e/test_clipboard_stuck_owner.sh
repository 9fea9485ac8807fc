#!/usr/bin/env bash
# A clipboard owner that stops answering (kill -STOP on the xclip that owns
# the clipboard) must not hold the window up: the Edit menu opens as fast as
# with a live owner, showing the same entries, and Paste gives up after about
# a second with a message, keeping the picture pasted before; once the owner
# goes on, Paste takes its picture. (Waiting on Qt's own clipboard, the menu
# took 5 s and Paste 10 s.) An owner that trickles its data is stopped with
# Escape in the progress dialog, or given up after 30 s.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" clipboard-stuck-owner

# Two pictures of one size, told apart by their colours and shapes.
picture=$WORK/picture.png
convert -size 400x260 gradient:'#2080e0-#e0a020' -fill '#c02060' -draw 'rectangle 40,40 159,139' -depth 8 "$picture"
later=$WORK/later.png
convert -size 400x260 gradient:'#e0e020-#20a040' -fill '#2020c0' -draw 'circle 300,150 360,150' -depth 8 "$later"

clipboard_offers_png() {
    timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png
}
# offer FILE: another program takes the clipboard over and offers FILE; sets OWNER.
offer() {
    xclip -quiet -selection clipboard -t image/png -i "$1" >>"$WORK/xclip.log" 2>&1 &
    OWNER=$!
    SERVER_PIDS+=("$OWNER")
    # Our own question may come before xclip has taken the clipboard over.
    wait_until "xclip to offer $1" owner_offers_png
}
owner_offers_png() {
    clipboard_offers_png && [[ $(xclip -selection clipboard -t image/png -o 2>/dev/null | md5sum) == "$(md5sum <"$OFFERED")" ]]
}
OFFERED=$picture
offer "$picture"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted stuck-owner-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 400 260)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
expected=$WORK/expected.png
convert "$picture" -scale "${out_w}x${out_h}!" "$expected"
press "$MAIN_WINDOW" ctrl+v
wait_until "the source page to show the pasted picture" \
    screen_region_matches stuck-owner-pasted "$picture_x" "$picture_y" "$out_w" "$out_h" "$expected" 0.02

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# open_edit_menu NAME: opens the Edit menu by its accelerator; sets MENU_MS to
# the time from the key to the menu's window on the screen and keeps the
# menu's picture as NAME once it is painted, then closes the menu.
open_edit_menu() {
    local start menu before
    before=$(screenshot "$1-before")
    start=$(now_ms)
    press "$MAIN_WINDOW" alt+e
    wait_until "the Edit menu" other_window_visible "$GAZOU_TITLE"
    MENU_MS=$(($(now_ms) - start))
    menu=$(other_window "$GAZOU_TITLE")
    # Until it is painted, the menu's window shows what lay under it.
    # shellcheck disable=SC2034 # all set by the eval, not all needed
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    crop "$before" "$X" "$Y" "$WIDTH" "$HEIGHT" "$WORK/under-menu.png"
    menu_painted() {
        capture_window "$menu" "$ARTIFACTS/$1.png" &&
            [[ $(compare -metric AE "$ARTIFACTS/$1.png" "$WORK/under-menu.png" null: 2>&1) != 0 ]]
    }
    wait_until "the Edit menu to be painted and settle" menu_painted "$1"
    press "$menu" Escape
    wait_window_closed "$GAZOU_TITLE"
}

# The times below are compared side by side with the same steps on the
# machine as it is at that moment, and each comparison is given three tries
# of which one must hold: a wait for the stopped owner (5 s in Qt's
# clipboard, 10 s for Paste) fails all three, a moment of load not.
readonly TRIES=3

# The same steps with a live and with a stopped owner. The stopped owner is
# a new one, whose formats gazou may not have learnt.
menu_in_time=''
for ((try = 1; try <= TRIES; ++try)); do
    if ((try > 1)); then
        kill -CONT "$OWNER"
        OFFERED=$picture
        offer "$picture"
    fi
    open_edit_menu stuck-owner-menu-live
    live_ms=$MENU_MS
    OFFERED=$later
    offer "$later"
    kill -STOP "$OWNER"
    open_edit_menu stuck-owner-menu-stopped
    note "try $try: the Edit menu appeared after $live_ms ms with a live owner, $MENU_MS ms with a stopped one"
    [[ $(compare -metric AE "$ARTIFACTS/stuck-owner-menu-live.png" "$ARTIFACTS/stuck-owner-menu-stopped.png" null: 2>&1) == 0 ]] ||
        fail "the Edit menu shows other entries with a stopped owner (see the stuck-owner-menu-*.png)"
    if ((MENU_MS < live_ms + 2500)); then
        menu_in_time=1
        break
    fi
done
[[ -n $menu_in_time ]] || fail "with a stopped owner the Edit menu took 2.5 s longer than with a live one, $TRIES times"

# message_after_key KEY: presses KEY and sets BOX_MS to the time until a
# message box is on the screen.
message_after_key() {
    local start
    start=$(now_ms)
    press "$MAIN_WINDOW" "$1"
    wait_until "a message after $1" other_window_visible "$GAZOU_TITLE"
    BOX_MS=$(($(now_ms) - start))
}

# Paste waits 0.9 s for the owner, then says so. Beside it, the time a message
# box takes without any clipboard (Save without a result) on the machine as it
# is now: Paste must come within 3 s more than both together, which tells it
# from the 10 s that Qt's clipboard waited, whatever the load. The pointer
# rests on the page, clear of where the message box comes, and a probe
# samples its cursor: Paste's wait shows the hourglass.
xdotool mousemove --sync $((PAGE_X + 10)) $((PAGE_Y + 10))
idle_cursor=$(cursor_now)
paste_in_time=''
for ((try = 1; try <= TRIES; ++try)); do
    message_after_key ctrl+s
    save_ms=$BOX_MS
    expect_message stuck-owner-save 'Save Failure: DstBitmap is Empty'
    start_cursor_watch stuck-owner-paste
    message_after_key ctrl+v
    paste_ms=$BOX_MS
    stop_cursor_watch
    note "try $try: Paste answered after $paste_ms ms; Save's message came after $save_ms ms"
    ((paste_ms >= 900)) || fail "Paste answered after $paste_ms ms, without waiting for the owner"
    cut -d' ' -f2- "$CURSOR_WATCH_LOG" | grep -vxF -- "$idle_cursor" | grep -qv '^end' ||
        fail "no busy cursor while Paste waited (samples: $CURSOR_WATCH_LOG)"
    expect_message stuck-owner-message 'クリップボードが応答しません'
    wait_until "the source page to still show the picture pasted before" \
        screen_region_matches stuck-owner-kept "$picture_x" "$picture_y" "$out_w" "$out_h" "$expected" 0.02
    if ((paste_ms < save_ms + 900 + 3000)); then
        paste_in_time=1
        break
    fi
done
[[ -n $paste_in_time ]] || fail "Paste took more than 3.9 s longer than Save's message to give up on a stopped owner, $TRIES times"

# Once the owner goes on, Paste takes its picture.
kill -CONT "$OWNER"
convert "$later" -scale "${out_w}x${out_h}!" "$WORK/later-expected.png"
press "$MAIN_WINDOW" ctrl+v
wait_until "the source page to show the owner's picture" \
    screen_region_matches stuck-owner-later "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/later-expected.png" 0.02
[[ -z $(other_window "$GAZOU_TITLE") ]] || fail "a message came with a live owner"

# An owner that trickles its data (64 bytes every 800 ms, never silent for
# long) cannot hold Paste up either: the progress dialog comes with its busy
# bar, and Escape stops the Paste at once; left alone, Paste gives up once it
# has taken 30 s in all. Each time the page keeps the picture it showed.
# Noise, so that the PNG is far more than the 2.4 KB such an owner sends in 30 s.
convert -size 200x200 xc: +noise Random "$WORK/noise.png"
: >"$WORK/trickle.log"
"$(dirname "$0")/trickle_owner.py" image/png "$WORK/noise.png" >>"$WORK/trickle.log" 2>&1 &
SERVER_PIDS+=("$!")
wait_until "the trickling owner to take the clipboard" grep -qx owning "$WORK/trickle.log"
wait_until "the trickling owner to offer a PNG" clipboard_offers_png
readonly WORK_TITLE='Processing...'
press "$MAIN_WINDOW" ctrl+v
dialog=$(wait_for_window "$WORK_TITLE")
wait_until "the progress dialog to be drawn" dialog_drawn "$dialog" "$ARTIFACTS/stuck-owner-trickle-dialog.png"
press "$dialog" Escape
wait_window_closed "$WORK_TITLE"
[[ -z $(other_window "$GAZOU_TITLE") ]] || fail "a message followed the cancelled Paste"
wait_until "the source page to still show the owner's picture after the cancelled Paste" \
    screen_region_matches stuck-owner-trickle-cancelled "$picture_x" "$picture_y" "$out_w" "$out_h" \
    "$WORK/later-expected.png" 0.02
press "$MAIN_WINDOW" ctrl+v
expect_message stuck-owner-trickle-given-up 'クリップボードが応答しません'
wait_until "the source page to still show the owner's picture after the given-up Paste" \
    screen_region_matches stuck-owner-trickle-given-up "$picture_x" "$picture_y" "$out_w" "$out_h" \
    "$WORK/later-expected.png" 0.02

quit_with_alt_f4
