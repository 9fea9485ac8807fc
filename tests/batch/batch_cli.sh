#!/usr/bin/env bash
# gazou-batch as a user meets it: exit statuses, messages, what it writes and
# what it never touches, Ctrl+C, the progress line on a terminal, the man page
# and the installed files.
# Usage: batch_cli.sh CASE GAZOU_BATCH [BUILD_DIR]
set -euo pipefail

readonly CASE=$1
readonly BATCH=$2
readonly BUILD_DIR=${3:-}
readonly SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/gazou-batch-test.XXXXXX")
trap '[[ -n ${KEEP:-} ]] || rm -rf "$WORK"' EXIT
# What the program prints, kept apart from the folders it works on.
LOGS=$WORK/logs
mkdir "$LOGS"
set -o errtrace
trap 'echo "FAIL: ${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# make_photo NAME WIDTH HEIGHT SEED: a photo-like JPEG made by ImageMagick.
make_photo() {
    convert -seed "$4" -size "$2x$3" plasma:fractal -quality 90 "$1"
}

# A fingerprint of every file under a folder: name, size, content, time.
fingerprint() {
    (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r stat -c '%n %s %Y' && find . -type f -print0 |
        sort -z | xargs -0 -r sha256sum)
}

is_whole_jpeg() {
    [[ $(head -c 2 "$1" | od -An -tx1 | tr -d ' ') == ffd8 && $(tail -c 2 "$1" | od -An -tx1 | tr -d ' ') == ffd9 ]]
}

# run EXPECTED_STATUS ARGS...: runs the program with stderr into $LOGS/stderr.
run() {
    local expected=$1 status=0
    shift
    "$BATCH" "$@" >"$LOGS/stdout" 2>"$LOGS/stderr" || status=$?
    [[ $status -eq $expected ]] || fail "gazou-batch $* gave status $status, not $expected: $(cat "$LOGS/stderr")"
}

expect_stderr() {
    [[ $(cat "$LOGS/stderr") == "$1" ]] || fail "stderr was
$(cat "$LOGS/stderr")
expected
$1"
}

case_usage() {
    mkdir "$WORK/in" "$WORK/out"
    make_photo "$WORK/in/a.jpg" 64 48 1
    run 0 --version
    grep -Eq '^gazou-batch [0-9]+\.[0-9]+\.[0-9]+$' "$LOGS/stdout" || fail "version line: $(cat "$LOGS/stdout")"
    [[ ! -s $LOGS/stderr ]] || fail "--version wrote to stderr"
    run 0 --help
    grep -q '^Usage: gazou-batch' "$LOGS/stdout" || fail "no usage line in --help"
    local before
    before=$(fingerprint "$WORK/in")
    # One line each, with the hint, nothing on stdout, nothing written.
    local arguments
    for arguments in "--effect=blur -o $WORK/out $WORK/in/a.jpg" "-o $WORK/out" "$WORK/in/a.jpg" \
        "--quality=0 -o $WORK/out $WORK/in/a.jpg" "-o $WORK/nowhere $WORK/in/a.jpg" \
        "--suffix= $WORK/in/a.jpg" "-o $WORK/in $WORK/in/a.jpg"; do
        # shellcheck disable=SC2086
        run 2 $arguments
        [[ $(wc -l <"$LOGS/stderr") -eq 1 ]] || fail "'$arguments': not one line: $(cat "$LOGS/stderr")"
        grep -q '^gazou-batch: .* (see gazou-batch --help)$' "$LOGS/stderr" || fail "'$arguments': $(cat "$LOGS/stderr")"
        [[ ! -s $LOGS/stdout ]] || fail "'$arguments' wrote to stdout"
    done
    [[ $(fingerprint "$WORK/in") == "$before" ]] || fail "a usage error changed files"
    [[ -z $(ls -A "$WORK/out") ]] || fail "a usage error wrote $(ls -A "$WORK/out")"
}

