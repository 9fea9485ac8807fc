# shellcheck shell=bash
# Shared helpers of the end-to-end tests: a private X server, the program under
# test, keys and windows, screenshots and picture comparisons.
# Sourced by tests/e2e/test_*.sh after `set -euo pipefail`.

readonly GAZOU_TITLE='Zunveld で画像処理ソフトを作りませんか？'
# Qt's own file dialogs speak Japanese (Qt's qtbase_ja translation): their
# titles for Open and Save As.
readonly OPEN_DIALOG_TITLE='開く'
readonly SAVE_DIALOG_TITLE='名前を付けて保存'
# How long any one wait may take before the test fails. Generous: on a busy
# two-core machine a sanitizer build took 24 s to paste an 8000 x 8000
# picture, and a failure only costs time where a flake costs trust. Each
# wait ends as soon as its state is there, so a passing run never waits it
# out. A test on a large screen, where every screenshot takes longer, may
# set a longer one first. CTest's own limit for a whole test
# (tests/CMakeLists.txt) lies far above what a test takes on a busy machine,
# so that a wait that runs out says so itself.
readonly E2E_TIMEOUT=${E2E_TIMEOUT:-120}

GAZOU_PID=''
XVFB_PID=''
MAIN_WINDOW=''
SERVER_PIDS=()

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

