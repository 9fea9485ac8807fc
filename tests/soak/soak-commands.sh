# shellcheck shell=bash
# The commands of the soak (run-soak.sh) and how it checks that gazou answers
# after each. Sourced after tests/e2e/lib.sh, with gazou started.

BOXES=0
SAVED=0
XCLIP_PID=''

# make_soak_fixtures DIR: the files the soak opens and offers on the clipboard.
make_soak_fixtures() {
    local dir=$1
    mkdir -p "$dir" "$WORK/saved"
    convert -size 1600x1200 -seed 7 plasma:fractal -quality 90 "$dir/photo.jpg"
    convert -size 64x48 gradient:'#208040-#e0c0a0' "$dir/small.jpg"
    convert -size 1x1 xc:'#336699' "$dir/dot.jpg"
    convert -size 2000x200 gradient:red-blue -interlace Plane "$dir/wide-progressive.jpg"
    convert -size 200x1500 -seed 3 plasma:fractal -colorspace Gray "$dir/tall-grey.jpg"
    convert -size 400x300 -seed 5 plasma:fractal -colorspace CMYK "$dir/cmyk.jpg"
    head -c 20000 "$dir/photo.jpg" >"$dir/cut-short.jpg"
    : >"$dir/empty.jpg"
    echo 'not a picture' >"$dir/text.jpg"
    convert -size 400x300 gradient:'#20a0e0-#e0c020' -alpha set \
        -region 200x150+100+75 -alpha transparent +region -depth 8 "$dir/clip-hole.png"
    convert -size 1500x90 -seed 9 plasma:fractal -depth 8 "$dir/clip-wide.png"
    convert -size 1x1 xc:'#c08040' "$dir/clip-dot.bmp"
    OPEN_FILES=(photo.jpg small.jpg dot.jpg wide-progressive.jpg tall-grey.jpg cmyk.jpg cut-short.jpg empty.jpg text.jpg)
    CLIP_FILES=(clip-hole.png clip-wide.png clip-dot.bmp)
}

peak_memory_kib() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$GAZOU_PID/status"
}

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

log_command() {
    printf '%d %s\n' "$1" "$2" >>"$LOG"
}

# The kind of one of gazou's X windows: MENU for a popup (menus bypass the
# window manager), DIALOG for any other window; GONE once it is unmapped.
window_kind() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || { echo GONE; return; }
    case $info in
        *'Map State: IsViewable'*'Override Redirect State: yes'*) echo MENU ;;
        *'Map State: IsViewable'*) echo DIALOG ;;
        *) echo GONE ;;
    esac
}

# gazou's mapped windows of one kind, other than the main window.
windows_of_kind() {
    local window
    for window in $(gazou_windows); do
        [[ $window != "$MAIN_WINDOW" && $(window_kind "$window") == "$1" ]] && echo "$window"
    done
    return 0
}

# Every mapped window of gazou with its kind, name and place, for failures.
describe_windows() {
    local window
    for window in $(gazou_windows); do
        printf '  window %s %s "%s" %s\n' "$window" "$(window_kind "$window")" \
            "$(xdotool getwindowname "$window" 2>/dev/null)" \
            "$(xdotool getwindowgeometry "$window" 2>/dev/null | tr -s '\n ' ' ')"
    done
}

# soak_wait DESCRIPTION COMMAND...: wait_until, but a timeout first writes the
# windows on the screen into the log.
soak_wait() {
    local description=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            { echo "timed out waiting for $description; on the screen:"; describe_windows; } >>"$LOG"
            fail "timed out after ${E2E_TIMEOUT}s waiting for $description (see $LOG)"
        fi
        kill -0 "$GAZOU_PID" 2>/dev/null || fail "gazou ended while waiting for $description (see $LOG)"
        sleep 0.1
    done
}

popup_shown() {
    [[ -n $(windows_of_kind MENU) ]]
}

progress_shown() {
    [[ -n $(titled_windows 'Processing...') ]]
}

# A dialog that is neither a message box nor the progress dialog: a file dialog.
file_dialog() {
    local window name
    for window in $(windows_of_kind DIALOG); do
        name=$(xdotool getwindowname "$window" 2>/dev/null) || continue
        [[ $name != "$GAZOU_TITLE" && $name != 'Processing...' ]] && echo "$window"
    done
    return 0
}

file_dialog_shown() {
    [[ -n $(file_dialog) ]]
}

no_file_dialog() {
    [[ -z $(file_dialog) ]]
}

