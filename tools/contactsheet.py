#!/usr/bin/env python3
"""Lays every staged picture out on one sheet, at its own size and labelled with its name, so that the
whole look can be judged at a glance.

  contactsheet.py FOLDER OUT.png [WIDTH]   every .png and .jpg under FOLDER, rendered by rsvg-convert; when they
                                           take more than one page, the further pages are OUT-2.png, ...
"""

import base64
import os
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

GAP, LABEL = 16, 16
PAGE_HEIGHT = 8000  # a longer set goes on further pages: OUT-2.png, OUT-3.png, ...


def image_size(path):
    with open(path, "rb") as f:
        head = f.read(64 * 1024)
    if head[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", head[16:24])
    at = 2  # JPEG: walk the segments to the frame header
    while at + 9 < len(head):
        marker, length = head[at + 1], struct.unpack(">H", head[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xC3:
            height, width = struct.unpack(">HH", head[at + 5:at + 9])
            return width, height
        at += 2 + length
    raise ValueError(f"{path}: not a PNG or JPEG")


def render(items, width, height, out):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
           f'<rect width="100%" height="100%" fill="#E9E4DC"/>'
           f'<g font-family="DejaVu Sans" font-size="10" fill="#555">{"".join(items)}</g></svg>')
    work = out + ".svg"
    with open(work, "w") as f:
        f.write(svg)
    result = subprocess.run(["rsvg-convert", "-o", out, work])
    os.remove(work)
    return result.returncode


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    folder, out = argv[1], argv[2]
    sheet_width = int(argv[3]) if len(argv) == 4 else 1600
    pictures = sorted(os.path.relpath(os.path.join(root, name), folder)
                      for root, _, names in os.walk(folder) for name in names
                      if name.endswith((".png", ".jpg")))
    # Largest first, then shelf by shelf from the left; a long set goes on several pages.
    pictures.sort(key=lambda name: -image_size(os.path.join(folder, name))[1])
    pages, items = [], []
    x = y = GAP
    shelf = 0
    for name in pictures:
        path = os.path.join(folder, name)
        w, h = image_size(path)
        cell_w = max(w, 7 * len(name))
        if x + cell_w + GAP > sheet_width and x > GAP:
            x, y, shelf = GAP, y + shelf + LABEL + GAP, 0
        if y + h + LABEL + GAP > PAGE_HEIGHT and items:
            pages.append((items, y))
            items, x, y, shelf = [], GAP, GAP, 0
        kind = "image/png" if name.endswith(".png") else "image/jpeg"
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode()
        items.append(f'<image x="{x}" y="{y}" width="{w}" height="{h}" href="data:{kind};base64,{data}"/>'
                     f'<text x="{x}" y="{y + h + 12}">{escape(name)}</text>')
        x += cell_w + GAP
        shelf = max(shelf, h)
    pages.append((items, y + shelf + LABEL + GAP))
    stem, extension = os.path.splitext(out)
    for number, (page, height) in enumerate(pages, 1):
        result = render(page, sheet_width, height, out if number == 1 else f"{stem}-{number}{extension}")
        if result:
            return result
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