# e2e_setup GAZOU_BINARY ARTIFACTS_DIR TEST_NAME
e2e_setup() {
    [[ $# -eq 3 ]] || fail "usage: $0 <gazou binary> <artifacts dir>"
    GAZOU=$1
    ARTIFACTS=$2
    TEST_NAME=$3
    [[ -x $GAZOU ]] || fail "gazou binary '$GAZOU' is not executable"
    for tool in Xvfb xdotool xclip import convert compare identify; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
    mkdir -p "$ARTIFACTS"
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/gazou-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    # A command that fails outside the checks still says where.
    set -o errtrace
    trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed" >&2' ERR
    start_xvfb
}

e2e_cleanup() {
    local status=$?
    if [[ $status -ne 0 && -n ${DISPLAY:-} ]]; then
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            import -window root "$ARTIFACTS/$TEST_NAME-failure.png" 2>/dev/null || true
            echo "Screen at the failure: $ARTIFACTS/$TEST_NAME-failure.png" >&2
        else
            echo "Xvfb has ended:" >&2
            tail -n 20 "$WORK/xvfb.log" >&2
        fi
    fi
    if [[ -n $GAZOU_PID ]] && kill -0 "$GAZOU_PID" 2>/dev/null; then
        kill "$GAZOU_PID" 2>/dev/null || true
        wait "$GAZOU_PID" 2>/dev/null || true
    fi
    local pid
    for pid in "${SERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [[ -f $WORK/gazou.log ]]; then
        cp "$WORK/gazou.log" "$ARTIFACTS/$TEST_NAME-gazou.log"
        if [[ $status -ne 0 ]]; then
            echo "gazou's output ($ARTIFACTS/$TEST_NAME-gazou.log):" >&2
            tail -n 40 "$WORK/gazou.log" >&2
        fi
    fi
    rm -rf "$WORK"
    exit "$status"
}

# wait_until DESCRIPTION COMMAND...: runs COMMAND until it succeeds, failing
# after E2E_TIMEOUT seconds or as soon as gazou has died. A wait that lasts
# looks less often: many of these commands take and compare screenshots,
# and would otherwise take the processor from the program they wait for.
wait_until() {
    local description=$1
    shift
    local started=$SECONDS
    local deadline=$((started + E2E_TIMEOUT)) pause=0.1
    until "$@"; do
        if [[ -n $GAZOU_PID ]] && ! kill -0 "$GAZOU_PID" 2>/dev/null; then
            fail "gazou exited while waiting for $description"
        fi
        ((SECONDS < deadline)) || fail "timed out after ${E2E_TIMEOUT}s waiting for $description"
        ((SECONDS - started < 5)) || pause=0.5
        sleep "$pause"
    done
}

# Xvfb picks a free display itself and writes its number to the given descriptor,
# so tests of several developers can run side by side. gazou starts only once a
# client has been served. Every xdotool or import call is a client that
# disconnects again; -noreset keeps the server from resetting itself whenever
# such a client was the last one. The screen is 1024 x 768 unless E2E_SCREEN
# gives another (WIDTHxHEIGHTxDEPTH).
start_xvfb() {
    local display_file=$WORK/display
    Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp 3>"$display_file" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    wait_until "Xvfb to report its display number" grep -q '^[0-9][0-9]*$' "$display_file"
    DISPLAY=":$(head -n 1 "$display_file")"
    export DISPLAY
    wait_until "Xvfb on $DISPLAY to accept clients" xvfb_ready
    note "Xvfb on $DISPLAY"
}

xvfb_ready() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# start_gazou [ARGUMENT...]: starts gazou with the arguments given and waits
# for its main window.
start_gazou() {
    local runtime=$WORK/runtime
    rm -rf "$runtime"
    mkdir -m 700 "$runtime"
    # exec keeps the PID that `wait` reports the exit status of. Qt's file
    # dialogs keep their history in the configuration folder: a folder of
    # the test's own leaves the user's alone and keeps tests that run side
    # by side apart.
    (
        cd "$WORK" || exit
        unset WAYLAND_DISPLAY
        export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$WORK/config
        exec "$GAZOU" "$@"
    ) >>"$WORK/gazou.log" 2>&1 &
    GAZOU_PID=$!
    wait_until "the main window titled '$GAZOU_TITLE'" main_window_visible
    # A box about a file given at start-up bears the same title; the main
    # window is the largest.
    # shellcheck disable=SC2046 # one argument per window id
    MAIN_WINDOW=$(largest_window $(titled_windows "$GAZOU_TITLE"))
    read_window_geometry
    note "gazou (pid $GAZOU_PID) window $MAIN_WINDOW at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
}

# largest_window WINDOW...: the one with the largest area.
largest_window() {
    local window best='' best_area=-1 WIDTH HEIGHT
    for window in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
        if ((WIDTH * HEIGHT > best_area)); then
            best=$window best_area=$((WIDTH * HEIGHT))
        fi
    done
    echo "$best"
}

main_window_visible() {
    [[ -n $(titled_windows "$GAZOU_TITLE") ]]
}

# The mapped top-level windows of gazou: its main window, dialogs and menus.
gazou_windows() {
    xdotool search --onlyvisible --classname '^gazou$' 2>/dev/null || true
}

# titled_windows TITLE: gazou's mapped windows whose title is exactly TITLE.
# Menus and message boxes carry the application title too, and a menu sets it
# only as _NET_WM_NAME, which `xdotool search --name` does not look at.
titled_windows() {
    local window
    for window in $(gazou_windows); do
        [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$1" ]] && echo "$window"
    done
    return 0
}

# no_progress_dialog: no progress dialog of gazou is on the screen.
no_progress_dialog() {
    [[ -z $(titled_windows 'Processing...') ]]
}

# other_window TITLE: a mapped window with that title that is not the main window.
other_window() {
    titled_windows "$1" | grep -vx "$MAIN_WINDOW" | head -n 1 || true
}

other_window_visible() {
    [[ -n $(other_window "$1") ]]
}

no_other_window() {
    [[ -z $(other_window "$1") ]]
}

# wait_for_window TITLE: prints the id of a newly shown window with that title.
wait_for_window() {
    wait_until "a window titled '$1'" other_window_visible "$1"
    other_window "$1"
}

wait_window_closed() {
    wait_until "the window titled '$1' to close" no_other_window "$1"
}

read_window_geometry() {
    # shellcheck disable=SC2034 # all set by the eval, not all needed
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$MAIN_WINDOW")"
    WIN_X=$X WIN_Y=$Y WIN_W=$WIDTH WIN_H=$HEIGHT
}

# Without a window manager nobody hands the keyboard back to the main window
# when a dialog closes, so every key sequence first focuses its target.
focus_window() {
    timeout "$E2E_TIMEOUT" xdotool windowfocus --sync "$1" || fail "could not focus window $1"
}

# press WINDOW KEY...: focuses WINDOW and types the keys (xdotool key names).
press() {
    local window=$1
    shift
    focus_window "$window"
    xdotool key --delay 40 "$@"
}

# type_into WINDOW TEXT
type_into() {
    focus_window "$1"
    xdotool type --delay 15 -- "$2"
}

# choose_file_in_dialog TITLE PATH: fills Qt's own file dialog by keys.
choose_file_in_dialog() {
    local dialog
    dialog=$(wait_for_window "$1")
    press "$dialog" ctrl+a
    type_into "$dialog" "$2"
    press "$dialog" Return
    wait_window_closed "$1"
}

# Ends gazou with Alt+F4 and requires a clean exit without sanitizer reports.
quit_with_alt_f4() {
    press "$MAIN_WINDOW" alt+F4
    local pid=$GAZOU_PID
    GAZOU_PID=''
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "gazou still runs ${E2E_TIMEOUT}s after Alt+F4"
        sleep 0.1
    done
    local status=0
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || fail "gazou exited with status $status after Alt+F4"
    if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$WORK/gazou.log"; then
        fail "gazou reported a sanitizer error"
    fi
    note "gazou exited with status 0 after Alt+F4"
}

# screenshot NAME: the whole screen into the artifacts folder; prints the path.
screenshot() {
    local file=$ARTIFACTS/$1.png
    import -window root "$file"
    echo "$file"
}

# crop IMAGE X Y W H OUTPUT
crop() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"
}

# white_run FILE X Y W H INDEX: the white pixels of a one-pixel line of FILE,
# followed from INDEX both ways; prints the run's start and length.
white_run() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
        awk -v index0="$6" '
            NR > 1 { n++; white[n - 1] = ($3 == "#FFFFFF") }
            END {
                if (!white[index0]) { print -1, 0; exit }
                first = index0; last = index0
                while (first > 0 && white[first - 1]) first--
                while (last < n - 1 && white[last + 1]) last++
                print first, last - first + 1
            }'
}

# The picture area of a page is white where no picture is: measured on FILE
# along the row and the column through the window's centre. Sets PAGE_X,
# PAGE_Y (screen) and PAGE_W, PAGE_H.
# shellcheck disable=SC2034 # the PAGE_ values are for the tests
measure_empty_page() {
    local cx=$((WIN_W / 2)) cy=$((WIN_H / 2)) start length
    read -r start length < <(white_run "$1" "$WIN_X" $((WIN_Y + cy)) "$WIN_W" 1 "$cx")
    ((length > 0)) || return 1
    PAGE_X=$((WIN_X + start)) PAGE_W=$length
    read -r start length < <(white_run "$1" $((WIN_X + cx)) "$WIN_Y" 1 "$WIN_H" "$cy")
    ((length > 0)) || return 1
    PAGE_Y=$((WIN_Y + start)) PAGE_H=$length
}

# The window is mapped before Qt has painted it; a page is measured once its
# centre is white.
empty_page_painted() {
    measure_empty_page "$(screenshot "$1")"
}

# resize_window NAME WIDTH HEIGHT: asks for a main window of that size, other
# than its own, and returns once the window has taken a new size (a window
# manager may hold it to its limits) and its page is painted white at the
# size the window leaves it, with PAGE_ and WIN_ values of the new size.
# Until gazou has laid the window out anew, a screenshot still shows the page
# at its old size. The menus, tabs and status bar around the page keep their
# size: they are measured on the page as it is before.
resize_window() {
    read_window_geometry
    wait_until "the page to be painted white before the resize" empty_page_painted "$1-before-resize"
    local before="${WIN_W}x${WIN_H}" around_w=$((WIN_W - PAGE_W)) around_h=$((WIN_H - PAGE_H))
    xdotool windowsize "$MAIN_WINDOW" "$2" "$3"
    wait_until "the window to take a new size and its page to be painted white in it" \
        page_fills_resized_window "$@" "$before" "$around_w" "$around_h"
}

# page_fills_resized_window NAME WIDTH HEIGHT OLD_SIZE AROUND_W AROUND_H: a
# window still at its old size is asked again. A resize can reach the window
# while Qt still lays it out at its first size, which then holds.
page_fills_resized_window() {
    read_window_geometry
    if [[ "${WIN_W}x${WIN_H}" == "$4" ]]; then
        xdotool windowsize "$MAIN_WINDOW" "$2" "$3"
        return 1
    fi
    empty_page_painted "$1" && ((PAGE_W == WIN_W - $5 && PAGE_H == WIN_H - $6))
}

# fit_rect BOX_W BOX_H SRC_W SRC_H: the picture rectangle inside a box at (0, 0),
# as gazou fits pictures; prints left, top, width, height.
fit_rect() {
    local bw=$1 bh=$2 sw=$3 sh=$4 w h
    if ((bw * sh > bh * sw)); then
        w=$((bh * sw / sh))
        echo $(((bw - w) / 2)) 0 "$w" "$bh"
    else
        h=$((bw * sh / sw))
        echo 0 $(((bh - h) / 2)) "$bw" "$h"
    fi
}

# rmse A B: the normalised root-mean-square difference of two pictures of one size.
rmse() {
    local output status=0
    output=$(compare -metric RMSE "$1" "$2" null: 2>&1) || status=$?
    ((status < 2)) || fail "compare could not compare $1 and $2: $output"
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$output"
}

# below VALUE LIMIT: true when VALUE < LIMIT (decimal numbers).
below() {
    [[ $1 =~ ^[0-9.eE+-]+$ ]] || fail "'$1' is not a number"
    awk -v value="$1" -v limit="$2" 'BEGIN { exit !(value + 0 < limit + 0) }'
}

# expect_similar WHAT A B LIMIT: fails unless rmse(A, B) < LIMIT.
expect_similar() {
    local difference
    difference=$(rmse "$2" "$3")
    below "$difference" "$4" || fail "$1: RMSE $difference is not below $4 ($2 vs $3)"
    note "$1: RMSE $difference < $4"
}

# screen_region_matches SHOT_NAME X Y W H EXPECTED LIMIT: takes a screenshot and
# compares the region with EXPECTED; used to wait for a page to show a picture.
screen_region_matches() {
    local shot difference region=$WORK/region.png
    shot=$(screenshot "$1")
    crop "$shot" "$2" "$3" "$4" "$5" "$region"
    # Run as a loop condition, where errexit is off: a failed comparison must
    # still end the test rather than count as "not yet".
    difference=$(rmse "$region" "$6") || exit 1
    below "$difference" "$7"
}

readable_picture() {
    identify "$1" >/dev/null 2>&1
}

# --- Commands as a person gives them ------------------------------------------

# open_picture PATH: Ctrl+O and Qt's file dialog.
open_picture() {
    press "$MAIN_WINDOW" ctrl+o
    choose_file_in_dialog "$OPEN_DIALOG_TITLE" "$1"
}

# choose_from_menu MENU_KEY ENTRY_KEY: opens a menu by its accelerator (alt+e)
# and picks an entry by its own (r). Returns once the menu has closed, so the
# next keys cannot reach the menu, which holds the keyboard while it is open.
choose_from_menu() {
    press "$MAIN_WINDOW" "$1"
    local menu
    menu=$(wait_for_window "$GAZOU_TITLE")
    press "$menu" "$2"
    wait_until "the menu to close" window_gone "$menu"
}

window_gone() {
    ! gazou_windows | grep -qx "$1"
}

# switch_page: Shift+Space.
switch_page() {
    press "$MAIN_WINDOW" shift+space
}

# --- Pictures on the screen ------------------------------------------------------

# expected_shown SOURCE OUTPUT [CONVERT OPTIONS...]: the picture as a page of
# PAGE_W x PAGE_H shows it, after the given options (-rotate 90, -negate, ...);
# sets SHOWN_X, SHOWN_Y (screen) and SHOWN_W, SHOWN_H. gazou shrinks by
# averaging, as -scale does; the two share the pixels that straddle a
# boundary differently, which the comparison limits allow for.
# shellcheck disable=SC2034 # the SHOWN_ values are for the tests
expected_shown() {
    local source=$1 output=$2 width height left top
    shift 2
    convert "$source" "$@" +repage "$WORK/turned.png"
    read -r width height < <(identify -format '%w %h\n' "$WORK/turned.png")
    read -r left top SHOWN_W SHOWN_H < <(fit_rect "$PAGE_W" "$PAGE_H" "$width" "$height")
    SHOWN_X=$((PAGE_X + left)) SHOWN_Y=$((PAGE_Y + top))
    convert "$WORK/turned.png" -scale "${SHOWN_W}x${SHOWN_H}!" "$output"
}

# The limit for a page that shows a JPEG file shrunk to the screen: the
# codec's loss plus the different sharing of boundary pixels.
readonly SHOWN_LIMIT=0.025

# wait_page_shows WHAT SHOT EXPECTED: waits until the screen shows EXPECTED at
# the place expected_shown computed for it.
wait_page_shows() {
    wait_until "$1" screen_region_matches "$2" "$SHOWN_X" "$SHOWN_Y" "$SHOWN_W" "$SHOWN_H" "$3" "$SHOWN_LIMIT"
}

# page_blank_around_shown SHOT: the page is its white colour everywhere outside
# the place expected_shown computed for its picture: nothing of an earlier
# picture of another shape is left beside it.
page_blank_around_shown() {
    local shot page=$WORK/page-around.png
    shot=$(screenshot "$1")
    crop "$shot" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H" "$page"
    local left=$((SHOWN_X - PAGE_X)) top=$((SHOWN_Y - PAGE_Y))
    convert "$page" -fill white \
        -draw "rectangle $left,$top $((left + SHOWN_W - 1)),$((top + SHOWN_H - 1))" "$page"
    [[ $(convert "$page" -format '%[fx:minima == 1]' info:) == 1 ]]
}

# --- The X cursor ----------------------------------------------------------------

# The probe (tests/e2e/x_probe.cpp) comes from CTest's environment.
CURSOR_WATCH_PID=''
CURSOR_WATCH_LOG=''

require_x_probe() {
    [[ -x ${E2E_X_PROBE:-} ]] || fail "E2E_X_PROBE does not name the X probe (tests/e2e/x_probe.cpp)"
}

x_probe() {
    require_x_probe
    "$E2E_X_PROBE" "$@"
}

# stop_gazou_on_map TITLE: starts the probe that stops gazou (SIGSTOP) the
# moment a window titled TITLE is mapped, and returns once the probe watches
# the screen, so that what maps the window may follow at once.
# stopped_window then waits for the probe and prints the window's id.
stop_gazou_on_map() {
    require_x_probe
    STOP_ON_MAP_LOG=$WORK/stop-on-map.log
    timeout "$E2E_TIMEOUT" "$E2E_X_PROBE" stop-on-map "$1" "$GAZOU_PID" >"$STOP_ON_MAP_LOG" &
    STOP_ON_MAP_PID=$!
    SERVER_PIDS+=("$STOP_ON_MAP_PID")
    wait_until "the probe to watch for a window titled '$1'" grep -qx listening "$STOP_ON_MAP_LOG"
}

# stopped_window WHAT: waits for the probe of stop_gazou_on_map and sets
# STOPPED_WINDOW to the window whose map stopped gazou; fails naming WHAT
# when no such window was mapped in time.
stopped_window() {
    wait "$STOP_ON_MAP_PID" || fail "$1"
    STOPPED_WINDOW=$(sed -n 2p "$STOP_ON_MAP_LOG")
}

# caught_up WINDOW: returns once the program that owns WINDOW has drawn every
# exposure the server sent it before the call (x_probe ping): until then a
# screenshot may still show what lay on top, such as a dialog just closed.
caught_up() {
    require_x_probe
    timeout "$E2E_TIMEOUT" "$E2E_X_PROBE" ping "$1" >/dev/null ||
        fail "the program of window $1 did not answer within ${E2E_TIMEOUT}s"
}

# cursor_now: the cursor shown now, as name, size, hot spot and pixel hash.
cursor_now() {
    x_probe cursor-once | cut -d' ' -f2-
}

# start_cursor_watch NAME [INTERVAL_MS]: samples the cursor every INTERVAL_MS
# (20 unless given) until stop_cursor_watch; the changes go to the artifacts
# as NAME.cursor.
start_cursor_watch() {
    CURSOR_WATCH_LOG=$ARTIFACTS/$1.cursor
    require_x_probe
    "$E2E_X_PROBE" cursor-watch "${2:-20}" >"$CURSOR_WATCH_LOG" &
    CURSOR_WATCH_PID=$!
    SERVER_PIDS+=("$CURSOR_WATCH_PID")
    wait_until "the cursor probe's first sample" test -s "$CURSOR_WATCH_LOG"
}

stop_cursor_watch() {
    kill -TERM "$CURSOR_WATCH_PID"
    wait "$CURSOR_WATCH_PID" || fail "the cursor probe failed"
    CURSOR_WATCH_PID=''
}

# changed_box A B: the bounding box of the pixels that differ between two
# screenshots; prints x y w h (screen), or nothing when they are equal.
changed_box() {
    local box
    box=$(convert "$1" "$2" -compose difference -composite -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    ((BASH_REMATCH[1] > 0 && BASH_REMATCH[2] > 0)) || return 0
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# round_half_even EXPRESSION: the awk expression's value rounded to the
# nearest integer, an exact half to the even one, as gazou rounds.
round_half_even() {
    awk "BEGIN {
        v = $1; f = int(v); if (v < 0 && f != v) f -= 1
        d = v - f
        if (d > 0.5 || (d == 0.5 && f % 2 != 0)) f += 1
        print f
    }"
}

# --- A window manager --------------------------------------------------------------

# start_window_manager: Openbox on the test's display, for what only a window
# manager does: keeping a window within its size limits, maximising it.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    SERVER_PIDS+=("$!")
    wait_until "Openbox to manage the screen" window_manager_running
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# --- What Copy hands out ---------------------------------------------------------

# The moment the clipboard's owner took it over, as the owner reports it; it
# tells a fresh copy from the clipboard's earlier content.
clipboard_stamp() {
    xclip -selection clipboard -t TIMESTAMP -o 2>/dev/null | od -An -tx1 | tr -d ' \n' || true
}

# copied_result FILE: presses Ctrl+C and reads the fresh copy's picture into
# FILE. While the progress dialog is up the key does not reach the window, so
# it is pressed only once the dialog has gone; this is a condition to wait
# for, not a single step.
copied_result() {
    no_progress_dialog || return 1
    local before
    before=$(clipboard_stamp)
    press "$MAIN_WINDOW" ctrl+c
    local tries
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        [[ $(clipboard_stamp) != "$before" ]] && break
        sleep 0.1
    done
    [[ $(clipboard_stamp) != "$before" ]] || return 1
    rm -f "$1"
    xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && readable_picture "$1"
}

# page_shows_exactly SHOT PICTURE: the result page, in front, shows PICTURE
# pixel for pixel, centred as gazou fits it into the page.
page_shows_exactly() {
    local width height left top shot region=$WORK/region.png
    read -r width height < <(identify -format '%w %h\n' "$2")
    read -r left top width height < <(fit_rect "$PAGE_W" "$PAGE_H" "$width" "$height")
    shot=$(screenshot "$1")
    crop "$shot" $((PAGE_X + left)) $((PAGE_Y + top)) "$width" "$height" "$region"
    [[ $(compare -metric AE "$region" "$2" null: 2>&1) == 0 ]]
}

# result_shown_and_copied SHOT FILE: waits until Copy hands out a picture that
# the result page shows pixel for pixel (the page draws a result at the size
# it was made, so nothing is resampled); the picture lands in FILE.
result_shown_and_copied() {
    copied_result "$2" && page_shows_exactly "$1" "$2"
}

# differs WHAT A B LIMIT: fails unless A and B are at least LIMIT apart.
differs() {
    local difference
    difference=$(rmse "$2" "$3")
    ! below "$difference" "$4" || fail "$1: RMSE $difference is below $4 ($2 vs $3)"
    note "$1: RMSE $difference >= $4"
}

# --- Messages ----------------------------------------------------------------------

# dialog_drawn WINDOW FILE: the dialog captured into FILE shows more than a
# plain fill (its status and its button).
dialog_drawn() {
    import -window "$1" "$2" 2>/dev/null && (($(identify -format '%k' "$2") > 2))
}

# capture_window WINDOW FILE: the window's content once it has settled: two
# captures agree with the window's program caught up between them (a box
# repaints when it gets the keyboard).
capture_window() {
    import -window "$1" "$2.first.png" && caught_up "$1" && import -window "$1" "$2" &&
        [[ $(compare -metric AE "$2.first.png" "$2" null: 2>&1) == 0 ]]
}

# expect_message NAME TEXT: gazou shows a message box with exactly TEXT. The
# box is compared, pixel for pixel, with a box that message_reference shows
# for TEXT with the same Qt and fonts; then gazou's box is closed with Return.
# expect_message NAME TEXT error-report: the box is the report of an error
# (the critical icon, OK and Cancel), and Return is its OK.
expect_message() {
    local name=$1 text=$2 box reference reference_pid kind=()
    [[ ${3:-} == error-report ]] && kind=(--error-report)
    [[ -x ${E2E_MESSAGE_REFERENCE:-} ]] || fail "E2E_MESSAGE_REFERENCE does not name tests/e2e/message_reference.cpp"
    box=$(wait_for_window "$GAZOU_TITLE")
    (
        cd "$WORK" || exit
        export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$WORK/runtime
        export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        exec "$E2E_MESSAGE_REFERENCE" "${kind[@]}" "$GAZOU_TITLE" "$text"
    ) >"$WORK/message-reference.log" 2>&1 &
    reference_pid=$!
    SERVER_PIDS+=("$reference_pid")
    # Until the reference has been painted, its window shows what lay under it.
    wait_until "$name: the reference box for '$text' to be painted" grep -qx painted "$WORK/message-reference.log"
    # A search of the window tree can miss a window on a loaded server (one
    # of the others vanishing mid-search ends it), so it is asked again.
    # shellcheck disable=SC2317 # called through wait_until
    find_reference() {
        reference=$(xdotool search --onlyvisible --classname '^message_reference$' 2>/dev/null | head -n 1)
        [[ -n $reference ]]
    }
    wait_until "$name: the reference box for '$text' on the screen" find_reference
    # Both boxes in full view: the reference goes below gazou's box, or above
    # it where the screen ends. (Without a window manager a window lies where
    # it was put, and what covers it is not in its picture.)
    # shellcheck disable=SC2034 # all set by the evals, not all needed
    local WINDOW X Y WIDTH HEIGHT SCREEN box_y box_h
    eval "$(xdotool getwindowgeometry --shell "$box")"
    box_y=$Y box_h=$HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$reference")"
    local screen_w screen_h place_y
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    place_y=$((box_y + box_h + 16))
    ((place_y + HEIGHT <= screen_h)) || place_y=$((box_y - HEIGHT - 16))
    ((place_y >= 0 && WIDTH <= screen_w)) || fail "$name: no room on the screen for the reference box beside gazou's"
    xdotool windowmove --sync "$reference" 0 "$place_y"
    # A box looks different while it has the keyboard; neither has it now.
    focus_window "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
    # Nor a button under the pointer, which Qt draws lighter.
    xdotool mousemove $((screen_w - 1)) $((screen_h - 1))
    # A box that a busy machine has not painted yet, or not since it lost
    # the keyboard or was uncovered, is only not there yet.
    boxes_agree() {
        capture_window "$box" "$ARTIFACTS/$name-message.png" &&
            capture_window "$reference" "$ARTIFACTS/$name-expected.png" &&
            [[ $(compare -metric AE "$ARTIFACTS/$name-message.png" "$ARTIFACTS/$name-expected.png" null: 2>&1) == 0 ]]
    }
    wait_until "$name: gazou's message box ($ARTIFACTS/$name-message.png) to show '$text' ($ARTIFACTS/$name-expected.png)" \
        boxes_agree
    kill "$reference_pid" 2>/dev/null || true
    wait "$reference_pid" 2>/dev/null || true
    note "$name: the message box shows '$text'"
    press "$box" Return
    wait_window_closed "$GAZOU_TITLE"
}
