#!/usr/bin/env python3
"""Draws the animations of cooking that the recipes' rules show, from data/cookanims.tsv: the boards,
pots, pans, bowls and oven of each kitchen, the tools (knife, spoon, whisk, rolling pin, jug, shaker,
grater, hand), the ingredients being chopped, rolled, stirred, fried, boiled and baked frame by frame,
and the effects (steam, bubbles, flames, spatter, splash, flour puff, sparkle). Every row is an animation
(its sheet and XML, registration point at the frame's centre); its drawing is a function here, given the
frame, the frame count and the row's words. Each animation has a sheet of its own (anims/<name>.png beside
anims/<name>.xml): the engine loads an animation's whole sheet, so shared sheets cost every animation the
pixels of all the others.

  cookanims.py --list TABLE   the files it writes
  cookanims.py TABLE DIR      writes them (sheets as SVG)
"""

import math
import sys

import animkit
import datatable
import drawkit as d
import svgkit as k

STEEL, STEEL_LIGHT, STEEL_SHADE = "#B9C0C8", "#E3E7EB", "#7E8790"
WOOD, WOOD_LIGHT, WOOD_SHADE = "#C98B4F", "#E3B07A", "#94602F"
HANDLE = "#3B2A26"
WHITE = "#FFFFFF"
FOLDER = "anims"  # every animation of the table lies here, beside its sheet
DRAWINGS = {}


def drawing(draw):
    DRAWINGS[draw.__name__] = draw
    return draw


def ease(frame, count):
    """0 at the first frame to 1 at the last."""
    return frame / max(1, count - 1)


def soft_shadow(cx, cy, rx, ry, opacity=0.18):
    return d.ellipse(cx, cy, rx, ry, "#000", f' opacity="{opacity}"')


@drawing
def backdrop(w, h, frame, count, fill, edge):
    """The card an activity stands on, in the kitchen's colours: its pictures on the light top, its icon,
    label and gauge on the dark band below."""
    band = 58
    return (d.rect(2, 5, w - 4, h - 7, 14, "#000", ' opacity="0.18"') + d.rect(2, 2, w - 4, h - 6, 14, edge)
            + d.rect(5, 5, w - 10, h - 12, 11, d.shade(edge, 0.45)) + d.rect(5, 5, w - 10, h - 12 - band, 11, fill)
            + d.rect(5, h - 7 - band - 11, w - 10, 11, 0, fill) + d.rect(9, 8, w - 18, 5, 2.5, d.light(fill, 0.5), ' opacity="0.7"'))


# Vessels and boards -------------------------------------------------------------------------------------

@drawing
def board(w, h, frame, count, colour=WOOD):
    """A cutting board seen from three-quarter above, its handle to the right."""
    top, depth = 6, 7
    return (soft_shadow(w / 2, h - 5, w / 2 - 4, 5)
            + d.rect(4, top + depth, w - 22, h - top - depth - 6, 8, d.shade(colour, 0.3))
            + d.rect(4, top, w - 22, h - top - depth - 4, 8, colour)
            + d.rect(w - 24, h / 2 - 7, 20, 12, 6, d.shade(colour, 0.12)) + d.circle(w - 12, h / 2 - 1, 2.6, d.shade(colour, 0.35))
            + d.line(f"M12 {top + 5} L{w - 36} {top + 5}", d.light(colour, 0.35), 2.2, ' opacity="0.8"')
            + d.line(f"M18 {top + 14} L{w - 50} {top + 14}", d.shade(colour, 0.12), 1.2, ' opacity="0.6"'))


@drawing
def pot(w, h, frame, count, body, rim):
    """A cooking pot with two handles, its opening an ellipse near the top."""
    cx, top, rx, ry = w / 2, 18, w / 2 - 14, 12
    handles = (d.rect(2, top + 6, 16, 9, 4.5, HANDLE) + d.rect(w - 18, top + 6, 16, 9, 4.5, HANDLE))
    side = (f"M{d.f(cx - rx)} {top} L{d.f(cx - rx + 4)} {h - 14} Q{d.f(cx)} {h - 2} {d.f(cx + rx - 4)} {h - 14} "
            f"L{d.f(cx + rx)} {top}Z")
    return (soft_shadow(cx, h - 6, rx, 6) + handles + d.path(side, body)
            + d.path(f"M{d.f(cx + rx * 0.45)} {top} L{d.f(cx + rx * 0.5)} {h - 10} Q{d.f(cx + rx - 8)} {h - 11} "
                     f"{d.f(cx + rx - 4)} {h - 14} L{d.f(cx + rx)} {top}Z", d.shade(body, 0.2))
            + d.line(f"M{d.f(cx - rx + 8)} {top + 8} L{d.f(cx - rx + 10)} {h - 20}", d.light(body, 0.35), 4, ' opacity="0.7"')
            + d.ellipse(cx, top, rx + 2, ry + 2, rim) + d.ellipse(cx, top + 1, rx - 2, ry - 2, d.shade(body, 0.55)))


