#!/usr/bin/env bash
# 原寸で保存 from the real File menu: greyed without a result; with a photo
# turned upright from its EXIF tag, a cut-out dragged on the screen, くっきり and
# a dark surround, it writes the cut's full size with the bytes gazou-batch
# writes for the same photo and options, and with the photo's capture date,
# camera, GPS position, an upright orientation and its colour profile; Escape
# in its progress dialog writes nothing and leaves an existing file as it was.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" fullsize
[[ -x ${E2E_GAZOU_BATCH:-} ]] || fail "E2E_GAZOU_BATCH does not name gazou-batch"
mkdir -p "$WORK/out" "$WORK/batch"

# A camera photo: its EXIF block (taken on its side, capture date, camera,
# GPS position, a thumbnail) and ICC profile come from the metadata fixtures.
seeds=$(cd "$(dirname "$0")/../fuzz/seeds/metadata" && pwd)
convert "$seeds/camera-little-endian-thumbnail.jpg" exif:"$WORK/camera.exif"
convert "$seeds/xmp-orientation-icc.jpg" icc:"$WORK/camera.icc"
convert -size 1920x1440 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 100,100 700,500' \
    -fill '#f0e020' -draw 'circle 1400,1000 1600,1000' -quality 92 -profile "$WORK/camera.icc" "$WORK/plain.jpg"
photo=$WORK/photo.jpg
# The EXIF block as the APP1 marker right after the start of the file, where cameras put it.
python3 - "$WORK/plain.jpg" "$WORK/camera.exif" "$photo" <<'PY'
import sys
jpeg, exif = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
marker = b'\xff\xe1' + (len(exif) + 2).to_bytes(2, 'big') + exif
open(sys.argv[3], 'wb').write(jpeg[:2] + marker + jpeg[2:])
PY
[[ $(exif -m --tag=Orientation "$photo") == Right-top ]] || fail "the photo is not tagged as taken on its side"
upright=$WORK/upright.png
convert "$photo" -auto-orient "$upright"
read -r up_w up_h < <(identify -format '%w %h\n' "$upright")
note "photo 1920x1440, upright ${up_w}x${up_h}"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted fullsize-startup
# A page of exactly the upright picture's shape, 360 x 480, so that a drag by a
# quarter of the shown picture makes cut-out edges that are exact in binary.
xdotool windowmove --sync "$MAIN_WINDOW" 0 0
resize_window fullsize-resized $((WIN_W + 360 - PAGE_W)) $((WIN_H + 480 - PAGE_H))
[[ "$PAGE_W $PAGE_H" == "360 480" ]] || fail "the page is ${PAGE_W}x${PAGE_H}, not 360x480"
open_picture "$photo"
expected_shown "$upright" "$WORK/shown.png"
wait_page_shows "the opened photo, upright" fullsize-opened "$WORK/shown.png"

# file_menu_shot NAME: the File menu as it opens, settled; closed again with Escape.
file_menu_shot() {
    press "$MAIN_WINDOW" alt+f
    local menu
    menu=$(wait_for_window "$GAZOU_TITLE")
    wait_until "the File menu to settle" capture_window "$menu" "$ARTIFACTS/fullsize-$1.png"
    press "$menu" Escape
    wait_until "the File menu to close" window_gone "$menu"
}
file_menu_shot menu-without-result

# The bottom-right corner of the frame around the whole picture, pressed 3
# pixels inside it, up and left by a quarter of the picture: the cut-out
# becomes -1,-1,0.5,0.5 exactly.
choose_from_menu alt+s f
xdotool mousemove --sync $((PAGE_X + 360 - 3)) $((PAGE_Y + 480 - 3)) mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((PAGE_X + 360 - 3 - 15 * step)) $((PAGE_Y + 480 - 3 - 20 * step))
done
xdotool mouseup 1
cut=-1,-1,0.5,0.5
# Keys typed while the run's modal progress dialog is up do not reach the
# window, so the surround is chosen once the result is there.
choose_from_menu alt+m r
wait_until "くっきり's result on the result page" result_shown_and_copied fullsize-rigid "$WORK/rigid.png"
choose_from_menu alt+v d

# With a result the Save entries are no longer grey: the two menus differ in
# their middle rows only, above 終了 and below 開く.
file_menu_shot menu-with-result
box=$(changed_box "$ARTIFACTS/fullsize-menu-without-result.png" "$ARTIFACTS/fullsize-menu-with-result.png")
[[ -n $box ]] || fail "the File menu looks the same with and without a result"
read -r _ box_y _ box_h <<<"$box"
menu_h=$(identify -format '%h' "$ARTIFACTS/fullsize-menu-with-result.png")
note "File menu ${menu_h} pixels high; changed rows ${box_y} to $((box_y + box_h))"
((box_y > menu_h / 6 && box_y + box_h < menu_h * 5 / 6 && box_h > menu_h / 4)) ||
    fail "the File menu changed at rows ${box_y}+${box_h} of ${menu_h}, not at Save and 原寸で保存 alone"

