#!/usr/bin/env bash
# Open a JPEG through Qt's file dialog, run Negative from the Make menu by its
# accelerators, save the result through the save dialog, and check that the file
# is the negative of the source at the size the result page shows it.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" negative

# A gradient with two shapes of different colours in opposite corners: a flipped,
# turned, shifted or un-negated result is far from the expected picture.
source_jpeg=$WORK/pictures/source.jpg
mkdir -p "$WORK/pictures" "$WORK/saved"
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$source_jpeg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted negative-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
note "result size expected from the page's ${PAGE_W}x${PAGE_H}: ${out_w}x${out_h}"

# gazou shrinks by averaging, as -scale does; the two differ only in how they
# share the pixels that straddle a boundary, which the limits below allow for.
convert "$source_jpeg" -scale "${out_w}x${out_h}!" "$WORK/source-shown.png"
convert "$WORK/source-shown.png" -negate "$WORK/negative-expected.png"
below 0.2 "$(rmse "$WORK/source-shown.png" "$WORK/negative-expected.png")" ||
    fail "fixture: the source is too grey to tell from its negative"

press "$MAIN_WINDOW" ctrl+o
choose_file_in_dialog "$OPEN_DIALOG_TITLE" "$source_jpeg"
wait_until "the source page to show the opened picture" \
    screen_region_matches negative-source "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/source-shown.png" 0.025

press "$MAIN_WINDOW" alt+m
make_menu=$(wait_for_window "$GAZOU_TITLE")
screenshot negative-make-menu >/dev/null
press "$make_menu" n
screenshot negative-running >/dev/null
wait_until "the result page to show the negative" \
    screen_region_matches negative-result "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/negative-expected.png" 0.025
crop "$ARTIFACTS/negative-result.png" "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/result-shown.png"

saved=$WORK/saved/negative.jpg
press "$MAIN_WINDOW" ctrl+s
choose_file_in_dialog "$SAVE_DIALOG_TITLE" "$saved"
wait_until "the saved file $saved" readable_picture "$saved"

read -r format width height quality < <(identify -format '%m %w %h %Q\n' "$saved")
note "saved: $format ${width}x${height} quality $quality"
[[ $format == JPEG ]] || fail "the saved file is $format, not JPEG"
[[ "$width $height" == "$out_w $out_h" ]] ||
    fail "the saved picture is ${width}x${height}, the result page shows ${out_w}x${out_h}"
[[ $quality == 90 ]] || fail "the saved JPEG has quality $quality, not 90"
expect_similar "saved file against the negative of the scaled source" "$saved" "$WORK/negative-expected.png" 0.03
expect_similar "saved file against the result page" "$saved" "$WORK/result-shown.png" 0.03

quit_with_alt_f4