@drawing
def wok(w, h, frame, count, body, rim):
    """A round-bottomed wok with a long handle to the right."""
    cx, top, rx = w / 2 - 8, 16, w / 2 - 26
    return (soft_shadow(cx, h - 5, rx - 6, 5) + d.rect(cx + rx - 4, top - 2, 34, 8, 4, HANDLE)
            + d.path(f"M{d.f(cx - rx)} {top} Q{d.f(cx)} {h + 6} {d.f(cx + rx)} {top}Z", body)
            + d.path(f"M{d.f(cx + rx * 0.3)} {top} Q{d.f(cx + rx * 0.55)} {h - 8} {d.f(cx + rx)} {top}Z", d.shade(body, 0.2))
            + d.ellipse(cx, top, rx + 2, 11, rim) + d.ellipse(cx, top + 1, rx - 2, 8.5, d.shade(body, 0.55)))


@drawing
def pan(w, h, frame, count, body, rim):
    """A frying pan seen from above the front, its handle to the right."""
    cx, cy, rx, ry = w / 2 - 14, h / 2 - 2, w / 2 - 30, h / 2 - 8
    return (soft_shadow(cx, cy + ry + 3, rx, 5) + d.rect(cx + rx - 4, cy - 4, 40, 9, 4.5, HANDLE)
            + d.ellipse(cx, cy + 4, rx, ry, d.shade(rim, 0.25)) + d.ellipse(cx, cy, rx, ry, rim)
            + d.ellipse(cx, cy + 1, rx - 5, ry - 4, body) + d.ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.3, ry * 0.18, d.light(body, 0.2), ' opacity="0.6"'))


@drawing
def bowl(w, h, frame, count, body):
    """A mixing bowl, its opening near the top."""
    cx, top, rx = w / 2, 16, w / 2 - 6
    return (soft_shadow(cx, h - 4, rx * 0.6, 4)
            + d.path(f"M{d.f(cx - rx)} {top} Q{d.f(cx - rx + 4)} {h - 4} {d.f(cx)} {h - 4} Q{d.f(cx + rx - 4)} {h - 4} {d.f(cx + rx)} {top}Z", body)
            + d.path(f"M{d.f(cx + rx * 0.35)} {h - 5} Q{d.f(cx + rx - 6)} {h - 8} {d.f(cx + rx)} {top}Z", d.shade(body, 0.18))
            + d.line(f"M{d.f(cx - rx + 8)} {top + 8} Q{d.f(cx - rx + 10)} {h - 16} {d.f(cx - rx * 0.4)} {h - 10}", d.light(body, 0.45), 3.5, ' opacity="0.8"')
            + d.ellipse(cx, top, rx, 10, d.light(body, 0.2)) + d.ellipse(cx, top + 1, rx - 4, 7.5, d.shade(body, 0.3)))


@drawing
def oven(w, h, frame, count, body):
    """An oven front with a window, dials on top."""
    return (soft_shadow(w / 2, h - 3, w / 2 - 6, 4) + d.rect(4, 2, w - 8, h - 6, 8, d.shade(body, 0.25))
            + d.rect(4, 2, w - 12, h - 8, 8, body) + d.rect(10, 6, w - 24, 12, 4, d.shade(body, 0.15))
            + "".join(d.circle(22 + i * 18, 12, 4, k.COCOA) + d.circle(21.5 + i * 18, 11.5, 2, STEEL_LIGHT) for i in range(4))
            + d.rect(14, 24, w - 32, h - 38, 6, k.COCOA) + d.rect(18, 28, w - 40, h - 46, 4, "#5A3A22")
            + d.rect(20, h - 12, w - 44, 4, 2, STEEL_LIGHT))


