#!/usr/bin/env bash
# Each View command changes the result page at once, also when it is chosen
# from the source page, and Copy and Save hand out exactly what the page
# shows: the darkened or whitened surround included, the plain result again
# after "(none)".
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" view

source_jpeg=$WORK/source.jpg
mkdir -p "$WORK/saved"
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$source_jpeg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted view-startup
open_picture "$source_jpeg"
expected_shown "$source_jpeg" "$WORK/source-shown.png"
wait_page_shows "the opened picture" view-source "$WORK/source-shown.png"

press "$MAIN_WINDOW" ctrl+p
wait_until "the plain result on the result page" result_shown_and_copied view-plain "$WORK/plain.png"
read -r width height < <(identify -format '%w %h\n' "$WORK/plain.png")
note "result ${width}x${height}"

# pixel FILE X Y: the pixel's red, green and blue levels.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# view_shows NAME FILE: Copy hands out a picture that the result page shows
# pixel for pixel and that is not the plain result.
view_shows() {
    result_shown_and_copied "$1" "$2" && [[ $(compare -metric AE "$2" "$WORK/plain.png" null: 2>&1) != 0 ]]
}

# save_and_check NAME: Save through the dialog; the file is what the page
# shows, up to the loss of JPEG at quality 90 (0.013 on the sharp edges of
# the fixture's shapes). Each framed view lies further than that from the
# others, which the checks of the copies below make sure of.
save_and_check() {
    local saved=$WORK/saved/$1.jpg
    press "$MAIN_WINDOW" ctrl+s
    choose_file_in_dialog "$SAVE_DIALOG_TITLE" "$saved"
    wait_until "the saved file $saved" readable_picture "$saved"
    cp "$saved" "$ARTIFACTS/view-$1-saved.jpg"
    expect_similar "$1: the saved file against the page" "$saved" "$WORK/$1.png" 0.02
}

# The frames leave the middle of the picture as it is: a middle pixel keeps
# its colour, or moves by one level where the width or height is even.
middle_x=$((width / 2)) middle_y=$((height / 2))
middle_kept() {
    paste -d ' ' <(pixel "$1" "$middle_x" "$middle_y" | tr ' ' '\n') \
        <(pixel "$WORK/plain.png" "$middle_x" "$middle_y" | tr ' ' '\n') |
        awk '{ d = $1 - $2; if (d < -1 || d > 1) bad = 1 } END { exit bad }'
}

# 周囲を暗くする(&D) from the result page.
choose_from_menu alt+v d
wait_until "the darkened surround on the result page" view_shows view-dark "$WORK/dark.png"
read -r r g b < <(pixel "$WORK/plain.png" 0 0)
expected_corner="$(round_half_even "$r * 0.2") $(round_half_even "$g * 0.2") $(round_half_even "$b * 0.2")"
[[ $(pixel "$WORK/dark.png" 0 0) == "$expected_corner" ]] ||
    fail "the darkened corner is $(pixel "$WORK/dark.png" 0 0), not a fifth of $r $g $b"
middle_kept "$WORK/dark.png" || fail "the darkened result's middle pixel changed"
differs "the darkened result against the plain one" "$WORK/dark.png" "$WORK/plain.png" 0.06
save_and_check dark

# 周囲を白くする(&W) from the source page: the result page comes to the front.
switch_page
expected_shown "$source_jpeg" "$WORK/source-shown.png"
wait_page_shows "the source page in front" view-source-again "$WORK/source-shown.png"
choose_from_menu alt+v w
wait_until "the whitened surround on the result page" view_shows view-white "$WORK/white.png"
[[ $(pixel "$WORK/white.png" 0 0) == "255 255 255" ]] || fail "the whitened corner is $(pixel "$WORK/white.png" 0 0)"
middle_kept "$WORK/white.png" || fail "the whitened result's middle pixel changed"
differs "the whitened result against the plain one" "$WORK/white.png" "$WORK/plain.png" 0.06
save_and_check white

# (none), the first entry: the plain result again, on the page and in a copy.
choose_from_menu alt+v Return
plain_again() {
    result_shown_and_copied view-none "$WORK/none.png" &&
        [[ $(compare -metric AE "$WORK/none.png" "$WORK/plain.png" null: 2>&1) == 0 ]]
}
wait_until "the plain result after (none)" plain_again
save_and_check none

quit_with_alt_f4