# Inputs stay byte for byte and time for time as they were, whatever the
# options try, links included.
case_inputs_untouched() {
    mkdir "$WORK/in" "$WORK/out"
    make_photo "$WORK/in/a.jpg" 80 60 1
    make_photo "$WORK/in/b.jpg" 60 80 2
    ln -s "$WORK/in" "$WORK/in-link"
    ln -s "$WORK/in/b.jpg" "$WORK/out/a.jpg"
    mkdir "$WORK/other"
    ln "$WORK/in/b.jpg" "$WORK/other/b.jpg"
    local before
    before=$(fingerprint "$WORK/in")
    run 2 --suffix '' "$WORK/in/a.jpg"
    run 2 -o "$WORK/in" "$WORK/in/a.jpg" "$WORK/in/b.jpg"
    run 2 --force -o "$WORK/in-link" "$WORK/in/a.jpg"
    run 2 --force -o "$WORK/in" --suffix '' "$WORK/in/a.jpg"
    run 2 --force -o "$WORK/out" "$WORK/in/a.jpg" "$WORK/in/b.jpg"
    run 2 --force -o "$WORK/other" "$WORK/in/b.jpg"
    [[ $(fingerprint "$WORK/in") == "$before" ]] || fail "an input changed"
    [[ -L $WORK/out/a.jpg ]] || fail "the link in the output folder was replaced"
    # And a normal run beside them leaves them alone too.
    run 0 --effect=negative --suffix=-neg "$WORK/in/a.jpg" "$WORK/in/b.jpg"
    is_whole_jpeg "$WORK/in/a-neg.jpg" && is_whole_jpeg "$WORK/in/b-neg.jpg" || fail "outputs missing"
    rm "$WORK/in/a-neg.jpg" "$WORK/in/b-neg.jpg"
    [[ $(fingerprint "$WORK/in") == "$before" ]] || fail "an input changed in a normal run"
}

case_force() {
    mkdir "$WORK/in" "$WORK/out"
    make_photo "$WORK/in/a.jpg" 80 60 1
    make_photo "$WORK/in/b.jpg" 80 60 2
    printf 'old' >"$WORK/out/a.jpg"
    run 1 --effect=vivid -o "$WORK/out" "$WORK/in/a.jpg" "$WORK/in/b.jpg"
    expect_stderr "gazou-batch: $WORK/in/a.jpg: File exists \"$WORK/out/a.jpg\" (--force replaces it)"
    [[ $(cat "$WORK/out/a.jpg") == old ]] || fail "the existing output was replaced without --force"
    is_whole_jpeg "$WORK/out/b.jpg" || fail "the other file was not written"
    local b_before
    b_before=$(sha256sum <"$WORK/out/b.jpg")
    run 0 --force --effect=vivid -o "$WORK/out" "$WORK/in/a.jpg" "$WORK/in/b.jpg"
    [[ ! -s $LOGS/stderr ]] || fail "stderr: $(cat "$LOGS/stderr")"
    is_whole_jpeg "$WORK/out/a.jpg" || fail "--force did not replace the output"
    [[ $(sha256sum <"$WORK/out/b.jpg") == "$b_before" ]] || fail "the same run gave other bytes"
    [[ $(find "$WORK/out" -name '.*' | wc -l) -eq 0 ]] || fail "temporary files left"
}

# identity FILES...: name, size, modification time to the nanosecond, inode and
# content of each file, which any rewrite would change.
identity() {
    stat -c '%n %s %y %i' "$@"
    sha256sum "$@"
}

