#!/usr/bin/env bash
# An 8000 x 8000 PNG on the clipboard (244 MiB of pixels, past the limit Qt's
# image readers keep of their own, inside ours) is pasted as the new source:
# the page shows it, and the size report gives 8000 x 8000.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" clipboard-large-picture

# A gradient from top to bottom with a square near a corner: a scaled, flipped or
# shifted picture is far from the expected one.
picture=$WORK/large.png
convert -size 8000x8000 gradient:'#1040c0-#f0c040' -fill '#c02040' -draw 'rectangle 800,800 2799,2799' \
    -depth 8 "$picture"
read -r width height < <(identify -format '%w %h\n' "$picture")
[[ "$width $height" == "8000 8000" ]] || fail "fixture: the picture is ${width}x${height}"

xclip -quiet -selection clipboard -t image/png -i "$picture" >"$WORK/xclip.log" 2>&1 &
SERVER_PIDS+=("$!")
clipboard_offers_png() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png
}
wait_until "xclip to offer the picture" clipboard_offers_png

start_gazou
wait_until "the empty page to be painted white" empty_page_painted large-picture-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 8000 8000)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
expected=$WORK/expected.png
convert "$picture" -scale "${out_w}x${out_h}!" "$expected"

press "$MAIN_WINDOW" ctrl+v
wait_until "the source page to show the pasted picture" \
    screen_region_matches large-picture-pasted "$picture_x" "$picture_y" "$out_w" "$out_h" "$expected" 0.02
[[ -z $(other_window "$GAZOU_TITLE") ]] || fail "Paste showed a message"

# The size report, from a double click on the picture area.
xdotool mousemove $((picture_x + out_w / 2)) $((picture_y + out_h / 2)) click --repeat 2 --delay 60 1
expect_message large-picture-report 'SrcBitmap.Size = 8000 x 8000'

quit_with_alt_f4