@drawing
def plate(w, h, frame, count):
    """An empty white plate seen from three-quarter above."""
    cx, cy, rx, ry = w / 2, h / 2, w / 2 - 4, h / 2 - 5
    return (soft_shadow(cx, cy + 4, rx, ry) + d.ellipse(cx, cy + 2, rx, ry, "#D9D4CC") + d.ellipse(cx, cy, rx, ry, WHITE)
            + d.ellipse(cx, cy + 1, rx * 0.68, ry * 0.62, "#EFEBE4") + d.ellipse(cx, cy, rx * 0.66, ry * 0.58, "#FBF8F3"))


# Tools --------------------------------------------------------------------------------------------------

def knife_shape(x, y, angle, length=52):
    blade = (d.path(f"M0 -5 L{length * 0.62} -5 Q{length * 0.72} -2 {length * 0.62} 4 L0 4Z", STEEL)
             + d.path(f"M0 -5 L{length * 0.62} -5 Q{length * 0.7} -3 {length * 0.66} -1 L0 -1Z", STEEL_LIGHT))
    grip = d.rect(-length * 0.38, -4, length * 0.38, 8, 3.5, HANDLE) + d.circle(-length * 0.25, 0, 1.2, STEEL_LIGHT) + d.circle(-length * 0.1, 0, 1.2, STEEL_LIGHT)
    return d.group(grip + blade, f"translate({d.f(x)} {d.f(y)}) rotate({d.f(angle)})")


@drawing
def knife(w, h, frame, count):
    """A chef's knife: raised (frame 1), then down on the board (frame 2)."""
    if frame == 0:
        return knife_shape(w * 0.45, h * 0.42, -28)
    return knife_shape(w * 0.4, h * 0.74, -4) + d.line(f"M{d.f(w * 0.35)} {d.f(h - 3)} l-6 -3 M{d.f(w * 0.6)} {d.f(h - 3)} l6 -3", k.COCOA, 1.6, ' opacity="0.5"')


@drawing
def sawknife(w, h, frame, count):
    """A knife slicing, rocking forward and back across the frames."""
    t = math.sin(2 * math.pi * frame / count)
    return knife_shape(w / 2 + t * 5, h * 0.55 + abs(t) * 4, -10 + t * 8, 56)


@drawing
def rollingpin(w, h, frame, count, way="across"):
    """A rolling pin lying across the picture ("across") or pointing into it, seen foreshortened
    ("along")."""
    if way == "along":
        cx = w / 2
        return (soft_shadow(cx, h - 4, w / 2 - 2, 3) + d.rect(cx - 3.5, 0, 7, 12, 3.5, WOOD_SHADE) + d.rect(cx - 4, h - 12, 8, 12, 4, WOOD_SHADE)
                + d.rect(2, 10, w - 4, h - 20, (w - 4) / 2, WOOD) + d.rect(5, 13, (w - 4) * 0.3, h - 26, 3, WOOD_LIGHT, ' opacity="0.8"'))
    cy, r = h / 2, h / 2 - 3
    return (soft_shadow(w / 2, h - 2, w / 2 - 16, 2.5) + d.rect(2, cy - 3.5, 22, 7, 3.5, WOOD_SHADE) + d.rect(w - 24, cy - 3.5, 22, 7, 3.5, WOOD_SHADE)
            + d.rect(22, cy - r, w - 44, 2 * r, r, WOOD) + d.rect(26, cy - r + 2, w - 52, r * 0.6, r * 0.3, WOOD_LIGHT, ' opacity="0.8"'))


def around(cx, cy, rx, ry, frame, count, way):
    """A point on an ellipse, going round once over the frames, counter-clockwise on the screen ("ccw") or
    clockwise ("cw")."""
    a = 2 * math.pi * frame / count * (1 if way == "ccw" else -1)
    return cx + math.cos(a) * rx, cy - math.sin(a) * ry


