#!/usr/bin/env bash
# A file handed to gazou on its command line, as a file manager's "Open With"
# does: a file that is not a JPEG ends in Open's error box, and Escape on that
# box keeps the program, with the empty window; later, with a result made,
# Escape on the same box keeps the program and its result. Started with two
# photos, gazou shows the first on its page. --help and --version answer
# without a display; an unknown option is named and ends gazou with status 2.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" startfile

# run_gazou_cli PLATFORM STATUS STDOUT_LINE STDERR_LINE ARGUMENT...: gazou
# with no display to connect to, on Qt's PLATFORM ('' for none), ends with
# STATUS, its output starts with a line that matches STDOUT_LINE (an
# extended regular expression), and its standard error holds the line
# STDERR_LINE ('': is empty).
run_gazou_cli() {
    local platform=$1 expected=$2 out=$3 err=$4 status=0 first_out
    shift 4
    local environment=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "XDG_RUNTIME_DIR=$WORK/cli-runtime")
    [[ -z $platform ]] || environment+=("QT_QPA_PLATFORM=$platform")
    [[ -d $WORK/cli-runtime ]] || mkdir -m 700 "$WORK/cli-runtime"
    (cd "$WORK" && env "${environment[@]}" "$GAZOU" "$@") >"$WORK/cli.out" 2>"$WORK/cli.err" || status=$?
    first_out=$(head -n 1 "$WORK/cli.out")
    if [[ $status != "$expected" ]] || { [[ -n $out ]] && ! grep -Eqx -- "$out" <<<"$first_out"; } ||
        { [[ -z $err && -s $WORK/cli.err ]]; } || { [[ -n $err ]] && ! grep -qxF -- "$err" "$WORK/cli.err"; }; then
        fail "gazou $*: status $status, output: $(cat "$WORK/cli.out" "$WORK/cli.err")"
    fi
}
run_gazou_cli '' 0 'Usage: gazou \[FILE\]' '' --help
run_gazou_cli '' 0 'gazou [0-9]+\.[0-9]+\.[0-9]+' '' --version
# An unknown option is told apart from Qt's own options once Qt has taken
# those out, which needs a platform.
run_gazou_cli offscreen 2 '' "gazou: unknown option '--bogus'" --bogus "$WORK/notes.jpg"
note "--help and --version answered without a display; --bogus was named and ended with status 2"

photo=$WORK/photo.jpg other=$WORK/other.jpg not_jpeg=$WORK/notes.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$photo"
convert -size 480x640 gradient:'#20c0a0-#a02060' -quality 95 "$other"
printf 'a shopping list, not a picture\n' >"$not_jpeg"

# escape_error_box SHOT WHAT: the error box is there; Escape closes it and the
# program goes on.
escape_error_box() {
    local box
    box=$(wait_for_window "$GAZOU_TITLE")
    screenshot "startfile-$1" >/dev/null
    press "$box" Escape
    wait_window_closed "$GAZOU_TITLE"
    kill -0 "$GAZOU_PID" 2>/dev/null || fail "$2: gazou ended on Escape in its error box"
    note "$2: Escape closed the error box, gazou runs on"
}

# Not a JPEG: Open's error box over the window, then the empty window.
start_gazou "$not_jpeg"
escape_error_box start-error "start-up with a file that is not a JPEG"
wait_until "the empty page after the error" empty_page_painted startfile-empty
page_dx=$((PAGE_X - WIN_X)) page_dy=$((PAGE_Y - WIN_Y)) page_w=$PAGE_W page_h=$PAGE_H
note "page ${PAGE_W}x${PAGE_H} at ${page_dx},${page_dy} in the window"

# A result, then the same wrong file through the open dialog: Escape keeps it.
open_picture "$photo"
expected_shown "$photo" "$WORK/photo-shown.png"
wait_page_shows "the photo opened by hand" startfile-opened "$WORK/photo-shown.png"
choose_from_menu alt+m n
expected_shown "$photo" "$WORK/negative-shown.png" -negate
wait_page_shows "反転's result" startfile-result "$WORK/negative-shown.png"
open_picture "$not_jpeg"
escape_error_box open-error "Open of a file that is not a JPEG"
# A failed Open leaves the pages as they were: the result in front.
wait_page_shows "the result, kept after the error box" startfile-result-kept "$WORK/negative-shown.png"
quit_with_alt_f4

# Two photos: the first is opened and shown on the page.
start_gazou "$photo" "$other"
PAGE_X=$((WIN_X + page_dx)) PAGE_Y=$((WIN_Y + page_dy)) PAGE_W=$page_w PAGE_H=$page_h
expected_shown "$photo" "$WORK/first-shown.png"
wait_page_shows "the first photo given at start-up" startfile-first "$WORK/first-shown.png"
[[ -z $(other_window "$GAZOU_TITLE") ]] || fail "a box came up for the photos given at start-up"
quit_with_alt_f4
