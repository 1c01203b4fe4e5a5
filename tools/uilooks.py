#!/usr/bin/env python3
"""Writes the SVG of every interface picture in a table (data/uilooks.tsv): buttons, check boxes, radio
buttons, list rows, slider parts, dialog frames and the text field, each in each of its looks.

  uilooks.py --list TABLE   the resource names of the pictures (ui/<name>_<look>.png), one a line
  uilooks.py TABLE DIR      writes DIR/ui/<name>_<look>.svg
"""

import os
import sys

import svgkit as k

# Face, highlight, shade and outline of a push button in each look.
PUSH = {
    "up": (k.ORANGE, k.ORANGE_LIGHT, k.ORANGE_PRESSED, k.ORANGE_DEEP),
    "over": (k.ORANGE_HOVER, k.ORANGE_HOVER_LIGHT, "#D98124", "#B4631A"),
    "down": (k.ORANGE_PRESSED, "#DA8A3B", k.ORANGE_DEEP, "#8A470C"),
    "disabled": (k.DISABLED, k.DISABLED_LIGHT, k.DISABLED_SHADE, k.DISABLED_EDGE),
}
LIP = 4  # the button's edge below its face; pressing sinks the face onto it


def push(w, h, look):
    face, light, shade, edge = PUSH[look]
    fh = h - LIP - 5
    r = fh * 0.42
    top = 1 + (LIP - 1 if look == "down" else 0)
    body = ""
    if look != "down":
        body += k.shadowed(k.rect(2, 1 + LIP, w - 4, fh, r, shade, edge))
    else:
        body += k.shadowed(k.rect(2, top, w - 4, fh, r, face, edge))
    body += k.rect(2, top, w - 4, fh, r, face, edge)
    body += k.rect(8, top + 4, w - 16, fh * 0.36, fh * 0.18, light)
    body += f'<ellipse cx="{18:g}" cy="{top + 8:g}" rx="6" ry="2.6" fill="#fff" opacity="0.55"/>'
    return body


# The default button (the one Enter presses) wears a cocoa ring around its face: its picture is larger by
# RING on every side, and the ring stays put when the face is pressed.
RING = 5


def ringed(w, h, look):
    iw, ih = w - 2 * RING, h - 2 * RING
    r = (ih - LIP - 5) * 0.42
    # Around the face and its lip (x 1 to iw - 1, y 0 to ih - 3 with their edge), two pixels clear of them.
    out = 2 + 1.25
    body = f'<g transform="translate({RING} {RING})">{push(iw, ih, look)}</g>'
    body += k.rect(RING + 1 - out, RING - out, iw - 2 + 2 * out, ih - 3 + 2 * out, r + out, "none", k.COCOA, 2.5)
    return body


def check(w, h, look):
    on, over = look.startswith("on"), look.endswith("over")
    s = w - 8
    body = k.shadowed(k.rect(4, 3, s, s, 8, "#FFFAF1" if over else k.CREAM, k.ORANGE if over else k.COCOA,
                             2.5 if over else 2))
    body += k.rect(6, 5, s - 4, 6, 4, k.PAPER_SHADE)
    if on:
        tick = "M12 21 L18 27 L30 13"
        body += f'<path d="{tick}" transform="translate(0 1.5)" fill="none" stroke="{k.GREEN_SHADE}" stroke-width="5.5" stroke-linecap="round" stroke-linejoin="round"/>'
        body += f'<path d="{tick}" fill="none" stroke="{k.GREEN}" stroke-width="5.5" stroke-linecap="round" stroke-linejoin="round"/>'
        body += f'<path d="M13 20.5 L18 25.5" fill="none" stroke="{k.GREEN_LIGHT}" stroke-width="1.8" stroke-linecap="round"/>'
    return body


def radio(w, h, look):
    on, over = look.startswith("on"), look.endswith("over")
    c, r = w / 2, w / 2 - 4
    body = k.shadowed(k.circle(c, c - 1, r, "#FFFAF1" if over else k.CREAM, k.ORANGE if over else k.COCOA,
                               2.5 if over else 2))
    body += f'<path d="M{c - r + 3:g} {c - 2:g} A{r - 3:g} {r - 3:g} 0 0 1 {c + r - 3:g} {c - 2:g}" fill="none" stroke="{k.PAPER_SHADE}" stroke-width="3" stroke-linecap="round"/>'
    if on:
        body += k.circle(c, c - 1, r * 0.52, k.ORANGE, k.ORANGE_DEEP, 1.5)
        body += k.circle(c - 2, c - 4, r * 0.18, k.ORANGE_LIGHT)
    return body


