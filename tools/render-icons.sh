#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into the icon tree.
# Run by hand after changing the SVG (needs librsvg2-bin); the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
svg=scalable/apps/org.gazou.Gazou.svg
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$svg" --output "${size}x${size}/apps/org.gazou.Gazou.png"
done
