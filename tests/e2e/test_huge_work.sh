#!/usr/bin/env bash
# Long work from the real window, on pictures of about 2 GiB: a huge Open
# (a 158-byte arithmetic-coded JPEG of 23170 x 23170), a huge Paste (a
# grey PNG of 23000 x 23000 from xclip) and a turn of a 23170 x 20000 picture
# each bring up the progress dialog, which keeps being drawn while the work
# runs; Escape stops the work, the page still shows the picture from before,
# and the process gives the work's memory back. Then the same three with
# their memory refused: each says "Out of memory" and keeps the picture.
set -euo pipefail
# Decoding 2 GiB under the sanitizers on a shared machine takes a while.
E2E_TIMEOUT=${E2E_TIMEOUT:-300}
# A refused allocation gives nothing, as it does outside the sanitizers,
# rather than ending the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" huge-work

readonly WORK_TITLE='Processing...'
# Far above what a cancelled work may leave behind, far below the picture it
# was making (1.8-2 GiB): in KiB of resident memory.
readonly LEFT_BEHIND_KIB=$((400 * 1024))

rss_kib() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$GAZOU_PID/status"
}

rss_below() {
    (($(rss_kib) < $1))
}

# An arithmetic-coded JPEG of the given size that decodes whole from next to
# no data: the regression header with its size set, and 64 zero bytes.
flat_jpeg() {
    local width=$1 height=$2 out=$3
    python3 - "$width" "$height" "$out" "$(dirname "$0")/../fuzz/regressions/jpeg/arithmetic-grey-23170x23170-header.jpg" <<'PY'
import sys
width, height, out, header = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
data = bytearray(open(header, 'rb').read())
sof = data.index(b'\xff\xc9')
data[sof + 5:sof + 9] = height.to_bytes(2, 'big') + width.to_bytes(2, 'big')
open(out, 'wb').write(bytes(data) + bytes(64))
PY
}

# A grey PNG of zeros, written a row at a time: about 0.5 MB for 23000 x 23000.
grey_png() {
    python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
side, out = int(sys.argv[1]), sys.argv[2]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
packer = zlib.compressobj(9)
row = bytes(side + 1)
data = b''.join(packer.compress(row) for _ in range(side)) + packer.flush()
header = struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0)
with open(out, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))
PY
}

pictures=$WORK/pictures
mkdir -p "$pictures"
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$pictures/good.jpg"
flat_jpeg 23170 23170 "$pictures/huge.jpg"
flat_jpeg 23170 20000 "$pictures/wide.jpg"
grey_png 23000 "$WORK/huge.png"
note "fixtures: $(stat -c '%n %s B' "$pictures/huge.jpg" "$WORK/huge.png" | xargs)"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted huge-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
good_x=$((PAGE_X + left)) good_y=$((PAGE_Y + top)) good_w=$out_w good_h=$out_h
convert "$pictures/good.jpg" -scale "${good_w}x${good_h}!" "$WORK/good-shown.png"
good_shown() {
    screen_region_matches "$1" "$good_x" "$good_y" "$good_w" "$good_h" "$WORK/good-shown.png" 0.025
}
open_picture "$pictures/good.jpg"
wait_until "the source page to show the good picture" good_shown huge-good

dialog_drawn_again() {
    dialog_drawn "$1" "$WORK/dialog-now.png" &&
        [[ $(compare -metric AE "$WORK/dialog-first.png" "$WORK/dialog-now.png" null: 2>&1) != 0 ]]
}

# cancel_work NAME BEFORE_KIB: the progress dialog appears and keeps being
# drawn; Escape closes it, and the memory comes back within LEFT_BEHIND_KIB
# of BEFORE_KIB.
cancel_work() {
    local name=$1 before=$2 dialog
    dialog=$(wait_for_window "$WORK_TITLE")
    note "$name: progress dialog $dialog, $(rss_kib) KiB resident"
    wait_until "$name: the dialog to be drawn" dialog_drawn "$dialog" "$WORK/dialog-first.png"
    cp "$WORK/dialog-first.png" "$ARTIFACTS/huge-$name-dialog.png"
    # The percentage or the busy bar moves: the dialog is painted while the work runs.
    wait_until "$name: the dialog to be drawn anew" dialog_drawn_again "$dialog"
    cp "$WORK/dialog-now.png" "$ARTIFACTS/huge-$name-dialog-later.png"
    press "$dialog" Escape
    wait_window_closed "$WORK_TITLE"
    [[ -z $(other_window "$GAZOU_TITLE") ]] || fail "$name: a message box followed the cancel"
    wait_until "$name: the memory to come back below $((before + LEFT_BEHIND_KIB)) KiB" \
        rss_below $((before + LEFT_BEHIND_KIB))
    note "$name: cancelled, $(rss_kib) KiB resident (before: $before KiB)"
}

