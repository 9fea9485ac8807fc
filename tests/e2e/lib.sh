# shellcheck shell=bash
# Shared helpers of the end-to-end tests: a private X server, the program under
# test, keys and windows, screenshots and picture comparisons.
# Sourced by tests/e2e/test_*.sh after `set -euo pipefail`.

readonly GAZOU_TITLE='Zunveld で画像処理ソフトを作りませんか？'
# Qt's own file dialogs speak Japanese (Qt's qtbase_ja translation): their
# titles for Open and Save As.
readonly OPEN_DIALOG_TITLE='開く'
readonly SAVE_DIALOG_TITLE='名前を付けて保存'
# Long enough for an ASan build on a busy two-core machine, short enough to
# keep a hanging run well inside CTest's limit.
readonly E2E_TIMEOUT=20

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
# after E2E_TIMEOUT seconds or as soon as gazou has died.
wait_until() {
    local description=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        if [[ -n $GAZOU_PID ]] && ! kill -0 "$GAZOU_PID" 2>/dev/null; then
            fail "gazou exited while waiting for $description"
        fi
        ((SECONDS < deadline)) || fail "timed out after ${E2E_TIMEOUT}s waiting for $description"
        sleep 0.1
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

start_gazou() {
    local runtime=$WORK/runtime
    mkdir -m 700 "$runtime"
    # exec keeps the PID that `wait` reports the exit status of.
    (
        cd "$WORK" || exit
        unset WAYLAND_DISPLAY
        export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime
        exec "$GAZOU"
    ) >"$WORK/gazou.log" 2>&1 &
    GAZOU_PID=$!
    wait_until "the main window titled '$GAZOU_TITLE'" main_window_visible
    MAIN_WINDOW=$(titled_windows "$GAZOU_TITLE" | head -n 1)
    read_window_geometry
    note "gazou (pid $GAZOU_PID) window $MAIN_WINDOW at ${WIN_X},${WIN_Y} size ${WIN_W}x${WIN_H}"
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
    timeout 10 xdotool windowfocus --sync "$1" || fail "could not focus window $1"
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
