"""Shapes for the food and character generators, as SVG text: colour steps (base, one highlight, one
shade), soft organic blobs, shaded lumps and balls, leaves, blocks and cylinders seen from three-quarter
above. Everything is deterministic: randomness comes from a seeded generator the caller passes."""

import math
import random


def rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def hexcolour(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in (r, g, b))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ra, rb = rgb(a), rgb(b)
    return hexcolour(*(x + (y - x) * t for x, y in zip(ra, rb)))


def light(colour, t=0.38):
    return mix(colour, "#FFFBF0", t)


def shade(colour, t=0.28):
    # Shades lean warm: toward a deep brown, not grey.
    return mix(colour, "#2E1608", t)


def seeded(name):
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{extra}/>'


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}"{extra}/>'


def line(d, stroke, width, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{f(width)}" stroke-linecap="round" '
            f'stroke-linejoin="round"{extra}/>')


def rect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" fill="{fill}"{extra}/>'


def group(content, transform=None, extra=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}{extra}>{content}</g>"


def smooth_closed(points):
    """A closed curve through the points (Catmull-Rom as cubic Beziers)."""
    n = len(points)
    d = f"M{f(points[0][0])} {f(points[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d + "Z"


def smooth_open(points):
    d = f"M{f(points[0][0])} {f(points[0][1])}"
    n = len(points)
    for i in range(n - 1):
        p0, p1, p2 = points[max(i - 1, 0)], points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d


def blob(cx, cy, rx, ry, rnd, wobble=0.12, points=9, turn=0.0):
    """A soft irregular closed shape around an ellipse."""
    pts = []
    for i in range(points):
        a = turn + 2 * math.pi * i / points
        k = 1 + rnd.uniform(-wobble, wobble)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    return smooth_closed(pts)


def lump(cx, cy, rx, ry, colour, rnd=None, wobble=0.1):
    """A rounded mass lit from the upper left: shade below, base, one highlight."""
    if rnd is None:
        return (ellipse(cx, cy, rx, ry, shade(colour)) + ellipse(cx, cy - ry * 0.14, rx * 0.93, ry * 0.84, colour)
                + ellipse(cx - rx * 0.32, cy - ry * 0.42, rx * 0.32, ry * 0.2, light(colour)))
    state = rnd.getstate()
    outer = blob(cx, cy, rx, ry, rnd, wobble)
    rnd.setstate(state)
    inner = blob(cx, cy - ry * 0.14, rx * 0.93, ry * 0.84, rnd, wobble)
    return (path(outer, shade(colour)) + path(inner, colour)
            + ellipse(cx - rx * 0.3, cy - ry * 0.4, rx * 0.3, ry * 0.2, light(colour)))


def ball(cx, cy, r, colour, shine=True):
    body = circle(cx, cy, r, shade(colour)) + circle(cx - r * 0.08, cy - r * 0.1, r * 0.88, colour)
    if shine:
        body += ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.2, light(colour, 0.5),
                        f' transform="rotate(-30 {f(cx - r * 0.35)} {f(cy - r * 0.4)})"')
    return body


def leaf(cx, cy, length, width, angle, colour, vein=True):
    """A pointed leaf (basil, mint) centred on its middle."""
    h = length / 2
    d = (f"M{f(-h)} 0 C{f(-h * 0.4)} {f(-width)} {f(h * 0.5)} {f(-width * 0.9)} {f(h)} 0 "
         f"C{f(h * 0.5)} {f(width * 0.9)} {f(-h * 0.4)} {f(width)} {f(-h)} 0Z")
    body = path(d, colour) + path(f"M{f(-h)} 0 C{f(-h * 0.4)} {f(width)} {f(h * 0.5)} {f(width * 0.9)} {f(h)} 0Z",
                                  shade(colour, 0.2))
    if vein:
        body += line(f"M{f(-h * 0.8)} 0 L{f(h * 0.7)} 0", light(colour, 0.3), max(0.8, width * 0.18))
    return group(body, f"translate({f(cx)} {f(cy)}) rotate({f(angle)})")


def cylinder(cx, top, rx, ry, height, top_colour, side_colour):
    """An upright cylinder seen from above the front: its side, then its top face."""
    bottom = top + height
    side = (f"M{f(cx - rx)} {f(top)} L{f(cx - rx)} {f(bottom)} A{f(rx)} {f(ry)} 0 0 0 {f(cx + rx)} {f(bottom)} "
            f"L{f(cx + rx)} {f(top)} Z")
    return (path(side, side_colour)
            + path(f"M{f(cx + rx * 0.45)} {f(top)} L{f(cx + rx * 0.45)} {f(bottom + ry * 0.89)} "
                   f"A{f(rx)} {f(ry)} 0 0 0 {f(cx + rx)} {f(bottom)} L{f(cx + rx)} {f(top)} Z", shade(side_colour, 0.2))
            + path(f"M{f(cx - rx * 0.75)} {f(top + 2)} L{f(cx - rx * 0.75)} {f(bottom + ry * 0.5)}", "none",
                   f' stroke="{light(side_colour, 0.3)}" stroke-width="{f(rx * 0.12)}" stroke-linecap="round"')
            + ellipse(cx, top, rx, ry, top_colour))


def block(x, y, w, h, depth, top_colour, front_colour, radius=3):
    """A box seen from the front and above: its top face (depth tall) over its front face."""
    return (rect(x, y, w, h + depth, radius, shade(front_colour, 0.18))
            + rect(x, y + depth, w * 0.86, h - 1, radius, front_colour)
            + rect(x, y, w, depth + radius, radius, top_colour))


def dots(rnd, count, cx, cy, rx, ry, r, colours):
    out = ""
    for _ in range(count):
        a, d = rnd.uniform(0, 2 * math.pi), math.sqrt(rnd.uniform(0, 1))
        out += circle(cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d, r * rnd.uniform(0.7, 1.2),
                      rnd.choice(colours))
    return out


def wisps(x, y, colour, opacity, rnd, count=3, height=26, spread=14, width=3.2):
    """Curls of steam or smoke rising from (x, y)."""
    out = ""
    for i in range(count):
        x0 = x + (i - (count - 1) / 2) * spread + rnd.uniform(-2, 2)
        pts = [(x0 + math.sin(k * 1.6 + i) * 4, y - k * height / 4) for k in range(5)]
        out += line(smooth_open(pts), colour, width, f' opacity="{opacity}"')
    return out
