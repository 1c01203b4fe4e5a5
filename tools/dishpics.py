#!/usr/bin/env python3
"""Draws every dish of data/dishes.tsv twice, 128x128, on its kitchen's tableware seen from three-quarter
above: "good" (appetising, steaming when hot) and "bad" (burnt, melted or messy, by the dish's kind).

  dishpics.py --list TABLE   the resource names (dishes/<picture>_good.png, dishes/<picture>_bad.png)
  dishpics.py TABLE DIR      writes DIR/dishes/<picture>_{good,bad}.svg

Each picture name of the table has a drawing here (DISHES); vessels, food shapes and the spoiling are
shared, so one dish is a few lines.
"""

import math
import os
import sys

import datatable
import drawkit as d
import svgkit

SIZE = 128
CX, CY = 64, 84  # the middle of a plate

# The tableware of each kitchen: plate, its rim band, bowls outside and inside, wood.
WARE = {
    "italian": dict(plate="#FBF8F2", band="#C8553D", out="#C8553D", inner="#FBF3E6", wood="#C58B52"),
    "asian": dict(plate="#F7F3E8", band="#2E8B57", out="#B22222", inner="#2B2B2B", wood="#D8C078"),
    "french": dict(plate="#FFF8E7", band="#D4AF37", out="#2C3E66", inner="#FFF8E7", wood="#B87333"),
}

# Kinds of spoiling: burnt (hot, baked, fried), melted (ices and creams), messy (cold and raw), spilt (soups).
BURNT, MELTED, MESSY, SPILT = "burnt", "melted", "messy", "spilt"

# Colours the foods share.
TOMATO = "#E4572E"
SAUCE = "#C8321E"
BASIL = "#3F7D20"
OLIVE = "#6B8E23"
PASTA = "#F2C55C"
CHEESE = "#FFF1C9"
MOZZA = "#FFFDF6"
BREAD = "#E2A355"
CRUST = "#C07A33"
CREAM = "#FFF6E0"
CHOC = "#5B3221"
COCOA = "#6E3F26"
RICE = "#FDFBF4"
EGG = "#FFC93C"
MEAT = "#8C3B22"
SALMON = "#F48B5C"
GREEN = "#58A632"
CARAMEL = "#C98A2E"


class Picture:
    """One dish being drawn: its kitchen's ware, a seeded random source, the parts in drawing order."""

    def __init__(self, kitchen, name):
        self.ware = WARE[kitchen]
        self.rnd = d.seeded(name)
        self.back = ""  # the vessel, under the food
        self.front = ""  # the vessel's near lip, over the food
        self.food = ""
        self.hot = True
        self.spoil = BURNT
        self.main = BREAD  # the food's own colour, for melted puddles
        self.spill = SAUCE  # what splashes on the plate when it goes wrong
        self.top = 40  # the highest point of the food, where steam starts
        self.puddle = (CX + 4, CY + 2, 40, 13)  # where a melted dish runs to

    # Vessels -------------------------------------------------------------------------------------

    def plate(self, rx=61, ry=38, cy=CY + 2, band=True):
        w = self.ware
        self.back += svgkit.shadowed(d.ellipse(CX, cy, rx, ry, d.shade(w["plate"], 0.12)))
        self.back += d.ellipse(CX, cy - 2, rx, ry, w["plate"])
        if band:
            self.back += d.ellipse(CX, cy - 2, rx - 5, ry - 3, "none",
                                   f' stroke="{w["band"]}" stroke-width="2.2"')
        self.back += d.ellipse(CX, cy - 1, rx * 0.74, ry * 0.68, d.shade(w["plate"], 0.07))
        self.back += d.ellipse(CX, cy - 2.5, rx * 0.72, ry * 0.64, w["plate"])

    def bowl(self, rx=50, ry=22, cy=78, depth=30, out=None, inner=None, broth=None):
        """A deep bowl: the outside, the inside wall, and the surface of what it holds."""
        out = out or self.ware["out"]
        inner = inner or self.ware["inner"]
        bottom = cy + depth
        body = (f"M{d.f(CX - rx)} {d.f(cy)} C{d.f(CX - rx)} {d.f(bottom)} {d.f(CX - rx * 0.5)} {d.f(bottom + 6)} "
                f"{d.f(CX)} {d.f(bottom + 6)} C{d.f(CX + rx * 0.5)} {d.f(bottom + 6)} {d.f(CX + rx)} {d.f(bottom)} "
                f"{d.f(CX + rx)} {d.f(cy)}Z")
        self.back += svgkit.shadowed(d.ellipse(CX, bottom + 5, rx * 0.5, 5, d.shade(out, 0.4)) + d.path(body, out))
        self.back += d.path(f"M{d.f(CX + rx * 0.35)} {d.f(cy + 4)} C{d.f(CX + rx * 0.4)} {d.f(bottom)} "
                            f"{d.f(CX + rx * 0.2)} {d.f(bottom + 4)} {d.f(CX)} {d.f(bottom + 6)} "
                            f"C{d.f(CX + rx * 0.5)} {d.f(bottom + 6)} {d.f(CX + rx)} {d.f(bottom)} {d.f(CX + rx)} {d.f(cy)}Z",
                            d.shade(out, 0.2))
        self.back += d.line(f"M{d.f(CX - rx * 0.82)} {d.f(cy + 8)} Q{d.f(CX - rx * 0.78)} {d.f(cy + depth * 0.7)} "
                            f"{d.f(CX - rx * 0.5)} {d.f(cy + depth * 0.9)}", d.light(out, 0.35), 3, ' opacity="0.8"')
        self.back += d.ellipse(CX, cy, rx, ry, d.light(inner, 0.1))
        self.back += d.ellipse(CX, cy + 1.5, rx - 3, ry - 2.5, inner)
        if broth:
            self.food += d.ellipse(CX, cy + 4, rx - 6, ry - 6, broth)
            self.food += d.ellipse(CX - rx * 0.3, cy + 1, rx * 0.25, ry * 0.16, d.light(broth, 0.25), ' opacity="0.7"')
            self.spoil, self.spill = SPILT, broth
        self.main = broth or self.main
        self.surface = (cy + 4, rx - 6, ry - 6)

    def board(self, w=108, h=44, cy=88, handle=True, colour=None):
        wood = colour or self.ware["wood"]
        x = CX - w / 2
        shape = d.rect(x, cy - h / 2, w, h, 12, wood)
        if handle:
            shape = d.rect(x + w - 6, cy - 6, 18, 12, 6, wood) + shape
        self.back += svgkit.shadowed(d.rect(x, cy - h / 2 + 4, w, h, 12, d.shade(wood, 0.25)) + shape)
        for k in range(3):
            y = cy - h / 2 + 9 + k * 12
            self.back += d.line(f"M{d.f(x + 10 + k * 7)} {d.f(y)} q20 -2 40 0 t36 0", d.shade(wood, 0.1), 1.4,
                                ' opacity="0.7"')
        self.back += d.rect(x + 5, cy - h / 2 + 3, w - 10, 5, 2.5, d.light(wood, 0.25), ' opacity="0.7"')

    def slate(self, w=112, h=40, cy=90, colour=None):
        """A long rectangular plate."""
        c = colour or self.ware["plate"]
        x = CX - w / 2
        self.back += svgkit.shadowed(d.rect(x, cy - h / 2 + 4, w, h, 9, d.shade(c, 0.15)) + d.rect(x, cy - h / 2, w, h, 9, c))
        self.back += d.rect(x + 6, cy - h / 2 + 4, w - 12, h - 8, 6, "none",
                            f' stroke="{self.ware["band"]}" stroke-width="1.8"')

    def ramekin(self, rx=34, ry=14, top=64, height=30, colour="#FFFFFF", fill=CREAM):
        self.back += svgkit.shadowed(d.cylinder(CX, top, rx, ry, height, d.light(colour, 0.2), colour))
        for k in range(9):
            x = CX - rx + 4 + k * (2 * rx - 8) / 8
            self.back += d.line(f"M{d.f(x)} {d.f(top + 4)} L{d.f(x)} {d.f(top + height + ry * 0.6)}",
                                d.shade(colour, 0.12), 1.6)
        self.back += d.ellipse(CX, top + 1, rx - 3, ry - 2.5, fill)
        self.surface = (top + 1, rx - 3, ry - 2.5)

    def glass(self, cup_rx=34, cup_top=46, cup_depth=26, stem_top=80, colour="#E6F1F5"):
        """A footed dessert glass (coupe)."""
        glass = (d.ellipse(CX, 110, 26, 7, d.shade(colour, 0.12)) + d.ellipse(CX, 108, 26, 7, colour)
                 + d.rect(CX - 3.5, stem_top, 7, 30, 3, d.shade(colour, 0.05)))
        bowl = (f"M{d.f(CX - cup_rx)} {d.f(cup_top)} C{d.f(CX - cup_rx)} {d.f(cup_top + cup_depth)} "
                f"{d.f(CX - 10)} {d.f(stem_top + 2)} {d.f(CX)} {d.f(stem_top + 2)} "
                f"C{d.f(CX + 10)} {d.f(stem_top + 2)} {d.f(CX + cup_rx)} {d.f(cup_top + cup_depth)} "
                f"{d.f(CX + cup_rx)} {d.f(cup_top)}Z")
        self.back += svgkit.shadowed(glass) + d.path(bowl, colour, ' opacity="0.92"')
        self.front += d.path(bowl, "#FFFFFF", ' opacity="0.18"')
        self.front += d.line(f"M{d.f(CX - cup_rx + 5)} {d.f(cup_top + 6)} Q{d.f(CX - cup_rx + 8)} {d.f(cup_top + 20)} "
                             f"{d.f(CX - 12)} {d.f(stem_top - 6)}", "#FFFFFF", 3, ' opacity="0.75"')

    def steamer(self, rx=54, ry=24, cy=74, depth=22):
        bamboo = "#D8C078"
        self.back += svgkit.shadowed(d.cylinder(CX, cy, rx, ry, depth, d.shade(bamboo, 0.1), bamboo))
        self.back += d.line(f"M{d.f(CX - rx)} {d.f(cy + depth * 0.5)} A{d.f(rx)} {d.f(ry)} 0 0 0 {d.f(CX + rx)} {d.f(cy + depth * 0.5)}",
                            d.shade(bamboo, 0.3), 2)
        self.back += d.ellipse(CX, cy + 1, rx - 4, ry - 3, "#9FB870")  # a leaf lining
        self.back += d.ellipse(CX, cy + 1, rx - 4, ry - 3, "none", f' stroke="{d.shade(bamboo, 0.2)}" stroke-width="2"')
        self.surface = (cy + 1, rx - 4, ry - 3)

    def pot(self, rx=52, ry=22, cy=72, depth=34, colour="#2C3E66", handles=True):
        """A cast-iron pot (cocotte) with two ears."""
        if handles:
            self.back += d.rect(CX - rx - 9, cy + 4, 16, 9, 4, d.shade(colour, 0.2))
            self.back += d.rect(CX + rx - 7, cy + 4, 16, 9, 4, d.shade(colour, 0.2))
        self.back += svgkit.shadowed(d.cylinder(CX, cy, rx, ry, depth, d.shade(colour, 0.35), colour))
        self.back += d.ellipse(CX, cy + 1.5, rx - 4, ry - 3, "#1E1E22")
        self.surface = (cy + 3, rx - 7, ry - 5)

    # Food helpers -------------------------------------------------------------------------------

    def add(self, svg):
        self.food += svg

    def herbs(self, count, cx, cy, rx, ry, colour=BASIL, size=1.6):
        self.food += d.dots(self.rnd, count, cx, cy, rx, ry, size, [colour, d.light(colour, 0.25)])

    def basil(self, cx, cy, size=12, angle=-20):
        self.food += d.leaf(cx - size * 0.35, cy, size, size * 0.42, angle + 25, BASIL)
        self.food += d.leaf(cx + size * 0.35, cy - 1, size, size * 0.42, angle - 25, d.light(BASIL, 0.12))

    def sauce(self, cx, cy, rx, ry, colour=SAUCE, wobble=0.14):
        self.food += d.path(d.blob(cx, cy + 1.5, rx, ry, self.rnd, wobble), d.shade(colour, 0.25))
        self.food += d.path(d.blob(cx, cy, rx, ry, self.rnd, wobble), colour)
        self.food += d.ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.25, ry * 0.16, d.light(colour, 0.35),
                               ' opacity="0.8"')

    def steam_or_smoke(self, bad):
        x, y = CX, self.top
        if bad and self.spoil == BURNT:
            return d.wisps(x, y - 2, "#5E5650", 0.7, self.rnd, 3, 24, 15, 4)
        if not bad and self.hot:
            return d.wisps(x, y - 3, "#FFFFFF", 0.85, self.rnd, 3, 16, 14, 3.2)
        return ""


