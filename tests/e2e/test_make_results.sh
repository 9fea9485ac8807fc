#!/usr/bin/env bash
# Every entry of the Make menu: when its progress dialog has closed, the
# result page is in front and shows the result pixel for pixel, and the result
# is, pixel for pixel, the entry's effect applied to the plain copy, as the
# literal version of that effect (tests/oracle) computes it. 白黒 and 反転 are
# compared with ImageMagick's own grey and negative as well, and each effect
# must visibly change the copy.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" make
[[ -x ${E2E_EFFECT_REFERENCE:-} ]] || fail "E2E_EFFECT_REFERENCE does not name tests/e2e/effect_reference.cpp"

source_jpeg=$WORK/source.jpg
convert -size 640x480 gradient:'#e08040-#3050c0' \
    -fill '#40c060' -draw 'rectangle 40,40 239,159' \
    -fill '#f0e020' -draw 'circle 480,330 560,330' -quality 95 "$source_jpeg"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted make-startup
open_picture "$source_jpeg"
expected_shown "$source_jpeg" "$WORK/source-shown.png"
wait_page_shows "the opened picture" make-source "$WORK/source-shown.png"

# make ENTRY_KEY NAME: runs a Make entry from the menu by its accelerator and
# waits for its result on the result page; the result lands in NAME.png.
run_make() {
    choose_from_menu alt+m "$1"
    wait_until "$2: the result page to show the result" result_shown_and_copied "make-$2-shown" "$WORK/$2.png"
    cp "$WORK/$2.png" "$ARTIFACTS/make-$2.png"
}

# コピーするだけ: the picture as the page shows it.
run_make Return copy
plain=$WORK/copy.png
expect_similar "コピーするだけ against the shrunk source" "$plain" "$WORK/source-shown.png" "$SHOWN_LIMIT"

# expect_literal NAME EFFECT: NAME.png is, pixel for pixel, the literal EFFECT
# (by its gazou-batch name) applied to the plain copy.
expect_literal() {
    local expected=$ARTIFACTS/make-$1-expected.png difference
    "$E2E_EFFECT_REFERENCE" "$2" "$plain" "$expected"
    difference=$(compare -metric AE "$WORK/$1.png" "$expected" null: 2>&1) || true
    [[ $difference == 0 ]] || fail "$1: $difference pixels differ from the literal $2 of the copy ($expected)"
    note "$1: the literal $2 of the copy, pixel for pixel"
}

run_make m monochrome
expect_literal monochrome monochrome
# ImageMagick rounds the mean of the three colours where gazou truncates it:
# one level apart at most.
convert "$plain" -grayscale Average "$WORK/mean.png"
expect_similar "白黒 against the mean of the copy's colours" "$WORK/monochrome.png" "$WORK/mean.png" 0.005

run_make n negative
expect_literal negative negative
convert "$plain" -negate "$WORK/negated.png"
[[ $(compare -metric AE "$WORK/negative.png" "$WORK/negated.png" null: 2>&1) == 0 ]] ||
    fail "反転 is not the exact negative of the copy"

# Rigid only crisps the edges of the shapes, the others change most pixels.
run_make r rigid
expect_literal rigid rigid
differs "くっきり against the copy" "$WORK/rigid.png" "$plain" 0.002
run_make v vivid
expect_literal vivid vivid
differs "鮮やか against the copy" "$WORK/vivid.png" "$plain" 0.01
run_make g gunya
expect_literal gunya gunya
differs "ぐにゃ against the copy" "$WORK/gunya.png" "$plain" 0.01

quit_with_alt_f4
