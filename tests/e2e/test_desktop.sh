#!/usr/bin/env bash
# gazou as a desktop program: its windows and dialogs carry its icon in every
# size, Qt's open dialog speaks Japanese, and a phone photo stored sideways
# with an EXIF orientation tag opens upright.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" desktop

# icon_sizes WINDOW: the sizes of the icon the window hands the window
# manager (_NET_WM_ICON), smallest first, e.g. "16 22 24".
icon_sizes() {
    xprop -len 100000000 -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' | sort -n | xargs
}

expected_icon_sizes='16 22 24 32 48 64 128 256'

# A landscape picture, red on the left and blue on the right, as a phone held
# upright stores it: turned left, with orientation 6 ("turn clockwise") in an
# EXIF block. Upright it is a portrait, red above blue.
mkdir -p "$WORK/pictures"
plain=$WORK/pictures/plain.jpg
portrait=$WORK/pictures/portrait.jpg
convert -size 80x80 xc:'#e01010' xc:'#1010e0' +append -quality 95 "$plain"
# APP1: "Exif\0\0", a big-endian TIFF header, one directory of one entry:
# tag 0x0112 (Orientation), type SHORT, one value, 6; no next directory.
exif_app1='\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
# shellcheck disable=SC2059 # the escapes are the point
{ head -c 2 "$plain"; printf "$exif_app1"; tail -c +3 "$plain"; } >"$portrait"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted desktop-startup
sizes=$(icon_sizes "$MAIN_WINDOW")
[[ $sizes == "$expected_icon_sizes" ]] || fail "the main window's icon has the sizes '$sizes', not '$expected_icon_sizes'"
note "main window icon sizes: $sizes"

press "$MAIN_WINDOW" ctrl+o
dialog=$(wait_for_window "$OPEN_DIALOG_TITLE")
note "the open dialog is titled '$(xdotool getwindowname "$dialog")'"
screenshot desktop-open-dialog >/dev/null
sizes=$(icon_sizes "$dialog")
[[ $sizes == "$expected_icon_sizes" ]] || fail "the open dialog's icon has the sizes '$sizes', not '$expected_icon_sizes'"
choose_file_in_dialog "$OPEN_DIALOG_TITLE" "$portrait"

# colour_at FILE X Y: the pixel's red, green and blue, 0 to 255.
colour_at() {
    convert "$1" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

read -r left top shown_w shown_h < <(fit_rect "$PAGE_W" "$PAGE_H" 80 160)
centre_x=$((PAGE_X + left + shown_w / 2))
upper_y=$((PAGE_Y + top + shown_h / 4))
lower_y=$((PAGE_Y + top + shown_h * 3 / 4))
beside_x=$((PAGE_X + left / 2))
shows_upright() {
    local shot r g b
    shot=$(screenshot desktop-upright)
    read -r r g b < <(colour_at "$shot" "$centre_x" "$upper_y")
    ((r > 180 && b < 80)) || return 1
    read -r r g b < <(colour_at "$shot" "$centre_x" "$lower_y")
    ((b > 180 && r < 80)) || return 1
    # A portrait leaves the page white beside it.
    [[ $(colour_at "$shot" "$beside_x" "$upper_y") == '255 255 255' ]]
}
wait_until "the source page to show the photo upright, red above blue, ${shown_w}x${shown_h}" shows_upright
note "the photo tagged 6 shows upright at ${shown_w}x${shown_h}"

quit_with_alt_f4