# The filters that spoil food: burnt browns and darkens, dull drains the colour of cold food gone bad.
FILTERS = (
    '<filter id="burn" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="'
    '0.56 0.14 0.02 0 0.03  0.22 0.36 0.02 0 0.01  0.10 0.10 0.16 0 0  0 0 0 1 0"/></filter>'
    '<filter id="dull" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="'
    '0.50 0.28 0.06 0 0.04  0.22 0.52 0.06 0 0.03  0.16 0.22 0.30 0 0.02  0 0 0 1 0"/></filter>'
    '<filter id="white"><feColorMatrix type="matrix" values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0 0 0 1 0"/></filter>'
)


def spoiled(p):
    """The food gone wrong, by the dish's kind of spoiling."""
    rnd = d.seeded(p.food[:40] + p.spoil)
    if p.spoil == BURNT:
        chars = ""
        for _ in range(6):
            x, y = rnd.uniform(CX - 36, CX + 36), rnd.uniform(p.top + 6, CY - 2)
            chars += d.path(d.blob(x, y, rnd.uniform(3, 7), rnd.uniform(2, 4.5), rnd, 0.3), "#24150D", ' opacity="0.8"')
        return ('<g filter="url(#burn)"><use href="#food"/></g>'
                f'<g mask="url(#foodmask)">{chars}</g>')
    if p.spoil == MELTED:
        x, y, rx, ry = p.puddle
        puddle = d.path(d.blob(x + 2, y, rx, ry, rnd, 0.18), d.shade(p.main, 0.08))
        puddle += d.path(d.blob(x - 2, y - 2, rx * 0.75, ry * 0.7, rnd, 0.2), p.main)
        drips = "".join(d.ellipse(x + rnd.uniform(-rx, rx) * 0.9, y + rnd.uniform(-ry, ry) * 0.5, rnd.uniform(3, 6), 2.2,
                                  p.main) for _ in range(4))
        return (puddle + drips + f'<g transform="translate(0 {d.f(CY * 0.32)}) scale(1.06 0.68) translate(-4 0)" '
                f'filter="url(#dull)"><use href="#food"/></g>')
    if p.spoil == SPILT:
        # A murky soup slopped over the rim and onto the table.
        slops = "".join(d.path(f"M{d.f(x)} 70 q-4 {d.f(h * 0.6)} 0 {d.f(h)} q4 -{d.f(h * 0.4)} 0 -{d.f(h)}Z", p.spill)
                        for x, h in ((CX - 38, 22), (CX + 26, 30), (CX + 40, 16)))
        puddle = d.path(d.blob(CX + 30, 114, 22, 5, rnd, 0.25), p.spill)
        skin = d.path(d.blob(CX - 6, 72, 22, 6, rnd, 0.35), "#8A7A5A", ' opacity="0.55"')
        return (puddle + '<g filter="url(#dull)"><use href="#food"/></g>' + skin + slops)
    spills = ""
    for _ in range(3):
        spills += d.path(d.blob(CX + rnd.uniform(-42, 42), CY + rnd.uniform(-6, 10), rnd.uniform(6, 12), rnd.uniform(3, 5),
                                rnd, 0.35), p.spill, ' opacity="0.9"')
    return (spills + f'<g transform="rotate(-13 {CX} {CY}) translate(-5 5)" filter="url(#dull)"><use href="#food"/></g>')


def render(p, bad):
    defs = (svgkit.shadow_filter() + FILTERS + f'<g id="food">{p.food}</g>'
            '<mask id="foodmask"><use href="#food" filter="url(#white)"/></mask>')
    food = spoiled(p) if bad else '<use href="#food"/>'
    return svgkit.svg(SIZE, SIZE, p.back + food + p.front + p.steam_or_smoke(bad), defs)


# Food shapes ---------------------------------------------------------------------------------------

def noodles(p, cx, cy, rx, ry, colour=PASTA, strands=22, width=3.0):
    """A tangled nest of long noodles on a mound."""
    rnd = p.rnd
    p.add(d.path(d.blob(cx, cy + 3, rx, ry, rnd, 0.08), d.shade(colour, 0.35)))
    p.add(d.path(d.blob(cx, cy, rx * 0.94, ry * 0.9, rnd, 0.08), d.shade(colour, 0.12)))
    for i in range(strands):
        a = rnd.uniform(0, 2 * math.pi)
        r = math.sqrt(rnd.uniform(0, 0.8))
        x0, y0 = cx + math.cos(a) * rx * r * 0.8, cy + math.sin(a) * ry * r * 0.8
        turn = rnd.uniform(0, 2 * math.pi)
        pts = []
        for k in range(5):
            ang = turn + k * rnd.uniform(0.8, 1.4)
            pts.append((x0 + math.cos(ang) * rx * 0.35 + k * 2, y0 + math.sin(ang) * ry * 0.45))
        pts = [(min(max(x, cx - rx * 0.92), cx + rx * 0.92), y) for x, y in pts]
        c = colour if i % 4 else d.light(colour, 0.25)
        p.add(d.line(d.smooth_open(pts), d.shade(colour, 0.3), width + 1.3) + d.line(d.smooth_open(pts), c, width))


def rice(p, cx, cy, rx, ry, colour=RICE):
    p.add(d.lump(cx, cy, rx, ry, colour, p.rnd, 0.08))
    for _ in range(int(rx * ry / 14)):
        a, r = p.rnd.uniform(0, 2 * math.pi), math.sqrt(p.rnd.uniform(0, 0.85))
        x, y = cx + math.cos(a) * rx * r, cy - ry * 0.1 + math.sin(a) * ry * r * 0.85
        p.add(d.ellipse(x, y, 2.2, 1.1, d.shade(colour, 0.12), f' transform="rotate({p.rnd.randint(-60, 60)} {d.f(x)} {d.f(y)})"'))


def fried_egg(p, cx, cy, r):
    p.add(d.path(d.blob(cx, cy + 1, r * 1.5, r, p.rnd, 0.15), "#E8E2D6") + d.path(d.blob(cx, cy, r * 1.5, r * 0.95, p.rnd, 0.15), "#FFFFFF"))
    p.add(d.ball(cx + 1, cy - 2, r * 0.5, EGG))


def half_egg(p, cx, cy, r, angle=0):
    p.add(d.group(d.ellipse(0, 1, r, r * 0.72, "#E6DED0") + d.ellipse(0, 0, r, r * 0.7, "#FFFFFF")
                  + d.ellipse(0, 0, r * 0.55, r * 0.42, "#F8B72E") + d.ellipse(-1, -1, r * 0.22, r * 0.14, "#FFD978"),
                  f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})"))


def shrimp(p, cx, cy, size, angle=0, colour="#F28B62"):
    """A curled, cooked prawn."""
    s = size
    body = f"M{d.f(-s)} 0 A{d.f(s)} {d.f(s * 0.8)} 0 1 1 {d.f(s * 0.6)} {d.f(s * 0.7)} L{d.f(s * 0.2)} {d.f(s * 0.25)} A{d.f(s * 0.45)} {d.f(s * 0.35)} 0 1 0 {d.f(-s * 0.45)} 0Z"
    stripes = "".join(d.line(f"M{d.f(math.cos(t) * s * 0.5)} {d.f(-math.sin(t) * s * 0.45)} L{d.f(math.cos(t) * s * 0.95)} {d.f(-math.sin(t) * s * 0.78)}",
                             d.shade(colour, 0.2), 1.2) for t in (0.6, 1.2, 1.8, 2.4))
    tail = d.path(f"M{d.f(-s * 0.9)} 0 L{d.f(-s * 1.4)} {d.f(-s * 0.35)} L{d.f(-s * 1.35)} {d.f(s * 0.3)}Z", "#E2532E")
    p.add(d.group(tail + d.path(body, colour) + stripes + d.ellipse(-s * 0.1, -s * 0.55, s * 0.3, s * 0.12, d.light(colour, 0.4)),
                  f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})"))


def tube(p, x1, y1, x2, y2, r, colour, end_colour=None):
    """A lying cylinder (a roll, a cannolo, a sausage) from one end to the other."""
    a = math.degrees(math.atan2(y2 - y1, x2 - x1))
    length = math.hypot(x2 - x1, y2 - y1)
    body = (d.rect(0, -r, length, 2 * r, r, d.shade(colour, 0.25)) + d.rect(0, -r, length, 2 * r * 0.82, r * 0.8, colour)
            + d.rect(r * 0.6, -r * 0.7, length - r * 1.2, r * 0.35, r * 0.2, d.light(colour, 0.35)))
    if end_colour:
        body += d.ellipse(length, 0, r * 0.45, r * 0.95, end_colour)
    p.add(d.group(body, f"translate({d.f(x1)} {d.f(y1)}) rotate({d.f(a)})"))


def dumpling(p, cx, cy, w, h, colour, bottom=None, angle=0):
    """A pleated half-moon dumpling lying on its flat side, its browned bottom showing when given."""
    dome = f"M{d.f(-w / 2)} 0 C{d.f(-w / 2)} {d.f(-h * 1.25)} {d.f(w / 2)} {d.f(-h * 1.25)} {d.f(w / 2)} 0 Q0 {d.f(h * 0.35)} {d.f(-w / 2)} 0Z"
    out = ""
    if bottom:
        out += d.ellipse(0, h * 0.12, w / 2 + 1, h * 0.3, bottom)
    out += d.group(d.path(dome, d.shade(colour, 0.25)), "translate(0 2)") + d.path(dome, colour)
    out += d.ellipse(-w * 0.12, -h * 0.55, w * 0.2, h * 0.12, d.light(colour, 0.6))
    for k in range(5):
        x = -w * 0.32 + k * w * 0.16
        out += d.line(f"M{d.f(x)} {d.f(-h * 0.9)} q{d.f(w * 0.05)} {d.f(h * 0.3)} {d.f(w * 0.02)} {d.f(h * 0.55)}", d.shade(colour, 0.22), 1.3)
    p.add(d.group(out, f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})"))


def meat(p, cx, cy, rx, ry, colour, grill=False, angle=0, glaze=False):
    out = d.lump(0, 0, rx, ry, colour, p.rnd, 0.12)
    if grill:
        for k in range(4):
            x = -rx * 0.6 + k * rx * 0.4
            out += d.line(f"M{d.f(x - 6)} {d.f(-ry * 0.5)} L{d.f(x + 6)} {d.f(ry * 0.4)}", d.shade(colour, 0.5), 2.6)
    if glaze:
        out += d.ellipse(-rx * 0.25, -ry * 0.35, rx * 0.5, ry * 0.16, "#FFFFFF", ' opacity="0.45"')
    p.add(d.group(out, f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})"))


def lemon(p, cx, cy, size, angle=0, colour="#F6D743"):
    out = (d.path(f"M{d.f(-size)} 0 A{d.f(size)} {d.f(size * 0.6)} 0 0 0 {d.f(size)} 0Z", d.shade(colour, 0.1))
           + d.path(f"M{d.f(-size * 0.8)} 0 A{d.f(size * 0.8)} {d.f(size * 0.45)} 0 0 0 {d.f(size * 0.8)} 0Z", "#FFF3A6")
           + d.ellipse(0, -0.5, size, size * 0.22, d.light(colour, 0.2)))
    p.add(d.group(out, f"translate({d.f(cx)} {d.f(cy)}) rotate({angle})"))


def olive(p, x, y, colour="#3A3A2A"):
    p.add(d.ellipse(x, y, 4, 3.2, colour) + d.ellipse(x - 1.2, y - 1.2, 1.4, 0.9, d.light(colour, 0.5)))


