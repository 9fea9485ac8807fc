#!/usr/bin/env bash
# Start-up on a real X server: the window appears under the application title
# with an empty white page and Japanese menu captions drawn with real glyphs,
# the File menu opens from the keyboard, and Alt+F4 ends the program cleanly.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" startup

# Without a Japanese font Qt draws empty boxes for every caption.
[[ -n $(fc-list :lang=ja) ]] || fail "no font with Japanese glyphs is installed (fonts-noto-cjk)"

start_gazou
wait_until "the empty page to be painted white" empty_page_painted startup
shot=$ARTIFACTS/startup.png
crop "$shot" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$ARTIFACTS/startup-window.png"
note "page area at ${PAGE_X},${PAGE_Y} size ${PAGE_W}x${PAGE_H}"

# Nothing is open yet, so the whole page is background.
crop "$shot" "$PAGE_X" "$PAGE_Y" "$PAGE_W" "$PAGE_H" "$WORK/page.png"
darkest=$(convert "$WORK/page.png" -format '%[fx:minima]' info:)
[[ $darkest == 1 ]] || fail "the empty page is not all white (darkest level $darkest)"
((PAGE_W > WIN_W / 2 && PAGE_H > WIN_H / 2)) || fail "page area ${PAGE_W}x${PAGE_H} is implausibly small"

# The File menu drops down right under the menu bar, which gives the bar's height.
press "$MAIN_WINDOW" alt+f
file_menu=$(wait_for_window "$GAZOU_TITLE")
eval "$(xdotool getwindowgeometry --shell "$file_menu" | sed 's/^/MENU_/')"
menu_bar_height=$((MENU_Y - WIN_Y))
screenshot startup-file-menu >/dev/null
press "$file_menu" Escape
wait_window_closed "$GAZOU_TITLE"
((menu_bar_height > 10 && menu_bar_height < 60)) || fail "menu bar height $menu_bar_height is implausible"

# Five captions, "ファイル(&F)" to "処理後の表示(&V)", are 16 full-width glyphs plus
# five "(X)": about 420 pixels of ink at the default font size. The boxes drawn
# for missing glyphs are narrower: the same captions then span about 310 pixels.
crop "$shot" "$WIN_X" "$WIN_Y" "$WIN_W" "$menu_bar_height" "$WORK/menubar.png"
convert "$WORK/menubar.png" -colorspace gray -threshold 50% "$WORK/menubar-ink.png"
ink=$(convert "$WORK/menubar-ink.png" -negate -format '%[fx:mean]' info:)
ink_width=$(convert "$WORK/menubar-ink.png" -bordercolor white -border 1 -trim -format '%w' info:)
note "menu bar: ${ink} of its pixels are ink, spread over ${ink_width} pixels"
below 0.02 "$ink" || fail "the menu bar shows almost no text (ink $ink)"
((ink_width >= 380)) || fail "the menu captions span only $ink_width pixels: missing-glyph boxes or missing captions?"

quit_with_alt_f4