ROW = {
    "off": (k.PAPER, None, k.PAPER_EDGE),
    "off_over": (k.CREAM, None, k.ORANGE),
    "on": (k.ORANGE, k.ORANGE_LIGHT, k.ORANGE_PRESSED),
    "on_over": (k.ORANGE_HOVER, k.ORANGE_HOVER_LIGHT, k.ORANGE_PRESSED),
    "disabled": (k.DISABLED_LIGHT, None, k.DISABLED_EDGE),
    "unavailable": (k.DISABLED_LIGHT, None, k.DISABLED_EDGE),
}


def row(w, h, look):
    face, light, edge = ROW[look]
    if look == "unavailable":
        # Flat on the page, its edge dashed: a place for a row that is not there to press.
        return k.rect(3, 4, w - 6, h - 10, 12, face, edge, 2, ' stroke-dasharray="7 5" fill-opacity="0.6"')
    body = k.shadowed(k.rect(3, 2, w - 6, h - 8, 12, face, edge, 2))
    if light:
        body += k.rect(9, 6, w - 18, (h - 8) * 0.34, 7, light)
    return body


def rail(w, h, look):
    # Drawn lengthwise down the picture (a horizontal slider turns it, so the left side is its top). Each
    # piece is the same long groove, shifted so that the picture shows its rounded top, a straight run,
    # or its rounded bottom; the canvas cuts the rest.
    x0, track = 3, w - 6
    r = track / 2
    y = {"top": 2, "mid": -2 * h, "bot": -4 * h}[look]
    length = {"top": 4 * h, "mid": 5 * h, "bot": 5 * h - 2}[look]
    return (k.rect(x0, y, track, length, r, k.PAPER_SHADE, k.COCOA, 2)
            + k.rect(x0 + 2.5, y + 4, 3.5, length - 8, 1.75, "#DDBB88"))


def knob(w, h, look):
    face, light, shade, edge = PUSH["over" if look == "over" else "up"]
    c, r = w / 2, w / 2 - 4
    body = k.shadowed(k.circle(c, c - 1, r, face, edge, 2))
    body += f'<path d="M{c - r + 2:g} {c + 2:g} A{r - 2:g} {r - 2:g} 0 0 0 {c + r - 2:g} {c + 2:g}" fill="none" stroke="{shade}" stroke-width="3" stroke-linecap="round"/>'
    body += f'<ellipse cx="{c - 3:g}" cy="{c - 7:g}" rx="{r * 0.5:g}" ry="{r * 0.28:g}" fill="{light}"/>'
    body += k.circle(c, c - 1, 3, k.CREAM, edge, 1)
    return body


def frame(w, h, look):
    body = k.shadowed(k.rect(4, 2, w - 8, h - 10, 22, k.CREAM, k.COCOA, 2.5))
    body += k.rect(11, 9, w - 22, h - 24, 15, "none", k.PAPER_SHADE, 2)
    return body


def panel(w, h, look):
    body = k.rect(1, 1, w - 2, h - 2, 14, k.PAPER, k.PAPER_EDGE, 1.5)
    body += f'<path d="M8 4.5 H{w - 8}" stroke="{k.PAPER_SHADE}" stroke-width="4" stroke-linecap="round"/>'
    return body


def banner(w, h, look):
    band_top, band_h = 6, h - 22
    tail = 44
    fold = f'''
      <path d="M{2} {band_top + 12} H{tail + 8} V{band_top + band_h + 12} H{2} L{16} {band_top + 12 + band_h / 2} Z" fill="{k.ORANGE_PRESSED}" stroke="{k.ORANGE_DEEP}" stroke-width="2" stroke-linejoin="round"/>
      <path d="M{w - 2} {band_top + 12} H{w - tail - 8} V{band_top + band_h + 12} H{w - 2} L{w - 16} {band_top + 12 + band_h / 2} Z" fill="{k.ORANGE_PRESSED}" stroke="{k.ORANGE_DEEP}" stroke-width="2" stroke-linejoin="round"/>
      <path d="M{tail} {band_top + band_h} L{tail + 8} {band_top + band_h + 12} V{band_top + band_h} Z" fill="{k.ORANGE_DEEP}"/>
      <path d="M{w - tail} {band_top + band_h} L{w - tail - 8} {band_top + band_h + 12} V{band_top + band_h} Z" fill="{k.ORANGE_DEEP}"/>'''
    body = k.shadowed(fold + k.rect(tail, band_top, w - 2 * tail, band_h, 6, k.ORANGE, k.ORANGE_DEEP, 2))
    body += k.rect(tail + 6, band_top + 5, w - 2 * tail - 12, band_h * 0.3, 4, k.ORANGE_LIGHT)
    body += f'<path d="M{tail + 6} {band_top + band_h - 5} H{w - tail - 6}" stroke="{k.ORANGE_PRESSED}" stroke-width="3" stroke-linecap="round"/>'
    return body


