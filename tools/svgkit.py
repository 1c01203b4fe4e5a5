"""What every picture generator shares: the game's palette and the pieces of its look (soft drop shadow,
rounded shapes, flat highlights and shades), written as SVG text."""

import os

# The shared interface palette (ART.md), with the highlight and shade steps of each colour.
CREAM = "#FFF4E0"
PAPER = "#FBE9C9"
PAPER_SHADE = "#EFD3A6"
PAPER_EDGE = "#D9B98A"
COCOA = "#4A2C2A"
ORANGE = "#F28C28"
ORANGE_LIGHT = "#F8B56A"
ORANGE_HOVER = "#F6A64D"
ORANGE_HOVER_LIGHT = "#FAC78C"
ORANGE_PRESSED = "#C96E16"
ORANGE_DEEP = "#A4560F"
DISABLED = "#C9B8A6"
DISABLED_LIGHT = "#DCCFC2"
DISABLED_SHADE = "#A8957F"
DISABLED_EDGE = "#8F7D69"
GREEN = "#5A8F29"
GREEN_LIGHT = "#7DB544"
GREEN_SHADE = "#3F6B1A"
RED = "#D7263D"
GOLD = "#FFC53D"

SHADOW_ID = "shadow"


def shadow_filter(dy=3, blur=2, opacity=0.2):
    """The soft drop shadow under things that sit on something (black 20%, offset 0,3, blur 4)."""
    return (
        f'<filter id="{SHADOW_ID}" x="-20%" y="-20%" width="140%" height="160%">'
        f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
        f'<feOffset dy="{dy}" result="b"/>'
        f'<feFlood flood-color="#000" flood-opacity="{opacity}"/>'
        f'<feComposite in2="b" operator="in"/>'
        f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
        f"</filter>"
    )


def svg(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">'
        f"<defs>{defs}</defs>{body}</svg>\n"
    )


def rect(x, y, w, h, r, fill, stroke=None, width=2, extra=""):
    line = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ""
    return (
        f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" '
        f'fill="{fill}"{line}{extra}/>'
    )


def circle(cx, cy, r, fill, stroke=None, width=2, extra=""):
    line = f' stroke="{stroke}" stroke-width="{width}"' if stroke else ""
    return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"{line}{extra}/>'


def shadowed(content):
    return f'<g filter="url(#{SHADOW_ID})">{content}</g>'


def read_table(path):
    """The rows of a whitespace-separated table, without blank lines and '#' comments."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.split("#", 1)[0].split()
            if line:
                rows.append(line)
    return rows


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
