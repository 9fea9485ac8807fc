#!/usr/bin/env bash
# Renders the application icon's PNGs from its SVG into the icon tree, in the
# sizes that data/icons/sizes.txt lists.
# Run by hand after changing the SVG (needs librsvg2-bin); the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
svg=scalable/apps/org.gazou.Gazou.svg
read -ra sizes < ../sizes.txt
for size in "${sizes[@]}"; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$svg" --output "${size}x${size}/apps/org.gazou.Gazou.png"
done
