#!/bin/sh
# Renders the program icon kelvaran.svg to the PNG sizes a desktop's icon theme looks for
# (hicolor/NxN/apps/kelvaran.png). The PNGs are kept in the tree, so the build needs no
# SVG renderer; run this after changing the SVG.
set -e
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
for n in 16 32 48 64 128 256; do
    mkdir -p "hicolor/${n}x${n}/apps"
    rsvg-convert -w "$n" -h "$n" kelvaran.svg -o "hicolor/${n}x${n}/apps/kelvaran.png"
done