def mushroom_slice(p, x, y, s=6, angle=0, colour="#B98A5E"):
    out = (d.path(f"M{d.f(-s)} 0 A{d.f(s)} {d.f(s * 0.75)} 0 0 1 {d.f(s)} 0 L{d.f(s * 0.35)} 0 L{d.f(s * 0.3)} {d.f(s * 0.9)} "
                  f"L{d.f(-s * 0.3)} {d.f(s * 0.9)} L{d.f(-s * 0.35)} 0Z", "#EAD9BF")
           + d.path(f"M{d.f(-s)} 0 A{d.f(s)} {d.f(s * 0.75)} 0 0 1 {d.f(s)} 0 Q0 {d.f(-s * 0.2)} {d.f(-s)} 0Z", colour))
    p.add(d.group(out, f"translate({d.f(x)} {d.f(y)}) rotate({angle})"))


def lettuce(p, cx, cy, rx, ry, colour="#7DB544"):
    for k in range(7):
        a = 2 * math.pi * k / 7
        x, y = cx + math.cos(a) * rx * 0.55, cy + math.sin(a) * ry * 0.5
        p.add(d.path(d.blob(x, y, rx * 0.42, ry * 0.5, p.rnd, 0.3, 11), d.shade(colour, 0.15) if k % 2 else colour))
    p.add(d.path(d.blob(cx, cy, rx * 0.45, ry * 0.45, p.rnd, 0.3, 11), d.light(colour, 0.15)))


def puff(p, cx, cy, r, colour, rnd=None):
    """A lumpy choux puff or fried ball."""
    p.add(d.lump(cx, cy, r, r * 0.85, colour, rnd or p.rnd, 0.14))


def sesame(p, cx, cy, rx, ry, count=14, colour="#FFF4D6"):
    for _ in range(count):
        a, r = p.rnd.uniform(0, 2 * math.pi), math.sqrt(p.rnd.uniform(0, 0.9))
        x, y = cx + math.cos(a) * rx * r, cy + math.sin(a) * ry * r
        p.add(d.ellipse(x, y, 1.4, 0.8, colour, f' transform="rotate({p.rnd.randint(0, 180)} {d.f(x)} {d.f(y)})"'))


def chopsticks(p):
    p.front += d.line("M84 112 L124 60", d.shade("#2B2B2B", 0.1), 4) + d.line("M78 112 L118 58", "#2B2B2B", 4)
    p.front += d.line("M112 66 L122 54", "#B22222", 4.4) + d.line("M106 64 L116 52", "#B22222", 4.4)


def dip(p, cx, cy, rx, colour, bowl="#FFFFFF"):
    """A small dish of sauce beside the food."""
    p.add(d.ellipse(cx, cy + 3, rx, rx * 0.5, d.shade(bowl, 0.2)) + d.ellipse(cx, cy, rx, rx * 0.5, bowl)
          + d.ellipse(cx, cy + 0.5, rx * 0.78, rx * 0.36, colour) + d.ellipse(cx - rx * 0.3, cy - 0.5, rx * 0.22, rx * 0.1, d.light(colour, 0.4)))


def layered_slice(p, layers, top_colour, x=32, y=46, w=64, depth=22, dust=None):
    """A slice of a layered cake or bake: its top, then its layers down the front."""
    height = sum(h for h, _ in layers)
    p.add(svgkit.shadowed(d.rect(x, y + depth, w, height, 3, d.shade(layers[-1][1], 0.2))))
    yy = y + depth
    for h, colour in layers:
        p.add(d.rect(x, yy, w, h, 2, colour) + d.rect(x, yy, w, 1.6, 0.8, d.light(colour, 0.25)))
        yy += h
    p.add(d.rect(x + w - 9, y + depth, 9, height, 2, "#000000", ' opacity="0.08"'))
    p.add(d.rect(x, y, w, depth + 2, 3, top_colour))
    if dust:
        p.add(d.dots(p.rnd, 40, x + w / 2, y + depth / 2, w / 2 - 2, depth / 2 - 2, 1.1, dust))
    p.top = y


def wedge(p, cx, cy, r, depth, top_colour, side_colour, crust=None, spread=50):
    """A wedge cut from a round tart or cake, its point toward the back."""
    half = math.radians(spread / 2)
    tip = (cx, cy - r * 0.55)
    left = (cx - math.sin(half) * r * 1.1, cy + r * 0.35)
    right = (cx + math.sin(half) * r * 1.1, cy + r * 0.35)
    top = (f"M{d.f(tip[0])} {d.f(tip[1])} L{d.f(left[0])} {d.f(left[1])} Q{d.f(cx)} {d.f(left[1] + r * 0.18)} "
           f"{d.f(right[0])} {d.f(right[1])}Z")
    front = (f"M{d.f(left[0])} {d.f(left[1])} Q{d.f(cx)} {d.f(left[1] + r * 0.18)} {d.f(right[0])} {d.f(right[1])} "
             f"L{d.f(right[0])} {d.f(right[1] + depth)} Q{d.f(cx)} {d.f(left[1] + r * 0.18 + depth)} {d.f(left[0])} {d.f(left[1] + depth)}Z")
    side = (f"M{d.f(tip[0])} {d.f(tip[1])} L{d.f(right[0])} {d.f(right[1])} L{d.f(right[0])} {d.f(right[1] + depth)} "
            f"L{d.f(tip[0])} {d.f(tip[1] + depth)}Z")
    p.add(svgkit.shadowed(d.path(side, d.shade(side_colour, 0.2)) + d.path(front, side_colour)))
    if crust:
        p.add(d.path(f"M{d.f(left[0])} {d.f(left[1] + depth * 0.7)} Q{d.f(cx)} {d.f(left[1] + r * 0.18 + depth * 0.7)} "
                     f"{d.f(right[0])} {d.f(right[1] + depth * 0.7)} L{d.f(right[0])} {d.f(right[1] + depth)} "
                     f"Q{d.f(cx)} {d.f(left[1] + r * 0.18 + depth)} {d.f(left[0])} {d.f(left[1] + depth)}Z", crust))
        p.add(d.line(f"M{d.f(left[0])} {d.f(left[1])} Q{d.f(cx)} {d.f(left[1] + r * 0.18)} {d.f(right[0])} {d.f(right[1])}", crust, 4))
    p.add(d.path(top, top_colour))
    p.top = tip[1]


def dusting(p, cx, cy, rx, ry, count=30):
    p.add(d.dots(p.rnd, count, cx, cy, rx, ry, 0.9, ["#FFFFFF", "#FFFDF5"]))


def spring_onion(p, cx, cy, rx, ry, count=10):
    for _ in range(count):
        x, y = cx + p.rnd.uniform(-rx, rx), cy + p.rnd.uniform(-ry, ry)
        p.add(d.ellipse(x, y, 2.6, 1.6, "#6DBE45") + d.ellipse(x, y, 1.3, 0.7, "#D8F0B8"))


# The dishes ------------------------------------------------------------------------------------------

DISHES = {}  # picture name -> drawing


def dish(draw):
    DISHES[draw.__name__] = draw
    return draw


# Italian

@dish
def bruschetta(p):
    p.board(w=116, h=50)
    for x, y, a in ((34, 80, -8), (66, 90, 4), (96, 78, -3)):
        p.add(d.group(d.path(d.blob(0, 4, 19, 12, p.rnd, 0.08), d.shade(CRUST, 0.25))
                      + d.path(d.blob(0, 1, 19, 11, p.rnd, 0.08), BREAD)
                      + d.dots(p.rnd, 11, 0, -1, 13, 7, 3.8, [TOMATO, d.shade(TOMATO, 0.15), d.light(TOMATO, 0.2)])
                      + d.leaf(5, -4, 9, 3.6, -30, BASIL), f"translate({x} {y}) rotate({a})"))
    p.top, p.hot, p.spill = 62, False, TOMATO


def pizza(p, toppings):
    p.plate()
    p.add(d.ellipse(CX, CY - 2, 56, 32, d.shade(CRUST, 0.15)) + d.ellipse(CX, CY - 4, 56, 32, CRUST))
    p.add(d.ellipse(CX, CY - 5, 49, 26, d.shade(SAUCE, 0.1)) + d.ellipse(CX, CY - 5.5, 48, 25, SAUCE))
    toppings(p)
    p.top, p.spill = 52, SAUCE


def margherita_toppings(p):
    for x, y in ((42, 74), (68, 70), (90, 80), (58, 90), (32, 86), (78, 94), (62, 80)):
        p.add(d.path(d.blob(x, y, 9.5, 6, p.rnd, 0.2), "#EFE6D6") + d.path(d.blob(x, y - 1, 9, 5.5, p.rnd, 0.2), MOZZA))
    p.basil(54, 80, 15)
    p.basil(84, 70, 11, 30)


@dish
def pizza_margherita(p):
    pizza(p, margherita_toppings)


def quattro_toppings(p):
    # Ham, mushrooms, artichokes and olives, one quarter each, parted by thin lines of crust.
    for x, y in ((42, 70), (52, 74), (34, 80)):
        p.add(d.path(d.blob(x, y, 8, 5, p.rnd, 0.2), "#F09A9A") + d.ellipse(x - 1, y - 1, 3.5, 1.4, "#F8C8C8"))
    for x, y in ((78, 70), (90, 76), (80, 79)):
        mushroom_slice(p, x, y, 6)
    for x, y in ((40, 94), (30, 88), (52, 96)):
        p.add(d.path(d.blob(x, y, 7, 4.5, p.rnd, 0.25), "#8FAE5A") + d.ellipse(x, y, 3, 1.8, "#C9D98E"))
    for x, y in ((80, 94), (92, 88), (70, 98)):
        p.add(d.ellipse(x, y, 4.5, 3.4, "#2B2B2B") + d.ellipse(x, y, 1.8, 1.2, SAUCE))
    p.add(d.line("M64 60 L64 106 M16 82 L112 82", d.shade(SAUCE, 0.25), 1.5, ' opacity="0.7"'))


@dish
def pizza_quattro_stagioni(p):
    pizza(p, quattro_toppings)


