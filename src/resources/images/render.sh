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

# Icons keep their transparency.
has_alpha() {
    case "$1" in buico|buico48|buico64|ico1) return 0 ;; esac
    return 1
}

if [ $# -eq 0 ]; then
    set -- $(for f in svg/*.svg; do basename "$f" .svg; done)
fi

for name in "$@"; do
    src="svg/$name.svg"
    [ -f "$src" ] || { echo "no such source: $src" >&2; exit 1; }
    tmp="$name.tmp.png"
    rsvg-convert "$src" -o "$tmp"
    if has_alpha "$name"; then
        convert "$tmp" -strip "PNG32:$name.png"
    else
        # Every opaque source paints its own ground; -alpha off just drops the channel.
        convert "$tmp" -strip -alpha off "PNG24:$name.png"
    fi
    rm -f "$tmp"
    echo "$name.png $(identify -format '%wx%h' "$name.png")"
done