@drawing
def spoon(w, h, frame, count, way):
    """A wooden spoon going round a pot whose surface lies at the bottom of the frame."""
    x, y = around(w / 2, h - 14, w * 0.26, 6, frame, count, way)
    tilt = (x - w / 2) * 0.5
    head = d.group(d.ellipse(0, 0, 9, 5, WOOD_SHADE) + d.ellipse(-1, -1, 8, 4, WOOD), f"translate({d.f(x)} {d.f(y)})")
    stick = d.line(f"M{d.f(x)} {d.f(y - 2)} L{d.f(x + tilt + 14)} {d.f(y - 50)}", WOOD_SHADE, 6) + d.line(f"M{d.f(x)} {d.f(y - 2)} L{d.f(x + tilt + 14)} {d.f(y - 50)}", WOOD, 4)
    return stick + head


@drawing
def whisk(w, h, frame, count, way):
    """A balloon whisk going round a bowl whose surface lies at the bottom of the frame."""
    x, y = around(w / 2, h - 12, w * 0.24, 5, frame, count, way)
    tilt = (x - w / 2) * 0.4
    top = (x + tilt + 10, y - 46)
    wires = "".join(d.line(f"M{d.f(top[0])} {d.f(top[1] + 14)} Q{d.f(x + s * 10)} {d.f(y - 6)} {d.f(x + s * 1.5)} {d.f(y + 2)}", STEEL_SHADE, 1.6)
                    for s in (-1, -0.4, 0.4, 1))
    return wires + d.line(f"M{d.f(top[0])} {d.f(top[1])} L{d.f(top[0])} {d.f(top[1] + 16)}", HANDLE, 5)


@drawing
def hand(w, h, frame, count):
    """A flat hand pressing down, palm below."""
    cx = w / 2
    skin = "#F4C9A0"
    return (d.rect(cx - 14, 8, 28, h - 20, 12, skin) + d.rect(cx - 14, 8, 28, h - 20, 12, "none", f' stroke="{d.shade(skin, 0.35)}" stroke-width="1.5"')
            + "".join(d.line(f"M{d.f(cx - 7 + i * 7)} 12 L{d.f(cx - 7 + i * 7)} 22", d.shade(skin, 0.3), 1.2) for i in range(3))
            + d.rect(cx - 12, h - 14, 24, 10, 4, "#5A8FD8"))


@drawing
def jug(w, h, frame, count, liquid):
    """A jug, upright (frame 1) and tipped to pour (frame 2)."""
    body = (d.path("M-12 -16 L12 -16 L14 16 Q0 20 -14 16Z", "#E8F1F6", ' opacity="0.95"') + d.path("M-12 -4 L12 -4 L14 16 Q0 20 -14 16Z", liquid)
            + d.path("M-12 -16 L-20 -20 L-12 -10Z", "#E8F1F6") + d.line("M12 -10 Q22 -6 13 8", STEEL_SHADE, 3)
            + d.line("M-8 -12 L-9 12", WHITE, 2, ' opacity="0.7"'))
    if frame == 0:
        return d.group(body, f"translate({w * 0.6} {h * 0.55})")
    stream = d.line(f"M{d.f(w * 0.28)} {d.f(h * 0.42)} Q{d.f(w * 0.22)} {d.f(h * 0.7)} {d.f(w * 0.24)} {h}", liquid, 4)
    return stream + d.group(body, f"translate({w * 0.6} {h * 0.45}) rotate(-55)")


@drawing
def shaker(w, h, frame, count, grains):
    """A shaker, up (frame 1) and tipped with grains falling (frame 2)."""
    body = (d.rect(-9, -10, 18, 26, 6, WHITE) + d.rect(-9, -10, 18, 26, 6, "none", f' stroke="{STEEL_SHADE}" stroke-width="1.2"')
            + d.rect(-9, -16, 18, 8, 3, STEEL) + "".join(d.circle(-4 + i * 4, -13, 0.9, k.COCOA) for i in range(3))
            + d.rect(-6, -2, 12, 14, 3, grains, ' opacity="0.5"'))
    if frame == 0:
        return d.group(body, f"translate({w / 2} {h * 0.5})")
    fall = "".join(d.circle(w / 2 - 4 + (i % 3) * 4 - i * 0.5, h * 0.5 + i * 3.2, 1.2, grains) for i in range(6))
    return fall + d.group(body, f"translate({w / 2} {h * 0.3}) rotate(160)")


