#!/usr/bin/env bash
# On a screen scaled by 2 (QT_SCALE_FACTOR=2) the source page shows a picture in
# the screen's own pixels, not blown up from logical ones, and Make and Save
# give the picture at the device-pixel size of the result page.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
# The window is twice its usual size in screen pixels.
export E2E_SCREEN=2048x1536x24
e2e_setup "$@" high-dpi

export QT_SCALE_FACTOR=2
start_gazou
wait_until "the empty page to be painted white" empty_page_painted high-dpi-startup
note "page area at ${PAGE_X},${PAGE_Y} size ${PAGE_W}x${PAGE_H} screen pixels"
((WIN_W >= 2 * 560)) || fail "the window is ${WIN_W} pixels wide: QT_SCALE_FACTOR=2 took no effect"

# Fine detail in every pixel: noise at twice the page's size, so that the page
# shows it shrunk by exactly 2 in each direction.
mkdir -p "$WORK/pictures" "$WORK/saved"
source_jpeg=$WORK/pictures/noise.jpg
convert -size $((2 * PAGE_W))x$((2 * PAGE_H)) xc:gray +noise Random -quality 95 "$source_jpeg"
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" $((2 * PAGE_W)) $((2 * PAGE_H)))
[[ "$left $top $out_w $out_h" == "0 0 $PAGE_W $PAGE_H" ]] || fail "fixture: the noise does not fill the page"
# What a sharp page shows: the picture averaged down to the page's screen
# pixels. What a page blown up from logical pixels would show instead: the
# picture averaged down to half of that, each pixel then a 2 x 2 block.
convert "$source_jpeg" -scale "${out_w}x${out_h}!" "$WORK/sharp.png"
convert "$source_jpeg" -scale "$((out_w / 2))x$((out_h / 2))!" -sample "${out_w}x${out_h}!" "$WORK/blocky.png"
blocky_apart=$(rmse "$WORK/sharp.png" "$WORK/blocky.png")
if below "$blocky_apart" 0.08; then fail "fixture: sharp and blocky pictures differ by only $blocky_apart"; fi

press "$MAIN_WINDOW" ctrl+o
choose_file_in_dialog "$OPEN_DIALOG_TITLE" "$source_jpeg"
wait_until "the source page to show the picture sharp" \
    screen_region_matches high-dpi-source "$PAGE_X" "$PAGE_Y" "$out_w" "$out_h" "$WORK/sharp.png" 0.01
crop "$ARTIFACTS/high-dpi-source.png" "$PAGE_X" "$PAGE_Y" "$out_w" "$out_h" "$WORK/source-shown.png"
expect_similar "source page against the sharp picture" "$WORK/source-shown.png" "$WORK/sharp.png" 0.01
blocky=$(rmse "$WORK/source-shown.png" "$WORK/blocky.png")
note "source page against the blocky picture: RMSE $blocky"
if below "$blocky" 0.05; then fail "the source page looks like the picture blown up from logical pixels"; fi

# Make (No Effect) and Save: the file holds the page's screen pixels.
press "$MAIN_WINDOW" ctrl+p
wait_until "the result page to show the result" \
    screen_region_matches high-dpi-result "$PAGE_X" "$PAGE_Y" "$out_w" "$out_h" "$WORK/sharp.png" 0.01
saved=$WORK/saved/result.jpg
press "$MAIN_WINDOW" ctrl+s
choose_file_in_dialog "$SAVE_DIALOG_TITLE" "$saved"
wait_until "the saved file $saved" readable_picture "$saved"
read -r width height < <(identify -format '%w %h\n' "$saved")
note "saved: ${width}x${height}"
[[ "$width $height" == "$out_w $out_h" ]] ||
    fail "the saved picture is ${width}x${height}, the result page shows ${out_w}x${out_h} screen pixels"
expect_similar "saved file against the sharp picture" "$saved" "$WORK/sharp.png" 0.04

quit_with_alt_f4
