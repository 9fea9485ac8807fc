#!/usr/bin/env bash
# with-xvfb.sh COMMAND...: runs COMMAND with DISPLAY set to a private Xvfb,
# which ends with it. Xvfb picks a free display itself, so runs of several
# developers can share a machine.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/gazou-xvfb.XXXXXX")
Xvfb -displayfd 3 -noreset -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# Generous, as a busy machine may need it.
deadline=$((SECONDS + 120))
while ((SECONDS < deadline)); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb reported no display" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
"$@"