@drawing
def grater(w, h, frame, count):
    """A box grater standing up."""
    holes = "".join(d.ellipse(12 + (i % 4) * 8, 22 + (i // 4) * 8, 2.2, 1.2, STEEL_SHADE) for i in range(20))
    return (soft_shadow(w / 2, h - 3, w / 2 - 6, 3) + d.path(f"M8 {h - 4} L14 14 L{w - 14} 14 L{w - 8} {h - 4}Z", STEEL)
            + d.path(f"M{w / 2 + 4} 14 L{w - 14} 14 L{w - 8} {h - 4} L{w / 2 + 6} {h - 4}Z", STEEL_SHADE, ' opacity="0.5"')
            + holes + d.rect(w / 2 - 10, 4, 20, 10, 5, HANDLE))


@drawing
def chunk(w, h, frame, count, colour):
    """A block of food (cheese, chocolate, ginger) held to the grater."""
    return d.block(2, 2, w - 4, h - 8, 6, d.light(colour, 0.25), colour, 3)


# Ingredients, frame by frame ----------------------------------------------------------------------------

def whole(cx, cy, shape, skin, flesh, rx, ry):
    if shape == "long":
        return d.rect(cx - rx, cy - ry, 2 * rx, 2 * ry, ry, d.shade(skin, 0.2)) + d.rect(cx - rx, cy - ry, 2 * rx, 2 * ry - 3, ry, skin) + d.rect(cx - rx + 6, cy - ry + 2, rx, 3, 1.5, d.light(skin, 0.4))
    if shape == "leaf":
        return "".join(d.leaf(cx - rx * 0.5 + i * rx * 0.5, cy + (i % 2) * 3, rx * 0.9, ry * 0.7, -20 + i * 25, skin) for i in range(3))
    if shape == "block":
        return d.block(cx - rx, cy - ry, 2 * rx, 2 * ry, 6, d.light(skin, 0.2), skin, 3)
    return d.lump(cx, cy, rx * 0.7, ry, skin) + d.path(f"M{d.f(cx - 3)} {d.f(cy - ry + 1)} l3 -4 l3 4", "#4F8A2A")


def piece(x, cy, shape, skin, flesh, ry, wpiece):
    if shape == "leaf":
        return d.leaf(x, cy, wpiece * 1.4, ry * 0.35, 15, skin, vein=False)
    if shape == "block":
        return d.block(x - wpiece / 2, cy - ry * 0.6, wpiece - 1, ry * 1.3, 4, d.light(skin, 0.2), skin, 2)
    return (d.ellipse(x, cy + 1, wpiece / 2, ry, d.shade(skin, 0.2)) + d.ellipse(x, cy, wpiece / 2 - 0.5, ry - 1, skin)
            + d.ellipse(x + 0.8, cy, wpiece / 2 - 2.2, ry - 3, flesh))


@drawing
def chop(w, h, frame, count, shape, skin, flesh):
    """An ingredient on the board: whole at the first frame, then cut into more pieces each frame, the
    cut pieces pushed apart to the right."""
    cx, cy, rx, ry = w / 2, h / 2 + 2, w * 0.3, h * 0.32
    cuts = round(ease(frame, count) * 6)
    if cuts == 0:
        return whole(cx, cy, shape, skin, flesh, rx, ry)
    left = cx - rx
    kept = 2 * rx * (1 - cuts / 8)
    if shape == "round":
        out = (d.ellipse(left + kept / 2, cy + 1, kept / 2, ry, d.shade(skin, 0.2)) + d.ellipse(left + kept / 2, cy, kept / 2, ry - 1, skin)
               + d.ellipse(left + kept - 2, cy, 2.5, ry - 3, flesh))
    elif shape == "leaf":
        out = "".join(d.leaf(left + 8 + i * 10, cy + (i % 2) * 3, rx * 0.9, ry * 0.7, -20 + i * 25, skin) for i in range(max(0, 3 - cuts // 2)))
    else:
        out = whole(left + kept / 2, cy, shape, skin, flesh, kept / 2, ry)
    wpiece = 2 * rx / 8
    for i in range(cuts):
        out += piece(left + kept + 4 + i * (wpiece + 2.2) + wpiece / 2, cy + (i % 2) * 1.5, shape, skin, flesh, ry, wpiece)
    return out


@drawing
def dough(w, h, frame, count, colour):
    """Dough from a ball (first frame) to a flat round sheet (last frame)."""
    t = ease(frame, count)
    cx, cy = w / 2, h / 2 + 4
    rx, ry = 16 + t * (w / 2 - 20), 12 - t * 4
    lift = (1 - t) * 8
    return (d.ellipse(cx, cy + 3, rx, ry * 0.55 + 2, d.shade(colour, 0.3)) + d.ellipse(cx, cy - lift, rx, ry, colour)
            + d.ellipse(cx - rx * 0.35, cy - lift - ry * 0.35, rx * 0.35, ry * 0.3, d.light(colour, 0.45)))


@drawing
def mash(w, h, frame, count, colour, bits):
    """Pieces in a bowl pressed into a smooth mass over the frames."""
    t = ease(frame, count)
    rnd = d.seeded(colour + bits)
    out = d.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 3, colour)
    for _ in range(9):
        x, y = w / 2 + rnd.uniform(-w * 0.32, w * 0.32), h / 2 + rnd.uniform(-h * 0.22, h * 0.22)
        out += d.lump(x, y, 6 * (1 - t) + 2, 4 * (1 - t) + 1.5, bits) if t < 1 else ""
    return out + d.ellipse(w / 2 - 8, h / 2 - 3, 10, 3, d.light(colour, 0.4), f' opacity="{d.f(0.3 + 0.5 * t)}"')


@drawing
def surface(w, h, frame, count, colour, fleck):
    """A liquid's surface seen in its vessel, a swirl turning round once over the frames."""
    cx, cy, rx, ry = w / 2, h / 2, w / 2 - 2, h / 2 - 2
    a = 360 * frame / count
    rnd = d.seeded(colour)
    flecks = "".join(d.circle(cx + math.cos(b) * rx * r, cy + math.sin(b) * ry * r, 1.6, fleck)
                     for b, r in ((rnd.uniform(0, 6.3), rnd.uniform(0.2, 0.8)) for _ in range(7)))
    swirl = d.line(f"M{d.f(cx + rx * 0.55)} {cy} A{d.f(rx * 0.55)} {d.f(ry * 0.55)} 0 0 0 {d.f(cx - rx * 0.3)} {d.f(cy + ry * 0.3)}",
                   d.light(colour, 0.35), 2.2, ' opacity="0.8"')
    return (d.ellipse(cx, cy, rx, ry, colour) + d.group(swirl + flecks, f"rotate({d.f(a)} {d.f(cx)} {d.f(cy)}) "
                                                                          f"translate({d.f(cx)} {d.f(cy)}) scale(1 {d.f(ry / rx)}) translate({d.f(-cx)} {d.f(-cy)})"))


@drawing
def batter(w, h, frame, count, colour):
    """A batter or cream in its bowl: runny with lumps at first, smooth and fluffy with peaks at the end."""
    t = ease(frame, count)
    cx, cy, rx, ry = w / 2, h / 2, w / 2 - 2, h / 2 - 2
    out = d.ellipse(cx, cy, rx, ry, d.mix(d.shade(colour, 0.15), colour, t))
    rnd = d.seeded(colour)
    for i in range(6):
        x, y = cx + rnd.uniform(-rx * 0.6, rx * 0.6), cy + rnd.uniform(-ry * 0.4, ry * 0.4)
        if i < round((1 - t) * 6):
            out += d.ellipse(x, y, 3, 1.6, d.shade(colour, 0.3))
        if i < round(t * 6):
            out += d.path(f"M{d.f(x - 4)} {d.f(y + 1)} Q{d.f(x)} {d.f(y - 4 - t * 3)} {d.f(x + 4)} {d.f(y + 1)}Z", d.light(colour, 0.4))
    return out


@drawing
def cook(w, h, frame, count, shape, raw, done, burnt):
    """Food in a pan, a pot or an oven changing from raw (first frame) to just done (two thirds of the
    way) and then burnt (last frame)."""
    t = ease(frame, count)
    colour = d.mix(raw, done, t / 0.67) if t <= 0.67 else d.mix(done, burnt, (t - 0.67) / 0.33)
    rnd = d.seeded(shape + raw)
    cx, cy = w / 2, h / 2
    if shape == "pieces":
        out = ""
        for i in range(7):
            x, y = cx + (i - 3) * w * 0.11 + rnd.uniform(-2, 2), cy + ((i * 5) % 3 - 1) * 4
            out += d.lump(x, y, w * 0.07, h * 0.22, colour, rnd)
        return out
    if shape == "disc":
        return d.ellipse(cx, cy + 2, w / 2 - 3, h / 2 - 3, d.shade(colour, 0.2)) + d.ellipse(cx, cy, w / 2 - 4, h / 2 - 5, colour) + d.ellipse(cx - w * 0.15, cy - h * 0.15, w * 0.16, h * 0.1, d.light(colour, 0.3))
    if shape == "egg":
        return (d.path(d.blob(cx, cy, w / 2 - 4, h / 2 - 3, rnd, 0.12), d.mix("#F4F1EA", colour, t * 0.35))
                + d.circle(cx + 2, cy - 1, h * 0.22, d.mix("#FFC21A", "#E89A12", t)))
    if shape == "cake":
        rise = 4 + t * 6
        return d.block(cx - w * 0.4, cy - rise, w * 0.8, h * 0.45 + rise * 0.6, 6, d.light(colour, 0.15), colour, 4)
    if shape == "noodles":
        strands = "".join(d.line(d.smooth_open([(cx - w * 0.38 + j * w * 0.12, cy + math.sin(j + i) * h * 0.18 + (i - 2) * 3) for j in range(8)]),
                                 colour, 2.4) for i in range(5))
        return strands
    return d.lump(cx, cy, w / 2 - 4, h / 2 - 4, colour, rnd)


# Effects ------------------------------------------------------------------------------------------------

@drawing
def steam(w, h, frame, count):
    """Curls of steam rising and fading, looping over the frames."""
    out = ""
    for i in range(3):
        t = (frame / count + i / 3) % 1
        x = w * (0.3 + 0.2 * i) + math.sin(t * 6 + i) * 4
        y = h - 6 - t * (h - 14)
        pts = [(x + math.sin(j * 1.5 + t * 5) * 3, y - j * 5) for j in range(4)]
        out += d.line(d.smooth_open(pts), WHITE, 4, f' opacity="{d.f(0.75 * math.sin(math.pi * t))}"')
    return out


@drawing
def bubbles(w, h, frame, count, colour):
    """Bubbles swelling and bursting on a boiling surface, looping over the frames."""
    rnd = d.seeded("bubbles" + colour)
    out = ""
    for i in range(8):
        x, y, phase = w / 2 + rnd.uniform(-w * 0.38, w * 0.38), h / 2 + rnd.uniform(-h * 0.28, h * 0.28), rnd.random()
        t = (frame / count + phase) % 1
        r = 1 + 4 * t
        out += d.circle(x, y, r, d.light(colour, 0.35), f' opacity="{d.f(0.9 - 0.6 * t)}"') + d.circle(x - r * 0.3, y - r * 0.3, r * 0.3, WHITE, ' opacity="0.7"')
    return out


@drawing
def flame(w, h, frame, count):
    """A row of gas flames flickering."""
    out = ""
    for i in range(5):
        x = w * (0.14 + 0.18 * i)
        f = 0.75 + 0.25 * math.sin(2 * math.pi * frame / count * 2 + i * 1.7)
        top = h - (h - 4) * f
        out += (d.path(f"M{d.f(x - 6)} {h} Q{d.f(x - 6)} {d.f(top + 6)} {d.f(x)} {d.f(top)} Q{d.f(x + 6)} {d.f(top + 6)} {d.f(x + 6)} {h}Z", "#4A90D9")
                + d.path(f"M{d.f(x - 3.5)} {h} Q{d.f(x - 3)} {d.f(top + 10)} {d.f(x)} {d.f(top + 6)} Q{d.f(x + 3)} {d.f(top + 10)} {d.f(x + 3.5)} {h}Z", "#9FD0FF"))
    return out


@drawing
def spatter(w, h, frame, count):
    """Drops of hot oil jumping out of a pan."""
    rnd = d.seeded("spatter")
    out = ""
    for i in range(10):
        x0, phase, spread = w / 2 + rnd.uniform(-w * 0.35, w * 0.35), rnd.random(), rnd.uniform(-8, 8)
        t = (frame / count + phase) % 1
        x, y = x0 + spread * t, h - 6 - math.sin(math.pi * t) * (h - 10)
        out += d.circle(x, y, 1.8, "#FFE08A", f' opacity="{d.f(1 - t * 0.7)}"')
    return out


@drawing
def splash(w, h, frame, count, colour):
    """A splash thrown up when something drops in, then settling."""
    t = ease(frame, count)
    out = d.ellipse(w / 2, h - 6, 10 + t * 16, 3 + t * 2, d.light(colour, 0.2), f' opacity="{d.f(1 - t * 0.6)}"')
    for i in range(7):
        a = math.pi * (0.15 + 0.7 * i / 6)
        r = 6 + t * (h - 12)
        out += d.circle(w / 2 + math.cos(a) * r * 0.9, h - 8 - math.sin(a) * r * (1 - t * 0.5), 3 - t * 1.5, colour)
    return out


@drawing
def puff(w, h, frame, count):
    """A puff of flour that blooms and drifts away."""
    t = ease(frame, count)
    rnd = d.seeded("puff")
    out = ""
    for _ in range(7):
        x, y, r = w / 2 + rnd.uniform(-18, 18) * (1 + t), h * 0.65 - rnd.uniform(0, 10) * (1 + t), rnd.uniform(6, 10)
        out += d.circle(x, y, r * (0.6 + t * 0.7), WHITE, f' opacity="{d.f(0.85 * (1 - t) + 0.1)}"')
    return out


@drawing
def sparkle(w, h, frame, count):
    """Golden twinkles opening out around a finished dish."""
    t = ease(frame, count)
    out = ""
    for i in range(8):
        a = 2 * math.pi * i / 8 + 0.3
        r = 10 + t * (w / 2 - 18)
        x, y, s = w / 2 + math.cos(a) * r, h / 2 + math.sin(a) * r * 0.8, 7 * math.sin(math.pi * min(1, t * 1.2 + 0.1))
        out += d.path(f"M{d.f(x)} {d.f(y - s)} Q{d.f(x)} {d.f(y)} {d.f(x + s)} {d.f(y)} Q{d.f(x)} {d.f(y)} {d.f(x)} {d.f(y + s)} "
                      f"Q{d.f(x)} {d.f(y)} {d.f(x - s)} {d.f(y)} Q{d.f(x)} {d.f(y)} {d.f(x)} {d.f(y - s)}Z", "#FFC53D")
    return out


@drawing
def glow(w, h, frame, count):
    """The warm light of a hot oven behind its window."""
    return d.rect(0, 0, w, h, 6, "#FF9A3C", ' opacity="0.55"') + d.ellipse(w / 2, h * 0.7, w * 0.4, h * 0.25, "#FFD27A", ' opacity="0.6"')


@drawing
def pile(w, h, frame, count, colour):
    """Gratings or crumbs heaping up frame by frame."""
    t = ease(frame, count)
    rnd = d.seeded("pile" + colour)
    out = ""
    for i in range(round(6 + t * 40)):
        x = w / 2 + rnd.gauss(0, w * 0.16)
        y = h - 4 - abs(rnd.gauss(0, 1)) * t * (h - 10) * (1 - abs(x - w / 2) / w)
        out += d.line(f"M{d.f(x - 3)} {d.f(y)} l6 -2", d.shade(colour, 0.25) if i % 3 == 0 else colour, 2.8)
    return out


@drawing
def layers(w, h, frame, count, base, layer, top):
    """A dish put together on a plate: the base, then layer over layer, then the topping."""
    t = ease(frame, count)
    n = round(t * 4)
    out = d.ellipse(w / 2, h - 10, w / 2 - 10, 8, d.shade(base, 0.2)) + d.ellipse(w / 2, h - 12, w / 2 - 12, 7, base)
    for i in range(min(n, 3)):
        y = h - 15 - i * 5
        out += d.ellipse(w / 2, y + 1, w / 2 - 14 - i * 3, 6, d.shade(layer, 0.2)) + d.ellipse(w / 2, y, w / 2 - 15 - i * 3, 5.5, layer)
    if n == 4:
        rnd = d.seeded(top)
        out += d.dots(rnd, 12, w / 2, h - 28, w / 2 - 26, 4, 2.2, [top, d.light(top, 0.3)])
    return out


def names(rows):
    return animkit.packed_names(rows, FOLDER)


def write(rows, out):
    return animkit.write_packed(rows, out, DRAWINGS, "cookanims.py", FOLDER)


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, names, write))