before=$(rss_kib)
open_picture "$pictures/huge.jpg"
cancel_work open "$before"
wait_until "the source page to still show the good picture after the cancelled Open" good_shown huge-after-open

xclip -quiet -selection clipboard -t image/png -i "$WORK/huge.png" >"$WORK/xclip.log" 2>&1 &
SERVER_PIDS+=("$!")
clipboard_offers_png() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png
}
wait_until "xclip to offer the picture" clipboard_offers_png
before=$(rss_kib)
press "$MAIN_WINDOW" ctrl+v
cancel_work paste "$before"
wait_until "the source page to still show the good picture after the cancelled Paste" good_shown huge-after-paste

# The wide picture opened to its end, then a turn of it cancelled: the page
# still shows it lying, as it did before the turn. (What the codec makes of
# the zero bytes is a pattern, not a flat grey.)
open_picture "$pictures/wide.jpg"
wait_until "the wide picture's progress dialog" other_window_visible "$WORK_TITLE"
wait_window_closed "$WORK_TITLE"
[[ -z $(other_window "$GAZOU_TITLE") ]] || fail "opening the wide picture showed a message"
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 23170 20000)
# The page as it settles once it no longer shows the good picture (the
# first paint of a picture of this size takes a while, and until gazou has
# drawn it the screen still shows the closed progress dialog): two
# screenshots, each taken with gazou caught up, agree.
page_settled() {
    ! good_shown huge-wide-coming && caught_up "$MAIN_WINDOW" && crop "$(screenshot huge-wide)" $((PAGE_X + left)) $((PAGE_Y + top)) "$out_w" "$out_h" "$WORK/wide-now.png" &&
        [[ -f $WORK/wide-shown.png ]] &&
        [[ $(compare -metric AE "$WORK/wide-shown.png" "$WORK/wide-now.png" null: 2>&1) == 0 ]] ||
        { cp "$WORK/wide-now.png" "$WORK/wide-shown.png" && false; }
}
wait_until "the source page to show the wide picture" page_settled
wide_shown() {
    no_other_window "$WORK_TITLE" &&
        screen_region_matches "$1" $((PAGE_X + left)) $((PAGE_Y + top)) "$out_w" "$out_h" "$WORK/wide-shown.png" 0.01
}
before=$(rss_kib)
choose_from_menu alt+e r
cancel_work turn "$before"
wait_until "the source page to still show the wide picture lying" wide_shown huge-after-turn

# With the address space limited to what gazou maps already and 1 GiB more,
# the system refuses each picture's memory (1.8-2 GiB) and nothing else (the
# sanitizer's quarantine of freed memory alone may grow by 256 MiB): Open,
# Paste and the turn say so and keep the wide picture, which a refused Open
# once replaced with nothing.
mapped_kib=$(awk '/^VmSize:/ { print $2 }' "/proc/$GAZOU_PID/status")
prlimit --pid "$GAZOU_PID" --as=$(((mapped_kib << 10) + (1024 << 20)))
note "address space limited to $(((mapped_kib >> 10) + 1024)) MiB"
readonly OUT_OF_MEMORY=$'Out of memory.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.'
open_picture "$pictures/huge.jpg"
expect_message huge-open-refused "$OUT_OF_MEMORY" error-report
wait_until "the source page to still show the wide picture after the refused Open" wide_shown huge-after-refused-open
press "$MAIN_WINDOW" ctrl+v
expect_message huge-paste-refused "$OUT_OF_MEMORY" error-report
wait_until "the source page to still show the wide picture after the refused Paste" wide_shown huge-after-refused-paste
choose_from_menu alt+e r
expect_message huge-turn-refused "$OUT_OF_MEMORY" error-report
wait_until "the source page to still show the wide picture after the refused turn" wide_shown huge-after-refused-turn

quit_with_alt_f4
