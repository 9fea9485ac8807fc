#!/usr/bin/env bash
# Files that once froze the window or ate the machine, chosen in the real open
# dialog after a good picture: a named pipe called x.jpg, a link z.jpg to
# /dev/zero, a 162-byte header claiming 16000 x 16000 and a file of 5000
# scans. Each ends in an error box at once; after OK the window answers and
# still shows the good picture.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" hostile

pictures=$WORK/pictures
mkdir -p "$pictures"
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -quality 95 "$pictures/good.jpg"
mkfifo "$pictures/x.jpg"
ln -s /dev/zero "$pictures/z.jpg"
regressions=$(cd "$(dirname "$0")/../fuzz/regressions/jpeg" && pwd)
cp "$regressions/baseline-420-16000x16000-header.jpg" "$pictures/header-only.jpg"
cp "$regressions/progressive-grey-4096x4096-5000-scans.jpg" "$pictures/5000-scans.jpg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted hostile-startup
read -r left top out_w out_h < <(fit_rect "$PAGE_W" "$PAGE_H" 640 480)
picture_x=$((PAGE_X + left)) picture_y=$((PAGE_Y + top))
convert "$pictures/good.jpg" -scale "${out_w}x${out_h}!" "$WORK/good-shown.png"

open_picture "$pictures/good.jpg"
wait_until "the source page to show the good picture" \
    screen_region_matches hostile-good "$picture_x" "$picture_y" "$out_w" "$out_h" "$WORK/good-shown.png" 0.025

for name in x.jpg z.jpg header-only.jpg 5000-scans.jpg; do
    open_picture "$pictures/$name"
    box=$(wait_for_window "$GAZOU_TITLE")
    note "$name: error box $box"
    screenshot "hostile-$name-error" >/dev/null
    # Return is the box's OK.
    press "$box" Return
    wait_window_closed "$GAZOU_TITLE"
    wait_until "the source page to still show the good picture after $name" \
        screen_region_matches "hostile-after-$name" "$picture_x" "$picture_y" "$out_w" "$out_h" \
        "$WORK/good-shown.png" 0.025
done

quit_with_alt_f4