def shade(w, h, look):
    # Laid over a screen to dim it behind a dialog.
    return f'<rect width="{w}" height="{h}" fill="{k.COCOA}" opacity="0.45"/>'


def field(w, h, look):
    focus = look == "focus"
    body = k.shadowed(k.rect(3, 2, w - 6, h - 8, 10, "#FFFDF8", k.ORANGE if focus else k.COCOA, 2.5 if focus else 2))
    body += f'<path d="M10 6 H{w - 10}" stroke="#F1E2C8" stroke-width="4" stroke-linecap="round"/>'
    return body


# A medal's place on the achievements screen: a cream tile (up, over, down) and the locked veil laid
# over the medal of an achievement not yet earned.
MEDAL = {"up": (k.CREAM, k.COCOA, 2), "over": ("#FFFAF1", k.ORANGE, 3), "down": (k.PAPER_SHADE, k.ORANGE_PRESSED, 3)}


def medal(w, h, look):
    if look == "locked":
        body = k.rect(4, 3, w - 8, h - 8, 16, k.DISABLED_LIGHT, k.DISABLED_EDGE, 2, ' fill-opacity="0.82"')
        # A padlock in the lower right corner.
        x, y = w - 30, h - 32
        body += f'<path d="M{x + 6} {y + 11} V{y + 7} A7 7 0 0 1 {x + 20} {y + 7} V{y + 11}" fill="none" stroke="{k.DISABLED_EDGE}" stroke-width="3.5" stroke-linecap="round"/>'
        body += k.rect(x + 2, y + 10, 22, 16, 4, k.DISABLED_SHADE, k.DISABLED_EDGE, 2)
        body += k.circle(x + 13, y + 17, 2.6, k.DISABLED_EDGE)
        return body
    face, edge, width = MEDAL[look]
    body = k.shadowed(k.rect(4, 3, w - 8, h - 8, 16, face, edge, width))
    body += f'<path d="M14 8.5 H{w - 14}" stroke="{k.PAPER}" stroke-width="4" stroke-linecap="round"/>'
    return body


# The card of the pop-up that announces an achievement, from y 22 to 96, with a round gold seat for the
# medal, which the pop-up draws centred at (48, 58). The card is low, so that between two stacked cards
# (114 pixels apart) a screen's headline stays in sight.
def popup(w, h, look):
    body = k.shadowed(k.rect(3, 22, w - 6, 74, 18, k.CREAM, k.ORANGE_DEEP, 2.5))
    body += k.circle(48, 58, 34, k.GOLD, "#D99A12", 2.5)
    body += k.circle(48, 58, 30, "#FFE39A")
    return body


TEMPLATES = {"push": push, "ringed": ringed, "check": check, "radio": radio, "row": row, "rail": rail, "knob": knob,
             "frame": frame, "panel": panel, "banner": banner, "field": field, "shade": shade, "medal": medal,
             "popup": popup}


def pictures(table):
    """(resource name without extension, template, width, height, look) for every picture of the table."""
    for name, template, width, height, *looks in k.read_table(table):
        if template not in TEMPLATES:
            sys.exit(f"uilooks: {name}: no template {template}")
        for look in looks:
            stem = f"ui/{name}" if look == "-" else f"ui/{name}_{look}"
            yield stem, TEMPLATES[template], int(width), int(height), look


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        for stem, *_ in pictures(argv[2]):
            print(stem + ".png")
        return 0
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    table, out = argv[1], argv[2]
    for stem, template, width, height, look in pictures(table):
        k.write(os.path.join(out, stem + ".svg"), k.svg(width, height, template(width, height, look), k.shadow_filter()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
