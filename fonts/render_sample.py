#!/usr/bin/python3
"""Render Devanagari lines in Nirvel for a look by eye.

Each Unicode line is encoded to Nirvel bytes and drawn with hb-view in the
built face; with --reference each is also drawn from the Unicode text in the
source font (shaped), just above it, so that the two can be compared.

    render_sample.py --font build/fonts/Nirvel.ttf -o out.png "काका मामा" "पानी"
    render_sample.py --font ... --file lesson.txt --width 26 -o out.png
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nirvel_codec  # noqa: E402


def wrap_bytes(data, width):
    """Cut lesson bytes into lines as the lesson reader does: at the last space
    of a window of `width` codes if it lies at index 12 or later, else after
    `width` codes."""
    lines, pos = [], 0
    while pos < len(data):
        window = data[pos:pos + width]
        k = window.rfind(b" ")
        if k >= 12:
            lines.append(window[:k])
            pos += k + 1
        else:
            lines.append(window)
            pos += width
    return lines


def hb_view(font, text, out, size, hb_view_cmd="hb-view", extra=()):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
        f.write(text)
        path = f.name
    try:
        subprocess.run([hb_view_cmd, f"--font-size={size}", "--margin=8", *extra,
                        f"--text-file={path}", "-o", out, font], check=True)
    finally:
        os.unlink(path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--font", required=True, help="Nirvel.ttf")
    ap.add_argument("--reference", help="source font, drawn from the Unicode text above each line")
    ap.add_argument("--file", help="Unicode text file (a lesson source)")
    ap.add_argument("--width", type=int, default=0, help="cut lines as the lesson reader does (26)")
    ap.add_argument("--size", type=int, default=48)
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("lines", nargs="*")
    args = ap.parse_args(argv)

    codec = nirvel_codec.Codec()
    texts = list(args.lines)
    if args.file:
        with open(args.file, encoding="utf-8") as f:
            texts.append(nirvel_codec.lesson_text(f.read()))
    byte_lines = []
    for t in texts:
        data = codec.encode(t)
        byte_lines += wrap_bytes(data, args.width) if args.width else [data]
    for b in byte_lines:
        print(b.decode("ascii"))

    with tempfile.TemporaryDirectory() as tmp:
        if not args.reference:
            hb_view(args.font, "\n".join(b.decode("ascii") for b in byte_lines),
                    args.output, args.size)
            return 0
        from PIL import Image
        rows = []
        for i, b in enumerate(byte_lines):
            ref = os.path.join(tmp, f"r{i}.png")
            nv = os.path.join(tmp, f"n{i}.png")
            hb_view(args.reference, codec.decode(b), ref, args.size,
                    extra=["--language=und", "--foreground=606060"])
            hb_view(args.font, b.decode("ascii"), nv, args.size)
            rows += [Image.open(ref), Image.open(nv)]
        w = max(r.width for r in rows)
        h = sum(r.height for r in rows)
        sheet = Image.new("RGB", (w, h), "white")
        y = 0
        for r in rows:
            sheet.paste(r, (0, y))
            y += r.height
        sheet.save(args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
