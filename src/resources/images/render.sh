#!/bin/sh
# Rebuild every bitmap in this folder from its vector source in svg/.
# Usage: sh render.sh [name ...]   (no names: all of them)
#
# Each SVG declares its exact pixel size, so no scaling happens here.
# The program blits these as plain bitmaps, so everything except the
# window and dialog icons is written without an alpha channel.
set -e
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
command -v convert >/dev/null || { echo "convert missing (apt-get install imagemagick)" >&2; exit 1; }

# The captions name these families; without them fontconfig quietly
# substitutes another face and the captions no longer fit.
for family in "DejaVu Sans" "Liberation Sans" "Noto Sans Devanagari"; do
    fc-list "$family" | grep -q . || {
        echo "font missing: $family (apt-get install fonts-dejavu-core fonts-liberation2 fonts-noto-core)" >&2
        exit 1
    }
done

# Icons keep their transparency.
has_alpha() {
    case "$1" in buico|buico48|buico64|ico1) return 0 ;; esac
    return 1
}

if [ $# -eq 0 ]; then
    set -- $(for f in svg/*.svg; do basename "$f" .svg; done)
fi

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

for name in "$@"; do
    src="svg/$name.svg"
    [ -f "$src" ] || { echo "no such source: $src" >&2; exit 1; }
    rsvg-convert "$src" -o "$tmp"
    if has_alpha "$name"; then
        convert "PNG:$tmp" -strip "PNG32:$name.png"
    else
        # Every opaque source paints its own ground; -alpha off just drops the channel.
        convert "PNG:$tmp" -strip -alpha off "PNG24:$name.png"
    fi
    echo "$name.png $(identify -format '%wx%h' "$name.png")"
done
