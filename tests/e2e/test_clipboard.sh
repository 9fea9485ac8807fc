#!/usr/bin/env bash
# Paste a PNG with a transparent hole from another program's clipboard, make a
# plain copy with Ctrl+P, copy the result with Ctrl+C and read it back through
# the X clipboard: the hole must come back black, at the result page's size.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" clipboard

# An opaque gradient with a red square, and a hole whose hidden colour is white:
# a paste that ignored transparency would show white there instead of black.
# 800 x 520 is wider than the page, so the result takes the page's full width.
picture=$WORK/hole.png
convert -size 800x520 gradient:'#20a0e0-#e0c020' \
    -fill '#c02060' -draw 'rectangle 60,60 199,199' \
    -alpha set -region 300x250+300+150 -fill white -colorize 100 -alpha transparent +region \
    -depth 8 "$picture"
convert "$picture" -crop 1x1+450+275 txt:- | grep -q '(255,255,255,0)' ||
    fail "fixture: the hole is not transparent white"

# -quiet keeps xclip in the foreground, serving the picture until another
# program takes the clipboard over.
xclip -quiet -selection clipboard -t image/png -i "$picture" >"$WORK/xclip.log" 2>&1 &
xclip_pid=$!
SERVER_PIDS+=("$xclip_pid")
clipboard_offers_png() {
    xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png
}
wait_until "xclip to offer the picture" clipboard_offers_png

start_gazou
wait_until "the empty page to be painted white" empty_page_painted clipboard-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 800 520)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
note "result size expected from the page's ${PAGE_W}x${PAGE_H}: ${out_w}x${out_h}"

# gazou shrinks by averaging, as -scale does; they differ only in how they share
# the pixels that straddle a boundary, which the limits allow for.
expected=$WORK/expected.png
convert "$picture" -background black -flatten -scale "${out_w}x${out_h}!" "$expected"

press "$MAIN_WINDOW" ctrl+v
wait_until "the source page to show the pasted picture" \
    screen_region_matches clipboard-pasted "$picture_x" "$picture_y" "$out_w" "$out_h" "$expected" 0.02

# The plain copy looks exactly like the source page, so the page tabs tell
# whether the result page has come to the front.
tabs_y=$((PAGE_Y - 20))
crop "$ARTIFACTS/clipboard-pasted.png" "$WIN_X" "$tabs_y" "$WIN_W" 20 "$WORK/tabs-source.png"
result_page_shows_copy() {
    screen_region_matches clipboard-result "$picture_x" "$picture_y" "$out_w" "$out_h" "$expected" 0.02 &&
        crop "$ARTIFACTS/clipboard-result.png" "$WIN_X" "$tabs_y" "$WIN_W" 20 "$WORK/tabs-now.png" &&
        ! below "$(rmse "$WORK/tabs-now.png" "$WORK/tabs-source.png")" 0.01
}
press "$MAIN_WINDOW" ctrl+p
wait_until "the result page to show the copy" result_page_shows_copy

press "$MAIN_WINDOW" ctrl+c
xclip_gone() {
    ! kill -0 "$xclip_pid" 2>/dev/null
}
wait_until "gazou to take the clipboard over from xclip" xclip_gone

targets=$(xclip -selection clipboard -t TARGETS -o)
note "the clipboard offers: $(tr '\n' ' ' <<<"$targets")"
for target in image/png image/bmp; do
    grep -qx "$target" <<<"$targets" || fail "the clipboard does not offer $target"
done
copied=$WORK/copied.png
xclip -selection clipboard -t image/png -o >"$copied"
xclip -selection clipboard -t image/bmp -o >"$WORK/copied.bmp"
cp "$copied" "$ARTIFACTS/clipboard-copied.png"

read -r width height < <(identify -format '%w %h\n' "$copied")
[[ "$width $height" == "$out_w $out_h" ]] ||
    fail "the copied picture is ${width}x${height}, the result page shows ${out_w}x${out_h}"
expect_similar "copied picture against the source over black, scaled" "$copied" "$expected" 0.02
crop "$ARTIFACTS/clipboard-result.png" "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/result-shown.png"
[[ $(compare -metric AE "$copied" "$WORK/result-shown.png" null: 2>&1) == 0 ]] ||
    fail "the copied picture differs from what the result page shows"
[[ $(compare -metric AE "$copied" "$WORK/copied.bmp" null: 2>&1) == 0 ]] ||
    fail "the clipboard's BMP and PNG differ"

# Inside the hole, two pixels clear of its scaled edges, everything is black.
hole_x=$((300 * out_w / 800 + 2)) hole_y=$((150 * out_h / 520 + 2))
hole_w=$((600 * out_w / 800 - hole_x - 2)) hole_h=$((400 * out_h / 520 - hole_y - 2))
crop "$copied" "$hole_x" "$hole_y" "$hole_w" "$hole_h" "$WORK/hole-copied.png"
brightest=$(convert "$WORK/hole-copied.png" -format '%[fx:maxima]' info:)
[[ $brightest == 0 ]] || fail "the transparent hole is not black in the copy (brightest level $brightest)"

quit_with_alt_f4
