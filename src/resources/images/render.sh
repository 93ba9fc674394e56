#!/bin/sh
# Rebuild every bitmap in this folder from its vector source in svg/.
# Usage: sh render.sh [--zoom K --out DIR] [name ...]   (no names: all of them)
#
# Each SVG declares its exact pixel size, so no scaling happens here. With --zoom the same
# pictures are drawn for a screen of K device pixels to a pixel, as DIR/<name>@<K>x.png, each
# side the 1 x picture's rounded to the nearest pixel (the size the program draws it at); the
# build makes these, the 1 x set stays as committed.
# The program blits these as plain bitmaps, so everything except the
# window and dialog icons is written without an alpha channel.
set -e
zoom=""
out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --zoom) zoom=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) break ;;
    esac
done
[ -z "$zoom" ] || [ -n "$out" ] || { echo "--zoom needs --out" >&2; exit 1; }
[ -z "$out" ] || { mkdir -p "$out"; out=$(cd "$out" && pwd); }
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
    dest=$name.png
    if [ -n "$zoom" ]; then
        # floor(side * K + 0.5), from the committed 1 x picture
        size=$(identify -format '%w %h' "$name.png")
        w=$(echo "$size $zoom" | awk '{ printf "%d", int($1 * $3 + 0.5) }')
        h=$(echo "$size $zoom" | awk '{ printf "%d", int($2 * $3 + 0.5) }')
        rsvg-convert -w "$w" -h "$h" "$src" -o "$tmp"
        dest="$out/$name@${zoom}x.png"
    else
        rsvg-convert "$src" -o "$tmp"
    fi
    if has_alpha "$name"; then
        convert "PNG:$tmp" -strip "PNG32:$dest"
    else
        # Every opaque source paints its own ground; -alpha off just drops the channel.
        convert "PNG:$tmp" -strip -alpha off "PNG24:$dest"
    fi
    echo "$dest $(identify -format '%wx%h' "$dest")"
done