@dish
def tiramisu(p):
    p.plate()
    layered_slice(p, [(8, "#FFF0D2"), (7, "#8A5A32"), (8, "#FFF0D2"), (7, "#8A5A32"), (5, "#F6E1B8")],
                  "#7A4A2C", dust=["#5E3520", "#6E4028", "#4E2A18"])
    p.add(d.leaf(88, 48, 13, 5, -25, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill = False, MELTED, "#F3E2C2", "#8A5A32"


@dish
def spaghetti_bolognese(p):
    p.plate()
    noodles(p, CX, CY - 6, 44, 22)
    p.sauce(CX + 2, CY - 14, 26, 13, "#A8341E")
    p.add(d.dots(p.rnd, 16, CX + 2, CY - 14, 20, 9, 2.6, ["#6E2414", "#8C3B22", "#7A2C18"]))
    p.add(d.dots(p.rnd, 12, CX, CY - 18, 16, 6, 1.6, [CHEESE, "#FFFFFF"]))
    p.basil(CX + 8, CY - 24, 13)
    p.top = 52


@dish
def caprese(p):
    p.plate()
    for i in range(7):
        a = math.pi * (0.05 + 2 * i / 7)
        x, y = CX + math.cos(a) * 31, CY - 4 + math.sin(a) * 17
        if i % 2:
            p.add(d.ellipse(x, y + 2, 15, 9, d.shade(TOMATO, 0.25)) + d.ellipse(x, y, 15, 9, TOMATO)
                  + d.ellipse(x, y, 10, 5.5, "#F08A6A") + d.dots(p.rnd, 5, x, y, 7, 3.5, 1.2, ["#FFE7A0"]))
        else:
            p.add(d.ellipse(x, y + 2, 15, 9, "#E9E2D2") + d.ellipse(x, y, 15, 9, MOZZA)
                  + d.ellipse(x - 4, y - 2.5, 5, 2, "#FFFFFF"))
        p.add(d.leaf(x + 5, y - 6, 11, 4.4, -30 + i * 20, BASIL))
    p.basil(CX, CY - 6, 14)
    p.add(d.dots(p.rnd, 8, CX, CY - 2, 40, 16, 0.9, ["#2B2B2B"]))
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#B7C27A", 62


@dish
def panna_cotta(p):
    p.plate(rx=56, ry=35)
    top, h = 52, 30
    p.add(svgkit.shadowed(d.cylinder(CX, top, 27, 10, h, "#FFF9EE", "#FBEEDC")))
    p.add(d.path(d.blob(CX, top + 1, 25, 9, p.rnd, 0.1), "#C81D3A"))
    p.add(d.path("M38 54 Q36 68 40 76 Q43 68 42 56Z", "#C81D3A") + d.path("M86 54 Q90 66 87 72 Q84 66 84 56Z", "#C81D3A"))
    p.add(d.ball(54, 48, 5, "#B0122E") + d.ball(66, 46, 5.5, "#D62A48") + d.ball(75, 50, 4.5, "#3C2A78"))
    p.add(d.leaf(62, 41, 11, 4, -20, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#FBEEDC", "#C81D3A", 40


@dish
def minestrone(p):
    p.bowl(broth="#D86A3A")
    cy, rx, ry = p.surface
    p.add(d.dots(p.rnd, 10, CX, cy, rx - 8, ry - 4, 3.6, ["#F29A3A", "#E8852A"]))  # carrots
    p.add(d.dots(p.rnd, 9, CX, cy, rx - 8, ry - 4, 3.2, ["#7DB544", "#5E9A2E"]))  # courgette and peas
    p.add(d.dots(p.rnd, 8, CX, cy, rx - 8, ry - 4, 3, ["#F3E6C8", "#7A3B2A"]))  # beans
    for _ in range(7):
        x, y = CX + p.rnd.uniform(-30, 30), cy + p.rnd.uniform(-8, 8)
        p.add(d.rect(x - 3.5, y - 1.7, 7, 3.4, 1.7, PASTA))
    p.basil(CX + 6, cy - 4, 13)
    p.top = 56


@dish
def lasagne(p):
    p.plate()
    layered_slice(p, [(6, SAUCE), (4, PASTA), (6, "#F3E2BF"), (4, PASTA), (6, SAUCE), (4, PASTA)], "#E9A640",
                  x=30, y=44, w=68, depth=24)
    p.add(d.dots(p.rnd, 16, 64, 56, 30, 9, 3.2, ["#C9701E", "#F4C46A", "#B2541A"]))
    p.sauce(48, 50, 10, 5, SAUCE)
    p.basil(80, 50, 12)


@dish
def gelato(p):
    p.glass()
    p.add(d.ball(46, 46, 17, "#A9CF6E") + d.ball(82, 46, 17, "#F59AB0") + d.ball(64, 30, 17, "#FFF2D6"))
    p.add(d.dots(p.rnd, 7, 46, 44, 10, 9, 1.3, ["#6B8E23"]) + d.dots(p.rnd, 7, 82, 44, 10, 9, 1.3, ["#D9405E"]))
    p.add(d.rect(88, 16, 6, 28, 3, "#D9A05B", ' transform="rotate(25 91 30)"'))
    p.add(d.ball(64, 14, 5, "#D7263D"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#F7C9D2", "#A9CF6E", 12
    p.puddle = (CX, 50, 34, 10)


@dish
def arancini(p):
    p.plate()
    p.sauce(CX, CY - 2, 40, 17, SAUCE)
    for x, y, r in ((42, 74, 17), (84, 74, 17), (63, 88, 18)):
        puff(p, x, y, r, "#E09A3A")
        p.add(d.dots(p.rnd, 12, x, y - 2, r * 0.7, r * 0.55, 1.2, ["#B86E22", "#F4C46A"]))
    p.add(d.path(d.blob(63, 84, 9, 6, p.rnd, 0.2), CHEESE))
    p.basil(64, 64, 12)
    p.top = 54


@dish
def risotto_funghi(p):
    p.plate()
    rice(p, CX, CY - 6, 42, 20, "#F5E6C4")
    for x, y, a in ((46, 74, -20), (70, 70, 10), (84, 80, -5), (56, 86, 15), (76, 90, -25), (40, 86, 5)):
        mushroom_slice(p, x, y, 7.5, a, "#9A6A3E")
    p.add(d.dots(p.rnd, 12, CX, CY - 8, 30, 12, 1.5, ["#3F7D20", "#5E9A2E"]))
    for x, y in ((58, 72), (72, 82)):
        p.add(d.path(f"M{x} {y} l8 -3 l2 3 l-8 3Z", CHEESE))
    p.top = 58


@dish
def cannoli(p):
    p.plate()
    for (x1, y1, x2, y2) in ((28, 80, 84, 64), (36, 98, 96, 84)):
        tube(p, x1, y1, x2, y2, 10, "#D8973E")
        for k in range(5):
            t = 0.15 + k * 0.17
            p.add(d.ellipse(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t - 4, 3, 1.6, "#B8752E"))
        for x, y in ((x1, y1), (x2, y2)):
            p.add(d.ellipse(x, y, 6, 10, "#FFF7E8") + d.ellipse(x - 1, y - 2, 3, 4, "#FFFFFF"))
            p.add(d.circle(x + 1, y + 3, 1.6, CHOC) + d.circle(x - 2, y - 3, 1.4, CHOC) + d.circle(x + 2, y - 5, 1.3, "#7DB544"))
    dusting(p, CX, 80, 36, 16, 40)
    p.hot, p.spoil, p.main, p.spill, p.top = False, MESSY, "#FFF7E8", "#FFF7E8", 56


@dish
def focaccia(p):
    p.board(w=118, h=54)
    x, y, w, h = 26, 60, 76, 26
    p.add(d.rect(x, y + 6, w, h, 10, d.shade(CRUST, 0.25)) + d.rect(x, y, w, h, 10, "#E8B062"))
    for i in range(12):
        px, py = x + 8 + (i % 6) * 12, y + 7 + (i // 6) * 11
        p.add(d.ellipse(px, py, 2.6, 1.6, "#C98A3A"))
    for px, py in ((38, 66), (64, 72), (86, 64)):
        olive(p, px, py, "#4A3A2A")
    for px, py, a in ((50, 64, 20), (76, 78, -15)):
        p.add(d.group("".join(d.leaf(k * 3.5 - 7, 0, 6, 1.6, 70, "#4F7A3A", False) for k in range(5)), f"translate({px} {py}) rotate({a})"))
    p.add(d.dots(p.rnd, 14, 64, 72, 34, 10, 0.9, ["#FFFFFF"]))
    p.top = 60


@dish
def fettuccine_alfredo(p):
    p.plate()
    noodles(p, CX, CY - 6, 44, 22, "#F7DE9A", 18, 4.2)
    p.sauce(CX - 4, CY - 12, 18, 8, "#FFF6DC")
    p.add(d.dots(p.rnd, 16, CX, CY - 10, 30, 12, 1.4, ["#3F7D20", "#5E9A2E"]))
    p.add(d.dots(p.rnd, 10, CX, CY - 10, 30, 12, 0.8, ["#3B3B3B"]))
    p.top = 56


@dish
def ravioli(p):
    p.plate()
    p.sauce(CX, CY - 2, 40, 16, "#F2C45A")
    for x, y, a in ((44, 74, -10), (72, 70, 8), (88, 84, -6), (56, 90, 12), (34, 88, 4)):
        body = (d.rect(-11, -8, 22, 18, 4, "#E8C26C") + d.rect(-11, -10, 22, 18, 4, "#F6DC96")
                + d.path(d.blob(0, -1, 6.5, 5, p.rnd, 0.1), "#FBE9B8"))
        body += "".join(d.circle(-10 + k * 4, -10, 1.2, "#E3B55A") + d.circle(-10 + k * 4, 8, 1.2, "#E3B55A") for k in range(6))
        p.add(d.group(body, f"translate({x} {y}) rotate({a})"))
    for x, y, a in ((62, 80, 20), (80, 74, -30)):
        p.add(d.leaf(x, y, 13, 5, a, "#6E8F5A"))
    p.top = 58


@dish
def affogato(p):
    # A low glass tumbler: the scoop, the espresso poured over it.
    glass = "#E6F1F5"
    p.back += svgkit.shadowed(d.ellipse(CX, 100, 34, 11, d.shade(glass, 0.15)))
    p.back += d.path("M28 56 L34 98 Q64 110 94 98 L100 56Z", glass, ' opacity="0.95"')
    p.add(d.path("M31 72 L34 96 Q64 107 94 96 L97 72 Q64 82 31 72Z", "#5B2F17"))
    p.add(d.ellipse(CX, 72, 33, 9, "#7A4424") + d.ellipse(CX - 10, 70, 12, 3, "#A0623A"))
    p.add(d.ball(CX, 58, 21, "#FFF4DC"))
    p.add(d.path("M50 48 Q60 40 74 46 Q76 58 66 64 Q56 62 50 48Z", "#6B3A1E", ' opacity="0.92"'))
    p.add(d.path("M74 46 Q80 56 76 70 L71 70 Q74 58 68 52Z", "#6B3A1E", ' opacity="0.9"'))
    p.add(d.rect(84, 28, 5, 40, 2.5, "#C9CED2", ' transform="rotate(20 86 48)"'))
    p.front += d.ellipse(CX, 56, 36, 10, "none", f' stroke="{d.shade(glass, 0.1)}" stroke-width="2"')
    p.front += d.line("M34 62 L39 94", "#FFFFFF", 3.2, ' opacity="0.8"')
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#C9A27A", "#6B3A1E", 34
    p.puddle = (CX, 72, 32, 9)


@dish
def calamari_fritti(p):
    p.plate()
    for k in range(9):
        x, y = CX - 30 + (k % 4) * 17 + p.rnd.uniform(-3, 3), CY - 16 + (k // 4) * 12 + p.rnd.uniform(-3, 3)
        p.add(d.ellipse(x, y + 2, 10, 7, d.shade("#E0A04A", 0.3)) + d.ellipse(x, y, 10, 7, "#E9B462")
              + d.ellipse(x, y, 4.5, 3, "#FBF3E6") + d.ellipse(x - 3, y - 3.5, 3, 1.4, "#F8D79A"))
    lemon(p, 96, 88, 13, -15)
    dip(p, 36, 96, 12, "#FFF3C6")
    p.add(d.dots(p.rnd, 8, CX, CY - 10, 30, 12, 1.3, ["#3F7D20"]))
    p.top = 58


@dish
def penne_arrabbiata(p):
    p.plate()
    p.sauce(CX, CY - 6, 40, 18, "#C8321E")
    for k in range(14):
        x, y = CX + p.rnd.uniform(-32, 32), CY - 6 + p.rnd.uniform(-12, 12)
        tube(p, x - 7, y + 3, x + 7, y - 3 + p.rnd.uniform(-3, 3), 3.6, "#EFC46A", "#D99A3A")
    p.sauce(CX + 4, CY - 12, 16, 7, "#D63C22")
    for x, y, a in ((48, 70, -30), (80, 78, 20)):
        p.add(d.group(d.path("M-7 0 Q0 -4 8 -1 Q2 3 -7 0Z", "#D7263D") + d.line("M8 -1 l3 -2", "#3F7D20", 1.5),
                      f"translate({x} {y}) rotate({a})"))
    p.add(d.dots(p.rnd, 12, CX, CY - 10, 30, 12, 1.4, ["#3F7D20"]))
    p.top = 56


@dish
def gnocchi_pesto(p):
    p.plate()
    p.sauce(CX, CY - 4, 40, 17, "#5E9A2E")
    for k in range(14):
        x, y = CX + p.rnd.uniform(-30, 30), CY - 6 + p.rnd.uniform(-11, 11)
        p.add(d.lump(x, y, 6.5, 5, "#F1DDA6") + d.line(f"M{d.f(x - 3)} {d.f(y - 2)} l6 0 M{d.f(x - 3)} {d.f(y)} l6 0", "#CDB679", 0.9))
        p.add(d.ellipse(x + 2, y - 3, 3, 1.5, "#5E9A2E", ' opacity="0.7"'))
    p.add(d.dots(p.rnd, 10, CX, CY - 8, 28, 11, 1.6, ["#F4E3B5"]))
    p.basil(CX + 2, CY - 18, 14)
    p.top = 58


@dish
def torta_della_nonna(p):
    p.plate()
    wedge(p, CX, CY - 8, 44, 16, "#F6D77A", "#F3CC62", crust="#D9963E")
    p.add(d.dots(p.rnd, 14, CX, CY - 12, 14, 8, 1.8, ["#F6EBCB", "#E8D6A6"]))
    dusting(p, CX, CY - 12, 16, 9)
    p.add(d.leaf(96, 98, 12, 4.5, 20, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill = False, MELTED, "#F3CC62", "#F6D77A"


@dish
def antipasto_misto(p):
    p.board(w=118, h=56)
    for x, y in ((32, 72), (46, 66), (40, 82)):
        p.add(d.ellipse(x, y + 1.5, 10, 7, d.shade("#B8323A", 0.25)) + d.ellipse(x, y, 10, 7, "#C83E44")
              + d.dots(p.rnd, 6, x, y, 7, 4.5, 1.1, ["#F2C6C0"]))
    for x, y in ((72, 70), (84, 84)):
        p.add(d.path(d.blob(x, y, 12, 6, p.rnd, 0.3), "#EE9C98") + d.path(d.blob(x - 1, y - 1, 9, 4, p.rnd, 0.3), "#F7C2BC"))
    for x, y in ((98, 68), (104, 80), (92, 76)):
        p.add(d.block(x - 5, y - 5, 10, 6, 4, "#FFE49A", "#F2C855", 1.5))
    for x, y in ((56, 90), (62, 84), (50, 94)):
        olive(p, x, y, "#5C6B2A" if x != 62 else "#3A2E2A")
    p.add(d.leaf(64, 60, 12, 4.5, -10, BASIL))
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#C83E44", 58


@dish
def osso_buco(p):
    p.plate()
    rice(p, CX - 6, CY - 2, 40, 18, "#F4C84A")
    p.add(d.path(d.blob(CX + 10, CY - 10, 26, 17, p.rnd, 0.12), "#7A2E1A"))
    p.add(d.path(d.blob(CX + 10, CY - 12, 24, 15, p.rnd, 0.12), "#9A3E22"))
    p.add(d.ellipse(CX + 10, CY - 13, 9, 6, "#F1E3C8") + d.ellipse(CX + 10, CY - 13, 5, 3.4, "#B5623A"))
    p.sauce(CX + 14, CY - 2, 16, 5, "#B8442A")
    p.add(d.dots(p.rnd, 14, CX + 8, CY - 18, 16, 6, 1.4, ["#3F7D20", "#F6D743"]))
    p.top = 58


@dish
def funghi_ripieni(p):
    p.plate()
    for x, y in ((40, 72), (66, 68), (90, 74), (48, 92), (78, 92)):
        p.add(d.ellipse(x, y + 3, 14, 9, "#7A5236") + d.ellipse(x, y, 14, 9, "#C8A27A") + d.ellipse(x, y - 1, 10, 6, "#8C6A3E")
              + d.dots(p.rnd, 10, x, y - 1, 8, 4.5, 1.4, ["#D9A34A", "#B8862E", "#5E9A2E"]))
    p.add(d.dots(p.rnd, 8, CX, CY - 6, 36, 14, 1.3, ["#3F7D20"]))
    p.top = 56


@dish
def sfogliatelle(p):
    p.plate()
    for x, y, s in ((44, 80, 1.0), (84, 80, 1.0), (64, 66, 0.9)):
        ridges = "".join(d.line(f"M0 10 L{d.f(math.cos(math.radians(a)) * 20)} {d.f(-math.sin(math.radians(a)) * 16 + 6)}",
                                "#B8752E", 1.3) for a in range(30, 151, 15))
        shell = (d.path("M-20 8 Q-22 -12 0 -14 Q22 -12 20 8 Q0 16 -20 8Z", "#B8752E")
                 + d.path("M-18 6 Q-20 -10 0 -12 Q20 -10 18 6 Q0 13 -18 6Z", "#E2A655") + ridges)
        p.add(d.group(shell, f"translate({x} {y}) scale({s})"))
    dusting(p, CX, CY - 10, 36, 14, 50)
    p.hot, p.spoil, p.spill, p.top = False, BURNT, "#E2A655", 52


# Asian

@dish
def miso_soup(p):
    p.bowl(rx=46, ry=21, cy=70, depth=32, broth="#D9A56A")
    cy, rx, ry = p.surface
    p.add(d.path(d.blob(CX + 4, cy + 2, rx * 0.6, ry * 0.5, p.rnd, 0.3), "#C98F52", ' opacity="0.7"'))
    for x, y in ((46, cy - 2), (66, cy + 5), (76, cy - 4), (56, cy + 6)):
        p.add(d.block(x - 5, y - 4, 10, 6, 4, "#FFFFFF", "#EFE9DC", 1.5))
    for x, y in ((40, cy + 4), (84, cy + 2), (62, cy - 6)):
        p.add(d.path(d.blob(x, y, 6, 2.5, p.rnd, 0.4), "#2F4A2A"))
    spring_onion(p, CX, cy, rx * 0.6, ry * 0.5, 9)
    chopsticks(p)
    p.top = 50


@dish
def maki_rolls(p):
    p.slate(w=116, h=44, cy=88, colour="#D8C078")
    for k, (x, y) in enumerate(((30, 78), (52, 78), (74, 78), (40, 96), (62, 96), (84, 96))):
        p.add(d.cylinder(x, y - 6, 10.5, 6.5, 9, "#FFFFFF", "#22302A"))
        p.add(d.ellipse(x, y - 6, 10.5, 6.5, "#22302A") + d.ellipse(x, y - 6, 8.5, 5, RICE))
        p.add(d.ellipse(x - 1.5, y - 6.5, 3.6, 2.4, SALMON) + d.ellipse(x + 2.5, y - 5.5, 2, 1.6, "#7DB544"))
    p.add(d.path(d.blob(104, 78, 8, 6, p.rnd, 0.2), "#F2B8B0") + d.path(d.blob(103, 77, 6, 4, p.rnd, 0.2), "#F7CFC8"))
    p.add(d.lump(104, 96, 6, 4, "#8BC34A"))
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#5B3A20", 60


@dish
def mango_sticky_rice(p):
    p.plate()
    rice(p, CX - 14, CY - 6, 26, 16)
    p.add(d.path(d.blob(CX - 14, CY - 12, 16, 6, p.rnd, 0.2), "#FFF6E2"))
    for k in range(5):
        x = CX + 8 + k * 7
        p.add(d.group(d.path("M-5 14 Q-7 -4 0 -16 Q7 -4 5 14Z", "#F4A21C") + d.path("M-3 12 Q-4 -2 0 -12 Q2 -2 1 12Z", "#FFC94A"),
                      f"translate({x} {CY - 6}) rotate({-30 + k * 15})"))
    sesame(p, CX - 14, CY - 12, 14, 6, 10, "#2B2B2B")
    p.add(d.leaf(CX - 24, CY - 22, 12, 4.5, -30, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MESSY, "#F4A21C", "#F4A21C", 56


@dish
def spring_rolls(p):
    p.plate()
    for (x1, y1, x2, y2) in ((28, 80, 78, 64), (32, 96, 88, 80), (56, 104, 100, 92)):
        tube(p, x1, y1, x2, y2, 8.5, "#E0A24A")
        p.add(d.dots(p.rnd, 6, (x1 + x2) / 2, (y1 + y2) / 2, 18, 3, 1.1, ["#F4C878", "#C98A3A"]))
    dip(p, 96, 66, 13, "#E4572E", "#F7F3E8")
    p.add(d.leaf(30, 64, 12, 4.5, 20, "#4E9A2A"))
    p.top = 56


@dish
def fried_rice(p):
    p.bowl(rx=50, ry=22, cy=72, depth=28)
    rice(p, CX, 70, 42, 18, "#F4DC9A")
    p.add(d.dots(p.rnd, 10, CX, 68, 32, 12, 2.6, ["#7DB544", "#5E9A2E"]))
    p.add(d.dots(p.rnd, 10, CX, 68, 32, 12, 2.4, ["#F29A3A"]))
    p.add(d.dots(p.rnd, 8, CX, 66, 30, 11, 3, [EGG, "#FFE08A"]))
    spring_onion(p, CX, 64, 24, 8, 6)
    chopsticks(p)
    p.top = 50


@dish
def mochi(p):
    p.plate()
    for x, y, c in ((44, 76, "#F7B6C8"), (84, 76, "#BFE3A0"), (64, 92, "#FFF6EC")):
        p.add(d.lump(x, y, 16, 12, c))
        dusting(p, x, y - 3, 9, 5, 10)
    p.add(d.leaf(64, 64, 12, 4.5, 10, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#F7D4DC", "#F7B6C8", 58


@dish
def gyoza(p):
    p.plate()
    for k in range(4):
        x, y = 34 + k * 19, CY + 2 + (k % 2) * 6
        dumpling(p, x, y, 28, 20, "#F1DFB8", "#B8702A", -10 + k * 6)
    dip(p, 100, 102, 12, "#5B3A20", "#F7F3E8")
    spring_onion(p, CX, CY - 22, 28, 4, 6)
    p.top = 54


@dish
def ramen(p):
    p.bowl(rx=54, ry=24, cy=68, depth=32, out="#2B2B2B", inner="#B22222", broth="#E6B26E")
    cy, rx, ry = p.surface
    noodles(p, CX - 6, cy + 4, 24, 9, "#F7DE8A", 10, 2.4)
    half_egg(p, 76, cy - 2, 9, -10)
    half_egg(p, 88, cy + 6, 8, 15)
    for x, y in ((44, cy - 4), (56, cy - 8)):
        p.add(d.ellipse(x, y, 10, 6, "#C98A6A") + d.ellipse(x, y, 7, 4, "#E8B89A") + d.ellipse(x, y, 10, 6, "none", ' stroke="#8C4A2A" stroke-width="1.5"'))
    p.add(d.rect(92, cy - 20, 12, 20, 2, "#22302A", ' transform="rotate(12 98 58)"'))
    spring_onion(p, CX, cy + 2, 30, 6, 10)
    chopsticks(p)
    p.top = 44


@dish
def matcha_ice_cream(p):
    p.bowl(rx=40, ry=17, cy=72, depth=24, out="#F7F3E8", inner="#F7F3E8")
    p.add(d.ball(52, 58, 16, "#8DBF5A") + d.ball(76, 60, 15, "#7FB24C"))
    sesame(p, 52, 54, 8, 8, 6, "#2B2B2B")
    p.add(d.rect(82, 34, 6, 24, 3, "#E2B070", ' transform="rotate(20 85 46)"'))
    p.add(d.leaf(64, 46, 11, 4, -15, "#3F7D20"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#9CC96A", "#8DBF5A", 40
    p.puddle = (CX, 72, 34, 12)


@dish
def edamame(p):
    p.bowl(rx=46, ry=21, cy=72, depth=26, out="#2E8B57", inner="#F7F3E8")
    for k in range(13):
        x, y, a = CX + p.rnd.uniform(-30, 30), 70 + p.rnd.uniform(-9, 7), p.rnd.uniform(-50, 50)
        pod = (d.path("M-10 0 Q-10 -5 -4 -5 Q0 -3 4 -5 Q10 -5 10 0 Q10 5 4 5 Q0 3 -4 5 Q-10 5 -10 0Z", "#6DAF3A")
               + d.ellipse(-4.5, -1, 3, 2.2, "#8ACB52") + d.ellipse(4.5, -1, 3, 2.2, "#8ACB52"))
        p.add(d.group(pod, f"translate({d.f(x)} {d.f(y)}) rotate({d.f(a)})"))
    p.add(d.dots(p.rnd, 14, CX, 66, 30, 10, 0.9, ["#FFFFFF"]))
    p.hot, p.spoil, p.spill, p.top = True, MESSY, "#6DAF3A", 52


@dish
def pad_thai(p):
    p.plate()
    noodles(p, CX, CY - 6, 44, 22, "#E8B06A", 20, 3.4)
    shrimp(p, 46, 72, 9, -20)
    shrimp(p, 78, 74, 9, 30)
    p.add(d.dots(p.rnd, 12, CX, CY - 14, 24, 8, 2, ["#C98A4A", "#E8C08A"]))
    for k in range(6):
        x, y = CX - 20 + k * 8, CY + 4 + p.rnd.uniform(-3, 3)
        p.add(d.line(f"M{x} {d.f(y)} q3 -6 6 -4", "#F4F1DF", 2))
    lemon(p, 98, 84, 11, 20, "#8BC34A")
    spring_onion(p, CX, CY - 10, 28, 10, 8)
    p.top = 54


@dish
def sesame_balls(p):
    p.plate()
    for x, y in ((44, 76), (84, 76), (52, 94), (78, 94)):
        puff(p, x, y, 15, "#E0A04A")
        sesame(p, x, y - 2, 11, 9, 16)
    p.add(d.leaf(64, 66, 12, 4.5, 20, "#4E9A2A"))
    p.top = 56


@dish
def chicken_satay(p):
    p.slate(w=116, h=46, cy=86, colour="#F7F3E8")
    for k in range(3):
        y = 72 + k * 12
        p.add(d.line(f"M14 {y + 6} L104 {y - 4}", "#D8C078", 2.5))
        for j in range(4):
            x = 28 + j * 18
            meat(p, x, y + 4 - j * 2.2, 8, 5.5, "#C8843A", grill=False)
            p.add(d.line(f"M{x - 4} {y + 1 - j * 2.2} l6 5", "#7A3A1A", 1.8))
    dip(p, 104, 96, 12, "#C8843A", "#B22222")
    p.add(d.dots(p.rnd, 8, 60, 82, 30, 12, 1.3, ["#3F7D20"]))
    p.top = 58


@dish
def teriyaki_salmon(p):
    p.plate()
    rice(p, CX - 24, CY - 4, 18, 12)
    meat(p, CX + 10, CY - 8, 26, 13, "#D9683A", glaze=True)
    for k in range(4):
        p.add(d.line(f"M{CX - 8 + k * 10} {CY - 18} q4 10 0 18", "#F4A580", 2, ' opacity="0.8"'))
    p.add(d.path(d.blob(CX + 10, CY - 12, 18, 6, p.rnd, 0.2), "#7A2E14", ' opacity="0.5"'))
    sesame(p, CX + 10, CY - 12, 16, 6, 10)
    for x, y in ((88, 96), (100, 88)):
        p.add(d.rect(x - 1.5, y, 3, 7, 1.5, "#5E9A2E") + d.lump(x, y, 7, 5.5, "#3F8A2A"))
    spring_onion(p, CX + 10, CY - 16, 10, 3, 4)
    p.top = 56


@dish
def dorayaki(p):
    p.plate()
    for x, y in ((48, 84), (78, 76)):
        p.add(d.ellipse(x, y + 5, 22, 12, "#B8702E") + d.ellipse(x, y + 2, 22, 12, "#4A1E1A")
              + d.ellipse(x, y - 3, 22, 12, "#C07A38") + d.ellipse(x, y - 4, 18, 9, "#9A5424")
              + d.ellipse(x - 6, y - 7, 6, 2.5, "#D89A58"))
    p.add(d.leaf(96, 96, 12, 4.5, 20, "#4E9A2A"))
    p.top = 56


@dish
def tom_yum(p):
    p.bowl(rx=52, ry=23, cy=70, depth=30, broth="#E8642A")
    cy, rx, ry = p.surface
    shrimp(p, 48, cy, 9, 10)
    shrimp(p, 78, cy + 2, 9, -20)
    for x, y in ((60, cy - 6), (66, cy + 8)):
        mushroom_slice(p, x, y, 6, 0, "#E8DCC8")
    for x, y, a in ((38, cy + 4, 30), (88, cy - 6, -20)):
        p.add(d.leaf(x, y, 12, 4.5, a, "#3F7D20"))
    p.add(d.dots(p.rnd, 8, CX, cy, rx - 10, ry - 5, 1.8, ["#D7263D", "#FFDF6A"]))
    p.top = 50


@dish
def sweet_sour_pork(p):
    p.plate()
    p.sauce(CX, CY - 6, 40, 18, "#E8552E")
    for k in range(8):
        x, y = CX + p.rnd.uniform(-28, 28), CY - 8 + p.rnd.uniform(-10, 10)
        p.add(d.lump(x, y, 8, 6.5, "#D9772E", p.rnd, 0.2) + d.ellipse(x - 2, y - 3, 3, 1.2, "#FFFFFF", ' opacity="0.6"'))
    for k in range(4):
        x, y = CX + p.rnd.uniform(-28, 28), CY - 8 + p.rnd.uniform(-10, 10)
        p.add(d.block(x - 4, y - 4, 8, 5, 3, "#FFE46A", "#F2C83A", 1.2))
    for c in ("#5E9A2E", "#D7263D", "#5E9A2E"):
        x, y = CX + p.rnd.uniform(-26, 26), CY - 8 + p.rnd.uniform(-10, 10)
        p.add(d.path(f"M{d.f(x - 6)} {d.f(y)} q6 -5 12 0 q-6 3 -12 0Z", c))
    p.top = 56


@dish
def green_curry(p):
    p.bowl(rx=52, ry=23, cy=70, depth=30, out="#F7F3E8", inner="#F7F3E8", broth="#9CBB48")
    cy, rx, ry = p.surface
    p.add(d.path(d.blob(CX + 6, cy, 18, 6, p.rnd, 0.3), "#FFF6DC", ' opacity="0.6"'))
    for k in range(6):
        x, y = CX + p.rnd.uniform(-30, 30), cy + p.rnd.uniform(-7, 7)
        p.add(d.lump(x, y, 6, 4.5, "#F4E6C8", p.rnd, 0.2))
    for x, y, a in ((46, cy - 4, 20), (80, cy + 2, -30), (62, cy + 6, 60)):
        p.add(d.leaf(x, y, 12, 4.5, a, "#2E6B1A"))
    p.add(d.dots(p.rnd, 6, CX, cy, rx - 10, ry - 5, 1.8, ["#D7263D"]))
    rice(p, 100, 100, 14, 8)
    p.top = 50


@dish
def bao_buns(p):
    p.steamer()
    cy, rx, ry = p.surface
    for x, y, a in ((42, cy + 3, -12), (84, cy + 3, 12), (63, cy - 4, 0)):
        bun = (d.path("M-20 6 Q-22 -14 0 -15 Q22 -14 20 6 Z", "#E9E2D4") + d.path("M-19 5 Q-20 -12 0 -13 Q20 -12 19 5 Z", "#FFFDF7")
               + d.path(d.blob(0, 3, 17, 4.5, p.rnd, 0.2), "#9A3E1E") + d.line("M-15 1 Q0 -2 15 1", "#7DB544", 3)
               + d.path("M-20 6 Q0 16 20 6 Q0 10 -20 6Z", "#FFFFFF") + d.ellipse(-7, -8, 7, 2.2, "#FFFFFF"))
        p.add(d.group(bun, f"translate({x} {y}) rotate({a})"))
    p.add(d.dots(p.rnd, 6, CX, cy + 8, 30, 3, 1.2, ["#3F7D20", "#2B2B2B"]))
    p.top = 42


@dish
def bibimbap(p):
    p.bowl(rx=52, ry=23, cy=70, depth=30, out="#3A3A3A", inner="#2B2B2B", broth=RICE)
    cy, rx, ry = p.surface
    parts = [("#F29A3A", -0.3), ("#3F8A2A", 0.6), ("#F4F1DF", 1.5), ("#8C3B22", 2.4), ("#D7263D", 3.3), ("#C8A27A", 4.2)]
    for colour, a in parts:
        x, y = CX + math.cos(a) * 28, cy + math.sin(a) * 11
        p.add(d.path(d.blob(x, y, 11, 6, p.rnd, 0.25), colour))
        if colour in ("#F29A3A", "#F4F1DF"):
            for k in range(5):
                p.add(d.line(f"M{d.f(x - 8 + k * 4)} {d.f(y - 3)} l2 6", d.light(colour, 0.3), 1.2))
    fried_egg(p, CX, cy - 1, 10)
    sesame(p, CX, cy, rx - 10, ry - 4, 12)
    p.top, p.spoil = 48, BURNT


@dish
def taiyaki(p):
    p.plate()
    for x, y, a in ((48, 78, -8), (80, 90, 6)):
        fish = (d.path("M-24 0 Q-10 -14 12 -8 L24 -14 L20 0 L24 14 L12 8 Q-10 14 -24 0Z", "#A8621E")
                + d.path("M-22 -1 Q-10 -12 12 -7 L20 -11 L17 -1 Q-6 6 -22 -1Z", "#D8923E")
                + d.circle(-14, -3, 2.2, "#6A3410")
                + "".join(d.path(f"M{k} -4 q3 3 0 6", "none", ' stroke="#A8621E" stroke-width="1.2"') for k in (-6, 0, 6)))
        p.add(d.group(fish, f"translate({x} {y}) rotate({a})"))
    p.top = 58


@dish
def tempura(p):
    p.plate()
    p.add(d.path("M24 64 L96 58 L104 98 L30 104Z", "#FFFFFF", ' opacity="0.9"'))
    for k, (x, y, a) in enumerate(((44, 80, -25), (64, 84, -15), (84, 82, -5))):
        batter = (d.path(d.blob(0, 0, 22, 8, p.rnd, 0.25, 12), "#E8B456") + d.path(d.blob(0, -1, 19, 6, p.rnd, 0.3, 12), "#F4D28A")
                  + d.path("M20 -2 L30 -8 L28 2Z", "#E2532E"))
        p.add(d.group(batter, f"translate({x} {y}) rotate({a})"))
    dip(p, 100, 104, 11, "#5B3A20", "#2B2B2B")
    p.add(d.path(d.blob(30, 100, 7, 4, p.rnd, 0.3), "#F4F1DF"))
    p.top = 56


@dish
def peking_duck(p):
    p.plate()
    for k in range(5):
        x, y = 36 + k * 12, 78 + k * 2
        p.add(d.group(d.path("M-10 -6 Q0 -10 10 -6 L8 8 Q0 10 -8 8Z", "#F4D6C4") + d.path("M-10 -6 Q0 -10 10 -6 L9 -2 Q0 -6 -9 -2Z", "#A8401E")
                      + d.ellipse(-3, -6, 4, 1.2, "#E07A4A"), f"translate({x} {y}) rotate({-20 + k * 6})"))
    for k in range(3):
        p.add(d.ellipse(92, 70 + k * 3, 18, 6, d.shade("#F7ECD2", 0.1 * (3 - k))))
    for k in range(4):
        x = 36 + k * 6
        p.add(d.rect(x, 92, 4, 14, 1.5, "#8BC34A", f' transform="rotate(60 {x} 99)"'))
    dip(p, 96, 96, 11, "#5B2A1A", "#F7F3E8")
    p.top = 56


@dish
def egg_tarts(p):
    p.plate()
    for x, y in ((44, 78), (84, 78), (64, 94)):
        p.add(d.cylinder(x, y - 4, 16, 9, 7, "#F4C84A", "#D9963E"))
        p.add(d.ellipse(x, y - 4, 16, 9, "none", ' stroke="#E8B060" stroke-width="2.4"'))
        p.add(d.ellipse(x, y - 4, 12.5, 6.5, "#FFD34A") + d.dots(p.rnd, 3, x, y - 4, 8, 4, 2, ["#C9862E"]))
        p.add(d.ellipse(x - 4, y - 6, 4, 1.5, "#FFF0A6"))
    p.top = 58


@dish
def sushi_platter(p):
    p.slate(w=118, h=48, cy=88, colour="#D8C078")
    for k, (x, y, fish) in enumerate(((30, 80, SALMON), (54, 78, "#D6334A"), (78, 80, "#F28B62"), (42, 98, "#F4F1DF"), (68, 98, SALMON))):
        p.add(d.block(x - 11, y - 5, 22, 6, 6, RICE, "#ECE6D6", 3))
        p.add(d.path(d.blob(x, y - 5, 13, 6, p.rnd, 0.1), fish))
        for j in range(3):
            p.add(d.line(f"M{x - 8 + j * 6} {y - 9} l3 7", d.light(fish, 0.4), 1.1))
        if fish == "#F4F1DF":
            p.add(d.rect(x - 2, y - 9, 4, 10, 1, "#22302A"))
    p.add(d.lump(100, 78, 6, 4, "#8BC34A"))
    p.add(d.path(d.blob(98, 96, 8, 6, p.rnd, 0.2), "#F2B8B0") + d.path(d.blob(97, 95, 6, 4, p.rnd, 0.2), "#F7CFC8"))
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#5B3A20", 60


# French

@dish
def onion_soup(p):
    p.bowl(rx=48, ry=21, cy=70, depth=34, out="#7B4A2A", inner="#5B2F1A", broth="#A8621E")
    cy, rx, ry = p.surface
    p.add(d.path(d.blob(CX, cy - 4, rx + 2, ry + 4, p.rnd, 0.1), "#E8A840"))
    p.add(d.path(d.blob(CX, cy - 6, rx - 4, ry, p.rnd, 0.12), "#F6C95A"))
    p.add(d.dots(p.rnd, 12, CX, cy - 6, rx - 8, ry - 3, 3, ["#C9792A", "#B8652A", "#D98B34"]))
    p.add(d.path(f"M{CX - 36} {cy} q-4 10 2 16 q4 -6 2 -14Z", "#F6C95A") + d.path(f"M{CX + 30} {cy + 2} q6 10 0 16 q-3 -8 -2 -14Z", "#F6C95A"))
    p.add(d.dots(p.rnd, 8, CX, cy - 8, 20, 5, 1.3, ["#3F7D20"]))
    p.top, p.spoil = 44, BURNT


@dish
def coq_au_vin(p):
    p.plate()
    p.sauce(CX, CY - 4, 42, 18, "#6E1E22")
    meat(p, CX - 10, CY - 10, 20, 13, "#A8582E", glaze=True)
    meat(p, CX + 16, CY - 4, 16, 11, "#9A4A26", glaze=True)
    for x, y in ((40, 92), (90, 80), (70, 98)):
        mushroom_slice(p, x, y, 6.5, 0, "#8C6A4A")
    p.add(d.dots(p.rnd, 8, CX, CY - 2, 34, 14, 2.2, ["#E08A8A", "#7A2E22"]))
    p.add(d.dots(p.rnd, 12, CX, CY - 12, 28, 10, 1.4, ["#3F7D20"]))
    p.top = 56


@dish
def creme_brulee(p):
    p.plate(rx=58, ry=36)
    p.ramekin(rx=36, ry=15, top=64, height=24, fill="#D99436")
    cy, rx, ry = p.surface
    p.add(d.ellipse(CX, cy, rx - 4, ry - 3, "#E8A848") + d.ellipse(CX - 8, cy - 3, 10, 2.5, "#F6CA78"))
    p.add(d.line(f"M{CX - 14} {cy - 2} l8 3 l6 -4 l8 5", "#B8742A", 1.2))
    p.add(d.ball(CX + 14, cy - 4, 4.5, "#D62A48") + d.ball(CX + 22, cy - 1, 4, "#3C2A78") + d.leaf(CX + 18, cy - 9, 9, 3.5, -20, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, BURNT, "#E8A848", "#E8A848", 50


@dish
def quiche_lorraine(p):
    p.plate()
    wedge(p, CX - 6, CY - 8, 44, 18, "#F6D46A", "#F3CC62", crust="#C98A3A")
    p.add(d.dots(p.rnd, 10, CX - 6, CY - 12, 14, 8, 2.2, ["#C86A4A", "#E08A6A"]))
    p.add(d.dots(p.rnd, 8, CX - 6, CY - 12, 14, 8, 1.6, ["#D99A3A"]))
    lettuce(p, 98, 90, 16, 10)
    p.top = 44


@dish
def ratatouille(p):
    p.plate()
    colours = [("#D7263D", "#F4A08A"), ("#5E9A2E", "#DFF0B0"), ("#5B2A5E", "#EFE0C8"), ("#F2C83A", "#FFF0A6")]
    for ring, (count, radius) in enumerate(((14, 36), (10, 24), (6, 12))):
        for k in range(count):
            a = 2 * math.pi * k / count + ring * 0.2
            x, y = CX + math.cos(a) * radius, CY - 6 + math.sin(a) * radius * 0.5
            skin, flesh = colours[(k + ring) % 4]
            p.add(d.ellipse(x, y, 7.5, 5.5, skin) + d.ellipse(x + 0.8, y - 0.6, 6, 4.2, flesh))
    p.add(d.leaf(CX, CY - 14, 12, 4.5, 0, "#3F7D20"))
    p.add(d.leaf(CX + 6, CY - 10, 10, 4, 50, "#4E9A2A"))
    p.top = 54


@dish
def crepes(p):
    p.plate()
    for x, y, a in ((52, 80, -10), (76, 88, 15)):
        crepe = (d.path("M-26 10 Q-20 -14 0 -16 L26 10 Z", "#C98A3A") + d.path("M-24 8 Q-18 -12 0 -14 L22 8 Z", "#F0C070")
                 + d.dots(p.rnd, 6, -2, -2, 14, 6, 1.6, ["#D9A050"]))
        p.add(d.group(crepe, f"translate({x} {y}) rotate({a})"))
    p.add(d.line("M36 78 q10 -8 20 0 t20 0 t18 2", CHOC, 2.6))
    for x, y in ((44, 96), (94, 76), (86, 100)):
        p.add(d.path(f"M{x - 5} {y - 4} Q{x} {y - 7} {x + 5} {y - 4} Q{x + 4} {y + 5} {x} {y + 6} Q{x - 4} {y + 5} {x - 5} {y - 4}Z", "#E02A3A")
              + d.path(f"M{x - 3} {y - 5} l3 -3 l3 3", "#3F8A2A") + d.dots(p.rnd, 3, x, y, 3, 3, 0.5, ["#FFE08A"]))
    dusting(p, CX, CY - 8, 30, 10, 30)
    p.top = 56


@dish
def escargots(p):
    p.plate()
    for k in range(6):
        a = 2 * math.pi * k / 6
        x, y = CX + math.cos(a) * 30, CY - 4 + math.sin(a) * 15
        p.add(d.ellipse(x, y + 2, 11, 7, d.shade(p.ware["plate"], 0.2)))
        shell = d.circle(0, 0, 9, "#B07A48") + d.circle(1, -1, 6.5, "#C8945E") + d.circle(2, -2, 3.5, "#A06A3A")
        shell += d.ellipse(-5, 3, 6, 3.5, "#5E9A2E") + d.dots(p.rnd, 4, -5, 3, 4, 2, 0.9, ["#2E6B1A"])
        p.add(d.group(shell, f"translate({d.f(x)} {d.f(y)}) rotate({k * 20})"))
    lemon(p, CX, CY - 4, 9)
    p.top = 56


@dish
def boeuf_bourguignon(p):
    p.pot(colour="#C8553D" if False else "#B87333")
    cy, rx, ry = p.surface
    p.add(d.ellipse(CX, cy, rx, ry, "#5E1A18"))
    for k in range(6):
        x, y = CX + p.rnd.uniform(-30, 30), cy + p.rnd.uniform(-6, 6)
        p.add(d.lump(x, y, 8, 6, "#7A3420", p.rnd, 0.2))
    p.add(d.dots(p.rnd, 6, CX, cy, rx - 8, ry - 4, 3.2, ["#F29A3A"]))
    for x, y in ((50, cy - 4), (78, cy + 4)):
        mushroom_slice(p, x, y, 5.5, 0, "#8C6A4A")
    p.add(d.dots(p.rnd, 4, CX, cy, rx - 10, ry - 4, 3, ["#F4E6D6"]))
    p.add(d.dots(p.rnd, 10, CX, cy - 2, rx - 12, ry - 5, 1.4, ["#3F7D20"]))
    p.top = 48


@dish
def macarons(p):
    p.plate()
    spots = ((38, 74, "#F7A8C0"), (62, 70, "#B9E08A"), (88, 74, "#F6D76A"), (46, 92, "#C9B4F0"), (72, 92, "#8FD3E8"), (96, 90, "#F4A27A"))
    for x, y, c in spots:
        p.add(d.ellipse(x, y + 4, 11, 6, d.shade(c, 0.2)) + d.ellipse(x, y + 2, 11, 6, c) + d.rect(x - 10.5, y - 2, 21, 4, 2, "#FFF8EC")
              + d.ellipse(x, y - 3, 11, 6, d.shade(c, 0.12)) + d.ellipse(x, y - 4, 11, 6, c) + d.ellipse(x - 3, y - 6, 4, 1.8, d.light(c, 0.5)))
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#F7A8C0", 58


@dish
def salade_nicoise(p):
    p.plate()
    lettuce(p, CX, CY - 6, 42, 20)
    half_egg(p, 44, 76, 9, -10)
    half_egg(p, 82, 92, 9, 15)
    p.add(d.lump(70, 74, 11, 7, "#C8A07A", p.rnd, 0.2) + d.dots(p.rnd, 5, 70, 74, 7, 4, 1, ["#E0C4A4"]))
    for k in range(5):
        x, y = 40 + k * 4, 92 + k
        p.add(d.rect(x, y - 10, 3.5, 16, 1.7, "#4E9A2A", f' transform="rotate(60 {x} {y})"'))
    for x, y in ((58, 96), (90, 74)):
        p.add(d.path(f"M{x - 6} {y} A6 6 0 0 1 {x + 6} {y}Z", TOMATO) + d.path(f"M{x - 4} {y} A4 4 0 0 1 {x + 4} {y}Z", "#F08A6A"))
    for x, y in ((56, 82), (76, 86), (94, 84)):
        olive(p, x, y, "#2B2B2B")
    p.hot, p.spoil, p.spill, p.top = False, MESSY, "#B7C27A", 58


@dish
def bouillabaisse(p):
    p.bowl(rx=54, ry=24, cy=70, depth=30, broth="#E8862A")
    cy, rx, ry = p.surface
    for x, y in ((46, cy - 2), (70, cy + 4)):
        p.add(d.lump(x, y, 10, 6, "#FBF3E6", p.rnd, 0.2))
    for x, y, a in ((84, cy - 4, 20), (40, cy + 6, -15)):
        p.add(d.group(d.path("M-9 0 Q0 -9 9 0 Q0 5 -9 0Z", "#2B2B3A") + d.path("M-6 0 Q0 -5 6 0 Q0 3 -6 0Z", "#F29A3A"),
                      f"translate({x} {y}) rotate({a})"))
    shrimp(p, 60, cy - 6, 8, 40)
    p.add(d.block(84, cy + 2, 14, 5, 5, "#F2C06A", "#D9963E", 2))
    p.add(d.dots(p.rnd, 10, CX, cy, rx - 10, ry - 4, 1.3, ["#3F7D20"]))
    p.top = 50


@dish
def profiteroles(p):
    p.plate()
    p.add(d.path(d.blob(CX, CY + 2, 38, 12, p.rnd, 0.3), d.shade(CHOC, 0.1)))
    for x, y in ((44, 82), (84, 82), (64, 66)):
        puff(p, x, y, 17, "#E8AE5E")
        p.add(d.path(d.blob(x, y + 4, 13, 3, p.rnd, 0.2), "#FFFBF2"))  # the cream in the cut
        p.add(d.path(f"M{x - 14} {y - 6} Q{x} {y - 16} {x + 14} {y - 6} Q{x + 12} {y + 2} {x + 8} {y - 2} Q{x + 4} {y + 4} {x} {y - 3} "
                     f"Q{x - 6} {y + 3} {x - 8} {y - 2} Q{x - 12} {y + 2} {x - 14} {y - 6}Z", CHOC))
        p.add(d.ellipse(x - 5, y - 9, 4, 1.5, "#9A6A4A"))
    p.add(d.leaf(64, 50, 12, 4.5, -10, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#6B3A24", CHOC, 48


@dish
def gougeres(p):
    p.board(w=112, h=52, colour="#C58B52")
    for k, (x, y) in enumerate(((34, 76), (56, 72), (80, 74), (44, 94), (68, 94), (92, 92))):
        puff(p, x, y, 11.5, "#E8B054")
        p.add(d.dots(p.rnd, 5, x, y - 3, 6, 4, 1.3, ["#F6D78A", "#C98A2E"]))
    p.top = 56


@dish
def duck_orange(p):
    p.plate()
    p.sauce(CX, CY - 4, 40, 17, "#E8861E")
    for k in range(5):
        x, y = 38 + k * 11, 80 - k * 2
        p.add(d.group(d.rect(-5, -12, 10, 22, 3, "#E8A8A0") + d.rect(-5, -12, 10, 5, 2, "#8A3A1A") + d.rect(-2, -6, 4, 12, 2, "#F4C4BC"),
                      f"translate({x} {y}) rotate({-15 + k * 4})"))
    for x, y in ((94, 84), (84, 98)):
        p.add(d.ellipse(x, y, 10, 6, "#F29A1E") + d.ellipse(x, y, 8, 4.5, "#FFC45A")
              + "".join(d.line(f"M{x} {y} l{d.f(math.cos(t) * 7)} {d.f(math.sin(t) * 4)}", "#F29A1E", 0.8) for t in (0, 1, 2, 3, 4, 5)))
    p.add(d.dots(p.rnd, 6, CX, CY - 12, 24, 8, 1.4, ["#3F7D20"]))
    p.top = 54


@dish
def tarte_tatin(p):
    p.plate()
    p.add(d.ellipse(CX, CY - 2, 46, 24, "#B8742A") + d.ellipse(CX, CY - 5, 46, 24, "#D9963E"))
    for ring, count, radius in ((0, 12, 32), (1, 6, 16)):
        for k in range(count):
            a = 2 * math.pi * k / count
            x, y = CX + math.cos(a) * radius, CY - 6 + math.sin(a) * radius * 0.5
            p.add(d.group(d.path("M-9 0 A9 6 0 0 1 9 0Z", "#B8621E") + d.path("M-7 0 A7 4 0 0 1 7 0Z", "#E2922E"),
                          f"translate({d.f(x)} {d.f(y)}) rotate({d.f(math.degrees(a) + 90)})"))
    p.add(d.ellipse(CX, CY - 6, 6, 3, "#C8741E"))
    p.add(d.ellipse(CX - 20, CY - 18, 10, 2.5, "#FFFFFF", ' opacity="0.45"'))
    p.add(d.lump(96, 92, 10, 6, "#FFF8E8"))
    p.top = 54


@dish
def souffle(p):
    p.plate(rx=56, ry=34)
    p.ramekin(rx=32, ry=13, top=66, height=26, fill="#E8A848")
    p.add(d.path("M34 68 C30 44 44 30 64 30 C84 30 98 44 94 68 Z", "#D9923A"))
    p.add(d.path("M38 66 C36 46 48 34 64 34 C80 34 92 46 90 66 Z", "#F0B856"))
    p.add(d.ellipse(58, 42, 14, 5, "#F8D488") + d.line("M44 56 Q64 50 84 56", "#D9923A", 1.6))
    dusting(p, 64, 40, 16, 6, 14)
    p.hot, p.spoil, p.main, p.spill, p.top = True, BURNT, "#F0B856", "#F0B856", 30


@dish
def cassoulet(p):
    p.pot(rx=52, ry=22, cy=72, depth=30, colour="#A8562E", handles=False)
    cy, rx, ry = p.surface
    p.add(d.ellipse(CX, cy, rx, ry, "#B8642A"))
    p.add(d.dots(p.rnd, 26, CX, cy, rx - 6, ry - 3, 2.6, ["#F4E6C8", "#E8D2A6"]))
    for x, y in ((46, cy - 2), (78, cy + 3), (62, cy + 6)):
        p.add(d.ellipse(x, y, 8, 5, "#8C3B22") + d.ellipse(x, y - 0.5, 6, 3.5, "#C86A4A") + d.dots(p.rnd, 3, x, y, 4, 2, 0.8, ["#F4E0C8"]))
    p.add(d.dots(p.rnd, 14, CX, cy - 2, rx - 8, ry - 4, 1.6, ["#E8A848", "#C9862E"]))
    p.top = 50


@dish
def steak_frites(p):
    p.plate()
    meat(p, CX - 12, CY - 6, 26, 15, "#7A3420", grill=True)
    p.add(d.ellipse(CX - 12, CY - 14, 7, 4, "#F6E48A") + d.dots(p.rnd, 5, CX - 12, CY - 14, 5, 3, 0.9, ["#3F7D20"]))
    for k in range(12):
        x, y, a = 80 + p.rnd.uniform(-14, 14), 82 + p.rnd.uniform(-10, 10), p.rnd.uniform(-70, 70)
        p.add(d.rect(x - 2.5, y - 11, 5, 22, 1.5, "#E8A848", f' transform="rotate({d.f(a)} {d.f(x)} {d.f(y)})"')
              + d.rect(x - 1.8, y - 10, 2.2, 20, 1, "#F8D27A", f' transform="rotate({d.f(a)} {d.f(x)} {d.f(y)})"'))
    p.add(d.leaf(42, 96, 12, 4.5, 10, "#4E9A2A"))
    p.top = 56


@dish
def mille_feuille(p):
    p.plate()
    layered_slice(p, [(5, "#D9963E"), (7, "#FFF1C8"), (5, "#D9963E"), (7, "#FFF1C8"), (5, "#D9963E")], "#FFFBF2",
                  x=30, y=48, w=68, depth=20)
    for k in range(4):
        p.add(d.line(f"M{34 + k * 18} 50 q4 8 0 16", "#6B3A24", 1.6))
    p.add(d.line("M34 58 L94 58", "#6B3A24", 1.2, ' opacity="0.4"'))
    p.add(d.ball(90, 44, 4.5, "#D62A48") + d.leaf(84, 42, 9, 3.5, -20, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill = False, MELTED, "#FFF1C8", "#FFF1C8"


@dish
def moules(p):
    p.pot(rx=52, ry=22, cy=70, depth=32, colour="#2C3E66")
    cy, rx, ry = p.surface
    p.add(d.ellipse(CX, cy, rx, ry, "#E8D8A0"))
    for k in range(11):
        x, y, a = CX + p.rnd.uniform(-34, 34), cy + p.rnd.uniform(-8, 6), p.rnd.uniform(-40, 40)
        shell = (d.path("M-10 0 Q-4 -8 8 -3 Q4 2 -10 0Z", "#22223A") + d.path("M-10 0 Q-4 8 8 3 Q4 -2 -10 0Z", "#3A3A5A")
                 + d.ellipse(-1, 0, 5, 2.5, "#F29A3A"))
        p.add(d.group(shell, f"translate({d.f(x)} {d.f(y)}) rotate({d.f(a)})"))
    p.add(d.dots(p.rnd, 14, CX, cy, rx - 8, ry - 4, 1.4, ["#3F7D20", "#5E9A2E"]))
    p.top = 46


@dish
def sole_meuniere(p):
    p.slate(w=118, h=48, cy=86)
    fish = (d.path("M-42 0 Q-20 -18 22 -10 L40 -16 L36 0 L40 16 L22 10 Q-20 18 -42 0Z", "#C8842E")
            + d.path("M-40 -1 Q-20 -15 22 -8 L34 -12 L32 -1 Q-10 8 -40 -1Z", "#E8AE52")
            + "".join(d.line(f"M{k} -8 q-3 8 0 16", "#C8842E", 1.3) for k in (-24, -12, 0, 12)))
    p.add(d.group(fish, "translate(58 84) rotate(-4)"))
    p.add(d.path(d.blob(56, 82, 30, 6, p.rnd, 0.3), "#A8621E", ' opacity="0.4"'))
    lemon(p, 102, 100, 10, 10)
    p.add(d.dots(p.rnd, 14, 56, 80, 26, 6, 1.5, ["#3F7D20", "#5E9A2E"]))
    p.top = 60


@dish
def mousse_chocolat(p):
    p.glass(cup_rx=32, cup_top=48, cup_depth=30, colour="#EAF1F2")
    p.add(d.path("M34 50 C34 70 50 80 64 80 C78 80 94 70 94 50 Z", "#6B3A24", ' opacity="0.9"'))
    p.add(d.path(d.blob(CX, 46, 30, 10, p.rnd, 0.15), "#7A4430"))
    p.add(d.lump(CX, 38, 14, 9, "#FFFBF2"))
    for x, y, a in ((58, 30, -30), (70, 32, 20)):
        p.add(d.group(d.rect(-2, -7, 4, 14, 2, "#4A2418") + d.rect(-1, -6, 1.5, 12, 1, "#7A4430"), f"translate({x} {y}) rotate({a})"))
    p.add(d.leaf(76, 38, 10, 4, -20, "#4E9A2A"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, MELTED, "#7A4430", CHOC, 26
    p.puddle = (CX, 50, 32, 9)


@dish
def croque_monsieur(p):
    p.plate()
    x, y, w = CX - 36, CY - 30, 66
    sandwich = (d.rect(x, y + 20, w, 18, 5, d.shade("#E8C48A", 0.2))  # the bottom bread's crust
                + d.rect(x, y + 20, w, 6, 2, "#F7E6C4")
                + d.rect(x, y + 25, w, 4, 2, "#F09A9A") + d.rect(x, y + 28, w, 3, 1.5, "#F6D77A")
                + d.rect(x, y + 30, w, 6, 2, "#F7E6C4") + d.rect(x, y + 34, w, 4, 2, "#C8843A")
                + d.path(d.blob(x + w / 2, y + 12, w / 2 + 1, 12, p.rnd, 0.06), "#D9943A")
                + d.path(d.blob(x + w / 2, y + 10, w / 2 - 2, 10, p.rnd, 0.08), "#F0BE5E")
                + d.dots(p.rnd, 16, x + w / 2, y + 10, w / 2 - 6, 7, 2.4, ["#B8652A", "#C9792A", "#9A4E1E"]))
    p.add(d.group(sandwich, f"rotate(-4 {CX} {CY})"))
    lettuce(p, 102, 94, 12, 8)
    p.add(d.dots(p.rnd, 8, CX - 4, CY - 20, 24, 6, 1.3, ["#3F7D20"]))
    p.top = 50


@dish
def lobster_thermidor(p):
    p.plate()
    shell = (d.path("M-40 4 Q-36 -18 0 -20 Q36 -18 44 0 Q36 16 0 16 Q-36 18 -40 4Z", "#C8321E")
             + d.path("M-34 2 Q-30 -14 0 -15 Q30 -14 36 0 Q30 10 0 10 Q-30 12 -34 2Z", "#F2C45A")
             + d.dots(p.rnd, 14, 0, -3, 28, 7, 2.4, ["#D9923A", "#C9792A"])
             + d.path("M40 -2 L56 -10 L54 2 L56 12 L40 6Z", "#D8402A"))
    p.add(d.group(shell, f"translate({CX - 6} {CY - 8}) rotate(-6)"))
    p.add(d.group(d.path("M0 0 Q-14 -10 -22 -4 Q-14 0 -20 6 Q-8 6 0 0Z", "#D8402A"), f"translate({CX - 40} {CY - 8}) rotate(-20)"))
    lemon(p, 98, 98, 11, 10)
    p.add(d.dots(p.rnd, 8, CX, CY - 12, 24, 5, 1.4, ["#3F7D20"]))
    p.top = 54


@dish
def croquembouche(p):
    p.plate()
    rows = ((6, 94, 12), (5, 78, 11), (4, 63, 10), (3, 49, 9), (2, 36, 8), (1, 25, 7))
    for count, y, r in rows:
        width = (count - 1) * r * 1.7
        for k in range(count):
            x = CX - width / 2 + k * r * 1.7
            puff(p, x, y, r, "#E2A655")
    for k in range(6):
        p.add(d.line(f"M{40 + k * 4} 100 Q{64 + k} {30 + k * 8} {88 - k * 4} 96", "#F6C24A", 1, ' opacity="0.85"'))
    p.add(d.ball(CX, 16, 4, "#D62A48"))
    p.hot, p.spoil, p.main, p.spill, p.top = False, BURNT, "#E2A655", "#F6C24A", 12


def names(rows):
    for row in rows:
        for look in ("good", "bad"):
            yield f"dishes/{row['picture']}_{look}.png"


def write(rows, out):
    missing = [row["picture"] for row in rows if row["picture"] not in DISHES]
    if missing:
        sys.stderr.write(f"dishpics.py: no drawing for {', '.join(missing)}\n")
        return 1
    for row in rows:
        p = Picture(row["kitchen"], row["picture"])
        DISHES[row["picture"]](p)
        for look in ("good", "bad"):
            svgkit.write(os.path.join(out, "dishes", f"{row['picture']}_{look}.svg"), render(p, look == "bad"))
    return 0


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, names, write))