# A message box: a dialog with the program's title.
message_box_shown() {
    local window
    for window in $(windows_of_kind DIALOG); do
        [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$GAZOU_TITLE" ]] && return 0
    done
    return 1
}

file_dialog_or_box() {
    file_dialog_shown || message_box_shown
}

# tap WINDOW KEY...: like press, but a window that has gone meanwhile is no failure.
tap() {
    local window=$1
    shift
    timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null && xdotool key --delay 30 "$@" 2>/dev/null
}

# in_menu TITLE_KEY ENTRY_KEY...: opens a menu of the main window by its
# accelerator and presses keys in it. A greyed entry leaves the menu open;
# answers_again closes it.
in_menu() {
    local title=$1
    shift
    press "$MAIN_WINDOW" "alt+$title"
    soak_wait "the menu of alt+$title" popup_shown
    tap "$(windows_of_kind MENU | head -n 1)" "$@" || true
}

random_page_point() {
    local rx=$1 ry=$2
    echo $((WIN_X + 8 + rx % (WIN_W - 16))) $((WIN_Y + 56 + ry % (WIN_H - 90)))
}

soak_open() {
    local file=$WORK/pictures/${OPEN_FILES[$1 % ${#OPEN_FILES[@]}]} dialog
    log_command "$STEP" "open $(basename "$file")"
    press "$MAIN_WINDOW" ctrl+o
    soak_wait "the open dialog" file_dialog_shown
    dialog=$(file_dialog | head -n 1)
    press "$dialog" ctrl+a
    type_into "$dialog" "$file"
    press "$dialog" Return
    soak_wait "the open dialog to close" no_file_dialog
}

soak_save() {
    local name=$WORK/saved/step-$STEP.jpg dialog
    log_command "$STEP" "save"
    press "$MAIN_WINDOW" ctrl+s
    # Without a result a message box says so instead.
    soak_wait "the save dialog or a message" file_dialog_or_box
    dialog=$(file_dialog | head -n 1)
    [[ -n $dialog ]] || return 0
    press "$dialog" ctrl+a
    type_into "$dialog" "$name"
    press "$dialog" Return
    soak_wait "the save dialog to close" no_file_dialog
    soak_wait "the saved file $name" readable_picture "$name"
    SAVED=$((SAVED + 1))
}

# offer_on_clipboard FILE TYPE: another program (xclip) takes the clipboard
# over and offers FILE as TYPE until the next offer.
offer_on_clipboard() {
    end_offer
    xclip -quiet -selection clipboard -t "$2" -i "$1" >/dev/null 2>&1 &
    XCLIP_PID=$!
    SERVER_PIDS+=("$XCLIP_PID")
    wait_until "xclip to offer $2" clipboard_offers "$2"
}

clipboard_offers() {
    timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx "$1"
}

end_offer() {
    if [[ -n $XCLIP_PID ]]; then
        kill -CONT "$XCLIP_PID" 2>/dev/null || true
        kill "$XCLIP_PID" 2>/dev/null || true
        wait "$XCLIP_PID" 2>/dev/null || true
        XCLIP_PID=''
    fi
}

soak_offer_picture() {
    local file=$WORK/pictures/${CLIP_FILES[$1 % ${#CLIP_FILES[@]}]} type=image/png
    [[ $file == *.bmp ]] && type=image/bmp
    log_command "$STEP" "offer $(basename "$file")"
    offer_on_clipboard "$file" "$type"
}

soak_offer_text() {
    log_command "$STEP" "offer text"
    printf 'soak step %d' "$STEP" >"$WORK/text"
    offer_on_clipboard "$WORK/text" UTF8_STRING
}

# Paste while the clipboard's owner is stopped: the message must come, and
# the window must not wait for the owner much longer than Paste's limit.
soak_stuck_paste() {
    local file=$WORK/pictures/${CLIP_FILES[$1 % ${#CLIP_FILES[@]}]} start took
    offer_on_clipboard "$file" image/png
    kill -STOP "$XCLIP_PID"
    start=$(now_ms)
    press "$MAIN_WINDOW" ctrl+v
    soak_wait "the message that the clipboard does not answer" message_box_shown
    took=$(($(now_ms) - start))
    log_command "$STEP" "paste from a stopped owner: message after $took ms"
    kill -CONT "$XCLIP_PID"
}

soak_drag() {
    local x1 y1 x2 y2
    read -r x1 y1 < <(random_page_point "$1" "$2")
    read -r x2 y2 < <(random_page_point "$3" "$4")
    log_command "$STEP" "drag $x1,$y1 -> $x2,$y2"
    xdotool mousemove "$x1" "$y1" mousedown 1 mousemove $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) \
        mousemove "$x2" "$y2" mouseup 1
}

soak_make() {
    local effect=$(($1 % 6)) cancel=$(($2 % 2)) pause=$(($3 % 300)) keys=(m n r v g) names=(none mono neg rigid vivid gunya)
    log_command "$STEP" "make ${names[$effect]}$( ((cancel)) && echo " cancel after ${pause} ms")"
    if ((effect == 0)); then
        press "$MAIN_WINDOW" ctrl+p
    else
        in_menu m "${keys[$((effect - 1))]}"
    fi
    ((cancel)) || return 0
    local deadline=$(($(now_ms) + 3000)) dialog=''
    while (($(now_ms) < deadline)); do
        dialog=$(titled_windows 'Processing...' | head -n 1)
        [[ -n $dialog ]] && break
        sleep 0.05
    done
    [[ -n $dialog ]] || return 0
    sleep "0.$(printf '%03d' "$pause")"
    tap "$dialog" Escape || true
}

soak_view() {
    case $(($1 % 3)) in
        0) log_command "$STEP" "view none"; in_menu v Home Return ;;
        1) log_command "$STEP" "view dark"; in_menu v d ;;
        2) log_command "$STEP" "view white"; in_menu v w ;;
    esac
}

soak_size_report() {
    local x y
    read -r x y < <(random_page_point "$1" "$2")
    log_command "$STEP" "double click $x,$y"
    xdotool mousemove "$x" "$y" click --repeat 2 --delay 60 1
}

soak_resize() {
    local width=$((400 + $1 % 600)) height=$((300 + $2 % 440))
    log_command "$STEP" "window ${width}x${height}"
    xdotool windowsize "$MAIN_WINDOW" "$width" "$height"
}

soak_edit_menu() {
    local start took
    start=$(now_ms)
    press "$MAIN_WINDOW" alt+e
    soak_wait "the Edit menu" popup_shown
    took=$(($(now_ms) - start))
    log_command "$STEP" "edit menu shown after $took ms"
    tap "$(windows_of_kind MENU | head -n 1)" Escape || true
}

# run_random_command STEP: one command, picked with these weights (of 100).
run_random_command() {
    STEP=$1
    # Every command draws the same number of values, whatever happens on the
    # screen, so a seed always gives the same commands.
    local pick=$((RANDOM % 100)) a=$RANDOM b=$RANDOM c=$RANDOM d=$RANDOM
    if ((pick < 10)); then soak_open "$a"
    elif ((pick < 18)); then log_command "$STEP" paste; press "$MAIN_WINDOW" ctrl+v
    elif ((pick < 24)); then log_command "$STEP" copy; press "$MAIN_WINDOW" ctrl+c
    elif ((pick < 29)); then soak_offer_picture "$a"
    elif ((pick < 31)); then soak_offer_text
    elif ((pick < 33)); then soak_stuck_paste "$a"
    elif ((pick < 38)); then log_command "$STEP" "rotate right"; in_menu e r
    elif ((pick < 43)); then log_command "$STEP" "rotate left"; in_menu e l
    elif ((pick < 48)); then log_command "$STEP" "frame on"; in_menu s f
    elif ((pick < 51)); then log_command "$STEP" "frame off"; in_menu s Home Return
    elif ((pick < 61)); then soak_drag "$a" "$b" "$c" "$d"
    elif ((pick < 75)); then soak_make "$a" "$b" "$c"
    elif ((pick < 81)); then soak_view "$a"
    elif ((pick < 86)); then soak_save
    elif ((pick < 90)); then log_command "$STEP" "switch page"; press "$MAIN_WINDOW" shift+space
    elif ((pick < 94)); then soak_size_report "$a" "$b"
    elif ((pick < 97)); then soak_resize "$a" "$b"
    else soak_edit_menu
    fi
}

# Closes what the last command left open: menus with Escape, message boxes
# with Return (OK; an error box's Cancel would end the program). True when
# something was closed.
dismiss_leftovers() {
    local window closed=1
    for window in $(windows_of_kind MENU); do
        tap "$window" Escape && closed=0
    done
    for window in $(windows_of_kind DIALOG); do
        case $(xdotool getwindowname "$window" 2>/dev/null) in
            'Processing...') ;;
            "$GAZOU_TITLE") tap "$window" Return && { BOXES=$((BOXES + 1)); closed=0; } ;;
            *) tap "$window" Escape && closed=0 ;;
        esac
    done
    return "$closed"
}

# answers_again STEP: waits until gazou has handled everything so far and
# answers again: a run in progress ends by itself, what was left open is
# closed, and then the File menu must open (it opens only once every earlier
# event has been handled) and close.
answers_again() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) window
    while :; do
        kill -0 "$GAZOU_PID" 2>/dev/null || fail "gazou ended during command $1 (see $LOG)"
        if ((SECONDS >= deadline)); then
            { echo "no answer after command $1; on the screen:"; describe_windows; } >>"$LOG"
            fail "gazou did not answer again within ${E2E_TIMEOUT}s after command $1 (see $LOG)"
        fi
        if progress_shown; then
            sleep 0.2
            continue
        fi
        dismiss_leftovers && continue
        tap "$MAIN_WINDOW" alt+f || continue
        local until=$((SECONDS + 10))
        while ((SECONDS < until)) && ! popup_shown && [[ -z $(windows_of_kind DIALOG) ]]; do sleep 0.05; done
        window=$(windows_of_kind MENU | head -n 1)
        if [[ -n $window && -z $(windows_of_kind DIALOG) ]]; then
            tap "$window" Escape || true
            local gone=$((SECONDS + 10))
            while ((SECONDS < gone)) && popup_shown; do sleep 0.05; done
            popup_shown || return 0
        fi
    done
}