# 原寸で保存(&A) through the menu and the real save dialog.
full=$WORK/out/full.jpg
choose_from_menu alt+f a
choose_file_in_dialog "$SAVE_DIALOG_TITLE" "$full"
wait_until "the full-size file" readable_picture "$full"
no_progress_dialog_and_file_complete() { no_progress_dialog && identify "$full" >/dev/null 2>&1; }
wait_until "the full-size run to end" no_progress_dialog_and_file_complete
cp "$full" "$ARTIFACTS/fullsize-window.jpg"
"$E2E_GAZOU_BATCH" --effect rigid --frame dark --cut "$cut" -o "$WORK/batch" "$photo" 2>"$WORK/batch.log" ||
    fail "gazou-batch failed: $(cat "$WORK/batch.log")"
cmp "$full" "$WORK/batch/photo.jpg" || fail "the window's full-size file differs from gazou-batch --cut $cut"
[[ $(identify -format '%wx%h' "$full") == "$((up_w * 3 / 4))x$((up_h * 3 / 4))" ]] ||
    fail "the full-size file is $(identify -format '%wx%h' "$full"), not the cut's $((up_w * 3 / 4))x$((up_h * 3 / 4))"
note "full size $(identify -format '%wx%h' "$full"), the bytes of gazou-batch"

# The photo's metadata, as a photographer's tools show it.
exif_value() { exif -m --no-fixup --tag="$1" "$2" 2>/dev/null || echo "(none)"; }
for tag in DateTimeOriginal Make Model GPSLatitude GPSLatitudeRef GPSLongitude GPSLongitudeRef; do
    [[ $(exif_value "$tag" "$photo") != '(none)' ]] || fail "the photo has no '$tag'"
    [[ $(exif_value "$tag" "$full") == "$(exif_value "$tag" "$photo")" ]] ||
        fail "'$tag' is '$(exif_value "$tag" "$full")', not the photo's '$(exif_value "$tag" "$photo")'"
done
[[ $(exif_value Orientation "$full") == Top-left ]] || fail "the orientation is $(exif_value Orientation "$full")"
identify_value() { identify -verbose "$2" | sed -n "s/^ *$1: //p" | head -n 1; }
[[ $(identify_value Orientation "$full") == TopLeft ]] ||
    fail "identify sees the orientation $(identify_value Orientation "$full")"
[[ $(identify_value exif:DateTimeOriginal "$full") == "$(identify_value exif:DateTimeOriginal "$photo")" ]] ||
    fail "identify sees another capture date"
[[ $(identify_value exif:Model "$full") == "$(identify_value exif:Model "$photo")" ]] ||
    fail "identify sees another camera"
convert "$full" icc:"$WORK/full.icc"
cmp "$WORK/full.icc" "$WORK/camera.icc" || fail "the full-size file's colour profile is not the photo's"
note "capture date, camera, GPS, orientation 1 and the colour profile carried over"

# escape_full_size_run NAME: 原寸で保存 to NAME; the run is held the moment its
# progress dialog is mapped, Escape is typed into the dialog, and the run
# reads it when it goes on.
escape_full_size_run() {
    choose_from_menu alt+f a
    local dialog
    dialog=$(wait_for_window "$SAVE_DIALOG_TITLE")
    press "$dialog" ctrl+a
    type_into "$dialog" "$1"
    stop_gazou_on_map 'Processing...'
    press "$dialog" Return
    if [[ -e $1 ]]; then
        # Qt's question whether to replace the file, titled as its dialog: yes.
        local question
        wait_until "the question to replace $1" other_save_window_shown "$dialog"
        question=$(other_save_window "$dialog")
        press "$question" alt+y
    fi
    stopped_window "no progress dialog appeared for $1"
    xdotool windowfocus "$STOPPED_WINDOW" key Escape
    kill -CONT "$GAZOU_PID"
    expect_message "fullsize-cancelled" "キャンセルされました"
}
other_save_window() {
    titled_windows "$SAVE_DIALOG_TITLE" | grep -vx "$1" | head -n 1 | grep .
}
other_save_window_shown() {
    other_save_window "$1" >/dev/null
}

existing=$WORK/out/existing.jpg
printf 'what was there' >"$existing"
escape_full_size_run "$existing"
[[ $(cat "$existing") == 'what was there' ]] || fail "the cancelled run changed $existing"
escape_full_size_run "$WORK/out/fresh.jpg"
[[ ! -e $WORK/out/fresh.jpg ]] || fail "the cancelled run wrote $WORK/out/fresh.jpg"
[[ $(find "$WORK/out" -type f | wc -l) -eq 2 ]] || fail "the cancelled runs left files: $(ls -A "$WORK/out")"
note "Escape in the progress dialog wrote nothing and left the existing file"

quit_with_alt_f4
