#!/usr/bin/env python3
"""Draws the three kitchens of data/kitchens.tsv: each background (800x600) and its looping background
animation (a sheet of frames and its animation XML), in the kitchen's palette.

  kitchens.py --list TABLE   the files it writes (backgrounds/<kitchen>.png, backgrounds/anim/<anim>.png
                             and .xml)
  kitchens.py TABLE DIR      writes them (pictures as SVG)

The level screen lays its three activity bars in rows over the background (0-208, 208-402, 402-600):
the wall with shelves behind the top row, the stove or counter behind the middle one, the work top and
its cupboards behind the bottom one. The right column of the top and bottom rows (x 684-800), which the
bars leave free, holds a blank board for the score and goal (top) and a shelf for the power-ups
(bottom); the left of the middle row (x 0-124) is a calm doorway where the chef stands (feet near
(64, 400)). The animation plays at its point from the table, its registration point there.
"""

import math
import os
import sys

import animkit
import datatable
import drawkit as d
import svgkit

W, H = 800, 600
ROW1, ROW2 = 208, 402  # where the middle and bottom rows of activity bars begin


def shadow(content, dy=4, blur=4):
    return f'<g filter="url(#soft)">{content}</g>'


SOFT = ('<filter id="soft" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur in="SourceAlpha" stdDeviation="3"/>'
        '<feOffset dy="3" result="b"/><feFlood flood-color="#000" flood-opacity="0.2"/><feComposite in2="b" operator="in"/>'
        '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def tiles(x, y, w, h, size, a, b, grout, offset=False):
    out = d.rect(x, y, w, h, 0, grout)
    rows = int(h // size) + 1
    cols = int(w // size) + 2
    for r in range(rows):
        for c in range(cols):
            tx = x + c * size - (size / 2 if offset and r % 2 else 0)
            ty = y + r * size
            colour = a if (r + c) % 2 else b
            out += d.rect(tx + 1.5, ty + 1.5, size - 3, size - 3, 2.5, colour)
    return f'<g clip-path="url(#clip{int(x)}_{int(y)})">{out}</g>', f'<clipPath id="clip{int(x)}_{int(y)}"><rect x="{x}" y="{y}" width="{w}" height="{h}"/></clipPath>'


def board(x, y, w, h, frame, face):
    """A blank board (slate or chalk) for the score: no writing, the game prints on it."""
    return shadow(d.rect(x, y, w, h, 8, frame) + d.rect(x + 7, y + 7, w - 14, h - 14, 4, face)
                  + d.rect(x + 12, y + 12, w - 24, 5, 2.5, d.light(face, 0.12), ' opacity="0.6"'))


def shelf(x, y, w, wood):
    return shadow(d.rect(x, y, w, 10, 2, wood) + d.rect(x, y + 8, w, 4, 1, d.shade(wood, 0.3))
                  + d.path(f"M{x + 14} {y + 12} l0 14 l10 -14Z", d.shade(wood, 0.2))
                  + d.path(f"M{x + w - 14} {y + 12} l0 14 l-10 -14Z", d.shade(wood, 0.2)))


def jar(x, base, w, h, glass, content, lid):
    top = base - h
    return shadow(d.rect(x, top + 6, w, h - 6, 6, glass) + d.rect(x + 3, top + h * 0.35, w - 6, h * 0.65 - 4, 4, content)
                  + d.rect(x - 1, top, w + 2, 8, 3, lid) + d.rect(x + 4, top + 10, 4, h - 18, 2, "#FFFFFF", ' opacity="0.45"'))


def bottle(x, base, w, h, colour, cork="#C8A27A"):
    top = base - h
    return shadow(d.rect(x, top + h * 0.35, w, h * 0.65, w * 0.3, colour)
                  + d.rect(x + w * 0.32, top + 4, w * 0.36, h * 0.4, 2, colour) + d.rect(x + w * 0.3, top, w * 0.4, 7, 2, cork)
                  + d.rect(x + 3, top + h * 0.42, 3, h * 0.45, 1.5, "#FFFFFF", ' opacity="0.4"'))


def pan(cx, top, r, colour, hook="#6B5B4B"):
    """A pan hanging by its handle from a hook."""
    return (d.line(f"M{cx} {top - 8} l0 10", hook, 2.4)
            + shadow(d.rect(cx - 4, top, 8, r * 1.4, 3, d.shade(colour, 0.25))
                     + d.circle(cx, top + r * 1.4 + r, r, d.shade(colour, 0.15)) + d.circle(cx, top + r * 1.4 + r, r * 0.8, colour)
                     + d.ellipse(cx - r * 0.3, top + r * 1.4 + r * 0.6, r * 0.3, r * 0.18, d.light(colour, 0.4))))


def garland(x, y, count, colour, stem="#6B8E23", size=9):
    out = d.line(f"M{x} {y} l0 {count * size * 1.5}", "#C8A27A", 2)
    for k in range(count):
        out += d.lump(x + (-1) ** k * 4, y + 10 + k * size * 1.5, size * 0.75, size * 0.7, colour)
    return out


def window(x, y, w, h, frame, sky, scene):
    return (shadow(d.rect(x - 8, y - 8, w + 16, h + 16, 6, frame))
            + d.rect(x, y, w, h, 3, sky) + scene
            + d.rect(x + w / 2 - 3, y, 6, h, 1, frame) + d.rect(x, y + h / 2 - 3, w, 6, 1, frame)
            + d.rect(x - 14, y + h + 6, w + 28, 10, 3, d.shade(frame, 0.15)))


def counter(y, top, front, handle, doors=((0, 800),), knobs=True):
    """The work top along the bottom row and the cupboard fronts under it."""
    out = d.rect(0, y, W, H - y, 0, front)
    out += d.rect(0, y, W, 16, 0, top) + d.rect(0, y + 16, W, 5, 0, d.shade(top, 0.3))
    for x0, x1 in doors:
        out += d.rect(x0 + 8, y + 32, x1 - x0 - 16, H - y - 40, 6, d.shade(front, 0.08))
        out += d.rect(x0 + 14, y + 38, x1 - x0 - 28, H - y - 52, 4, d.light(front, 0.06))
        if knobs:
            out += d.circle((x0 + x1) / 2, y + 48, 5, handle) + d.circle((x0 + x1) / 2 - 1.5, y + 46.5, 1.8, d.light(handle, 0.5))
    return out


def doorway(x, y, w, h, frame, inside):
    return (d.rect(x, y, w, h, 0, d.shade(frame, 0.1)) + d.path(f"M{x + 10} {y + h} L{x + 10} {y + 50} Q{x + w / 2} {y - 4} {x + w - 10} {y + 50} L{x + w - 10} {y + h}Z", inside)
            + d.path(f"M{x + 10} {y + h} L{x + 10} {y + 50} Q{x + w / 2} {y - 4} {x + w - 10} {y + 50} L{x + w - 10} {y + h}", "none",
                     f' stroke="{frame}" stroke-width="10"'))


# The Italian kitchen: warm plaster, a brick pizza oven in the middle, shelves of oil and preserves, a
# window on the hills, olive cupboards under a marble top.

def italian():
    defs, body = SOFT, ""
    plaster = "#F2E3C7"
    body += d.rect(0, 0, W, H, 0, plaster)
    rnd = d.seeded("italian wall")
    for _ in range(14):
        body += d.path(d.blob(rnd.uniform(0, W), rnd.uniform(0, 400), rnd.uniform(30, 70), rnd.uniform(16, 36), rnd, 0.3),
                       rnd.choice(("#EEDDBE", "#F5E8CF")), ' opacity="0.8"')
    # The backsplash of the middle row: cream and terracotta tiles.
    t, clip = tiles(124, ROW1 + 12, W - 124, ROW2 - ROW1 - 4, 34, "#EDE3D0", "#E6D6BC", "#D7C4A4")
    defs += clip
    body += t + d.rect(124, ROW1 + 6, W - 124, 8, 2, "#C8553D")
    # Shelves of the top row.
    wood = "#A86B3C"
    body += shelf(20, 118, 250, wood) + shelf(20, 186, 250, wood)
    body += (bottle(32, 118, 22, 70, "#6B8E23") + bottle(60, 118, 20, 60, "#8FA83A") + jar(92, 118, 30, 44, "#E8F0F0", "#E4572E", "#C8553D")
             + jar(128, 118, 30, 50, "#E8F0F0", "#F2C45A", "#6B8E23") + jar(166, 118, 26, 40, "#E8F0F0", "#7A3B2A", "#C8553D")
             + bottle(200, 118, 18, 64, "#3F7D20") + jar(226, 118, 34, 36, "#E8F0F0", "#F3E6C8", "#A86B3C"))
    body += (jar(30, 186, 34, 38, "#E8F0F0", "#C8321E", "#6B8E23") + shadow(d.rect(72, 150, 62, 36, 6, "#F0C66A") + d.ellipse(103, 150, 31, 8, "#F6D88A"))
             + jar(142, 186, 28, 46, "#E8F0F0", "#E9A640", "#C8553D") + bottle(180, 186, 24, 58, "#D7A23A", "#7A3B2A")
             + jar(214, 186, 40, 30, "#E8F0F0", "#6B8E23", "#A86B3C"))
    # The window with hills and cypresses, garlic and chillies beside it.
    hills = (d.path("M500 120 Q540 92 590 108 Q630 96 660 112 L660 170 L500 170Z", "#A9C26A")
             + d.path("M500 140 Q560 118 620 136 Q645 130 660 138 L660 170 L500 170Z", "#7FA048")
             + d.ellipse(560, 70, 18, 18, "#FFE7A0") + d.ellipse(610, 120, 4, 16, "#3F6B2A") + d.ellipse(622, 124, 3.5, 13, "#3F6B2A"))
    body += window(500, 34, 160, 136, "#8C5A34", "#BFE0EC", hills)
    body += garland(480, 24, 5, "#F4EEDD", size=10) + garland(680, 24, 6, "#D7263D", size=8)
    # The brick oven: a dome on a plinth, its chimney up through the top row, its mouth at (401, 330).
    brick, brick_dark = "#C8553D", "#A8432F"
    body += d.rect(382, 0, 38, 230, 2, brick_dark) + d.rect(386, 0, 30, 230, 2, brick)
    for y in range(8, 220, 16):
        body += d.line(f"M386 {y} l30 0", brick_dark, 1.6)
    oven = (d.path("M296 402 L296 300 Q300 206 401 200 Q502 206 506 300 L506 402Z", brick_dark)
            + d.path("M302 402 L302 302 Q306 212 401 206 Q496 212 500 302 L500 402Z", brick))
    for k in range(7):
        y = 222 + k * 26
        oven += d.line(f"M{d.f(310 if k > 1 else 330)} {y} L{d.f(492 if k > 1 else 472)} {y}", brick_dark, 1.6, ' opacity="0.55"')
    oven += d.path("M325 336 L325 288 Q328 240 401 236 Q474 240 477 288 L477 336Z", "#E08A62")
    for k in range(9):
        a = math.pi * (0.06 + 0.88 * k / 8)
        oven += d.line(f"M{d.f(401 - math.cos(a) * 68)} {d.f(300 - math.sin(a) * 58)} L{d.f(401 - math.cos(a) * 76)} {d.f(300 - math.sin(a) * 66)}",
                       brick_dark, 1.6)
    oven += d.path("M333 336 L333 290 Q336 250 401 246 Q466 250 469 290 L469 336Z", "#6E2A1C")
    oven += d.path("M339 336 L339 292 Q342 256 401 252 Q460 256 463 292 L463 336Z", "#2E140C")
    oven += d.ellipse(401, 330, 60, 8, "#5A2416") + d.path("M354 330 Q401 310 448 330Z", "#8A3A1E", ' opacity="0.6"')
    oven += d.rect(320, 336, 162, 12, 3, "#E8DCC8") + d.rect(320, 346, 162, 4, 2, "#C9B89E")
    oven += d.ellipse(350, 230, 26, 8, "#E07A5E", ' opacity="0.6" transform="rotate(-30 350 230)"')
    body += shadow(oven)
    # The chef's doorway, darker than the wall so the chef's whites stand out.
    body += doorway(0, 196, 124, 214, "#A86B3C", "#7A4A2E")
    body += d.path("M20 410 L20 250 Q62 212 104 250 L104 410Z", "#8A5A3A", ' opacity="0.5"')
    # The work top and the olive cupboards of the bottom row.
    body += counter(ROW2 + 4, "#EDE6DA", "#7D9B3A", "#D4AF37", doors=((0, 124), (124, 300), (300, 500), (500, 684), (684, 800)))
    # The board for the score (top right) and the shelf for the power-ups (bottom right).
    body += board(690, 14, 102, 140, "#8C5A34", "#3D4A3A")
    body += shadow(d.rect(688, 424, 108, 168, 8, "#A86B3C") + d.rect(696, 432, 92, 152, 5, "#C58B52")
                   + d.rect(696, 484, 92, 6, 2, "#8C5A34") + d.rect(696, 536, 92, 6, 2, "#8C5A34"))
    return defs, body


# The Asian kitchen: dark wood and paper screens, a wall tank of fish in the top row, lanterns, steamers
# on a lacquered counter, a moon gate for the chef.

def asian():
    defs, body = SOFT, ""
    body += d.rect(0, 0, W, H, 0, "#EFE4CC")
    # Paper screens in wooden lattice across the top row.
    wood, paper = "#6E4326", "#F7F3E8"
    for x in range(0, W, 100):
        body += d.rect(x + 4, 6, 92, 196, 2, paper)
        for k in range(1, 4):
            body += d.rect(x + 4, 6 + k * 49, 92, 3, 0, "#C9B48C")
        body += d.rect(x + 48, 6, 3, 196, 0, "#C9B48C")
        body += d.rect(x, 0, 6, ROW1, 0, wood)
    body += d.rect(0, 0, W, 8, 0, wood) + d.rect(0, ROW1 - 6, W, 10, 0, wood)
    # The fish tank, its water and plants; the fish swim in the animation at (496, 60).
    tank = (d.rect(404, 14, 184, 100, 8, "#2B2B2B") + d.rect(410, 20, 172, 88, 4, "#7CC4CE")
            + d.rect(410, 20, 172, 14, 2, "#A8DDE4") + d.rect(410, 96, 172, 12, 2, "#D8C078")
            + d.dots(d.seeded("gravel"), 30, 496, 102, 84, 5, 2, ["#B8A060", "#E8D8A0", "#9A8450"]))
    for x, h in ((424, 40), (436, 30), (560, 46), (572, 34)):
        tank += d.path(f"M{x} 100 Q{x - 8} {100 - h / 2} {x + 2} {100 - h} Q{x + 6} {100 - h / 2} {x + 4} 100Z", "#2E8B57")
    tank += d.rect(416, 26, 6, 66, 3, "#FFFFFF", ' opacity="0.35"')
    body += shadow(tank)
    # Red lanterns.
    for x, y in ((60, 30), (150, 44), (640, 36)):
        body += d.line(f"M{x} 0 l0 {y - 12}", "#2B2B2B", 2)
        body += shadow(d.rect(x - 10, y - 14, 20, 6, 2, "#2B2B2B") + d.ellipse(x, y + 16, 24, 28, "#B22222")
                       + d.ellipse(x, y + 16, 24, 28, "none", ' stroke="#8A1616" stroke-width="2"')
                       + "".join(d.line(f"M{x + k} {y - 8} Q{x + k * 1.6} {y + 16} {x + k} {y + 42}", "#8A1616", 1.4) for k in (-12, 0, 12))
                       + d.ellipse(x - 8, y + 6, 6, 10, "#D84A3A", ' opacity="0.7"') + d.rect(x - 8, y + 42, 16, 6, 2, "#2B2B2B")
                       + d.line(f"M{x} {y + 48} l0 12", "#D4AF37", 2))
    # Jade tiles behind the middle row.
    t, clip = tiles(124, ROW1 + 4, W - 124, ROW2 - ROW1, 32, "#D3E6D8", "#C4DCCB", "#A9C9B2")
    defs += clip
    body += t
    # A rail with ladles and a wok hanging over the middle row.
    body += d.rect(470, 232, 300, 6, 3, "#4A4A4A")
    for x in (500, 540, 580):
        body += d.line(f"M{x} 236 l0 44", "#7A7A7A", 4) + d.ellipse(x, 286, 11, 7, "#8A8A8A")
    body += pan(680, 236, 34, "#3A3A3A")
    # Bamboo steamers stacked on the counter, a bowl and a pot.
    for k in range(3):
        body += shadow(d.cylinder(300, 340 - k * 24, 52, 14, 24, "#E8D49A", "#D8C078"))
    body += d.ellipse(300, 268, 52, 14, "#C8A85A") + d.rect(294, 258, 12, 8, 3, "#B8984A")
    body += shadow(d.cylinder(190, 372, 34, 11, 22, "#F7F3E8", "#B22222")) + d.ellipse(190, 372, 30, 9, "#2B2B2B")
    # The moon gate where the chef stands: a round opening onto a bamboo garden.
    body += d.rect(0, ROW1 + 4, 124, ROW2 - ROW1, 0, "#8A5A34")
    body += d.circle(62, 300, 58, "#B9D69A")
    for x in (22, 40, 78, 98):
        body += d.rect(x, 240, 6, 120, 3, "#5E9A2E") + d.line(f"M{x + 3} 280 l14 -10 M{x + 3} 320 l-12 -8", "#3F7D20", 3)
    body += d.circle(62, 300, 58, "none", ' stroke="#6E4326" stroke-width="10"')
    # The work top and the lacquered cupboards.
    body += counter(ROW2 + 4, "#5A3A24", "#B22222", "#D4AF37", doors=((0, 124), (124, 300), (300, 500), (500, 684), (684, 800)))
    body += board(690, 14, 102, 140, "#2B2B2B", "#3A2A22")
    body += d.rect(690, 14, 102, 140, 8, "none", ' stroke="#D4AF37" stroke-width="2"')
    body += shadow(d.rect(688, 424, 108, 168, 8, "#C9AE62") + d.rect(696, 432, 92, 152, 5, "#E2CC86")
                   + "".join(d.rect(696 + k * 23, 432, 3, 152, 1, "#C9AE62") for k in range(1, 4))
                   + d.rect(696, 484, 92, 6, 2, "#A88E4A") + d.rect(696, 536, 92, 6, 2, "#A88E4A"))
    return defs, body


# The French kitchen: lavender walls over cream panelling, copper pans, a gilded mirror, white tiles with
# a navy border, a chocolate fountain on the marble, navy cupboards with gold knobs.

def french():
    defs, body = SOFT, ""
    body += d.rect(0, 0, W, H, 0, "#DDD3EC")
    for x in range(0, W, 40):
        body += d.rect(x, 0, 16, ROW1, 0, "#D3C7E6")
    body += d.rect(0, ROW1 - 10, W, 12, 0, "#FFF8E7") + d.rect(0, ROW1 - 2, W, 4, 0, "#D4AF37")
    # A rack of copper pans.
    body += d.rect(140, 22, 280, 8, 4, "#6B5B4B")
    for x, r in ((170, 22), (226, 26), (286, 20), (340, 28), (396, 18)):
        body += pan(x, 34, r, "#B87333", "#4A3A2A")
    # The gilded mirror with the rooftops it shows, and a shelf of jars.
    roofs = d.rect(494, 40, 152, 120, 0, "#BCD4EC") + d.circle(618, 64, 12, "#FFF4C8")
    for x, w, h in ((494, 40, 58), (534, 44, 72), (578, 36, 50), (614, 32, 64)):
        top = 160 - h
        roofs += (d.rect(x, top, w, h, 0, "#EDE4D0") + d.path(f"M{x - 2} {top} L{x + 6} {top - 14} L{x + w - 6} {top - 14} L{x + w + 2} {top}Z", "#6E7FA8")
                  + d.rect(x + w - 14, top - 24, 7, 12, 1, "#C8553D"))
        for k in range(int(w // 14)):
            roofs += d.rect(x + 5 + k * 13, top + 10, 7, 10, 1, "#7B8EB0") + d.rect(x + 5 + k * 13, top + 32, 7, 10, 1, "#7B8EB0")
    body += shadow(d.rect(482, 28, 176, 144, 14, "#D4AF37") + d.rect(488, 34, 164, 132, 10, "#B8942A")) + f'<g clip-path="url(#mirror)">{roofs}</g>'
    defs += '<clipPath id="mirror"><rect x="494" y="40" width="152" height="120" rx="6"/></clipPath>'
    body += d.rect(494, 40, 152, 120, 6, "#FFFFFF", ' opacity="0.12"')
    body += shelf(20, 150, 100, "#2C3E66")
    body += jar(30, 150, 28, 40, "#EEF4F6", "#F7A8C0", "#D4AF37") + jar(66, 150, 28, 50, "#EEF4F6", "#C9B4F0", "#D4AF37")
    body += bottle(100, 150, 16, 56, "#5B2A5E")
    # White tiles with a navy border behind the middle row.
    t, clip = tiles(124, ROW1 + 4, W - 124, ROW2 - ROW1, 26, "#FAF8F2", "#F2EEE4", "#D8D2C4")
    defs += clip
    body += t + d.rect(124, ROW1 + 30, W - 124, 6, 0, "#2C3E66") + d.rect(124, ROW2 - 20, W - 124, 6, 0, "#2C3E66")
    # The chocolate fountain: its gold stand; the flowing chocolate is the animation at (402, 342).
    stand = (d.ellipse(402, 398, 52, 10, "#A8862A") + d.ellipse(402, 395, 52, 10, "#D4AF37")
             + d.rect(396, 290, 12, 106, 3, "#C9A032") + d.rect(398, 292, 4, 100, 2, "#F0D27A")
             + d.ellipse(402, 372, 44, 8, "#B8942A") + d.ellipse(402, 340, 32, 6, "#B8942A") + d.ellipse(402, 310, 20, 4, "#B8942A"))
    body += shadow(stand)
    body += d.ellipse(402, 394, 44, 7, "#5B2F1A")
    # Strawberries and a plate of madeleines beside it.
    body += shadow(d.ellipse(500, 392, 40, 9, "#FFFFFF") + d.ellipse(500, 390, 32, 6, "#F4F0E8"))
    for x in (480, 494, 508, 522):
        body += d.path(f"M{x - 6} 384 Q{x} 378 {x + 6} 384 Q{x + 5} 394 {x} 395 Q{x - 5} 394 {x - 6} 384Z", "#E02A3A") + d.path(f"M{x - 4} 382 l4 -4 l4 4", "#3F8A2A")
    body += shadow(d.ellipse(290, 394, 38, 8, "#FFFFFF"))
    for x in (270, 290, 310):
        body += d.ellipse(x, 386, 11, 7, "#E8B054") + d.line(f"M{x - 6} 386 q6 -5 12 0", "#C98A2E", 1.4)
    # A glass door for the chef.
    body += d.rect(0, 196, 124, 214, 0, "#2C3E66") + d.rect(12, 208, 100, 200, 4, "#C8D6EA")
    body += d.rect(12, 300, 100, 6, 0, "#2C3E66") + d.rect(58, 208, 6, 200, 0, "#2C3E66") + d.line("M24 220 L44 280", "#FFFFFF", 4, ' opacity="0.6"')
    body += counter(ROW2 + 4, "#F4F0E8", "#2C3E66", "#D4AF37", doors=((0, 124), (124, 300), (300, 500), (500, 684), (684, 800)))
    body += board(690, 14, 102, 140, "#D4AF37", "#2C3E66")
    body += shadow(d.rect(688, 424, 108, 168, 8, "#B87333") + d.rect(696, 432, 92, 152, 5, "#D08C4E")
                   + d.rect(696, 484, 92, 6, 2, "#8A5426") + d.rect(696, 536, 92, 6, 2, "#8A5426"))
    return defs, body


SCENES = {"italian": italian, "asian": asian, "french": french}


def background(kitchen):
    defs, body = SCENES[kitchen]()
    return svgkit.svg(W, H, body, defs)


# The background animations --------------------------------------------------------------------------

def fire_frames(count=12):
    """Flames dancing in the oven's mouth: five tongues whose heights wave out of step."""
    frames = []
    for i in range(count):
        t = 2 * math.pi * i / count
        body = ""
        for layer, (colour, scale) in enumerate((("#E4572E", 1.0), ("#F28C28", 0.78), ("#FFC53D", 0.55), ("#FFF1A6", 0.3))):
            for k, (x, base_h, w) in enumerate(((30, 30, 14), (44, 44, 16), (56, 52, 18), (68, 42, 16), (81, 30, 13))):
                h = (base_h + 7 * math.sin(t * (1 + k % 2) + k * 1.7)) * scale
                ww = w * (0.6 + 0.4 * scale)
                sway = 3 * math.sin(t + k)
                body += d.path(f"M{d.f(x - ww)} 66 C{d.f(x - ww)} {d.f(66 - h * 0.5)} {d.f(x + sway - 2)} {d.f(66 - h * 0.8)} "
                               f"{d.f(x + sway)} {d.f(66 - h)} C{d.f(x + sway + 2)} {d.f(66 - h * 0.8)} {d.f(x + ww)} {d.f(66 - h * 0.5)} "
                               f"{d.f(x + ww)} 66Z", colour)
        for k in range(3):
            x = 24 + k * 30 + 6 * math.sin(t * 2 + k)
            y = 40 - 12 * ((i + k * 4) % count) / count * 2
            body += d.circle(x, y, 1.6, "#FFC53D", f' opacity="{d.f(1 - ((i + k * 4) % count) / count)}"')
        frames.append(body)
    return frames, 110, 70, (55, 57), 70


def fish_frames(count=36):
    """Two fish crossing the tank and back, bubbles rising."""
    def fish(x, y, facing, wag, body_colour, fin):
        s = facing
        tail = f"M{d.f(x - s * 12)} {d.f(y)} L{d.f(x - s * 22)} {d.f(y - 7 + wag)} L{d.f(x - s * 21)} {d.f(y + 7 + wag)}Z"
        return (d.path(tail, fin) + d.ellipse(x, y, 14, 8, body_colour) + d.ellipse(x + s * 2, y - 2, 8, 3, d.light(body_colour, 0.4))
                + d.path(f"M{d.f(x - s * 2)} {d.f(y - 7)} Q{d.f(x + s * 4)} {d.f(y - 14)} {d.f(x + s * 6)} {d.f(y - 6)}Z", fin)
                + d.circle(x + s * 8, y - 2, 1.8, "#1E1E1E"))

    frames = []
    half = count // 2
    for i in range(count):
        u = (i % half) / half
        going = i < half
        x1 = 24 + 124 * (u if going else 1 - u)
        y1 = 36 + 6 * math.sin(2 * math.pi * u)
        x2 = 150 - 120 * (u if going else 1 - u)
        y2 = 62 + 4 * math.cos(2 * math.pi * u * 2)
        wag = 3 * math.sin(i * 1.6)
        body = fish(x2, y2, -1 if going else 1, -wag, "#FFF4EC", "#E4572E")
        body += fish(x1, y1, 1 if going else -1, wag, "#F28C28", "#E4572E")
        for k in range(4):
            phase = ((i + k * 9) % count) / count
            bx, by = 30 + k * 38 + 3 * math.sin(phase * 12), 76 - phase * 60
            body += d.circle(bx, by, 2 + k % 2, "none", f' stroke="#FFFFFF" stroke-width="1.2" opacity="{d.f(0.9 - phase * 0.6)}"')
        frames.append(body)
    return frames, 172, 88, (86, 40), 90


def chocolate_frames(count=8):
    """Chocolate welling over the fountain's three tiers, ripples running down its curtains."""
    choc, light_choc, dark = "#6B3A1E", "#8E5630", "#4E2812"
    tiers = ((55, 23, 20, 4), (55, 53, 32, 6), (55, 85, 44, 8))  # centre x, y, radius, depth
    frames = []
    for i in range(count):
        u = i / count
        body = d.path(f"M48 {d.f(10 - 2 * math.sin(u * 2 * math.pi))} Q55 2 62 {d.f(10 - 2 * math.sin(u * 2 * math.pi))} L60 24 L50 24Z", choc)
        for k, (cx, cy, r, depth) in enumerate(tiers):
            nxt = tiers[k + 1] if k + 1 < len(tiers) else (55, 107, 44, 8)
            drop = nxt[1] - cy
            body += d.path(f"M{cx - r} {cy} L{cx - r - 2} {cy + drop - 4} Q{cx} {cy + drop + 6} {cx + r + 2} {cy + drop - 4} L{cx + r} {cy}Z", choc, ' opacity="0.93"')
            for j in range(3):
                v = (u + j / 3) % 1
                y = cy + 3 + v * (drop - 8)
                body += d.line(f"M{cx - r + 3} {d.f(y)} Q{cx} {d.f(y + 4)} {cx + r - 3} {d.f(y)}", light_choc, 1.6, f' opacity="{d.f(0.9 - v * 0.6)}"')
            body += d.ellipse(cx, cy, r, depth, dark) + d.ellipse(cx, cy - 1, r - 2, depth - 1.5, choc)
            body += d.ellipse(cx - r * 0.3, cy - 2, r * 0.3, depth * 0.35, light_choc)
        frames.append(body)
    return frames, 110, 120, (55, 55), 90


ANIMATIONS = {"fire": fire_frames, "fish": fish_frames, "chocolate": chocolate_frames}


def animation(name):
    frames, width, height, reg, delay = ANIMATIONS[name]()
    return (animkit.sheet(frames, width, height),
            animkit.xml(name, name, len(frames), width, height, reg, animkit.play(len(frames), delay)))


def names(rows):
    for row in rows:
        yield from (f"backgrounds/{row['kitchen']}.png", f"backgrounds/anim/{row['animation']}.png",
                    f"backgrounds/anim/{row['animation']}.xml")


def write(rows, out):
    for row in rows:
        svgkit.write(os.path.join(out, "backgrounds", f"{row['kitchen']}.svg"), background(row["kitchen"]))
        picture, description = animation(row["animation"])
        svgkit.write(os.path.join(out, "backgrounds", "anim", f"{row['animation']}.svg"), picture)
        svgkit.write(os.path.join(out, "backgrounds", "anim", f"{row['animation']}.xml"), description)


if __name__ == "__main__":
    sys.exit(datatable.run_generator(sys.argv, __doc__, names, write))
