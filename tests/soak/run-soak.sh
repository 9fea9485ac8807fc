#!/usr/bin/env bash
# A random-command soak of gazou on its own Xvfb display: open (good, damaged
# and odd files), paste (from another program, from ourselves, text, a stuck
# owner), copy, both turns, the frame on and off, frame drags, every effect
# with and without Cancel, the three views, save, page switches, size
# reports and window sizes, chosen by a seeded generator. The program must
# stay alive and answer after every command, and end cleanly without a
# sanitizer report.
#
#   tests/soak/run-soak.sh [--commands N] [--seed S] [--gazou BINARY] [--artifacts DIR]
#
# Without --gazou the sanitizer build's program (build-test/, as ./test makes
# it) is built and used. The same seed gives the same commands, so a failing
# run can be replayed; docs/SOAK.md says more.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
commands=1000
seed=$(date +%s)
gazou=''
artifacts=$root/build-test/soak-artifacts
while [[ $# -gt 0 ]]; do
    case $1 in
        --commands) commands=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --gazou) gazou=$2; shift 2 ;;
        --artifacts) artifacts=$2; shift 2 ;;
        *) echo "usage: $0 [--commands N] [--seed S] [--gazou BINARY] [--artifacts DIR]" >&2; exit 2 ;;
    esac
done
[[ $commands =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ ]] || { echo "--commands and --seed take whole numbers" >&2; exit 2; }

if [[ -z $gazou ]]; then
    if [[ ! -f $root/build-test/build.ninja ]]; then
        cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAZOU_SANITIZE=ON \
            -DGAZOU_TESTS=ON -DGAZOU_WERROR="${GAZOU_WERROR:-OFF}"
    fi
    cmake --build "$root/build-test" --target gazou
    gazou=$root/build-test/src/app/gazou
fi
gazou=$(realpath "$gazou")
artifacts=$(realpath -m "$artifacts")
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_setup "$gazou" "$artifacts" soak
# shellcheck source-path=SCRIPTDIR source=soak-commands.sh
source "$root/tests/soak/soak-commands.sh"

make_soak_fixtures "$WORK/pictures"
# ARTIFACTS is set by e2e_setup.
LOG=$ARTIFACTS/soak-$seed.log
: >"$LOG"
note "seed $seed, $commands commands, log $LOG"
start_gazou
xdotool windowmove --sync "$MAIN_WINDOW" 0 0 windowsize --sync "$MAIN_WINDOW" 900 680
read_window_geometry
RANDOM=$seed
started=$SECONDS
for ((step = 1; step <= commands; ++step)); do
    run_random_command "$step"
    answers_again "$step"
    if ((step % 100 == 0)); then
        screenshot "soak-step-$step" >/dev/null
        note "$step commands, $((SECONDS - started)) s, peak memory $(peak_memory_kib) KiB"
    fi
done
peak=$(peak_memory_kib)
elapsed=$((SECONDS - started))
quit_with_alt_f4
summary="seed $seed: $commands commands in ${elapsed} s, peak memory $((peak / 1024)) MiB, $BOXES message boxes, $SAVED files saved, no sanitizer report"
echo "$summary" | tee -a "$LOG"