# A rerun with --skip-existing after a partial run makes exactly the missing
# outputs, with the bytes a whole run gives them; the outputs in place keep
# their bytes, time and inode, and their inputs are not even opened.
case_skip_existing() {
    mkdir "$WORK/in" "$WORK/out" "$WORK/whole"
    local i inputs=()
    for i in 1 2 3 4 5; do
        make_photo "$WORK/in/$i.jpg" 80 60 "$i"
        inputs+=("$WORK/in/$i.jpg")
    done
    run 0 --effect=rigid -o "$WORK/whole" "${inputs[@]}"
    # The run that was cut short: two files done.
    run 0 --effect=rigid -o "$WORK/out" "$WORK/in/1.jpg" "$WORK/in/3.jpg"
    touch -d '2001-02-03 04:05:06.789' "$WORK/out/1.jpg" "$WORK/out/3.jpg"
    local before
    before=$(identity "$WORK/out/1.jpg" "$WORK/out/3.jpg")
    mv "$WORK/in/3.jpg" "$WORK/away.jpg"
    run 0 --skip-existing --effect=rigid -j 2 -o "$WORK/out" "${inputs[@]}"
    [[ ! -s $LOGS/stderr ]] || fail "stderr: $(cat "$LOGS/stderr")"
    [[ $(identity "$WORK/out/1.jpg" "$WORK/out/3.jpg") == "$before" ]] || fail "an existing output was touched"
    for i in 2 4 5; do cmp -s "$WORK/out/$i.jpg" "$WORK/whole/$i.jpg" || fail "$i.jpg differs from a whole run's"; done
    [[ $(ls -A "$WORK/out" | tr '\n' ' ') == "1.jpg 2.jpg 3.jpg 4.jpg 5.jpg " ]] || fail "out holds $(ls -A "$WORK/out")"
    mv "$WORK/away.jpg" "$WORK/in/3.jpg"

    # With everything done a rerun changes nothing and succeeds.
    local done
    done=$(identity "$WORK"/out/*)
    run 0 --skip-existing --effect=rigid -o "$WORK/out" "${inputs[@]}"
    [[ $(identity "$WORK"/out/*) == "$done" && ! -s $LOGS/stderr ]] || fail "a rerun over done files changed them"

    # A failure is still one, and a link at an output's name is no result:
    # it is refused, and neither it nor what it leads to changes.
    printf 'broken' >"$WORK/in/6.jpg"
    make_photo "$WORK/in/7.jpg" 80 60 7
    ln -s "$WORK/whole/1.jpg" "$WORK/out/7.jpg"
    run 1 --skip-existing --effect=rigid -o "$WORK/out" "${inputs[@]}" "$WORK/in/6.jpg" "$WORK/in/7.jpg"
    sort "$LOGS/stderr" >"$LOGS/sorted"
    [[ $(cat "$LOGS/sorted") == "gazou-batch: $WORK/in/6.jpg: JPEG error
gazou-batch: $WORK/in/7.jpg: File exists \"$WORK/out/7.jpg\" and is not a regular file, so it is no result" ]] ||
        fail "stderr: $(cat "$LOGS/stderr")"
    [[ -L $WORK/out/7.jpg ]] || fail "the link was replaced"
    [[ $(identity "$WORK"/out/?.jpg | grep -v '/7\.jpg') == "$done" ]] || fail "a failing rerun changed done files"
    cmp -s "$WORK/whole/1.jpg" "$WORK/out/1.jpg" || fail "the file the link leads to changed"
    rm "$WORK/out/7.jpg" "$WORK/in/6.jpg" "$WORK/in/7.jpg"

    # Keeping and replacing at once is a mistake in the command line.
    run 2 --skip-existing --force -o "$WORK/out" "${inputs[@]}"
    expect_stderr "gazou-batch: --force replaces existing outputs, --skip-existing keeps them: give one of the two (see gazou-batch --help)"
    [[ $(identity "$WORK"/out/*) == "$done" ]] || fail "a usage error changed files"

    # On a terminal the closing summary counts the skipped files apart.
    rm "$WORK/out/5.jpg"
    local command
    command=$(printf '%q ' "$BATCH" --skip-existing --effect=rigid -j 1 -o "$WORK/out" "${inputs[@]}")
    script -qec "$command" "$WORK/typescript" >/dev/null </dev/null || fail "the terminal run failed: $(cat -v "$WORK/typescript")"
    tr '\r' '\n' <"$WORK/typescript" | sed 's/\x1b\[K//g' |
        grep -Eqx '1 of 5 files written, 4 skipped, in [0-9]+:[0-9]{2}' || fail "no summary: $(cat -v "$WORK/typescript")"
    cmp -s "$WORK/out/5.jpg" "$WORK/whole/5.jpg" || fail "5.jpg was not made again"
}

# A link planted in a shared output folder cannot lead the write elsewhere:
# without --force it is an existing output, with --force the link itself is
# replaced; what it led to, inside or outside -o, stays as it was.
case_output_links() {
    mkdir "$WORK/in" "$WORK/out" "$WORK/elsewhere"
    make_photo "$WORK/in/p.jpg" 80 60 1
    make_photo "$WORK/in/q.jpg" 60 80 2
    make_photo "$WORK/in/r.jpg" 70 70 3
    printf 'victim' >"$WORK/victim.txt"
    printf 'kept' >"$WORK/out/kept.jpg"
    ln -s ../victim.txt "$WORK/out/p.jpg"
    ln -s "$WORK/elsewhere/planted.jpg" "$WORK/out/q.jpg"
    ln -s kept.jpg "$WORK/out/r.jpg"
    local victim_before
    victim_before=$(stat -c '%s %Y %a' "$WORK/victim.txt")
    run 1 -o "$WORK/out" "$WORK"/in/{p,q,r}.jpg
    sort "$LOGS/stderr" >"$LOGS/sorted"
    [[ $(cat "$LOGS/sorted") == "gazou-batch: $WORK/in/p.jpg: File exists \"$WORK/out/p.jpg\" (--force replaces it)
gazou-batch: $WORK/in/q.jpg: File exists \"$WORK/out/q.jpg\" (--force replaces it)
gazou-batch: $WORK/in/r.jpg: File exists \"$WORK/out/r.jpg\" (--force replaces it)" ]] ||
        fail "stderr: $(cat "$LOGS/stderr")"
    for name in p q r; do [[ -L $WORK/out/$name.jpg ]] || fail "$name.jpg was replaced without --force"; done
    run 0 --force -o "$WORK/out" "$WORK"/in/{p,q,r}.jpg
    for name in p q r; do
        [[ -f $WORK/out/$name.jpg && ! -L $WORK/out/$name.jpg ]] || fail "the link $name.jpg was not replaced"
        is_whole_jpeg "$WORK/out/$name.jpg" || fail "$name.jpg is no JPEG"
    done
    [[ $(cat "$WORK/victim.txt") == victim && $(stat -c '%s %Y %a' "$WORK/victim.txt") == "$victim_before" ]] ||
        fail "the file outside -o was written through the link"
    [[ -z $(ls -A "$WORK/elsewhere") ]] || fail "the dangling link's target was made: $(ls -A "$WORK/elsewhere")"
    [[ $(cat "$WORK/out/kept.jpg") == kept ]] || fail "the file a link in -o led to was written"
    [[ $(find "$WORK/out" -name '.*' | wc -l) -eq 0 ]] || fail "temporary files left"
}

# Output names of 255 bytes, the most a name may have, are written and
# replaced like any other.
case_long_names() {
    mkdir "$WORK/in" "$WORK/out"
    local stem
    stem=$(printf 'n%.0s' $(seq 251))
    make_photo "$WORK/in/$stem.jpg" 64 48 1
    run 0 -o "$WORK/out" "$WORK/in/$stem.jpg"
    is_whole_jpeg "$WORK/out/$stem.jpg" || fail "the long name was not written"
    printf 'old' >"$WORK/out/$stem.jpg"
    run 0 --force -o "$WORK/out" "$WORK/in/$stem.jpg"
    is_whole_jpeg "$WORK/out/$stem.jpg" || fail "--force did not replace the long name"
    [[ $(ls -A "$WORK/out") == "$stem.jpg" ]] || fail "left beside it: $(ls -A "$WORK/out")"
}

# A name cannot forge a line of the report: it is shown as ls shows it.
case_control_names() {
    mkdir "$WORK/in" "$WORK/out"
    local forged=$'broken\ngazou-batch: 0 of 1 files failed.jpg'
    printf 'not a jpeg' >"$WORK/in/$forged"
    make_photo "$WORK/in/tab"$'\t'"name.jpg" 32 32 1
    printf 'old' >"$WORK/out/tab"$'\t'"name.jpg"
    run 1 -o "$WORK/out" "$WORK/in/$forged" "$WORK/in/tab"$'\t'"name.jpg" "$WORK/in/gone"$'\r'".jpg"
    sort "$LOGS/stderr" >"$LOGS/sorted"
    [[ $(cat "$LOGS/sorted") == "gazou-batch: '$WORK/in/broken'\$'\\n''gazou-batch: 0 of 1 files failed.jpg': JPEG error
gazou-batch: '$WORK/in/gone'\$'\\r''.jpg': Unable to open file '$WORK/in/gone'\$'\\r''.jpg'
gazou-batch: '$WORK/in/tab'\$'\\t''name.jpg': File exists '$WORK/out/tab'\$'\\t''name.jpg' (--force replaces it)" ]] ||
        fail "stderr: $(cat -A "$LOGS/stderr")"
    [[ $(wc -l <"$LOGS/stderr") -eq 3 ]] || fail "not one line per failure"
    # The shown form is shell quoting: handed to a shell, it names the file.
    local shown
    shown=$(grep -o "^gazou-batch: '.*/in/tab'[^:]*" "$LOGS/stderr" | sed 's/^gazou-batch: //')
    [[ $(eval "printf '%s' $shown") == "$WORK/in/tab"$'\t'"name.jpg" ]] || fail "the shown name does not name the file: $shown"
}

case_bad_file_among_good() {
    mkdir "$WORK/in" "$WORK/out"
    make_photo "$WORK/in/1.jpg" 90 70 1
    make_photo "$WORK/in/3.jpg" 70 90 3
    make_photo "$WORK/in/5.jpg" 90 90 5
    printf 'GIF89a not a jpeg' >"$WORK/in/2.jpg"
    : >"$WORK/in/4.jpg"
    run 1 --effect=gunya -j 2 -o "$WORK/out" "$WORK"/in/{1,2,3,4,5}.jpg "$WORK/in/6.jpg"
    # Only the failures, each with its name and the window's message, and
    # no progress noise: stderr is not a terminal here.
    sort "$LOGS/stderr" >"$LOGS/sorted"
    [[ $(cat "$LOGS/sorted") == "gazou-batch: $WORK/in/2.jpg: JPEG error
gazou-batch: $WORK/in/4.jpg: Save Failure: DstBitmap is Empty
gazou-batch: $WORK/in/6.jpg: Unable to open file \"$WORK/in/6.jpg\"" ]] || fail "stderr: $(cat "$LOGS/stderr")"
    for name in 1 3 5; do is_whole_jpeg "$WORK/out/$name.jpg" || fail "$name.jpg was not written"; done
    [[ $(find "$WORK/out" -mindepth 1 | wc -l) -eq 3 ]] || fail "unexpected files: $(ls -A "$WORK/out")"
    run 0 -o "$WORK/out" --suffix=-again "$WORK/in/1.jpg"
    [[ ! -s $LOGS/stderr ]] || fail "a clean run wrote to stderr: $(cat "$LOGS/stderr")"
}

# start_batch ARGS...: starts the program in the background, with Ctrl+C
# delivered as a terminal would (job control keeps SIGINT from being ignored).
start_batch() {
    set -m
    "$BATCH" "$@" 2>"$LOGS/stderr" &
    BATCH_PID=$!
    set +m
}

# Generous, as a busy machine may need it; a passing run waits far less.
readonly OUTPUT_WAIT=300

wait_for_outputs() {
    local count=$1 deadline=$((SECONDS + OUTPUT_WAIT))
    until [[ $(find "$WORK/out" -name '*.jpg' | wc -l) -ge $count ]]; do
        ((SECONDS < deadline)) || fail "no output after $OUTPUT_WAIT s"
        kill -0 "$BATCH_PID" 2>/dev/null || fail "gazou-batch ended early: $(cat "$LOGS/stderr")"
        sleep 0.1
    done
}

# The program ended by the signal, and the output folder holds only whole
# JPEG files, as many as it reported; sets WRITTEN to their number.
check_stopped_cleanly() {
    local signal_status=$1 status=0
    wait "$BATCH_PID" || status=$?
    [[ $status -eq $signal_status ]] || fail "status $status, not $signal_status: $(cat "$LOGS/stderr")"
    [[ $(find "$WORK/out" -name '.*' | wc -l) -eq 0 ]] || fail "temporary files left: $(ls -A "$WORK/out")"
    WRITTEN=$(find "$WORK/out" -name '*.jpg' | wc -l)
    for file in "$WORK"/out/*.jpg; do is_whole_jpeg "$file" || fail "partial output $file"; done
    grep -qx "gazou-batch: interrupted: $WRITTEN of $TOTAL files written" "$LOGS/stderr" ||
        fail "report: $(cat "$LOGS/stderr") ($WRITTEN written)"
    [[ $WRITTEN -lt $TOTAL ]] || fail "the run was not stopped"
}

# stop_run EFFECT STATUS SIGNAL...: a run over INPUTS sent the signals once its
# first output is there, then checked.
stop_run() {
    local effect=$1 status=$2 signal
    shift 2
    rm -f "$WORK"/out/*
    start_batch --effect="$effect" -j 2 -o "$WORK/out" "${INPUTS[@]}"
    wait_for_outputs 1
    for signal in "$@"; do kill -"$signal" "$BATCH_PID"; done
    check_stopped_cleanly "$status"
    echo "-- $effect stopped by $*: $WRITTEN of $TOTAL written"
}

case_interrupt() {
    mkdir "$WORK/in" "$WORK/out"
    make_photo "$WORK/in/p.jpg" 1200 900 1
    # Far more files than a run gets through between its first output and
    # the signal, however slowly this script is given the processor.
    TOTAL=200
    INPUTS=()
    for i in $(seq -w 1 $TOTAL); do
        ln "$WORK/in/p.jpg" "$WORK/in/$i.jpg" 2>/dev/null || cp "$WORK/in/p.jpg" "$WORK/in/$i.jpg"
        INPUTS+=("$WORK/in/$i.jpg")
    done
    rm "$WORK/in/p.jpg"

    # One Ctrl+C: the files in flight (two with -j 2) are finished and written.
    stop_run rigid 130 INT
    # Two: the files in flight are abandoned unwritten.
    stop_run rigid 130 INT INT
    # SIGTERM, as a scheduler cancelling a job sends it: the same at once.
    stop_run gunya 143 TERM
}

# On a terminal one line is redrawn in place and a summary closes the run.
case_progress_on_terminal() {
    mkdir "$WORK/in" "$WORK/out"
    local inputs=()
    for i in 1 2 3 4 5 6; do
        make_photo "$WORK/in/$i.jpg" 200 150 "$i"
        inputs+=("$WORK/in/$i.jpg")
    done
    printf 'broken' >"$WORK/in/7.jpg"
    inputs+=("$WORK/in/7.jpg")
    local command
    command=$(printf '%q ' "$BATCH" --effect=rigid -j 1 -o "$WORK/out" "${inputs[@]}")
    # script gives the program a pseudo-terminal as its stderr.
    script -qec "stty cols 80 2>/dev/null; $command" "$WORK/typescript" >/dev/null </dev/null || true
    # The redrawn lines one by one, each ended by "erase to the end of the line".
    grep -v '^Script ' "$WORK/typescript" | tr '\r' '\n' | sed -n 's/\x1b\[K$//p' >"$LOGS/lines"
    grep -Eq '^[0-6]/7 files  .* left  .*/in/[1-7]\.jpg$' "$LOGS/lines" || fail "no progress line: $(cat -v "$WORK/typescript")"
    grep -Eq '^[1-6]/7 files  [0-9.]+ files/s  [0-9]+:[0-9]{2} left  .*/in/[1-7]\.jpg$' "$LOGS/lines" ||
        fail "no progress line with a rate: $(cat -v "$WORK/typescript")"
    # A failure clears the line and stands on a line of its own.
    local text
    text=$(cat "$WORK/typescript")
    [[ $text == *$'\r\e[Kgazou-batch: '"$WORK/in/7.jpg: JPEG error"$'\r\n'* ]] ||
        fail "the failure is not shown apart: $(cat -v "$WORK/typescript")"
    tr '\r' '\n' <"$WORK/typescript" | sed 's/\x1b\[K//g' |
        grep -Eqx '6 of 7 files written, 1 failed, in [0-9]+:[0-9]{2}' || fail "no closing summary: $(cat -v "$WORK/typescript")"
    # Every redrawn line stays short of the 80th column.
    local longest
    longest=$(grep -v '^Script ' "$WORK/typescript" | tr '\r' '\n' | sed 's/\x1b\[K//g' | awk '{ if (length > m) m = length } END { print m }')
    [[ $longest -lt 80 ]] || fail "a line of $longest columns"
    # Without a terminal the same run says only what failed.
    rm -f "$WORK"/out/*
    run 1 --effect=rigid -j 1 -o "$WORK/out" "${inputs[@]}"
    expect_stderr "gazou-batch: $WORK/in/7.jpg: JPEG error"
}

case_man_page() {
    local page=$SOURCE_DIR/src/batch/gazou-batch.1
    local warnings
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    # Every option that --help names has its entry in the man page.
    "$BATCH" --help | grep -oE '^  (-[a-z], )?--?[a-z]+' | grep -oE -- '--?[a-z]+$' | while read -r option; do
        grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$page" || fail "$option is not in the man page"
    done
}

case_install() {
    [[ -n $BUILD_DIR ]] || fail "no build folder given"
    cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >/dev/null
    [[ -x $WORK/prefix/bin/gazou-batch ]] || fail "gazou-batch not installed"
    [[ -x $WORK/prefix/bin/gazou ]] || fail "gazou not installed beside it"
    [[ -f $WORK/prefix/share/man/man1/gazou-batch.1 ]] || fail "man page not installed"
    MANPATH=$WORK/prefix/share/man man -w gazou-batch >/dev/null || fail "man does not find the page"
}

"case_$CASE"
echo "PASS: $CASE"
